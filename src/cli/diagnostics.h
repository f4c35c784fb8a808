// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// A file name as a message shows it: in quotes, escaped as the rows escape
// paths, so a name with a line break or an escape byte can neither break the
// message nor reach the terminal as a control.
std::string quotedName(std::string_view name);

// Why a call failed, from its errno, in the user's language: "no such file".
std::string reasonText(int error);

// "cannot open 'x': no such file".
std::string cannotOpenText(std::string_view name, int error);

// Writes a message to standard error with every control byte but the line
// breaks it was written with, and every byte that is not UTF-8, as \xHH: a
// value taken from a file (a sheet's name, a library's message) may hold any.
void printDiagnostic(std::string_view text);
// The same as one line: "quorbel-cli: " + text + "\n".
void printErrorLine(std::string_view text);

} // namespace quorbel
