// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posixfilesystem.h"
#include "renamelist/companionrun.h"
#include "renamelist/companions.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"
#include "renamelist/runundo.h"
#include "runfaults.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::Killed;
using test::Snapshot;
using test::snapshot;
using test::TempDir;

std::vector<std::string> names(const fs::path& directory) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// A folder of files and a list of some of them with their new names.
struct Folder {
    TempDir files;
    TempDir state;
    JournalStore store{state.prefix() + "quorbel"};
    RenameList list;

    Folder(const std::vector<std::string>& present,
           const std::vector<std::pair<std::string, std::string>>& rows) {
        for (const std::string& name : present)
            files.write(name, "content of " + name);
        std::vector<std::string> paths;
        for (const auto& row : rows)
            paths.push_back(files.prefix() + row.first);
        list.fill(paths, posixPathRule);
        for (std::size_t i = 0; i < rows.size(); ++i)
            list.setCell(RenameList::NewName, static_cast<int>(i) + 1, rows[i].second);
    }
};

std::string describe(const CompanionSet& set, int row) {
    std::string text;
    for (const Companion& companion : set.of(row)) {
        text += companion.oldName + ">" + companion.newName;
        if (companion.problem == CompanionProblem::Folder)
            text += "(folder)";
        if (companion.problem == CompanionProblem::Link)
            text += "(link)";
        if (companion.problem == CompanionProblem::Clash)
            text += "(clash)";
        text += " ";
    }
    return text;
}

TEST(Companions, FoundByStemAndKindInOneFolder) {
    Folder f({"A1.ab1", "A1.seq", "A1.PDF", "A1.phd.1", "A1.xmp", "A1x.seq", "B2.ab1", "IMG_1.CR2",
              "IMG_1.JPG", "IMG_1.xmp", "IMG_1.CR2.xmp", "IMG_2.JPG", "IMG_2.jpg.xmp", "song.mp3",
              "song.lrc", "song.cue", "song.seq", "C3.ab1", "C3.seq"},
             {{"A1.ab1", "S1"},
              {"B2.ab1", "S2"},
              {"IMG_1.CR2", "P1"},
              {"IMG_2.JPG", "P2"},
              {"song.mp3", "Track"},
              {"C3.ab1", ""},
              {"A1.seq", "own"}});
    const CompanionSet set = findCompanions(f.list, posixFileSystem(), CompanionRules::byKind());
    const std::map<int, std::string> expected{
        // A row's own trace file that is also a row is not its companion;
        // an .xmp is not a trace's companion, and A1x is another stem.
        {1, "A1.PDF>S1.PDF A1.phd.1>S1.phd.1 "},
        {2, ""},
        {3, "IMG_1.JPG>P1.JPG IMG_1.xmp>P1.xmp IMG_1.CR2.xmp>P1.CR2.xmp "},
        // The sidecar's extension as the photo's is written differs in case:
        // the whole name style matches the photo's name byte for byte.
        {4, ""},
        {5, "song.cue>Track.cue song.lrc>Track.lrc "},
        // A row keeping its name still shows its companions.
        {6, "C3.seq> "},
        {7, ""},
    };
    for (const auto& [row, text] : expected) {
        std::string got = describe(set, row);
        // Order within a row follows the folder's listing: compare as sets.
        auto sorted = [](const std::string& s) {
            std::vector<std::string> parts;
            std::string part;
            for (char c : s)
                if (c == ' ') {
                    parts.push_back(part);
                    part.clear();
                } else
                    part += c;
            std::sort(parts.begin(), parts.end());
            return parts;
        };
        EXPECT_EQ(sorted(got), sorted(text)) << "row " << row;
    }
    EXPECT_EQ(set.total(), 8u);
}

// A folder of a few hundred names, as the finder's tables hold them: a stem
// that begins another (IMG_1, IMG_10), the sidecar styles and letter cases
// side by side, and two rows to one new name, whose second finds every
// companion's name already taken by the first's.
TEST(Companions, ManyNamesKeepTheListingsOrderAndEveryClash) {
    constexpr int photos = 120;
    std::vector<std::string> present;
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < photos; ++i) {
        const std::string stem = "IMG_" + std::to_string(i);
        for (const char* extension : {".CR2", ".jpg", ".xmp", ".XMP", ".CR2.xmp", ".cr2.Xmp"})
            present.push_back(stem + extension);
        rows.emplace_back(stem + ".CR2", "P" + std::to_string(i / 2));
    }
    Folder f(present, rows);
    const CompanionSet set = findCompanions(f.list, posixFileSystem(), CompanionRules::byKind());
    const DirectoryListing listing = posixFileSystem().listDirectory(f.files.prefix());
    for (int row = 1; row <= photos; ++row) {
        const std::string stem = "IMG_" + std::to_string(row - 1);
        // Those of its stem, then those of its whole name (in its own
        // letter case), each in the listing's order.
        std::string expected;
        for (const std::string& base : {stem, stem + ".CR2"})
            for (const std::string& name : listing.names) {
                if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0)
                    continue;
                const std::string tail = name.substr(stem.size());
                if (tail == ".CR2" || name.find('.', base.size() + 1) != std::string::npos ||
                    name[base.size()] != '.')
                    continue;
                expected += name + ">P" + std::to_string((row - 1) / 2) + tail;
                if (row % 2 == 0)
                    expected += "(clash)";
                expected += " ";
            }
        EXPECT_EQ(describe(set, row), expected) << "row " << row;
    }
    EXPECT_EQ(set.total(), static_cast<std::size_t>(4 * photos));
}

TEST(Companions, NamedExtensionsApplyToEveryFile) {
    EXPECT_FALSE(CompanionRules::named("seq,,pdf"));
    EXPECT_FALSE(CompanionRules::named(""));
    EXPECT_FALSE(CompanionRules::named("a/b"));
    const std::optional<CompanionRules> rules = CompanionRules::named(" .SEQ, txt");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->all(), (std::vector<std::string>{".seq", ".txt"}));
    Folder f({"x.dat", "x.seq", "x.pdf", "x.txt"}, {{"x.dat", "y"}});
    const CompanionSet set = findCompanions(f.list, posixFileSystem(), *rules);
    EXPECT_EQ(set.count(1), 2);
    EXPECT_TRUE(findCompanions(f.list, posixFileSystem(), CompanionRules()).empty());
}

TEST(Companions, RunRenamesTheGroupAndUndoBringsItBack) {
    Folder f({"A1.ab1", "A1.seq", "A1.pdf", "B1.ab1", "B1.seq"},
             {{"A1.ab1", "sampleA"}, {"B1.ab1", "sampleB"}});
    const Snapshot before = snapshot(f.files.path());
    const JournaledRunResult result =
        runWithCompanions(f.store, f.list, posixFileSystem(), CompanionRules::byKind());
    ASSERT_EQ(result.status, JournaledRunStatus::Ran);
    EXPECT_EQ(result.summary.renamed, 2);
    EXPECT_EQ(result.summary.failed, 0);
    EXPECT_EQ(names(f.files.path()),
              (std::vector<std::string>{"sampleA.ab1", "sampleA.pdf", "sampleA.seq", "sampleB.ab1",
                                        "sampleB.seq"}));
    EXPECT_EQ(f.list.getCell(RenameList::OldName, 1), "sampleA");
    EXPECT_EQ(f.list.getCell(RenameList::Result, 1), resultword::success.text());
    const LastRunUndoResult undo = undoLastRun(f.store, posixFileSystem());
    EXPECT_EQ(undo.summary.undone, 5);
    EXPECT_EQ(snapshot(f.files.path()), before);
}

// Each way a group cannot go whole, and what its row says: nothing of the
// group moves, and the next row is renamed as usual.
TEST(Companions, GroupThatCannotGoWholeStaysWhole) {
    struct Case {
        const char* what;
        std::vector<std::string> present;
        CompanionProblem problem;
        CoreText word;
    };
    const std::vector<Case> cases{
        {"the companion's new name is taken",
         {"A1.ab1", "A1.seq", "S1.seq"},
         CompanionProblem::Clash,
         companiontext::failed},
        {"a folder of the companion's name",
         {"A1.ab1", "A1.seq/"},
         CompanionProblem::Folder,
         companiontext::isFolder},
        {"a link of the companion's name",
         {"A1.ab1", "A1.seq@"},
         CompanionProblem::Link,
         companiontext::isLink},
    };
    for (const Case& c : cases) {
        std::vector<std::string> files{"B1.ab1", "B1.seq"};
        Folder f(files, {{"A1.ab1", "S1"}, {"B1.ab1", "S2"}});
        for (const std::string& name : c.present) {
            if (name.back() == '/')
                fs::create_directory(f.files.path() / name.substr(0, name.size() - 1));
            else if (name.back() == '@')
                fs::create_symlink("B1.seq", f.files.path() / name.substr(0, name.size() - 1));
            else
                f.files.write(name, name);
        }
        const CompanionPrediction check =
            predictWithCompanions(f.list, posixFileSystem(), CompanionRules::byKind());
        EXPECT_TRUE(isFailure(check.prediction.outcomes[1])) << c.what;
        EXPECT_NE(check.words[1].find("A1.seq"), std::string::npos) << c.what << check.words[1];
        EXPECT_EQ(check.prediction.outcomes[2], RowOutcome::Renamed) << c.what;
        const Snapshot before = snapshot(f.files.path());
        const JournaledRunResult result =
            runWithCompanions(f.store, f.list, posixFileSystem(), CompanionRules::byKind());
        const Snapshot after = snapshot(f.files.path());
        for (const auto& [name, file] : before) {
            if (name.rfind("A1", 0) == 0 || name.rfind("S1", 0) == 0) {
                EXPECT_TRUE(after.count(name) && after.at(name) == file) << c.what << " " << name;
            }
        }
        EXPECT_TRUE(after.count("S2.ab1") && after.count("S2.seq")) << c.what;
        EXPECT_EQ(result.summary.renamed, 1) << c.what;
        EXPECT_EQ(result.summary.failed, 1) << c.what;
        const std::string& word = f.list.getCell(RenameList::Result, 1);
        EXPECT_EQ(word, check.words[1]) << c.what;
        EXPECT_EQ(word.rfind(std::string(c.word.text()).substr(0, 8), 0), 0u) << c.what << word;
    }
}

// Fails the rename of one name with permission refused, as a file locked by
// another program would, after the group's first member went through.
class RefusingFileSystem : public RenameFileSystem {
public:
    explicit RefusingFileSystem(std::string refused) : refused_(std::move(refused)) {}
    bool renameNeedsWritable() const override { return false; }
    std::optional<FileAttributes> getAttributes(const std::string& path) override {
        return inner_.getAttributes(path);
    }
    FsStatus setAttributes(const std::string& path, const FileAttributes& a) override {
        return inner_.setAttributes(path, a);
    }
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        if (from.size() >= refused_.size() &&
            from.compare(from.size() - refused_.size(), refused_.size(), refused_) == 0)
            return FsStatus::AccessDenied;
        return inner_.renameNoReplace(from, to);
    }
    DirectoryListing listDirectory(const std::string& directory) override {
        return inner_.listDirectory(directory);
    }
    ResolvedDirectory resolveDirectory(const std::string& directory) override {
        return inner_.resolveDirectory(directory);
    }
    std::optional<FileIdentity> identify(const std::string& path) override {
        return inner_.identify(path);
    }

private:
    PosixFileSystem inner_;
    std::string refused_;
};

TEST(Companions, MemberFailingAfterTheFirstRenameTakesTheGroupBack) {
    for (const char* refused : {"/A1.seq", "/A1.ab1"}) {
        Folder f({"A1.ab1", "A1.pdf", "A1.seq", "B1.ab1", "B1.seq"},
                 {{"A1.ab1", "S1"}, {"B1.ab1", "S2"}});
        const Snapshot before = snapshot(f.files.path());
        RefusingFileSystem refusing(refused);
        const JournaledRunResult result =
            runWithCompanions(f.store, f.list, refusing, CompanionRules::byKind());
        Snapshot after = snapshot(f.files.path());
        for (const char* name : {"A1.ab1", "A1.pdf", "A1.seq"})
            EXPECT_EQ(after[name], before.at(name)) << refused << " " << name;
        EXPECT_EQ(after.count("S1.pdf"), 0u) << refused;
        EXPECT_EQ(result.summary.failed, 1) << refused;
        EXPECT_EQ(result.summary.renamed, 1) << refused;
        EXPECT_EQ(f.list.getCell(RenameList::OldName, 1), "A1") << refused;
        if (std::string(refused) == "/A1.seq") {
            EXPECT_NE(f.list.getCell(RenameList::Result, 1).find("A1.seq"), std::string::npos);
        }
        // The run's journal still undoes cleanly: what went back stays.
        undoLastRun(f.store, posixFileSystem());
        EXPECT_EQ(snapshot(f.files.path()), before) << refused;
    }
}

// A group that does not go whole goes back at once, so the rows after it
// meet its names where they were: the check says so too, row by row.
TEST(Companions, CheckSeesTheGroupGoBackAsTheRunDoes) {
    struct Case {
        const char* what;
        std::vector<std::string> present;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    const std::vector<Case> cases{
        // The row's own new name is taken: its companion went first and
        // comes back, so the later row finds A1.seq taken again.
        {"the row fails after its companion",
         {"A1.ab1", "A1.seq", "S1.ab1", "z.seq"},
         {{"A1.ab1", "S1"}, {"z.seq", "A1"}}},
        // The companion's new name is left by a row further down: the
        // companion fails, the row comes back, and A1.ab1 stays taken.
        {"the companion fails after the row was planned",
         {"A1.ab1", "A1.seq", "S1.seq", "y.ab1"},
         {{"A1.ab1", "S1"}, {"S1.seq", "elsewhere"}, {"y.ab1", "A1"}}},
    };
    for (const Case& c : cases) {
        Folder f(c.present, c.rows);
        const CompanionPrediction check =
            predictWithCompanions(f.list, posixFileSystem(), CompanionRules::byKind());
        runWithCompanions(f.store, f.list, posixFileSystem(), CompanionRules::byKind());
        for (int row = 1; row < f.list.RowCount(); ++row)
            EXPECT_EQ(check.words[static_cast<std::size_t>(row)],
                      f.list.getCell(RenameList::Result, row))
                << c.what << ", row " << row;
    }
}

// One folder reached by two paths (a link to it, a bind mount) is one folder
// for its companions too: a file that is a row under either path is no
// companion, so it goes to the name its own row gives it.
TEST(Companions, FileThatIsARowUnderAnotherPathOfItsFolderIsNoCompanion) {
    TempDir files;
    TempDir links;
    files.write("A1.ab1", "trace");
    files.write("A1.seq", "sequence");
    fs::create_directory_symlink(files.path(), links.path() / "alias");
    RenameList list;
    list.fill({files.prefix() + "A1.ab1", links.prefix() + "alias/A1.seq"}, posixPathRule);
    list.setCell(RenameList::NewName, 1, "S1");
    list.setCell(RenameList::NewName, 2, "own");
    TempDir state;
    const JournalStore store(state.prefix() + "quorbel");
    const CompanionPrediction check =
        predictWithCompanions(list, posixFileSystem(), CompanionRules::byKind());
    EXPECT_EQ(check.prediction.outcomes[2], RowOutcome::Renamed);
    runWithCompanions(store, list, posixFileSystem(), CompanionRules::byKind());
    EXPECT_EQ(names(files.path()), (std::vector<std::string>{"S1.ab1", "own.seq"}));
}

// A stop is honoured between batches; one asked for while a group is half
// done waits for the group's end, so the run never leaves it half renamed.
TEST(Companions, StopAskedInsideAGroupWaitsForItsEnd) {
    Folder f({"A1.ab1", "A1.seq", "A1.pdf", "B1.ab1", "B1.seq", "B1.pdf", "C1.ab1"},
             {{"A1.ab1", "SA"}, {"B1.ab1", "SB"}, {"C1.ab1", "SC"}});
    JournaledRunHooks hooks;
    hooks.batchRows = 2;
    hooks.stopRequested = [] { return true; };
    const JournaledRunResult result =
        runWithCompanions(f.store, f.list, posixFileSystem(), CompanionRules::byKind(), hooks);
    EXPECT_TRUE(result.summary.stopRequested);
    EXPECT_EQ(result.summary.stoppedAtRow, 3);
    EXPECT_EQ(result.summary.renamed, 2);
    EXPECT_EQ(names(f.files.path()),
              (std::vector<std::string>{"C1.ab1", "SA.ab1", "SA.pdf", "SA.seq", "SB.ab1", "SB.pdf",
                                        "SB.seq"}));
    EXPECT_EQ(f.list.getCell(RenameList::Result, 3), "");
}

// Counts every file-system call of the run (and of the renames back of a
// group that did not go whole) and dies before the chosen one reaches the
// disk; names ending in refused are refused, so groups go back.
class DyingFileSystem : public RefusingFileSystem {
public:
    DyingFileSystem(long dieAt, std::string refused)
        : RefusingFileSystem(std::move(refused)), dieAt_(dieAt) {}
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        step();
        return RefusingFileSystem::renameNoReplace(from, to);
    }
    DirectoryListing listDirectory(const std::string& directory) override {
        step();
        return RefusingFileSystem::listDirectory(directory);
    }
    ResolvedDirectory resolveDirectory(const std::string& directory) override {
        step();
        return RefusingFileSystem::resolveDirectory(directory);
    }
    std::optional<FileIdentity> identify(const std::string& path) override {
        step();
        return RefusingFileSystem::identify(path);
    }
    long calls() const { return calls_; }

private:
    void step() {
        if (calls_++ == dieAt_)
            throw Killed{};
    }
    long dieAt_;
    long calls_ = 0;
};

// Groups of one to three members in batches of two rows, so a kill falls
// between the members of a group, between batches inside a group, and
// inside the renames back of a group whose last member is refused. After
// each death one undo brings every file back and moves nothing else.
TEST(Companions, KilledAtEveryCallUndoRestoresEveryMember) {
    const std::vector<std::string> present{"A1.ab1", "A1.seq", "A1.pdf",   "B1.ab1", "B1.seq",
                                           "C1.ab1", "C1.seq", "C1.phd.1", "C1.scf", "D1.ab1",
                                           "E1.ab1", "E1.seq", "taken.seq"};
    const std::vector<std::pair<std::string, std::string>> rows{
        {"A1.ab1", "SA"}, {"B1.ab1", "SB"}, {"C1.ab1", "SC"}, {"D1.ab1", "SD"}, {"E1.ab1", "SE"}};
    for (const char* refused : {"/none", "/C1.scf", "/C1.ab1"}) {
        bool finished = false;
        for (long k = 0; !finished && k < 500; ++k) {
            Folder f(present, rows);
            const Snapshot before = snapshot(f.files.path());
            DyingFileSystem dying(k, refused);
            JournaledRunHooks hooks;
            hooks.batchRows = 2;
            try {
                runWithCompanions(f.store, f.list, dying, CompanionRules::byKind(), hooks);
                finished = true;
            } catch (const Killed&) {
            }
            const std::string context = std::string(refused) + " died at " + std::to_string(k);
            const LastRunUndoResult undo = undoLastRun(f.store, posixFileSystem());
            EXPECT_NE(undo.status, LastRunUndo::Unusable) << context;
            EXPECT_EQ(undo.summary.failures, "") << context;
            EXPECT_EQ(snapshot(f.files.path()), before) << context;
        }
        EXPECT_TRUE(finished) << refused;
    }
}

} // namespace
} // namespace quorbel
