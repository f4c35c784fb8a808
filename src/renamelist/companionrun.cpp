// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/companionrun.h"

#include "renamelist/renamelist.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace quorbel {

namespace {

// The reason alone, as it follows the companion's name.
std::string_view reasonOf(RowOutcome outcome) {
    std::string_view word = resultWordOf(outcome).text();
    for (const std::string_view prefix : {std::string_view("失败,"), std::string_view("Failed: ")})
        if (word.substr(0, prefix.size()) == prefix)
            return word.substr(prefix.size());
    return word;
}

RowOutcome blockedOutcome(const Companion& companion) {
    return companion.problem == CompanionProblem::Clash ? RowOutcome::TargetExists
                                                        : RowOutcome::CannotRename;
}

// Whether the run would try the row's rename at all: companions go only with
// a row that reaches the disk.
bool renames(const RenameList& list, int row) {
    return !planRow(list, row).outcome;
}

} // namespace

std::string companionWord(const Companion& companion, RowOutcome outcome) {
    switch (companion.problem) {
    case CompanionProblem::Folder:
        return companiontext::isFolder.fill({companion.oldName});
    case CompanionProblem::Link:
        return companiontext::isLink.fill({companion.oldName});
    case CompanionProblem::Clash:
    case CompanionProblem::None:
        break;
    }
    return companiontext::failed.fill({companion.oldName, reasonOf(outcome)});
}

CompanionGroups::CompanionGroups(const RenameList& list, const CompanionSet& companions) {
    const int rows = list.RowCount();
    int total = rows;
    blocked_.assign(static_cast<std::size_t>(std::max(rows, 1)), nullptr);
    tried_.assign(blocked_.size(), false);
    for (int row = 1; row < rows; ++row) {
        if (companions.count(row) == 0 || !renames(list, row))
            continue;
        blocked_[static_cast<std::size_t>(row)] = companions.blocking(row);
        tried_[static_cast<std::size_t>(row)] = !companions.blocking(row);
        if (tried_[static_cast<std::size_t>(row)])
            total += companions.count(row);
    }
    grouped_.setRowCount(total);
    origin_.reserve(static_cast<std::size_t>(total));
    companion_.reserve(static_cast<std::size_t>(total));
    origin_.push_back(0);
    companion_.push_back(nullptr);
    rowOf_.assign(static_cast<std::size_t>(std::max(rows, 1)), 0);
    for (int row = 1; row < rows; ++row) {
        if (tried_[static_cast<std::size_t>(row)])
            for (const Companion& companion : companions.of(row))
                if (!companion.newName.empty() && companion.newName != companion.oldName)
                    addRow(list, row, &companion);
        rowOf_[static_cast<std::size_t>(row)] = static_cast<int>(origin_.size());
        addRow(list, row, nullptr);
    }
    grouped_.setRowCount(static_cast<int>(origin_.size()));
}

void CompanionGroups::addRow(const RenameList& list, int row, const Companion* companion) {
    const int at = static_cast<int>(origin_.size());
    origin_.push_back(row);
    companion_.push_back(companion);
    grouped_.setCell(RenameList::Directory, at, list.getCell(RenameList::Directory, row));
    if (companion) {
        grouped_.setCell(RenameList::OldName, at, companion->oldName);
        grouped_.setCell(RenameList::NewName, at, companion->newName);
        return;
    }
    grouped_.setCell(RenameList::OldName, at, list.getCell(RenameList::OldName, row));
    grouped_.setCell(RenameList::Extension, at, list.getCell(RenameList::Extension, row));
    // A group that cannot go whole is not tried at all.
    if (!blocking(row))
        grouped_.setCell(RenameList::NewName, at, list.getCell(RenameList::NewName, row));
}

int CompanionGroups::groupStart(int row) const {
    int start = rowOf(row);
    while (start > 1 && companion_[static_cast<std::size_t>(start - 1)])
        --start;
    return start;
}

namespace {

// Follows the grouped run row by row and settles each group on its last row,
// the user's own: a group that did not go whole goes back, and the user's
// list and the front end hear of the row alone.
class GroupRun {
public:
    GroupRun(RenameList& list, RenameFileSystem& fileSystem, const CompanionSet& companions,
             const JournaledRunHooks& hooks)
        : list_(list), fs_(fileSystem), groups_(list, companions), hooks_(hooks) {}

    JournaledRunResult run(const GroupedRun& runGrouped) {
        JournaledRunHooks inner;
        inner.locked = hooks_.locked;
        inner.batchRows = hooks_.batchRows;
        if (hooks_.progress)
            inner.progress = [this](int row) { hooks_.progress(groups_.origin(row)); };
        // A stop is taken between groups only: one asked for inside a group
        // waits for the next batch that begins with a row of its own.
        inner.stopRequested = [this] {
            return !open_ && hooks_.stopRequested && hooks_.stopRequested();
        };
        inner.rowDone = [this](int row, const RowPlan& plan, RowOutcome outcome) {
            rowDone(row, plan, outcome);
        };
        // Once a member failed, the group cannot go whole: the members after
        // it are not tried, so none is renamed only to be renamed back.
        inner.skipRow = [this](int) { return failed_.has_value(); };
        // Renames back go through the run's own folder handles, so a folder
        // swapped in at the typed path meanwhile is never touched; a group
        // the run stopped inside goes back before those handles are let go.
        inner.started = [this](RenameRun& run) { run_ = &run; };
        inner.ending = [this] {
            takeBackOpenGroup();
            run_ = nullptr;
        };
        // A run whose every rename was taken back leaves nothing to undo: its
        // journal goes, so the next undo reaches the run before it.
        inner.leavesRenamed = [this](const RenameRunSummary& summary) {
            return summary_.renamed > 0 || stayed_ || summary.leftAside > 0;
        };
        list_.beginUpdate();
        JournaledRunResult result = runGrouped(groups_.list(), inner);
        if (result.status == JournaledRunStatus::Ran)
            finish(result.summary);
        list_.endUpdate();
        return result;
    }

private:
    struct Moved {
        int row; // in the grouped list
        RowPlan plan;
    };

    void rowDone(int row, const RowPlan& plan, RowOutcome outcome) {
        if (const Companion* companion = groups_.companion(row)) {
            open_ = true;
            openRow_ = groups_.origin(row);
            if (outcome == RowOutcome::Renamed)
                moved_.push_back({row, plan});
            else if (isFailure(outcome) && !failed_)
                failed_ = {companion, outcome};
            return;
        }
        open_ = false;
        settle(row, plan, outcome);
    }

    void settle(int groupedRow, const RowPlan& groupedPlan, RowOutcome outcome) {
        const int row = groups_.origin(groupedRow);
        RowPlan plan = groupedPlan;
        std::string word;
        if (const Companion* blocking = groups_.blocking(row)) {
            plan = planRow(list_, row);
            outcome = blockedOutcome(*blocking);
            word = companionWord(*blocking, outcome);
        } else if (failed_ || (isFailure(outcome) && !moved_.empty())) {
            if (outcome == RowOutcome::Renamed)
                moved_.push_back({groupedRow, plan});
            if (failed_) {
                outcome = failed_->second;
                word = companionWord(*failed_->first, outcome);
            }
            if (word.empty())
                word = resultWordOf(outcome).text();
            word += moveBack();
        }
        if (word.empty())
            word = resultWordOf(outcome).text();
        moved_.clear();
        failed_.reset();
        record(row, plan, outcome, word);
    }

    // Last first, never over a file: a group that did not go whole goes back.
    // Returns what the row adds for a member that stayed renamed; the run's
    // journal still has it, so an undo takes it back.
    std::string moveBack() {
        std::string stayed;
        for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
            const FsStatus status = run_ ? run_->renameBack(it->row, it->plan)
                                         : fs_.renameNoReplace(it->plan.newPath, it->plan.oldPath);
            if (status != FsStatus::Ok)
                stayed += companiontext::notBack.fill({it->plan.newPath});
        }
        stayed_ = stayed_ || !stayed.empty();
        moved_.clear();
        return stayed;
    }

    // A run stopped inside a group (its journal could not be written) takes
    // back what of the group it renamed. Where a member stayed renamed the
    // row says so, as a group that fails on its own would; otherwise the row
    // is one the run never reached.
    void takeBackOpenGroup() {
        if (!open_)
            return;
        open_ = false;
        failed_.reset();
        const std::string stayed = moveBack();
        if (stayed.empty())
            return;
        const RowPlan plan = planRow(list_, openRow_);
        const std::string word = std::string(companiontext::stopped.text()) + stayed;
        ++summary_.failed;
        summary_.failures += failureLine(plan.oldPath, plan.newPath, word);
        list_.setCell(RenameList::Result, openRow_, word);
    }

    void record(int row, const RowPlan& plan, RowOutcome outcome, const std::string& word) {
        if (outcome == RowOutcome::Renamed)
            ++summary_.renamed;
        else if (isFailure(outcome)) {
            ++summary_.failed;
            summary_.failures += failureLine(plan.oldPath, plan.newPath, word);
        }
        list_.setCell(RenameList::Result, row, word);
        if (outcome == RowOutcome::Renamed)
            list_.setCell(RenameList::OldName, row, list_.getCell(RenameList::NewName, row));
        if (hooks_.rowDone)
            hooks_.rowDone(row, plan, outcome);
    }

    // A grouped run that did not say when it ends is settled here, by path.
    void finish(RenameRunSummary& summary) {
        takeBackOpenGroup();
        summary_.stoppedAtRow = summary.stoppedAtRow > 0 ? groups_.origin(summary.stoppedAtRow) : 0;
        summary_.stopRequested = summary.stopRequested;
        if (summary_.stopRequested)
            for (int row = summary_.stoppedAtRow; row > 0 && row < list_.RowCount(); ++row)
                list_.setCell(RenameList::Result, row, std::string());
        summary = std::move(summary_);
    }

    RenameList& list_;
    RenameFileSystem& fs_;
    CompanionGroups groups_;
    const JournaledRunHooks& hooks_;
    RenameRunSummary summary_;
    bool open_ = false;
    int openRow_ = 0;          // the row of the group open, while open_
    bool stayed_ = false;      // a member could not be renamed back
    RenameRun* run_ = nullptr; // while the grouped run is on
    std::vector<Moved> moved_;
    std::optional<std::pair<const Companion*, RowOutcome>> failed_;
};

} // namespace

JournaledRunResult runWithCompanions(const JournalStore& store, RenameList& list,
                                     RenameFileSystem& fileSystem, const CompanionRules& rules,
                                     const JournaledRunHooks& hooks) {
    return runWithCompanions(
        list, fileSystem, rules,
        [&](RenameList& grouped, const JournaledRunHooks& inner) {
            return runJournaled(store, grouped, fileSystem, inner);
        },
        hooks);
}

JournaledRunResult runWithCompanions(RenameList& list, RenameFileSystem& fileSystem,
                                     const CompanionRules& rules, const GroupedRun& run,
                                     const JournaledRunHooks& hooks) {
    const CompanionSet companions = findCompanions(list, fileSystem, rules);
    if (companions.empty())
        return run(list, hooks);
    return GroupRun(list, fileSystem, companions, hooks).run(run);
}

CompanionPrediction predictWithCompanions(const RenameList& list, RenameFileSystem& fileSystem,
                                          const CompanionRules& rules) {
    CompanionPrediction result;
    result.companions = findCompanions(list, fileSystem, rules);
    if (result.companions.empty()) {
        result.prediction = predictRun(list, fileSystem);
        result.words.assign(result.prediction.outcomes.size(), std::string());
        for (int row = 1; row < list.RowCount(); ++row)
            result.words[static_cast<std::size_t>(row)] = result.prediction.word(row);
        return result;
    }
    const CompanionGroups groups(list, result.companions);
    // Each group ends with its own row, after its companions.
    const RunPrediction grouped = predictRun(
        groups.list(), fileSystem, [&groups](int row) { return groups.companion(row) == nullptr; });
    RunPrediction& prediction = result.prediction;
    prediction.outcomes.assign(static_cast<std::size_t>(std::max(list.RowCount(), 1)),
                               RowOutcome::Unchanged);
    result.words.assign(prediction.outcomes.size(), std::string());
    for (int row = 1; row < list.RowCount(); ++row) {
        const int own = groups.rowOf(row);
        RowOutcome outcome = grouped.outcomes[static_cast<std::size_t>(own)];
        std::string word;
        if (const Companion* blocking = groups.blocking(row)) {
            outcome = blockedOutcome(*blocking);
            word = companionWord(*blocking, outcome);
        }
        for (int member = groups.groupStart(row); word.empty() && member < own; ++member) {
            const RowOutcome memberOutcome = grouped.outcomes[static_cast<std::size_t>(member)];
            if (isFailure(memberOutcome)) {
                outcome = memberOutcome;
                word = companionWord(*groups.companion(member), outcome);
            }
        }
        if (word.empty())
            word = resultWordOf(outcome).text();
        for (const auto& [end, path] : grouped.leftRenamed)
            if (end == own)
                word += companiontext::notBack.fill({path});
        prediction.outcomes[static_cast<std::size_t>(row)] = outcome;
        if (outcome == RowOutcome::Renamed)
            ++prediction.renamed;
        else if (isFailure(outcome)) {
            ++prediction.failed;
            prediction.failures += failureLine(list.oldPath(row), list.newPath(row), word);
        }
        result.words[static_cast<std::size_t>(row)] = std::move(word);
    }
    return result;
}

} // namespace quorbel
