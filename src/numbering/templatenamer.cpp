// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/templatenamer.h"

#include "fields/fieldcatalog.h"
#include "global/coretext.h"
#include "renamelist/renamelist.h"

#include <algorithm>
#include <utility>

namespace quorbel {
namespace {

FieldSource sourceOf(const FieldSources& source) {
    return source.file      ? FieldSource::File
           : source.picture ? FieldSource::Picture
           : source.audio   ? FieldSource::Audio
                            : FieldSource::Trace;
}

// What a request asks of one reader, as one text for the cache's key: a
// reader reads only what it is asked for, so values read for one template
// answer for another only when both asked that reader the same. Fields of
// other readers (and the counter) do not count, so typing them reads nothing
// again.
std::string requestText(const FieldRequest& request, FieldSource source) {
    std::string text = request.everyKey ? "*\n" : "\n";
    for (const std::string& key : request.keys)
        text += key + '\n';
    text += request.everyName ? "*\n" : "\n";
    for (const std::string& name : request.names)
        if (fieldSource(name) == source)
            text += name + '\n';
    return text;
}

} // namespace

TemplateNamer::TemplateNamer(const RenameList& list, RenameFileSystem& fileSystem, Reader reader)
    : list_(list), reader_(std::move(reader)), folders_(fileSystem) {
    if (!reader_)
        reader_ = readFields;
}

FileLocation TemplateNamer::locationOf(int row) const {
    return {list_.getCell(RenameList::Directory, row), list_.getCell(RenameList::OldName, row),
            list_.getCell(RenameList::Extension, row)};
}

const FieldMap& TemplateNamer::read(int row, const FieldSources& source,
                                    const FieldRequest& request) {
    const int kind = source.file ? 0 : source.picture ? 1 : source.audio ? 2 : 3;
    auto key = std::make_tuple(row, kind, requestText(request, sourceOf(source)));
    auto found = read_.find(key);
    if (found == read_.end())
        found = read_.emplace(std::move(key), reader_(locationOf(row), source, request)).first;
    return found->second;
}

FieldMap TemplateNamer::valuesOf(int row, const NameTemplate& nameTemplate) {
    const FieldPlan plan = nameTemplate.plan();
    FieldMap values;
    forEachSource(plan.sources, [&](const FieldSources& one) {
        for (const auto& [name, value] : read(row, one, plan.request))
            values.emplace(name, value);
    });
    return values;
}

TemplateNames TemplateNamer::names(const NameTemplate& nameTemplate, const TemplateCounter& counter,
                                   int lastRow, const RowWatch& watch) {
    // The counter counts the rows named, so a file without a value leaves no
    // gap. Unsigned arithmetic wraps as the numbering's does.
    std::uint32_t namedSoFar = 0;
    NamedRows named = nameFileRows(
        list_, folders_, lastRow,
        [&](int row) {
            const auto value =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(counter.start) +
                                          namedSoFar * static_cast<std::uint32_t>(counter.step));
            std::optional<std::string> name =
                nameTemplate.expand(valuesOf(row, nameTemplate), value);
            if (name)
                ++namedSoFar;
            return name;
        },
        watch);
    return {std::move(named.names), named.unnamed};
}

TemplateNames TemplateNamer::names(const NameTemplate& nameTemplate, const TemplateCounter& counter,
                                   const RowWatch& watch) {
    return names(nameTemplate, counter, list_.RowCount() - 1, watch);
}

FieldMap TemplateNamer::everyField(int row) const {
    if (row < 1 || row >= list_.RowCount())
        return {};
    return readEveryField(locationOf(row));
}

std::string templateNamedStatusText(const TemplateNames& result) {
    static constexpr CoreText named{"按模板命名 %1 个文件", "Named %1 files by template",
                                    "Named 1 file by template"};
    static constexpr CoreText withoutValue{", %1 个文件缺少字段的值",
                                           ", %1 without a value for a field",
                                           ", 1 without a value for a field"};
    std::string text = named.count(static_cast<long long>(result.names.size()));
    if (result.withoutValue > 0)
        text += withoutValue.count(result.withoutValue);
    return text;
}

} // namespace quorbel
