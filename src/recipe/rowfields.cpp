// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/rowfields.h"

#include "fields/fieldcatalog.h"
#include "renamelist/renamelist.h"

#include <utility>

namespace quorbel {

RowFields::RowFields(const RenameList& list, Reader reader)
    : list_(list), reader_(std::move(reader)) {
    if (!reader_)
        reader_ = readFields;
    request_.everyName = false;
}

void RowFields::want(const std::set<std::string>& names) {
    if (names == names_)
        return;
    names_ = names;
    sources_ = {};
    request_ = {};
    request_.everyName = false;
    for (const std::string& name : names) {
        switch (fieldSource(name)) {
        case FieldSource::File:
            sources_.file = true;
            break;
        case FieldSource::Picture:
            sources_.picture = true;
            break;
        case FieldSource::Audio:
            sources_.audio = true;
            break;
        case FieldSource::Trace:
            sources_.trace = true;
            break;
        default:
            continue;
        }
        if (name.find('.') != std::string::npos)
            request_.keys.insert(name);
        else
            request_.names.insert(name);
    }
    read_.clear();
}

const FieldMap& RowFields::of(int row) {
    if (read_.size() <= static_cast<std::size_t>(row))
        read_.resize(static_cast<std::size_t>(row) + 1);
    std::optional<FieldMap>& slot = read_[static_cast<std::size_t>(row)];
    if (slot)
        return *slot;
    slot.emplace();
    const FileLocation file{list_.getCell(RenameList::Directory, row),
                            list_.getCell(RenameList::OldName, row),
                            list_.getCell(RenameList::Extension, row)};
    const auto add = [&](bool needed, FieldSources one) {
        if (!needed)
            return;
        for (auto& [name, value] : reader_(file, one, request_))
            slot->emplace(name, std::move(value));
    };
    add(sources_.file, {true, false, false, false});
    add(sources_.picture, {false, true, false, false});
    add(sources_.audio, {false, false, true, false});
    add(sources_.trace, {false, false, false, true});
    return *slot;
}

} // namespace quorbel
