// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/applymapping.h"

#include "mapping/celltext.h"
#include "mapping/mappinglookup.h"
#include "mapping/sheetsamples.h"
#include "renamelist/renamelist.h"

#include <stdexcept>

namespace quorbel {
namespace {

void checkColumn(const MappingTable& table, int column) {
    if (column < 0 || static_cast<size_t>(column) >= table.columnNames().size())
        throw std::invalid_argument("mapping column " + std::to_string(column) +
                                    " is not in the sheet");
}

struct UpdateBatch {
    explicit UpdateBatch(RenameList& list) : list(list) { list.beginUpdate(); }
    ~UpdateBatch() { list.endUpdate(); }
    RenameList& list;
};

} // namespace

int applyMapping(RenameList& list, const MappingTable& table, int keyColumn, int valueColumn,
                 const LocaleFormat& locale, const RowWatch& watch, SheetSamples* record) {
    checkColumn(table, keyColumn);
    checkColumn(table, valueColumn);
    if (record)
        record->clear();
    const MappingLookup lookup(table, keyColumn, locale);
    const int rowCount = list.RowCount();
    UpdateBatch batch(list);
    int matches = 0;
    for (int row = 1; row < rowCount; ++row) {
        if (watch && !watch(row))
            break;
        const auto found = lookup.find(list.getCell(RenameList::OldName, row));
        if (!found)
            continue;
        std::string name = cellText(table.cell(*found, valueColumn), locale);
        if (record)
            record->addRow(list.oldPath(row), {name, name, std::nullopt});
        list.setCell(RenameList::NewName, row, std::move(name));
        ++matches;
    }
    return matches;
}

} // namespace quorbel
