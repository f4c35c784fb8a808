// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/datenamer.h"

#include "fields/picturefields.h"
#include "global/coretext.h"
#include "renamelist/renamelist.h"

#include <algorithm>
#include <utility>

namespace quorbel {

DateNamer::DateNamer(const RenameList& list, RenameFileSystem& fileSystem, DateReader reader)
    : list_(list), reader_(std::move(reader)), folders_(fileSystem) {
    if (!reader_)
        reader_ = [](const std::string& path) { return readPictureDateTaken(path); };
}

DateNamer::~DateNamer() = default;

// Grows taken_ so that row has a slot, then reads the date on the first call for that row only.
// The outer optional marks that the row was read and the inner one holds the date, so a file
// without a date is not read again. The returned reference points into taken_ and lasts only until
// a later call resizes it.
const std::optional<TakenTime>& DateNamer::takenAt(int row) {
    if (taken_.size() <= static_cast<std::size_t>(row))
        taken_.resize(static_cast<std::size_t>(row) + 1);
    auto& slot = taken_[static_cast<std::size_t>(row)];
    if (!slot)
        slot = reader_(list_.oldPath(row));
    return *slot;
}

DateNames DateNamer::names(const DatePattern& pattern, int lastRow, const RowWatch& watch) {
    NamedRows named = nameFileRows(
        list_, folders_, lastRow,
        [&](int row) -> std::optional<std::string> {
            // The reference is used at once, before another row's takenAt could resize taken_.
            const std::optional<TakenTime>& taken = takenAt(row);
            if (!taken)
                return std::nullopt;
            return pattern.format(*taken);
        },
        watch);
    // Only the named rows and the count of dateless file rows are passed on; rows naming no file
    // count in neither.
    return {std::move(named.names), named.unnamed};
}

DateNames DateNamer::names(const DatePattern& pattern, const RowWatch& watch) {
    // Rows start at 1, so RowCount() - 1 is the last file row.
    return names(pattern, list_.RowCount() - 1, watch);
}

std::string dateNamedStatusText(const DateNames& result) {
    static constexpr CoreText named{"按拍摄日期命名 %1 个文件", "Named %1 files by date taken",
                                    "Named 1 file by date taken"};
    static constexpr CoreText withoutDate{", %1 个文件没有拍摄日期", ", %1 without a date taken"};
    std::string text = named.count(static_cast<long long>(result.names.size()));
    if (result.withoutDate > 0)
        text += withoutDate.count(result.withoutDate);
    return text;
}

} // namespace quorbel
