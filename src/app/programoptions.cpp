// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programoptions.h"

#include "config/version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace quorbel {
namespace {

// The manual page is made from the English text (help2man), so it reads as one.
// The commands are named by the captions of the window in the same language.
constexpr CoreText helpText{
    "用法: quorbel [选项]... [--] [文件]...\n"
    "在窗口中一次为许多文件换名。把文件调入列表(“文件”调入一个文件夹的图片或\n"
    "其他文件),手工输入新名称、用“自动编号”(打头字符加编号)或从电子表格的\n"
    "“对应表”(.xls、.xlsx、.ods 或 .csv)给每个文件新名称,然后“换名”。每个\n"
    "文件保留它的目录和后缀,换名从不替换已有的文件,每一行随后显示其文件的处理\n"
    "结果;换名失败的文件列在列表旁边,可以保存为文本。“预检”不动任何文件而预测\n"
    "每一行的结果,“撤销换名”把上次换名的文件改回原名。\n"
    "\n"
    "命令行上的文件按给出的顺序调入列表,与拖到列表上的文件一样;只给一个文件夹\n"
    "时打开“目录”导入并选好这个文件夹。不存在的路径和不是普通文件的路径不调入,\n"
    "状态栏报告其个数。以“-”开头的文件名写在“--”之后。若已有 Quorbel 窗口\n"
    "打开,文件交给那个窗口,由它询问是否加入其列表,而不再打开第二个窗口;那个\n"
    "窗口正在换名或撤销时不加入,本程序以状态 1 退出。\n"
    "\n"
    "选项:\n"
    "  -h, --help     显示此帮助并退出\n"
    "      --version  显示版本并退出\n"
    "\n"
    "也接受 Qt 自己的选项,如 -platform 或 -style。\n"
    "quorbel-cli 以相同的规则供脚本换名。\n",
    "Usage: quorbel [OPTION]... [--] [FILE]...\n"
    "Renames many files in one run, in a window. Gather the files into the list\n"
    "(Open files, for pictures and other files of one folder), give each a new\n"
    "name by typing it, by Auto numbering (a prefix and a counter) or from a\n"
    "spreadsheet Mapping table (.xls, .xlsx, .ods or .csv), then start the run\n"
    "(Rename). Every file keeps its directory and its extension, a rename never\n"
    "replaces an existing file, and each row then shows what happened to its\n"
    "file; failed renames are listed beside the list and can be saved as text.\n"
    "Check predicts every row's result without touching a file, and Undo rename\n"
    "renames the last run's files back.\n"
    "\n"
    "Files named on the command line fill the list in the order given, as files\n"
    "dropped on the list do; a single folder opens the folder import (Folder)\n"
    "with that folder chosen. Paths that do not exist or are not regular files\n"
    "are left out, and the status bar says how many. Put \"--\" before names\n"
    "that start with \"-\". When a Quorbel window is open already, the files go\n"
    "to it, which asks whether to add them to its list, instead of a second\n"
    "window opening; while that window renames or undoes, they are not added and\n"
    "this program exits with status 1.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Qt's own options are accepted too, such as -platform or -style.\n"
    "quorbel-cli renames by the same rules from a script.\n"};

} // namespace

namespace {

// A full disk or a closed output shows only when the text is flushed; the
// status then says so, as quorbel-cli's does (4).
int flushedOutputStatus(Language language) {
    // Success needs both a zero return from fflush and no error flag on stdout. The caller zeroed
    // errno before writing, so any value here comes from this output; when none was set, EIO's
    // text is reported. Ends with status 4.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    const int error = errno != 0 ? errno : EIO;
    static constexpr CoreText lost{"quorbel: 无法写入标准输出:%1\n",
                                   "quorbel: standard output could not be written: %1\n"};
    std::fputs(fillIn(lost.in(language), {std::strerror(error)}).c_str(), stderr);
    return 4;
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char** argv, Language language) {
    for (int i = 1; i < argc; ++i) {
        // Only arguments before the first "--" are examined, in order, and the first information
        // option wins. "quorbel --version -h" prints only the version, while "quorbel -- --help"
        // leaves --help as a file name.
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h") {
            // Cleared so that flushedOutputStatus sees only errors from this write.
            errno = 0;
            std::fputs(helpText.in(language), stdout);
            return flushedOutputStatus(language);
        }
        if (argument == "--version") {
            errno = 0;
            std::printf("quorbel %s\n", projectVersion);
            return flushedOutputStatus(language);
        }
    }
    return std::nullopt;
}

SplitArguments splitAtDashes(int argc, char** argv) {
    // Everything before the first "--", argv[0] included, goes to Qt; everything after it becomes
    // file names; the "--" itself goes to neither. {"quorbel","-style","x","--","-a"} gives forQt
    // {"quorbel","-style","x"} and afterDashes {"-a"}.
    SplitArguments split;
    int i = 0;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i)
        split.forQt.push_back(argv[i]);
    // Without a "--", i already equals argc, so the increment takes it past the end and
    // afterDashes stays empty.
    for (++i; i < argc; ++i)
        split.afterDashes.emplace_back(argv[i]);
    // The null pointer ends forQt the way argv is ended.
    split.forQt.push_back(nullptr);
    return split;
}

FileArguments fileArguments(int qtArgc, char** qtArgv, std::vector<std::string> afterDashes) {
    FileArguments result;
    result.files.reserve(static_cast<std::size_t>(qtArgc) + afterDashes.size());
    // Starts at 1 to skip the program name. An argument of two or more characters that starts with
    // '-' is one Qt did not take. A lone "-" counts as a file name.
    for (int i = 1; i < qtArgc; ++i) {
        std::string argument = qtArgv[i];
        if (argument.size() > 1 && argument.front() == '-') {
            // Only the first unknown option is kept for the report, and the scan goes on so that
            // later files are still collected.
            if (result.unknownOption.empty())
                result.unknownOption = std::move(argument);
            continue;
        }
        result.files.push_back(std::move(argument));
    }
    // Names after "--" come after the ones before it, keeping the order given on the command line.
    for (std::string& file : afterDashes)
        result.files.push_back(std::move(file));
    return result;
}

// Status 2 for an unknown option, apart from 1 for files not sent to a running window and 4 for
// lost output.
int reportUnknownOption(const std::string& option, Language language) {
    constexpr CoreText unknown{
        "quorbel: 未知的选项“%1”\n以“quorbel --help”查看用法;以“-”开头的文件名"
        "写在“--”之后。\n",
        "quorbel: unknown option '%1'\nTry 'quorbel --help'; put \"--\" before "
        "file names that start with \"-\".\n"};
    std::fputs(fillIn(unknown.in(language), {option}).c_str(), stderr);
    return 2;
}

} // namespace quorbel
