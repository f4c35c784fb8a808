// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"
#include "renamelist/companions.h"
#include "renamelist/journaledrun.h"
#include "renamelist/renamelist.h"
#include "renamelist/runcheck.h"

#include <functional>
#include <string>
#include <vector>

namespace quorbel {

namespace companiontext {
inline constexpr CoreText isFolder{"失败,附属文件 %1 是文件夹", "Failed: companion %1 is a folder"};
inline constexpr CoreText isLink{"失败,附属文件 %1 是链接", "Failed: companion %1 is a link"};
// %2: why, the result word without its "失败," / "Failed: ".
inline constexpr CoreText failed{"失败,附属文件 %1:%2", "Failed: companion %1: %2"};
// After the failure's word: members a group could not take back.
// A run stopped inside a group (its journal could not be written) took the
// group back; notBack follows where a member stayed renamed.
inline constexpr CoreText stopped{"失败,换名记录写入失败,换名在此停止",
                                  "Failed: the journal could not be written, the run stopped here"};
inline constexpr CoreText notBack{";%1 未能改回原名", "; %1 could not be renamed back"};
inline constexpr CoreText count{"%1 个附属文件", "%1 companion files", "1 companion file"};
} // namespace companiontext

// The word a row gets when companion failed or would fail with outcome.
std::string companionWord(const Companion& companion, RowOutcome outcome);

// The list a run with companions renames: each row that is renamed preceded by
// its companions, so one journaled run takes the whole group and one undo
// brings it back. A row whose group cannot go whole keeps its name here.
class CompanionGroups {
public:
    CompanionGroups(const RenameList& list, const CompanionSet& companions);

    RenameList& list() { return grouped_; }
    const RenameList& list() const { return grouped_; }
    // The row of the user's list a grouped row belongs to.
    int origin(int groupedRow) const { return origin_[static_cast<std::size_t>(groupedRow)]; }
    // The companion a grouped row renames, or null for the row itself.
    const Companion* companion(int groupedRow) const {
        return companion_[static_cast<std::size_t>(groupedRow)];
    }
    // The grouped row of each row of the user's list (the last of its group).
    int rowOf(int row) const { return rowOf_[static_cast<std::size_t>(row)]; }
    // The group's first grouped row.
    int groupStart(int row) const;
    // What a blocked group says; null where nothing blocks it.
    const Companion* blocking(int row) const { return blocked_[static_cast<std::size_t>(row)]; }

private:
    void addRow(const RenameList& list, int row, const Companion* companion);

    RenameList grouped_;
    std::vector<int> origin_;
    std::vector<const Companion*> companion_;
    std::vector<int> rowOf_;
    std::vector<const Companion*> blocked_; // per row of the user's list
    std::vector<bool> tried_;               // its companions go with it
};

// The run with companions: each row is renamed with its companions, whole or
// not at all. A group one of whose companions fails once the first of it was
// renamed is renamed back; the row then says which companion and why. With
// the rules off this is runJournaled itself.
JournaledRunResult runWithCompanions(const JournalStore& store, RenameList& list,
                                     RenameFileSystem& fileSystem, const CompanionRules& rules,
                                     const JournaledRunHooks& hooks = {});

// What runs the list the groups make (or the user's list, when no row has a
// companion): runJournaled over a store, or a run with a journal a fault test
// gives it.
using GroupedRun =
    std::function<JournaledRunResult(RenameList& list, const JournaledRunHooks& hooks)>;
JournaledRunResult runWithCompanions(RenameList& list, RenameFileSystem& fileSystem,
                                     const CompanionRules& rules, const GroupedRun& run,
                                     const JournaledRunHooks& hooks = {});

struct CompanionPrediction {
    RunPrediction prediction;       // for the rows of the user's list
    std::vector<std::string> words; // the word each row would get
    CompanionSet companions;
};

// The check of a run with companions, row by row as the run would go.
CompanionPrediction predictWithCompanions(const RenameList& list, RenameFileSystem& fileSystem,
                                          const CompanionRules& rules);

} // namespace quorbel
