// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/applymapping.h"

#include "mapping/celltext.h"
#include "mapping/loosename.h"
#include "mapping/mappinglookup.h"
#include "mapping/platewell.h"
#include "mapping/sheetsamples.h"
#include "renamelist/renamelist.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quorbel {
namespace {

// Throws before anything is touched, so the record and the list stay as they were on a bad column;
// with three column names, both 3 and -1 throw.
void checkColumn(const MappingTable& table, int column) {
    if (column < 0 || static_cast<size_t>(column) >= table.columnNames().size())
        throw std::invalid_argument("mapping column " + std::to_string(column) +
                                    " is not in the sheet");
}

// The destructor pairs endUpdate with the beginUpdate of the constructor on every way out of
// applyMapping, a stop from the watch or a throw from a lookup included.
struct UpdateBatch {
    explicit UpdateBatch(RenameList& list) : list(list) { list.beginUpdate(); }
    ~UpdateBatch() { list.endUpdate(); }
    RenameList& list;
};

// A column headed as the well ("Well", "孔位", ...) places each row's new
// name on a plate, for the check of the traces; -1 when there is none.
int wellColumn(const MappingTable& table, int keyColumn, int valueColumn) {
    const auto& names = table.columnNames();
    // The first match from the left wins, and the key and value columns are skipped, so a key
    // column headed "Well" is still read as keys.
    for (int column = 0; column < static_cast<int>(names.size()); ++column) {
        const std::string name = looseName(names[static_cast<std::size_t>(column)]);
        if (column != keyColumn && column != valueColumn &&
            (name == "well" || name == "wellposition" || name == "孔" || name == "孔位"))
            return column;
    }
    return -1;
}

std::optional<Well> wellOfRow(const MappingTable& table, std::size_t row, int column,
                              const LocaleFormat& locale) {
    // A column of -1 gives no well, so callers can pass the result of wellColumn as it is.
    if (column < 0)
        return std::nullopt;
    // The 16 by 24 bounds are those of a 384-well plate; recordWells then settles which plate the
    // sheet is.
    return wellInName(cellText(table.cell(row, column), locale), 16, 24);
}

// The whole sheet's wells: 96 unless a well lies off that plate.
void recordWells(const MappingTable& table, int column, int valueColumn, const LocaleFormat& locale,
                 SheetSamples& record) {
    std::vector<std::pair<Well, std::string>> named;
    PlateShape shape{8, 12};
    // Two passes are needed because indexOf depends on the final shape; wells A1 and P24 together
    // switch the shape to 16 by 24, giving 384 entries.
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        if (const auto well = wellOfRow(table, row, column, locale)) {
            named.emplace_back(*well, cellText(table.cell(row, valueColumn), locale));
            if (!shape.holds(*well))
                shape = {16, 24};
        }
    }
    std::vector<std::string> wells(static_cast<std::size_t>(shape.wellCount()));
    std::vector<bool> seen(wells.size(), false);
    for (const auto& [well, sample] : named) {
        const auto at = static_cast<std::size_t>(shape.indexOf(well));
        // A well named twice keeps the sample of its first row and is reported to the record.
        if (seen[at])
            record.addWellTwice(well);
        else
            wells[at] = sample;
        seen[at] = true;
    }
    record.setPlate(shape, std::move(wells));
}

} // namespace

int applyMapping(RenameList& list, const MappingTable& table, int keyColumn, int valueColumn,
                 const LocaleFormat& locale, const RowWatch& watch, SheetSamples* record) {
    checkColumn(table, keyColumn);
    checkColumn(table, valueColumn);
    // Only read when a record is given.
    const int wells = wellColumn(table, keyColumn, valueColumn);
    if (record) {
        // Cleared even without a well column, so the record then holds rows but no plate.
        record->clear();
        if (wells >= 0)
            recordWells(table, wells, valueColumn, locale, *record);
    }
    const MappingLookup lookup(table, keyColumn, locale);
    const int rowCount = list.RowCount();
    UpdateBatch batch(list);
    int matches = 0;
    // Row 0 of the list is never looked up or written.
    for (int row = 1; row < rowCount; ++row) {
        if (watch && !watch(row))
            break;
        const auto found = lookup.find(list.getCell(RenameList::OldName, row));
        if (!found)
            continue;
        std::string name = cellText(table.cell(*found, valueColumn), locale);
        // The record takes its copy of name before name is moved into the list.
        if (record)
            record->addRow(list.oldPath(row),
                           {name, name, wellOfRow(table, *found, wells, locale)});
        list.setCell(RenameList::NewName, row, std::move(name));
        // Counted on every match, even when the new name equals the one already there.
        ++matches;
    }
    return matches;
}

} // namespace quorbel
