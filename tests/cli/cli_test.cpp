// SPDX-License-Identifier: GPL-3.0-or-later
#include "clirunner.h"
#include "core/tempdir.h"
#include "mapping/workbookreader.h"
#include "renamelist/journalstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Root of the test data, fixed at build time. The mapping workbooks, plate workbooks and photos
// are found below it, and the BadInput and UsageErrorLanguage cases swap their BOOK and PLATES
// words for paths built from it.
const std::string fixtures = QUORBEL_FIXTURES;

// Every record is followed by `end`, the last one too. `lines({"a", "b"})` gives "a\nb\n", and
// with '\0' it gives "a\0b\0", the form that -0 reads. An empty list gives an empty string.
std::string lines(const Names& records, char end = '\n') {
    std::string text;
    for (const std::string& record : records)
        text.append(record).append(1, end);
    return text;
}

// The printed rows: "row TAB old TAB new TAB word", one a line.
Names outputRows(const std::string& out, char end = '\n') {
    // Splits on `end` without making an empty last row. Both "a\nb\n" and "a\nb" give {"a", "b"},
    // and an empty output gives no rows. An empty line in the middle, as in "a\n\nb", still
    // becomes an empty row.
    Names rows;
    size_t begin = 0;
    while (begin < out.size()) {
        const size_t stop = out.find(end, begin);
        rows.push_back(out.substr(begin, stop - begin));
        // When no terminator is left, `find` returns npos, so the `substr` above took the rest of
        // the text. `begin` then jumps to the end so the loop stops. Otherwise it moves just past
        // the terminator.
        begin = stop == std::string::npos ? out.size() : stop + 1;
    }
    return rows;
}

// One numbering run. `name` becomes the test's name, `options` go between --number and the four
// files, and `expectedFiles` is the folder afterwards, written in byte order (upper case before
// lower).
struct NumberingCase {
    const char* name;
    Names options;
    Names expectedFiles;
};

class NumberingOptions : public ::testing::TestWithParam<NumberingCase> {};

// The four files are always given in the same order, a b c d. The numbers therefore follow the
// argument order, and d.png shows that each row keeps its own extension.
TEST_P(NumberingOptions, RenamesAsTheDialogWould) {
    const NumberingCase& c = GetParam();
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "c.jpg", "d.png"});
    Names arguments = {"--number"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    for (const char* file : {"a.jpg", "b.jpg", "c.jpg", "d.png"})
        arguments.push_back(file);
    const CliResult result = runQuorbelCli(arguments, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), c.expectedFiles);
}

// Worked cases. Start 007 with step 3 gives 7, 10, 13, 16, kept three digits wide. " 9 " is
// trimmed to 9 and then counts 9 to 12, so "A B10" sorts before "A B9". First 3 and last 2 are
// swapped to rows 2–3, so only b and c are numbered. First 4 with last 99 is cut to row 4 alone.
// Start -03 with step +2 gives -3, -1, 1, 3, padded to three places with the zero in front of the
// sign ("0-3").
INSTANTIATE_TEST_SUITE_P(
    Cli, NumberingOptions,
    ::testing::Values(NumberingCase{"Defaults", {}, {"B01.jpg", "B02.jpg", "B03.jpg", "B04.png"}},
                      NumberingCase{"PrefixStartStep",
                                    {"--prefix", "P", "--start", "007", "--step", "3"},
                                    {"P007.jpg", "P010.jpg", "P013.jpg", "P016.png"}},
                      NumberingCase{"TrimmedLikeTheDialog",
                                    {"--prefix", " A B ", "--start", " 9 "},
                                    {"A B10.jpg", "A B11.jpg", "A B12.png", "A B9.jpg"}},
                      NumberingCase{"BackwardRangeIsSwapped",
                                    {"--first", "3", "--last", "2"},
                                    {"B01.jpg", "B02.jpg", "a.jpg", "d.png"}},
                      NumberingCase{"RangeBeyondTheListIsCut",
                                    {"--first", "4", "--last", "99", "--start", "$A"},
                                    {"B10.png", "a.jpg", "b.jpg", "c.jpg"}},
                      NumberingCase{"ZerosGoBeforeTheSign",
                                    {"--start=-03", "--step", "+2"},
                                    {"B0-1.jpg", "B0-3.jpg", "B001.jpg", "B003.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// "sub/../b.jpg" fails even though b.jpg exists, because the folder "sub" does not. The row keeps
// the path as typed, and its new name keeps the "sub/../" part. B02.jpg being present does not
// matter, because the missing file is what row 2 reports.
TEST(Cli, PrintsOneLinePerRowAndTheStatusText) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "B02.jpg"});
    const CliResult result =
        runQuorbelCli({"--number", "a.jpg", "sub/../b.jpg", "c.txt"}, dir.path());
    // Any failed row makes the exit status 1, even when other rows were renamed.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(outputRows(result.out),
              (Names{"1\ta.jpg\tB01.jpg\t成功", "2\tsub/../b.jpg\tsub/../B02.jpg\t失败,文件不存在",
                     "3\tc.txt\tB03.txt\t失败,文件不存在"}));
    // The status line on standard error counts only the rows that were really renamed: one here,
    // out of three rows.
    EXPECT_EQ(result.err, "成功替换 1 个文件\n");
}

// The directory import's rules: hidden files and folders stay out, names sort
// regardless of case, and the folder joins each name with one "/".
TEST(Cli, DirectoryScanFeedsTheListInItsOrder) {
    // "x.ab1" is a folder that matches the pattern. It must stay out of the list and stay in
    // place, as the final listing shows.
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "plate" / "x.ab1");
    touchFiles(dir.path() / "plate", {"B.ab1", "a.AB1", "c.seq", ".hidden.ab1"});
    const CliResult result =
        runQuorbelCli({"--dir", "plate", "--type", "*.ab1", "--number"}, dir.path());
    // The pattern matched "a.AB1", so the type filter ignores case. The names sort ignoring case
    // too: a.AB1 comes before B.ab1. Each new name keeps its file's own extension spelling, giving
    // B01.AB1 and B02.ab1.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(outputRows(result.out), (Names{"1\tplate/a.AB1\tplate/B01.AB1\t成功",
                                             "2\tplate/B.ab1\tplate/B02.ab1\t成功"}));
    EXPECT_EQ(listDirectory(dir.path() / "plate"),
              (Names{".hidden.ab1", "B01.AB1", "B02.ab1", "c.seq", "x.ab1"}));
}

// Rows are independent. Row 2 fails because B02.jpg already exists, while row 1 is still renamed.
// The existing B02.jpg and b.jpg stay as they were.
TEST(Cli, ReportsATargetThatExistsAndRenamesTheRest) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "B02.jpg"});
    const CliResult result = runQuorbelCli({"--number", "a.jpg", "b.jpg"}, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(outputRows(result.out),
              (Names{"1\ta.jpg\tB01.jpg\t成功", "2\tb.jpg\tB02.jpg\t失败,文件重复"}));
    EXPECT_EQ(listDirectory(dir.path()), (Names{"B01.jpg", "B02.jpg", "b.jpg"}));
}

// With -q, only the failing row reaches standard output and the status line is gone. The exit
// status still reports the failure.
TEST(Cli, QuietPrintsFailuresOnly) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "B02.jpg"});
    const CliResult result = runQuorbelCli({"-q", "--number", "a.jpg", "b.jpg"}, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "2\tb.jpg\tB02.jpg\t失败,文件重复\n");
    EXPECT_EQ(result.err, "");
}

// Whether a row failed is the run's own judgement, never its word read back:
// in either language, run or check, -q keeps the same rows and the exit status
// is the same.
TEST(Cli, QuietRowsAndExitStatusDoNotDependOnTheLanguage) {
    // One locale to run under. `taken` is the expected result word for a row whose new name
    // exists, and `english` chooses the prefix that a check puts before each predicted word.
    struct Language {
        Environment environment;
        std::string taken;
        bool english;
    };
    const Language languages[] = {{{{"LANG", "zh_CN.UTF-8"}}, "失败,文件重复", false},
                                  {{{"LC_ALL", "C"}}, "Failed: file exists", true}};
    for (const Language& language : languages) {
        for (const bool check : {true, false}) {
            SCOPED_TRACE(language.taken + (check ? " check" : " run"));
            const Names quiet = check ? Names{"-q", "--check"} : Names{"-q"};
            // Puts the quiet options in front of a copy of the arguments. In check mode this gives
            // "-q --check …", and otherwise "-q …".
            auto with = [&quiet](Names arguments) {
                arguments.insert(arguments.begin(), quiet.begin(), quiet.end());
                return arguments;
            };
            // Each pass uses a fresh folder. A renaming pass therefore cannot leave B01.jpg behind
            // for the next one, and each pass sees a, b, B02 and c.
            TempDir dir;
            touchFiles(dir.path(), {"a.jpg", "b.jpg", "B02.jpg", "c.jpg"});
            const CliResult failing = runQuorbelCli(with({"--number", "a.jpg", "b.jpg"}),
                                                    dir.path(), {}, language.environment);
            EXPECT_EQ(failing.status, 1);
            // A check marks each predicted word with the localized prefix that predictedWord adds,
            // and a real run writes the bare word. Either way, the same single row 2 is the one
            // that -q keeps.
            const std::string mark = !check ? "" : language.english ? "Expected: " : "预计:";
            EXPECT_EQ(failing.out, "2\tb.jpg\tB02.jpg\t" + mark + language.taken + "\n");
            // c.jpg numbered from 3 meets no existing name. A run without failures prints nothing
            // under -q and exits 0, in both languages and both modes.
            const CliResult clean = runQuorbelCli(with({"--number", "--start", "3", "c.jpg"}),
                                                  dir.path(), {}, language.environment);
            EXPECT_EQ(clean.status, 0) << clean.err;
            EXPECT_EQ(clean.out, "");
        }
    }
}

// The same sample sheet saved in three workbook formats. `workbook` is a file below the fixtures'
// mapping folder.
struct MappingCase {
    const char* name;
    const char* workbook;
};

class MappingOptions : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MappingOptions, RenamesFromTheSampleSheet) {
    TempDir dir;
    // "other.txt" has no row in the sheet. The other three names test a quote, a name in Chinese
    // and a plain camera name.
    touchFiles(dir.path(), {"IMG_0001.jpg", "O'Neil.ab1", "样品.seq", "other.txt"});
    const CliResult result = runQuorbelCli({"--map", fixtures + "/mapping/" + GetParam().workbook,
                                            "--sheet", "名单", "--key", "文件名", "--value", "新名",
                                            "IMG_0001.jpg", "O'Neil.ab1", "样品.seq", "other.txt"},
                                           dir.path());
    // An unmatched row is not a failure, so the status is 0. Standard error has two lines: how
    // many files the mapping matched (3), then how many were renamed (3).
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"B01.jpg", "oneil.ab1", "other.txt", "样品新.seq"}));
    EXPECT_EQ(result.err, "使用对应表对应 3 个文件\n成功替换 3 个文件\n");
    // The unmatched row is still printed, with an empty new-name column and the word for a file
    // kept unchanged.
    EXPECT_EQ(outputRows(result.out).back(), "4\tother.txt\t\t保持不变");
}

INSTANTIATE_TEST_SUITE_P(Cli, MappingOptions,
                         ::testing::Values(MappingCase{"Xls", "mapping.xls"},
                                           MappingCase{"Xlsx", "mapping.xlsx"},
                                           MappingCase{"Ods", "mapping.ods"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A workbook with matrix formulas (array formulas in the .xlsx), which once
// ended the program: the text results of the array become the new names.
TEST(Cli, MapsFromTheResultsOfAnArrayFormula) {
    // The new names come from the text results of an array formula in the sheet. Each file keeps
    // its ".ab1" extension, as with plain cells.
    TempDir dir;
    touchFiles(dir.path(), {"m1.ab1", "m2.ab1", "m3.ab1"});
    const CliResult result =
        runQuorbelCli({"--map", fixtures + "/mapping/producers/lo-excel.xlsx", "--sheet", "特性",
                       "--key", "原名", "--value", "矩阵文本", "m1.ab1", "m2.ab1", "m3.ab1"},
                      dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"m1-m.ab1", "m2-m.ab1", "m3-m.ab1"}));
}

// The key and value columns hold numbers. File names "007" and "12" must find their rows by
// numeric value, so leading zeros do not stop a match. The new names are written as the numbers
// read, here 1 and 1.5.
TEST(Cli, MapsNumberColumnsByTheirValue) {
    TempDir dir;
    touchFiles(dir.path(), {"007.ab1", "12.ab1"});
    const CliResult result =
        runQuorbelCli({"--map", fixtures + "/mapping/mapping.xls", "--sheet", "名单", "--key",
                       "序号 列", "--value", "编号", "007.ab1", "12.ab1"},
                      dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"1.5.ab1", "1.ab1"}));
}

// Any byte but "/" and NUL is a file name byte; NUL-separated lists carry them all.
TEST(Cli, NamesFromStandardInputKeepEveryByte) {
    // The old names hold a line break, a tab, a leading dash, two bytes that are not UTF-8, a
    // backslash and blanks at both ends. None of these would survive line-based input, which is
    // why NUL ends are used.
    TempDir dir;
    const Names oldNames = {"line\nbreak.ab1", "tab\there.seq", "-dash.txt",
                            "\xff\xfe.bin",    "back\\slash",   " blank "};
    // Blanks are kept around a name; a name of blanks only is refused as invalid.
    const Names newNames = {"new\nline", "new\ttab", "--opt", "\x01\x7f\x80", "\\", "  x "};
    touchFiles(dir.path(), oldNames);
    // The list is written in binary with a NUL after each name. ".list" starts with a dot and is
    // not given as a file, so it stays in the folder under its own name.
    std::ofstream(dir.path() / ".list", std::ios::binary) << lines(oldNames, '\0');
    // -0 makes both the file list and the names on standard input NUL-separated. The names pair
    // with the files in order: the first file gets "new\nline", and so on.
    const CliResult result = runQuorbelCli({"-0", "--files-from", ".list", "--names", "-"},
                                           dir.path(), lines(newNames, '\0'));
    EXPECT_EQ(result.status, 0) << result.err;
    // Each new name gets its file's extension. "-dash.txt" becomes "--opt.txt" and is not taken
    // for an option. "back\slash" has no extension, so it becomes "\" alone. " blank " becomes "
    // x " with its blanks intact.
    Names expected = {
        "  x ", ".list", "--opt.txt", "\\", "\x01\x7f\x80.bin", "new\nline.ab1", "new\ttab.seq"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listDirectory(dir.path()), expected);
    // With -0, rows are also printed with NUL ends and their bytes unescaped. That is why they are
    // split on '\0' here and can carry a raw line break inside.
    const Names rows = outputRows(result.out, '\0');
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "1\tline\nbreak.ab1\tnew\nline.ab1\t成功");
    EXPECT_EQ(rows[5], "6\t blank \t  x \t成功");
}

TEST(Cli, NameLinesFromStandardInputAndFilesAsArguments) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "c.jpg"});
    // CR LF as a Windows editor saves it; an empty line leaves its file alone.
    const CliResult result =
        runQuorbelCli({"--names", "-", "a.jpg", "b.jpg", "c.jpg"}, dir.path(), "x\r\n\r\nz");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"b.jpg", "x.jpg", "z.jpg"}));
}

TEST(Cli, FilesFromStandardInputSkipEmptyLines) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg"});
    // The empty line between the two paths is skipped, not read as a file, so two rows remain.
    // With --start 1 the numbers are one digit wide (B1, B2), unlike the default's B01.
    const CliResult result = runQuorbelCli({"--files-from", "-", "--number", "--start", "1"},
                                           dir.path(), "a.jpg\n\nb.jpg\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"B1.jpg", "B2.jpg"}));
}

// A list file is read through a small buffer, twice: paths straddle its reads,
// and the count of the first read must meet the paths of the second.
TEST(Cli, FilesFromAFileLongerThanItsReadBuffer) {
    TempDir dir;
    Names names;
    // The list opens with a UTF-8 byte-order mark, which must not become part of the first path.
    std::string list = "\xEF\xBB\xBF";
    for (int i = 0; i < 2000; ++i) {
        names.push_back("sample_" + std::string(40, 'x') + std::to_string(i) + ".ab1");
        // Absolute paths, with two line endings mixed. Rows where i % 3 is nonzero end in CR LF.
        // Rows 0, 3, 6, … end in "\n\n", which adds an empty line to skip. At about 2000 × (folder
        // + 56) bytes, the list spans many buffer reads.
        list += (dir.path() / names.back()).string() + (i % 3 ? "\r\n" : "\n\n");
    }
    touchFiles(dir.path(), names);
    std::ofstream(dir.path() / "list.txt", std::ios::binary) << list;
    const CliResult result = runQuorbelCli(
        {"--quiet", "--files-from", "list.txt", "--number", "--start", "1"}, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    const Names after = listDirectory(dir.path());
    // 2000 renamed files plus list.txt makes 2001 entries. Exactly 2000 names starting with "B"
    // shows that no path was lost, split or joined across a read boundary. "list.txt" starts with
    // a lower-case "l" and is not counted.
    EXPECT_EQ(after.size(), 2001u);
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string& name) { return name.starts_with("B"); }),
              2000);
}

TEST(Cli, HelpExplainsEveryOptionWithAnExample) {
    TempDir dir;
    // Run with LC_ALL=C so that the help is in English and "Example" can be searched for.
    const CliResult result = runQuorbelCli({"--help"}, dir.path(), {}, {{"LC_ALL", "C"}});
    EXPECT_EQ(result.status, 0);
    for (const char* option :
         {"--files-from", "--null",    "--dir",    "--type",        "--map",   "--sheet",
          "--key",        "--value",   "--number", "--prefix",      "--start", "--step",
          "--first",      "--last",    "--names",  "--check",       "--undo",  "--export",
          "--quiet",      "--replace", "--regex",  "--ignore-case", "--date"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    EXPECT_NE(result.out.find("Example"), std::string::npos);
}

// Duplicates, a swap, a chain in both orders, an existing target and a missing file.
TEST(Cli, CheckPredictsExactlyWhatTheRunDoes) {
    // b.jpg through f.jpg and taken.jpg exist, and gone.jpg does not. The names b, a, x, x, taken,
    // e, y give a swap (rows 1–2), two rows meeting one name (3–4), an existing target (5), and a
    // row whose target belongs to row 5's file (6). The last row's source is missing (7).
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "taken.jpg"});
    const Names files = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "gone.jpg"};
    const std::string names = lines({"b", "a", "x", "x", "taken", "e", "y"});
    Names arguments = {"--names", "-"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    Names check = arguments;
    check.insert(check.begin(), "--check");
    // The check runs first, on the untouched folder. `before` is taken after it, so an unchanged
    // listing proves the check renamed nothing.
    const CliResult predicted = runQuorbelCli(check, dir.path(), names);
    const Names before = listDirectory(dir.path());
    const CliResult ran = runQuorbelCli(arguments, dir.path(), names);
    EXPECT_EQ(before, (Names{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "taken.jpg"}));
    // The check's rows must match the run's rows as expectedRows gives them, and the exit status
    // must match as well. A check that differed from the run in any row would fail here.
    EXPECT_EQ(predicted.out, expectedRows(ran.out));
    EXPECT_EQ(predicted.status, ran.status);
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(predicted.err.find("预检: "), std::string::npos) << predicted.err;
}

TEST(Cli, UndoRenamesTheLastRunBack) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "c.jpg"});
    // After the run the folder holds B01.jpg, B02.jpg and c.jpg. c.jpg was not given, so it is
    // never touched.
    ASSERT_EQ(runQuorbelCli({"--number", "a.jpg", "b.jpg"}, dir.path()).status, 0);
    // The old name of b is taken meanwhile: that one way back is blocked.
    touchFiles(dir.path(), {"b.jpg"});
    const CliResult undo = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(undo.status, 1) << undo.err;
    // The undo prints absolute, resolved paths, as the run recorded them. The temporary folder is
    // resolved the same way so that the strings match even if it sits behind a symbolic link.
    const std::string real = std::filesystem::canonical(dir.path()).string() + "/";
    // The run's own rows, last first: number, where the file is, where it goes.
    EXPECT_EQ(outputRows(undo.out),
              (Names{"2\t" + real + "B02.jpg\t" + real + "b.jpg\t失败,文件重复",
                     "1\t" + real + "B01.jpg\t" + real + "a.jpg\t已撤销"}));
    // One file went back. The second line says that the run stays only partly undone, and that a
    // later --undo retries it before going any further back.
    EXPECT_EQ(undo.err, "撤销 1 个文件\nquorbel-cli: 有文件没有撤销;再次运行 --undo "
                        "会重试它们,然后才撤销更早的换名\n");
    EXPECT_EQ(listDirectory(dir.path()), (Names{"B02.jpg", "a.jpg", "b.jpg", "c.jpg"}));
    // The history records the run as partly undone with one file left, which is the mark the next
    // undo starts from.
    EXPECT_NE(runQuorbelCli({"--history"}, dir.path()).out.find("\t部分撤销,1 个文件未撤销\n"),
              std::string::npos);
    // Quiet, only the row left; once the way is free, the next undo finishes
    // the run before it goes on to any older one.
    EXPECT_EQ(runQuorbelCli({"--undo", "-q"}, dir.path()).out,
              "2\t" + real + "B02.jpg\t" + real + "b.jpg\t失败,文件重复\n");
    fs::remove(dir.path() / "b.jpg");
    // With b.jpg removed, the next undo retries only the row left. The other row is already back
    // and is passed over in silence. That empties the folder of numbered names and gives status 0.
    const CliResult again = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "2\t" + real + "B02.jpg\t" + real + "b.jpg\t已撤销\n");
    EXPECT_EQ(listDirectory(dir.path()), (Names{"a.jpg", "b.jpg", "c.jpg"}));
    // The run is now fully undone and no older run exists, so --undo ends with status 5 and its
    // message.
    const CliResult nothing = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(nothing.status, 5);
    EXPECT_EQ(nothing.err, "quorbel-cli: 没有可以撤销的换名\n");
}

// Undo prints its rows as the run does: escaped, or raw with -0.
TEST(Cli, UndoRowsAreEscapedUnlessNulSeparated) {
    TempDir dir;
    touchFiles(dir.path(), {"a\tb.t"});
    // The name holds a tab. Run and undo twice, the second time after the first undo has put
    // "a\tb.t" back.
    ASSERT_EQ(runQuorbelCli({"--names", "-", "a\tb.t"}, dir.path(), "c\n").status, 0);
    const std::string real = std::filesystem::canonical(dir.path()).string() + "/";
    // With -0 the tab in the old name stays a raw byte, and the row ends with NUL.
    EXPECT_EQ(runQuorbelCli({"--undo", "-0"}, dir.path()).out,
              lines({"1\t" + real + "c.t\t" + real + "a\tb.t\t已撤销"}, '\0'));
    ASSERT_EQ(runQuorbelCli({"--names", "-", "a\tb.t"}, dir.path(), "c\n").status, 0);
    // Without -0 the same tab is printed as "\x09", so the row's own tabs still separate exactly
    // four columns.
    EXPECT_EQ(runQuorbelCli({"--undo"}, dir.path()).out,
              "1\t" + real + "c.t\t" + real + "a\\x09b.t\t已撤销\n");
}

// Undo works on absolute paths: from another directory it moves the files the
// run moved, and never the same names where it is called.
TEST(Cli, UndoFromAnotherDirectoryMovesOnlyTheRunsFiles) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "d1");
    std::filesystem::create_directories(dir.path() / "d2");
    touchFiles(dir.path() / "d1", {"a.txt"});
    touchFiles(dir.path() / "d2", {"b.txt"});
    // Both working directories share one history.
    std::filesystem::create_directories(dir.path() / "d1" / ".state");
    // d2's history folder is a symbolic link to d1's, so a run made in d1 is the latest run seen
    // from d2.
    std::filesystem::create_directory_symlink("../d1/.state", dir.path() / "d2" / ".state");
    ASSERT_EQ(runQuorbelCli({"--names", "-", "a.txt"}, dir.path() / "d1", "b\n").status, 0);
    // The run renamed d1/a.txt to d1/b.txt. Undoing from d2 must use the recorded absolute path,
    // so d2/b.txt, which shares the name, stays where it is.
    ASSERT_EQ(runQuorbelCli({"--undo"}, dir.path() / "d2").status, 0);
    EXPECT_EQ(listDirectory(dir.path() / "d1"), (Names{"a.txt"}));
    EXPECT_EQ(listDirectory(dir.path() / "d2"), (Names{"b.txt"}));
}

// Each run that renames something is kept; undo walks back one run at a time,
// and a run that renames nothing leaves the history alone.
TEST(Cli, HistoryKeepsRunsAndUndoWalksBack) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "taken.jpg"});
    ASSERT_EQ(runQuorbelCli({"--names", "-", "a.jpg"}, dir.path(), "b\n").status, 0);
    ASSERT_EQ(runQuorbelCli({"--names", "-", "b.jpg"}, dir.path(), "c\n").status, 0);
    // The third run fails on every row because taken.jpg exists. Having renamed nothing, it adds
    // no run to the history.
    ASSERT_EQ(runQuorbelCli({"--names", "-", "c.jpg"}, dir.path(), "taken\n").status, 1);
    const CliResult history = runQuorbelCli({"--history"}, dir.path());
    EXPECT_EQ(history.status, 0);
    // Two lines are expected, one for each kept run. The newest comes first, numbered 2, and
    // reports one file and a finished run.
    EXPECT_EQ(std::count(history.out.begin(), history.out.end(), '\n'), 2) << history.out;
    EXPECT_TRUE(history.out.starts_with("2\t")) << history.out;
    EXPECT_NE(history.out.find("\t1 个文件\t已完成\n"), std::string::npos) << history.out;
    // The first undo reverses run 2 (c.jpg back to b.jpg), and the second reverses run 1 (b.jpg
    // back to a.jpg). Each undo marks its run undone, so the next one goes one run further back.
    ASSERT_EQ(runQuorbelCli({"--undo"}, dir.path()).status, 0);
    EXPECT_EQ(listDirectory(dir.path()), (Names{"b.jpg", "taken.jpg"}));
    ASSERT_EQ(runQuorbelCli({"--undo"}, dir.path()).status, 0);
    EXPECT_EQ(listDirectory(dir.path()), (Names{"a.jpg", "taken.jpg"}));
    EXPECT_NE(runQuorbelCli({"--history"}, dir.path()).out.find("\t已撤销\n"), std::string::npos);
}

// A run cut short before its first rename (its journal holds the header
// only): --undo says so with status 5 and moves nothing; the next --undo
// undoes the run before it.
TEST(Cli, UndoSpeaksOfARunInterruptedBeforeItRenamedAnything) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg"});
    ASSERT_EQ(runQuorbelCli({"--names", "-", "a.jpg"}, dir.path(), "b\n").status, 0);
    {
        // Opens the same history folder that the CLI uses in this working folder.
        const JournalStore store((dir.path() / ".state" / "quorbel").string());
        bool busy = false;
        std::string error;
        // The lock lives only inside these braces. Held any longer, the --undo below would find
        // the history busy and end with status 3.
        const auto lock = store.lock(busy, error);
        ASSERT_TRUE(lock) << error;
        // Starts a new run's journal, holding only its header, and renames nothing. This stands
        // for a run killed before its first batch.
        ASSERT_TRUE(store.start(*lock, error)) << error; // killed before its first batch
    }
    const CliResult interrupted = runQuorbelCli({"--undo"}, dir.path());
    // An undo that finds such a run moves nothing and reports status 6 with the message saying the
    // run was interrupted before renaming anything. It also marks that journal interrupted.
    EXPECT_EQ(interrupted.status, 6) << interrupted.err;
    EXPECT_NE(interrupted.err.find("在换名任何文件之前被中断"), std::string::npos)
        << interrupted.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"b.jpg"}));
    // That mark shows in the history as interrupted with nothing renamed. The next undo passes
    // over the marked journal and undoes the earlier run, bringing b.jpg back to a.jpg.
    EXPECT_NE(runQuorbelCli({"--history"}, dir.path()).out.find("\t被中断,没有换名\n"),
              std::string::npos);
    EXPECT_EQ(runQuorbelCli({"--undo"}, dir.path()).status, 0);
    EXPECT_EQ(listDirectory(dir.path()), (Names{"a.jpg"}));
}

// A program deletes the renamed file and writes a new one under its name,
// which takes the freed inode number: --undo leaves it, and says why.
TEST(Cli, UndoLeavesANewFileInAReusedInode) {
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg"});
    ASSERT_EQ(runQuorbelCli({"--names", "-", "a.jpg"}, dir.path(), "x\n").status, 0);
    // The renamed file's identity, kept to compare against the file written later under the same
    // name.
    struct stat before {};
    ASSERT_EQ(::stat((dir.path() / "x.jpg").c_str(), &before), 0);
    // Birth times are kept to the file system's clock tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::filesystem::remove(dir.path() / "x.jpg");
    touchFiles(dir.path(), {"x.jpg"});
    struct stat after {};
    ASSERT_EQ(::stat((dir.path() / "x.jpg").c_str(), &after), 0);
    // The test needs the new file to take the freed inode. On a file system that gives a different
    // number, the case cannot be built, so the test is skipped and not failed.
    if (after.st_ino != before.st_ino)
        GTEST_SKIP() << "the file system gave the new file another inode number";
    const CliResult undo = runQuorbelCli({"--undo"}, dir.path());
    // The device and inode match the journal, but the recorded stamp does not. The undo therefore
    // leaves x.jpg alone with the replaced-file word and status 1.
    EXPECT_EQ(undo.status, 1) << undo.err;
    EXPECT_NE(undo.out.find("\t失败,文件已被另一个文件替换"), std::string::npos) << undo.out;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"x.jpg"}));
}

// The real program killed with SIGKILL in the middle of a long run, with a
// decoy every 97th row (its file is missing and its new name belongs to another
// file): undo brings every file back and moves no decoy.
TEST(Cli, RunKilledMidwayIsUndoneWithoutTouchingDecoys) {
    // 20000 rows. Every 97th index (0, 97, 194, …) is a decoy with no f file but an existing g
    // file holding "decoy N", so that row's source is missing and its target is taken.
    constexpr int files = 20000;
    TempDir dir;
    std::string list;
    std::string names;
    for (int i = 0; i < files; ++i) {
        const std::string index = std::to_string(i);
        if (i % 97 == 0)
            std::ofstream(dir.path() / ("g" + index + ".t")) << "decoy " << index;
        else
            std::ofstream(dir.path() / ("f" + index + ".t")) << index;
        list += "f" + index + ".t\n";
        names += "g" + index + "\n";
    }
    std::ofstream(dir.path() / "list.txt") << list;
    const Names before = listDirectory(dir.path());
    // The run is killed once g6666.t exists. 6666 = 97 × 68 + 70 is not a multiple of 97, so that
    // name appears only when row 6666 was really renamed.
    const fs::path halfway = dir.path() / ("g" + std::to_string(files / 3) + ".t");
    ASSERT_TRUE(killQuorbelCliWhen({"--files-from", "list.txt", "--names", "-"}, dir.path(), names,
                                   [&] { return fs::exists(halfway); }));
    // Confirms that the kill came after at least one rename, so there is something to undo.
    ASSERT_NE(listDirectory(dir.path()), before);
    // The journal of a killed run has no end mark, and the history shows it as interrupted.
    EXPECT_NE(runQuorbelCli({"--history"}, dir.path()).out.find("\t被中断\n"), std::string::npos);
    const CliResult undo = runQuorbelCli({"--undo", "-q"}, dir.path());
    EXPECT_EQ(undo.status, 0) << undo.err;
    // With -q only failed rows would be printed. An empty output means no row was left in place,
    // even though the journal ends in the middle of a batch.
    EXPECT_EQ(undo.out, ""); // no row failed
    // The folder must be exactly as it was before the run. Each decoy must also still hold its own
    // text, so none was moved or written over by the undo.
    EXPECT_EQ(listDirectory(dir.path()), before);
    for (int i = 0; i < files; i += 97) {
        std::ifstream decoy(dir.path() / ("g" + std::to_string(i) + ".t"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(decoy), {}),
                  "decoy " + std::to_string(i));
    }
}

// A tab, a line break or a backslash in a name would break the output's lines
// and columns: they are escaped as the journal escapes them, unless -0 asks
// for the bytes as they are.
TEST(Cli, OutputEscapesNamesUnlessNulSeparated) {
    TempDir dir;
    touchFiles(dir.path(), {"t\tab.t", "n\nl.t", "b\\s.t"});
    const CliResult lined =
        runQuorbelCli({"--names", "-", "t\tab.t", "n\nl.t", "b\\s.t"}, dir.path(), "x\ny\nz\n");
    EXPECT_EQ(lined.status, 0) << lined.err;
    // Tab, line break and backslash are printed as "\x09", "\x0a" and "\x5c". Each row then stays
    // one line of four tab-separated columns, and the escape for a backslash keeps a literal "\x"
    // in a name readable unambiguously.
    EXPECT_EQ(lined.out, "1\tt\\x09ab.t\tx.t\t成功\n2\tn\\x0al.t\ty.t\t成功\n"
                         "3\tb\\x5cs.t\tz.t\t成功\n");
    touchFiles(dir.path(), {"p\tq.t"});
    std::ofstream(dir.path() / "names") << "r";
    const CliResult raw = runQuorbelCli({"-0", "--files-from", "-", "--names", "names"}, dir.path(),
                                        std::string("p\tq.t\0", 6));
    // With -0 the old name's tab is printed raw, and the row ends with NUL, not a line break.
    EXPECT_EQ(raw.out, std::string("1\tp\tq.t\tr.t\t成功") + '\0') << raw.err;
}

// `input` is fed to --names as given, whether from standard input or from a file. `expected` is
// the folder of a.t and b.t afterwards.
struct NameInputCase {
    const char* name;
    std::string input;
    Names expected;
};

class NameInput : public ::testing::TestWithParam<NameInputCase> {};

// A byte-order mark before the first name and an empty last line are the
// habits of text editors, not parts of a name.
// Standard input is read once as a block, a names file twice through a small
// buffer; both read the same names.
TEST_P(NameInput, ReadsTheNamesAUserMeant) {
    const NameInputCase& c = GetParam();
    for (const bool fromFile : {false, true}) {
        TempDir dir;
        touchFiles(dir.path(), {"a.t", "b.t"});
        // The names file is placed beside the temporary folder, not in it, so it never shows in
        // the listing. It is removed after each run.
        const std::filesystem::path names =
            dir.path().parent_path() / (dir.path().filename().string() + ".names");
        std::ofstream(names, std::ios::binary) << c.input;
        // Each case runs twice: once reading standard input in one block, once reading the file
        // through the small buffer. Both must give the same names.
        const CliResult result =
            runQuorbelCli({"--names", fromFile ? names.string() : "-", "a.t", "b.t"}, dir.path(),
                          fromFile ? "" : c.input);
        std::filesystem::remove(names);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(listDirectory(dir.path()), c.expected) << (fromFile ? "file" : "input");
    }
}

// The BOM, a final empty line and CR before LF are dropped, so "x\ny\n\n" is two names. A leading
// empty line is a real empty name, so a.t stays and b.t becomes y.t. A last name without a line
// end is still read.
INSTANTIATE_TEST_SUITE_P(
    Cli, NameInput,
    ::testing::Values(NameInputCase{"ByteOrderMark", "\xEF\xBB\xBFx\ny\n", {"x.t", "y.t"}},
                      NameInputCase{"FinalEmptyLine", "x\ny\n\n", {"x.t", "y.t"}},
                      NameInputCase{"EmptyLineKeepsItsFile", "\ny\n", {"a.t", "y.t"}},
                      NameInputCase{
                          "WindowsLineEnds", "\xEF\xBB\xBFx\r\ny\r\n\r\n", {"x.t", "y.t"}},
                      NameInputCase{"NoEndOnTheLastName", "x\ny", {"x.t", "y.t"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, DryRunIsTheCheck) {
    TempDir dir;
    touchFiles(dir.path(), {"a.t", "x.t"});
    // The three spellings are the same option. Each predicts that a.t cannot take x.t, which
    // exists, and exits 1 without moving anything.
    for (const char* option : {"-n", "--dry-run", "--check"}) {
        const CliResult result = runQuorbelCli({option, "--names", "-", "a.t"}, dir.path(), "x\n");
        EXPECT_EQ(result.status, 1) << option;
        EXPECT_EQ(result.out, "1\ta.t\tx.t\t预计:失败,文件重复\n") << option;
        EXPECT_EQ(listDirectory(dir.path()), (Names{"a.t", "x.t"})) << option;
    }
}

TEST(Cli, HelpListsEveryResultWordAndExitStatus) {
    // Run in the system temporary folder with no locale set by the test. It expects the Chinese
    // result words and exit-status lines in the help.
    const std::string help = runQuorbelCli({"--help"}, fs::temp_directory_path()).out;
    for (const char* word :
         {"成功", "保持不变", "失败,文件重复", "失败,文件不存在", "失败,没有权限", "失败,只读",
          "失败,名称无效", "失败,磁盘已满", "失败,同一文件的硬链接", "失败,无法改名", "已撤销",
          "失败,不是换名的文件", "失败,等待另一个文件撤销", "已撤销(换名前替换进来的文件)"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // The help explains the "\xHH" escape that rows use for tabs, line breaks and backslashes.
    EXPECT_NE(help.find("\\xHH"), std::string::npos);
    EXPECT_NE(help.find("--history"), std::string::npos);
    // Every exit status a script may meet.
    for (const char* status :
         {"0 没有失败的行", "1 有失败的行", "2 用法或输入有误", "3 另一个换名或撤销正在进行",
          "4 标准", "5 没有可以撤销的换名", "预计:", "Ctrl+C"})
        EXPECT_NE(help.find(status), std::string::npos) << status;
}

// While another run or undo holds the history, neither starts: status 3 (a
// script may try again), the message, and no file touched.
TEST(Cli, BusyHistoryStopsRunAndUndo) {
    TempDir dir;
    touchFiles(dir.path(), {"a.t"});
    fs::create_directories(dir.path() / ".state" / "quorbel");
    // Takes the history's lock file by hand, in the same ".state/quorbel" folder that the CLI uses
    // here, and holds an exclusive flock on it.
    const int fd = ::open((dir.path() / ".state/quorbel/lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // Both a run and an undo must see the lock, give status 3 with the one-line message, and
    // rename nothing.
    for (const Names& arguments : {Names{"--names", "-", "a.t"}, Names{"--undo"}}) {
        const CliResult result = runQuorbelCli(arguments, dir.path(), "x\n");
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, "quorbel-cli: 另一个换名或撤销正在进行\n");
    }
    ::close(fd);
    EXPECT_EQ(listDirectory(dir.path()), (Names{"a.t"}));
}

class ExportOption : public ::testing::TestWithParam<const char*> {};

// The list as it stands after the run: each renamed row names its file anew
// and carries its result word.
TEST_P(ExportOption, WritesTheListAfterTheRun) {
    // b.jpg cannot become B02.jpg, which exists, so the exported list holds one renamed row and
    // one failed row.
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "B02.jpg"});
    const std::string workbook = std::string("list.") + GetParam();
    const CliResult run =
        runQuorbelCli({"--export", workbook, "--number", "a.jpg", "b.jpg"}, dir.path());
    EXPECT_EQ(run.status, 1) << run.err;
    const std::unique_ptr<WorkbookReader> reader = openWorkbook((dir.path() / workbook).string());
    const MappingTable table = reader->readSheet(reader->sheetNames().front());
    const int oldName = table.columnIndex("原名称");
    const int result = table.columnIndex("处理结果");
    ASSERT_EQ(table.rowCount(), 2u);
    // The old-name column of a renamed row now holds its new name without the extension: "B01".
    // The failed row keeps "b", and each row has its result word.
    EXPECT_EQ(table.cell(0, oldName).text, "B01");
    EXPECT_EQ(table.cell(0, result).text, "成功");
    EXPECT_EQ(table.cell(1, oldName).text, "b");
    EXPECT_EQ(table.cell(1, result).text, "失败,文件重复");
}

INSTANTIATE_TEST_SUITE_P(Cli, ExportOption, ::testing::Values("xls", "xlsx"));

// `target` is the --export argument. `more` is created before the run, and `file` is the one file
// renamed to "b".
struct RefusedExportCase {
    const char* name;
    std::string target;
    Names more; // files, or folders ending in "/", besides the listed file
    std::string file;
};

class RefusedExport : public ::testing::TestWithParam<RefusedExportCase> {};

// An export that could not be written is known before the run: status 2, one
// message naming the target, nothing renamed, no file written or replaced.
TEST_P(RefusedExport, RenamesNothing) {
    const RefusedExportCase& c = GetParam();
    TempDir dir;
    touchFiles(dir.path(), {c.file});
    for (const std::string& more : c.more) {
        if (more.ends_with("/"))
            std::filesystem::create_directories(dir.path() / more);
        else
            touchFiles(dir.path(), {more});
    }
    const Names before = listDirectory(dir.path());
    const CliResult result =
        runQuorbelCli({"--export", c.target, "--names", "-", c.file}, dir.path(), "b\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.target), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), before);
}

// The target may be in a missing folder, or be a folder itself. It may be the renamed file's new
// name (data.xls becomes b.xls), or its old name. It may be the old name reached through
// "./sub/../", which resolves to data.xls because sub exists.
INSTANTIATE_TEST_SUITE_P(
    Cli, RefusedExport,
    ::testing::Values(RefusedExportCase{"MissingFolder", "missing/list.xlsx", {}, "a.jpg"},
                      RefusedExportCase{"TargetIsAFolder", "out.xls", {"out.xls/"}, "a.jpg"},
                      RefusedExportCase{"TargetIsTheNewName", "b.xls", {}, "data.xls"},
                      RefusedExportCase{"TargetIsTheOldName", "data.xls", {}, "data.xls"},
                      RefusedExportCase{
                          "OldNameSpelledAnotherWay", "./sub/../data.xls", {"sub/"}, "data.xls"}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows where nothing matches are left alone; a name that is not UTF-8 keeps
// its bad byte; case is ignored in every script.
TEST(Cli, ReplaceRenamesWhatMatchesAndLeavesTheRest) {
    TempDir dir;
    // "IMG_\xff.jpg" holds a byte that is not UTF-8. "ΣΟΦΊΑ_4.txt" is Greek upper case, which only
    // a case-insensitive match in every script can meet with "σοφία".
    touchFiles(dir.path(),
               {"IMG_0001.jpg", "img_0002.jpg", "DSC_3.jpg", "IMG_\xff.jpg", "ΣΟΦΊΑ_4.txt"});
    const CliResult result =
        runQuorbelCli({"--replace", "(?:img|σοφία)_(\\w+)", "trip_$1", "--regex", "--ignore-case",
                       "IMG_0001.jpg", "img_0002.jpg", "DSC_3.jpg", "IMG_\xff.jpg", "ΣΟΦΊΑ_4.txt"},
                      dir.path());
    // Rows that nothing matches are not failures. DSC_3.jpg and IMG_\xff.jpg stay, so the status
    // is 0 and three files are counted.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"DSC_3.jpg", "IMG_\xff.jpg", "trip_0001.jpg", "trip_0002.jpg", "trip_4.txt"}));
    EXPECT_EQ(result.err, "查找替换 3 个文件\n成功替换 3 个文件\n");
    // A plain find of "IMG_" still replaces in front of the bad byte and leaves the byte itself as
    // it was: "x\xff.jpg".
    const CliResult plain =
        runQuorbelCli({"--replace", "IMG_", "x", "IMG_\xff.jpg", "DSC_3.jpg"}, dir.path());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"DSC_3.jpg", "trip_0001.jpg", "trip_0002.jpg", "trip_4.txt", "x\xff.jpg"}));
}

// Check first, run with an export, undo: replace goes through them unchanged.
TEST(Cli, ReplaceWithCheckExportAndUndo) {
    TempDir dir;
    // trip_0002.jpg exists, so the second row's new name is taken.
    touchFiles(dir.path(), {"IMG_0001.jpg", "IMG_0002.jpg", "trip_0002.jpg"});
    const Names rule = {"--replace", "IMG", "trip", "IMG_0001.jpg", "IMG_0002.jpg"};
    Names check = rule;
    check.insert(check.begin(), "--check");
    const CliResult predicted = runQuorbelCli(check, dir.path());
    EXPECT_EQ(listDirectory(dir.path()), (Names{"IMG_0001.jpg", "IMG_0002.jpg", "trip_0002.jpg"}));
    Names run = rule;
    run.insert(run.begin(), {"--export", "list.xlsx"});
    const CliResult ran = runQuorbelCli(run, dir.path());
    // The check made before the run must predict the same rows that the run with --export then
    // prints.
    EXPECT_EQ(predicted.out, expectedRows(ran.out));
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(outputRows(ran.out), (Names{"1\tIMG_0001.jpg\ttrip_0001.jpg\t成功",
                                          "2\tIMG_0002.jpg\ttrip_0002.jpg\t失败,文件重复"}));
    const std::unique_ptr<WorkbookReader> reader =
        openWorkbook((dir.path() / "list.xlsx").string());
    const MappingTable table = reader->readSheet(reader->sheetNames().front());
    // The export shows the renamed row under its new name, without the extension.
    EXPECT_EQ(table.cell(0, table.columnIndex("原名称")).text, "trip_0001");
    const CliResult undo = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(undo.status, 0) << undo.err;
    // The undo puts IMG_0001.jpg back. IMG_0002.jpg never moved, and trip_0002.jpg and the
    // exported list.xlsx are not the run's renames, so all of them stay.
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"IMG_0001.jpg", "IMG_0002.jpg", "list.xlsx", "trip_0002.jpg"}));
}

// A photo folder of a second import: a name of the first is already there,
// two shots share a second, two files have no date.
TEST(Cli, DateNamesAPhotoFolderAndASecondRunChangesNothing) {
    TempDir dir;
    const Names photos = {"pair-1.jpg",  "pair-2.jpg",       "original.jpg",
                          "no-exif.jpg", "damaged-exif.jpg", "digitized.jpg"};
    for (const std::string& photo : photos)
        std::filesystem::copy_file(fixtures + "/datenames/" + photo, dir.path() / photo);
    // An existing file already carries the date name of one photo, so that photo must take a
    // suffixed name.
    touchFiles(dir.path(), {"20250714_093005.jpg"});
    Names arguments = {"--date", "%Y%m%d_%H%M%S"};
    arguments.insert(arguments.end(), photos.begin(), photos.end());
    const CliResult result = runQuorbelCli(arguments, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    // Four photos have a date. The one whose date name is taken, and the second of the pair shot
    // in the same second, get "_2". The two files without a usable date keep their names.
    EXPECT_EQ(
        listDirectory(dir.path()),
        (Names{"20250714_093005.jpg", "20250714_093005_2.jpg", "20250714_101530.jpg",
               "20250714_101530_2.jpg", "20250714_110000.jpg", "damaged-exif.jpg", "no-exif.jpg"}));
    EXPECT_EQ(result.err, "按拍摄日期命名 4 个文件, 2 个文件没有拍摄日期\n成功替换 4 个文件\n");
    const Names named = listDirectory(dir.path());
    // The undo restores every photo's name and leaves the file that was there first.
    const CliResult undo = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(undo.status, 0) << undo.err;
    Names restored = photos;
    restored.push_back("20250714_093005.jpg");
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(listDirectory(dir.path()), restored);
    // Naming the restored photos again gives the same names as before, so the choice between pair
    // and suffix depends only on the photos.
    EXPECT_EQ(runQuorbelCli(arguments, dir.path()).status, 0);
    EXPECT_EQ(listDirectory(dir.path()), named);
    // Naming the whole folder again counts four dated photos. It also counts three files without a
    // date, the pre-existing file being the third. Every dated photo already has its name, so
    // nothing is renamed and the status is still 0.
    const CliResult again =
        runQuorbelCli({"--dir", ".", "--type", "*.jpg", "--date", "%Y%m%d_%H%M%S"}, dir.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "按拍摄日期命名 4 个文件, 3 个文件没有拍摄日期\n成功替换 0 个文件\n");
    EXPECT_EQ(listDirectory(dir.path()), named);
}

struct BadInputCase {
    const char* name;
    Names arguments;
    std::string input;
    std::string message; // a part of the one-line message
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Bad usage or bad input ends with status 2 and a message, before any file is
// touched: in English with LC_ALL=C, as scripts see it, and all in Chinese on
// a Chinese desktop.
TEST_P(BadInput, EndsWithStatusTwoAndTouchesNoFile) {
    const BadInputCase& c = GetParam();
    Names arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "BOOK" ? fixtures + "/mapping/mapping.xls" : argument);
    for (const RunLanguage& language : bothLanguages()) {
        SCOPED_TRACE(language.name);
        TempDir dir;
        touchFiles(dir.path(), {"IMG_0001.jpg", "b.jpg"});
        const CliResult result =
            runQuorbelCli(arguments, dir.path(), c.input, language.environment);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The English text is matched only in the English run. The Chinese run is checked only for
        // being in Chinese, through hasChineseWords.
        if (!language.chinese) {
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        }
        EXPECT_EQ(hasChineseWords(result.err, arguments), language.chinese) << result.err;
        // One line, unless the parser adds its pointer to --help.
        if (result.err.find("--help") == std::string::npos) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        // Each refusal happens before any file is touched, so the folder is exactly as it was
        // created.
        EXPECT_EQ(listDirectory(dir.path()), (Names{"IMG_0001.jpg", "b.jpg"}));
    }
}

// Bad usage includes empty values (given apart, or after "=", which must not take the next word),
// two sources of names, and map, sheet or column errors that list what the workbook holds. It also
// includes bad numbers, counts of names that do not match the files, standard input read twice,
// and unreadable regular expressions or date patterns.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadInput,
    ::testing::Values(
        BadInputCase{"NoFiles", {"--number"}, "", "no files to rename"},
        BadInputCase{"NoFilesInTheList", {"--number", "--files-from", "-"}, "\n\n", "no files"},
        BadInputCase{"NoNewNames", {"b.jpg"}, "", "no new names: give --map"},
        // An empty name read as the option not given, and "--option=" took
        // the next word: the chain ran instead of being saved, the list went
        // unwritten, b.jpg was written over with the recipe, the files were
        // numbered from the name of the first.
        BadInputCase{"EmptyRecipeFile",
                     {"--case", "upper", "--save-recipe", "", "b.jpg"},
                     "",
                     "--save-recipe was given an empty value"},
        BadInputCase{"EmptyRecipeFileAfterEquals",
                     {"--case", "upper", "--save-recipe=", "b.jpg"},
                     "",
                     "--save-recipe must be followed by"},
        BadInputCase{"EmptyExport",
                     {"--case", "upper", "--export", "", "b.jpg"},
                     "",
                     "--export was given an empty value"},
        BadInputCase{"EmptyMap",
                     {"--map=", "--sheet", "a", "--key", "b", "--value", "c", "b.jpg"},
                     "",
                     "--map must be followed by"},
        BadInputCase{"EmptyPrefixTakesNoFile",
                     {"--number", "--prefix=", "IMG_0001.jpg", "b.jpg"},
                     "",
                     "--prefix must be followed by"},
        BadInputCase{"UnknownOption", {"--numbr", "b.jpg"}, "", "--numbr"},
        BadInputCase{"TwoSourcesOfNames", {"--number", "--names", "x", "b.jpg"}, "", "cannot be"},
        BadInputCase{"MapWithoutItsColumns", {"--map", "BOOK", "b.jpg"}, "", "needs --sheet"},
        BadInputCase{
            "MissingSheet",
            {"--map", "BOOK", "--sheet", "Sheet9", "--key", "文件名", "--value", "新名", "b.jpg"},
            "",
            "mapping.xls': no sheet \"Sheet9\" in the workbook (sheets: \"名单\", "
            "\"Sheet2\", \"空表\")"},
        BadInputCase{
            "MissingColumn",
            {"--map", "BOOK", "--sheet", "名单", "--key", "文件", "--value", "新名", "b.jpg"},
            "",
            "mapping.xls': no column \"文件\" in sheet \"名单\" (columns: \"文件名\", "
            "\"新名\", \"编号\", \"序号 列\", \"日期\")"},
        BadInputCase{
            "SameColumnTwice",
            {"--map", "BOOK", "--sheet", "名单", "--key", "新名", "--value", "新名", "b.jpg"},
            "",
            "two different columns"},
        BadInputCase{"NotAWorkbook",
                     {"--map", std::string(QUORBEL_FIXTURES) + "/mapping/not-a-workbook.xls",
                      "--sheet", "a", "--key", "b", "--value", "c", "b.jpg"},
                     "",
                     "not-a-workbook.xls': "},
        BadInputCase{
            "MissingWorkbook",
            {"--map", "nowhere.xls", "--sheet", "a", "--key", "b", "--value", "c", "b.jpg"},
            "",
            "cannot open 'nowhere.xls': no such file"},
        BadInputCase{"StartNotAnInteger",
                     {"--number", "--start", "1a", "b.jpg"},
                     "",
                     "The start number may hold digits only: \"1a\""},
        BadInputCase{"StepNotAnInteger", {"--number", "--step", "x", "b.jpg"}, "", "--step"},
        BadInputCase{"TooFewNames",
                     {"--names", "-", "b.jpg", "IMG_0001.jpg"},
                     "x\n",
                     "1 new name for 2 files"},
        BadInputCase{
            "TooManyNames", {"--names", "-", "b.jpg"}, "x\ny\n", "2 new names for 1 files"},
        BadInputCase{"MissingNameList", {"--names", "nowhere.txt", "b.jpg"}, "", "nowhere.txt"},
        BadInputCase{"StandardInputTwice",
                     {"--files-from", "-", "--names", "-"},
                     "b.jpg\n",
                     "cannot both read standard input"},
        BadInputCase{"UndoWithFiles", {"--undo", "b.jpg"}, "", "cannot be used"},
        BadInputCase{"ExportToAnotherFormat",
                     {"--export", "list.csv", "--number", "b.jpg"},
                     "",
                     "must end in .xls or .xlsx"},
        BadInputCase{"DirMissing",
                     {"--dir", "no-such-folder", "--type", "*.jpg", "--number"},
                     "",
                     "cannot open folder 'no-such-folder': no such file"},
        BadInputCase{"HistoryWithFiles", {"--history", "b.jpg"}, "", "cannot be used"},
        BadInputCase{
            "ExpressionNotClosed",
            {"--replace", "IMG_(\\d+", "trip_$1", "--regex", "IMG_0001.jpg"},
            "",
            "quorbel-cli: --replace: The regular expression is wrong at the end: ) is missing\n"},
        BadInputCase{"ReplacementNamingAMissingGroup",
                     {"--replace", "IMG_(\\d+)", "trip_$2", "--regex", "IMG_0001.jpg"},
                     "",
                     "The replacement is wrong at character 6: there is no group 2"},
        BadInputCase{"EmptyFindText", {"--replace", "", "x", "b.jpg"}, "", "Find cannot be empty"},
        BadInputCase{"ReplaceWithoutReplacement", {"--replace", "IMG"}, "", "--replace"},
        BadInputCase{"RegexWithoutReplace", {"--regex", "--number", "b.jpg"}, "", "needs"},
        // Rules chain in order; numbering names every row alone.
        BadInputCase{"ReplaceAndNumberTogether",
                     {"--replace", "a", "b", "--number", "b.jpg"},
                     "",
                     "cannot be used with"},
        BadInputCase{"DatePatternWithASlash",
                     {"--date", "%Y/%m", "IMG_0001.jpg"},
                     "",
                     "quorbel-cli: --date: The date pattern is wrong at character 3: a name cannot "
                     "hold /\n"},
        BadInputCase{
            "EmptyDatePattern", {"--date", "", "b.jpg"}, "", "The date pattern cannot be empty"},
        BadInputCase{"DirWithNothingMatching",
                     {"--dir", ".", "--type", "*.ab1", "--number"},
                     "",
                     "no files to rename"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorbel::test

namespace quorbel::test {
namespace {

struct LanguageCase {
    const char* name;
    Environment environment;
    // True when the run's words must be Chinese, false for English.
    bool chinese; // the words expected: Chinese, or English
};

struct Words {
    const char* taken;      // result word of a row whose new name is taken
    const char* renamed;    // result word of a renamed row
    const char* status;     // status text of a run that renamed one file
    const char* example;    // what --help calls its examples
    const char* version;    // what --help says of --version
    const char* notInteger; // part of the message for a bad --step
    const char* advice;     // what --help tells scripts to test
};

// Each Chinese word has its English partner in the next table, in the same order of fields.
constexpr Words chineseWords{"失败,文件重复",  "成功",       "成功替换 1 个文件\n",         "示例",
                             "显示版本并退出", "必须是整数", "脚本应检查退出状态而不是文字"};
constexpr Words englishWords{"Failed: file exists",
                             "Renamed",
                             "Renamed 1 file\n",
                             "Example",
                             "Print the version and exit",
                             "must be an integer",
                             "scripts should test the exit status, not the words"};

class CliLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The result words, the status line, the messages and the help follow the
// locale variables as gettext reads them.
TEST_P(CliLanguage, WordsStatusMessagesAndHelpFollowTheLocale) {
    const LanguageCase& c = GetParam();
    const Words& words = c.chinese ? chineseWords : englishWords;
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg", "taken.jpg"});
    // "taken" fails because taken.jpg exists, and b.jpg becomes c.jpg. One failure and one rename
    // give status 1 and a status line counting one file.
    const CliResult run =
        runQuorbelCli({"--names", "-", "a.jpg", "b.jpg"}, dir.path(), "taken\nc\n", c.environment);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(outputRows(run.out), (Names{std::string("1\ta.jpg\ttaken.jpg\t") + words.taken,
                                          std::string("2\tb.jpg\tc.jpg\t") + words.renamed}));
    EXPECT_EQ(run.err, words.status);

    const CliResult help = runQuorbelCli({"--help"}, dir.path(), {}, c.environment);
    EXPECT_NE(help.out.find(words.example), std::string::npos) << help.out;
    EXPECT_NE(help.out.find(words.version), std::string::npos) << help.out;
    // Both languages tell scripts how to get words that never change.
    EXPECT_NE(help.out.find(words.advice), std::string::npos) << help.out;
    // Both languages name LC_ALL=C as the way to get words that stay the same.
    EXPECT_NE(help.out.find("LC_ALL=C"), std::string::npos) << help.out;

    const CliResult bad =
        runQuorbelCli({"--number", "--step", "x", "a.jpg"}, dir.path(), {}, c.environment);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find(words.notInteger), std::string::npos) << bad.err;
}

// LC_ALL, then LC_MESSAGES, then LANG decide the language, and an empty LC_ALL counts as unset.
// QUORBEL_LANG overrides LANG either way, but not LC_ALL=C. Any Chinese locale, zh_TW included,
// gives Chinese, and any other gives English.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliLanguage,
    ::testing::Values(
        LanguageCase{"ChineseDesktop", {{"LANG", "zh_CN.UTF-8"}}, true},
        LanguageCase{"EnglishDesktop", {{"LANG", "en_US.UTF-8"}}, false},
        LanguageCase{"OtherDesktop", {{"LANG", "de_DE.UTF-8"}}, false},
        LanguageCase{"NoLocaleSet", {}, false},
        LanguageCase{"LcAllCBeatsEverything",
                     {{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}, {"QUORBEL_LANG", "zh"}},
                     false},
        LanguageCase{"LcAllBeforeLcMessages",
                     {{"LC_ALL", "zh_TW.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}},
                     true},
        LanguageCase{"LcMessagesBeforeLang",
                     {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "zh_CN.UTF-8"}},
                     false},
        LanguageCase{"EmptyLcAllIsUnset", {{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, true},
        LanguageCase{"QuorbelLangOverridesTheDesktop",
                     {{"LANG", "en_US.UTF-8"}, {"QUORBEL_LANG", "zh"}},
                     true},
        LanguageCase{"QuorbelLangEnglishOnAChineseDesktop",
                     {{"LANG", "zh_CN.UTF-8"}, {"QUORBEL_LANG", "en"}},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageErrorCase {
    const char* name;
    // "PLATES" stands for the plate workbook path and is swapped in below.
    Names arguments; // PLATES: the plate workbook
    const char* chinese;
    const char* english;
    // True for refusals made while the arguments are parsed, which add a second line pointing to
    // --help.
    bool fromParser; // then a second line points at --help
};

class UsageErrorLanguage : public ::testing::TestWithParam<UsageErrorCase> {};

// What the argument parser refuses is said in the language of the run, with
// the option at fault, as every other message is; the status stays 2.
TEST_P(UsageErrorLanguage, NamesTheOptionInTheLanguageOfTheRun) {
    const UsageErrorCase& c = GetParam();
    Names arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "PLATES" ? fixtures + "/mapping/plates/lo-plates.xlsx"
                                                 : argument);
    struct Run {
        Environment environment;
        std::string line;
        const char* help;
    };
    // The same arguments run twice. Once under a Chinese LANG, and once with LC_ALL=C overriding
    // that same LANG, so only the language can differ.
    for (const Run& run :
         {Run{{{"LANG", "zh_CN.UTF-8"}}, c.chinese, "运行 quorbel-cli --help 查看选项。\n"},
          Run{{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}},
              c.english,
              "Run quorbel-cli --help for the options.\n"}}) {
        TempDir dir;
        touchFiles(dir.path(), {"a.jpg"});
        const CliResult result = runQuorbelCli(arguments, dir.path(), {}, run.environment);
        EXPECT_EQ(result.status, 2) << run.line;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "quorbel-cli: " + run.line + "\n" + (c.fromParser ? run.help : ""));
        EXPECT_EQ(listDirectory(dir.path()), Names{"a.jpg"});
    }
}

// "-0x" is two short flags joined: -0 is known and -x is not. The message therefore names "-x"
// beside "--numbr". The last two cases are refused after parsing, without the line pointing to
// --help.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrorLanguage,
    ::testing::Values(
        UsageErrorCase{"UnknownOption",
                       {"--numbr", "a.jpg"},
                       "未知的选项: --numbr",
                       "unknown option: --numbr",
                       true},
        UsageErrorCase{"UnknownOptions",
                       {"--numbr", "-0x", "a.jpg"},
                       "未知的选项: --numbr -x",
                       "unknown options: --numbr -x",
                       true},
        UsageErrorCase{"ValueMissingAtTheEnd",
                       {"a.jpg", "--map"},
                       "--map 后面必须跟 WORKBOOK",
                       "--map must be followed by WORKBOOK",
                       true},
        UsageErrorCase{"EmptyValueAfterEquals",
                       {"a.jpg", "--sheet="},
                       "--sheet 后面必须跟 NAME",
                       "--sheet must be followed by NAME",
                       true},
        UsageErrorCase{"ReplaceWithOneValue",
                       {"--replace", "IMG", "--regex", "a.jpg"},
                       "--replace 后面必须跟 FIND REPLACEMENT",
                       "--replace must be followed by FIND REPLACEMENT",
                       true},
        UsageErrorCase{"OptionGivenTwice",
                       {"--names", "x", "--names", "y", "a.jpg"},
                       "--names 只能给出一次",
                       "--names may be given only once",
                       true},
        UsageErrorCase{"FlagWithAValueItCannotRead",
                       {"--quiet=maybe", "--number", "a.jpg"},
                       "--quiet 不接受“maybe”",
                       "--quiet does not take \"maybe\"",
                       true},
        UsageErrorCase{"EveryMissingCompanionNamed",
                       {"--map", "PLATES", "--sheet", "96孔", "a.jpg"},
                       "--map 需要 --key --value",
                       "--map needs --key --value",
                       true},
        UsageErrorCase{
            "NeedsItsPartner", {"--dir", "."}, "--dir 需要 --type", "--dir needs --type", true},
        UsageErrorCase{"TwoSourcesOfNames",
                       {"--number", "--names", "x", "a.jpg"},
                       "--number 不能与 --names 一起使用",
                       "--number cannot be used with --names",
                       true},
        UsageErrorCase{"UndoWithFiles",
                       {"--undo", "a.jpg"},
                       "--undo 不能与 文件参数 一起使用",
                       "--undo cannot be used with files",
                       true},
        UsageErrorCase{"SheetWithoutWorkbook",
                       {"--sheet", "96孔", "--number", "a.jpg"},
                       "--sheet 需要 --map 或 --plate",
                       "--sheet needs --map or --plate",
                       false},
        UsageErrorCase{"BlockNotAnInteger",
                       {"--plate", "PLATES", "--sheet", "96孔", "--block", "two", "a.jpg"},
                       "--block 必须是整数,而不是“two”",
                       "--block must be an integer, not \"two\"",
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// The journal holds no words, so a run made in Chinese is undone in English
// and the other way round.
TEST(Cli, ARunIsUndoneInTheOtherLanguage) {
    const Environment chinese{{"LANG", "zh_CN.UTF-8"}};
    const Environment english{{"LC_ALL", "C"}};
    TempDir dir;
    touchFiles(dir.path(), {"a.jpg", "b.jpg"});
    // The run is made in Chinese, and b.jpg is then taken so that the English undo has one row to
    // fail.
    ASSERT_EQ(runQuorbelCli({"--number", "a.jpg", "b.jpg"}, dir.path(), {}, chinese).status, 0);
    touchFiles(dir.path(), {"b.jpg"});
    const CliResult undo = runQuorbelCli({"--undo"}, dir.path(), {}, english);
    EXPECT_EQ(undo.status, 1);
    const std::string real = std::filesystem::canonical(dir.path()).string() + "/";
    // The same journal gives English words: the existing-name failure for row 2 and "Undone" for
    // row 1.
    EXPECT_EQ(undo.out, "2\t" + real + "B02.jpg\t" + real + "b.jpg\tFailed: file exists\n1\t" +
                            real + "B01.jpg\t" + real + "a.jpg\tUndone\n");
    EXPECT_TRUE(undo.err.starts_with("Renamed 1 file back\n")) << undo.err;
    std::filesystem::remove(dir.path() / "b.jpg");
    // With b.jpg gone, a new English run numbers B02.jpg. That run is now the latest and is undone
    // before the older, partly undone one.
    ASSERT_EQ(runQuorbelCli({"--number", "B02.jpg"}, dir.path(), {}, english).status, 0);
    const CliResult back = runQuorbelCli({"--undo"}, dir.path(), {}, chinese);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "撤销 1 个文件\n");
    // Only the newest run went back, and it went back in Chinese. The older run's row 2 still
    // stands at B02.jpg.
    EXPECT_EQ(listDirectory(dir.path()), (Names{"B02.jpg", "a.jpg"}));
}

// A list that is not a plain file (a FIFO, "<(...)") can be read only once:
// it is read once, and the run goes on as with a file.
TEST(Cli, ListFromAFifoIsReadOnce) {
    TempDir dir;
    touchFiles(dir.path(), {"a.t", "b.t"});
    ASSERT_EQ(::mkfifo((dir.path() / "list").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir.path() / "names").c_str(), 0600), 0);
    // Opening a FIFO to write waits for a reader. The writer fills "list" first and then "names",
    // so the run has to open the list before the names.
    std::thread writer([&] {
        std::ofstream(dir.path() / "list") << "a.t\nb.t\n";
        std::ofstream(dir.path() / "names") << "x\ny\n";
    });
    const CliResult result =
        runQuorbelCli({"--files-from", "list", "--names", "names"}, dir.path());
    // Joined after the run. By then the run has opened and read both FIFOs, so the writer is done.
    writer.join();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), (Names{"list", "names", "x.t", "y.t"}));
}

// A source with no line end (a device) or a line longer than any path ends the
// program with status 2 and the line's number, before any file is touched.
TEST(Cli, LinesLongerThanAPathAreRefusedWithTheirNumber) {
    TempDir dir;
    touchFiles(dir.path(), {"a.t", "b.t"});
    // long.txt's third line is 4097 bytes, one over the limit. fits.txt's line is 4096 bytes,
    // exactly at it.
    std::ofstream(dir.path() / "long.txt") << "a.t\nb.t\n" << std::string(4097, 'c') << "\n";
    std::ofstream(dir.path() / "fits.txt") << "a.t\n" << std::string(4096, 'c') << "\n";
    struct Case {
        Names arguments;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"--files-from", "/dev/zero", "--number"}, "“/dev/zero” 第 1 行超过"},
             {{"--names", "/dev/zero", "a.t"}, "“/dev/zero” 第 1 行超过"},
             {{"--files-from", "long.txt", "--number"}, "“long.txt” 第 3 行超过"},
             {{"--names", "long.txt", "a.t", "b.t", "c"}, "“long.txt” 第 3 行超过"},
             {{"--files-from", "-", "--number"}, "标准输入 第 3 行超过"},
         }) {
        // Each case gets the same standard input, but only the "-" case reads it.
        const CliResult result =
            runQuorbelCli(c.arguments, dir.path(), "a.t\nb.t\n" + std::string(5000, 'c'));
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(listDirectory(dir.path()), (Names{"a.t", "b.t", "fits.txt", "long.txt"}));
    }
    // A line of 4096 bytes is a path that may be; it is tried.
    EXPECT_EQ(runQuorbelCli({"--files-from", "fits.txt", "--number"}, dir.path()).status, 1);
}

// Standard output gone part way ("| head") or full: the run still renames every
// file, stops printing, and says so in its exit status.
TEST(Cli, LostOutputNeverStopsTheRun) {
    constexpr int files = 40000;
    TempDir dir;
    std::string list;
    for (int i = 0; i < files; ++i) {
        std::ofstream(dir.path() / ("f" + std::to_string(i) + ".t"));
        list += "f" + std::to_string(i) + ".t\n";
    }
    std::ofstream(dir.path() / "list.txt") << list;
    // The reader stops after a short part of the output and closes the pipe while the 40000 rows
    // are still being printed.
    const CliResult closed = runQuorbelCliIntoShortReader(
        {"--files-from", "list.txt", "--number", "--prefix", "n"}, dir.path(), "", 200);
    // Status 4 reports the lost output, not a failed rename, and standard error says that standard
    // output could not be written.
    EXPECT_EQ(closed.status, 4) << closed.err;
    EXPECT_TRUE(closed.out.starts_with("1\tf0.t\tn01.t\t成功\n")) << closed.out;
    EXPECT_NE(closed.err.find("无法写标准输出"), std::string::npos) << closed.err;
    EXPECT_FALSE(fs::exists(dir.path() / "f0.t"));
    // The last row was still renamed. The default two-digit width grows to five digits for 40000,
    // giving "n40000.t".
    EXPECT_TRUE(fs::exists(dir.path() / ("n" + std::to_string(files) + ".t")));
    // Every file comes back, whatever became of the output.
    const CliResult full = runQuorbelCliInto({"--undo"}, dir.path(), "/dev/full");
    EXPECT_EQ(full.status, 4) << full.err;
    EXPECT_TRUE(fs::exists(dir.path() / "f0.t"));
    EXPECT_TRUE(fs::exists(dir.path() / ("f" + std::to_string(files - 1) + ".t")));
    touchFiles(dir.path(), {"a.t"});
    // Writing to /dev/full also gives status 4 for a short run, which still renames, and for the
    // history and the help.
    EXPECT_EQ(runQuorbelCliInto({"--names", "-", "a.t"}, dir.path(), "/dev/full", "b\n").status, 4);
    EXPECT_TRUE(fs::exists(dir.path() / "b.t"));
    EXPECT_EQ(runQuorbelCliInto({"--history"}, dir.path(), "/dev/full").status, 4);
    EXPECT_EQ(runQuorbelCliInto({"--help"}, dir.path(), "/dev/full").status, 4);
}

} // namespace
} // namespace quorbel::test
