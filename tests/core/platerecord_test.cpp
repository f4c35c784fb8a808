// SPDX-License-Identifier: GPL-3.0-or-later
// The plate record for the instrument: its three layouts byte for byte as the
// laboratory systems cited in the manual write them, what the instrument
// would refuse, the plate gathered from a layout, a well list and the rename
// list, and a write that never leaves half a file.
#include "global/coretext.h"
#include "global/pathsplit.h"
#include "mapping/mappingchoice.h"
#include "mapping/platecontents.h"
#include "mapping/platefinder.h"
#include "mapping/platerecord.h"
#include "renamelist/renamelist.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace quorbel {
namespace {

using test::TempDir;

// The messages in English for one test, whatever ends it.
struct InEnglish {
    InEnglish() { setCoreLanguage(Language::English); }
    // An ASSERT failure returns from the test body, and the destructor still resets the language.
    ~InEnglish() { setCoreLanguage(Language::Chinese); }
};

// Fills every field that the Sequencing3730 check asks for. plateId stays unset, and the record
// then repeats the container name as the plate ID (Run42 twice). Capillary length and polymer keep
// their defaults of 50 and POP7, as the 3500 layout shows.
PlateRecordHeader labHeader() {
    PlateRecordHeader header;
    header.containerName = "Run42";
    header.owner = "lab";
    header.operatorName = "wei";
    header.resultsGroup = "RG_seq";
    header.instrumentProtocol = "LongSeq50";
    header.analysisProtocol = "BDTv3-KB-DeNovo";
    return header;
}

// Given out of order, so that the loading order shows.
PlateContents smallPlate() {
    PlateContents plate;
    // A well is {row from 0, column from 1}: {1, 1} is B01 and {0, 2} is A02. The third text says
    // where the sample came from and appears in problem messages. The record lists wells down each
    // column: A01, B01, A02.
    plate.samples = {{{1, 1}, "pUC19-F", "C2"}, {{0, 2}, "S_3", "D1"}, {{0, 1}, "S1", "C1"}};
    return plate;
}

TEST(PlateRecord, SequencingRecordOf3730) {
    // Lines end in CR LF and fields are separated by tabs; Description and Comment stay empty, and
    // the container type follows the plate size.
    EXPECT_EQ(plateRecordText(smallPlate(), labHeader(), PlateRecordFormat::Sequencing3730),
              "Container Name\tPlate ID\tDescription\tContainerType\tAppType\tOwner\tOperator\t"
              "PlateSealing\tSchedulingPref\r\n"
              "Run42\tRun42\t\t96-Well\tRegular\tlab\twei\tSepta\t1234\r\n"
              "AppServer\tAppInstance\r\n"
              "SequencingAnalysis\r\n"
              "Well\tSample Name\tComment\tResults Group 1\tInstrument Protocol 1\t"
              "Analysis Protocol 1\r\n"
              "A01\tS1\t\tRG_seq\tLongSeq50\tBDTv3-KB-DeNovo\r\n"
              "B01\tpUC19-F\t\tRG_seq\tLongSeq50\tBDTv3-KB-DeNovo\r\n"
              "A02\tS_3\t\tRG_seq\tLongSeq50\tBDTv3-KB-DeNovo\r\n");
}

TEST(PlateRecord, FragmentRecordOf3730) {
    PlateRecordHeader header = labHeader();
    // A given plate ID replaces the repeated container name in the second column.
    header.plateId = "BC0042";
    header.analysisProtocol = "Microsat";
    // The analysis protocol fills the Analysis Method column here, not a separate protocol column,
    // and the Sample Type column is "Sample" on every row.
    EXPECT_EQ(plateRecordText(smallPlate(), header, PlateRecordFormat::Fragments3730),
              "Container Name\tPlate ID\tDescription\tContainerType\tAppType\tOwner\tOperator\t"
              "PlateSealing\tSchedulingPref\r\n"
              "Run42\tBC0042\t\t96-Well\tRegular\tlab\twei\tSepta\t1234\r\n"
              "AppServer\tAppInstance\r\n"
              "GeneMapper\tGeneMapper_Generic_Instance\r\n"
              "Well\tSample Name\tComment\tSize Standard\tSnp Set\tUser-Defined 3\t"
              "User-Defined 2\tUser-Defined 1\tPanel\tStudy\tSample Type\tAnalysis Method\t"
              "Results Group 1\tInstrument Protocol 1\r\n"
              "A01\tS1\t\t\t\t\t\t\t\t\tSample\tMicrosat\tRG_seq\tLongSeq50\r\n"
              "B01\tpUC19-F\t\t\t\t\t\t\t\t\tSample\tMicrosat\tRG_seq\tLongSeq50\r\n"
              "A02\tS_3\t\t\t\t\t\t\t\t\tSample\tMicrosat\tRG_seq\tLongSeq50\r\n");
}

TEST(PlateRecord, LayoutFileOf3500) {
    PlateRecordHeader header = labHeader();
    header.plateId = "BC0042";
    header.instrumentProtocol = "Seq_Assay";
    header.analysisProtocol = "FNC_well";
    // A title line, a blank line, then the plate line and another blank line before the wells.
    const std::string head = "3500 Plate Layout File Version 1.0\r\n\r\n"
                             "Plate Name\tApplication Type\tCapillary Length (cm)\tPolymer\t"
                             "Number of Wells\tOwner Name\tBarcode Number\tComments\r\n";
    // Here the instrument protocol fills the Assay column and the analysis protocol the File Name
    // Convention column.
    const std::string wells = "Well\tSample Name\tAssay\tFile Name Convention\tResults Group\t"
                              "Sample Type\tUser Defined Field 1\tUser Defined Field 2\t"
                              "User Defined Field 3\tUser Defined Field 4\tUser Defined Field 5\t"
                              "Comments\r\n"
                              "A01\tS1\tSeq_Assay\tFNC_well\tRG_seq\tSample\t\t\t\t\t\t\r\n"
                              "B01\tpUC19-F\tSeq_Assay\tFNC_well\tRG_seq\tSample\t\t\t\t\t\t\r\n"
                              "A02\tS_3\tSeq_Assay\tFNC_well\tRG_seq\tSample\t\t\t\t\t\t\r\n";
    EXPECT_EQ(plateRecordText(smallPlate(), header, PlateRecordFormat::Sequencing3500),
              head + "Run42\tSequencing\t50\tPOP7\t96\tlab\tBC0042\t\r\n\r\n" + wells);
    // Overriding the defaults shows that these two fields, like the format, reach the plate line.
    header.capillaryLength = "36";
    header.polymer = "POP4";
    EXPECT_EQ(plateRecordText(smallPlate(), header, PlateRecordFormat::Fragments3500),
              head + "Run42\tFragment\t36\tPOP4\t96\tlab\tBC0042\t\r\n\r\n" + wells);
}

// The 384-well layout LibreOffice Calc saved: every well, down each column.
TEST(PlateRecord, RecordOfA384WellLayoutFromCalc) {
    const auto reader =
        openWorkbook(std::string(QUORBEL_FIXTURES) + "/mapping/plates/lo-plates.xlsx");
    // The sheet is read by its name; the fixture path comes from the QUORBEL_FIXTURES build macro.
    const MappingTable sheet = readNamedSheet(*reader, "384孔");
    const std::vector<PlateBlock> blocks = findPlateBlocks(sheet);
    ASSERT_EQ(blocks.size(), 1u);
    const PlateContents plate = plateContentsOf(blocks[0], LocaleFormat{});
    EXPECT_EQ(plate.samples.size(), 384u);
    EXPECT_TRUE(plateRecordProblems(plate, labHeader(), PlateRecordFormat::Sequencing3730).empty());
    const std::string record =
        plateRecordText(plate, labHeader(), PlateRecordFormat::Sequencing3730);
    // With sixteen rows the container type becomes 384-Well.
    EXPECT_NE(record.find("Run42\tRun42\t\t384-Well\tRegular\t"), std::string::npos);
    // Q001 is A1, Q025 is B1 (24 a row), Q384 is P24.
    const size_t a01 = record.find("\r\nA01\tQ001\t");
    const size_t b01 = record.find("\r\nB01\tQ025\t");
    const size_t p01 = record.find("\r\nP01\tQ361\t");
    const size_t a02 = record.find("\r\nA02\tQ002\t");
    ASSERT_NE(a01, std::string::npos);
    EXPECT_LT(a01, b01);
    EXPECT_LT(b01, p01);
    EXPECT_LT(p01, a02);
    EXPECT_NE(record.find("\r\nP24\tQ384\t\tRG_seq\tLongSeq50\tBDTv3-KB-DeNovo\r\n"),
              std::string::npos);
    // Five lines come before the wells: the two header lines, the two app lines and the column
    // headings.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 5 + 384);
}

// The 96-well layout of the same workbook has a formula's Chinese text in B2.
TEST(PlateRecord, CalcLayoutWithAChineseSampleIsRefusedAtItsWell) {
    const auto reader =
        openWorkbook(std::string(QUORBEL_FIXTURES) + "/mapping/plates/lo-plates.xlsx");
    const MappingTable sheet = readNamedSheet(*reader, "96孔");
    const PlateContents plate = plateContentsOf(findPlateBlocks(sheet).at(0), LocaleFormat{});
    EXPECT_EQ(plate.samples.size(), 95u); // H12 is empty
    const auto problems =
        plateRecordProblems(plate, labHeader(), PlateRecordFormat::Sequencing3730);
    ASSERT_EQ(problems.size(), 1u);
    // The problem names the instrument well, B02, not the sheet cell.
    EXPECT_EQ(problems[0].where, "B02");
}

struct NameCase {
    const char* name;
    std::string sample;
    const char* english; // a part of the reason
};

class BadSampleName : public ::testing::TestWithParam<NameCase> {};

// {7, 12} is H12. Each of the four formats must report exactly one problem, at that well, for the
// added sample.
TEST_P(BadSampleName, IsRefusedWithItsWellAndReason) {
    const InEnglish english;
    PlateContents plate = smallPlate();
    plate.samples.push_back({{7, 12}, GetParam().sample, "N12"});
    for (PlateRecordFormat format :
         {PlateRecordFormat::Sequencing3730, PlateRecordFormat::Fragments3730,
          PlateRecordFormat::Sequencing3500, PlateRecordFormat::Fragments3500}) {
        // A fresh header for each format, so nothing carries over from one pass to the next.
        PlateRecordHeader header = labHeader();
        const auto problems = plateRecordProblems(plate, header, format);
        ASSERT_EQ(problems.size(), 1u) << plateRecordFormatName(format);
        EXPECT_EQ(problems[0].where, "H12");
        EXPECT_NE(problems[0].reason.find(GetParam().english), std::string::npos)
            << problems[0].reason;
    }
}

// Control characters are reported by hex code; "\r\n" gives one problem, naming 0x0D. Latin-1
// bytes that are not UTF-8 count as other than ASCII, and 51 characters are one over the limit.
INSTANTIATE_TEST_SUITE_P(Names, BadSampleName,
                         ::testing::Values(NameCase{"Blank", "S 1", "holds \" \", a character"},
                                           NameCase{"Slash", "S/1", "holds \"/\", a character"},
                                           NameCase{"Colon", "S:1", "holds \":\""},
                                           NameCase{"Quote", "S\"1", "holds \"\"\""},
                                           NameCase{"Apostrophe", "5'-end", "holds \"'\""},
                                           NameCase{"Star", "S*", "holds \"*\""},
                                           NameCase{"Tab", "S\t1", "control character 0x09"},
                                           NameCase{"LineBreak", "S\r\n1",
                                                    "control character 0x0D"},
                                           NameCase{"Chinese", "样品1", "other than ASCII"},
                                           NameCase{"Latin1", "\xE9t\xE9", "other than ASCII"},
                                           NameCase{"TooLong", std::string(51, 'x'),
                                                    "has 51 characters; the "
                                                    "instrument takes at most 50"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlateRecord, FiftyCharactersAndPunctuationAreTaken) {
    PlateContents plate;
    // Exactly 50 characters, and the punctuation - _ . + ( ) # are all accepted.
    plate.samples = {{{0, 1}, std::string(50, 'x'), "B2"}, {{1, 1}, "a-b_c.d+(e)#1", "B3"}};
    EXPECT_TRUE(plateRecordProblems(plate, labHeader(), PlateRecordFormat::Sequencing3730).empty());
}

TEST(PlateRecord, SameWellTwiceAndAnEmptyPlateAreRefused) {
    const InEnglish english;
    PlateContents twice;
    // {2, 5} is C05. The problem names both sources in the order given, and the sample between
    // them, at A01, causes nothing.
    twice.samples = {{{2, 5}, "a", "row 3"}, {{0, 1}, "b", "row 1"}, {{2, 5}, "c", "row 9"}};
    auto problems = plateRecordProblems(twice, labHeader(), PlateRecordFormat::Sequencing3730);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].where, "C05");
    EXPECT_EQ(problems[0].reason, "the well is given twice: row 3 and row 9");

    // The empty plate yields this single problem; the 3500 header checks find nothing missing in
    // labHeader.
    problems = plateRecordProblems(PlateContents{}, labHeader(), PlateRecordFormat::Sequencing3500);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, "the plate holds no sample");

    PlateContents off;
    // Row index 8 would be the ninth row, one past the eight rows of a 96-well plate.
    off.samples = {{{8, 1}, "a", "row 1"}};
    problems = plateRecordProblems(off, labHeader(), PlateRecordFormat::Sequencing3730);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, "the well is not on a 96-well plate");
}

// What each format needs of the header, and which fields name folders.
TEST(PlateRecord, HeaderFieldsEachFormatNeeds) {
    const InEnglish english;
    // Joins each problem's place and reason so that a whole list compares at once, in the order
    // found.
    const auto wheres = [](const PlateRecordHeader& header, PlateRecordFormat format) {
        std::vector<std::string> found;
        for (const auto& problem : plateRecordProblems(smallPlate(), header, format))
            found.push_back(problem.where + ": " + problem.reason);
        return found;
    };
    using Found = std::vector<std::string>;
    PlateRecordHeader empty;
    // Cleared because these two fields have defaults that would otherwise satisfy the check.
    empty.capillaryLength.clear();
    empty.polymer.clear();
    EXPECT_EQ(wheres(empty, PlateRecordFormat::Sequencing3730),
              (Found{"Container name: must be given", "Owner: must be given",
                     "Operator: must be given", "Results group: must be given",
                     "Instrument protocol: must be given", "Analysis protocol: must be given"}));
    // Fragments3730 does not ask for an analysis protocol.
    EXPECT_EQ(
        wheres(empty, PlateRecordFormat::Fragments3730),
        (Found{"Container name: must be given", "Owner: must be given", "Operator: must be given",
               "Results group: must be given", "Instrument protocol: must be given"}));
    // The 3500 layout asks for neither owner nor operator nor analysis protocol; the instrument
    // protocol is checked under the name Assay.
    EXPECT_EQ(wheres(empty, PlateRecordFormat::Sequencing3500),
              (Found{"Container name: must be given", "Assay: must be given",
                     "Capillary length: must be a whole number of centimetres",
                     "Polymer: must be given"}));
    PlateRecordHeader odd = labHeader();
    odd.containerName = "run 42";          // names the run folder
    odd.resultsGroup = "Seq results 2024"; // a blank is fine in a library name
    odd.owner = "Li\tWei";
    // The blank in the results group is accepted and the tab in the owner is refused, so exactly
    // two problems come back.
    EXPECT_EQ(wheres(odd, PlateRecordFormat::Sequencing3730),
              (Found{"Container name: holds \" \", a character the instrument does not take",
                     "Owner: holds the control character 0x09, which the instrument does not "
                     "take"}));
}

TEST(PlateContents, WellListSheetGivesSamplesAndNamesWhatIsNoWell) {
    const InEnglish english;
    auto text = [](const char* value) {
        SheetCell cell;
        cell.type = SheetCell::Type::Text;
        cell.text = value;
        return cell;
    };
    // Sheet rows 4 to 8 in turn: lower-case "a1" is taken, B01 has an empty sample and is skipped
    // without a problem, X1 is no well, P24 makes the plate 16 rows, and A01 repeats a1.
    MappingTable table({"Well", "Sample"},
                       std::vector<std::vector<SheetCell>>{{text("a1"), text("S1")},
                                                           {text("B01"), text("")},
                                                           {text("X1"), text("S3")},
                                                           {text("P24"), text("S4")},
                                                           {text("A01"), text("S5")}});
    // Zero-based row 2, column 1, so the headings sit in B3 and the first data row is B4.
    table.placeOnSheet(2, 1); // headings in B3
    // Column 0 holds the well and column 1 the sample.
    const PlateContents plate = plateContentsOfTable(table, 0, 1, LocaleFormat{});
    EXPECT_EQ(plate.rows, 16); // P24 makes it 384 wells
    // The samples are S1, S4 and S5; X1 is left out and reported instead.
    ASSERT_EQ(plate.samples.size(), 3u);
    EXPECT_EQ(plate.samples[0].source, "B4");
    const auto problems =
        plateRecordProblems(plate, labHeader(), PlateRecordFormat::Sequencing3730);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].where + ": " + problems[0].reason,
              "B6: \"X1\" is not a well (A1 to P24 are)");
    EXPECT_EQ(problems[1].where + ": " + problems[1].reason,
              "A01: the well is given twice: B4 and B8");
}

TEST(PlateContents, ListRowsWithAWellAndANewName) {
    RenameList list;
    // The well is read from anywhere in the file name: run5_A01_3 gives A01, and lower-case h12
    // gives H12.
    list.fill({"/r/run5_A01_3.ab1", "/r/B01.ab1", "/r/notes.txt", "/r/h12.ab1", "/r/C3.ab1"},
              posixPathRule);
    list.setCell(RenameList::NewName, 1, "S1");
    list.setCell(RenameList::NewName, 3, "S3");
    list.setCell(RenameList::NewName, 4, "S12");
    const PlateContents plate = plateContentsOfList(list);
    // Eight rows: no well past H12 occurs, so the plate stays at 96 wells.
    EXPECT_EQ(plate.rows, 8);
    ASSERT_EQ(plate.samples.size(), 2u); // B01 and C3 have no new name, notes no well
    EXPECT_EQ(instrumentWellName(plate.samples[1].well), "H12");
    EXPECT_EQ(plate.samples[1].name, "S12");
}

// Sorted names let a test check that no temporary file is left beside the target.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlateRecordFile, RefusedLayoutWritesNothingAndKeepsTheOldFile) {
    TempDir dir;
    dir.write("next.txt", "old");
    PlateContents plate = smallPlate();
    plate.samples[0].name = "bad name";
    // The bad sample makes writePlateRecord throw before anything on disk changes.
    EXPECT_THROW(writePlateRecord((dir.path() / "next.txt").string(), plate, labHeader(),
                                  PlateRecordFormat::Sequencing3730),
                 PlateRecordError);
    EXPECT_EQ(dir.read("next.txt"), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"next.txt"});
}

TEST(PlateRecordFile, WritesTheRecordInPlaceOfTheOldOne) {
    TempDir dir;
    dir.write("next.txt", "old");
    ::chmod((dir.path() / "next.txt").c_str(), 0640);
    writePlateRecord((dir.path() / "next.txt").string(), smallPlate(), labHeader(),
                     PlateRecordFormat::Sequencing3730);
    EXPECT_EQ(dir.read("next.txt"),
              plateRecordText(smallPlate(), labHeader(), PlateRecordFormat::Sequencing3730));
    struct stat written {};
    ::stat((dir.path() / "next.txt").c_str(), &written);
    // Only the permission bits are compared; the file-type bits differ by nature.
    EXPECT_EQ(written.st_mode & 0777, 0640u);
    // Only the target remains, with no temporary file left beside it.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"next.txt"});
}

// A target that cannot take the file: a folder in its place, or a folder
// that is not there. Nothing is left behind either way.
TEST(PlateRecordFile, FailedWriteSaysWhyAndLeavesNoTemporaryFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "taken");
    dir.write("taken/inside", "x");
    const InEnglish english;
    try {
        // The target is a folder that holds a file; it must not be replaced.
        writePlateRecord((dir.path() / "taken").string(), smallPlate(), labHeader(),
                         PlateRecordFormat::Sequencing3730);
        ADD_FAILURE() << "a folder was replaced";
    } catch (const PlateRecordError& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot save the file"), std::string::npos);
    }
    // The parent folder does not exist, so nothing can be created.
    EXPECT_THROW(writePlateRecord((dir.path() / "none" / "x.txt").string(), smallPlate(),
                                  labHeader(), PlateRecordFormat::Sequencing3730),
                 PlateRecordError);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"taken"});
    // The folder and its file come through the failed write unchanged.
    EXPECT_EQ(dir.read("taken/inside"), "x");
}

// A write cut short (the file size limit, as a full disk would) leaves the
// old record whole and no part of the new one.
TEST(PlateRecordFile, WriteCutShortKeepsTheOldFileWhole) {
    TempDir dir;
    dir.write("next.txt", "old record");
    // Past the size limit the process would get SIGXFSZ, which ends it by default; ignoring it
    // makes the write fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops to 200 bytes, below the size of the record; the hard limit is kept
    // so the old limit can be set back.
    const rlimit small{200, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(writePlateRecord((dir.path() / "next.txt").string(), smallPlate(), labHeader(),
                                  PlateRecordFormat::Sequencing3730),
                 PlateRecordError);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(dir.read("next.txt"), "old record");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"next.txt"});
}

TEST(PlateRecord, FormatNames) {
    // Each name converts to a format and back to the same text.
    for (const char* name : {"3730", "3730-fragments", "3500", "3500-fragments"})
        EXPECT_EQ(plateRecordFormatName(*plateRecordFormatNamed(name)), name);
    // An unknown name gives an empty optional rather than a default format.
    EXPECT_FALSE(plateRecordFormatNamed("3130"));
}

} // namespace
} // namespace quorbel
