// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/localeformat.h"
#include "mapping/plateblock.h"
#include "mapping/platerecord.h"
#include "mapping/workbookreader.h"

namespace quorbel {

class RenameList;

// Every well of a plate layout that holds something, its text as the mapping
// writes a cell into a name.
PlateContents plateContentsOf(const PlateBlock& block, const LocaleFormat& locale);

// A sheet that lists the plate: the well in one column (A1, A01, b12), the
// sample in another. Rows whose sample is empty are left out; a row whose
// well is no well of a 384-well plate is unread, named by its cell.
PlateContents plateContentsOfTable(const MappingTable& table, int wellColumn, int sampleColumn,
                                   const LocaleFormat& locale);

// The list's file rows whose old name holds a well (as --plate reads it) and
// that have a new name: the new name is the sample at that well.
PlateContents plateContentsOfList(const RenameList& list);

} // namespace quorbel
