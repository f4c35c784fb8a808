// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a run or an undo with a signal, reading names no further than they
// are needed, and what a diagnostic lets reach the terminal.
#include "clirunner.h"
#include "core/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Enough rows that a run or an undo lasts many batches of 1,024.
constexpr int manyFiles = 20000;

// f0.t ... as the run's files, each holding its number, a list of them and
// the new names g0 ... .
struct ManyFiles {
    std::string names;
    Names before;
};

ManyFiles makeManyFiles(const fs::path& dir) {
    ManyFiles made;
    std::string list;
    for (int i = 0; i < manyFiles; ++i) {
        const std::string index = std::to_string(i);
        std::ofstream(dir / ("f" + index + ".t")) << index;
        list += "f" + index + ".t\n";
        made.names += "g" + index + "\n";
    }
    std::ofstream(dir / "list.txt") << list;
    made.before = listDirectory(dir);
    return made;
}

// How many files carry their new name; true when they are exactly the first
// ones, as a stop between batches leaves them.
bool renamedArePrefix(const fs::path& dir, int& renamed) {
    renamed = 0;
    while (renamed < manyFiles && fs::exists(dir / ("g" + std::to_string(renamed) + ".t")))
        ++renamed;
    for (int i = renamed; i < manyFiles; ++i)
        if (!fs::exists(dir / ("f" + std::to_string(i) + ".t")))
            return false;
    return true;
}

int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

struct StopCase {
    const char* name;
    int signal;
    int batches; // the signal comes once this many batches have begun
    bool chinese;
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

// The signal is taken at the next batch boundary: the files renamed are the
// first rows, every one of them printed and journaled, the summary says the
// run stopped, the status is 1, and undo brings back every file.
TEST_P(StopSignal, RunStopsBetweenBatchesAndUndoRestoresEveryFile) {
    const StopCase& c = GetParam();
    const RunLanguage& language = c.chinese ? chineseRun() : englishRun();
    TempDir dir;
    const ManyFiles files = makeManyFiles(dir.path());
    const fs::path begun = dir.path() / ("g" + std::to_string((c.batches - 1) * 1024) + ".t");
    const CliResult run =
        signalQuorbelCliWhen({"--files-from", "list.txt", "--names", "-"}, dir.path(), files.names,
                             language.environment, {c.signal}, [&] { return fs::exists(begun); });
    ASSERT_EQ(run.signal, 0) << "ended by the signal itself";
    EXPECT_EQ(run.status, 1) << run.err;
    int renamed = 0;
    ASSERT_TRUE(renamedArePrefix(dir.path(), renamed));
    EXPECT_GT(renamed, (c.batches - 1) * 1024);
    EXPECT_LT(renamed, manyFiles) << "the run ended before the signal was taken";
    const std::string count = std::to_string(renamed);
    const std::string summary = c.chinese ? "换名已停止,成功替换 " + count + " 个文件\n"
                                          : "Stopped: renamed " + count + " files\n";
    EXPECT_TRUE(run.err.starts_with(summary)) << run.err;
    EXPECT_NE(run.err.find(c.chinese
                               ? "按要求停止"
                               : "stopped as asked, before row " + std::to_string(renamed + 1)),
              std::string::npos)
        << run.err;
    // Every row is printed: the renamed ones with their word, the rest with none.
    EXPECT_EQ(countLines(run.out), manyFiles);
    EXPECT_NE(run.out.find("\n" + std::to_string(renamed + 1) + "\tf" + count + ".t\t" + "g" +
                           count + ".t\t\n"),
              std::string::npos);

    const CliResult undo = runQuorbelCli({"--undo", "-q"}, dir.path(), {}, language.environment);
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(listDirectory(dir.path()), files.before);
}

INSTANTIATE_TEST_SUITE_P(Cli, StopSignal,
                         ::testing::Values(StopCase{"SigintInTheFirstBatch", SIGINT, 1, false},
                                           StopCase{"SigintInTheSecondBatch", SIGINT, 2, true},
                                           StopCase{"SigintInTheThirdBatch", SIGINT, 3, false},
                                           StopCase{"SigtermInTheSecondBatch", SIGTERM, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second Ctrl+C does not wait for the batch: the program ends at once, and
// the journal written before each batch still brings every file back.
TEST(StopSignalTwice, EndsAtOnceAndUndoStillRestoresEveryFile) {
    TempDir dir;
    const ManyFiles files = makeManyFiles(dir.path());
    const fs::path begun = dir.path() / "g1024.t";
    const CliResult run = signalQuorbelCliWhen({"--files-from", "list.txt", "--names", "-"},
                                               dir.path(), files.names, englishRun().environment,
                                               {SIGINT, SIGINT}, [&] { return fs::exists(begun); });
    EXPECT_EQ(run.signal, SIGINT) << run.err;
    const CliResult undo =
        runQuorbelCli({"--undo", "-q"}, dir.path(), {}, englishRun().environment);
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(listDirectory(dir.path()), files.before);
}

// An undo stops between its batches as well: status 1, its summary says so,
// and the next undo finishes it.
TEST(StopSignalUndo, StopsAndTheNextUndoFinishes) {
    TempDir dir;
    const ManyFiles files = makeManyFiles(dir.path());
    ASSERT_EQ(
        runQuorbelCli({"-q", "--files-from", "list.txt", "--names", "-"}, dir.path(), files.names)
            .status,
        0);
    // Undo goes last first: this file is back once its first batch began.
    const fs::path back = dir.path() / ("f" + std::to_string(manyFiles - 2) + ".t");
    const CliResult undo =
        signalQuorbelCliWhen({"--undo"}, dir.path(), {}, englishRun().environment, {SIGINT},
                             [&] { return fs::exists(back); });
    ASSERT_EQ(undo.signal, 0);
    EXPECT_EQ(undo.status, 1) << undo.err;
    EXPECT_TRUE(undo.err.starts_with("Undo stopped: renamed ")) << undo.err;
    EXPECT_NE(listDirectory(dir.path()), files.before) << "the undo ended before the signal";
    const CliResult rest =
        runQuorbelCli({"--undo", "-q"}, dir.path(), {}, englishRun().environment);
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_EQ(listDirectory(dir.path()), files.before);
}

// "yes x | quorbel-cli --names - a.t": the names are read no further than
// needed to know there are too many, and the writer meets a closed pipe.
TEST(NamesLimit, AnEndlessSourceIsReadOnlyAsFarAsNeeded) {
    std::signal(SIGPIPE, SIG_IGN);
    for (const RunLanguage& language : bothLanguages()) {
        SCOPED_TRACE(language.name);
        TempDir dir;
        touchFiles(dir.path(), {"a.t"});
        ASSERT_EQ(::mkfifo((dir.path() / "names").c_str(), 0600), 0);
        constexpr std::size_t most = std::size_t{256} << 20;
        std::size_t written = 0;
        int writeError = 0;
        std::thread yes([&] {
            const int fd = ::open((dir.path() / "names").c_str(), O_WRONLY | O_CLOEXEC);
            std::string block;
            for (int i = 0; i < 32768; ++i)
                block += "x\n";
            while (written < most) {
                const ssize_t put = ::write(fd, block.data(), block.size());
                if (put < 0) {
                    writeError = errno;
                    break;
                }
                written += static_cast<std::size_t>(put);
            }
            ::close(fd);
        });
        const CliResult result =
            runQuorbelCli({"--names", "names", "a.t"}, dir.path(), {}, language.environment);
        yes.join();
        EXPECT_EQ(writeError, EPIPE);
        EXPECT_LT(written, most);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(language.chinese ? "新名称多于 1 个文件"
                                                   : "more new names than the 1 file in 'names'"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(listDirectory(dir.path()), (Names{"a.t", "names"}));
    }
}

struct NulRecordCase {
    const char* name;
    Names arguments;
    std::string input;
    int status;
    Names expected;      // the files after the run
    std::string message; // a part of the message in English, for a refusal
};

class NulRecords : public ::testing::TestWithParam<NulRecordCase> {};

// With -0 every record is a name, the empty last one too, so a script can
// leave the last file as it is; a stream of NUL bytes is refused at once.
TEST_P(NulRecords, EmptyRecordsAreNamesAndNulStreamsAreRefused) {
    const NulRecordCase& c = GetParam();
    for (const RunLanguage& language : bothLanguages()) {
        SCOPED_TRACE(language.name);
        TempDir dir;
        touchFiles(dir.path(), {"a.t", "b.t"});
        dir.write("names0", c.input);
        const CliResult result =
            runQuorbelCli(c.arguments, dir.path(), c.input, language.environment);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(listDirectory(dir.path()), c.expected);
        if (!c.message.empty() && !language.chinese) {
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        }
        if (c.status == 2) {
            EXPECT_EQ(countLines(result.err), 1) << result.err;
            EXPECT_EQ(hasChineseWords(result.err), language.chinese) << result.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, NulRecords,
    ::testing::Values(NulRecordCase{"EmptyLastNameFromInput",
                                    {"-0", "--names", "-", "a.t", "b.t"},
                                    std::string("x\0\0", 3),
                                    0,
                                    {"b.t", "names0", "x.t"},
                                    ""},
                      NulRecordCase{"EmptyLastNameFromAFile",
                                    {"-0", "--names", "names0", "a.t", "b.t"},
                                    std::string("x\0\0", 3),
                                    0,
                                    {"b.t", "names0", "x.t"},
                                    ""},
                      NulRecordCase{"EmptyFirstName",
                                    {"-0", "--names", "-", "a.t", "b.t"},
                                    std::string("\0y\0", 3),
                                    0,
                                    {"a.t", "names0", "y.t"},
                                    ""},
                      NulRecordCase{"NulStreamOfNames",
                                    {"-0", "--names", "/dev/zero", "a.t", "b.t"},
                                    "",
                                    2,
                                    {"a.t", "b.t", "names0"},
                                    "more new names than the 2 files in '/dev/zero'"},
                      NulRecordCase{"NulStreamOfFiles",
                                    {"-0", "--files-from", "/dev/zero", "--number"},
                                    "",
                                    2,
                                    {"a.t", "b.t", "names0"},
                                    "'/dev/zero': record 1 is empty"},
                      NulRecordCase{"EmptyRecordInAFileList",
                                    {"-0", "--files-from", "names0", "--number"},
                                    std::string("a.t\0\0b.t\0", 9),
                                    2,
                                    {"a.t", "b.t", "names0"},
                                    "'names0': record 2 is empty"},
                      NulRecordCase{"EmptyRecordInListFromInput",
                                    {"-0", "--files-from", "-", "--number"},
                                    std::string("\0", 1),
                                    2,
                                    {"a.t", "b.t", "names0"},
                                    "standard input: record 1 is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name with a line break and an escape byte, as a diagnostic shows it.
const std::string trickyName = "bad\n\x1b[31mname";
const std::string trickyShown = "bad\\x0a\\x1b[31mname";

struct DiagnosticCase {
    const char* name;
    Names arguments; // NAME: the tricky name, FOLDER: a folder of that name
    std::string english;
};

class Diagnostics : public ::testing::TestWithParam<DiagnosticCase> {};

// Every diagnostic names the file quoted and escaped and says why, in one
// line; no control byte but its line end reaches the terminal.
TEST_P(Diagnostics, QuoteEscapeAndGiveTheReason) {
    const DiagnosticCase& c = GetParam();
    for (const RunLanguage& language : bothLanguages()) {
        SCOPED_TRACE(language.name);
        TempDir dir;
        touchFiles(dir.path(), {"a.jpg", "b.jpg", trickyName + ".file"});
        fs::create_directory(dir.path() / (trickyName + ".folder"));
        // A FIFO no program writes to: opening it to read would wait for ever.
        ASSERT_EQ(::mkfifo((dir.path() / (trickyName + ".fifo")).c_str(), 0600), 0);
        Names arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(argument.starts_with("NAME") ? trickyName + argument.substr(4)
                                                             : argument);
        const CliResult result = runQuorbelCli(arguments, dir.path(), {}, language.environment);
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(countLines(result.err), 1) << result.err;
        ASSERT_TRUE(result.err.ends_with("\n"));
        for (std::size_t i = 0; i + 1 < result.err.size(); ++i) {
            const auto byte = static_cast<unsigned char>(result.err[i]);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << "byte " << i << ": " << result.err;
        }
        if (language.chinese) {
            EXPECT_NE(result.err.find("“" + trickyShown), std::string::npos) << result.err;
            EXPECT_TRUE(hasChineseWords(result.err)) << result.err;
        } else {
            EXPECT_EQ(result.err, "quorbel-cli: " + c.english + "\n");
        }
        EXPECT_EQ(listDirectory(dir.path()).size(), 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Diagnostics,
    ::testing::Values(
        DiagnosticCase{
            "MissingWorkbook",
            {"--map", "NAME.xlsx", "--sheet", "a", "--key", "b", "--value", "c", "a.jpg"},
            "cannot open '" + trickyShown + ".xlsx': no such file"},
        DiagnosticCase{
            "WorkbookIsAFolder",
            {"--map", "NAME.folder", "--sheet", "a", "--key", "b", "--value", "c", "a.jpg"},
            "cannot open '" + trickyShown + ".folder': it is a folder"},
        DiagnosticCase{
            "WorkbookIsAFifo",
            {"--map", "NAME.fifo", "--sheet", "a", "--key", "b", "--value", "c", "a.jpg"},
            "cannot open '" + trickyShown + ".fifo': not a regular file"},
        DiagnosticCase{"PlateIsAFifo",
                       {"--plate", "NAME.fifo", "--sheet", "a", "a.jpg"},
                       "cannot open '" + trickyShown + ".fifo': not a regular file"},
        DiagnosticCase{
            "NotAWorkbook",
            {"--map", "NAME.file", "--sheet", "a", "--key", "b", "--value", "c", "a.jpg"},
            "'" + trickyShown + ".file': The file is not a workbook that can be read"},
        DiagnosticCase{"MissingPlate",
                       {"--plate", "NAME.xlsx", "--sheet", "a", "a.jpg"},
                       "cannot open '" + trickyShown + ".xlsx': no such file"},
        DiagnosticCase{"MissingNames",
                       {"--names", "NAME.txt", "a.jpg"},
                       "cannot open '" + trickyShown + ".txt': no such file"},
        DiagnosticCase{"MissingList",
                       {"--files-from", "NAME.txt", "--number"},
                       "cannot open '" + trickyShown + ".txt': no such file"},
        DiagnosticCase{"MissingFolder",
                       {"--dir", "NAME", "--type", "*.jpg", "--number"},
                       "--dir: cannot open folder '" + trickyShown + "': no such file"},
        DiagnosticCase{"FolderIsAFile",
                       {"--dir", "NAME.file", "--type", "*.jpg", "--number"},
                       "--dir: '" + trickyShown + ".file' is not a folder"},
        DiagnosticCase{"ExportToAnotherFormat",
                       {"--export", "NAME.csv", "--number", "a.jpg"},
                       "--export: the file name must end in .xls or .xlsx: '" + trickyShown +
                           ".csv'"},
        DiagnosticCase{"FieldsOfAMissingFile",
                       {"--fields", "NAME.jpg"},
                       "--fields: cannot read '" + trickyShown + ".jpg': no such file"},
        DiagnosticCase{"FieldsOfAFolder",
                       {"--fields", "NAME.folder"},
                       "--fields: cannot read '" + trickyShown + ".folder': not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorbel::test
