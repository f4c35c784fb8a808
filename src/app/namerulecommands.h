// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quorbel {

class TfrmMain;

// Find and replace over the original names; fills column 3 of the rows
// where something matched.
void replaceCommand(TfrmMain& main);

// New names from the date each picture was taken; fills column 3 of the rows
// whose file has one.
void dateNameCommand(TfrmMain& main);

// New names from a template over the fields inside each file; fills column 3
// of the rows whose file has a value for every field the template names.
void templateNameCommand(TfrmMain& main);

// The status line after 停止 during a rule or the mapping: the list is as it
// was before the command.
QString stoppedListUnchangedText();

} // namespace quorbel
