// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"
#include "platform/renamefilesystem.h"
#include "renamelist/renamerun.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

class RenameList;

struct RunPrediction {
    // What the run would make of each row; outcomes[0] is unused.
    std::vector<RowOutcome> outcomes;
    int renamed = 0;      // rows that would get "成功"
    int failed = 0;       // rows that would fail
    std::string failures; // the failure lines the run would write

    // The result word the run would write into the row.
    std::string_view word(int row) const {
        return resultWordOf(outcomes[static_cast<std::size_t>(row)]).text();
    }
};

// Predicts the rename run row by row, in its own order, without touching a
// file: each row sees the directories as the rows above it would leave them.
// Reads each directory once; a row then costs one look at its own file (is it
// immutable, whose is it), and names that meet one more (the same file?).
// Equals the run as long as nothing on disk changes in between.
RunPrediction predictRun(const RenameList& list, RenameFileSystem& fileSystem);

// The same for rows in groups that go whole or not at all (a file and its
// companions), as the run with companions renames them: groupEnds[row] marks
// the last row of its group. Once a member fails, the members after it are
// not tried (unchanged), and those renamed before it go back, last first,
// when the group ends: the rows below meet their old names again.
RunPrediction predictRun(const RenameList& list, RenameFileSystem& fileSystem,
                         const std::vector<bool>& groupEnds);

namespace checktext {
inline constexpr CoreText status{"预检: %1 个文件可以换名, %2 个将失败",
                                 "Check: %1 can be renamed, %2 would fail"};
inline constexpr CoreText predicted{"预计:", "Expected: "};
} // namespace checktext

// "预检: n 个文件可以换名, m 个将失败".
std::string precheckStatusText(const RunPrediction& prediction);
// "预计:" and the word, as column 6 shows a predicted result.
std::string predictedWord(std::string_view word);

} // namespace quorbel
