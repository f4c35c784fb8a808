// SPDX-License-Identifier: GPL-3.0-or-later
#include "clirunner.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorbel::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, since the
// stream iterator is then already at its end.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files rather than pipes: the child may print megabytes without the parent
// having to read while it writes.
[[noreturn]] void runChild(const std::vector<std::string>& arguments, const fs::path& directory,
                           const fs::path& capture, const Environment& environment,
                           int output = -1) {
    // Standard output goes to the caller's descriptor when one is given; otherwise to a fresh out
    // file in the capture folder.
    const int in = ::open((capture / "in").c_str(), O_RDONLY);
    const int out = output >= 0
                        ? output
                        : ::open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Any failure here ends the child with _exit(127), which skips the exit handlers and stdio
    // buffers copied from the test process by fork.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(directory.c_str()) != 0)
        ::_exit(127);
    // Removes the locale variables inherited from the test's own environment before the case's
    // variables are set. In the other order a LANG given by the test would be wiped again.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
                             "LC_CTYPE", "LANG", "LANGUAGE", "QUORBEL_LANG"})
        ::unsetenv(name);
    for (const auto& [name, value] : environment)
        ::setenv(name.c_str(), value.c_str(), 1);
    // Each test directory keeps its own journal, so undo finds its own last run.
    ::setenv("XDG_STATE_HOME", (directory / ".state").c_str(), 1);
    std::vector<char*> argv;
    // A static string gives a non-const data() for argv[0]. The other arguments are cast to char*
    // because execv takes char* const* but does not change the strings.
    static std::string program = QUORBEL_CLI;
    argv.push_back(program.data());
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// A started child and the folder that holds its standard streams.
struct Child {
    // The child's process id, used for waitpid and kill.
    pid_t pid;
    // The temporary folder holding the in, out and err files; finish and killQuorbelCliWhen remove
    // it.
    fs::path capture;
};

Child startChild(const std::vector<std::string>& arguments, const fs::path& directory,
                 const std::string& input, const Environment& environment, int output = -1) {
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's path.
    std::string pattern = (fs::temp_directory_path() / "quorbel-cli-io-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    const fs::path capture = pattern;
    // The input file is written and closed before fork, so the child opens it complete.
    std::ofstream(capture / "in", std::ios::binary) << input;
    const pid_t child = ::fork();
    if (child == 0)
        runChild(arguments, directory, capture, environment, output);
    return {child, capture};
}

// Waits for the child unless it was reaped already with status reaped.
CliResult finish(const Child& child, std::optional<int> reaped = std::nullopt) {
    // A status already taken by waitpid is used as it is; calling waitpid again on a reaped child
    // would fail and leave status at 0.
    int status = reaped.value_or(0);
    if (!reaped)
        ::waitpid(child.pid, &status, 0);
    CliResult result;
    // status is -1 and signal is the signal number when a signal ended the child; otherwise signal
    // is 0.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = slurp(child.capture / "out");
    result.err = slurp(child.capture / "err");
    // The captured streams are read into the result before the folder is removed.
    fs::remove_all(child.capture);
    return result;
}

} // namespace

const Environment& chineseEnvironment() {
    // Mapped numbers and dates print by the locale; the tests expect the plain one.
    static const Environment environment{{"LANG", "C.UTF-8"}, {"QUORBEL_LANG", "zh"}};
    return environment;
}

CliResult runQuorbelCli(const std::vector<std::string>& arguments, const fs::path& directory,
                        const std::string& input, const Environment& environment) {
    return finish(startChild(arguments, directory, input, environment));
}

const std::vector<RunLanguage>& bothLanguages() {
    // Index 0 must stay the C run and index 1 the Chinese one, since englishRun and chineseRun
    // pick them by position.
    static const std::vector<RunLanguage> languages{{"C", {{"LC_ALL", "C"}}, false},
                                                    {"zh_CN", {{"LANG", "zh_CN.UTF-8"}}, true}};
    return languages;
}

const RunLanguage& englishRun() {
    return bothLanguages()[0];
}

const RunLanguage& chineseRun() {
    return bothLanguages()[1];
}

// Echoed words are removed first, then quoted spans, then the remaining bytes are scanned.
// Example: "cannot open “北京.txt”" loses its quoted part and yields false. An empty echoed word is
// skipped, since find("") matches at once and erasing nothing would loop forever. A quote with no
// closing mark stops the removal for that pair only.
bool hasChineseWords(std::string text, const std::vector<std::string>& echoed) {
    for (const std::string& word : echoed) {
        for (std::size_t at; !word.empty() && (at = text.find(word)) != std::string::npos;)
            text.erase(at, word.size());
    }
    // Quoted values are data, whatever their language.
    for (const auto& [open, close] :
         {std::pair<std::string, std::string>{"\"", "\""}, {"'", "'"}, {"\u201c", "\u201d"}}) {
        for (std::size_t at; (at = text.find(open)) != std::string::npos;) {
            const std::size_t end = text.find(close, at + open.size());
            if (end == std::string::npos)
                break;
            text.erase(at, end + close.size() - at);
        }
    }
    // CJK ideographs and full-width punctuation: lead bytes E3 to E9 and EF BC/BD.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0xE3 && byte <= 0xE9)
            return true;
        if (byte == 0xEF && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xFE) == 0xBC)
            return true;
    }
    return false;
}

CliResult runQuorbelCliInto(const std::vector<std::string>& arguments, const fs::path& directory,
                            const fs::path& output, const std::string& input) {
    // Opened with close-on-exec, then duplicated with F_DUPFD to a number of at least 10. The copy
    // lacks close-on-exec, so it survives execv, and it stays clear of descriptors 0 to 2, which
    // the child replaces.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + output.string());
    const int inherited = ::fcntl(fd, F_DUPFD, 10); // without close-on-exec
    ::close(fd);
    // The parent closes its copy after fork; only the child keeps the device open.
    const Child child = startChild(arguments, directory, input, chineseEnvironment(), inherited);
    ::close(inherited);
    return finish(child);
}

CliResult runQuorbelCliIntoShortReader(const std::vector<std::string>& arguments,
                                       const fs::path& directory, const std::string& input,
                                       std::size_t keep) {
    // The read end gets close-on-exec, so the child does not keep it open. After the parent closes
    // it, no reader is left, and the child's further writes fail with EPIPE or SIGPIPE, as behind
    // "| head".
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    // The parent closes its write end; otherwise read would never see end of file once the child
    // ends.
    const Child child = startChild(arguments, directory, input, chineseEnvironment(), ends[1]);
    ::close(ends[1]);
    std::string taken;
    char buffer[4096];
    // Reads at most keep bytes in total. With keep 10 and a child printing 100 bytes, taken holds
    // the first 10. Reading stops early on end of file or an error.
    while (taken.size() < keep) {
        const ssize_t got = ::read(ends[0], buffer, std::min(sizeof buffer, keep - taken.size()));
        if (got <= 0)
            break;
        taken.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    CliResult result = finish(child);
    // The out file stays empty because standard output was the pipe, so out is replaced by what
    // the reader took.
    result.out = taken;
    return result;
}

// Polls every 100 microseconds. If the child ends by itself first, the loop stops with killed
// false. The capture folder is removed without reading the streams.
bool killQuorbelCliWhen(const std::vector<std::string>& arguments, const fs::path& directory,
                        const std::string& input, const std::function<bool()>& ready) {
    const Child child = startChild(arguments, directory, input, chineseEnvironment());
    int status = 0;
    bool killed = false;
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
        if (ready()) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            killed = WIFSIGNALED(status);
            break;
        }
        ::usleep(100);
    }
    fs::remove_all(child.capture);
    return killed;
}

// Puts mark after the last tab of each line. "1\tB.txt\tb.txt" becomes "1\tB.txt\t预计:b.txt". A
// line without a tab gets the mark at its start, since npos plus 1 is 0. Every line ends with
// "\n", and a final newline in out adds no empty line.
std::string expectedRows(const std::string& out, const std::string& mark) {
    std::string marked;
    std::size_t begin = 0;
    while (begin < out.size()) {
        const std::size_t stop = out.find('\n', begin);
        const std::string line = out.substr(begin, stop - begin);
        const std::size_t word = line.rfind('\t') + 1;
        marked += line.substr(0, word) + mark + line.substr(word) + "\n";
        begin = stop == std::string::npos ? out.size() : stop + 1;
    }
    return marked;
}

namespace {

// Whether the process still catches signal: a handler set with SA_RESETHAND
// is gone once the signal was delivered.
bool catches(pid_t pid, int signal) {
    // SigCgt is a hexadecimal mask with bit signal-1 set while a handler is installed. A process
    // that is gone has no status file, and the result is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

} // namespace

// Before each signal after the first, waits up to 20000 times 100 microseconds, about two seconds,
// until the handler of the previous signal is no longer caught. Without that wait, two signals
// sent in quick succession could be taken as one.
CliResult signalQuorbelCliWhen(const std::vector<std::string>& arguments, const fs::path& directory,
                               const std::string& input, const Environment& environment,
                               const std::vector<int>& signals,
                               const std::function<bool()>& ready) {
    const Child child = startChild(arguments, directory, input, environment);
    int status = 0;
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
        if (ready()) {
            for (std::size_t i = 0; i < signals.size(); ++i) {
                // A signal sent before the one before it was taken would
                // arrive as one with it.
                for (int wait = 0; i > 0 && wait < 20000 && catches(child.pid, signals[i - 1]);
                     ++wait)
                    ::usleep(100);
                ::kill(child.pid, signals[i]);
            }
            return finish(child);
        }
        ::usleep(100);
    }
    // Passes on the status waitpid already took, since this child was reaped in the loop.
    return finish(child, status); // it ended before it was ready
}

// The .state folder is left out because runChild puts each directory's journal there.
std::vector<std::string> listDirectory(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        if (entry.path().filename() != ".state")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Opening an existing file this way truncates it to empty; a file that cannot be created throws
// with its name.
void touchFiles(const fs::path& directory, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::ofstream file(directory / name, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot create " + name);
    }
}

} // namespace quorbel::test
