// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recipe/recipe.h"

#include <string>
#include <string_view>

namespace quorbel {

// The edits of insert, remove, trim and pad steps. Positions count
// characters; a byte that is not UTF-8 counts as one and is never taken
// apart or dropped by a class.

// The step's text at its position (clamped to the name) from the start or
// the end, or before or after the first occurrence of its match text; a name
// without the match stays as it is.
std::string insertText(std::string_view name, const RecipeStep& step);

// A range of count characters from position (counted from the start, or
// from the end backwards), or every digit, blank or punctuation character
// (by Unicode, so full-width ones too), or every character outside keep.
std::string removeText(std::string_view name, const RecipeStep& step);

// Blanks (Unicode white space, the ideographic space too) cut at both ends,
// and with collapse each run inside made one blank, its first.
std::string trimBlanks(std::string_view name, bool collapse);

// Each run of the ASCII digits 0-9 filled with zeros on the left to width.
std::string padNumbers(std::string_view name, int width);

} // namespace quorbel
