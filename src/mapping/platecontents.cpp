// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/platecontents.h"

#include "global/coretext.h"
#include "mapping/celltext.h"
#include "mapping/platewell.h"
#include "renamelist/renamelist.h"

namespace quorbel {
namespace {

// Filled with the list row number, this names where a sample came from in plateContentsOfList.
constexpr CoreText listRow{"第 %1 行", "row %1"};
constexpr CoreText notAWell{"“%1”不是孔(应为 A1 到 P24)", "\"%1\" is not a well (A1 to P24 are)"};

// A plate is 96 wells unless a well lies beyond H12.
void fitPlate(PlateContents& plate) {
    // Only ever grows the plate: one sample at row index 8 (row I) or in column 13 or beyond makes
    // it 16 × 24; otherwise rows and columns are left as they were.
    for (const PlateSample& sample : plate.samples)
        if (sample.well.row >= 8 || sample.well.column > 12) {
            plate.rows = 16;
            plate.columns = 24;
        }
}

} // namespace

// Rows run from 0 and columns from 1, as Well counts them, so block.well(0, 1) is well A1; blank
// cells give no sample.
PlateContents plateContentsOf(const PlateBlock& block, const LocaleFormat& locale) {
    PlateContents plate;
    plate.rows = block.rows();
    plate.columns = block.columns();
    for (int row = 0; row < block.rows(); ++row) {
        for (int column = 1; column <= block.columns(); ++column) {
            const SheetCell& cell = block.well(row, column);
            if (isBlank(cell))
                continue;
            // The block's corner is the cell left of the column number 1, so well (row, column)
            // lies at sheet row corner + 1 + row and sheet column corner + column.
            const std::string source =
                sheetCellName(block.cornerRow() + 1 + static_cast<std::uint32_t>(row),
                              block.cornerColumn() + static_cast<std::uint32_t>(column));
            plate.samples.push_back({{row, column}, cellText(cell, locale), source});
        }
    }
    return plate;
}

PlateContents plateContentsOfTable(const MappingTable& table, int wellColumn, int sampleColumn,
                                   const LocaleFormat& locale) {
    PlateContents plate;
    for (size_t row = 0; row < table.rowCount(); ++row) {
        const SheetCell& sample = table.cell(row, sampleColumn);
        if (isBlank(sample))
            continue;
        // The source names the row's well cell, so an unread well and a duplicate well both point
        // at the cell to correct.
        const std::string source =
            sheetCellName(table.firstSheetRow() + 1 + static_cast<std::uint32_t>(row),
                          table.firstSheetColumn() + static_cast<std::uint32_t>(wellColumn));
        const std::string wellText = cellText(table.cell(row, wellColumn), locale);
        const std::optional<Well> well = wellInName(wellText, 16, 24);
        // The size bound refuses longer text even where wellInName reads a well in it; "A01" and
        // "P24" are three bytes and pass.
        if (!well || wellText.size() > 4) {
            plate.unread.push_back({source, notAWell.fill({wellText})});
            continue;
        }
        plate.samples.push_back({*well, cellText(sample, locale), source});
    }
    fitPlate(plate);
    return plate;
}

PlateContents plateContentsOfList(const RenameList& list) {
    PlateContents plate;
    // Row 0 is left out, and rows whose old name holds no well are dropped without being reported.
    for (int row = 1; row < list.RowCount(); ++row) {
        const std::string& sample = list.getCell(RenameList::NewName, row);
        if (sample.empty())
            continue;
        const std::optional<Well> well = wellInName(list.getCell(RenameList::OldName, row), 16, 24);
        if (well)
            plate.samples.push_back({*well, sample, listRow.fill({std::to_string(row)})});
    }
    fitPlate(plate);
    return plate;
}

} // namespace quorbel
