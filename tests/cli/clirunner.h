// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorbel::test {

struct CliResult {
    int status = -1; // -1 when a signal ended the program
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Variables set for the child, after every locale variable of the test's own
// environment is removed.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Plain number formats (C.UTF-8) and Chinese words, unless a test says otherwise.
const Environment& chineseEnvironment();

// The two settings the tables of cases run under: LC_ALL=C, as scripts set
// it, and a Chinese desktop's locale.
struct RunLanguage {
    const char* name;
    Environment environment;
    bool chinese;
};
const std::vector<RunLanguage>& bothLanguages();
const RunLanguage& englishRun();
const RunLanguage& chineseRun();

// Whether text holds a Chinese character outside quoted values ("...", '...',
// “...”) and outside the given words (arguments that may be echoed): what
// tells a message in English from one left in Chinese.
bool hasChineseWords(std::string text, const std::vector<std::string>& echoed = {});

// Runs the built quorbel-cli in a working directory with the given bytes on
// its standard input, and collects what it printed.
CliResult runQuorbelCli(const std::vector<std::string>& arguments,
                        const std::filesystem::path& workingDirectory,
                        const std::string& input = {},
                        const Environment& environment = chineseEnvironment());

// The same with standard output written to output (a device such as
// /dev/full); out stays empty.
CliResult runQuorbelCliInto(const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingDirectory,
                            const std::filesystem::path& output, const std::string& input = {});

// The same with standard output a pipe whose reader takes its first keep
// bytes (into out) and then goes away, as "| head" does.
CliResult runQuorbelCliIntoShortReader(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& workingDirectory,
                                       const std::string& input, std::size_t keep);

// Starts quorbel-cli as runQuorbelCli does, watches until ready() holds, and
// kills it there with SIGKILL. True when the kill came before the program
// ended by itself.
bool killQuorbelCliWhen(const std::vector<std::string>& arguments,
                        const std::filesystem::path& workingDirectory, const std::string& input,
                        const std::function<bool()>& ready);

// A run's rows as --check prints them: each word marked as expected.
std::string expectedRows(const std::string& out, const std::string& mark = "预计:");

// Starts quorbel-cli as runQuorbelCli does and, once ready() holds, sends it
// each of signals in turn, a short pause apart; then waits for its end.
CliResult signalQuorbelCliWhen(const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingDirectory,
                               const std::string& input, const Environment& environment,
                               const std::vector<int>& signals, const std::function<bool()>& ready);

// The names in a directory, sorted, to see exactly which files a run left; the
// journal's ".state" folder is left out.
std::vector<std::string> listDirectory(const std::filesystem::path& directory);

// Creates empty files with these names.
void touchFiles(const std::filesystem::path& directory, const std::vector<std::string>& names);

} // namespace quorbel::test
