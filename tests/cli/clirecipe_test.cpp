// SPDX-License-Identifier: GPL-3.0-or-later
#include "clirunner.h"
#include "core/tempdir.h"
#include "numbering/freenames.h"
#include "platform/posixfilesystem.h"
#include "recipe/recipechain.h"
#include "recipe/recipefile.h"
#include "recipe/rowfields.h"
#include "renamelist/renamelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quorbel::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Takes arguments by value and returns it with the files appended, so each test case builds its
// own command line from a shared options list.
Names withFiles(Names arguments, const Names& files) {
    arguments.insert(arguments.end(), files.begin(), files.end());
    return arguments;
}

// Each step works on the result of the step before. Case one: IMG_1 becomes trip_1, then TRIP_1,
// then TRIP_1_001. In case two, lowering first is what lets "img" match. Case three: IMG_1 becomes
// IMG_1x, padding gives IMG_001x, and removing 0:4 drops "IMG_", leaving 001x. notes.txt is not
// passed on the command line, so it keeps its name.
TEST(CliRecipe, RuleOptionsChainLeftToRight) {
    struct Case {
        Names options;
        Names files;
    };
    const std::vector<Case> cases{
        {{"--replace", "IMG", "trip", "--case", "upper", "--template", "{name}_{n:03}"},
         {"TRIP_1_001.jpg", "TRIP_2_002.jpg", "notes.txt"}},
        {{"--case", "lower", "--replace", "img", "trip"},
         {"notes.txt", "trip_1.jpg", "trip_2.jpg"}},
        {{"--insert", "x", "end", "--pad-numbers", "3", "--remove", "0:4"},
         {"001x.jpg", "002x.jpg", "notes.txt"}},
    };
    // Each case gets a fresh directory, so no case sees the renames of another.
    for (const Case& c : cases) {
        TempDir dir;
        touchFiles(dir.path(), {"IMG_1.jpg", "IMG_2.jpg", "notes.txt"});
        const CliResult result =
            runQuorbelCli(withFiles(c.options, {"IMG_1.jpg", "IMG_2.jpg"}), dir.path());
        EXPECT_EQ(result.status, 0) << result.err;
        // The case's first option is printed on a failure to show which case failed.
        EXPECT_EQ(listDirectory(dir.path()), c.files) << c.options.front();
    }
}

// The saving run passes no files and must rename nothing. XDG_CONFIG_HOME then points the lookup
// of the bare name "py" at config/quorbel/recipes/py.toml. 北京.txt becomes bei_jing and then
// Bei_jing. The existing Bei_jing.txt causes a clash, so the suffix rule gives Bei_jing_2.txt.
// Undo finds that run in the directory's own journal under .state and restores 北京.txt.
TEST(CliRecipe, SavedChainRunsFromItsFileAndByName) {
    TempDir dir;
    fs::create_directories(dir.path() / "config" / "quorbel" / "recipes");
    const CliResult saved =
        runQuorbelCli({"--pinyin", "--pinyin-separator", "_", "--case", "title", "--on-clash",
                       "suffix", "--save-recipe", "config/quorbel/recipes/py.toml"},
                      dir.path());
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string text = dir.read("config/quorbel/recipes/py.toml");
    // The saved file starts with a comment line.
    EXPECT_EQ(text.rfind("# ", 0), 0u);
    EXPECT_NE(text.find("kind = \"pinyin\""), std::string::npos);
    EXPECT_EQ(listDirectory(dir.path()), Names{"config"}); // nothing renamed, nothing needed

    touchFiles(dir.path(), {"北京.txt", "Bei_jing.txt"});
    Environment environment = chineseEnvironment();
    environment.emplace_back("XDG_CONFIG_HOME", (dir.path() / "config").string());
    const CliResult ran =
        runQuorbelCli({"--recipe", "py", "北京.txt"}, dir.path(), {}, environment);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"Bei_jing.txt", "Bei_jing_2.txt", "config"}));

    const CliResult undone = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"Bei_jing.txt", "config", "北京.txt"}));
}

// The names a recipe file gives in the core's preview, as the window shows
// them, are the names the command line gives from the same file.
TEST(CliRecipe, FileGivesTheSameNamesInTheCoreAndOnTheLine) {
    // The same Recipe is written to r.toml and read back for the core preview, so both paths parse
    // the same file. The files include IMG 北京 1.JPG and IMG 北京 1.png, which share a stem, and the
    // template numbers per folder.
    TempDir dir;
    const Names files{"IMG 北京 1.JPG", "IMG 重庆 2.jpg", "Café 10.jpg", "IMG 北京 1.png"};
    touchFiles(dir.path(), files);
    Recipe recipe;
    recipe.onClash = OnClash::Suffix;
    RecipeStep step = stepOf(StepKind::Replace);
    step.find = "IMG ";
    step.with = "";
    recipe.steps.push_back(step);
    recipe.steps.push_back(stepOf(StepKind::Pinyin));
    recipe.steps.back().separator = "-";
    recipe.steps.push_back(stepOf(StepKind::Translit));
    recipe.steps.push_back(stepOf(StepKind::Trim));
    recipe.steps.push_back(stepOf(StepKind::Pad));
    recipe.steps.push_back(stepOf(StepKind::Template));
    recipe.steps.back().pattern = "{name}_{n:02}";
    recipe.steps.back().per = "folder";
    writeRecipeFile(dir.prefix() + "r.toml", recipe, "made by a test");

    RenameList list;
    std::vector<std::string> paths;
    for (const std::string& file : files)
        paths.push_back(dir.prefix() + file);
    list.fill(paths, posixPathRule);
    FolderNames folders(posixFileSystem());
    RowFields fields(list, {});
    // list.locale() gives the chain the same locale the list was filled with.
    const RecipeNames names = RecipeChain(readRecipeFile(dir.prefix() + "r.toml"), list.locale())
                                  .preview(list, folders, fields);
    // Starts with r.toml itself, since the listing taken after the run holds the recipe file as
    // well.
    Names expected{"r.toml"};
    for (int row = 1; row < list.RowCount(); ++row)
        expected.push_back(names.rows[static_cast<std::size_t>(row)].newName +
                           list.getCell(RenameList::Extension, row));
    // Sorted because listDirectory returns sorted names.
    std::sort(expected.begin(), expected.end());

    const CliResult result = runQuorbelCli(withFiles({"--recipe", "r.toml"}, files), dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), expected);
}

TEST(CliRecipe, RefusedRecipeRenamesNothingAndSaysWhere) {
    TempDir dir;
    touchFiles(dir.path(), {"a.txt"});
    dir.write("bad.toml", "version = 1\n[[step]]\nkind = \"case\"\nto = \"shout\"\n");
    const CliResult result = runQuorbelCli({"--recipe", "bad.toml", "a.txt"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("quorbel-cli: bad.toml:4: ", 0), 0u) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"a.txt", "bad.toml"}));

    // A recipe name that resolves to no file, and an --insert place other than those accepted, are
    // both refused with status 2 before anything is renamed.
    const CliResult missing = runQuorbelCli({"--recipe", "nowhere", "a.txt"}, dir.path());
    EXPECT_EQ(missing.status, 2);
    const CliResult badPlace = runQuorbelCli({"--insert", "x", "middle", "a.txt"}, dir.path());
    EXPECT_EQ(badPlace.status, 2);
    EXPECT_EQ(listDirectory(dir.path()), (Names{"a.txt", "bad.toml"}));

    // A table name of a hundred thousand parts ran the TOML reader off its
    // stack.
    std::string deep = "version = 1\n[a";
    for (int i = 0; i < 131'000; ++i)
        deep += ".a";
    dir.write("deep.toml", deep + "]\n");
    const CliResult tooDeep = runQuorbelCli({"--recipe", "deep.toml", "a.txt"}, dir.path());
    EXPECT_EQ(tooDeep.signal, 0);
    EXPECT_EQ(tooDeep.status, 2) << tooDeep.err;
    EXPECT_EQ(tooDeep.err.rfind("quorbel-cli: deep.toml:2: ", 0), 0u) << tooDeep.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"a.txt", "bad.toml", "deep.toml"}));
}

// A recipe's name is the user's own bytes: the word that it was saved keeps
// them on one line and passes no control character to the terminal.
TEST(CliRecipe, SavedRecipeNameIsShownEscaped) {
    // The name holds ESC and a newline. The file is still created with exactly these bytes; only
    // the message escapes them, as \x1b and \x0a inside the quotes, so stderr keeps a single line.
    TempDir dir;
    const std::string name = "a\x1b[2Jb\nc.toml";
    const CliResult saved = runQuorbelCli({"--trim", "--save-recipe", name}, dir.path());
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(fs::exists(dir.path() / name));
    EXPECT_EQ(saved.err.find('\x1b'), std::string::npos) << saved.err;
    EXPECT_EQ(std::count(saved.err.begin(), saved.err.end(), '\n'), 1) << saved.err;
    EXPECT_NE(saved.err.find("“a\\x1b[2Jb\\x0ac.toml”"), std::string::npos) << saved.err;
}

TEST(CliRecipe, CheckPredictsClashesAndRenamesNothing) {
    TempDir dir;
    touchFiles(dir.path(), {"A.txt", "a.txt.bak", "b.txt", "B.txt"});
    const CliResult result =
        runQuorbelCli({"--check", "--case", "lower", "B.txt", "A.txt"}, dir.path());
    EXPECT_EQ(result.status, 1); // b.txt is there already
    EXPECT_NE(result.out.find("1\tB.txt\tb.txt\t"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("2\tA.txt\ta.txt\t"), std::string::npos) << result.out;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"A.txt", "B.txt", "a.txt.bak", "b.txt"}));
}

} // namespace
} // namespace quorbel::test
