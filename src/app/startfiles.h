// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace quorbel {

class TfrmMain;

// Files named on the command line, made absolute against the folder the
// program was started in, so that another process can find them too. A
// file:// address (GNOME Files hands those to its bulk-rename tool) becomes
// its path, and one of another machine "", which names no file. Bytes are
// kept as they are.
std::vector<std::string> absolutePaths(std::vector<std::string> arguments,
                                       const std::string& workingDirectory);

// The command line's files into the list at start, as a drop brings them but
// in the order given: files fill the list, a single folder alone opens the
// directory import with it chosen. How many paths were left out (gone, not a
// regular file, folders beside files) shows in the status bar.
void openStartFiles(TfrmMain& main, std::vector<std::string> paths);

// Files a later start of the program sent to this window. Refused, with a
// word in the status bar, while long work (a run, an undo) or a dialog holds
// the window; otherwise taken, and once the current event is over and the
// window is free (work or a dialog begun meanwhile has ended) offered to the
// user: added to the list (the list keeps its rows, typed names and
// results), or filling it when it holds no file. Returns whether taken.
bool takeSentFiles(TfrmMain& main, std::vector<std::string> paths);

} // namespace quorbel
