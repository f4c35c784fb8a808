// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// Whether two names differ in the letter case of ASCII letters alone (and do
// differ): on a file system that ignores case both name one file.
bool differsInCaseOnly(std::string_view a, std::string_view b);

// The name, in the file's own folder, that a change of case alone passes
// through where the file system takes the new spelling for the file itself.
// It follows from the two names alone, so an undo finds a file left there by
// a run stopped between the two steps from the journal's record of the row.
std::string caseStepName(std::string_view oldName, std::string_view newName);

} // namespace quorbel
