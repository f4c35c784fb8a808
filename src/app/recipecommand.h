// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quorbel {

class TfrmMain;

// The recipe panel over the list: the grid's new names follow it while it is
// open; OK keeps them (and the recipe for next time), Cancel gives the list
// back its names.
void recipeCommand(TfrmMain& main);

} // namespace quorbel
