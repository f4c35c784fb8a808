// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clitemplate.h"

#include "cli/clioptions.h"
#include "cli/clitexts.h"
#include "cli/recordreader.h"
#include "fields/fieldcatalog.h"
#include "fields/filefields.h"
#include "global/pathsplit.h"
#include "numbering/integerreading.h"
#include "numbering/templatenamer.h"
#include "platform/posixfilesystem.h"
#include "renamelist/renamejournal.h"
#include "renamelist/renamelist.h"

#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace quorbel {
namespace {

constexpr CoreText counterWithoutRule{"%1 需要 --number 或 --template",
                                      "%1 needs --number or --template"};
constexpr CoreText notAFile{"--fields: 无法读取 %1", "--fields: cannot read %1"};

std::int32_t counterPart(const char* option, const std::string& text) {
    const std::optional<std::int32_t> value = readInteger(text);
    if (!value)
        throw UsageError(clitext::notAnInteger.fill({option, text}));
    return *value;
}

FileLocation locationOf(const std::string& path) {
    RenameList list;
    list.fill({path}, posixPathRule);
    return {list.getCell(RenameList::Directory, 1), list.getCell(RenameList::OldName, 1),
            list.getCell(RenameList::Extension, 1)};
}

} // namespace

void refuseCounterWithoutRule(const CliOptions& o) {
    if (o.counterGiven && !o.number && !o.templateGiven)
        throw UsageError(counterWithoutRule.fill({"--start/--step"}));
}

std::string applyTemplate(RenameList& list, const CliOptions& o) {
    std::optional<NameTemplate> nameTemplate;
    try {
        nameTemplate.emplace(o.nameTemplate);
    } catch (const TemplateError& error) {
        throw UsageError(std::string("--template: ") + error.what());
    }
    // --start keeps the numbering's default "01", which reads as 1.
    const TemplateCounter counter{counterPart("--start", o.start), counterPart("--step", o.step)};
    TemplateNamer namer(list, posixFileSystem());
    TemplateNames result = namer.names(*nameTemplate, counter);
    std::string status = templateNamedStatusText(result);
    writeNewNames(list, std::move(result.names));
    return status;
}

int printFields(const CliOptions& o) {
    if (o.files.empty())
        throw UsageError(clitext::noFiles);
    int status = 0;
    std::string out;
    for (std::size_t i = 0; i < o.files.size(); ++i) {
        const std::string& path = o.files[i];
        struct stat file {};
        if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
            std::fprintf(stderr, "quorbel-cli: %s\n",
                         notAFile.fill({escapeJournalPath(path)}).c_str());
            status = 1;
            continue;
        }
        if (o.files.size() > 1)
            out += (i > 0 ? "\n==> " : "==> ") + escapeJournalPath(path) + " <==\n";
        for (const auto& [field, value] : listedFields(readEveryField(locationOf(path))))
            out += field + "\t" + escapeJournalPath(value) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return status;
}

} // namespace quorbel
