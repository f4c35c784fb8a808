// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/applyplate.h"

#include "fields/tracefields.h"
#include "mapping/celltext.h"
#include "mapping/platewell.h"
#include "mapping/sheetsamples.h"
#include "renamelist/renamelist.h"

namespace quorbel {
namespace {

// Keeps beginUpdate and endUpdate paired on every way out of applyPlate, a stop from the watch
// included.
struct UpdateBatch {
    explicit UpdateBatch(RenameList& list) : list(list) { list.beginUpdate(); }
    ~UpdateBatch() { list.endUpdate(); }
    RenameList& list;
};

std::optional<Well> wellOf(const RenameList& list, int row, const PlateBlock& plate,
                           PlateWells wells) {
    // Both branches pass the block's rows and columns to wellInName as its bounds.
    if (wells == PlateWells::InName)
        return wellInName(list.getCell(RenameList::OldName, row), plate.rows(), plate.columns());
    const std::optional<std::string> stored = traceWell(list.oldPath(row));
    // A trace with no stored well gives no well, and applyPlate skips that row.
    if (!stored)
        return std::nullopt;
    return wellInName(*stored, plate.rows(), plate.columns());
}

void recordPlate(SheetSamples& record, const PlateBlock& plate, const LocaleFormat& locale) {
    const PlateShape shape{plate.rows(), plate.columns()};
    std::vector<std::string> texts(static_cast<std::size_t>(shape.wellCount()));
    // Texts go in the shape's index order through wellAt; a blank cell leaves an empty string at
    // its index.
    for (int index = 0; index < shape.wellCount(); ++index) {
        const Well well = shape.wellAt(index);
        const SheetCell& cell = plate.well(well.row, well.column);
        if (!isBlank(cell))
            texts[static_cast<std::size_t>(index)] = cellText(cell, locale);
    }
    // Cleared only after the texts are built, and given the plate before applyPlate adds any row.
    record.clear();
    record.setPlate(shape, std::move(texts));
}

} // namespace

int applyPlate(RenameList& list, const PlateBlock& plate, const LocaleFormat& locale,
               PlateWells wells, const RowWatch& watch, SheetSamples* record) {
    if (record)
        recordPlate(*record, plate, locale);
    const int rowCount = list.RowCount();
    UpdateBatch batch(list);
    int named = 0;
    for (int row = 1; row < rowCount; ++row) {
        if (watch && !watch(row))
            break;
        const std::optional<Well> well = wellOf(list, row, plate, wells);
        if (!well)
            continue;
        const SheetCell& cell = plate.well(well->row, well->column);
        if (isBlank(cell)) {
            // A trace on a well the sheet left empty is what a plate loaded
            // turned round looks like: the check wants it too.
            if (record)
                record->addRow(list.oldPath(row),
                               {list.getCell(RenameList::NewName, row), {}, well});
            // The list keeps this row's new name, and the count skips it.
            continue;
        }
        std::string name = cellText(cell, locale);
        // The record copies name before name is moved into the list.
        if (record)
            record->addRow(list.oldPath(row), {name, name, well});
        list.setCell(RenameList::NewName, row, std::move(name));
        // Counts rows given a cell's text, whether or not that changes their name.
        ++named;
    }
    return named;
}

} // namespace quorbel
