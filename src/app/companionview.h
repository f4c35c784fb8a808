// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "renamelist/companionrules.h"

namespace quorbel {

class CompanionSet;
class RenameList;
class TfrmMain;

// The rules the window's check box asks for: by each file's kind, or off.
CompanionRules companionRulesOf(const TfrmMain& main);
// A list of traces takes its companions by default; any other list not.
void tickCompanionsFor(TfrmMain& main);
// The grid counts each row's companions as found, by the row's path.
void showCompanions(TfrmMain& main, const CompanionSet& companions);
// After a run: as the files now stand.
void findAndShowCompanions(TfrmMain& main);

} // namespace quorbel
