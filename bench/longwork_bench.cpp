// SPDX-License-Identifier: GPL-3.0-or-later
// The window during a run of a million files: how long its event loop waits
// unserved at most, and what the run costs through the window beside the core's
// journaled run. The two contenders run in rounds, in turn, on two identical
// directories that change hands every round, so the machine's load and the
// directories' places on the disk fall on both alike.
#include "app/main.h"
#include "global/localeformat.h"
#include "global/pathsplit.h"
#include "platform/posixfilesystem.h"
#include "platform/shellopener.h"
#include "renamelist/journaledrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Creates a fresh directory under the system temporary folder. mkdtemp overwrites the trailing
// XXXXXX in the string's own buffer, so the returned path is the real directory's name, without a
// trailing slash.
std::string temporaryDirectory(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / stem).string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// count empty files IMG_<i>.jpg in a directory of their own.
class Files {
public:
    // O_EXCL makes a file left from an earlier run throw instead of being reused. Index i in
    // oldPaths_ and newPaths_ always names the same file before and after the rename.
    explicit Files(int count) : directory_(temporaryDirectory("quorbel-alive") + "/") {
        for (int i = 0; i < count; ++i) {
            oldPaths_.push_back(directory_ + "IMG_" + std::to_string(i) + ".jpg");
            newPaths_.push_back(directory_ + "B" + std::to_string(i) + ".jpg");
            const int fd = ::open(oldPaths_.back().c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
            if (fd < 0)
                throw std::runtime_error("cannot create " + oldPaths_.back());
            ::close(fd);
        }
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    const std::vector<std::string>& oldPaths() const { return oldPaths_; }
    // Moves each B<i>.jpg back to IMG_<i>.jpg. RENAME_NOREPLACE refuses to overwrite, and return
    // values are ignored, so a file that was never renamed simply stays where it is.
    void restore() const {
        for (size_t i = 0; i < oldPaths_.size(); ++i)
            ::renameat2(AT_FDCWD, newPaths_[i].c_str(), AT_FDCWD, oldPaths_[i].c_str(),
                        RENAME_NOREPLACE);
    }

private:
    std::string directory_;
    std::vector<std::string> oldPaths_;
    std::vector<std::string> newPaths_;
};

// The loop starts at row 1, so row r names file r-1: row 1 becomes IMG_0 → B0. Clearing Result
// lets a repeated round start from an empty result column.
void setNewNames(quorbel::RenameList& list) {
    list.beginUpdate();
    for (int row = 1; row < list.RowCount(); ++row) {
        list.setCell(quorbel::RenameList::OldName, row, "IMG_" + std::to_string(row - 1));
        list.setCell(quorbel::RenameList::NewName, row, "B" + std::to_string(row - 1));
        list.setCell(quorbel::RenameList::Result, row, "");
    }
    list.endUpdate();
}

// Makes the window's shell service do nothing, so a run never opens anything outside the
// benchmark.
class NoShell : public quorbel::ShellOpener {
public:
    void open(const std::string&) override {}
};

// Ticks every few milliseconds on the window's event loop; a tick that comes
// late by more than its interval is time the loop could not serve.
class LoopProbe {
public:
    static constexpr int intervalMs = 5;

    LoopProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    // Resets last_ so the idle time between rounds is not counted as a wait.
    void start() {
        last_ = Clock::now();
        timer_.start(intervalMs);
    }
    // The final tick measures the gap up to the end of the run, even if the timer never fired
    // during a blocked loop.
    void stop() {
        tick();
        timer_.stop();
    }
    double longestWaitMs() const { return longest_; }

private:
    // Counts only the lateness beyond the interval. A tick arriving 25 ms after the previous one
    // adds 20 ms. longest_ is never reset, so it holds the maximum over every round of this
    // instance.
    void tick() {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
        longest_ = std::max(longest_, gap - intervalMs);
        last_ = now;
    }

    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

class AliveRun {
public:
    // Members are built in declaration order. services() writes windowState_ and takes &shell_,
    // both declared before window_, so they exist when the window is built.
    explicit AliveRun(int count)
        : files_{Files(count), Files(count)}, core_(temporaryDirectory("quorbel-state")),
          window_(services(), quorbel::LocaleFormat{}) {
        window_.show();
    }
    ~AliveRun() {
        std::error_code ignored;
        fs::remove_all(core_.directory(), ignored);
        fs::remove_all(windowState_, ignored);
    }

    // Contender 0 is the core run and 1 the window run. Files index (contender + round) % 2 swaps
    // the directories each round: in round 0 the core gets files_[0], in round 1 it gets
    // files_[1].
    double run(int contender, int round) {
        const Files& files = files_[(contender + round) % 2];
        return contender == 0 ? coreRun(files) : windowRun(files);
    }
    // sync pushes the restoring renames to disk, so they do not weigh on the next round's timing.
    void restore() const {
        for (const Files& files : files_)
            files.restore();
        ::sync();
    }
    double longestWaitMs() const { return probe_.longestWaitMs(); }

private:
    // Filling the list and writing the names happen before the clock starts; only runJournaled is
    // timed.
    double coreRun(const Files& files) {
        list_.fill(files.oldPaths(), quorbel::posixPathRule);
        setNewNames(list_);
        const Clock::time_point start = Clock::now();
        const auto ran = quorbel::runJournaled(core_, list_, quorbel::posixFileSystem());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        check(ran.summary.renamed == static_cast<int>(files.oldPaths().size()));
        return seconds;
    }
    // The command is started from the event loop, as a click starts it, with
    // the probe ticking from just before.
    double windowRun(const Files& files) {
        window_.fillGrid(files.oldPaths());
        setNewNames(window_.renameList());
        // Flushes the events queued by the fill, so they fall before the probe starts.
        QApplication::processEvents();
        bool finished = false;
        Clock::time_point start;
        Clock::time_point end;
        probe_.start();
        // A zero-delay single shot queues the command on the event loop. The loop below runs until
        // the lambda sets finished. Only actRenameExecute lies between start and end.
        QTimer::singleShot(0, &window_, [&] {
            start = Clock::now();
            window_.actRenameExecute();
            end = Clock::now();
            finished = true;
        });
        while (!finished)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        probe_.stop();
        // The status line must report the full file count, or check throws.
        check(window_.statusText() ==
              QStringLiteral("成功替换 %1 个文件").arg(files.oldPaths().size()));
        return std::chrono::duration<double>(end - start).count();
    }
    static void check(bool allRenamed) {
        if (!allRenamed)
            throw std::runtime_error("not every file was renamed");
    }
    quorbel::Services services() {
        windowState_ = temporaryDirectory("quorbel-state");
        quorbel::Services result;
        result.shell = &shell_;
        result.journalDirectory = windowState_;
        return result;
    }

    Files files_[2];
    quorbel::JournalStore core_;
    std::string windowState_;
    NoShell shell_;
    quorbel::RenameList list_;
    quorbel::TfrmMain window_;
    LoopProbe probe_;
};

// which = (round + k) % 2 alternates which contender goes first. Restoring inside the loop is not
// counted, since the iteration time is set from the measured sum.
void BM_WindowAliveDuringRun(benchmark::State& state) {
    AliveRun alive(static_cast<int>(state.range(0)));
    double total[2] = {};
    int round = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k) % 2;
            const double seconds = alive.run(which, round);
            total[which] += seconds;
            sum += seconds;
        }
        ++round;
        state.SetIterationTime(sum);
        alive.restore();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["core_ms"] = total[0] / n * 1000;
    state.counters["window_ms"] = total[1] / n * 1000;
    // A ratio of the totals over all rounds, not a mean of per-round ratios.
    state.counters["window_over_core"] = total[1] / total[0];
    state.counters["longest_wait_ms"] = alive.longestWaitMs();
}

} // namespace

// Each size gets its own AliveRun, so longest_wait_ms covers only that size's three rounds.
BENCHMARK(BM_WindowAliveDuringRun)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
