// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clitemplate.h"

#include "cli/clioptions.h"
#include "cli/clitexts.h"
#include "cli/diagnostics.h"
#include "cli/recordreader.h"
#include "fields/fieldcatalog.h"
#include "fields/filefields.h"
#include "global/pathsplit.h"
#include "numbering/integerreading.h"
#include "numbering/templatenamer.h"
#include "platform/posixfilesystem.h"
#include "renamelist/renamejournal.h"
#include "renamelist/renamelist.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace quorbel {
namespace {

// Filled with the option names as %1; raised when a counter is given with no rule to use it.
constexpr CoreText counterWithoutRule{"%1 需要 --number 或 --template",
                                      "%1 needs --number or --template"};
constexpr CoreText notAFile{"--fields: 无法读取 %1: %2", "--fields: cannot read %1: %2"};

// Reads the option's text as a 32-bit integer; text that readInteger rejects becomes a UsageError
// naming both the option and the text, e.g. "--step" and "x".
std::int32_t counterPart(const char* option, const std::string& text) {
    const std::optional<std::int32_t> value = readInteger(text);
    if (!value)
        throw UsageError(clitext::notAnInteger.fill({option, text}));
    return *value;
}

} // namespace

void refuseCounterWithoutRule(const CliOptions& o) {
    // A counter is refused only when neither --number nor --template came with it.
    if (o.counterGiven && !o.number && !o.templateGiven)
        throw UsageError(counterWithoutRule.fill({"--start/--step"}));
}

std::string applyTemplate(RenameList& list, const CliOptions& o) {
    // The optional lets the template be built inside the try yet stay usable after it.
    std::optional<NameTemplate> nameTemplate;
    try {
        // A TemplateError from parsing is rethrown as a UsageError prefixed with "--template: ".
        nameTemplate.emplace(o.nameTemplate);
    } catch (const TemplateError& error) {
        throw UsageError(std::string("--template: ") + error.what());
    }
    // --start keeps the numbering's default "01", which reads as 1.
    const TemplateCounter counter{counterPart("--start", o.start), counterPart("--step", o.step)};
    TemplateNamer namer(list, posixFileSystem());
    TemplateNames result = namer.names(*nameTemplate, counter);
    // The status is taken before the names are moved out of result.
    std::string status = templateNamedStatusText(result);
    writeNewNames(list, std::move(result.names));
    return status;
}

int printFields(const RenameList& list) {
    int status = 0;
    std::string out;
    // Row 0 is skipped and rows 1 to RowCount()-1 are the files, so a RowCount of 1 prints nothing
    // and returns 0.
    const int files = list.RowCount() - 1;
    for (int row = 1; row <= files; ++row) {
        const std::string path = list.oldPath(row);
        struct stat file {};
        const bool found = ::stat(path.c_str(), &file) == 0;
        // A failed or non-regular row gets an error line and exit status 1, and later rows still
        // print.
        if (!found || !S_ISREG(file.st_mode)) {
            const std::string why =
                found ? std::string(clitext::notARegularFile.text()) : reasonText(errno);
            printErrorLine(notAFile.fill({quotedName(path), why}));
            status = 1;
            continue;
        }
        // Headers appear only when the list holds several rows, and each after the first has a
        // blank line before it.
        if (files > 1)
            out += (row > 1 ? "\n==> " : "==> ") + escapeJournalPath(path) + " <==\n";
        const FileLocation location{list.getCell(RenameList::Directory, row),
                                    list.getCell(RenameList::OldName, row),
                                    list.getCell(RenameList::Extension, row)};
        for (const auto& [field, value] : listedFields(readEveryField(location)))
            out += field + "\t" + escapeJournalPath(value) + "\n";
    }
    // Field lines are written in one go after the loop, so every error line is printed first.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}

} // namespace quorbel
