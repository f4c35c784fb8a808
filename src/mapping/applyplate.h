// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/localeformat.h"
#include "global/rowwatch.h"
#include "mapping/plateblock.h"

namespace quorbel {

class RenameList;
class SheetSamples;

// Where a row's well is found: in its old name, or inside the trace (its TUBE
// entry), so that traces named by anything at all find their well.
enum class PlateWells { InName, InsideTrace };

// For every file row whose old name (column 2), or whose trace, names a well
// of the plate, writes that well's cell text into its new name (column 3), by
// the same cell-to-text rules as the mapping. Rows without a well, and rows
// whose well is empty, keep their new name. Returns the number of rows given a
// name. The list is updated as one batch.
// A watch that says stop ends the wells there, the rows above written.
// record, when given, is cleared and told the plate and every row named, for
// the check of the traces against the sheet.
int applyPlate(RenameList& list, const PlateBlock& plate, const LocaleFormat& locale,
               PlateWells wells = PlateWells::InName, const RowWatch& watch = {},
               SheetSamples* record = nullptr);

} // namespace quorbel
