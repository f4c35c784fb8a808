// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quorbel {

class RenameGrid;
class TfrmMain;
struct RecipeStep;

// The recipe panel over the list: the grid's new names follow it while it is
// open; OK keeps them (and the recipe for next time), Cancel gives the list
// back its names.
void recipeCommand(TfrmMain& main);

// The list row at the grid's bottom edge, a few spare below, or -1 where
// the grid shows every row (or none: it is hidden). The panel names the
// rows down to it first.
int lastRowInView(const RenameGrid& grid);

// A rule dialog's 加入配方: the step goes to the end of the recipe kept for
// next time, which then opens so the user sees it there.
void addRecipeStepCommand(TfrmMain& main, const RecipeStep& step);

} // namespace quorbel
