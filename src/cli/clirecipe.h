// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recipe/recipe.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace quorbel {

struct CliOptions;
class RenameList;

// The recipe options: the steps of the chain (--case, --pinyin, ...), how a
// clash ends, a saved recipe to run and a file to save one in.
void addRecipeOptions(CLI::App& app, CliOptions& options);

// The chain the line asks for, its rule options in the order given; nothing
// when the line holds one rule of its own and nothing of a recipe, which then
// runs as it always has. Throws UsageError for a recipe file refused.
std::optional<Recipe> recipeOfLine(const CLI::App& app, const CliOptions& options);

// Names the list by the recipe, as the window's preview does; the status text.
// Throws UsageError when a step cannot be used.
std::string applyRecipe(RenameList& list, const Recipe& recipe);

// --save-recipe: writes the chain instead of running it.
int saveRecipe(const CliOptions& options, const Recipe& recipe);

} // namespace quorbel
