// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/rowfields.h"

#include "fields/fieldcatalog.h"
#include "renamelist/renamelist.h"

#include <utility>

namespace quorbel {

// The reader is kept by value and defaults to readFields when empty, so of can always call it
// without a check.
RowFields::RowFields(const RenameList& list, Reader reader)
    : list_(list), reader_(std::move(reader)) {
    if (!reader_)
        reader_ = readFields;
    request_.everyName = false;
}

void RowFields::want(const std::set<std::string>& names) {
    // An unchanged set keeps every row already read, so repeated calls with the same names read no
    // file again.
    if (names == names_)
        return;
    names_ = names;
    FieldPlan plan;
    for (const std::string& name : names)
        plan.add(name);
    sources_ = plan.sources;
    request_ = plan.request;
    // Any other set, even a smaller one, drops every cached row, so of reads each row afresh on
    // its next call.
    read_.clear();
}

const FieldMap& RowFields::of(int row) {
    // The cache grows to reach row; asking first for row 5 on an empty cache makes six empty
    // slots, and the row then asked for is read once.
    if (read_.size() <= static_cast<std::size_t>(row))
        read_.resize(static_cast<std::size_t>(row) + 1);
    std::optional<FieldMap>& slot = read_[static_cast<std::size_t>(row)];
    if (slot)
        return *slot;
    // The slot is filled before reading, so a row whose files yield no fields is still cached and
    // not read again.
    slot.emplace();
    const FileLocation file{list_.getCell(RenameList::Directory, row),
                            list_.getCell(RenameList::OldName, row),
                            list_.getCell(RenameList::Extension, row)};
    // Each source is read on its own; emplace keeps the first value of a name, so a name given by
    // two sources keeps the value read first.
    forEachSource(sources_, [&](const FieldSources& one) {
        for (auto& [name, value] : reader_(file, one, request_))
            slot->emplace(name, std::move(value));
    });
    return *slot;
}

} // namespace quorbel
