// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/utf8encode.h"
#include "recipe/recipe.h"

#include <string>
#include <string_view>

namespace quorbel {

// The name in lower, UPPER, Title or Sentence case, by ICU's rules for every
// script (the root locale, so the result does not follow the user's
// language). A name that is not UTF-8 comes back unchanged.
std::string changeCase(std::string_view name, CaseMode mode);

// Accented Latin letters as their ASCII letters ("Café" -> "Cafe",
// "Ærø" -> "AEro"), full-width Latin letters and digits as ASCII ones; other
// scripts stay. A name that is not UTF-8 comes back unchanged.
std::string foldToAscii(std::string_view name);

} // namespace quorbel
