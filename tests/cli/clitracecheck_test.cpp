// SPDX-License-Identifier: GPL-3.0-or-later
// quorbel-cli holding real traces against the plate layout that names them:
// --check names a sheet loaded turned round, and the run waits for
// --accept-sample-mismatch.
#include "clirunner.h"
#include "core/abifrewriter.h"
#include "core/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbel::test {
namespace {

using Names = std::vector<std::string>;

// Row A of a plate whose row H holds T1..T12: S1..S12, or turned round with
// row H's samples in row A and row A's in H, or with S5 typed "S-5x".
std::string sheetCell(bool turned, int row, int column) {
    if (turned && row == 0)
        return "T" + std::to_string(13 - column);
    if (turned && row == 7)
        return "S" + std::to_string(13 - column);
    if (row == 0)
        return column == 5 ? "S-5x" : "S" + std::to_string(column);
    return row == 7 ? "T" + std::to_string(column) : "";
}

// Twelve traces of row A, named by capillary, and a plate layout (CSV) that
// holds their samples, turned round or not, with one sample typed otherwise;
// each trace with its base calls beside it where asked.
class TraceFolder {
public:
    explicit TraceFolder(bool turned, bool withBaseCalls = false) {
        const std::string real = realTrace("3730.ab1", QUORBEL_FIXTURES);
        std::string csv;
        for (int column = 1; column <= 12; ++column) {
            const std::string file = "cap" + std::to_string(column) + ".ab1";
            dir_.write(file,
                       traceOf(real, "S" + std::to_string(column), "A" + std::to_string(column)));
            files_.push_back(file);
            if (withBaseCalls)
                dir_.write("cap" + std::to_string(column) + ".seq", ">S\nACGT\n");
            csv += "," + std::to_string(column);
        }
        csv += "\n";
        for (int row = 0; row < 8; ++row) {
            csv += std::string(1, static_cast<char>('A' + row));
            for (int column = 1; column <= 12; ++column) {
                csv += "," + sheetCell(turned, row, column);
            }
            csv += "\n";
        }
        dir_.write("layout.csv", csv);
    }

    CliResult run(Names options) const {
        Names arguments{"--plate", "layout.csv", "--sheet", "layout", "--well-from-file"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), files_.begin(), files_.end());
        return runQuorbelCli(arguments, dir_.path(), {}, englishRun().environment);
    }
    CliResult runAlone(Names arguments) const {
        return runQuorbelCli(arguments, dir_.path(), {}, englishRun().environment);
    }
    bool renamed(const char* name) const { return std::filesystem::exists(dir_.path() / name); }
    std::string read(const char* name) const { return dir_.read(name); }
    bool untouched() const { return std::filesystem::exists(dir_.path() / "cap1.ab1"); }

private:
    TempDir dir_;
    Names files_;
};

TEST(TraceCheckOption, CheckSaysTheSheetIsTurnedAndFails) {
    const TraceFolder folder(true);
    const CliResult result = folder.run({"--check"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("plate turned 180°: 12 traces"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("(A1 ↔ H12)"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("Expected: Renamed; plate turned 180°\n"), std::string::npos)
        << result.out;
    EXPECT_TRUE(folder.untouched());
}

TEST(TraceCheckOption, RunWaitsForAcceptSampleMismatch) {
    const TraceFolder folder(true);
    const CliResult refused = folder.run({});
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("--accept-sample-mismatch"), std::string::npos) << refused.err;
    EXPECT_TRUE(folder.untouched());
    EXPECT_EQ(refused.out, "");

    const CliResult accepted = folder.run({"--accept-sample-mismatch"});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_TRUE(folder.renamed("T12.ab1"));
    EXPECT_NE(accepted.out.find("\tRenamed; plate turned 180°\n"), std::string::npos)
        << accepted.out;
}

TEST(TraceCheckOption, OneDifferentSampleWarnsAndTheRunGoesOn) {
    const TraceFolder folder(false);
    const CliResult check = folder.run({"--check"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("Expected: Renamed; sample differs: sheet \"S-5x\", trace \"S5\"\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.err.find("12 traces checked against the sheet, 1 differ"), std::string::npos)
        << check.err;
    const CliResult run = folder.run({});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(folder.renamed("S1.ab1"));
    EXPECT_NE(run.out.find("\tRenamed; sample differs: sheet \"S-5x\", trace \"S5\"\n"),
              std::string::npos)
        << run.out;
}

// The lab's whole round: a plate named by capillary with its base calls, a
// sheet loaded turned round caught before anything moves; the right sheet
// renames traces and base calls together, one undo brings both back, and the
// plate record for the next plate comes from the same layout.
TEST(TraceCheckOption, LabRoundTrip) {
    const TraceFolder turned(true, true);
    const CliResult caught = turned.run({"--companions", "--check"});
    EXPECT_EQ(caught.status, 1) << caught.err;
    EXPECT_NE(caught.err.find("turned 180°"), std::string::npos) << caught.err;
    EXPECT_EQ(turned.run({"--companions"}).status, 2);
    EXPECT_TRUE(turned.untouched());
    EXPECT_TRUE(turned.renamed("cap12.seq"));

    const TraceFolder right(false, true);
    const CliResult run = right.run({"--companions"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* name : {"S1.ab1", "S1.seq", "S12.ab1", "S12.seq", "S-5x.seq"})
        EXPECT_TRUE(right.renamed(name)) << name;
    EXPECT_FALSE(right.renamed("cap1.seq"));

    const CliResult undo = right.runAlone({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    for (const char* name : {"cap1.ab1", "cap1.seq", "cap12.ab1", "cap12.seq"})
        EXPECT_TRUE(right.renamed(name)) << name;
    EXPECT_FALSE(right.renamed("S1.seq"));

    const CliResult record = right.runAlone(
        {"--plate", "layout.csv", "--sheet", "layout", "--container-name", "Run43", "--owner",
         "lab", "--operator", "wei", "--results-group", "RG", "--instrument-protocol",
         "LongSeq50", "--analysis-protocol", "KB", "--plate-record", "next.txt"});
    EXPECT_EQ(record.status, 0) << record.err;
    EXPECT_NE(right.read("next.txt").find("\r\nA01\tS1\t\tRG\tLongSeq50\tKB\r\n"),
              std::string::npos);
}

TEST(TraceCheckOption, HelpNamesTheOption) {
    TempDir dir;
    const CliResult result = runQuorbelCli({"--help"}, dir.path(), {}, englishRun().environment);
    EXPECT_NE(result.out.find("--accept-sample-mismatch"), std::string::npos);
    EXPECT_NE(result.out.find("plate turned 180°"), std::string::npos);
}

} // namespace
} // namespace quorbel::test
