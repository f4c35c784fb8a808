// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/rowwatch.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class QProgressBar;
class QWidget;

namespace quorbel {

class RenameGrid;
class RenameList;

// Long work of a command, done on a thread of its own so the window stays
// alive: while it works the window's thread serves the event loop (the window
// repaints and answers the desktop) but takes no input, so the command still
// runs to its end before the next input is handled. Work that lasts over
// about a second shows a small modal window with its progress and, where the
// work can stop, a 停止 button.
//
// Use, on the window's thread:
//
//     LongWork work(window, caption);
//     work.showProgressIn(bar, total);     // optional: the window's own bar
//     work.freezeList(grid);               // only if the work writes the list
//     work.run([&](LongWork::Control& control) {
//         ... the core's work; control.progress(done); control.stopRequested() ...
//     });
//     ... show the outcome: list, failure list, status bar, on this thread
//
// The work must not touch any widget. It may read the rename list; it may
// write it only with freezeList, which makes the grid show a copy of the rows
// in view until the work ends. An error the work throws is thrown again by run
// on the window's thread. The wait cursor and the bar go when the LongWork
// goes.
class LongWork {
public:
    // What the work sees of the window; safe to call from the work's thread.
    class Control {
    public:
        void setTotal(int total) { total_.store(total, std::memory_order_relaxed); }
        void progress(int done) { done_.store(done, std::memory_order_relaxed); }
        bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
        void requestStop() { stop_.store(true, std::memory_order_relaxed); }
        // Whether the window wants the name of the file at hand; it asks a
        // few times a second, so the work copies a name that seldom.
        bool wantsName() { return nameWanted_.exchange(false, std::memory_order_relaxed); }
        void setCurrentName(std::string name);

    private:
        friend class LongWork;
        std::string takeCurrentName();
        std::atomic<int> total_{0};
        std::atomic<int> done_{0};
        std::atomic<bool> stop_{false};
        std::atomic<bool> nameWanted_{false};
        std::mutex nameLock_;
        std::string name_;
    };

    // How long work lasts before its progress window shows.
    static constexpr int progressWindowDelayMs = 1000;
    // How often the progress window shows the file at hand.
    static constexpr int nameIntervalMs = 300;

    // Every open editor of the window's grids is committed, and the grids
    // take no edit until the LongWork goes.
    LongWork(QWidget& window, QString caption);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The window's own bar follows the work, from 0 to total; shown now.
    void showProgressIn(QProgressBar* bar, int total);
    // Whether the progress window offers 停止; the work then must look at
    // stopRequested. On by default.
    void setStoppable(bool stoppable) { stoppable_ = stoppable; }
    void freezeList(RenameGrid* grid);
    void run(const std::function<void(Control&)>& work);
    // Whether 停止 was asked for while the work ran, however far it got.
    bool stopped() const { return control_.stopRequested(); }

    // The work running now, or nullptr; for tests, which stop it as the
    // button would.
    static Control* current();

    // Follows work over the list's rows: each row reached is progress, its
    // file the name shown, and 停止 ends the work at the next row. The total
    // is the list's file rows.
    static RowWatch watchRows(Control& control, const RenameList& list);

private:
    class Filter;
    class ProgressWindow;
    void showProgress();
    void openProgressWindow();
    void refuseEdits(bool refused);

    QWidget& window_;
    QString caption_;
    QProgressBar* bar_ = nullptr;
    RenameGrid* frozen_ = nullptr;
    bool stoppable_ = true;
    Control control_;
    ProgressWindow* progressWindow_ = nullptr;
    QElapsedTimer clock_;
};

} // namespace quorbel
