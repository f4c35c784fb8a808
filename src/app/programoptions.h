// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"

#include <optional>
#include <string>
#include <vector>

namespace quorbel {

// --help and --version of the window program, answered before any window
// system is reached, so both work without a display (help2man, scripts,
// a terminal over ssh). The help is in the language the window would speak.
// Returns the exit status when one of them was asked for; otherwise nullopt,
// and the arguments are left to Qt.
// Nothing after "--" is an option.
std::optional<int> answerInformationOptions(int argc, char** argv, Language language);

// The command line cut at the first "--". Qt sees only what comes before it
// (and takes its own options, such as -platform, out of that), so that a file
// named "-style" after "--" stays a file. The pointers are argv's own.
struct SplitArguments {
    std::vector<char*> forQt; // the program's name first, then a null pointer
    std::vector<std::string> afterDashes;

    int qtArgc() const { return static_cast<int>(forQt.size()) - 1; }
};
SplitArguments splitAtDashes(int argc, char** argv);

// The files named on the command line, as their bytes: what Qt left of its
// share that is no option, then everything after "--". A lone "-" is a name.
struct FileArguments {
    std::vector<std::string> files;
    // The first argument that looks like an option nobody knows, or "".
    std::string unknownOption;
};
FileArguments fileArguments(int qtArgc, char** qtArgv, std::vector<std::string> afterDashes);

// Tells of an unknown option on standard error; returns the exit status.
int reportUnknownOption(const std::string& option, Language language);

} // namespace quorbel
