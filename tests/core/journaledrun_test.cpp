// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posixfilesystem.h"
#include "renamelist/journaledrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"
#include "renamelist/runundo.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Passed to the hooks as the batch size. A stop can only take effect after a multiple of 4 rows.
constexpr int batchRows = 4;

// n files f0.t ... in one folder, each row renaming fi to gi; every row
// starts with a word from an earlier check.
struct RunFixture {
    // state is declared before store, so state.prefix() already exists when store is built from
    // it. Keeping the renamed files apart from the history means counting files sees only the
    // renamed ones.
    TempDir files;
    TempDir state;
    JournalStore store{state.prefix() + "quorbel"};
    RenameList list;

    // Row 0 is left alone, so the table holds n + 1 rows and the data starts at row 1. Each Result
    // cell starts as "预计:成功" so tests can tell whether a run wrote over it.
    explicit RunFixture(int n) {
        list.setRowCount(n + 1);
        for (int i = 0; i < n; ++i) {
            const int row = i + 1;
            files.write("f" + std::to_string(i) + ".t", std::to_string(i));
            list.setCell(RenameList::Directory, row, files.prefix());
            list.setCell(RenameList::OldName, row, "f" + std::to_string(i));
            list.setCell(RenameList::NewName, row, "g" + std::to_string(i));
            list.setCell(RenameList::Extension, row, ".t");
            list.setCell(RenameList::Result, row, "预计:成功");
        }
    }
    int countStartingWith(char first) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(files.path()))
            count += entry.path().filename().string().front() == first;
        return count;
    }
    // Reads the first entry of runs(), so it needs at least one recorded run.
    std::string lastRecord() const { return store.lastRecord(store.runs().front().path); }
};

// Stops once the run has reached the given row.
JournaledRunHooks stopAfterRow(int& reached, int row) {
    JournaledRunHooks hooks;
    hooks.batchRows = batchRows;
    hooks.progress = [&reached](int done) { reached = done; };
    hooks.stopRequested = [&reached, row] { return reached >= row; };
    return hooks;
}

TEST(JournaledRun, RunsLikeTheRunAndSettlesItsJournal) {
    RunFixture f(10);
    bool locked = false;
    JournaledRunHooks hooks;
    // The locked hook proves the history lock was taken before renaming.
    hooks.locked = [&] { locked = true; };
    const JournaledRunResult ran = runJournaled(f.store, f.list, posixFileSystem(), hooks);
    EXPECT_EQ(ran.status, JournaledRunStatus::Ran);
    EXPECT_TRUE(locked);
    EXPECT_EQ(ran.summary.renamed, 10);
    EXPECT_EQ(ran.summary.stoppedAtRow, 0);
    EXPECT_EQ(f.countStartingWith('g'), 10);
    EXPECT_EQ(f.lastRecord(), "finished");
}

TEST(JournaledRun, ARunThatRenamedNothingLeavesNoJournal) {
    RunFixture f(3);
    // An empty new name leaves a row unrenamed. A run with no renames ends as Ran but records no
    // journal.
    for (int row = 1; row <= 3; ++row)
        f.list.setCell(RenameList::NewName, row, "");
    EXPECT_EQ(runJournaled(f.store, f.list, posixFileSystem()).status, JournaledRunStatus::Ran);
    EXPECT_TRUE(f.store.runs().empty());
}

TEST(JournaledRun, NothingIsRenamedWhileTheHistoryIsHeld) {
    RunFixture f(3);
    bool busy = false;
    std::string error;
    // While the test holds the lock, the run must answer Busy and leave both the files and the
    // earlier check's words untouched.
    const auto held = f.store.lock(busy, error);
    ASSERT_TRUE(held);
    const JournaledRunResult ran = runJournaled(f.store, f.list, posixFileSystem());
    EXPECT_EQ(ran.status, JournaledRunStatus::Busy);
    EXPECT_EQ(f.countStartingWith('f'), 3);
    EXPECT_EQ(f.list.getCell(RenameList::Result, 1), "预计:成功");
}

TEST(JournaledRun, NothingIsRenamedWithoutAJournal) {
    RunFixture f(3);
    // A file where the history's directory should be.
    f.state.write("quorbel", "");
    const JournaledRunResult ran = runJournaled(f.store, f.list, posixFileSystem());
    EXPECT_EQ(ran.status, JournaledRunStatus::NoJournal);
    EXPECT_FALSE(ran.error.empty());
    EXPECT_EQ(f.countStartingWith('f'), 3);
}

// A stop is honoured at the next batch boundary; the journal is whole, so the
// renamed part is undone as any run, and the rows never reached show no word.
TEST(JournaledRun, AStopEndsTheRunAtTheNextBatchAndIsUndone) {
    for (const int stopRow : {1, 3, 4, 5}) {
        SCOPED_TRACE(stopRow);
        RunFixture f(10);
        int reached = 0;
        const JournaledRunResult ran =
            runJournaled(f.store, f.list, posixFileSystem(), stopAfterRow(reached, stopRow));
        // Rounds stopRow up to whole batches. Stops at 1, 3 and 4 give (stopRow + 3) / 4 = 1
        // batch, which is 4 rows and stoppedAtRow 5. A stop at 5 gives 2 batches, which is 8 rows
        // and stoppedAtRow 9.
        const int batchesDone = (stopRow + batchRows - 1) / batchRows;
        const int rowsDone = batchesDone * batchRows;
        EXPECT_TRUE(ran.summary.stopRequested);
        EXPECT_EQ(ran.summary.stoppedAtRow, rowsDone + 1);
        EXPECT_EQ(ran.summary.renamed, rowsDone);
        EXPECT_EQ(f.countStartingWith('g'), rowsDone);
        EXPECT_EQ(f.list.getCell(RenameList::Result, rowsDone), "成功");
        for (int row = rowsDone + 1; row <= 10; ++row)
            EXPECT_EQ(f.list.getCell(RenameList::Result, row), "") << row;
        EXPECT_EQ(stoppedStatusText(ran.summary.renamed),
                  "换名已停止,成功替换 " + std::to_string(rowsDone) + " 个文件");
        EXPECT_EQ(f.lastRecord(), "finished");

        // Undo works from the settled journal, so exactly the renamed rows come back, and all 10
        // files again start with 'f'.
        const LastRunUndoResult undone = undoLastRun(f.store, posixFileSystem(), &f.list);
        EXPECT_EQ(undone.status, LastRunUndo::Undone);
        EXPECT_EQ(undone.summary.undone, rowsDone);
        EXPECT_EQ(f.countStartingWith('f'), 10);
    }
}

TEST(JournaledRun, AnUndoStoppedPartWayIsFinishedByTheNextUndo) {
    // Three whole stop batches plus 5 rows more, so one stop leaves work behind for a second undo.
    const int rows = 3 * UndoHooks::stopBatch + 5;
    RunFixture f(rows);
    ASSERT_EQ(runJournaled(f.store, f.list, posixFileSystem()).summary.renamed, rows);

    int looked = 0;
    int total = 0;
    UndoHooks hooks;
    hooks.progress = [&](int done, int of) {
        looked = done;
        total = of;
    };
    // Asks to stop once progress has reached one stopBatch, so the first undo puts back exactly
    // stopBatch files.
    hooks.stopRequested = [&looked] { return looked >= UndoHooks::stopBatch; };
    const LastRunUndoResult first = undoLastRun(f.store, posixFileSystem(), &f.list, hooks);
    EXPECT_TRUE(first.summary.stopped);
    EXPECT_EQ(total, rows);
    EXPECT_EQ(first.summary.undone, UndoHooks::stopBatch);
    EXPECT_EQ(f.countStartingWith('f'), UndoHooks::stopBatch);
    EXPECT_EQ(undoneStatusText(first.summary.undone, true),
              "撤销已停止,撤销 " + std::to_string(UndoHooks::stopBatch) + " 个文件");
    // A stopped undo must not record "undone". Otherwise the next undo would find nothing left to
    // do.
    EXPECT_NE(f.lastRecord(), "undone");

    const LastRunUndoResult second = undoLastRun(f.store, posixFileSystem(), &f.list);
    EXPECT_EQ(second.status, LastRunUndo::Undone);
    EXPECT_FALSE(second.summary.stopped);
    EXPECT_EQ(second.summary.undone, rows - UndoHooks::stopBatch);
    EXPECT_EQ(second.summary.left, 0);
    EXPECT_EQ(f.countStartingWith('f'), rows);
    EXPECT_EQ(f.lastRecord(), "undone");
    // Once the whole run is undone, a further undo finds Nothing.
    EXPECT_EQ(undoLastRun(f.store, posixFileSystem(), &f.list).status, LastRunUndo::Nothing);
}

} // namespace
} // namespace quorbel
