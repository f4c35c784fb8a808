// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapping/tracecheck.h"

namespace quorbel {

class TfrmMain;

// The traces of the list against the sheet that last named them (the mapping
// command keeps it in the window); nothing when no sheet did.
TraceCheck checkTracesOf(TfrmMain& main);
// "预检": the summary in a box, a warning when the run would wait for a yes.
void showTraceCheck(TfrmMain& main, const TraceCheck& traces);
// "换名": true when the run may start; a systematic mistake asks first.
bool confirmTraceCheck(TfrmMain& main, const TraceCheck& traces);
// After the run: each row's word from the check follows its result word.
void addTraceWords(TfrmMain& main, const TraceCheck& traces);

} // namespace quorbel
