// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/applyplate.h"

#include "fields/tracefields.h"
#include "mapping/celltext.h"
#include "mapping/platewell.h"
#include "renamelist/renamelist.h"

namespace quorbel {
namespace {

struct UpdateBatch {
    explicit UpdateBatch(RenameList& list) : list(list) { list.beginUpdate(); }
    ~UpdateBatch() { list.endUpdate(); }
    RenameList& list;
};

std::optional<Well> wellOf(const RenameList& list, int row, const PlateBlock& plate,
                           PlateWells wells) {
    if (wells == PlateWells::InName)
        return wellInName(list.getCell(RenameList::OldName, row), plate.rows(), plate.columns());
    const std::optional<std::string> stored = traceWell(list.oldPath(row));
    if (!stored)
        return std::nullopt;
    return wellInName(*stored, plate.rows(), plate.columns());
}

} // namespace

int applyPlate(RenameList& list, const PlateBlock& plate, const LocaleFormat& locale,
               PlateWells wells, const RowWatch& watch) {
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
        if (isBlank(cell))
            continue;
        list.setCell(RenameList::NewName, row, cellText(cell, locale));
        ++named;
    }
    return named;
}

} // namespace quorbel
