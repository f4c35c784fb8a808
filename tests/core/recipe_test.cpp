// SPDX-License-Identifier: GPL-3.0-or-later
#include "global/coretext.h"
#include "numbering/freenames.h"
#include "platform/posixfilesystem.h"
#include "recipe/recipechain.h"
#include "recipe/recipefile.h"
#include "recipe/rowfields.h"
#include "renamelist/renamelist.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quorbel {
namespace {

using test::TempDir;

// Fixture for every recipe test: it switches the core text language to English before each test
// and to Chinese after it, because the messages checked below, such as "r.toml:2: The template is
// wrong" and "Step 2 (map): …", are compared as English text.
class RecipeTest : public ::testing::Test {
protected:
    void SetUp() override { setCoreLanguage(Language::English); }
    void TearDown() override { setCoreLanguage(Language::Chinese); }
};

// Fields a fake file offers, by its name without extension.
using FakeFields = std::map<std::string, FieldMap>;

// Builds a RowFields reader over a copy of the given map, keyed by the file's name without
// extension. The source and request arguments are ignored. A file missing from the map gets an
// empty FieldMap, so a template that needs a field finds nothing for that row, as "note.txt" shows
// in the counter test.
RowFields::Reader fakeReader(const FakeFields& fields) {
    // Capturing by value lets the reader outlive the caller's map, which is often a temporary
    // default argument.
    return [fields](const FileLocation& file, const FieldSources&, const FieldRequest&) {
        const auto found = fields.find(file.name);
        return found == fields.end() ? FieldMap() : found->second;
    };
}

// The new names a recipe gives the files (old names, or paths), in row order;
// an unchanged row gives its old name.
std::vector<std::string> namesBy(const Recipe& recipe, const std::vector<std::string>& paths,
                                 const FakeFields& fields = {}) {
    // Runs the whole recipe over real paths. FolderNames looks at the real file system, so a name
    // already on disk counts as taken. The fake reader supplies the fields.
    RenameList list;
    list.fill(paths, posixPathRule);
    FolderNames folders(posixFileSystem());
    RowFields rowFields(list, fakeReader(fields));
    RecipeChain chain(recipe, list.locale());
    const RecipeNames names = chain.preview(list, folders, rowFields);
    std::vector<std::string> out;
    // Rows are counted from 1: n paths give RowCount() of n + 1, and names.rows is indexed by the
    // same row number, so the result holds exactly one name per path.
    for (int row = 1; row < list.RowCount(); ++row) {
        const RecipeRow& entry = names.rows[static_cast<std::size_t>(row)];
        // An unchanged row gives its old name without the extension, such as "note" for
        // "note.txt", so callers compare base names throughout.
        out.push_back(entry.mark == RowMark::Unchanged ? list.getCell(RenameList::OldName, row)
                                                       : entry.newName);
    }
    return out;
}

// Applies one step to one name. The path sits in a folder the test expects to be absent, so no
// name on disk can clash. The ".txt" is added and stripped again, so "IMG_0001" comes back as
// "trip_0001".
std::string oneStep(const RecipeStep& step, const std::string& name) {
    Recipe recipe;
    recipe.steps.push_back(step);
    return namesBy(recipe, {"/nonexistent-quorbel/" + name + ".txt"}).at(0);
}

// Starts from the defaults of stepOf(kind) and lets the lambda change only what a case needs. An
// empty function leaves the defaults, so with(StepKind::Chinese) converts to simplified.
RecipeStep with(StepKind kind, const std::function<void(RecipeStep&)>& set = {}) {
    RecipeStep step = stepOf(kind);
    if (set)
        set(step);
    return step;
}

// One table row: what labels a failing expectation, and in and out are names without extension.
struct StepCase {
    const char* what;
    RecipeStep step;
    std::string in;
    std::string out;
};

TEST_F(RecipeTest, EachKindOfStep) {
    const auto caseOf = [](CaseMode mode) {
        return with(StepKind::Case, [mode](RecipeStep& s) { s.caseMode = mode; });
    };
    // The lambda captures [=], so each built step owns its separator string and the flags given
    // for it.
    const auto pinyin = [](PinyinTones tones, std::string separator, bool capitals) {
        return with(StepKind::Pinyin, [=](RecipeStep& s) {
            s.tones = tones;
            s.separator = separator;
            s.capitals = capitals;
        });
    };
    // A name that is not valid UTF-8. The case, pinyin and Chinese steps must hand it back byte
    // for byte, Latin letters included, rather than change part of it.
    const std::string bad = "Ab\xff\xfe中";
    const std::vector<StepCase> cases{
        {"plain replace",
         with(StepKind::Replace,
              [](RecipeStep& s) {
                  s.find = "IMG";
                  s.with = "trip";
              }),
         "IMG_0001", "trip_0001"},
        {"regex replace",
         with(StepKind::Replace,
              [](RecipeStep& s) {
                  // $1 refers back to the captured digit run, so every run is prefixed: "a12b3"
                  // becomes "an12bn3".
                  s.find = "(\\d+)";
                  s.with = "n$1";
                  s.regex = true;
              }),
         "a12b3", "an12bn3"},
        {"replace ignoring case",
         with(StepKind::Replace,
              [](RecipeStep& s) {
                  s.find = "img";
                  s.with = "x";
                  s.ignoreCase = true;
              }),
         "IMG_Img", "x_x"},
        {"lower case, Greek and Latin", caseOf(CaseMode::Lower), "ΣΟΦΙΑ Ärger", "σοφια ärger"},
        {"upper case, ß", caseOf(CaseMode::Upper), "straße", "STRASSE"},
        {"title case", caseOf(CaseMode::Title), "the QUICK brown fox", "The Quick Brown Fox"},
        {"sentence case", caseOf(CaseMode::Sentence), "the QUICK Brown", "The quick brown"},
        {"sentence case after a digit", caseOf(CaseMode::Sentence), "01 ABC", "01 abc"},
        {"case leaves Chinese", caseOf(CaseMode::Upper), "样品abc", "样品ABC"},
        {"case leaves bad UTF-8", caseOf(CaseMode::Upper), bad, bad},
        {"pinyin plain", pinyin(PinyinTones::None, "", false), "中国", "zhongguo"},
        {"pinyin with separator", pinyin(PinyinTones::None, "_", false), "张三", "zhang_san"},
        {"pinyin marks", pinyin(PinyinTones::Marks, " ", false), "中国", "zhōng guó"},
        {"pinyin tone numbers", pinyin(PinyinTones::Numbers, "-", false), "中国", "zhong1-guo2"},
        {"pinyin capitals", pinyin(PinyinTones::None, "", true), "北京", "BeiJing"},
        {"pinyin ü plain", pinyin(PinyinTones::None, "", false), "绿", "lu"},
        {"pinyin mixed with Latin", pinyin(PinyinTones::None, "_", false), "报告v2_最终",
         "bao_gaov2_zui_zhong"},
        {"pinyin polyphonic as ICU reads it alone", pinyin(PinyinTones::None, " ", false), "银行",
         "yin xing"},
        {"pinyin keeps full-width digits", pinyin(PinyinTones::None, "", false), "第１２号",
         "di１２hao"},
        {"pinyin leaves bad UTF-8", pinyin(PinyinTones::None, "", false), bad, bad},
        {"to traditional", with(StepKind::Chinese, [](RecipeStep& s) { s.toTraditional = true; }),
         "简体中文abc", "簡體中文abc"},
        {"to simplified", with(StepKind::Chinese), "繁體中文", "繁体中文"},
        {"Chinese leaves bad UTF-8", with(StepKind::Chinese), bad, bad},
        {"translit accents", with(StepKind::Translit), "Café Ærøskøbing", "Cafe AEroskobing"},
        {"translit full-width digits, Chinese stays", with(StepKind::Translit), "照片１２３",
         "照片123"},
        {"insert at a position",
         with(StepKind::Insert,
              [](RecipeStep& s) {
                  s.text = "-";
                  // Position counts characters, not bytes: the two Chinese characters take six
                  // bytes in UTF-8, yet position 2 puts "-" right after them.
                  s.position = 2;
              }),
         "样品ab", "样品-ab"},
        {"insert from the end",
         with(StepKind::Insert,
              [](RecipeStep& s) {
                  s.text = "_x";
                  // With fromEnd and the default position, the text goes at the very end: "ab"
                  // becomes "ab_x".
                  s.fromEnd = true;
              }),
         "ab", "ab_x"},
        {"insert past the end",
         with(StepKind::Insert,
              [](RecipeStep& s) {
                  s.text = "!";
                  // A position past the name's two characters clamps to its end, so the text is
                  // appended.
                  s.position = 9;
              }),
         "ab", "ab!"},
        {"insert after a match",
         with(StepKind::Insert,
              [](RecipeStep& s) {
                  s.text = "-";
                  s.after = "IMG";
              }),
         "IMG01", "IMG-01"},
        {"insert before a match",
         with(StepKind::Insert,
              [](RecipeStep& s) {
                  s.text = "-";
                  s.before = "01";
              }),
         "IMG01", "IMG-01"},
        {"insert without a match",
         with(StepKind::Insert,
              [](RecipeStep& s) {
                  s.text = "-";
                  // When the anchor text is not found, nothing is inserted and the name stays as
                  // it was.
                  s.before = "zz";
              }),
         "IMG01", "IMG01"},
        {"remove a range",
         with(StepKind::Remove,
              [](RecipeStep& s) {
                  // Positions are counted from zero in characters: from "a样品b", position 1 with
                  // count 2 removes the two Chinese characters.
                  s.position = 1;
                  s.count = 2;
              }),
         "a样品b", "ab"},
        {"remove a range from the end",
         with(StepKind::Remove,
              [](RecipeStep& s) {
                  s.count = 2;
                  // Counting from the end, count 2 removes the last two characters, here "样品".
                  s.fromEnd = true;
              }),
         "abc样品", "abc"},
        {"remove digits, full-width too",
         with(StepKind::Remove, [](RecipeStep& s) { s.remove = RemoveWhat::Digits; }), "a1２b",
         "ab"},
        {"remove blanks",
         with(StepKind::Remove, [](RecipeStep& s) { s.remove = RemoveWhat::Blanks; }), "a b\u3000c",
         "abc"},
        {"remove punctuation",
         with(StepKind::Remove, [](RecipeStep& s) { s.remove = RemoveWhat::Punctuation; }),
         "a,b（c）", "abc"},
        {"remove outside a set",
         with(StepKind::Remove,
              [](RecipeStep& s) {
                  s.remove = RemoveWhat::Outside;
                  // Outside keeps only the characters listed in keep, in their order: "xa样yb品"
                  // keeps a, 样 and b.
                  s.keep = "ab样";
              }),
         "xa样yb品", "a样b"},
        {"trim and collapse", with(StepKind::Trim), "  a   b\u3000\u3000c ", "a b\u3000c"},
        {"trim without collapse", with(StepKind::Trim, [](RecipeStep& s) { s.collapse = false; }),
         " a  b ", "a  b"},
        {"pad numbers", with(StepKind::Pad, [](RecipeStep& s) { s.width = 3; }), "s1_10_1000",
         "s001_010_1000"},
        {"a step that empties leaves the name",
         with(StepKind::Remove, [](RecipeStep& s) { s.remove = RemoveWhat::Digits; }), "123",
         "123"},
    };
    // Every case runs even after a failure, and the label tells which one failed.
    for (const StepCase& c : cases)
        EXPECT_EQ(oneStep(c.step, c.in), c.out) << c.what;
}

// Feeds each name through oneStep once per step and compares the result with the whole chain.
// Because oneStep re-adds ".txt" each time, the extension never enters a step in either path.
TEST_F(RecipeTest, ChainEqualsItsStepsOneAfterAnother) {
    const std::vector<RecipeStep> steps{
        with(StepKind::Replace,
             [](RecipeStep& s) {
                 s.find = "IMG";
                 s.with = "照片";
             }),
        with(StepKind::Pinyin, [](RecipeStep& s) { s.separator = "-"; }),
        with(StepKind::Case, [](RecipeStep& s) { s.caseMode = CaseMode::Upper; }),
        with(StepKind::Pad, [](RecipeStep& s) { s.width = 4; }),
        with(StepKind::Insert,
             [](RecipeStep& s) {
                 s.text = "x";
                 s.fromEnd = true;
             }),
    };
    Recipe all;
    all.steps = steps;
    // Each const char* from the list is copied into a std::string named name.
    for (const std::string name : {"IMG_7", "样品IMG12", "plain"}) {
        std::string oneByOne = name;
        for (const RecipeStep& step : steps)
            oneByOne = oneStep(step, oneByOne);
        EXPECT_EQ(namesBy(all, {"/nonexistent-quorbel/" + name + ".txt"}).at(0), oneByOne);
    }
}

TEST_F(RecipeTest, SwitchedOffStepIsPassedOver) {
    Recipe recipe;
    recipe.steps.push_back(
        with(StepKind::Case, [](RecipeStep& s) { s.caseMode = CaseMode::Upper; }));
    // The Case step stays in the recipe but is switched off. If it ran, the result would be "AB_x"
    // rather than "ab_x".
    recipe.steps.back().enabled = false;
    recipe.steps.push_back(with(StepKind::Insert, [](RecipeStep& s) {
        s.text = "_x";
        s.fromEnd = true;
    }));
    EXPECT_EQ(namesBy(recipe, {"/nonexistent-quorbel/ab.txt"}), std::vector<std::string>{"ab_x"});
}

TEST_F(RecipeTest, CounterCountsTheRowsItNames) {
    // A file without the field is not named and takes no number.
    Recipe recipe;
    recipe.steps.push_back(
        with(StepKind::Template, [](RecipeStep& s) { s.pattern = "{sample}_{n:02}"; }));
    // t1 and t3 carry the field sample = "S", and note has none. The template cannot be filled for
    // note, so that row stays unchanged and takes no number: t3 gets 02, not 03. The :02 pads the
    // counter to two digits.
    const FakeFields fields{{"t1", {{"sample", {"S", {}, {}}}}},
                            {"t3", {{"sample", {"S", {}, {}}}}}};
    EXPECT_EQ(namesBy(recipe, {"/q/a/t1.ab1", "/q/a/note.txt", "/q/a/t3.ab1"}, fields),
              (std::vector<std::string>{"S_01", "note", "S_02"}));
}

TEST_F(RecipeTest, CounterRestartsPerFolderAndPerField) {
    Recipe perFolder;
    perFolder.steps.push_back(with(StepKind::Template, [](RecipeStep& s) {
        s.pattern = "{name}_{n:03}";
        s.per = "folder";
    }));
    // Counters run separately for /q/a and /q/b in row order: x and z take 1 and 2 in a, y and w
    // take 1 and 2 in b. The :03 pads them to three digits.
    EXPECT_EQ(namesBy(perFolder, {"/q/a/x.jpg", "/q/b/y.jpg", "/q/a/z.jpg", "/q/b/w.jpg"}),
              (std::vector<std::string>{"x_001", "y_001", "z_002", "w_002"}));

    Recipe perDay;
    perDay.steps.push_back(with(StepKind::Template, [](RecipeStep& s) {
        s.pattern = "{taken:%Y%m%d}_{n}";
        s.per = "taken:%Y%m%d";
    }));
    // Each fake file gets only a taken time, on the given day and hour of one month. The per key
    // uses the day format, so the hour never splits a group.
    const auto at = [](int day, int hour) {
        const TakenTime time{2025, 7, day, hour, 0, 0};
        return FieldMap{{"taken", {"", time, {}}}};
    };
    const FakeFields days{{"a", at(14, 9)}, {"b", at(14, 10)}, {"c", at(15, 8)}, {"d", at(14, 11)}};
    // a, b and d share one day and count 1, 2, 3 whatever their hour. c falls on the next day and
    // starts its own count at 1. {n} without a width is not padded.
    EXPECT_EQ(namesBy(perDay, {"/q/a.jpg", "/q/b.jpg", "/q/c.jpg", "/q/d.jpg"}, days),
              (std::vector<std::string>{"20250714_1", "20250714_2", "20250715_1", "20250714_3"}));

    Recipe perSample;
    perSample.steps.push_back(with(StepKind::Template, [](RecipeStep& s) {
        s.pattern = "{sample}-{n}";
        s.per = "sample";
    }));
    const FakeFields samples{{"1", {{"sample", {"P", {}, {}}}}},
                             {"2", {{"sample", {"Q", {}, {}}}}},
                             {"3", {{"sample", {"P", {}, {}}}}}};
    // Grouping by the sample field gives P rows 1 and 2 and the Q row its own 1.
    EXPECT_EQ(namesBy(perSample, {"/q/1.ab1", "/q/2.ab1", "/q/3.ab1"}, samples),
              (std::vector<std::string>{"P-1", "Q-1", "P-2"}));
}

TEST_F(RecipeTest, ClashesFailOrGetSuffixesAgainstTheFolder) {
    TempDir dir;
    dir.write("trip.jpg", "");
    dir.write("IMG_1.jpg", "");
    dir.write("IMG_2.jpg", "");
    dir.write("img_3.jpg", "");
    const std::vector<std::string> paths{dir.prefix() + "IMG_1.jpg", dir.prefix() + "IMG_2.jpg",
                                         dir.prefix() + "img_3.jpg"};
    Recipe recipe;
    recipe.steps.push_back(with(StepKind::Replace, [](RecipeStep& s) {
        // With ignoreCase, the regex also matches "img_3", so all three rows become "trip".
        s.find = "IMG_\\d";
        s.with = "trip";
        s.regex = true;
        s.ignoreCase = true;
    }));
    recipe.onClash = OnClash::Suffix;
    // The folder's own trip.jpg holds "trip", so the suffixes start at _2: trip_2, trip_3, trip_4
    // in row order.
    EXPECT_EQ(namesBy(recipe, paths), (std::vector<std::string>{"trip_2", "trip_3", "trip_4"}));

    recipe.onClash = OnClash::Fail;
    RenameList list;
    list.fill(paths, posixPathRule);
    FolderNames folders(posixFileSystem());
    // An empty reader is passed because this recipe uses no fields.
    RowFields fields(list, {});
    const RecipeNames names = RecipeChain(recipe, list.locale()).preview(list, folders, fields);
    // With Fail, no suffix is added: row 1 keeps "trip" and is marked Clashes, against trip.jpg on
    // disk.
    EXPECT_EQ(names.clashes, 3); // the folder's trip.jpg, then each other
    EXPECT_EQ(names.rows[1].newName, "trip");
    EXPECT_EQ(names.rows[1].mark, RowMark::Clashes);
}

TEST_F(RecipeTest, NameFreedByARowAboveIsNoClash) {
    TempDir dir;
    dir.write("a.txt", "");
    dir.write("b.txt", "");
    Recipe recipe;
    recipe.steps.push_back(with(StepKind::Replace, [](RecipeStep& s) {
        // The first step doubles a one-character name, so "a" becomes "aa" and "b" becomes "bb".
        // The second step then turns "bb" into "a".
        s.find = "^(.)$";
        s.with = "$1$1";
        s.regex = true;
    }));
    recipe.steps.push_back(with(StepKind::Replace, [](RecipeStep& s) {
        s.find = "bb";
        s.with = "a";
    }));
    // a -> aa first, so b -> a finds a.txt gone.
    RenameList list;
    list.fill({dir.prefix() + "a.txt", dir.prefix() + "b.txt"}, posixPathRule);
    FolderNames folders(posixFileSystem());
    RowFields fields(list, {});
    const RecipeNames names = RecipeChain(recipe, list.locale()).preview(list, folders, fields);
    // Row 2 wants "a", which a.txt still holds on disk. Row 1 above renames it to "aa", so the
    // name counts as freed and the row is marked Changes, not Clashes.
    EXPECT_EQ(names.rows[2].newName, "a");
    EXPECT_EQ(names.rows[2].mark, RowMark::Changes);
}

TEST_F(RecipeTest, PinnedNamesSurviveEveryPreviewAndWrite) {
    RenameList list;
    list.fill({"/q/a.txt", "/q/b.txt", "/q/c.txt"}, posixPathRule);
    // The typed name "X" is pinned, so later previews must leave this row as typed.
    list.setCell(RenameList::NewName, 2, "X");
    list.setPinned(2, true);
    Recipe recipe;
    recipe.steps.push_back(with(StepKind::Template, [](RecipeStep& s) { s.pattern = "X"; }));
    recipe.onClash = OnClash::Suffix;
    FolderNames folders(posixFileSystem());
    RowFields fields(list, {});
    RecipeChain chain(recipe, list.locale());
    // Two passes show that writing the preview back and previewing again still leaves the pinned
    // name and the suffixes around it unchanged.
    for (int pass = 0; pass < 2; ++pass) {
        const RecipeNames names = chain.preview(list, folders, fields);
        writeRecipeNames(list, names);
        EXPECT_EQ(list.getCell(RenameList::NewName, 2), "X");
        // The typed name is taken: the others go round it.
        EXPECT_EQ(list.getCell(RenameList::NewName, 1), "X_2");
        EXPECT_EQ(list.getCell(RenameList::NewName, 3), "X_3");
    }
    // Sorted, the pin goes with its row.
    list.sortRows(RenameList::OldName, SortDirection::Descending);
    EXPECT_TRUE(list.isPinned(2));
    EXPECT_EQ(list.getCell(RenameList::OldName, 2), "b");
    list.setPinned(2, false);
    // Once unpinned, the row takes part in the recipe again and no longer keeps "X".
    writeRecipeNames(list, chain.preview(list, folders, fields));
    EXPECT_NE(list.getCell(RenameList::NewName, 2), "X");
    // Filling the list anew drops every pin.
    list.fill({"/q/a.txt"}, posixPathRule);
    EXPECT_FALSE(list.anyPinned());
}

// The panel names the rows in view first: every prefix of the list comes out
// row for row as the whole preview gives it, counters per folder, suffixes
// and clashes against rows above, a pin below and names in the folder included.
TEST_F(RecipeTest, RowsInViewComeOutAsTheWholePreviewGivesThem) {
    TempDir dir;
    // Paths cycle through five base names, and every third one goes into the subfolder b. The
    // x_1.txt on disk and the pinned "x_3" on row 11 give the template names something to clash
    // with.
    std::filesystem::create_directory(dir.prefix() + "b");
    dir.write("x_1.txt", "");
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(dir.prefix() + (i % 3 == 0 ? "b/" : "") + "f" + std::to_string(i % 5) +
                        ".txt");
    RenameList list;
    list.fill(paths, posixPathRule);
    list.setCell(RenameList::NewName, 11, "x_3");
    list.setPinned(11, true);
    for (const OnClash onClash : {OnClash::Suffix, OnClash::Fail}) {
        for (const std::string per : {"", "folder"}) {
            Recipe recipe;
            recipe.onClash = onClash;
            recipe.steps.push_back(with(StepKind::Template, [&per](RecipeStep& s) {
                s.pattern = "x_{n}";
                s.per = per;
            }));
            recipe.steps.push_back(with(StepKind::Replace, [](RecipeStep& s) {
                // Turning endings _4 and _5 into _1 makes rows land on names that rows above, the
                // pin or the file on disk already hold.
                s.find = "_[45]$";
                s.with = "_1";
                s.regex = true;
            }));
            FolderNames folders(posixFileSystem());
            RowFields fields(list, {});
            RecipeChain chain(recipe, list.locale());
            // The fourth argument asks for the stages of row 7, and the full preview must run to
            // its end.
            const RecipeNames whole = chain.preview(list, folders, fields, 7);
            EXPECT_FALSE(whole.stopped);
            for (int last = 1; last < list.RowCount(); ++last) {
                // The fifth argument stops naming at row last. The rows up to it must match the
                // full preview exactly, and stages come back only once row 7 is within reach.
                const RecipeNames view = chain.preview(list, folders, fields, 7, last);
                ASSERT_EQ(view.rows.size(), static_cast<std::size_t>(last + 1));
                for (int row = 1; row <= last; ++row) {
                    SCOPED_TRACE(per + " row " + std::to_string(row) + " of " +
                                 std::to_string(last));
                    EXPECT_EQ(view.rows[row].newName, whole.rows[row].newName);
                    EXPECT_EQ(view.rows[row].mark, whole.rows[row].mark);
                }
                EXPECT_EQ(view.stages, last >= 7 ? whole.stages : std::vector<std::string>());
            }
            // Each combination must really produce clashes or changes, so the row comparison above
            // is not trivially true.
            EXPECT_GT(onClash == OnClash::Fail ? whole.clashes : whole.changed, 0);
        }
    }
    // A watch that says stop ends the preview there.
    Recipe recipe;
    recipe.steps.push_back(with(StepKind::Case));
    FolderNames folders(posixFileSystem());
    RowFields fields(list, {});
    int reached = 0;
    // The watch is called with each row number and returns whether to go on. Returning false at
    // row 5 stops the preview and sets stopped.
    const RecipeNames stopped = RecipeChain(recipe, list.locale())
                                    .preview(list, folders, fields, -1, -1, [&reached](int row) {
                                        reached = row;
                                        return row < 5;
                                    });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(reached, 5);
}

TEST_F(RecipeTest, StagesShowTheNameAfterEachStep) {
    RenameList list;
    list.fill({"/q/IMG 1.jpg"}, posixPathRule);
    Recipe recipe;
    recipe.steps.push_back(with(StepKind::Replace, [](RecipeStep& s) {
        s.find = "IMG";
        s.with = "Trip";
    }));
    recipe.steps.push_back(
        with(StepKind::Case, [](RecipeStep& s) { s.caseMode = CaseMode::Lower; }));
    recipe.steps.push_back(with(StepKind::Pad, [](RecipeStep& s) { s.width = 2; }));
    FolderNames folders(posixFileSystem());
    RowFields fields(list, {});
    // Stages are asked for row 1. The first entry is the old name, then one entry follows each
    // step: the pad step turns "1" into "01".
    const RecipeNames names = RecipeChain(recipe, list.locale()).preview(list, folders, fields, 1);
    EXPECT_EQ(names.stages, (std::vector<std::string>{"IMG 1", "Trip 1", "trip 1", "trip 01"}));
}

// One step of every kind with settings away from their defaults: a quote, a backslash, a newline
// and Chinese text that the file must escape, a negative start, a disabled step. The round-trip
// tests check that each setting is kept.
Recipe everyKind() {
    Recipe recipe;
    recipe.onClash = OnClash::Suffix;
    recipe.steps = {
        with(StepKind::Replace,
             [](RecipeStep& s) {
                 s.find = "a\"b\\";
                 s.with = "线\n";
                 s.regex = false;
                 s.ignoreCase = true;
             }),
        with(StepKind::Template,
             [](RecipeStep& s) {
                 s.pattern = "{name}_{n:03}";
                 s.start = -5;
                 s.step = 2;
                 s.per = "folder";
             }),
        with(StepKind::Date, [](RecipeStep& s) { s.pattern = "%Y-%m"; }),
        with(StepKind::Map,
             [](RecipeStep& s) {
                 s.workbook = "w.xlsx";
                 s.sheet = "表";
                 s.keyColumn = "k";
                 s.valueColumn = "v";
                 s.keyField = "sample";
             }),
        with(StepKind::Plate,
             [](RecipeStep& s) {
                 s.workbook = "p.xlsx";
                 s.sheet = "板图";
                 s.block = 2;
                 s.keyField = "well";
             }),
        with(StepKind::Case,
             [](RecipeStep& s) {
                 s.caseMode = CaseMode::Sentence;
                 s.enabled = false;
             }),
        with(StepKind::Pinyin,
             [](RecipeStep& s) {
                 s.tones = PinyinTones::Numbers;
                 s.separator = " ";
                 s.capitals = true;
             }),
        with(StepKind::Chinese, [](RecipeStep& s) { s.toTraditional = true; }),
        with(StepKind::Translit),
        with(StepKind::Insert,
             [](RecipeStep& s) {
                 s.text = "x";
                 s.position = 3;
                 s.fromEnd = true;
                 s.before = "y";
             }),
        with(StepKind::Remove,
             [](RecipeStep& s) {
                 s.remove = RemoveWhat::Outside;
                 s.keep = "abc";
                 s.position = 1;
                 s.count = 4;
             }),
        with(StepKind::Trim, [](RecipeStep& s) { s.collapse = false; }),
        with(StepKind::Pad, [](RecipeStep& s) { s.width = 5; }),
    };
    return recipe;
}

TEST_F(RecipeTest, FileRoundTripKeepsEverySetting) {
    const Recipe recipe = everyKind();
    const std::string text = recipeText(recipe, "made by a test");
    // rfind with position 0 is a starts-with test: the text opens with the comment line and then
    // "version = 1".
    EXPECT_EQ(text.rfind("# made by a test\nversion = 1\n", 0), 0u);
    EXPECT_EQ(parseRecipe(text, "r.toml"), recipe);
    // Writing the parsed recipe again gives the same text, so saving a file that was read in does
    // not change it.
    EXPECT_EQ(recipeText(parseRecipe(text, "r.toml"), "made by a test"), text);
}

// Dots in text and comments are no key parts, however many a line holds.
TEST_F(RecipeTest, DotsInTextAndCommentsAreNoNesting) {
    const std::string dots(500, '.');
    // 500 dots inside basic, literal, multi-line basic (with an escaped quote) and multi-line
    // literal strings. The depth limit checked in the refused-file test must count only dots in
    // keys, not these.
    const std::vector<std::string> finds{
        "\"" + dots + "\"",
        "'" + dots + "'",
        "\"\"\"\n" + dots + "\\\"\"\"" + dots + "\"\"\"",
        "'''" + dots + "\n" + dots + "'''",
    };
    for (const std::string& find : finds) {
        // Dots also appear in a comment after the version and after the with value.
        const std::string text = "version = 1 # " + dots + "\n[[step]]\nkind = \"replace\"\n" +
                                 "find = " + find + "\nwith = \"" + dots + "\" # " + dots + "\n";
        const Recipe recipe = parseRecipe(text, "r.toml");
        ASSERT_EQ(recipe.steps.size(), 1u) << find;
        EXPECT_NE(recipe.steps[0].find.find(dots), std::string::npos) << find;
    }
}

TEST_F(RecipeTest, WrittenFileReadsBack) {
    TempDir dir;
    const std::string path = dir.prefix() + "r.toml";
    writeRecipeFile(path, everyKind(), "made by a test");
    EXPECT_EQ(readRecipeFile(path), everyKind());
    // The text is written to a separate file first, and no ".part" file may be left next to the
    // target afterwards.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// The text goes to a file of a fresh name beside the target: a link left at
// a fixed name such as "r.toml.part" led it into the file the link points to.
TEST_F(RecipeTest, WritingFollowsNoLinkBesideTheTarget) {
    TempDir dir;
    dir.write("mine.txt", "mine\n");
    std::filesystem::create_symlink(dir.path() / "mine.txt", dir.path() / "r.toml.part");
    writeRecipeFile(dir.prefix() + "r.toml", everyKind(), "made by a test");
    EXPECT_EQ(dir.read("mine.txt"), "mine\n");
    // The target must end up as a regular file, not as the link or a copy of where it points.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.path() / "r.toml")));
    EXPECT_EQ(readRecipeFile(dir.prefix() + "r.toml"), everyKind());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Exactly three entries: the untouched link stays, and no temporary file is left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"mine.txt", "r.toml", "r.toml.part"}));
    // As open(2) makes a new file, not the owner-only mode of a temporary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat((dir.prefix() + "r.toml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// message is a prefix of the expected error text, and the rest may vary.
struct RefusedCase {
    const char* what;
    std::string text;
    std::string message;
};

TEST_F(RecipeTest, RefusedFilesSayWhereAndWhat) {
    std::string deep = "version = 1\nx = ";
    for (int i = 0; i < 2000; ++i)
        deep += "[";
    // toml++ walks the tables a key path makes one call per part; a path of a
    // hundred thousand parts, well within the size limit, ran off the stack.
    std::string dottedKey = "version = 1\na";
    std::string dottedTable = "version = 1\n[a";
    // Each key becomes "a" followed by 131,000 ".a" parts, and the table header gets the same
    // parts.
    for (int i = 0; i < 131'000; ++i) {
        dottedKey += ".a";
        dottedTable += ".a";
    }
    dottedKey += " = 1\n";
    dottedTable += "]\n";
    const std::vector<RefusedCase> cases{
        {"not TOML", "version = 1\nthis is not toml\n", "r.toml:2: not TOML"},
        {"no version", "on_clash = \"fail\"\n", "r.toml:1: version is missing"},
        {"newer version", "version = 2\n",
         "r.toml:1: the recipe's version 2 is newer than this program"},
        {"unknown top key", "version = 1\ncolour = 1\n", "r.toml:2: unknown key colour"},
        {"bad on_clash", "version = 1\non_clash = \"overwrite\"\n",
         "r.toml:2: on_clash must be one of fail, suffix"},
        {"unknown kind", "version = 1\n[[step]]\nkind = \"shuffle\"\n",
         "r.toml:3: unknown step kind \"shuffle\""},
        {"no kind", "version = 1\n[[step]]\nfind = \"a\"\n", "r.toml:2: the step has no kind"},
        {"unknown key of a kind", "version = 1\n[[step]]\nkind = \"case\"\nwidth = 3\n",
         "r.toml:4: a case step has no key width"},
        {"wrong type", "version = 1\n[[step]]\nkind = \"pad\"\nwidth = \"3\"\n",
         "r.toml:4: width must be a whole number"},
        {"unknown choice", "version = 1\n[[step]]\nkind = \"case\"\nto = \"shout\"\n",
         "r.toml:4: to must be one of lower, upper, title, sentence"},
        {"bad regex", "version = 1\n[[step]]\nkind = \"replace\"\nfind = \"(a\"\nregex = true\n",
         "r.toml:2: "},
        {"unknown field", "version = 1\n[[step]]\nkind = \"template\"\ntemplate = \"{colour}\"\n",
         "r.toml:2: The template is wrong"},
        {"unknown counter field",
         "version = 1\n[[step]]\nkind = \"template\"\ntemplate = \"{n}\"\nper = \"colour\"\n",
         "r.toml:2: the field colour is unknown"},
        {"nested table in a step", "version = 1\n[[step]]\nkind = \"trim\"\ncollapse = { a = 1 }\n",
         "r.toml:4: collapse must be true or false"},
        {"deeply nested", deep, "r.toml:2: not TOML"},
        {"key of many parts", dottedKey, "r.toml:2: nested too deeply"},
        {"table of many parts", dottedTable, "r.toml:2: nested too deeply"},
        {"many parts inside a step",
         "version = 1\n[[step]]\nkind = \"trim\"\n" + dottedKey.substr(12),
         "r.toml:4: nested too deeply"},
        {"very large", "version = 1\n" + std::string(recipeFileLimit, '#'),
         "r.toml:1: too large for a recipe"},
    };
    // Each case must throw RecipeFileError. A parse that returns counts as a failure, and the
    // message must start with the expected file, line and words.
    for (const RefusedCase& c : cases) {
        try {
            parseRecipe(c.text, "r.toml");
            ADD_FAILURE() << c.what << ": read";
        } catch (const RecipeFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u)
                << c.what << ": " << error.what();
        }
    }
}

// The examples the package installs read, and are written as the program
// writes them, so a user who saves one over gets the same text.
TEST_F(RecipeTest, ShippedExamplesReadAndRoundTrip) {
    // QUORBEL_FIXTURES is a build-time path, and the installed recipes sit two levels above it,
    // under data/recipes.
    const std::filesystem::path folder =
        std::filesystem::path(QUORBEL_FIXTURES) / ".." / ".." / "data" / "recipes";
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Each example begins with "# " and a comment, and the text after those two characters up
        // to the first newline is reused when writing it back.
        const std::string comment = text.substr(2, text.find('\n') - 2);
        const Recipe recipe = readRecipeFile(path);
        EXPECT_FALSE(recipe.steps.empty()) << path;
        // Re-writing with the same comment must give the file byte for byte, so a user saving over
        // an example changes nothing.
        EXPECT_EQ(recipeText(recipe, comment), text) << path;
        // Building the chain checks each step's settings, as the next test shows it throws
        // RecipeError otherwise.
        RecipeChain(recipe, LocaleFormat{});
        ++examples;
    }
    // The count pins how many examples are shipped, so an added or lost file fails here.
    EXPECT_EQ(examples, 4);
}

TEST_F(RecipeTest, BadStepNamesItsNumber) {
    Recipe recipe;
    recipe.steps.push_back(with(StepKind::Trim));
    recipe.steps.push_back(with(StepKind::Map, [](RecipeStep& s) {
        s.workbook = "/nonexistent-quorbel/w.xlsx";
        s.keyColumn = "k";
        s.valueColumn = "v";
    }));
    try {
        // The chain's constructor already rejects the map step because the workbook is missing,
        // before any preview runs.
        RecipeChain chain(recipe, LocaleFormat{});
        ADD_FAILURE() << "accepted";
    } catch (const RecipeError& error) {
        // Steps are numbered from 1 with their kind, so the failing map step reads "Step 2 (map)",
        // followed by the workbook path.
        EXPECT_EQ(std::string(error.what()).rfind("Step 2 (map): /nonexistent-quorbel/w.xlsx: ", 0),
                  0u)
            << error.what();
    }
}

} // namespace
} // namespace quorbel
