// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QProgressBar;
class QWidget;

namespace quorbel {

class RenameGrid;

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

    private:
        friend class LongWork;
        std::atomic<int> total_{0};
        std::atomic<int> done_{0};
        std::atomic<bool> stop_{false};
    };

    // How long work lasts before its progress window shows.
    static constexpr int progressWindowDelayMs = 1000;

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

    // The work running now, or nullptr; for tests, which stop it as the
    // button would.
    static Control* current();

private:
    class Filter;
    class ProgressWindow;
    void showProgress();

    QWidget& window_;
    QString caption_;
    QProgressBar* bar_ = nullptr;
    RenameGrid* frozen_ = nullptr;
    bool stoppable_ = true;
    Control control_;
    ProgressWindow* progressWindow_ = nullptr;
};

} // namespace quorbel
