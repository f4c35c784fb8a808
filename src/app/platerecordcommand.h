// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quorbel {

class TfrmMain;

// "写板记录" of the file menu: the plate record for the instrument, from the
// list's rows whose old name holds a well and that have a new name (the
// sample) or from a plate block of a layout workbook, as --plate reads it,
// with the fields the dialog asks for and remembers, to a file the user
// chooses. A plate the instrument would refuse is named well by well and
// nothing is written.
void plateRecordCommand(TfrmMain& main);

} // namespace quorbel
