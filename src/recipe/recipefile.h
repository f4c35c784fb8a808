// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recipe/recipe.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorbel {

// A recipe file that is refused, in the words shown to the user: the file's
// name, the line and what is wrong.
class RecipeFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The newest recipe file format this program reads and writes.
inline constexpr int recipeFileVersion = 1;
// A recipe file is a short text; anything far longer is refused unread.
inline constexpr std::size_t recipeFileLimit = 256 * 1024;

// A recipe from its TOML text: `version`, `on_clash` and one `[[step]]`
// table per step, in order, each with its `kind` and the keys of that kind.
// Everything else (an unknown kind or key, a value of the wrong type, a step
// that cannot be used, a newer version) is refused whole. source names the
// file in the messages.
Recipe parseRecipe(std::string_view text, const std::string& source);
Recipe readRecipeFile(const std::string& path);

// The recipe as TOML, each step with every key of its kind, after a comment
// line saying what made it.
std::string recipeText(const Recipe& recipe, std::string_view madeBy);
// Throws RecipeFileError when the file cannot be written; a file written
// half is never left in its place.
void writeRecipeFile(const std::string& path, const Recipe& recipe, std::string_view madeBy);

} // namespace quorbel
