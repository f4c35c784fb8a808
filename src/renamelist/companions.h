// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/renamefilesystem.h"
#include "renamelist/companionrules.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorbel {

class RenameList;

// Why a companion keeps its whole group from being renamed.
enum class CompanionProblem : std::uint8_t {
    None,
    Folder, // a folder of that name: never moved along
    Link,   // a symbolic link: never moved along
    Clash,  // its new name is taken, or another file of the run takes it
};

struct Companion {
    std::string oldName; // with its extension, in its row's folder
    // The row's new name with the companion's own extension; empty while the
    // row keeps its name.
    std::string newName;
    CompanionProblem problem = CompanionProblem::None;
};

// The files that travel with each row of a list, found at one moment: the
// list keeps no trace of them.
class CompanionSet {
public:
    std::span<const Companion> of(int row) const;
    int count(int row) const { return static_cast<int>(of(row).size()); }
    // The first companion of the row that keeps its group back, or null.
    const Companion* blocking(int row) const;
    std::size_t total() const { return members_.size(); }
    bool empty() const { return members_.empty(); }

    // Rows given in ascending order, each with its companions.
    void add(int row, std::vector<Companion>&& companions);
    void finish(int rowCount);

private:
    std::vector<std::uint32_t> first_; // per row and one past the last
    std::vector<std::pair<int, Companion>> pending_;
    std::vector<Companion> members_;
};

// Reads each folder of the list once and gives every row the files of its
// folder that its stem (or its whole name) and a companion extension name.
// A file that is itself a row of the list (under any path of its folder) is
// no companion; a file two rows could claim goes with the first.
// Whether any file of the list is a trace: such a list takes its companions
// along unless the user says otherwise.
bool listHoldsTraces(const RenameList& list);

CompanionSet findCompanions(const RenameList& list, RenameFileSystem& fileSystem,
                            const CompanionRules& rules);

} // namespace quorbel
