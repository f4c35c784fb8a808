// SPDX-License-Identifier: GPL-3.0-or-later
// quorbel-cli --plate-record, run for real: the record written from a layout
// Calc saved and from a well list, and every refusal before a byte is written.
#include "clirunner.h"
#include "core/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorbel::test {
namespace {

using Names = std::vector<std::string>;

// Joins the fixture root fixed at build time by QUORBEL_FIXTURES with the plates folder. Only the
// child process opens the workbook, so a missing fixture shows up as a failed run and not as an
// error in the test.
std::string plates(const std::string& file) {
    return std::string(QUORBEL_FIXTURES) + "/mapping/plates/" + file;
}

// Appends the six header options the plate record needs after the caller's own arguments, so the
// layout options come first. The values come back in the checks: Run42 fills both the container
// name and the plate ID. MissingFields uses the well list without this call to get the refusal of
// missing header fields.
Names withHeader(Names arguments) {
    for (const char* part :
         {"--container-name", "Run42", "--owner", "lab", "--operator", "wei", "--results-group",
          "RG", "--instrument-protocol", "LongSeq50", "--analysis-protocol", "KB"})
        arguments.push_back(part);
    return arguments;
}

// No --record-format is given, so this checks the default record written from the 384孔 sheet of
// the workbook, with English messages.
TEST(PlateRecordOption, WritesThe384WellRecordOfACalcLayout) {
    TempDir dir;
    const CliResult result =
        runQuorbelCli(withHeader({"--plate", plates("lo-plates.xlsx"), "--sheet", "384孔",
                                  "--plate-record", "next.txt"}),
                      dir.path(), {}, englishRun().environment);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "quorbel-cli: wrote the plate record 'next.txt' of a 384-well plate (384 samples)\n");
    const std::string record = dir.read("next.txt");
    // rfind with a start of 0 can match only at position 0, so this is a starts-with test on the
    // record's first header line.
    EXPECT_EQ(record.rfind("Container Name\tPlate ID\tDescription\tContainerType\tAppType\t", 0),
              0u);
    // The record ends its lines with CRLF. Each line is searched with the CRLF before and after
    // it, so a partial match inside a longer line does not count.
    EXPECT_NE(record.find("\r\nRun42\tRun42\t\t384-Well\tRegular\tlab\twei\tSepta\t1234\r\n"),
              std::string::npos);
    // B01 comes right after A01, so the record lists wells down each column. A01 holds Q001 and
    // B01 holds Q025.
    EXPECT_NE(record.find("\r\nA01\tQ001\t\tRG\tLongSeq50\tKB\r\nB01\tQ025\t"), std::string::npos);
    // Each CRLF line holds exactly one '\n', so this counts lines: five lines before the wells,
    // then one line for each of the 384 wells.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 5 + 384);
    // The record must be the only file left: no temporary or partly written file may stay beside
    // it.
    EXPECT_EQ(listDirectory(dir.path()), Names{"next.txt"});
}

// The CSV names wells as A1 and H12, and the record writes them zero-padded as A01 and H12. Only
// three wells are filled, yet the header says 96 wells and only those three rows follow. The run
// uses the default Chinese environment, and -q makes stderr empty in any language.
TEST(PlateRecordOption, ThreeThousandFiveHundredLayoutFromAWellList) {
    TempDir dir;
    dir.write("wells.csv", "Well,Sample\nA1,S1\nB1,S2\nH12,S96\n");
    const CliResult result = runQuorbelCli({"--map",
                                            "wells.csv",
                                            "--sheet",
                                            "wells",
                                            "--key",
                                            "Well",
                                            "--value",
                                            "Sample",
                                            "--plate-record",
                                            "next.txt",
                                            "--record-format",
                                            "3500-fragments",
                                            "--container-name",
                                            "Run42",
                                            "--instrument-protocol",
                                            "Frag_Assay",
                                            "--capillary-length",
                                            "36",
                                            "--polymer",
                                            "POP4",
                                            "-q"},
                                           dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole file is compared byte for byte, including the empty CRLF lines between the
    // sections. Empty fields such as Owner Name and Results Group stay as bare tabs.
    EXPECT_EQ(dir.read("next.txt"),
              "3500 Plate Layout File Version 1.0\r\n\r\n"
              "Plate Name\tApplication Type\tCapillary Length (cm)\tPolymer\tNumber of Wells\t"
              "Owner Name\tBarcode Number\tComments\r\n"
              "Run42\tFragment\t36\tPOP4\t96\t\t\t\r\n\r\n"
              "Well\tSample Name\tAssay\tFile Name Convention\tResults Group\tSample Type\t"
              "User Defined Field 1\tUser Defined Field 2\tUser Defined Field 3\t"
              "User Defined Field 4\tUser Defined Field 5\tComments\r\n"
              "A01\tS1\tFrag_Assay\t\t\tSample\t\t\t\t\t\t\r\n"
              "B01\tS2\tFrag_Assay\t\t\tSample\t\t\t\t\t\t\r\n"
              "H12\tS96\tFrag_Assay\t\t\tSample\t\t\t\t\t\t\r\n");
}

// The name becomes the gtest parameter name through the lambda at the end of the instantiation, so
// it may hold only characters gtest accepts in a test name.
struct RefusalCase {
    const char* name;
    Names arguments;
    std::string csv;     // wells.csv, when not empty
    std::string english; // a part of the message with LC_ALL=C
};

class PlateRecordRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Each refusal: exit status 2, the reason, and no file where the record goes.
TEST_P(PlateRecordRefusal, WritesNothing) {
    // A fresh directory for each case, so a refused run can be checked by listing everything left
    // in it.
    TempDir dir;
    // Only cases built on --map need the CSV. An empty csv means no wells.csv is written, and the
    // directory check then expects an empty folder.
    if (!GetParam().csv.empty())
        dir.write("wells.csv", GetParam().csv);
    const CliResult result =
        runQuorbelCli(GetParam().arguments, dir.path(), {}, englishRun().environment);
    // Exit status 2 marks a refusal of the input, unlike status 1 in the test of an unwritable
    // target below.
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(GetParam().english), std::string::npos) << result.err;
    // Only the CSV the test wrote itself may remain, so neither a record nor a partial file was
    // made.
    EXPECT_EQ(listDirectory(dir.path()), GetParam().csv.empty() ? Names{} : Names{"wells.csv"});
}

// The well list without any header options: MissingFields uses it bare, and the other --map cases
// pass it through withHeader.
const Names wellList{"--map", "wells.csv", "--sheet", "wells",          "--key",
                     "Well",  "--value",   "Sample",  "--plate-record", "next.txt"};

// Several CSV positions read as cell references: in SameWellTwice, A1 and A01 are on sheet rows 2
// and 4, so the message names A2 and A4. Both spellings are one well, which the message reports as
// A01. MissingFields expects the container name and owner lines next to each other in one message,
// so both missing fields are reported in a single run.
INSTANTIATE_TEST_SUITE_P(
    Cli, PlateRecordRefusal,
    ::testing::Values(
        RefusalCase{"ChineseSample",
                    withHeader({"--plate", plates("lo-plates.xlsx"), "--sheet", "96孔",
                                "--plate-record", "next.txt"}),
                    "",
                    "the instrument would refuse this plate; nothing written:\nB02: holds "
                    "characters other than ASCII"},
        RefusalCase{"SameWellTwice", withHeader(wellList), "Well,Sample\nA1,S1\nC3,S2\nA01,S3\n",
                    "A01: the well is given twice: A2 and A4"},
        RefusalCase{"NoWell", withHeader(wellList), "Well,Sample\nA1,S1\nZ9,S2\n",
                    "A3: \"Z9\" is not a well"},
        RefusalCase{"EmptyLayout", withHeader(wellList), "Well,Sample\nA1,\n",
                    "Plate: the plate holds no sample"},
        RefusalCase{"MissingFields", wellList, "Well,Sample\nA1,S1\n",
                    "Container name: must be given\nOwner: must be given\n"},
        RefusalCase{"UnknownFormat",
                    withHeader({"--plate", plates("lo-plates.xlsx"), "--sheet", "384孔",
                                "--plate-record", "next.txt", "--record-format", "3130"}),
                    "", "there is no format \"3130\""},
        RefusalCase{"NoLayout", withHeader({"--plate-record", "next.txt"}), "",
                    "--plate-record needs --plate (a layout) or --map"},
        RefusalCase{"FilesGiven",
                    withHeader({"--plate", plates("lo-plates.xlsx"), "--sheet", "384孔",
                                "--plate-record", "next.txt", "A01.ab1"}),
                    "", "--plate-record renames nothing and takes no files"},
        RefusalCase{"NoPlateOnSheet",
                    withHeader({"--plate", plates("lo-plates.xlsx"), "--sheet", "名单",
                                "--plate-record", "next.txt"}),
                    "", "the sheet holds no plate layout"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder missing/ does not exist, so saving fails after the layout was read. That ends with
// status 1, not 2, and the empty listing shows that the folder was not created either.
TEST(PlateRecordOption, UnwritableTargetIsAFailureOfStatusOne) {
    TempDir dir;
    const CliResult result =
        runQuorbelCli(withHeader({"--plate", plates("lo-plates.xlsx"), "--sheet", "384孔",
                                  "--plate-record", "missing/next.txt"}),
                      dir.path(), {}, englishRun().environment);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("Cannot save the file"), std::string::npos) << result.err;
    EXPECT_EQ(listDirectory(dir.path()), Names{});
}

// The option spellings and the 3730-fragments format name must appear verbatim in the help in both
// languages. The failure message names the language and the text that was not found.
TEST(PlateRecordOption, HelpInBothLanguages) {
    TempDir dir;
    for (const RunLanguage& language : bothLanguages()) {
        const CliResult result = runQuorbelCli({"--help"}, dir.path(), {}, language.environment);
        EXPECT_EQ(result.status, 0);
        for (const char* text :
             {"--plate-record FILE", "--record-format FORMAT", "--container-name TEXT",
              "--instrument-protocol TEXT", "3730-fragments"})
            EXPECT_NE(result.out.find(text), std::string::npos) << language.name << " " << text;
    }
}

} // namespace
} // namespace quorbel::test
