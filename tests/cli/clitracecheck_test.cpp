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
// holds their samples, turned round or not, with one sample typed otherwise.
class TraceFolder {
public:
    explicit TraceFolder(bool turned) {
        const std::string real = realTrace("3730.ab1", QUORBEL_FIXTURES);
        std::string csv;
        for (int column = 1; column <= 12; ++column) {
            const std::string file = "cap" + std::to_string(column) + ".ab1";
            dir_.write(file,
                       traceOf(real, "S" + std::to_string(column), "A" + std::to_string(column)));
            files_.push_back(file);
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
    bool renamed(const char* name) const { return std::filesystem::exists(dir_.path() / name); }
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

TEST(TraceCheckOption, HelpNamesTheOption) {
    TempDir dir;
    const CliResult result = runQuorbelCli({"--help"}, dir.path(), {}, englishRun().environment);
    EXPECT_NE(result.out.find("--accept-sample-mismatch"), std::string::npos);
    EXPECT_NE(result.out.find("plate turned 180°"), std::string::npos);
}

} // namespace
} // namespace quorbel::test
