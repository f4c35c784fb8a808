// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/handlefilesystem.h"
#include "platform/posixfilesystem.h"
#include "renamelist/companionrun.h"
#include "renamelist/companions.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamerun.h"
#include "renamelist/runundo.h"
#include "runfaults.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::DyingFileSystem;
using test::DyingHandles;
using test::FallbackHandles;
using test::FaultyJournal;
using test::Killed;
using test::Snapshot;
using test::snapshot;
using test::TempDir;
using test::WriteFault;

// Traces in one folder, with groups of one to three members, and every way a
// group can fail to go whole:
//   A, B, D, E    go whole (three, two and one member);
//   C             its companion's new name is taken: nothing is tried;
//   F, L          a companion that is a folder, or a link: nothing is tried;
//   G             its companions are renamed, then its own new name is
//                 taken: they go back;
//   H             its companion's new name is held by a file a later row
//                 (SH.seq) renames away only after it: it fails at its
//                 first member, before anything of it was renamed;
//   X.seq         takes the name G's companion leaves and takes back.
// In batches of two rows, faults fall between the members of a group and
// between the batches a group spans.
const std::vector<std::string> present{"A1.ab1", "A1.seq", "A1.pdf", "B1.ab1", "B1.seq", "C1.ab1",
                                       "C1.seq", "SC.seq", "D1.ab1", "F1.ab1", "G1.ab1", "G1.seq",
                                       "G1.pdf", "SG.ab1", "X.seq",  "H1.ab1", "H1.seq", "SH.seq",
                                       "L1.ab1", "E1.ab1", "E1.seq"};
const std::vector<std::pair<std::string, std::string>> rows{
    {"A1.ab1", "SA"}, {"B1.ab1", "SB"}, {"C1.ab1", "SC"}, {"D1.ab1", "SD"},
    {"F1.ab1", "SF"}, {"G1.ab1", "SG"}, {"X.seq", "G1"},  {"H1.ab1", "SH"},
    {"SH.seq", "Z"},  {"L1.ab1", "SL"}, {"E1.ab1", "SE"}};

// What the run says of each row, in the order of rows.
std::vector<std::string> expectedWords() {
    const std::string ok(resultword::success.text());
    const std::string exists(resultword::targetExists.text());
    const auto companion = [](const char* name, CompanionProblem problem) {
        return companionWord({name, "", problem}, RowOutcome::TargetExists);
    };
    return {ok,
            ok,
            companion("C1.seq", CompanionProblem::Clash),
            ok,
            companion("F1.seq", CompanionProblem::Folder),
            exists,
            exists,
            companion("H1.seq", CompanionProblem::None),
            ok,
            companion("L1.pdf", CompanionProblem::Link),
            ok};
}

constexpr int batchRows = 2;

// Runs the list the groups make as runJournaled does, with a journal of the
// test's own.
GroupedRun withJournal(RunJournal& journal, RenameFileSystem& fileSystem) {
    return [&journal, &fileSystem](RenameList& list, const JournaledRunHooks& hooks) {
        RenameRun run(list, fileSystem, &journal, hooks.batchRows);
        run.RowDone = hooks.rowDone;
        run.SkipRow = hooks.skipRow;
        run.StopRequested = hooks.stopRequested;
        JournaledRunResult result;
        result.summary = run.run(hooks.progress);
        return result;
    };
}

struct Groups {
    TempDir files;
    TempDir state;
    JournalStore store{state.prefix() + "quorbel"};
    RenameList list;
    Snapshot before;
    // Each row's members as the run finds them: its own file first.
    std::vector<std::vector<std::pair<std::string, std::string>>> members;

    Groups() {
        for (const std::string& name : present)
            files.write(name, "content of " + name);
        fs::create_directory(files.path() / "F1.seq");
        fs::create_symlink("D1.ab1", files.path() / "L1.pdf");
        std::vector<std::string> paths;
        for (const auto& row : rows)
            paths.push_back(files.prefix() + row.first);
        list.fill(paths, posixPathRule);
        for (std::size_t i = 0; i < rows.size(); ++i)
            list.setCell(RenameList::NewName, static_cast<int>(i) + 1, rows[i].second);
        before = snapshot(files.path());
        const CompanionSet found =
            findCompanions(list, posixFileSystem(), CompanionRules::byKind());
        members.resize(rows.size() + 1);
        for (std::size_t row = 1; row <= rows.size(); ++row) {
            const std::string& own = rows[row - 1].first;
            members[row].push_back({own, rows[row - 1].second + own.substr(own.find('.'))});
            for (const Companion& companion : found.of(static_cast<int>(row)))
                members[row].push_back({companion.oldName, companion.newName});
        }
    }

    JournaledRunHooks hooks() const {
        JournaledRunHooks hooks;
        hooks.batchRows = batchRows;
        return hooks;
    }

    // The run through the file system, with this journal; a death leaves
    // everything as the dead program would.
    void run(RenameFileSystem& fileSystem, RunJournal& journal) {
        try {
            runWithCompanions(list, fileSystem, CompanionRules::byKind(),
                              withJournal(journal, fileSystem), hooks());
        } catch (const Killed&) {
        }
    }

    // With the store's journal, whose k-th write meets the fault; how many
    // writes the run made.
    long runWithJournalFault(RenameFileSystem& fileSystem, long faultAt, WriteFault fault) {
        bool busy = false;
        std::string error;
        const auto lock = store.lock(busy, error);
        const auto journal = lock ? store.start(*lock, error) : nullptr;
        EXPECT_TRUE(journal) << error;
        if (!journal)
            return 0;
        FaultyJournal faulty(*journal, faultAt, fault);
        try {
            const JournaledRunResult result =
                runWithCompanions(list, fileSystem, CompanionRules::byKind(),
                                  withJournal(faulty, fileSystem), hooks());
            store.settle(journal->path(), result.summary.renamed > 0);
        } catch (const Killed&) {
        }
        return faulty.writes();
    }

    // A run that came to its end, or stopped, left no group in part: each
    // group is at its old names, or at its new ones with its row's word
    // saying so.
    void expectNoGroupInPart(const std::string& context) const {
        const Snapshot now = snapshot(files.path());
        for (std::size_t row = 1; row < members.size(); ++row) {
            int atOld = 0;
            int atNew = 0;
            for (const auto& [oldName, newName] : members[row]) {
                const ino_t file = before.at(oldName).second;
                atOld += now.count(oldName) && now.at(oldName).second == file;
                atNew += now.count(newName) && now.at(newName).second == file;
            }
            const int size = static_cast<int>(members[row].size());
            const bool renamed = list.getCell(RenameList::Result, static_cast<int>(row)) ==
                                 resultword::success.text();
            EXPECT_EQ(renamed ? atNew : atOld, size) << context << ", row " << row;
        }
    }

    // Every name, content and inode as before the run, and the run marked
    // undone in a journal that still reads whole.
    void expectUndoneCompletely(const std::string& context) {
        const LastRunUndoResult undo = undoLastRun(store, posixFileSystem());
        EXPECT_NE(undo.status, LastRunUndo::Unusable) << context << ": " << undo.read.problem;
        EXPECT_NE(undo.status, LastRunUndo::Busy) << context;
        EXPECT_EQ(snapshot(files.path()), before) << context;
        EXPECT_EQ(undo.summary.failures, "") << context;
        EXPECT_TRUE(undo.journalUpdated) << context;
        const LastRunUndoResult again = undoLastRun(store, posixFileSystem());
        EXPECT_EQ(again.status, LastRunUndo::Nothing) << context << ": " << again.read.problem;
    }
};

std::vector<std::string> words(const RenameList& list) {
    std::vector<std::string> found;
    for (int row = 1; row < list.RowCount(); ++row)
        found.push_back(list.getCell(RenameList::Result, row));
    return found;
}

TEST(CompanionFaults, TheGroupsMeetEveryWayAGroupFails) {
    Groups g;
    runWithCompanions(g.store, g.list, posixFileSystem(), CompanionRules::byKind(), g.hooks());
    EXPECT_EQ(words(g.list), expectedWords());
    g.expectNoGroupInPart("whole run");
    // H failed at its first member: nothing of it was renamed, even for a
    // moment, so the journal records no rename of its trace.
    const JournalContents journal = g.store.read(g.store.runs().front().path).contents;
    for (const JournalEntry& entry : journal.entries)
        EXPECT_FALSE(entry.oldPath == g.files.prefix() + "H1.ab1" &&
                     entry.outcome == JournalOutcome::Renamed);
    g.expectUndoneCompletely("whole run");
}

// Each journal write dies before it, is cut in part as the program dies, or
// stops part way as on a full disk (the run then stops there): a run that
// returns leaves no group in part, and one undo brings every member back.
TEST(CompanionFaults, EveryJournalWriteFaultIsUndoneCompletely) {
    for (const bool alongside : {false, true}) {
        long writes = 0;
        {
            Groups whole;
            DyingFileSystem counting(-1, alongside);
            writes = whole.runWithJournalFault(counting, -1, WriteFault::None);
            EXPECT_EQ(words(whole.list), expectedWords());
        }
        ASSERT_GE(writes, 8);
        for (const WriteFault fault :
             {WriteFault::DieBefore, WriteFault::DieHalfway, WriteFault::FailHalfway}) {
            for (long k = 0; k < writes; ++k) {
                const std::string context = std::string(alongside ? "alongside, " : "") + "fault " +
                                            std::to_string(static_cast<int>(fault)) +
                                            " at journal write " + std::to_string(k);
                Groups g;
                DyingFileSystem fileSystem(-1, alongside);
                g.runWithJournalFault(fileSystem, k, fault);
                if (fault == WriteFault::FailHalfway)
                    g.expectNoGroupInPart(context);
                g.expectUndoneCompletely(context);
            }
        }
    }
}

// The power fails after the k-th rename, the renames back of a group among
// them: every journal byte not synced is lost, and the undo still brings
// every member of every group back.
TEST(CompanionFaults, PowerCutAfterAnyRenameIsUndoneCompletely) {
    for (const bool alongside : {false, true}) {
        long renames = 0;
        {
            Groups whole;
            DyingHandles counting(-1, alongside);
            whole.runWithJournalFault(counting, -1, WriteFault::None);
            renames = counting.calls();
        }
        ASSERT_GE(renames, 10);
        for (long k = 0; k <= renames; ++k) {
            const std::string context = std::string(alongside ? "alongside, " : "") +
                                        "power cut after rename " + std::to_string(k);
            Groups g;
            {
                bool busy = false;
                std::string error;
                const auto lock = g.store.lock(busy, error);
                ASSERT_TRUE(lock) << error;
                const auto journal = test::startPowerCutJournal(g.store);
                ASSERT_TRUE(journal);
                DyingHandles dying(k, alongside);
                g.run(dying, *journal);
                journal->cutPower();
            }
            g.expectUndoneCompletely(context);
        }
    }
}

// The undo dies before each of its file-system calls; the next undo finishes
// it, every member back and nothing else moved.
TEST(CompanionFaults, UndoDyingAnywhereIsFinishedByTheNextUndo) {
    long calls = 0;
    {
        Groups g;
        runWithCompanions(g.store, g.list, posixFileSystem(), CompanionRules::byKind(), g.hooks());
        DyingFileSystem counting(-1);
        undoLastRun(g.store, counting);
        calls = counting.calls();
    }
    ASSERT_GE(calls, 10);
    for (long k = 0; k <= calls; ++k) {
        Groups g;
        runWithCompanions(g.store, g.list, posixFileSystem(), CompanionRules::byKind(), g.hooks());
        DyingFileSystem dying(k);
        try {
            undoLastRun(g.store, dying);
        } catch (const Killed&) {
        }
        g.expectUndoneCompletely("undo died before call " + std::to_string(k));
    }
}

// Without the no-replace flag, by link and unlink or by a look and a plain
// rename: the check foresees each row's word and which members move, the
// whole run does just that, and a stop after any call is undone.
TEST(CompanionFaults, CheckThenRenameStoppedAfterAnyCallIsUndoneCompletely) {
    for (const bool links : {false, true}) {
        const std::string way = links ? "by link: " : "by check: ";
        long calls = 0;
        {
            Groups whole;
            FallbackHandles counting(-1, links);
            const CompanionPrediction check =
                predictWithCompanions(whole.list, counting, CompanionRules::byKind());
            runWithCompanions(whole.store, whole.list, counting, CompanionRules::byKind(),
                              whole.hooks());
            calls = counting.calls();
            EXPECT_EQ(words(whole.list), expectedWords()) << way;
            std::vector<std::string> foreseen(check.words.begin() + 1, check.words.end());
            EXPECT_EQ(foreseen, words(whole.list)) << way;
            // The members the check names are those the run moved.
            const Snapshot after = snapshot(whole.files.path());
            for (int row = 1; row < whole.list.RowCount(); ++row) {
                const bool renamed =
                    check.prediction.outcomes[static_cast<std::size_t>(row)] == RowOutcome::Renamed;
                for (const Companion& companion : check.companions.of(row)) {
                    const std::string& name = renamed ? companion.newName : companion.oldName;
                    EXPECT_TRUE(after.count(name) &&
                                after.at(name).second == whole.before.at(companion.oldName).second)
                        << way << "row " << row << " " << name;
                }
            }
            whole.expectNoGroupInPart(way + "whole run");
            whole.expectUndoneCompletely(way + "whole run");
        }
        ASSERT_GE(calls, 10) << way;
        for (long k = 0; k <= calls; ++k) {
            Groups g;
            FallbackHandles dying(k, links);
            try {
                runWithCompanions(g.store, g.list, dying, CompanionRules::byKind(), g.hooks());
            } catch (const Killed&) {
            }
            g.expectUndoneCompletely(way + "stopped after call " + std::to_string(k));
        }
    }
}

} // namespace
} // namespace quorbel
