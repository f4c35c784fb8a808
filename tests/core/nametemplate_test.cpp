// SPDX-License-Identifier: GPL-3.0-or-later
#include "abifwriter.h"
#include "global/coretext.h"
#include "global/pathsplit.h"
#include "numbering/nametemplate.h"
#include "numbering/templatenamer.h"
#include "platform/posixfilesystem.h"
#include "renamelist/renamelist.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorbel {
namespace {

namespace fs = std::filesystem;

// Makes a gtest-valid name: every byte that is not a letter or digit, each byte of a multibyte
// character included, becomes '_', and an empty text becomes "empty". Texts differing only in
// punctuation would collide, hence the index appended where it is used.
std::string testName(const std::string& text) {
    std::string name;
    for (char ch : text)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name.empty() ? "empty" : name;
}

// Each value holds its text, an optional time, and an optional number, as "taken" and "track"
// show. The texts carry a slash, a tab, outer blanks and a blank-only album, so that the expand
// cases can show how such values are cleaned.
const FieldMap values{
    {"name", {"IMG_0001", {}, {}}},
    {"artist", {"  AC/DC ", {}, {}}},
    {"title", {"Back\tin Black", {}, {}}},
    {"track", {"3", {}, 3}},
    {"taken", {"2025-07-14 09:30:05", TakenTime{2025, 7, 14, 9, 30, 5}, {}}},
    {"sample", {"pUC19-F", {}, {}}},
    {"well", {"B9", {}, {}}},
    {"album", {"   ", {}, {}}},
    {"Exif.Photo.FNumber", {"28/10", {}, {}}},
    {"abif.CTNM1", {"Plate42", {}, {}}},
};

// counter is what {n} expands to; an expected nullopt means expand gives no name.
struct ExpandCase {
    std::string text;
    std::int32_t counter;
    std::optional<std::string> expected;
};

// Worked from the table: "{well:A01}" pads B9 to B09, while A1 keeps it. A bare {taken} uses the
// same layout as %Y%m%d_%H%M%S, and {n:3} on -3 counts the sign in the width (-03). "|x" supplies
// x when the field is missing or blank, cleaned like any value (a/b to a_b). A missing field with
// no fallback, an empty fallback, or a name of "." gives nullopt, even with literal text around
// it.
const ExpandCase expandCases[] = {
    {"{sample}_{well}", 1, "pUC19-F_B9"},
    {"{sample}_{well:A01}", 1, "pUC19-F_B09"},
    {"{well:A1}", 1, "B9"},
    {"{artist} - {title}", 1, "AC_DC - Back_in Black"},
    {"{track:02} {title}", 1, "03 Back_in Black"},
    {"{taken:%Y%m%d_%H%M%S}", 1, "20250714_093005"},
    {"{taken}", 1, "20250714_093005"},
    {"{taken:%Y-%m}", 1, "2025-07"},
    {"{n:03}_{name}", 7, "007_IMG_0001"},
    {"{n}", -3, "-3"},
    {"{n:3}", -3, "-03"},
    {"{{literal}} {name}", 1, "{literal} IMG_0001"},
    {"}}{{", 1, "}{"},
    {"{composer|Unknown}", 1, "Unknown"},
    {"{composer|a/b}", 1, "a_b"},
    {"{album|Empty}", 1, "Empty"},
    {"{artist|Unknown}", 1, "AC_DC"},
    {"{composer}", 1, std::nullopt},
    {"x{composer}y", 1, std::nullopt},
    {"{album}", 1, std::nullopt},
    {"{composer|}", 1, std::nullopt},
    {"{Exif.Photo.FNumber}", 1, "28_10"},
    {"{abif.CTNM1}_{well}", 1, "Plate42_B9"},
    {"{abif.CTNM2|none}", 1, "none"},
    {"{composer|.}", 1, std::nullopt},
    {"..{composer|}", 1, std::nullopt},
    {"plain", 1, "plain"},
};

class TemplateExpand : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(TemplateExpand, FillsTheFieldsSafely) {
    // "composer" stands for a field the file lacks; it is no field name, so
    // the table gives it through a template of a real one.
    std::string text = GetParam().text;
    // Searching again from the start each time still ends, since "genre" holds no "composer";
    // values has no "genre" entry, so it is the missing field.
    for (std::size_t at; (at = text.find("composer")) != std::string::npos;)
        text.replace(at, 8, "genre");
    const NameTemplate nameTemplate(text);
    // Every template in this table is valid, so the constructor is not expected to throw here.
    EXPECT_EQ(nameTemplate.expand(values, GetParam().counter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateExpand, ::testing::ValuesIn(expandCases),
                         [](const auto& info) {
                             // The index keeps names unique where testName maps two templates to
                             // the same text.
                             return testName(info.param.text) + "_" + std::to_string(info.index);
                         });

// message is searched for inside what(), so a case need give only the part it checks.
struct ErrorCase {
    std::string text;
    std::string message; // in English
};

// Positions count characters from 1, not bytes. In "é{colour}" the field name starts at character
// 3, though it lies at byte 4. An unmatched { is reported where it stands, and "ab{sample{well}"
// points at the first { because another { comes before any }.
const ErrorCase errorCases[] = {
    {"", "The template cannot be empty"},
    {"{sample", "at character 1: a { has no }"},
    {"ab{sample{well}", "at character 3: a { has no }"},
    {"a}b", "at character 2: a } has no {"},
    {"{}", "at character 1: a field name is missing"},
    {"x{colour}", "at character 3: the field colour is unknown"},
    {"{Exif.Photo}", "the field Exif.Photo is unknown"},
    {"{abif.CTNM}", "the field abif.CTNM is unknown"},
    {"a/{name}", "at character 2: a name cannot hold /"},
    {"{name:03}", "{name} takes no format"},
    {"{n:x3}", "the format of {n} is a width"},
    {"{well:B2}", "the format of {well} is A01 or A1"},
    {"{taken:%Q}", "%Q is unknown"},
    {"é{colour}", "at character 3"},
};

class TemplateErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TemplateErrors, SayWhatAndWhere) {
    // The messages are compared in English; the language is set back to Chinese at the end of the
    // test.
    setCoreLanguage(Language::English);
    try {
        // Construction alone checks the template; reaching the next line means it was accepted.
        NameTemplate nameTemplate(GetParam().text);
        ADD_FAILURE() << "accepted";
    } catch (const TemplateError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
            << error.what();
    }
    setCoreLanguage(Language::Chinese);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateErrors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) {
                             return testName(info.param.text) + "_" + std::to_string(info.index);
                         });

// sources() tells which kinds of file reading a template needs, and request() which fields. Dotted
// metadata keys such as abif.CTNM1 go to keys and plain fields to names; a counter-only template
// needs no file or trace reading.
TEST(NameTemplate, ReadsOnlyTheSourcesItsFieldsNeed) {
    const NameTemplate traces("{sample}_{well}_{abif.CTNM1}");
    EXPECT_TRUE(traces.sources().trace);
    EXPECT_FALSE(traces.sources().picture || traces.sources().audio || traces.sources().file);
    EXPECT_EQ(traces.request().keys, std::set<std::string>{"abif.CTNM1"});
    EXPECT_EQ(traces.request().names, (std::set<std::string>{"sample", "well"}));
    EXPECT_FALSE(traces.request().wants("model"));
    const NameTemplate counter("{n:03}");
    EXPECT_FALSE(counter.sources().file || counter.sources().trace);
}

// A folder of traces and other files named by one template: the rows' order,
// same-name suffixes, a name already in the folder, rows without a value.
class TemplateNamerFolder : public ::testing::Test {
protected:
    // Writes the file and records its full path; list rows follow the order of the calls.
    void add(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        paths.push_back(dir.prefix() + name);
    }
    // The list is refilled from paths on each call, so a test that changes paths sees the new
    // files. TemplateCounter is start and step, as {10, 5} giving 010, 015, 020 shows. The whole
    // result is kept for its counts.
    std::vector<NumberedName> names(const std::string& text, TemplateCounter counter = {}) {
        list.fill(paths, posixPathRule);
        TemplateNamer namer(list, posixFileSystem());
        result = namer.names(NameTemplate(text), counter);
        return result.names;
    }

    test::TempDir dir;
    std::vector<std::string> paths;
    RenameList list;
    TemplateNames result;
};

TEST_F(TemplateNamerFolder, TracesBySampleAndWell) {
    add("run1_001.ab1", test::abifTrace("pUC19", "A1"));
    add("run1_002.ab1", test::abifTrace("pUC19", "A1"));
    add("run1_003.ab1", test::abifTrace("M13/rev", "B12"));
    add("notes.txt", "no trace");
    add("run1_004.ab1", test::abifTrace("pUC19", "A1"));
    // Written into the folder but not added to the list, so the name is already taken on disk.
    dir.write("pUC19_A01_3.ab1", "already there");
    // Worked: rows 1, 2 and 5 share pUC19_A01. Row 2 becomes _2, and row 5 would be _3, but that
    // file exists, so it becomes _4. Row 4 (notes.txt) has no sample and is left out. M13/rev
    // becomes M13_rev, and B12 is already two digits.
    EXPECT_EQ(names("{sample}_{well:A01}"),
              (std::vector<NumberedName>{
                  {1, "pUC19_A01"}, {2, "pUC19_A01_2"}, {3, "M13_rev_B12"}, {5, "pUC19_A01_4"}}));
    // The row without a sample is counted here as well as being left out of names.
    EXPECT_EQ(result.withoutValue, 1);
    setCoreLanguage(Language::English);
    EXPECT_EQ(templateNamedStatusText(result),
              "Named 4 files by template, 1 without a value for a field");
    setCoreLanguage(Language::Chinese);
    // The same counts in the Chinese status text.
    EXPECT_EQ(templateNamedStatusText(result), "按模板命名 4 个文件, 1 个文件缺少字段的值");
}

TEST_F(TemplateNamerFolder, TheCounterStartsAndStepsAsNumberingDoes) {
    add("a.txt", "");
    add("b.txt", "");
    add("c.txt", "");
    EXPECT_EQ(names("{n:03}_{name}", {10, 5}),
              (std::vector<NumberedName>{{1, "010_a"}, {2, "015_b"}, {3, "020_c"}}));
    // Start INT_MAX, step 1 over three rows: the third value wraps to -2147483647, as
    // generateNames wraps.
    EXPECT_EQ(names("{n}", {2147483647, 1}).back().name, "-2147483647");
}

TEST_F(TemplateNamerFolder, TheCounterCountsOnlyTheRowsNamed) {
    add("t1.ab1", test::abifTrace("S", "A1"));
    add("notes.txt", "no trace");
    add("t2.ab1", test::abifTrace("S", "A2"));
    // notes.txt gives no name and takes no counter value, so t2 on row 3 gets 02.
    EXPECT_EQ(names("{sample}_{n:02}"), (std::vector<NumberedName>{{1, "S_01"}, {3, "S_02"}}));
}

TEST_F(TemplateNamerFolder, NamingTwiceChangesNothing) {
    add("x.ab1", test::abifTrace("S", "C3"));
    add("y.ab1", test::abifTrace("S", "C3"));
    EXPECT_EQ(names("{sample}_{well}"), (std::vector<NumberedName>{{1, "S_C3"}, {2, "S_C3_2"}}));
    // The files now carry the names just proposed.
    fs::rename(dir.path() / "x.ab1", dir.path() / "S_C3.ab1");
    fs::rename(dir.path() / "y.ab1", dir.path() / "S_C3_2.ab1");
    paths = {dir.prefix() + "S_C3.ab1", dir.prefix() + "S_C3_2.ab1"};
    // Each file's own current name is not treated as taken, so naming again proposes the same
    // names with the same suffixes.
    EXPECT_EQ(names("{sample}_{well}"), (std::vector<NumberedName>{{1, "S_C3"}, {2, "S_C3_2"}}));
}

TEST(TemplateNamer, APreviewReadsEachFileOnceWhileTheTemplateIsTyped) {
    RenameList list;
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i)
        paths.push_back("/nowhere/f" + std::to_string(i) + ".ab1");
    list.fill(paths, posixPathRule);
    int reads = 0;
    // The third argument replaces the field reader; it counts calls and gives the file name as
    // sample, so the paths need not exist.
    TemplateNamer namer(
        list, posixFileSystem(),
        [&reads](const FileLocation& file, const FieldSources&, const FieldRequest&) {
            ++reads;
            return FieldMap{{"sample", {file.name, {}, {}}}};
        });
    // The third argument to names limits the preview to the first 6 rows; four templates read
    // those 6 files only once between them.
    for (const char* typed : {"{sample}", "{sample}_", "{sample}_x", "{sample}_x{n}"})
        namer.names(NameTemplate(typed), {}, 6);
    EXPECT_EQ(reads, 6);
    // A full run reads only the 14 rows not read before, making 20 in all.
    EXPECT_EQ(namer.names(NameTemplate("{sample}"), {}).names.size(), 20u);
    EXPECT_EQ(reads, 20);
}

} // namespace
} // namespace quorbel
