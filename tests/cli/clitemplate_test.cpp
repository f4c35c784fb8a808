// SPDX-License-Identifier: GPL-3.0-or-later
// quorbel-cli --template, --fields and --well-from-file, run for real on
// temporary directories of traces the tests write and tagged fixtures.
#include "clirunner.h"
#include "core/abifwriter.h"
#include "core/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorbel::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The fixtures root comes from the QUORBEL_FIXTURES build definition; the rename tests copy from
// its fields folder, and the plate test reads a workbook under mapping/plates.
const std::string fixtures = QUORBEL_FIXTURES;

// Takes the arguments by value and returns them with the files appended, so options always come
// before the file names; with({"--check"}, arguments) puts --check ahead of the whole earlier
// list.
Names with(Names arguments, const Names& files) {
    arguments.insert(arguments.end(), files.begin(), files.end());
    return arguments;
}

// Copies each named fixture into the temporary folder under the same name; copy_file with default
// options throws if the target exists, so the list must not repeat a name.
void copyFixtures(const TempDir& dir, const Names& files) {
    for (const std::string& file : files)
        fs::copy_file(fixtures + "/fields/" + file, dir.path() / file);
}

// A plate's traces named by the sequencer's numbering, with one sample run
// twice, one name already taken and a file that is no trace.
TEST(CliTemplate, NamesTracesBySampleAndWellThenUndoes) {
    TempDir dir;
    dir.write("run7_01.ab1", abifTrace("pUC19-F", "A1"));
    dir.write("run7_02.ab1", abifTrace("pUC19-F", "A1"));
    dir.write("run7_03.ab1", abifTrace("M13/rev", "H12"));
    dir.write("run7_04.ab1", abifTrace("Kan", "C3"));
    dir.write("notes.txt", "plate 7");
    touchFiles(dir.path(), {"Kan_C03.ab1"});
    const Names files{"run7_01.ab1", "run7_02.ab1", "run7_03.ab1", "run7_04.ab1", "notes.txt"};
    // The :A01 form pads the well's number to two digits: A1 becomes A01, C3 becomes C03, and H12
    // stays as it is.
    const Names arguments = with({"--template", "{sample}_{well:A01}"}, files);
    // A --check run first, then the real run; the next comparison requires that the rows the check
    // predicts are exactly the rows the run reports.
    const CliResult check = runQuorbelCli(with({"--check"}, arguments), dir.path());
    EXPECT_EQ(check.status, 0) << check.err;
    const CliResult run = runQuorbelCli(with({"--export", "list.xlsx"}, arguments), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(check.out, expectedRows(run.out));
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"Kan_C03.ab1", "Kan_C03_2.ab1", "M13_rev_H12.ab1", "list.xlsx", "notes.txt",
                     "pUC19-F_A01.ab1", "pUC19-F_A01_2.ab1"}));
    // With no environment given, the summary comes in Chinese. It counts four files named by the
    // template and one whose fields have no value.
    EXPECT_EQ(run.err, "按模板命名 4 个文件, 1 个文件缺少字段的值\n成功替换 4 个文件\n");
    EXPECT_EQ(runQuorbelCli({"--history"}, dir.path()).status, 0);
    // Undo returns only the four traces; Kan_C03.ab1 was never renamed, and the exported list.xlsx
    // stays.
    const CliResult undo = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"Kan_C03.ab1", "list.xlsx", "notes.txt", "run7_01.ab1", "run7_02.ab1",
                     "run7_03.ab1", "run7_04.ab1"}));
}

TEST(CliTemplate, NamesSongsByTrackAndTitle) {
    TempDir dir;
    const Names songs{"song.mp3", "song.flac", "v1.mp3", "song.ogg"};
    copyFixtures(dir, songs);
    // The :02 form pads the track to two digits. song.flac and song.ogg both become "03 Intro",
    // but they do not clash because their extensions differ.
    const CliResult run =
        runQuorbelCli(with({"--template", "{track:02} {title}"}, songs), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"03 Intro.flac", "03 Intro.ogg", "03 Intro_Outro.mp3", "07 Old Song.mp3"}));
}

TEST(CliTemplate, NamesPhotosByDateAndCameraWithADefault) {
    TempDir dir;
    // The HEIC has no EXIF item exiv2 0.27 finds, the cut JPEG none at all: both stay.
    const Names photos{"photo.jpg", "photo.heic", "photo.dng", "truncated.jpg"};
    copyFixtures(dir, photos);
    // The date is formatted by %Y%m%d, and {lens|nolens} falls back to "nolens" when a file has no
    // lens, as the DNG shows.
    const CliResult run = runQuorbelCli(
        with({"--template", "{taken:%Y%m%d}_{model}_{lens|nolens}"}, photos), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"20230506_Raw Camera_nolens.dng", "20250714_Test Camera_Zoom 24-70mm.jpg",
                     "photo.heic", "truncated.jpg"}));
}

TEST(CliTemplate, TheCounterTakesStartAndStep) {
    TempDir dir;
    touchFiles(dir.path(), {"a.txt", "b.txt", "c.txt"});
    // The counter starts at 5 and adds 10 per file in argument order, so a, b and c get 5, 15 and
    // 25, each padded by :03 to three digits.
    const CliResult run = runQuorbelCli(
        {"--template", "{n:03}_{name}", "--start", "5", "--step", "10", "a.txt", "b.txt", "c.txt"},
        dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"005_a.txt", "015_b.txt", "025_c.txt"}));
}

TEST(CliTemplate, FieldsShowsWhatEachFileOffers) {
    TempDir dir;
    dir.write("t.ab1", abifTrace("S\t1", "B9"));
    copyFixtures(dir, {"photo.jpg"});
    const CliResult one = runQuorbelCli({"--fields", "t.ab1"}, dir.path());
    EXPECT_EQ(one.status, 0) << one.err;
    // With one file, the output begins with the name without its extension and the name of the
    // folder holding it; the tab inside the sample shows as \x09.
    EXPECT_EQ(one.out.find("name\tt\nfolder\t" + dir.path().filename().string() + "\n"), 0u)
        << one.out;
    for (const char* line : {"\nsample\tS\\x091\n", "\nwell\tB9\n", "\nrun\t2024-03-05 14:07:09\n",
                             "\ninstrument\t3730xl-01\n", "\nabif.CTNM1\tPlate42\n"})
        EXPECT_NE(one.out.find(line), std::string::npos) << line << one.out;
    // With several files, each block is headed "==> file <==" and separated from the previous
    // block by an empty line. A missing file makes the status 1 and is named on stderr, while the
    // readable files are still shown.
    const CliResult two = runQuorbelCli({"--fields", "t.ab1", "photo.jpg", "gone.jpg"}, dir.path());
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(two.out.find("==> t.ab1 <==\n"), 0u) << two.out;
    for (const char* line : {"\n\n==> photo.jpg <==\n", "\nmodel\tTest Camera\n", "\niso\t200\n",
                             "\nIptc.Application2.City\tBasel\n"})
        EXPECT_NE(two.out.find(line), std::string::npos) << line << two.out;
    EXPECT_NE(two.err.find("gone.jpg"), std::string::npos) << two.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"photo.jpg", "t.ab1"}));
}

// --fields takes its files as every rule does: as arguments, from a list or
// from a folder.
TEST(CliTemplate, FieldsTakesFilesFromAListOrAFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "plate");
    dir.write("plate/t1.ab1", abifTrace("S1", "B9"));
    dir.write("plate/t2.ab1", abifTrace("S2", "C3"));
    dir.write("list.txt", "plate/t2.ab1\n");
    for (const Names& arguments :
         {Names{"--fields", "--dir", "plate", "--type", "*.ab1"},
          Names{"--fields", "--files-from", "list.txt"}, Names{"--fields", "--files-from", "-"}}) {
        // Every form gets "plate/t1.ab1" on standard input, but only the "-" form reads it.
        // list.txt names only t2, and only the --dir form shows both traces.
        const CliResult result = runQuorbelCli(arguments, dir.path(), "plate/t1.ab1\n");
        EXPECT_EQ(result.status, 0) << result.err;
        const bool both = arguments[1] == "--dir";
        EXPECT_EQ(result.out.find("==> plate/t1.ab1 <==") != std::string::npos, both) << result.out;
        EXPECT_NE(result.out.find(arguments[2] == "list.txt" ? "\nsample\tS2\n" : "\nsample\tS1\n"),
                  std::string::npos)
            << result.out;
    }
    EXPECT_EQ(listDirectory(dir.path() / "plate"), (Names{"t1.ab1", "t2.ab1"}));
}

struct BadTemplateCase {
    const char* name;
    Names arguments;
    std::string message;
};

class BadTemplate : public ::testing::TestWithParam<BadTemplateCase> {};

// In English with LC_ALL=C, all in Chinese on a Chinese desktop.
TEST_P(BadTemplate, StopsBeforeAnyFileChanges) {
    for (const RunLanguage& language : bothLanguages()) {
        SCOPED_TRACE(language.name);
        TempDir dir;
        dir.write("a.ab1", abifTrace("S", "A1"));
        const Names arguments = with(GetParam().arguments, {"a.ab1"});
        const CliResult result = runQuorbelCli(arguments, dir.path(), {}, language.environment);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        if (!language.chinese) {
            EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
        }
        EXPECT_EQ(hasChineseWords(result.err, arguments), language.chinese) << result.err;
        EXPECT_EQ(listDirectory(dir.path()), (Names{"a.ab1"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BadTemplate,
    ::testing::Values(
        BadTemplateCase{"UnknownField",
                        {"--template", "{sample}_{colour}"},
                        "--template: The template is wrong at character 11: the field colour is "
                        "unknown"},
        BadTemplateCase{"Unclosed", {"--template", "x{sample"}, "at character 2: a { has no }"},
        BadTemplateCase{"Empty", {"--template", ""}, "The template cannot be empty"},
        BadTemplateCase{"StartWithoutARule", {"--start", "3", "--names", "-"}, "--start"},
        BadTemplateCase{
            "StepNotANumber", {"--template", "{n}", "--step", "two"}, "--step must be an integer"},
        BadTemplateCase{"TemplateAndNumber", {"--template", "{n}", "--number"}, "--number"},
        BadTemplateCase{
            "WellFromFileWithoutPlate", {"--template", "{n}", "--well-from-file"}, "--plate"}),
    [](const auto& info) { return std::string(info.param.name); });

// Traces named by anything at all find their sample in the plate layout by
// the well inside them.
TEST(CliTemplate, PlateTakesTheWellFromInsideTheTrace) {
    TempDir dir;
    // The file names carry no well. A01.ab1 holds an empty well, so it keeps its name even though
    // that name looks like a well, because the well is read only from inside the trace.
    dir.write("first.ab1", abifTrace("x", "A1"));
    dir.write("second.ab1", abifTrace("x", "C12"));
    dir.write("third.ab1", abifTrace("x", "b2"));
    dir.write("A01.ab1", abifTrace("x", ""));
    const Names files{"first.ab1", "second.ab1", "third.ab1", "A01.ab1"};
    const std::string book = fixtures + "/mapping/plates/lo-plates.xlsx";
    const CliResult run = runQuorbelCli(
        with({"--plate", book, "--sheet", "96孔", "--well-from-file"}, files), dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // A1 and C12 find S01 and S36 in the sheet, and the lowercase b2 still finds its sample.
    EXPECT_EQ(listDirectory(dir.path()), (Names{"A01.ab1", "S01.ab1", "S36.ab1", "样品-B2.ab1"}));
}

} // namespace
} // namespace quorbel::test
