// SPDX-License-Identifier: GPL-3.0-or-later
#include "clirunner.h"
#include "core/tempdir.h"
#include "mapping/workbookreader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorbel::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Writes every listed file into the directory with its own name as its content, so no two files
// are empty or alike.
void makeFiles(const fs::path& directory, const Names& names) {
    for (const std::string& name : names)
        std::ofstream(directory / name) << name;
}

// A plate of traces with their base calls: renamed together, undone together.
TEST(CliCompanions, TracesTakeTheirCompanionsAndUndoBringsThemBack) {
    TempDir dir;
    makeFiles(dir.path(), {"A01.ab1", "A01.seq", "A01.phd.1", "B01.ab1", "B01.seq", "names.txt"});
    // Overwrites the content makeFiles just gave names.txt, so it must come after that call; it
    // holds two new names, one per line, for the two traces in the order they are given.
    std::ofstream(dir.path() / "names.txt") << "s1\ns2\n";
    // The snapshot includes names.txt and every companion, so the final comparison shows that undo
    // restored the whole plate and not only the traces.
    const Names before = listDirectory(dir.path());
    const CliResult run =
        runQuorbelCli({"--names", "names.txt", "--companions", "A01.ab1", "B01.ab1"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Each companion keeps everything after its stem: A01.phd.1 becomes s1.phd.1, not s1.1. B01,
    // which has no .phd.1, simply moves with its one companion.
    EXPECT_EQ(listDirectory(dir.path()),
              (Names{"names.txt", "s1.ab1", "s1.phd.1", "s1.seq", "s2.ab1", "s2.seq"}));
    const CliResult undo = runQuorbelCli({"--undo"}, dir.path());
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(listDirectory(dir.path()), before);
}

// s1.pdf already exists, so renaming A01.pdf to s1 would overwrite it; both the dry check and the
// real run must report that clash and exit with 1.
TEST(CliCompanions, CheckNamesTheCompanionThatClashesAndTheRunLeavesTheGroup) {
    TempDir dir;
    makeFiles(dir.path(), {"A01.ab1", "A01.seq", "A01.pdf", "s1.pdf", "names.txt"});
    std::ofstream(dir.path() / "names.txt") << "s1\n";
    const Names before = listDirectory(dir.path());
    // Only the seq and pdf suffixes count as companions here, so A01.pdf takes part in the group
    // and meets the existing s1.pdf.
    const Names arguments{"--names", "names.txt", "--companions=seq,pdf", "A01.ab1"};
    Names checkArguments = arguments;
    // The check run gets the same arguments with --check in front, so it sees exactly the input
    // the real run will see.
    checkArguments.insert(checkArguments.begin(), "--check");
    // The English environment makes the message text below predictable.
    const CliResult check = runQuorbelCli(checkArguments, dir.path(), {}, englishRun().environment);
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.out.find("Failed: companion A01.pdf: file exists"), std::string::npos)
        << check.out;
    const CliResult run = runQuorbelCli(arguments, dir.path(), {}, englishRun().environment);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("Failed: companion A01.pdf: file exists"), std::string::npos) << run.out;
    // A01.ab1 and A01.seq stay under their old names as well: one clashing companion keeps the
    // whole group from being renamed.
    EXPECT_EQ(listDirectory(dir.path()), before);
}

// The empty entry between the two commas makes the list invalid; status 2 and a message naming the
// option set this usage error apart from a failed rename, which ends with 1.
TEST(CliCompanions, ABadListIsRefusedBeforeAnything) {
    TempDir dir;
    makeFiles(dir.path(), {"A01.ab1", "names.txt"});
    const CliResult run =
        runQuorbelCli({"--names", "names.txt", "--companions=seq,,pdf", "A01.ab1"}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--companions"), std::string::npos) << run.err;
}

// The export names each row's companions as they stand after the run.
TEST(CliCompanions, ExportListsEachRowsCompanions) {
    // Each workbook format gets a fresh directory, so the second export does not see the first
    // run's renamed files.
    for (const std::string workbook : {"out.xls", "out.xlsx"}) {
        TempDir dir;
        makeFiles(dir.path(), {"A01.ab1", "A01.seq", "A01.pdf", "names.txt"});
        std::ofstream(dir.path() / "names.txt") << "s1\n";
        const CliResult run = runQuorbelCli(
            {"--names", "names.txt", "--companions", "--export", workbook, "A01.ab1"}, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::unique_ptr<WorkbookReader> reader =
            openWorkbook((dir.path() / workbook).string());
        const MappingTable table = reader->readSheet(reader->sheetNames().front());
        // The column is found by its header; a negative index means the header is missing, and the
        // assertion stops the loop before cell() is read with it.
        const int companions = table.columnIndex("附属文件");
        ASSERT_GE(companions, 0) << workbook;
        const std::string text = table.cell(0, companions).text;
        // The two companion names are separated by a space, and their order is not fixed, so both
        // orders are accepted.
        EXPECT_TRUE(text == "s1.seq s1.pdf" || text == "s1.pdf s1.seq") << workbook << text;
    }
}

} // namespace
} // namespace quorbel::test
