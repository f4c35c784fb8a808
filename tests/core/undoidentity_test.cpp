// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystemkind.h"
#include "platform/handlefilesystem.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamerun.h"
#include "renamelist/runcheck.h"
#include "renamelist/runundo.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

using Files = std::map<std::string, std::string>; // name -> content

Files filesIn(const fs::path& directory) {
    Files files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

void create(const fs::path& directory, const Files& files) {
    for (const auto& [name, content] : files)
        std::ofstream(directory / name, std::ios::binary) << content;
}

std::uint64_t inodeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Rows of (directory, old stem, new stem), all ".t".
struct Row {
    std::string directory;
    std::string oldStem;
    std::string newStem;
};
RenameList listOf(const std::vector<Row>& rows) {
    RenameList list;
    list.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        list.setCell(RenameList::Directory, row, rows[i].directory);
        list.setCell(RenameList::OldName, row, rows[i].oldStem);
        list.setCell(RenameList::NewName, row, rows[i].newStem);
        list.setCell(RenameList::Extension, row, ".t");
    }
    return list;
}

// A run's history in a temporary directory.
struct History {
    TempDir state;
    JournalStore store{state.prefix() + "quorbel"};

    RenameRunSummary run(RenameList& list, RenameFileSystem& fileSystem = posixFileSystem(),
                         int batchRows = RenameRun::defaultBatchRows,
                         const std::function<RunJournal*(JournalFile&)>& wrap = {}) {
        bool busy = false;
        std::string error;
        const auto lock = store.lock(busy, error);
        EXPECT_TRUE(lock) << error;
        auto file = store.start(*lock, error);
        EXPECT_TRUE(file) << error;
        RunJournal* journal = wrap ? wrap(*file) : file.get();
        const RenameRunSummary summary = RenameRun(list, fileSystem, journal, batchRows).run();
        store.settle(file->path(), summary.renamed > 0);
        return summary;
    }
    std::string newest() const {
        const auto runs = store.runs();
        return runs.empty() ? std::string() : runs.front().path;
    }
    std::string text(const std::string& journal) const {
        std::ifstream in(journal, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void rewrite(const std::string& journal, const std::string& text) const {
        std::ofstream(journal, std::ios::binary | std::ios::trunc) << text;
    }
};

// Hands every call on to the journal, and does something to the files
// during the first batch's write and sync, as another program could.
class MeddlingJournal : public RunJournal {
public:
    // after: the batches written before the one whose sync is meddled in.
    MeddlingJournal(JournalFile& inner, std::function<void()> meddle, int after = 0)
        : inner_(inner), meddle_(std::move(meddle)), after_(after) {}
    bool beginBatch(const std::vector<Rename>& renames) override {
        prepareBatch(renames);
        return beginPrepared();
    }
    void prepareBatch(const std::vector<Rename>& renames) override { inner_.prepareBatch(renames); }
    bool beginPrepared() override {
        const bool written = inner_.beginPrepared();
        if (meddle_ && after_-- == 0)
            std::exchange(meddle_, nullptr)();
        return written;
    }
    void discardPrepared() override { inner_.discardPrepared(); }
    bool endBatch(const std::vector<bool>& renamed) override { return inner_.endBatch(renamed); }
    bool finish() override { return inner_.finish(); }
    void renamedInstead(const JournalOtherFile& file) override { inner_.renamedInstead(file); }
    bool meetsInstead(const JournalOtherFile& file) override { return inner_.meetsInstead(file); }

private:
    JournalFile& inner_;
    std::function<void()> meddle_;
    int after_;
};

// Makes a new file at path that gets the inode number the removed one had,
// as ext4 hands out a freed inode to the next file made in its group. false
// when the file system gave another number every time.
bool replaceKeepingInode(const fs::path& path, const std::string& content) {
    const std::uint64_t inode = inodeOf(path);
    fs::remove(path);
    for (int attempt = 0; attempt < 64; ++attempt) {
        create(path.parent_path(), {{path.filename().string(), content}});
        if (inodeOf(path) == inode)
            return true;
        // Keep the wrong number busy, so the next file may get the freed one.
        fs::rename(path, path.parent_path() / (".busy" + std::to_string(attempt)));
    }
    return false;
}

// Each way the file at a journaled name can be another than the one renamed:
// the undo must leave it, with the reason on its row.
TEST(UndoIdentity, AnotherFileAtTheNewNameStaysWithItsReason) {
    struct Case {
        std::string name;
        // Puts something else at x.t, the new name; false: skip, with why.
        std::function<bool(const fs::path& dir, std::string& skip)> meddle;
        std::string word;
    };
    const std::vector<Case> cases{
        {"inode reused after delete and create",
         [](const fs::path& dir, std::string& skip) {
             // Birth times are kept to the file system's clock tick: a file
             // made within the same tick as the one it replaces would pass.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             if (replaceKeepingInode(dir / "x.t", "new"))
                 return true;
             skip = "the file system gave the new file another inode number";
             return false;
         },
         "失败,文件已被另一个文件替换"},
        {"a copy put in place of the file",
         [](const fs::path& dir, std::string&) {
             fs::copy_file(dir / "x.t", dir / "copy", fs::copy_options::none);
             fs::rename(dir / "copy", dir / "x.t");
             return true;
         },
         "失败,不是换名的文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir files;
        History history;
        create(files.path(), {{"a.t", "old"}});
        RenameList list = listOf({{files.prefix(), "a", "x"}});
        ASSERT_EQ(history.run(list).renamed, 1);
        std::string skip;
        if (!c.meddle(files.path(), skip)) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << skip << "\n";
            continue;
        }
        const Files before = filesIn(files.path());
        const LastRunUndoResult result = undoLastRun(history.store, posixFileSystem(), &list);
        EXPECT_EQ(result.status, LastRunUndo::Undone);
        EXPECT_EQ(result.summary.undone, 0);
        EXPECT_EQ(result.summary.left, 1);
        EXPECT_EQ(filesIn(files.path()), before);
        EXPECT_EQ(list.getCell(RenameList::Result, 1), c.word);
    }
}

// The folder the list names is moved away during the first batch's sync (or
// a later one's, while the helper looks at the next batch by path), and
// another with the same file names put in its place: the run never renames
// the other folder's files, and nothing of the user's own is lost.
TEST(UndoIdentity, FolderSwappedDuringTheFirstSyncIsNeverRenamedIn) {
    for (const auto& [alongside, after] :
         std::vector<std::pair<bool, int>>{{false, 0}, {true, 0}, {true, 2}}) {
        SCOPED_TRACE(std::string(alongside ? "alongside" : "in turn") + ", after " +
                     std::to_string(after) + " batches");
        TempDir top;
        History history;
        const fs::path listed = top.path() / "photos";
        const fs::path moved = top.path() / "moved";
        fs::create_directory(listed);
        Files original;
        std::vector<Row> rows;
        for (int i = 0; i < 8; ++i) {
            const std::string stem = "p" + std::to_string(i);
            original[stem + ".t"] = "mine " + std::to_string(i);
            rows.push_back({listed.string() + "/", stem, "n" + std::to_string(i)});
        }
        create(listed, original);
        Files other;
        for (const auto& [name, content] : original)
            other[name] = "other " + content;
        RenameList list = listOf(rows);
        // Batches of 2 rows: with a second processor, the later ones are
        // looked at alongside.
        HandleFileSystem handles;
        const bool helper = alongside && handles.identifiesAlongside();
        if (alongside && !helper) {
            std::cout << "[  SKIPPED ] alongside: one processor only\n";
            continue;
        }
        std::unique_ptr<MeddlingJournal> meddling;
        // Debian 12's clang (14) cannot capture a structured binding in a lambda.
        const int batchesBefore = after;
        history.run(list, handles, 2, [&](JournalFile& file) -> RunJournal* {
            meddling = std::make_unique<MeddlingJournal>(
                file,
                [&] {
                    fs::rename(listed, moved);
                    fs::create_directory(listed);
                    create(listed, other);
                },
                batchesBefore);
            return meddling.get();
        });
        EXPECT_EQ(filesIn(listed), other);
        undoLastRun(history.store, posixFileSystem());
        EXPECT_EQ(filesIn(listed), other);
        // Nothing of the user's own is lost: each file is at its old name or
        // at its new one.
        const Files left = filesIn(moved);
        EXPECT_EQ(left.size(), original.size());
        for (const auto& [name, content] : left)
            EXPECT_EQ(content.rfind("mine ", 0), 0u) << name;
    }
}

// An editor saves a file by writing a new one and renaming it over the old,
// between the run's record and its rename: the run renames the new file, the
// journal learns which file that was, and undo puts back exactly that file
// and says so on its row.
TEST(UndoIdentity, FileReplacedBetweenItsRecordAndItsRenameIsPutBack) {
    for (const bool alongside : {false, true}) {
        SCOPED_TRACE(alongside ? "alongside" : "in turn");
        TempDir files;
        History history;
        Files original;
        std::vector<Row> rows;
        for (int i = 0; i < 8; ++i) {
            const std::string stem = "p" + std::to_string(i);
            original[stem + ".t"] = "mine " + std::to_string(i);
            rows.push_back({files.prefix(), stem, "n" + std::to_string(i)});
        }
        create(files.path(), original);
        HandleFileSystem handles;
        if (alongside && !handles.identifiesAlongside()) {
            std::cout << "[  SKIPPED ] alongside: one processor only\n";
            continue;
        }
        RenameList list = listOf(rows);
        std::unique_ptr<MeddlingJournal> meddling;
        const RenameRunSummary summary =
            history.run(list, handles, alongside ? 2 : RenameRun::defaultBatchRows,
                        [&](JournalFile& file) -> RunJournal* {
                            meddling = std::make_unique<MeddlingJournal>(file, [&] {
                                create(files.path(), {{"saved", "edited 0"}});
                                fs::rename(files.path() / "saved", files.path() / "p0.t");
                            });
                            return meddling.get();
                        });
        EXPECT_EQ(summary.renamed, 8);
        EXPECT_EQ(filesIn(files.path()).at("n0.t"), "edited 0");
        const LastRunUndoResult result = undoLastRun(history.store, posixFileSystem(), &list);
        EXPECT_EQ(result.summary.undone, 8);
        EXPECT_EQ(result.summary.left, 0);
        Files expected = original;
        expected["p0.t"] = "edited 0";
        EXPECT_EQ(filesIn(files.path()), expected);
        EXPECT_EQ(list.getCell(RenameList::Result, 1), resultword::undoneReplacement.text());
        EXPECT_EQ(list.getCell(RenameList::Result, 2), resultword::undone.text());
    }
}

// Where the file system makes inode numbers up (sshfs numbers each name of a
// file anew), a run killed between the link and the unlink of a rename leaves
// two names undo cannot tell are one file. The second name goes only where
// nothing can be lost by it: the same bytes, mode, owner, times and link
// count as the file back at its old name, and a rename whose outcome the run
// never wrote.
TEST(UndoIdentity, SecondNameWhereNumbersAreMadeUpGoesOnlyWithTheSameBytes) {
    struct Case {
        std::string name;
        bool hardLink;          // else a copy of other bytes, the same size and times
        JournalOutcome outcome; // as the journal recorded it
        bool removed;
    };
    for (const Case& c : std::vector<Case>{
             {"a second link, the run killed before its outcome", true, JournalOutcome::Unknown,
              true},
             {"other bytes of the same size and times", false, JournalOutcome::Unknown, false},
             {"a second link where the run recorded the rename done", true, JournalOutcome::Renamed,
              false},
         }) {
        SCOPED_TRACE(c.name);
        TempDir files;
        const fs::path old = files.path() / "a.t";
        const fs::path second = files.path() / "k.t";
        create(files.path(), {{"a.t", "photo"}});
        std::optional<FileIdentity> file = posixFileSystem().identify(old.string());
        for (int attempt = 0; attempt < 5; ++attempt) {
            fs::remove(second);
            if (c.hardLink)
                fs::create_hard_link(old, second);
            else {
                create(files.path(), {{"k.t", "PHOTO"}});
                fs::last_write_time(second, fs::last_write_time(old));
            }
            file = posixFileSystem().identify(old.string());
            // Birth times to the second: the copy may fall into the next one.
            if (posixFileSystem().identify(second.string())->content == file->content)
                break;
        }
        JournalEntry entry{old.string(),
                           second.string(),
                           c.outcome,
                           file->device,
                           file->inode + 1000003,
                           1,
                           file->content,
                           false};
        const UndoSummary summary = undoRenames({entry}, posixFileSystem());
        EXPECT_EQ(fs::exists(second), !c.removed);
        EXPECT_EQ(filesIn(files.path()).at("a.t"), "photo");
        EXPECT_EQ(summary.linksRemoved, c.removed ? 1 : 0);
        EXPECT_EQ(summary.left, c.removed ? 0 : 1);
    }
}

// Where case is folded beyond ASCII (exFAT: "Été.t" and "été.t" reach one
// entry), a change of case journaled but never done shows the very file at
// both names. That is one name, not two, and removing one removes the file.
// A second spelling of one entry ("./") stands here for the folded one.
TEST(UndoIdentity, DuplicateNameIsNeverTheFileItselfUnderAnotherSpelling) {
    TempDir files;
    create(files.path(), {{"a.t", "photo"}});
    const std::string old = (files.path() / "a.t").string();
    const std::string spelt = (files.path() / "." / "a.t").string();
    const std::optional<FileIdentity> file = posixFileSystem().identify(old);
    ASSERT_TRUE(file);
    EXPECT_EQ(posixFileSystem().removeDuplicateName(spelt, old), FsStatus::Refused);
    const JournalEntry entry{
        old,           spelt, JournalOutcome::Unknown, file->device, file->inode + 1000003, 1,
        file->content, false};
    undoRenames({entry}, posixFileSystem());
    EXPECT_EQ(filesIn(files.path()), (Files{{"a.t", "photo"}}));
}

// One folder of a file system that folds case beyond ASCII, as exFAT does:
// "Été.t" and "été.t" reach one entry, which keeps the spelling it was given
// last. Its numbers are made up, so files are told by what they carry.
class FoldingFolder : public RenameFileSystem {
public:
    FoldingFolder(std::string name, FileIdentity file) : name_(std::move(name)), file_(file) {}
    const std::string& name() const { return name_; }

    bool renameNeedsWritable() const override { return false; }
    std::optional<FileAttributes> getAttributes(const std::string&) override { return {}; }
    FsStatus setAttributes(const std::string&, const FileAttributes&) override {
        return FsStatus::Ok;
    }
    // A change of case alone goes through, as the POSIX layer's name aside
    // makes it.
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        if (!reaches(from))
            return FsStatus::SourceMissing;
        name_ = base(to);
        return FsStatus::Ok;
    }
    DirectoryListing listDirectory(const std::string&) override {
        DirectoryListing listing;
        listing.listed = true;
        listing.names = {name_};
        listing.foldsCase = true;
        return listing;
    }
    std::optional<FileIdentity> identify(const std::string& path) override {
        return reaches(path) ? std::optional<FileIdentity>(file_) : std::nullopt;
    }

private:
    static std::string base(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    static std::string fold(std::string name) {
        for (std::size_t at = 0; (at = name.find("\xc3\x89", at)) != std::string::npos;)
            name.replace(at, 2, "\xc3\xa9");
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + ('a' - 'A'));
        return name;
    }
    bool reaches(const std::string& path) const { return fold(base(path)) == fold(name_); }

    std::string name_;
    FileIdentity file_;
};

// A change of case beyond ASCII where case is folded: the file is found at
// both names, one entry with one link. Undo puts back the spelling the run
// changed, and leaves a file the run never reached as it is.
TEST(UndoIdentity, ChangeOfCaseBeyondAsciiWhereCaseIsFoldedGoesBack) {
    struct Case {
        const char* what;
        const char* standing; // the spelling the file has when undo starts
        JournalOutcome outcome;
        int undone;
    };
    const std::string upper = "\xc3\x89t\xc3\xa9.t"; // Été.t
    const std::string lower = "\xc3\xa9t\xc3\xa9.t"; // été.t
    for (const Case& c : std::vector<Case>{
             {"renamed, its outcome written", "lower", JournalOutcome::Renamed, 1},
             {"renamed, killed before its outcome", "lower", JournalOutcome::Unknown, 1},
             {"killed before its rename", "upper", JournalOutcome::Unknown, 0},
         }) {
        SCOPED_TRACE(c.what);
        FileIdentity file;
        file.device = 7;
        file.inode = 42;
        file.content = 0x5eed;
        FoldingFolder folder(std::string(c.standing) == "upper" ? upper : lower, file);
        const JournalEntry entry{
            "/card/" + upper, "/card/" + lower, c.outcome, 7, 42, 1, 0x5eed, false};
        const UndoSummary summary = undoRenames({entry}, folder);
        EXPECT_EQ(folder.name(), upper);
        EXPECT_EQ(summary.undone, c.undone);
        EXPECT_EQ(summary.left, 0) << summary.failures;
        EXPECT_EQ(summary.linksRemoved, 0);
    }
}

// Mounts from onto to with a bind mount for the test's length; false when
// the machine does not allow it.
class BindMount {
public:
    BindMount(const fs::path& from, const fs::path& to) : to_(to) {
        mounted_ = ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount() {
        if (mounted_)
            ::umount2(to_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    fs::path to_;
    bool mounted_ = false;
};

// One folder reached under two paths: f/b -> c, f/a -> b, g/b -> d (g is f).
// The third row meets the file the second moved in; the check says so, the
// run journals it so, and the undo puts every file back.
TEST(UndoIdentity, OneFolderUnderTwoPathsIsOneFolder) {
    TempDir top;
    History history;
    const fs::path f = top.path() / "f";
    const fs::path g = top.path() / "g";
    fs::create_directory(f);
    fs::create_directory(g);
    BindMount bind(f, g);
    if (!bind.mounted())
        GTEST_SKIP() << "bind mounts are not allowed here (needs root)";
    const Files before{{"a.t", "a"}, {"b.t", "b"}};
    create(f, before);
    RenameList list = listOf(
        {{f.string() + "/", "b", "c"}, {f.string() + "/", "a", "b"}, {g.string() + "/", "b", "d"}});
    const RunPrediction prediction = predictRun(list, posixFileSystem());
    const RenameRunSummary summary = history.run(list);
    EXPECT_EQ(summary.renamed, 3);
    EXPECT_EQ(prediction.failed, 0);
    EXPECT_EQ(filesIn(f), (Files{{"c.t", "b"}, {"d.t", "a"}}));
    // One dir record for the folder, under the path met first.
    const JournalRead read = history.store.read(history.newest());
    ASSERT_EQ(read.status, JournalReadStatus::Ok) << read.problem;
    EXPECT_EQ(read.contents.directories, (std::vector<std::string>{f.string() + "/"}));
    const LastRunUndoResult undo = undoLastRun(history.store, posixFileSystem());
    EXPECT_EQ(undo.summary.undone, 3);
    EXPECT_EQ(undo.summary.failures, "");
    EXPECT_EQ(filesIn(f), before);
}

// A mark is checked like a rename: damaged, it refuses the undo of its run,
// naming the line, and never lets the undo reach past it to an older run.
TEST(UndoMarks, DamagedMarkRefusesItsRunAndNeverReachesPastIt) {
    const std::vector<std::string> marks{"undone", "partly", "finished", "interrupted"};
    for (const std::string& mark : marks) {
        SCOPED_TRACE(mark);
        TempDir files;
        History history;
        create(files.path(), {{"a.t", "a"}, {"b.t", "b"}});
        RenameList older = listOf({{files.prefix(), "a", "x"}});
        history.run(older);
        RenameList newer = listOf({{files.prefix(), "b", "y"}});
        history.run(newer);
        const std::string journal = history.newest();
        JournalText record;
        if (mark == "partly")
            record.partlyUndone(0, 1);
        else if (mark == "undone")
            record.undone(1);
        else
            record.mark(mark);
        if (mark != "finished") {
            ASSERT_TRUE(history.store.append(journal, record.text()));
        }
        std::string text = history.text(journal);
        const std::size_t lines =
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        // The mark's own words stay; one digit of its CRC changes.
        const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
        ASSERT_EQ(text.compare(last, mark.size(), mark), 0) << text;
        char& digit = text[text.size() - 2];
        digit = digit == '0' ? '1' : '0';
        history.rewrite(journal, text);

        const LastRunUndoResult result = undoLastRun(history.store, posixFileSystem());
        EXPECT_EQ(result.status, LastRunUndo::Unusable);
        EXPECT_EQ(result.journal, journal);
        EXPECT_EQ(result.read.problem, "第 " + std::to_string(lines) + " 行校验不符");
        EXPECT_EQ(filesIn(files.path()), (Files{{"x.t", "a"}, {"y.t", "b"}}));
    }
}

// Each line's CRC starts from its journal's own identifier: line k of one
// journal at line k of another fails there, though both say the same.
TEST(UndoMarks, LineFromAnotherJournalFailsItsCheck) {
    const auto journal = [](std::uint64_t id) {
        JournalText text;
        text.header(1700000000, id);
        const JournalFolder folder{2049, 7, true, ""};
        text.renames({{"/d/", "a.t", "x.t", 2049, 12, 1, 0x1234, &folder}});
        text.outcome("+");
        text.mark("finished");
        return text.text();
    };
    const std::string first = journal(newJournalId());
    const std::string second = journal(newJournalId());
    ASSERT_EQ(parseJournal(first).status, JournalReadStatus::Ok);
    ASSERT_EQ(parseJournal(second).status, JournalReadStatus::Ok);
    const auto lineStart = [](const std::string& text, int line) {
        std::size_t at = 0;
        for (int k = 1; k < line; ++k)
            at = text.find('\n', at) + 1;
        return at;
    };
    for (int line = 2; line <= 5; ++line) {
        SCOPED_TRACE(line);
        const std::size_t from = lineStart(first, line);
        const std::size_t to = lineStart(second, line);
        std::string mixed = second;
        mixed.replace(to, mixed.find('\n', to) - to,
                      first.substr(from, first.find('\n', from) - from));
        const JournalRead read = parseJournal(mixed);
        EXPECT_EQ(read.status, JournalReadStatus::Damaged);
        EXPECT_EQ(read.problem, "第 " + std::to_string(line) + " 行校验不符");
    }
}

// A run killed before its first rename leaves a journal with its header
// only. The next undo speaks of that run, marks it and stops there; the
// undo after it goes further back.
TEST(UndoInterrupted, RunThatRenamedNothingIsWhatTheNextUndoSpeaksOf) {
    TempDir files;
    History history;
    create(files.path(), {{"a.t", "a"}});
    RenameList older = listOf({{files.prefix(), "a", "x"}});
    history.run(older);
    std::string cut;
    {
        bool busy = false;
        std::string error;
        const auto lock = history.store.lock(busy, error);
        ASSERT_TRUE(lock) << error;
        const auto file = history.store.start(*lock, error);
        ASSERT_TRUE(file) << error;
        cut = file->path(); // killed here: never settled
    }
    const LastRunUndoResult first = undoLastRun(history.store, posixFileSystem());
    EXPECT_EQ(first.status, LastRunUndo::Interrupted);
    EXPECT_EQ(first.journal, cut);
    EXPECT_TRUE(first.journalUpdated);
    EXPECT_EQ(filesIn(files.path()), (Files{{"x.t", "a"}}));
    const std::vector<RunSummaryLine> lines = describeHistory(history.store);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines.front().interrupted);
    const LastRunUndoResult second = undoLastRun(history.store, posixFileSystem());
    EXPECT_EQ(second.status, LastRunUndo::Undone);
    EXPECT_EQ(second.summary.undone, 1);
    EXPECT_EQ(filesIn(files.path()), (Files{{"a.t", "a"}}));
}

// A stopped undo records what is true: the run is partly undone, with the
// renames the stop left counted among those left, and the next undo
// finishes it.
TEST(UndoStopped, StoppedUndoIsRecordedPartlyUndone) {
    TempDir files;
    History history;
    const int count = UndoHooks::stopBatch + 100;
    std::vector<Row> rows;
    Files before;
    for (int i = 0; i < count; ++i) {
        before["f" + std::to_string(i) + ".t"] = std::to_string(i);
        rows.push_back({files.prefix(), "f" + std::to_string(i), "g" + std::to_string(i)});
    }
    create(files.path(), before);
    RenameList list = listOf(rows);
    ASSERT_EQ(history.run(list).renamed, count);
    UndoHooks hooks;
    hooks.stopRequested = [] { return true; };
    const LastRunUndoResult stopped = undoLastRun(history.store, posixFileSystem(), nullptr, hooks);
    EXPECT_TRUE(stopped.summary.stopped);
    EXPECT_EQ(stopped.summary.undone, UndoHooks::stopBatch);
    EXPECT_TRUE(stopped.journalUpdated);
    const std::vector<RunSummaryLine> lines = describeHistory(history.store);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().partlyUndone);
    EXPECT_FALSE(lines.front().undone);
    EXPECT_EQ(lines.front().undoneLeft, count - UndoHooks::stopBatch);
    const LastRunUndoResult rest = undoLastRun(history.store, posixFileSystem());
    EXPECT_EQ(rest.summary.undone, count - UndoHooks::stopBatch);
    EXPECT_TRUE(describeHistory(history.store).front().undone);
    EXPECT_EQ(filesIn(files.path()), before);
}

// What the journal records of each file system: the kinds whose inode
// numbers are made up at mount time, or by a FUSE layer, are told apart.
TEST(FileSystemKind, NumbersMadeUpAreToldApart) {
    struct Case {
        unsigned long magic;
        std::string mountType;
        std::string name;
        bool numbersKept;
    };
    for (const Case& c : std::vector<Case>{
             {0xEF53, "", "", true},           // ext4
             {0x01021994, "", "", true},       // tmpfs
             {0x4d44, "", "vfat", false},      // FAT, the kernel's driver
             {0x2011BAB0, "", "exfat", false}, // exFAT, the kernel's driver
             {0x65735546, "fuse.sshfs", "fuse.sshfs", false},
             {0x65735546, "fuseblk.exfat", "fuseblk.exfat", false},
             {0x65735546, "fuseblk", "fuseblk", false}, // unknown driver: made up
             {0x65735546, "fuseblk.ntfs", "fuseblk.ntfs", true},
             {0x65735546, "", "fuse", false},
             {0xFE534D42, "", "cifs", false},
         }) {
        const FileSystemKind kind = fileSystemKindFrom(c.magic, c.mountType);
        EXPECT_EQ(kind.name, c.name) << std::hex << c.magic << " " << c.mountType;
        EXPECT_EQ(kind.numbersKept, c.numbersKept) << std::hex << c.magic << " " << c.mountType;
    }
}

// A memory card's file system in an image on a loop device: FAT through the
// kernel where it has the driver, else exFAT through FUSE (exfat-fuse).
// mounted() false where the machine allows neither (no root, no loop
// devices, no mkfs).
class CardVolume {
public:
    explicit CardVolume(const fs::path& where) : image_(where / "card.img"), at_(where / "card") {
        fs::create_directory(at_);
        if (shell("mkfs.vfat -C " + image_.string() + " 4096") && shell(mountFat()))
            fat_ = mounted_ = true;
        else
            exfat_ =
                shell("truncate -s 16M " + image_.string() + " && mkfs.exfat " + image_.string()) &&
                attach() && mount();
    }
    ~CardVolume() {
        unmount();
        if (!loop_.empty())
            shell("losetup -d " + loop_);
    }
    // As the card goes back in.
    bool mount() {
        mounted_ =
            fat_ ? shell(mountFat()) : shell("mount.exfat-fuse " + loop_ + " " + at_.string());
        return mounted_;
    }
    // As the card is taken out.
    void unmount() {
        if (mounted_)
            shell("umount " + at_.string());
        mounted_ = false;
    }
    bool mounted() const { return mounted_; }
    const fs::path& path() const { return at_; }

private:
    static bool shell(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string mountFat() const { return "mount -o loop " + image_.string() + " " + at_.string(); }
    bool attach() {
        const fs::path name = image_.parent_path() / "loop";
        if (!shell("losetup -f --show " + image_.string() + " >" + name.string() +
                   " 2>/dev/null; "
                   "test -s " +
                   name.string()))
            return false;
        std::ifstream(name) >> loop_;
        return !loop_.empty();
    }

    fs::path image_;
    fs::path at_;
    std::string loop_;
    bool fat_ = false;
    bool exfat_ = false;
    bool mounted_ = false;
};

// On a card the driver numbers files as it mounts it, so after the card is
// taken out and put back every inode number may differ; the journal knows
// the folder's kind and each file by what it carries, so the undo puts the
// files back, and still leaves a file that is not the one renamed.
TEST(UndoIdentity, CardTakenOutAndPutBackIsUndone) {
    TempDir top;
    History history;
    CardVolume card(top.path());
    if (!card.mounted())
        GTEST_SKIP() << "cannot make and mount a FAT or exFAT image here (needs root, loop "
                        "devices, mkfs.vfat with the kernel's FAT, or exfatprogs and "
                        "exfat-fuse)";
    const fs::path dir = card.path();
    create(dir, {{"img1.t", "one"}, {"img2.t", "two two"}, {"img3.t", "three"}});
    RenameList list = listOf({{dir.string() + "/", "img1", "b1"},
                              {dir.string() + "/", "img2", "b2"},
                              {dir.string() + "/", "img3", "b3"}});
    const RenameRunSummary summary = history.run(list);
    // exFAT through FUSE refuses both the no-replace rename and hard links.
    if (summary.renamed == 0 && list.getCell(RenameList::Result, 1) == "失败,无法改名")
        GTEST_SKIP() << "this card's file system takes no rename that never replaces";
    ASSERT_EQ(summary.renamed, 3);
    const JournalRead read = history.store.read(history.newest());
    ASSERT_EQ(read.status, JournalReadStatus::Ok) << read.problem;
    ASSERT_FALSE(read.contents.entries.front().numbersKept);
    // Another file in place of b3: not the one renamed.
    fs::remove(dir / "b3.t");
    create(dir, {{"b3.t", "not three"}});
    card.unmount();
    ASSERT_TRUE(card.mount());
    const LastRunUndoResult undo = undoLastRun(history.store, posixFileSystem());
    EXPECT_EQ(undo.summary.undone, 2);
    EXPECT_EQ(undo.summary.left, 1);
    EXPECT_EQ(filesIn(dir),
              (Files{{"img1.t", "one"}, {"img2.t", "two two"}, {"b3.t", "not three"}}));
}

std::size_t records(const std::string& text, const std::string& tag) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find("\n" + tag + "\t", at)) != std::string::npos; ++at)
        ++count;
    return count;
}
std::size_t renameRecords(const std::string& text) {
    return records(text, "rename");
}

// A row that fails and a later row that uses its name: the later row meets
// another file than the one foreseen for it. The journal learns which in a
// record of its own, and goes on: each row is journaled once, where each such
// row used to stop its batch and journal the rest of it anew.
TEST(JournalGrowth, ClashesKeepTheJournalLinearInTheRows) {
    TempDir files;
    History history;
    const int pairs = 300;
    Files before;
    std::vector<Row> rows;
    for (int i = 0; i < pairs; ++i) {
        const std::string n = std::to_string(i);
        before["a" + n + ".t"] = "a" + n;
        before["b" + n + ".t"] = "b" + n;
        rows.push_back({files.prefix(), "a" + n, "b" + n}); // fails: b exists
        rows.push_back({files.prefix(), "b" + n, "c" + n}); // b's own file goes
    }
    create(files.path(), before);
    RenameList list = listOf(rows);
    const RenameRunSummary summary = history.run(list);
    EXPECT_EQ(summary.renamed, pairs);
    EXPECT_EQ(summary.failed, pairs);
    const std::string journal = history.text(history.newest());
    EXPECT_EQ(renameRecords(journal), rows.size());
    EXPECT_EQ(records(journal, "meets"), static_cast<std::size_t>(pairs));
    const LastRunUndoResult undo = undoLastRun(history.store, posixFileSystem());
    EXPECT_EQ(undo.summary.undone, pairs);
    EXPECT_EQ(filesIn(files.path()), before);
}

// Random lists full of chains, swaps through spare names, missing files and
// names taken: however the rows clash, each row is journaled once and marked
// at most once more with the file it meets instead, the check equals the
// run, and no file is lost by the run or undo.
TEST(JournalGrowth, RecordsPerRowAreBoundedAndEveryListIsUndone) {
    std::mt19937 random(38);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        TempDir files;
        History history;
        const int names = 12;
        Files before;
        for (int k = 0; k < names; ++k)
            if (random() % 3 != 0)
                before["n" + std::to_string(k) + ".t"] = std::to_string(k);
        create(files.path(), before);
        std::vector<Row> rows;
        const int count = 20 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            rows.push_back({files.prefix(), "n" + std::to_string(random() % names),
                            "n" + std::to_string(random() % names)});
        RenameList list = listOf(rows);
        RenameList checked = listOf(rows);
        const RunPrediction prediction = predictRun(checked, posixFileSystem());
        const RenameRunSummary summary = history.run(list, posixFileSystem(), 4);
        EXPECT_EQ(summary.failed, prediction.failed);
        if (summary.renamed == 0)
            continue;
        const std::string journal = history.text(history.newest());
        EXPECT_LE(renameRecords(journal), rows.size());
        EXPECT_LE(records(journal, "meets"), rows.size());
        // Every file is kept, whatever the undo could not put back (a file
        // renamed several times in one list may wait for the next undo).
        undoLastRun(history.store, posixFileSystem());
        const auto contents = [](const Files& files) {
            std::multiset<std::string> all;
            for (const auto& [name, content] : files)
                all.insert(content);
            return all;
        };
        EXPECT_EQ(contents(filesIn(files.path())), contents(before));
    }
}

} // namespace
} // namespace quorbel
