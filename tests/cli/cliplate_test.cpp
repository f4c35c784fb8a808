// SPDX-License-Identifier: GPL-3.0-or-later
// quorbel-cli --plate, run for real on temporary directories with the plate
// workbooks LibreOffice Calc saved.
#include "clirunner.h"
#include "core/tempdir.h"
#include "mapping/workbookmessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorbel::test {
namespace {

using Names = std::vector<std::string>;

// Builds the path of a plate fixture from the QUORBEL_FIXTURES macro, which the build must define.
std::string plates(const std::string& file) {
    return std::string(QUORBEL_FIXTURES) + "/mapping/plates/" + file;
}

// Parameterized on the fixture file name, so the same expectations must hold for the xlsx, xls and
// ods copies of one layout.
class PlateOption : public ::testing::TestWithParam<const char*> {};

TEST_P(PlateOption, RenamesTracesByTheirWells) {
    TempDir dir;
    // A mix of names: plain wells, a well inside a longer run name, a lower-case well, names the
    // layout does not map, a name with two wells, and non-trace files.
    const Names files{"A01.ab1", "run5_C12_16.ab1", "b2.ab1",    "H12.ab1",
                      "M5.ab1",  "A01_B01.ab1",     "notes.txt", "plate-d007.seq"};
    touchFiles(dir.path(), files);
    Names arguments{"--plate", plates(GetParam()), "--sheet", "96孔"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const CliResult result = runQuorbelCli(arguments, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    // Four files get new names; H12.ab1, M5.ab1, A01_B01.ab1 and notes.txt keep theirs.
    EXPECT_EQ(listDirectory(dir.path()), (Names{"1.5.seq", "A01_B01.ab1", "H12.ab1", "M5.ab1",
                                                "S01.ab1", "S36.ab1", "notes.txt", "样品-B2.ab1"}));
    // No language environment is passed, and the expected summary is the Chinese one.
    EXPECT_EQ(result.err, "使用对应表对应 4 个文件\n成功替换 4 个文件\n");
    // Row 4 reports H12.ab1 with an empty new-name column and the note that it stays unchanged, so
    // a well whose target equals its current name is listed but not renamed.
    EXPECT_NE(result.out.find("4\tH12.ab1\t\t保持不变\n"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Cli, PlateOption,
                         ::testing::Values("lo-plates.xlsx", "lo-plates.xls", "lo-plates.ods"));

// Sheet “两板” holds two blocks; without --block the first one, at A2, is used and a note on
// standard error names the option. The lower-case h12 is still matched.
TEST(PlateOption, SeveralBlocksTakeTheFirstAndSaySo) {
    TempDir first;
    touchFiles(first.path(), {"A01.ab1", "h12.ab1"});
    const CliResult one = runQuorbelCli(
        {"--plate", plates("lo-plates.xlsx"), "--sheet", "两板", "A01.ab1", "h12.ab1"},
        first.path());
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.err, "quorbel-cli: 工作表“两板”中有 2 块板;使用位于 A2 的第 1 块(用 --block "
                       "选择其他块)\n"
                       "使用对应表对应 2 个文件\n成功替换 2 个文件\n");
    EXPECT_EQ(listDirectory(first.path()), (Names{"X1.ab1", "X96.ab1"}));

    // A second directory, so the --block 2 run starts again from the original names.
    TempDir second;
    touchFiles(second.path(), {"A01.ab1", "h12.ab1"});
    const CliResult two = runQuorbelCli({"--plate", plates("lo-plates.xlsx"), "--sheet", "两板",
                                         "--block", "2", "A01.ab1", "h12.ab1"},
                                        second.path());
    EXPECT_EQ(two.status, 0) << two.err;
    // An explicit --block choice prints no note about the other blocks.
    EXPECT_EQ(two.err, "使用对应表对应 2 个文件\n成功替换 2 个文件\n");
    EXPECT_EQ(listDirectory(second.path()), (Names{"Y1.ab1", "Y96.ab1"}));
}

TEST(PlateOption, HelpExplainsItWithAnExample) {
    TempDir dir;
    // LC_ALL=C selects the English help, which is the text the checks below look for.
    const CliResult result = runQuorbelCli({"--help"}, dir.path(), {}, {{"LC_ALL", "C"}});
    EXPECT_EQ(result.status, 0);
    for (const char* text : {"--plate WORKBOOK", "--block N", "Example: --block 2",
                             "quorbel-cli --plate layout.xlsx --sheet 板图 run42/*.ab1"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
}

// One invalid invocation: its arguments and the fragment of the error expected in each language.
struct BadPlateCase {
    const char* name;
    // The word BOOK is replaced by the path of lo-plates.xlsx before the run.
    Names arguments; // BOOK: lo-plates.xlsx
    std::string chinese; // a part of the message on a Chinese desktop
    std::string english; // and with LC_ALL=C
};

class BadPlateInput : public ::testing::TestWithParam<BadPlateCase> {};

// One line on standard error, status 2, and every file as it was; in the
// language of the run, every word of it.
TEST_P(BadPlateInput, EndsWithStatusTwoInOneLine) {
    const BadPlateCase& c = GetParam();
    Names arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "BOOK" ? plates("lo-plates.xlsx") : argument);
    // The traces come after the options; they must stay untouched in every case.
    arguments.insert(arguments.end(), {"A01.ab1", "B01.ab1"});
    // The same invocation runs once for each language environment, each time in a fresh directory.
    for (const RunLanguage& language : bothLanguages()) {
        SCOPED_TRACE(language.name);
        TempDir dir;
        touchFiles(dir.path(), {"A01.ab1", "B01.ab1"});
        const CliResult result = runQuorbelCli(arguments, dir.path(), {}, language.environment);
        EXPECT_EQ(result.status, 2);
        // Errors go only to standard error; nothing is printed on standard output.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(language.chinese ? c.chinese : c.english), std::string::npos)
            << result.err;
        // Chinese words must appear exactly when the run is Chinese; the arguments go along
        // because they contain Chinese sheet names in both languages.
        EXPECT_EQ(hasChineseWords(result.err, arguments), language.chinese) << result.err;
        // The argument parser's own messages add a line pointing at --help.
        if (std::string(c.name).rfind("Usage", 0) != 0) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        // Not one file was renamed, whichever check failed.
        EXPECT_EQ(listDirectory(dir.path()), (Names{"A01.ab1", "B01.ab1"}));
    }
}

// The case name becomes the test name, so each name must be unique and made only of letters,
// digits and underscores, as gtest requires; the damaged and non-workbook cases take their
// expected text from workbookmessages, so they follow that catalogue in both languages.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadPlateInput,
    ::testing::Values(
        BadPlateCase{"UnknownSheet",
                     {"--plate", "BOOK", "--sheet", "板9"},
                     "lo-plates.xlsx”: 工作簿中没有工作表“板9”(工作表: \"96孔\", "
                     "\"两板\", \"384孔\", \"文本列号\", \"缺号\", \"名单\")",
                     "lo-plates.xlsx': no sheet \"板9\" in the workbook"},
        BadPlateCase{"ListSheet",
                     {"--plate", "BOOK", "--sheet", "名单"},
                     "lo-plates.xlsx”: 工作表“名单”: 工作表中没有板图:要找的是一行从 1 起",
                     "lo-plates.xlsx': sheet \"名单\": the sheet holds no plate layout: wanted "
                     "is a row of column numbers from 1 on"},
        BadPlateCase{"GapInTheNumbers",
                     {"--plate", "BOOK", "--sheet", "缺号"},
                     "最接近的是 B1 起的一行:列号 1–6 之后缺 7",
                     "; the nearest is the row from B1: after the numbers 1–6, 7 is missing"},
        BadPlateCase{"BlockOutOfRange",
                     {"--plate", "BOOK", "--sheet", "两板", "--block", "3"},
                     "lo-plates.xlsx” 的工作表“两板”只有 2 块板\n",
                     "--block 3: sheet \"两板\" of '"},
        BadPlateCase{"BlockZero",
                     {"--plate", "BOOK", "--sheet", "96孔", "--block", "0"},
                     "的工作表“96孔”只有 1 块板\n",
                     "lo-plates.xlsx' holds 1 plate block\n"},
        BadPlateCase{"BlockNotANumber",
                     {"--plate", "BOOK", "--sheet", "96孔", "--block", "two"},
                     "--block 必须是整数,而不是“two”",
                     "--block must be an integer, not \"two\""},
        BadPlateCase{
            "DamagedWorkbook",
            {"--plate", std::string(QUORBEL_FIXTURES) + "/mapping/truncated.xls", "--sheet",
             "名单"},
            std::string("truncated.xls”: ") + workbookmessages::Damaged.in(Language::Chinese),
            std::string("truncated.xls': ") + workbookmessages::Damaged.in(Language::English)},
        BadPlateCase{"NotAWorkbook",
                     {"--plate", std::string(QUORBEL_FIXTURES) + "/mapping/not-a-workbook.xls",
                      "--sheet", "名单"},
                     std::string("not-a-workbook.xls”: ") +
                         workbookmessages::NotAWorkbook.in(Language::Chinese),
                     std::string("not-a-workbook.xls': ") +
                         workbookmessages::NotAWorkbook.in(Language::English)},
        BadPlateCase{"SheetWithoutWorkbook",
                     {"--sheet", "96孔"},
                     "--sheet 需要 --map 或 --plate",
                     "--sheet needs --map or --plate"},
        BadPlateCase{"UsagePlateWithoutSheet",
                     {"--plate", "BOOK"},
                     "--plate 需要 --sheet\n",
                     "--plate needs --sheet\n"},
        BadPlateCase{"UsageBlockWithoutPlate",
                     {"--block", "2", "--number"},
                     "--block 需要 --plate\n",
                     "--block needs --plate\n"},
        BadPlateCase{
            "UsagePlateAndMap",
            {"--plate", "BOOK", "--sheet", "96孔", "--map", "BOOK", "--key", "a", "--value", "b"},
            "--map 不能与 --plate 一起使用\n",
            "--map cannot be used with --plate\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorbel::test
