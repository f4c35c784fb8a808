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

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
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
        hookUp(run, hooks);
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

// One trace with its .seq in a folder of its own, renamed with companions in
// batches of one row, so a journal fault falls between the two members.
struct OneGroup {
    TempDir top;
    fs::path folder = top.path() / "traces";
    TempDir state;
    JournalStore store{state.prefix() + "quorbel"};
    RenameList list;

    explicit OneGroup(const std::vector<std::string>& names) {
        fs::create_directory(folder);
        for (const std::string& name : names)
            write(name, "content of " + name);
        list.fill({prefix() + "A1.ab1"}, posixPathRule);
        list.setCell(RenameList::NewName, 1, "SA");
    }
    std::string prefix() const { return folder.string() + "/"; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    JournaledRunHooks hooks() const {
        JournaledRunHooks hooks;
        hooks.batchRows = 1;
        return hooks;
    }
};

// The program's file system, refusing every rename to one name: a member
// renamed away from it cannot come back.
class RefusingBack : public HandleFileSystem {
public:
    explicit RefusingBack(std::string name) : name_(std::move(name)) {}

protected:
    int renameExclusive(const char* from, const char* to) override {
        return fs::path(to).filename() == name_ ? EACCES
                                                : HandleFileSystem::renameExclusive(from, to);
    }
    int renameExclusiveAt(int fromDirectory, const char* from, int toDirectory,
                          const char* to) override {
        return fs::path(to).filename() == name_
                   ? EACCES
                   : HandleFileSystem::renameExclusiveAt(fromDirectory, from, toDirectory, to);
    }

private:
    std::string name_;
};

// The journal cannot be written between the two members (its batch's outcome
// is cut, or the next batch cannot begin): the run stops inside the group and
// takes the .seq back, which fails. The row says so as a group that fails on
// its own would, the failure list has it, and an undo still brings it back.
TEST(CompanionFaults, AStopInsideAGroupSaysWhichMemberStayedRenamed) {
    for (const long k : {1L, 2L}) {
        const std::string context = "journal fails at write " + std::to_string(k);
        OneGroup g({"A1.ab1", "A1.seq"});
        const Snapshot before = snapshot(g.folder);
        RefusingBack fileSystem("A1.seq");
        bool busy = false;
        std::string error;
        JournaledRunResult result;
        {
            const auto lock = g.store.lock(busy, error);
            ASSERT_TRUE(lock) << error;
            const auto journal = g.store.start(*lock, error);
            ASSERT_TRUE(journal) << error;
            FaultyJournal faulty(*journal, k, WriteFault::FailHalfway);
            // Settled as runJournaled settles it.
            bool keep = false;
            const GroupedRun grouped = [&](RenameList& list, const JournaledRunHooks& inner) {
                JournaledRunResult ran = withJournal(faulty, fileSystem)(list, inner);
                keep = keepsJournal(inner, ran.summary);
                return ran;
            };
            result =
                runWithCompanions(g.list, fileSystem, CompanionRules::byKind(), grouped, g.hooks());
            g.store.settle(journal->path(), keep);
        }
        const RenameRunSummary& summary = result.summary;
        EXPECT_EQ(summary.stoppedAtRow, 1) << context;
        EXPECT_FALSE(summary.stopRequested) << context;
        const std::string word = std::string(companiontext::stopped.text()) +
                                 companiontext::notBack.fill({g.prefix() + "SA.seq"});
        EXPECT_EQ(g.list.getCell(RenameList::Result, 1), word) << context;
        EXPECT_EQ(summary.failed, 1) << context;
        EXPECT_EQ(summary.failures, failureLine(g.prefix() + "A1.ab1", g.prefix() + "SA.ab1", word))
            << context;
        EXPECT_TRUE(fs::exists(g.folder / "SA.seq")) << context;
        const LastRunUndoResult undo = undoLastRun(g.store, posixFileSystem());
        EXPECT_EQ(undo.summary.undone, 1) << context << ": " << undo.read.problem;
        EXPECT_EQ(snapshot(g.folder), before) << context;
    }
}

// The program's file system, whose folder is moved away and another with the
// same names put in its place right after the run's first rename.
class SwappingHandles : public HandleFileSystem {
public:
    explicit SwappingHandles(std::function<void()> swap) : swap_(std::move(swap)) {}

protected:
    int renameExclusiveAt(int fromDirectory, const char* from, int toDirectory,
                          const char* to) override {
        const int error = HandleFileSystem::renameExclusiveAt(fromDirectory, from, toDirectory, to);
        if (error == 0 && swap_)
            std::exchange(swap_, nullptr)();
        return error;
    }

private:
    std::function<void()> swap_;
};

// The .seq is renamed, then the folder is swapped, then the trace's new name
// is found taken in the run's folder: the .seq goes back there, where the
// run renamed it, and the folder now at the typed path is never touched.
TEST(CompanionFaults, RenamesBackOfAGroupStayInTheFolderTheRunRenamedIn) {
    OneGroup g({"A1.ab1", "A1.seq", "SA.ab1"});
    const Snapshot before = snapshot(g.folder);
    const fs::path moved = g.top.path() / "moved";
    Snapshot other;
    SwappingHandles fileSystem([&] {
        fs::rename(g.folder, moved);
        fs::create_directory(g.folder);
        for (const auto& entry : fs::directory_iterator(moved))
            g.write(entry.path().filename().string(), "other");
        other = snapshot(g.folder);
    });
    runWithCompanions(g.store, g.list, fileSystem, CompanionRules::byKind(), g.hooks());
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(g.list.getCell(RenameList::Result, 1), resultword::targetExists.text());
    EXPECT_EQ(snapshot(g.folder), other);
    EXPECT_EQ(snapshot(moved), before);
}

// A group whose every member went back leaves nothing for an undo: the run
// before it is the one undone.
TEST(CompanionFaults, ARunWhoseEveryRenameWasTakenBackIsNotTheOneUndone) {
    OneGroup g({"A1.ab1", "A1.seq", "SA.ab1", "old.t"});
    RenameList earlier;
    earlier.fill({g.prefix() + "old.t"}, posixPathRule);
    earlier.setCell(RenameList::NewName, 1, "new");
    runWithCompanions(g.store, earlier, posixFileSystem(), CompanionRules::byKind(), g.hooks());
    ASSERT_TRUE(fs::exists(g.folder / "new.t"));
    const Snapshot afterEarlier = snapshot(g.folder);
    runWithCompanions(g.store, g.list, posixFileSystem(), CompanionRules::byKind(), g.hooks());
    EXPECT_EQ(g.list.getCell(RenameList::Result, 1), resultword::targetExists.text());
    EXPECT_EQ(snapshot(g.folder), afterEarlier);
    const LastRunUndoResult undo = undoLastRun(g.store, posixFileSystem());
    EXPECT_EQ(undo.summary.undone, 1) << undo.read.problem;
    EXPECT_TRUE(fs::exists(g.folder / "old.t"));
    EXPECT_FALSE(fs::exists(g.folder / "new.t"));
}

} // namespace
} // namespace quorbel
