// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posixfilesystem.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamerun.h"
#include "renamelist/runundo.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

using Files = std::map<std::string, std::string>; // name -> content

// Only the top level of the directory is read, with no recursion; each name maps to its whole
// content read as bytes, so two maps compare equal only when the same names hold the same bytes.
Files filesIn(const fs::path& directory) {
    Files files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Each file is opened in binary and truncated, so calling this again with a name that already
// exists replaces its content rather than failing.
void create(const fs::path& directory, const Files& files) {
    for (const auto& [name, content] : files)
        std::ofstream(directory / name, std::ios::binary) << content;
}

// Rows of (old stem, new stem), all ".t" in one directory.
RenameList listOf(const std::string& directory,
                  const std::vector<std::pair<std::string, std::string>>& rows) {
    RenameList list;
    // Row 0 is never filled; data rows run from 1, so three pairs give a row count of 4.
    list.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        list.setCell(RenameList::Directory, row, directory);
        list.setCell(RenameList::OldName, row, rows[i].first);
        list.setCell(RenameList::NewName, row, rows[i].second);
        // Every row gets the same ".t" extension, so the pairs hold bare stems while the files on
        // disk carry ".t".
        list.setCell(RenameList::Extension, row, ".t");
    }
    return list;
}

// A run, its journal and its undo over one temporary directory.
struct UndoFixture {
    TempDir files;
    TempDir state;
    // This is declared after state so that its initializer can use state's prefix; members are
    // built in declaration order.
    JournalStore store{state.prefix() + "quorbel"};

    // Takes the store's lock and then a fresh journal. If locking fails, it records a non-fatal
    // expectation and returns null, so the caller's ASSERT_TRUE stops the test.
    std::unique_ptr<JournalFile> start() {
        bool busy = false;
        std::string error;
        const auto lock = store.lock(busy, error);
        EXPECT_TRUE(lock) << error;
        return lock ? store.start(*lock, error) : nullptr;
    }
    // The journal file stays alive until settle has been given its path, together with whether any
    // file was renamed.
    void run(RenameList& list, RenameFileSystem& fileSystem = posixFileSystem()) {
        auto file = start();
        ASSERT_TRUE(file);
        const RenameRunSummary summary = RenameRun(list, fileSystem, file.get()).run();
        store.settle(file->path(), summary.renamed > 0);
    }
    // Takes the first entry that runs() lists as the newest run; with no runs it returns an empty
    // path.
    std::string newest() const {
        const auto runs = store.runs();
        return runs.empty() ? std::string() : runs.front().path;
    }
    JournalContents journal() const {
        const JournalRead read = store.read(newest());
        // A journal that does not read Ok fails the test here, but its contents are still
        // returned.
        EXPECT_EQ(read.status, JournalReadStatus::Ok) << read.problem;
        return read.contents;
    }
};

TEST(UndoRun, FullRunIsUndoneAndTheRowsFollow) {
    UndoFixture f;
    const Files before{{"a.t", "a"}, {"b.t", "b"}, {"c.t", "c"}};
    create(f.files.path(), before);
    // A chain in working order, then a plain rename.
    RenameList list = listOf(f.files.prefix(), {{"b", "d"}, {"a", "b"}, {"c", "e"}});
    f.run(list);
    ASSERT_EQ(filesIn(f.files.path()), (Files{{"b.t", "a"}, {"d.t", "b"}, {"e.t", "c"}}));

    const UndoSummary summary = undoRenames(f.journal().entries, posixFileSystem(), &list);
    EXPECT_EQ(filesIn(f.files.path()), before);
    EXPECT_EQ(summary.undone, 3);
    EXPECT_EQ(summary.failures, "");
    EXPECT_EQ(summary.left, 0);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(list.getCell(RenameList::Result, row), "已撤销");
    // The run rewrites a renamed row's OldName to its new stem (row 1 of OldNameTakenMeanwhile
    // still reads x after its undo fails); undo puts the old stems back.
    EXPECT_EQ(list.getCell(RenameList::OldName, 1), "b");
    EXPECT_EQ(list.getCell(RenameList::OldName, 2), "a");
    EXPECT_EQ(list.getCell(RenameList::OldName, 3), "c");
    EXPECT_EQ(undoneStatusText(summary.undone), "撤销 3 个文件");
}

// Failed rows were never renamed: undo must not move the files they met.
TEST(UndoRun, RunWithFailuresLeavesEveryOtherFileAlone) {
    UndoFixture f;
    const Files before{{"a.t", "a"}, {"b.t", "b"}, {"c.t", "c"}, {"x.t", "x"}, {"p.t", "p"}};
    create(f.files.path(), before);
    // Only p→q reaches the disk, so the journal holds a single rename and undo moves only q.t back
    // to p.t.
    RenameList list = listOf(f.files.prefix(), {{"a", "b"},    // swap, fails
                                                {"b", "a"},    // swap, fails
                                                {"c", "x"},    // existing target
                                                {"gone", "y"}, // missing file
                                                {"p", "q"},    // renamed
                                                {"x", "q"}});  // duplicate, fails
    f.run(list);
    const UndoSummary summary = undoRenames(f.journal().entries, posixFileSystem(), &list);
    EXPECT_EQ(filesIn(f.files.path()), before);
    EXPECT_EQ(summary.undone, 1);
    EXPECT_EQ(summary.failures, "");
    // Undo writes only to rows it has a journal entry for, so row 3 keeps the run's word.
    EXPECT_EQ(list.getCell(RenameList::Result, 3), "失败,文件重复"); // untouched by undo
    EXPECT_EQ(list.getCell(RenameList::Result, 5), "已撤销");
}

TEST(UndoRun, OldNameTakenMeanwhileIsReported) {
    UndoFixture f;
    create(f.files.path(), {{"a.t", "a"}, {"b.t", "b"}});
    RenameList list = listOf(f.files.prefix(), {{"a", "x"}, {"b", "y"}});
    f.run(list);
    // This puts a new a.t where x.t would go back to, so that step of the undo is refused instead
    // of overwriting the file.
    create(f.files.path(), {{"a.t", "new a"}});
    const UndoSummary summary = undoRenames(f.journal().entries, posixFileSystem(), &list);

    EXPECT_EQ(filesIn(f.files.path()), (Files{{"a.t", "new a"}, {"x.t", "a"}, {"b.t", "b"}}));
    EXPECT_EQ(summary.undone, 1);
    // Each failure is written as a line: the undo's from and to paths joined by "-->", a space,
    // the reason label and the row's word, ending in CRLF.
    EXPECT_EQ(summary.failures,
              f.files.prefix() + "x.t-->" + f.files.prefix() + "a.t 原因:失败,文件重复\r\n");
    // left counts the journal entries that are still not undone, here the one x.t entry.
    EXPECT_EQ(summary.left, 1);
    EXPECT_EQ(list.getCell(RenameList::Result, 1), "失败,文件重复");
    EXPECT_EQ(list.getCell(RenameList::OldName, 1), "x");
    EXPECT_EQ(list.getCell(RenameList::Result, 2), "已撤销");

    // Undone a second time, the journal moves nothing more: the file already
    // back is left alone without a word.
    fs::remove(f.files.path() / "a.t");
    // On the second pass x.t goes back to a.t. The y.t entry finds y.t gone and b.t already
    // present, so it is skipped and not counted as a failure.
    EXPECT_EQ(undoRenames(f.journal().entries, posixFileSystem()).undone, 1);
    EXPECT_EQ(filesIn(f.files.path()), (Files{{"a.t", "a"}, {"b.t", "b"}}));
}

TEST(UndoRun, FileGoneMeanwhileIsReported) {
    UndoFixture f;
    create(f.files.path(), {{"a.t", "a"}});
    RenameList list = listOf(f.files.prefix(), {{"a", "x"}});
    f.run(list);
    // With the renamed file gone there is nothing to move back, so undone stays 0 and the
    // missing-file word is reported.
    fs::remove(f.files.path() / "x.t");
    const UndoSummary summary = undoRenames(f.journal().entries, posixFileSystem(), &list);
    EXPECT_EQ(summary.undone, 0);
    EXPECT_EQ(summary.failures,
              f.files.prefix() + "x.t-->" + f.files.prefix() + "a.t 原因:失败,文件不存在\r\n");
    EXPECT_EQ(list.getCell(RenameList::Result, 1), "失败,文件不存在");
}

// The program killed after a given number of renames: nothing more reaches
// the disk or the journal.
class Killed : public PosixFileSystem, public RunJournal {
public:
    // left_ is the number of renames still allowed. Once it reaches 0, every rename is refused and
    // every journal call returns true without writing anything. The run goes on unaware, and the
    // journal keeps only what was written before the kill.
    Killed(int renamesBeforeKill, RunJournal& journal)
        : left_(renamesBeforeKill), journal_(journal) {}
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        if (left_ == 0)
            return FsStatus::Refused;
        // The count drops before the real call, so a rename the disk itself refuses (f5 onto t5)
        // still uses up one.
        --left_;
        return PosixFileSystem::renameNoReplace(from, to);
    }
    bool beginBatch(const std::vector<Rename>& renames) override {
        // beginBatch is still passed through while renames remain, so a kill inside a batch leaves
        // that batch's begin written but not its end.
        return left_ == 0 || journal_.beginBatch(renames);
    }
    bool endBatch(const std::vector<bool>& renamed) override {
        return left_ == 0 || journal_.endBatch(renamed);
    }
    bool finish() override { return left_ == 0 || journal_.finish(); }
    bool meetsInstead(const JournalOtherFile& file) override {
        return left_ == 0 || journal_.meetsInstead(file);
    }
    void renamedInstead(const JournalOtherFile& file) override {
        if (left_ != 0)
            journal_.renamedInstead(file);
    }

private:
    int left_;
    RunJournal& journal_;
};

// Killed after every possible number of renames, with small batches so the
// kill falls before, inside and between batches; and once more inside the
// write of the next batch's lines.
TEST(UndoRun, RunKilledMidwayIsUndoneFromItsCutJournal) {
    // 13 rows in batches of 4 give the batches rows 1–4, 5–8, 9–12 and 13, so kills at 4, 8 and 12
    // fall exactly between batches.
    constexpr int batchRows = 4;
    constexpr int files = 11;
    for (int kill = 0; kill <= files + 3; ++kill) {
        for (const bool cutWrite : {false, true}) {
            SCOPED_TRACE("killed after " + std::to_string(kill) + " renames");
            UndoFixture f;
            Files before{{"b.t", "b"}, {"a.t", "a"}, {"t5.t", "in the way"}};
            std::vector<std::pair<std::string, std::string>> rows{{"b", "c"}, {"a", "b"}};
            for (int i = 0; i < files; ++i) {
                before["f" + std::to_string(i) + ".t"] = std::to_string(i);
                rows.emplace_back("f" + std::to_string(i), "t" + std::to_string(i));
            }
            create(f.files.path(), before);
            RenameList list = listOf(f.files.prefix(), rows);
            {
                auto journal = f.start();
                ASSERT_TRUE(journal);
                Killed killed(kill, *journal);
                RenameRun(list, killed, &killed, batchRows).run();
            }
            if (cutWrite)
                std::ofstream(f.newest(), std::ios::app) << "rename\t0\t" << f.files.prefix();
            const JournalContents journal = f.journal();
            // Only kill 14 lets finish through: after all 13 renames, left_ is still 1. At kill 13
            // it is already 0, so finish is swallowed.
            EXPECT_EQ(journal.finished, kill > files + 2);
            const UndoSummary summary = undoRenames(journal.entries, posixFileSystem());
            // The eighth rename (f5 onto the existing t5) is refused.
            EXPECT_EQ(summary.undone, std::min(kill, files + 2) - (kill >= 8 ? 1 : 0));
            EXPECT_EQ(summary.failures, "");
            EXPECT_EQ(filesIn(f.files.path()), before);
        }
    }
}

// Every byte but "/" and NUL, in names split to fit the longest name allowed.
TEST(UndoRun, NamesHoldingEveryByteComeBack) {
    UndoFixture f;
    std::vector<std::string> stems{""};
    // The loop starts at 1, which leaves out NUL. The 254 bytes left split into stems of 60, 60,
    // 60, 60 and 14, which gives five files.
    for (int c = 1; c < 256; ++c) {
        if (c == '/')
            continue;
        if (stems.back().size() == 60)
            stems.emplace_back();
        stems.back() += static_cast<char>(c);
    }
    Files before;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& stem : stems) {
        before[stem + ".t"] = stem;
        // Each new name is the stem reversed plus a newline, a backslash and "x". With tabs
        // already inside the stems, these are bytes that the line- and tab-based journal must
        // carry through intact.
        rows.emplace_back(stem, std::string(stem.rbegin(), stem.rend()) + "\n\\x");
    }
    create(f.files.path(), before);
    RenameList list = listOf(f.files.prefix(), rows);
    f.run(list);
    // This makes sure the run changed something, so the final equality cannot pass with nothing
    // renamed.
    ASSERT_NE(filesIn(f.files.path()), before);
    const UndoSummary summary = undoRenames(f.journal().entries, posixFileSystem(), &list);
    EXPECT_EQ(summary.undone, static_cast<int>(stems.size()));
    EXPECT_EQ(filesIn(f.files.path()), before);
    for (std::size_t i = 0; i < stems.size(); ++i)
        EXPECT_EQ(list.getCell(RenameList::OldName, static_cast<int>(i) + 1), stems[i]);
}

// A journal damaged past its first lines is not applied in part: the renames
// it still reads well are left alone too, and it goes aside for a person.
TEST(UndoLastRun, DamagedJournalIsNeverHalfApplied) {
    UndoFixture f;
    create(f.files.path(), {{"a.t", "a"}, {"b.t", "b"}});
    RenameList list = listOf(f.files.prefix(), {{"a", "x"}, {"b", "y"}});
    f.run(list);
    const std::string journal = f.newest();
    std::string text = f.state.read(fs::relative(journal, f.state.path()));
    // Changing the "a" of a.t to "b" turns this entry into one that would move x.t onto b.t. The
    // line's check then fails, which rejects the whole journal.
    text[text.find("\ta.t") + 1] = 'b'; // a flipped old name would take y.t's place
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << text;

    const LastRunUndoResult result = undoLastRun(f.store, posixFileSystem(), &list);
    EXPECT_EQ(result.status, LastRunUndo::Unusable);
    EXPECT_EQ(result.read.status, JournalReadStatus::Damaged);
    EXPECT_EQ(result.read.problem, "第 3 行校验不符");
    // The rejected journal is moved aside under a ".damaged-1" suffix, which takes it out of the
    // store's runs; that is why the next undo finds Nothing.
    EXPECT_EQ(result.setAsidePath, journal + ".damaged-1");
    EXPECT_EQ(filesIn(f.files.path()), (Files{{"x.t", "a"}, {"y.t", "b"}}));
    // Since no entry was applied, the row keeps the run's word, and both renamed files stay where
    // the run put them.
    EXPECT_EQ(list.getCell(RenameList::Result, 1), "成功");
    EXPECT_EQ(undoLastRun(f.store, posixFileSystem()).status, LastRunUndo::Nothing);
}

TEST(UndoLastRun, UndoneRunLeavesNothingToUndo) {
    UndoFixture f;
    create(f.files.path(), {{"a.t", "a"}});
    RenameList list = listOf(f.files.prefix(), {{"a", "x"}});
    f.run(list);
    const LastRunUndoResult result = undoLastRun(f.store, posixFileSystem(), &list);
    EXPECT_EQ(result.status, LastRunUndo::Undone);
    EXPECT_EQ(result.summary.undone, 1);
    // The journal is marked undone, so the next undo finds no run left.
    EXPECT_TRUE(result.journalUpdated);
    EXPECT_EQ(undoLastRun(f.store, posixFileSystem()).status, LastRunUndo::Nothing);
    EXPECT_EQ(filesIn(f.files.path()), (Files{{"a.t", "a"}}));
}

// A run whose files were all put back already (an undo whose mark was lost)
// is marked undone without a failure, and the next undo reaches the run
// before it.
TEST(UndoLastRun, RunWithEveryFileBackIsMarkedUndone) {
    UndoFixture f;
    create(f.files.path(), {{"a.t", "a"}, {"b.t", "b"}});
    RenameList first = listOf(f.files.prefix(), {{"a", "x"}});
    f.run(first);
    RenameList second = listOf(f.files.prefix(), {{"b", "y"}});
    f.run(second);
    // This puts the second run's file back by hand, leaving that run with nothing to move.
    fs::rename(f.files.path() / "y.t", f.files.path() / "b.t");
    const LastRunUndoResult back = undoLastRun(f.store, posixFileSystem());
    EXPECT_EQ(back.status, LastRunUndo::Undone);
    EXPECT_TRUE(back.allBack);
    EXPECT_TRUE(back.journalUpdated);
    EXPECT_EQ(back.summary.failures, "");
    EXPECT_EQ(filesIn(f.files.path()), (Files{{"b.t", "b"}, {"x.t", "a"}}));
    // With the second run marked undone, this undo reaches the first run and moves x.t back to
    // a.t.
    const LastRunUndoResult before = undoLastRun(f.store, posixFileSystem());
    EXPECT_EQ(before.summary.undone, 1);
    EXPECT_FALSE(before.allBack);
    EXPECT_EQ(filesIn(f.files.path()), (Files{{"a.t", "a"}, {"b.t", "b"}}));
}

} // namespace
} // namespace quorbel
