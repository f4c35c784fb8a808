// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"
#include "platform/renamefilesystem.h"
#include "renamelist/renamerun.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbel {

class RenameList;

struct RunPrediction {
    // What the run would make of each row; outcomes[0] is unused.
    std::vector<RowOutcome> outcomes;
    int renamed = 0;      // rows that would get "成功"
    int failed = 0;       // rows that would fail
    std::string failures; // the failure lines the run would write
    // With groups: the last row of each group that went back, with the new
    // path of a member that would stay renamed, in the order the run says so.
    std::vector<std::pair<int, std::string>> leftRenamed;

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
// endsGroup, where given, tells the rows that go whole or not at all (a
// file and its companions): a group is the rows up to one that ends it. As
// the run does, once a row of a group fails the rows after it are not tried
// (unchanged), and its renamed rows go back when the group ends, last first,
// so the rows below meet those names where they were.
RunPrediction predictRun(const RenameList& list, RenameFileSystem& fileSystem,
                         const std::function<bool(int row)>& endsGroup = {});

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
