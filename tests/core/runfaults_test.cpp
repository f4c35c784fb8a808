// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/casestep.h"
#include "platform/handlefilesystem.h"
#include "platform/posixfilesystem.h"
#include "renamelist/journaledrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamerun.h"
#include "renamelist/runundo.h"
#include "runfaults.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::DyingFileSystem;
using test::DyingHandles;
using test::FallbackHandles;
using test::FaultyJournal;
using test::Killed;
using test::LookAheadLatch;
using test::Snapshot;
using test::snapshot;
using test::TempDir;
using test::WriteFault;

struct Rename {
    std::string from, to; // names with their extension in the one directory
};

// One list holding every kind of row the run meets: plain successes, a chain
// in working order, a swap through a spare name, a taken target, a decoy (its
// file is missing and its new name belongs to another file), a second hard
// link of the file as its new name, an unchanged row, and more plain ones
// after them so the kill can fall in a later batch.
const std::vector<Rename> scenario{
    {"a.t", "A1.t"}, {"c.t", "d.t"},   {"b.t", "c.t"},      {"x.t", "tmp.t"},
    {"y.t", "x.t"},  {"tmp.t", "y.t"}, {"e.t", "taken.t"},  {"gone.t", "decoy.t"},
    {"h.t", "hl.t"}, {"k.t", "k.t"},   {"p.t", "q.t"},      {"q0.t", "q1.t"},
    {"r.t", "s.t"},  {"s0.t", "s1.t"}, {"decoy.t", "d2.t"}, {"u.t", "v.t"},
};

struct Scenario {
    TempDir files;
    TempDir state;
    JournalStore store{state.prefix() + "quorbel"};
    RenameList list;
    Snapshot before;
    int batchRows = 4;

    // These files (each holding its own name), renamed by these rows.
    // under: where the files' folder is made (a mounted file system, say).
    Scenario(const std::vector<std::string>& names, const std::vector<Rename>& rows, int batch,
             const fs::path& under = fs::temp_directory_path())
        : files(under), batchRows(batch) {
        for (const std::string& name : names)
            files.write(name, "content of " + name);
        fill(rows);
    }

    void fill(const std::vector<Rename>& rows) {
        std::vector<std::string> paths;
        for (const Rename& rename : rows)
            paths.push_back(files.prefix() + rename.from);
        list.fill(paths, posixPathRule);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string& to = rows[i].to;
            list.setCell(RenameList::NewName, static_cast<int>(i) + 1, to.substr(0, to.size() - 2));
        }
        before = snapshot(files.path());
    }

    // padding: plain renames after the scenario's rows, so the folder holds
    // enough of them for the run to read its inodes from one listing.
    explicit Scenario(int padding = 0) {
        for (const char* name : {"a.t", "b.t", "c.t", "x.t", "y.t", "e.t", "taken.t", "decoy.t",
                                 "h.t", "k.t", "p.t", "q0.t", "r.t", "s0.t", "u.t"})
            files.write(name, std::string("content of ") + name);
        fs::create_hard_link(files.path() / "h.t", files.path() / "hl.t");
        std::vector<Rename> rows = scenario;
        for (int i = 0; i < padding; ++i) {
            const std::string index = std::to_string(i);
            files.write("m" + index + ".t", index);
            rows.push_back({"m" + index + ".t", "n" + index + ".t"});
        }
        // Last, a name an earlier row freed and another row filled.
        rows.push_back({"x.t", "z.t"});
        fill(rows);
    }

    // The run with its journal, through the given file system and journal
    // faults; a death leaves everything as the dead program would.
    void run(RenameFileSystem& fileSystem, long journalFaultAt, WriteFault fault,
             long* journalWrites = nullptr, LookAheadLatch* latch = nullptr) {
        bool busy = false;
        std::string error;
        const auto lock = store.lock(busy, error);
        ASSERT_TRUE(lock) << error;
        const auto journal = store.start(*lock, error);
        ASSERT_TRUE(journal) << error;
        FaultyJournal faulty(*journal, journalFaultAt, fault, latch);
        try {
            const RenameRunSummary summary = RenameRun(list, fileSystem, &faulty, batchRows).run();
            store.settle(journal->path(), summary.renamed > 0);
        } catch (const Killed&) {
        }
        if (journalWrites)
            *journalWrites = faulty.writes();
    }

    // Every name and content as before the run, and the decoy never moved;
    // the run is then marked undone in a journal that still reads whole, so
    // the next undo goes past it.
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

long callsOfAWholeRun(bool alongside) {
    Scenario whole;
    DyingFileSystem counting(-1, alongside);
    whole.run(counting, -1, WriteFault::None);
    return counting.calls();
}

// Replays the journal's renames over the names as they were: each one must
// have recorded the file its old name held at that moment.
void expectEachRenameNamesTheFileItMoved(const JournalContents& journal,
                                         std::map<std::string, ino_t> holds) {
    for (const JournalEntry& entry : journal.entries) {
        if (entry.outcome != JournalOutcome::Renamed)
            continue;
        EXPECT_EQ(entry.inode, holds[entry.oldPath]) << entry.oldPath;
        holds[entry.newPath] = holds[entry.oldPath];
        holds.erase(entry.oldPath);
    }
}

std::map<std::string, ino_t> inodesByPath(const std::string& prefix, const Snapshot& files) {
    std::map<std::string, ino_t> holds;
    for (const auto& [name, file] : files)
        holds[prefix + name] = file.second;
    return holds;
}

long writesOfAWholeRun() {
    Scenario whole;
    long writes = 0;
    whole.run(posixFileSystem(), -1, WriteFault::None, &writes);
    return writes;
}

TEST(RunFaults, TheScenarioMeetsEveryKindOfRow) {
    Scenario s;
    s.run(posixFileSystem(), -1, WriteFault::None);
    std::vector<std::string> words;
    for (int row = 1; row < s.list.RowCount(); ++row)
        words.push_back(s.list.getCell(RenameList::Result, row));
    EXPECT_EQ(words, (std::vector<std::string>{"成功", "成功", "成功", "成功", "成功", "成功",
                                               "失败,文件重复", "失败,文件不存在",
                                               "失败,同一文件的硬链接", "保持不变", "成功", "成功",
                                               "成功", "成功", "成功", "成功", "成功"}));
    s.expectUndoneCompletely("whole run");
}

// The program dies before each file-system call of the run in turn, with the
// files looked at between the renames or from the helper thread beside them.
TEST(RunFaults, DeathBeforeAnyFileSystemCallIsUndoneCompletely) {
    for (const bool alongside : {false, true}) {
        const long calls = callsOfAWholeRun(alongside);
        ASSERT_GT(calls, 30);
        for (long k = 0; k <= calls; ++k) {
            Scenario s;
            DyingFileSystem dying(k, alongside);
            s.run(dying, -1, WriteFault::None);
            s.expectUndoneCompletely(std::string(alongside ? "alongside, " : "") +
                                     "died before file-system call " + std::to_string(k));
        }
    }
}

// The helper looks at a batch's files while the batch before it is renamed;
// the scenario's chains and swap cross batches of four, and the last row
// takes a name freed and filled before it, so every identity must still be
// of the file the rename then moved.
TEST(RunFaults, FilesLookedAtAlongsideAreTheFilesRenamed) {
    LookAheadLatch latch;
    {
        Scenario first(8);
        DyingFileSystem recording(-1, true, &latch);
        first.run(recording, -1, WriteFault::None, nullptr, &latch);
    }
    // Some batches are looked at early, or the test would prove nothing.
    EXPECT_GT(latch.looksAhead(), 0);
    latch.latchAsRecorded();
    Scenario whole(8);
    DyingFileSystem alongside(-1, true, &latch);
    whole.run(alongside, -1, WriteFault::None, nullptr, &latch);
    expectEachRenameNamesTheFileItMoved(whole.store.read(whole.store.runs().front().path).contents,
                                        inodesByPath(whole.files.prefix(), whole.before));
    whole.expectUndoneCompletely("whole run");
}

// Two folders swap places in one batch; a row of the next batch names a file
// by the folder's old spelling, which the swap gave to the other folder. The
// helper must not look at that file before the swap, or the journal would
// name the file of the folder that moved away.
TEST(RunFaults, FilesBehindAFolderRenamedInTheBatchBeforeAreLookedAtAfterIt) {
    struct Swap {
        TempDir files;
        TempDir state;
        JournalStore store{state.prefix() + "quorbel"};
        ino_t two = 0;

        void run(LookAheadLatch& latch) {
            fs::create_directory(files.path() / "d1");
            fs::create_directory(files.path() / "d2");
            files.write("d1/f.t", "one");
            files.write("d2/f.t", "two");
            two = snapshot(files.path() / "d2").at("f.t").second;
            RenameList list;
            list.fill({files.prefix() + "d1", files.prefix() + "d2", files.prefix() + "tmp",
                       files.prefix() + "d1/f.t"},
                      posixPathRule);
            for (const auto& [row, name] : {std::pair{1, "tmp"}, {2, "d1"}, {3, "d2"}, {4, "g"}})
                list.setCell(RenameList::NewName, row, name);
            DyingFileSystem alongside(-1, true, &latch);
            bool busy = false;
            std::string error;
            const auto lock = store.lock(busy, error);
            const auto journal = lock ? store.start(*lock, error) : nullptr;
            ASSERT_TRUE(journal) << error;
            FaultyJournal latched(*journal, -1, WriteFault::None, &latch);
            RenameRun(list, alongside, &latched, 3).run();
        }
    };
    LookAheadLatch latch;
    Swap().run(latch);
    latch.latchAsRecorded();
    Swap s;
    s.run(latch);
    EXPECT_EQ(s.files.read("d1/g.t"), "two");
    const JournalContents contents = s.store.read(s.store.runs().front().path).contents;
    ASSERT_EQ(contents.entries.size(), 4u);
    EXPECT_EQ(contents.entries.back().inode, s.two);
    EXPECT_EQ(undoLastRun(s.store, posixFileSystem()).summary.failures, "");
    EXPECT_EQ(s.files.read("d1/f.t"), "one");
    EXPECT_EQ(s.files.read("d2/f.t"), "two");
}

// The program dies before each journal write, or in the middle of it; or the
// write stops part way, as on a full disk, and the run goes on without it.
TEST(RunFaults, EveryJournalWriteFaultIsUndoneCompletely) {
    const long writes = writesOfAWholeRun();
    ASSERT_GE(writes, 9);
    for (const WriteFault fault :
         {WriteFault::DieBefore, WriteFault::DieHalfway, WriteFault::FailHalfway}) {
        for (long k = 0; k < writes; ++k) {
            Scenario s;
            s.run(posixFileSystem(), k, fault);
            s.expectUndoneCompletely("fault " + std::to_string(static_cast<int>(fault)) +
                                     " at journal write " + std::to_string(k));
        }
    }
}

// With many rows in one folder the run looks at each file once (a listing
// gives inode numbers, but not the birth time or generation that tell a
// reused inode) and follows its own renames: the journal names the very file
// each rename moved, so a death anywhere is still undone completely.
TEST(RunFaults, OneListingForAFolderOfManyRowsIsKeptTrue) {
    constexpr int padding = 300;
    long calls = 0;
    {
        Scenario whole(padding);
        DyingFileSystem counting(-1);
        whole.run(counting, -1, WriteFault::None);
        calls = counting.calls();
        // A look before, the rename and a look after it a file, nothing more.
        EXPECT_LT(calls, 3 * padding + 60) << calls;
        expectEachRenameNamesTheFileItMoved(
            whole.store.read(whole.store.runs().front().path).contents,
            inodesByPath(whole.files.prefix(), whole.before));
        whole.expectUndoneCompletely("whole run");
    }
    for (long k = 0; k <= calls; k += 23) {
        Scenario s(padding);
        DyingFileSystem dying(k);
        s.run(dying, -1, WriteFault::None);
        s.expectUndoneCompletely("died before file-system call " + std::to_string(k));
    }
}

// The undo itself dies before each of its file-system calls; undone again, the
// files are all back and nothing else moved.
TEST(RunFaults, UndoDyingAnywhereIsFinishedByTheNextUndo) {
    long undoCalls = 0;
    {
        Scenario s;
        s.run(posixFileSystem(), -1, WriteFault::None);
        DyingFileSystem counting(-1);
        undoLastRun(s.store, counting);
        undoCalls = counting.calls();
    }
    ASSERT_GT(undoCalls, 20);
    for (long k = 0; k <= undoCalls; ++k) {
        Scenario s;
        s.run(posixFileSystem(), -1, WriteFault::None);
        DyingFileSystem dying(k);
        try {
            undoLastRun(s.store, dying);
        } catch (const Killed&) {
        }
        s.expectUndoneCompletely("undo died before call " + std::to_string(k));
    }
}

// The program's own file system, but looking at each batch's files itself,
// between its renames, as on a machine with one processor.
class InTurnFileSystem : public HandleFileSystem {
public:
    bool identifiesAlongside() const override { return false; }
};

// A whole run on the real file system under the history's lock, with its
// journal; the number of files renamed, or -1 when the journal could not start.
int runJournaled(JournalStore& store, RenameList& list, int batchRows,
                 RenameFileSystem& fileSystem) {
    bool busy = false;
    std::string error;
    const auto lock = store.lock(busy, error);
    const auto journal = lock ? store.start(*lock, error) : nullptr;
    if (!journal) {
        ADD_FAILURE() << error;
        return -1;
    }
    return RenameRun(list, fileSystem, journal.get(), batchRows).run().renamed;
}

// A folder named two ways ("d/" and "d/./") is one folder: a name freed
// through one spelling and filled through the other must not be answered from
// a listing taken before, or the journal would name a file the run never
// renamed there.
void expectTwoSpellingsShareWhatTheRunChanged(RenameFileSystem& fileSystem) {
    TempDir files;
    TempDir state;
    JournalStore store(state.prefix() + "quorbel");
    files.write("x.t", "x");
    files.write("y.t", "y");
    std::vector<std::string> paths{files.prefix() + "./x.t", files.prefix() + "y.t"};
    std::vector<std::string> names{"t", "x"};
    for (int i = 0; i < 300; ++i) {
        files.write("m" + std::to_string(i) + ".t", "");
        paths.push_back(files.prefix() + "m" + std::to_string(i) + ".t");
        names.push_back("n" + std::to_string(i));
    }
    paths.push_back(files.prefix() + "x.t");
    names.push_back("z");
    const ino_t y = snapshot(files.path()).at("y.t").second;
    RenameList list;
    list.fill(paths, posixPathRule);
    for (std::size_t i = 0; i < names.size(); ++i)
        list.setCell(RenameList::NewName, static_cast<int>(i) + 1, names[i]);
    const Snapshot before = snapshot(files.path());
    runJournaled(store, list, 4, fileSystem);
    const JournalContents journal = store.read(store.runs().front().path).contents;
    ASSERT_FALSE(journal.entries.empty());
    const JournalEntry& last = journal.entries.back();
    EXPECT_EQ(last.newPath, files.prefix() + "z.t");
    EXPECT_EQ(last.inode, y);
    undoLastRun(store, posixFileSystem());
    EXPECT_EQ(snapshot(files.path()), before);
}

TEST(RunFaults, TwoSpellingsOfOneFolderShareWhatTheRunChanged) {
    InTurnFileSystem inTurn;
    expectTwoSpellingsShareWhatTheRunChanged(inTurn);
    expectTwoSpellingsShareWhatTheRunChanged(posixFileSystem());
}

// The same deaths with the renames made through directory handles, in the run
// and in its undo: the handle changes how a file is reached, never which one.
TEST(RunFaults, DeathBeforeAnyRenameThroughHandlesIsUndoneCompletely) {
    long calls = 0;
    {
        Scenario whole;
        DyingHandles counting(-1);
        whole.run(counting, -1, WriteFault::None);
        calls = counting.calls();
    }
    ASSERT_GT(calls, 10);
    for (long k = 0; k <= calls; ++k) {
        Scenario s;
        DyingHandles dying(k);
        s.run(dying, -1, WriteFault::None);
        s.expectUndoneCompletely("died before rename " + std::to_string(k));
    }
    for (long k = 0; k <= calls; ++k) {
        Scenario s;
        s.run(posixFileSystem(), -1, WriteFault::None);
        DyingHandles dying(k);
        try {
            undoLastRun(s.store, dying);
        } catch (const Killed&) {
        }
        s.expectUndoneCompletely("undo died before rename " + std::to_string(k));
    }
}

// Rows of two large folders taken in turn: every rename is journaled with the
// file its old name held, in either.
void expectTwoLargeFoldersInTurnJournaledTrue(RenameFileSystem& fileSystem) {
    TempDir first;
    TempDir second;
    TempDir state;
    JournalStore store(state.prefix() + "quorbel");
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        for (const TempDir* dir : {&first, &second}) {
            dir->write("f" + std::to_string(i) + ".t", std::to_string(i));
            paths.push_back(dir->prefix() + "f" + std::to_string(i) + ".t");
            // A chain: each name freed by the row before in its folder is
            // taken by the next.
            names.push_back(i == 0 ? "z" : "f" + std::to_string(i - 1));
        }
    }
    RenameList list;
    list.fill(paths, posixPathRule);
    for (std::size_t i = 0; i < names.size(); ++i)
        list.setCell(RenameList::NewName, static_cast<int>(i) + 1, names[i]);
    const Snapshot beforeFirst = snapshot(first.path());
    const Snapshot beforeSecond = snapshot(second.path());
    std::map<std::string, ino_t> holds;
    for (const auto& [name, file] : beforeFirst)
        holds[first.prefix() + name] = file.second;
    for (const auto& [name, file] : beforeSecond)
        holds[second.prefix() + name] = file.second;
    EXPECT_EQ(runJournaled(store, list, 64, fileSystem), 600);
    const JournalContents journal = store.read(store.runs().front().path).contents;
    ASSERT_EQ(journal.entries.size(), 600u);
    for (const JournalEntry& entry : journal.entries) {
        EXPECT_EQ(entry.inode, holds[entry.oldPath]) << entry.oldPath;
        holds[entry.newPath] = holds[entry.oldPath];
        holds.erase(entry.oldPath);
    }
    undoLastRun(store, posixFileSystem());
    EXPECT_EQ(snapshot(first.path()), beforeFirst);
    EXPECT_EQ(snapshot(second.path()), beforeSecond);
}

// Each folder listed on its own, or every file looked at beside the renames.
TEST(RunFaults, TwoLargeFoldersInTurnAreJournaledTrue) {
    InTurnFileSystem inTurn;
    expectTwoLargeFoldersInTurnJournaledTrue(inTurn);
    expectTwoLargeFoldersInTurnJournaledTrue(posixFileSystem());
}

// Rows that meet, inside one batch, what the rows above them did: a name
// renamed away and filled again (b), a chain through a name missing at the
// start (m), and a name whose row above failed, so the file there is not the
// one that row would have brought (f).
Scenario inBatchScenario(int batchRows) {
    return Scenario({"a.t", "b.t", "q.t", "p.t", "e.t", "f.t", "s.t"},
                    {{"b.t", "c.t"},
                     {"a.t", "b.t"},
                     {"b.t", "d.t"},
                     {"q.t", "r.t"},
                     {"p.t", "m.t"},
                     {"m.t", "n.t"},
                     {"e.t", "f.t"},
                     {"f.t", "g.t"},
                     {"s.t", "u.t"}},
                    batchRows);
}

TEST(RunFaults, RowsMeetingTheirOwnBatchAreJournaledWithTheFileTheyMove) {
    for (const int batchRows : {4, 64}) {
        for (const bool alongside : {false, true}) {
            Scenario s = inBatchScenario(batchRows);
            DyingFileSystem whole(-1, alongside);
            s.run(whole, -1, WriteFault::None);
            std::vector<std::string> words;
            for (int row = 1; row < s.list.RowCount(); ++row)
                words.push_back(s.list.getCell(RenameList::Result, row));
            EXPECT_EQ(words, (std::vector<std::string>{"成功", "成功", "成功", "成功", "成功",
                                                       "成功", "失败,文件重复", "成功", "成功"}));
            expectEachRenameNamesTheFileItMoved(s.store.read(s.store.runs().front().path).contents,
                                                inodesByPath(s.files.prefix(), s.before));
            // The row below the one that failed meets another file than
            // foreseen: the journal says so in a record of its own.
            std::ifstream in(s.store.runs().front().path, std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            EXPECT_NE(text.find("\nmeets\t"), std::string::npos);
            s.expectUndoneCompletely("whole run, batches of " + std::to_string(batchRows));
        }
    }
}

TEST(RunFaults, RowsMeetingTheirOwnBatchAreUndoneAfterADeathAnywhere) {
    for (const int batchRows : {4, 64}) {
        for (const bool alongside : {false, true}) {
            long calls = 0;
            {
                Scenario whole = inBatchScenario(batchRows);
                DyingFileSystem counting(-1, alongside);
                whole.run(counting, -1, WriteFault::None);
                calls = counting.calls();
            }
            for (long k = 0; k <= calls; ++k) {
                Scenario s = inBatchScenario(batchRows);
                DyingFileSystem dying(k, alongside);
                s.run(dying, -1, WriteFault::None);
                s.expectUndoneCompletely("batches of " + std::to_string(batchRows) +
                                         (alongside ? ", alongside" : "") + ", died before call " +
                                         std::to_string(k));
            }
            for (long k = 0; k <= 12; ++k) {
                Scenario s = inBatchScenario(batchRows);
                DyingHandles dying(k, alongside);
                s.run(dying, -1, WriteFault::None);
                s.expectUndoneCompletely("through handles, died before rename " +
                                         std::to_string(k));
            }
            // Every journal write, the records of what a row meets instead
            // among them, dying before it, cut in part, or failing.
            long writes = 0;
            {
                Scenario whole = inBatchScenario(batchRows);
                DyingFileSystem counting(-1, alongside);
                whole.run(counting, -1, WriteFault::None, &writes);
            }
            for (const WriteFault fault :
                 {WriteFault::DieBefore, WriteFault::DieHalfway, WriteFault::FailHalfway}) {
                for (long k = 0; k < writes; ++k) {
                    Scenario s = inBatchScenario(batchRows);
                    DyingFileSystem whole(-1, alongside);
                    s.run(whole, k, fault);
                    s.expectUndoneCompletely("fault " + std::to_string(static_cast<int>(fault)) +
                                             " at journal write " + std::to_string(k));
                }
            }
        }
    }
}

// A file system without the no-replace flag: every rename goes by link and
// unlink, and the k-th is stopped between the two, its link made.
class LinkingHandles : public HandleFileSystem {
public:
    explicit LinkingHandles(long dieAt) : dieAt_(dieAt) {}
    long calls() const { return calls_; }

protected:
    int renameExclusive(const char*, const char*) override { return EINVAL; }
    int renameExclusiveAt(int, const char*, int, const char*) override { return EINVAL; }
    int linkAt(int fromDirectory, const char* from, int toDirectory, const char* to) override {
        const int error = HandleFileSystem::linkAt(fromDirectory, from, toDirectory, to);
        if (calls_++ == dieAt_)
            throw Killed{};
        return error;
    }

private:
    long dieAt_;
    long calls_ = 0;
};

// Stopped between link and unlink, the file is at its old name and at its new
// one: the undo removes the second name, which the journal knew held a file
// of one link, and never the name of a file that had two before the run.
TEST(RunFaults, RenameByLinkStoppedBeforeItsUnlinkLeavesNoSecondName) {
    long calls = 0;
    {
        Scenario whole;
        LinkingHandles counting(-1);
        whole.run(counting, -1, WriteFault::None);
        calls = counting.calls();
        EXPECT_EQ(whole.files.read("A1.t"), "content of a.t");
        whole.expectUndoneCompletely("whole run by link and unlink");
    }
    ASSERT_GT(calls, 10);
    for (long k = 0; k <= calls; ++k) {
        Scenario s;
        LinkingHandles dying(k);
        s.run(dying, -1, WriteFault::None);
        s.expectUndoneCompletely("stopped after the link of rename " + std::to_string(k));
    }
}

// An undo whose k-th rename fails, as on a passing I/O error.
class FailingHandles : public HandleFileSystem {
public:
    explicit FailingHandles(long failAt) : failAt_(failAt) {}
    long calls() const { return calls_; }

protected:
    int renameExclusive(const char* from, const char* to) override {
        return calls_++ == failAt_ ? EIO : HandleFileSystem::renameExclusive(from, to);
    }
    int renameExclusiveAt(int fromDirectory, const char* from, int toDirectory,
                          const char* to) override {
        return calls_++ == failAt_
                   ? EIO
                   : HandleFileSystem::renameExclusiveAt(fromDirectory, from, toDirectory, to);
    }

private:
    long failAt_;
    long calls_ = 0;
};

// The run stays in the history as partly undone, and the next undo finishes
// it before it would go on to an older run.
TEST(RunFaults, UndoWithAFailedRenameIsFinishedByTheNextUndo) {
    long calls = 0;
    {
        Scenario s;
        s.run(posixFileSystem(), -1, WriteFault::None);
        FailingHandles counting(-1);
        undoLastRun(s.store, counting);
        calls = counting.calls();
    }
    ASSERT_GT(calls, 8);
    for (long k = 0; k < calls; ++k) {
        const std::string context = "undo rename " + std::to_string(k) + " failed";
        Scenario s;
        // An older run, which the next undo must not reach before this one is
        // undone whole.
        TempDir other;
        other.write("old.t", "old");
        RenameList olderList;
        olderList.fill({other.prefix() + "old.t"}, posixPathRule);
        olderList.setCell(RenameList::NewName, 1, "older");
        ASSERT_EQ(runJournaled(s.store, olderList, 4, posixFileSystem()), 1);
        s.run(posixFileSystem(), -1, WriteFault::None);
        FailingHandles failing(k);
        const LastRunUndoResult first = undoLastRun(s.store, failing);
        // A file left in place may block the way back of another (a swap).
        EXPECT_GE(first.summary.left, 1) << context;
        EXPECT_TRUE(first.journalUpdated) << context;
        EXPECT_NE(snapshot(s.files.path()), s.before) << context;
        const std::vector<RunSummaryLine> history = describeHistory(s.store);
        ASSERT_EQ(history.size(), 2u) << context;
        EXPECT_TRUE(history[0].partlyUndone) << context;
        EXPECT_FALSE(history[0].undone) << context;
        EXPECT_EQ(history[0].undoneLeft, first.summary.left) << context;
        const LastRunUndoResult second = undoLastRun(s.store, posixFileSystem());
        EXPECT_EQ(second.journal, first.journal) << context;
        EXPECT_GE(second.summary.undone, 1) << context;
        EXPECT_EQ(second.summary.failures, "") << context;
        EXPECT_EQ(snapshot(s.files.path()), s.before) << context;
        EXPECT_TRUE(describeHistory(s.store)[0].undone) << context;
        EXPECT_EQ(other.read("older.t"), "old") << context;
    }
}

// The power fails after the k-th rename, for every k: the renames on the disk
// outlive every journal byte not synced, and the undo still finds each one.
TEST(RunFaults, PowerCutAfterAnyRenameIsUndoneCompletely) {
    for (const bool alongside : {false, true}) {
        long renames = 0;
        {
            Scenario whole(8);
            DyingHandles counting(-1, alongside);
            whole.run(counting, -1, WriteFault::None);
            renames = counting.calls();
        }
        ASSERT_GT(renames, 20);
        for (long k = 0; k <= renames; ++k) {
            const std::string context = std::string(alongside ? "alongside, " : "") +
                                        "power cut after rename " + std::to_string(k);
            Scenario s(8);
            bool busy = false;
            std::string error;
            {
                const auto lock = s.store.lock(busy, error);
                ASSERT_TRUE(lock) << error;
                const auto journal = test::startPowerCutJournal(s.store);
                ASSERT_TRUE(journal);
                DyingHandles dying(k, alongside);
                try {
                    RenameRun(s.list, dying, journal.get(), s.batchRows).run();
                } catch (const Killed&) {
                }
                journal->cutPower();
            }
            s.expectUndoneCompletely(context);
        }
    }
}

// Without links the run looks at each new name just before a plain rename:
// every row still ends as with the flag, a taken name is never replaced, and
// a stop after any rename is undone.
TEST(RunFaults, CheckThenRenameStoppedAfterAnyCallIsUndoneCompletely) {
    long calls = 0;
    {
        Scenario whole;
        FallbackHandles counting(-1, false);
        whole.run(counting, -1, WriteFault::None);
        calls = counting.calls();
        EXPECT_EQ(whole.files.read("A1.t"), "content of a.t");
        EXPECT_EQ(whole.files.read("taken.t"), "content of taken.t");
        EXPECT_EQ(whole.files.read("e.t"), "content of e.t");
        EXPECT_EQ(whole.list.getCell(RenameList::Result, 9), resultword::sameFileLink.text());
        whole.expectUndoneCompletely("whole run by check and rename");
    }
    ASSERT_GT(calls, 10);
    for (long k = 0; k <= calls; ++k) {
        Scenario s;
        FallbackHandles dying(k, false);
        s.run(dying, -1, WriteFault::None);
        s.expectUndoneCompletely("stopped after plain rename " + std::to_string(k));
    }
}

// An NTFS image mounted through lowntfs-3g with Windows' rules for case: a
// file system that ignores case, as exFAT, FAT and SMB shares do, but keeps
// its inode numbers, so an undo needs nothing else to know a file again.
// Made once for every test that needs it, and let go at the end.
class CaseFoldingMount {
public:
    static CaseFoldingMount& shared() {
        static CaseFoldingMount mount;
        return mount;
    }
    const std::string& missing() const { return missing_; }
    const fs::path& path() const { return mountPoint_; }

    ~CaseFoldingMount() {
        if (mounted_)
            shell("fusermount -u '" + mountPoint_.string() + "' || umount -l '" +
                  mountPoint_.string() + "'");
        // The daemon lets go of the device a moment after the unmount.
        if (!loop_.empty())
            shell("for i in $(seq 50); do losetup " + loop_ + " || break; losetup -d " + loop_ +
                  "; sleep 0.1; done");
    }
    CaseFoldingMount(const CaseFoldingMount&) = delete;
    CaseFoldingMount& operator=(const CaseFoldingMount&) = delete;

private:
    CaseFoldingMount() {
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
            missing_ = "mounting an image takes root and /dev/fuse";
        else if (!shell("command -v mkntfs && command -v lowntfs-3g && command -v losetup"))
            missing_ = "ntfs-3g (mkntfs, lowntfs-3g) is not installed";
        if (!missing_.empty())
            return;
        const fs::path image = folder_.path() / "case.img";
        mountPoint_ = folder_.path() / "mnt";
        fs::create_directory(mountPoint_);
        const std::string out = (folder_.path() / "loop").string();
        if (!shell("truncate -s 16M '" + image.string() + "' && mkntfs -F -Q '" + image.string() +
                   "' && losetup -f --show '" + image.string() + "' > '" + out + "'")) {
            missing_ = "no NTFS image on a loop device";
            return;
        }
        std::ifstream(out) >> loop_;
        mounted_ = shell("lowntfs-3g -o ignore_case,windows_names " + loop_ + " '" +
                         mountPoint_.string() + "'");
        if (!mounted_)
            missing_ = "lowntfs-3g could not mount the image";
    }
    static bool shell(const std::string& command) {
        return std::system(("( " + command + " ) >/dev/null 2>&1").c_str()) == 0;
    }

    TempDir folder_;
    fs::path mountPoint_;
    std::string loop_;
    bool mounted_ = false;
    std::string missing_;
};

// Changes of case alone, a clash that exists only because case is ignored,
// and plain renames between them.
const std::vector<std::string> caseFiles{"IMG_1.t", "IMG_2.t", "a.t", "b.t", "c.t"};
const std::vector<Rename> caseRows{
    {"IMG_1.t", "img_1.t"}, {"a.t", "B.t"}, {"c.t", "d.t"}, {"IMG_2.t", "Img_2.t"}};

// The two steps of a change of case, through links and unlinks or through
// looks and plain renames: the whole run changes the case of every such row
// and replaces nothing; a stop after any call is undone, the file found
// again where it stood between the steps.
TEST(RunFaults, ChangesOfCaseStoppedAfterAnyCallAreUndoneCompletely) {
    CaseFoldingMount& mount = CaseFoldingMount::shared();
    if (!mount.missing().empty())
        GTEST_SKIP() << mount.missing();
    for (const bool links : {true, false}) {
        const std::string way = links ? "by link: " : "by check: ";
        long calls = 0;
        {
            Scenario whole(caseFiles, caseRows, 4, mount.path());
            FallbackHandles counting(-1, links);
            whole.run(counting, -1, WriteFault::None);
            calls = counting.calls();
            for (int row : {1, 3, 4})
                EXPECT_EQ(whole.list.getCell(RenameList::Result, row), resultword::success.text())
                    << way << row;
            EXPECT_EQ(whole.list.getCell(RenameList::Result, 2), resultword::targetExists.text())
                << way;
            EXPECT_EQ(whole.files.read("b.t"), "content of b.t") << way;
            EXPECT_EQ(whole.files.read("img_2.t"), "content of IMG_2.t") << way;
            whole.expectUndoneCompletely(way + "whole run");
        }
        // Two steps per change of case, at least.
        ASSERT_GE(calls, 5) << way;
        for (long k = 0; k <= calls; ++k) {
            Scenario s(caseFiles, caseRows, 4, mount.path());
            FallbackHandles dying(k, links);
            s.run(dying, -1, WriteFault::None);
            s.expectUndoneCompletely(way + "stopped after call " + std::to_string(k));
        }
    }
}

// A change of case beyond ASCII ("Été" to "été"), which the folded folder
// finds at both names: the run changes it, and a stop after any call is
// undone, the file back under its old spelling.
TEST(RunFaults, ChangesOfCaseBeyondAsciiAreUndoneWhereCaseIsFolded) {
    CaseFoldingMount& mount = CaseFoldingMount::shared();
    if (!mount.missing().empty())
        GTEST_SKIP() << mount.missing();
    const std::string upper = "\xc3\x89t\xc3\xa9.t";
    const std::string lower = "\xc3\xa9t\xc3\xa9.t";
    const std::vector<std::string> names{upper, "a.t"};
    const std::vector<Rename> rows{{upper, lower}, {"a.t", "b.t"}};
    for (const bool links : {true, false}) {
        const std::string way = links ? "by link: " : "by check: ";
        long calls = 0;
        {
            Scenario whole(names, rows, 4, mount.path());
            FallbackHandles counting(-1, links);
            whole.run(counting, -1, WriteFault::None);
            calls = counting.calls();
            EXPECT_EQ(whole.list.getCell(RenameList::Result, 1), resultword::success.text()) << way;
            EXPECT_EQ(whole.files.read(lower), "content of " + upper) << way;
            whole.expectUndoneCompletely(way + "whole run");
        }
        for (long k = 0; k <= calls; ++k) {
            Scenario s(names, rows, 4, mount.path());
            FallbackHandles dying(k, links);
            s.run(dying, -1, WriteFault::None);
            s.expectUndoneCompletely(way + "stopped after call " + std::to_string(k));
        }
    }
}

// A file system that takes every change of case for a clash with the file
// itself, as one that ignores case does, and refuses every rename from the
// name aside: both the second step and the step back fail.
class StuckAsideHandles : public HandleFileSystem {
protected:
    int renameExclusiveAt(int fromDirectory, const char* from, int toDirectory,
                          const char* to) override {
        if (differsInCaseOnly(from, to))
            return EEXIST;
        if (std::string_view(from).rfind(".quorbel-case-", 0) == 0)
            return EACCES;
        return HandleFileSystem::renameExclusiveAt(fromDirectory, from, toDirectory, to);
    }
};

// A change of case stuck between its two steps leaves the file under a name
// the user never chose. Alone in its run or beside a row that fails, the run
// keeps its journal, the row says where the file is, and the undo brings it
// back.
TEST(RunFaults, ChangeOfCaseStuckAsideStaysUndoable) {
    for (const bool beside : {false, true}) {
        const std::string context = beside ? "beside a failed row" : "alone";
        std::vector<std::string> names{"IMG_1.t"};
        std::vector<Rename> rows{{"IMG_1.t", "img_1.t"}};
        if (beside) {
            names.insert(names.end(), {"a.t", "b.t"});
            rows.push_back({"a.t", "b.t"});
        }
        Scenario s(names, rows, 4);
        StuckAsideHandles fileSystem;
        const JournaledRunResult result = runJournaled(s.store, s.list, fileSystem);
        EXPECT_EQ(result.summary.renamed, 0) << context;
        EXPECT_EQ(result.summary.failed, beside ? 2 : 1) << context;
        EXPECT_EQ(s.list.getCell(RenameList::Result, 1), resultword::leftAside.text()) << context;
        EXPECT_TRUE(fs::exists(s.files.path() / caseStepName("IMG_1.t", "img_1.t")))
            << context << ": " << s.list.getCell(RenameList::Result, 1);
        ASSERT_EQ(s.store.runs().size(), 1u) << context;
        s.expectUndoneCompletely(context);
    }
}

} // namespace
} // namespace quorbel
