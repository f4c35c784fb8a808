// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "renamelist/renamerun.h"

#include <functional>
#include <string>

namespace quorbel {

class JournalStore;
class RenameList;

enum class JournaledRunStatus {
    Ran,      // summary says how far the run got
    Busy,     // another run or undo holds the history: nothing renamed
    NoJournal // the journal could not be started (error says why): nothing renamed
};

struct JournaledRunResult {
    JournaledRunStatus status = JournaledRunStatus::Ran;
    std::string error;
    RenameRunSummary summary;
};

// What a front end hears of a run and how it asks it to stop; any may be left
// empty. progress, rowDone and stopRequested are called on the thread that
// runs the run.
struct JournaledRunHooks {
    // Once the history is held, before the journal starts.
    std::function<void()> locked;
    RenameRun::Progress progress;
    std::function<void(int row, const RowPlan& plan, RowOutcome outcome)> rowDone;
    // See RenameRun::SkipRow.
    std::function<bool(int row)> skipRow;
    // Asked between batches; see RenameRun::StopRequested.
    std::function<bool()> stopRequested;
    int batchRows = RenameRun::defaultBatchRows;
    // Told the run before its first row, so renames can be taken back
    // through it (see RenameRun::renameBack) from rowDone or ending.
    std::function<void(RenameRun& run)> started;
    // See RenameRun::Ending.
    std::function<void()> ending;
    // Whether the run leaves any file away from its old name, where renames
    // are taken back; empty: whether the run moved any. A run that leaves
    // none keeps no journal, so the next undo reaches the run before it.
    std::function<bool(const RenameRunSummary& summary)> leavesRenamed;
};

// Whether the journal of a run that ended with summary is kept for an undo.
bool keepsJournal(const JournaledRunHooks& hooks, const RenameRunSummary& summary);
// The hooks a RenameRun itself takes, given to it.
void hookUp(RenameRun& run, const JournaledRunHooks& hooks);

// The rename run as every front end starts it: no file is renamed unless the
// history is held and the journal that makes the run undoable is started; the
// journal is settled however the run ends. A run the user stopped empties the
// result word of every row it did not reach.
JournaledRunResult runJournaled(const JournalStore& store, RenameList& list,
                                RenameFileSystem& fileSystem, const JournaledRunHooks& hooks = {});

} // namespace quorbel
