// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quorbel {

// Ctrl+C (SIGINT) and SIGTERM during a run or an undo ask it to stop at its
// next batch, as 停止 does in the window, so the journal stays whole and the
// summary can say what was done. Each handler is taken back as it fires: a
// second signal ends the program at once, and the journal, written before
// every batch, still lets --undo bring the files back.
void catchStopSignals();

// Whether a stop signal has come since catchStopSignals.
bool stopSignalled();

} // namespace quorbel
