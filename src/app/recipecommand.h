// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quorbel {

class TfrmMain;
struct RecipeStep;

// The recipe panel over the list: the grid's new names follow it while it is
// open; OK keeps them (and the recipe for next time), Cancel gives the list
// back its names.
void recipeCommand(TfrmMain& main);

// A rule dialog's 加入配方: the step goes to the end of the recipe kept for
// next time, which then opens so the user sees it there.
void addRecipeStepCommand(TfrmMain& main, const RecipeStep& step);

} // namespace quorbel
