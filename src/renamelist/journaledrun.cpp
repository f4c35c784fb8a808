// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/journaledrun.h"

#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"

#include <memory>

namespace quorbel {
namespace {

// Rows a stop left behind must not show a word from an earlier run or check:
// an empty word is what tells the user the run never reached them.
void emptyResultsFrom(RenameList& list, int firstRow) {
    list.beginUpdate();
    for (int row = firstRow; row < list.RowCount(); ++row)
        list.setCell(RenameList::Result, row, std::string());
    list.endUpdate();
}

} // namespace

// With no leavesRenamed hook, the journal is kept when at least one file was renamed or left
// aside; a summary with renamed 0 and leftAside 0 drops it.
bool keepsJournal(const JournaledRunHooks& hooks, const RenameRunSummary& summary) {
    if (hooks.leavesRenamed)
        return hooks.leavesRenamed(summary);
    return summary.renamed > 0 || summary.leftAside > 0;
}

// Empty hooks are copied too, replacing whatever the run held; started is called last, so it sees
// the run already hooked.
void hookUp(RenameRun& run, const JournaledRunHooks& hooks) {
    run.RowDone = hooks.rowDone;
    run.SkipRow = hooks.skipRow;
    run.StopRequested = hooks.stopRequested;
    run.Ending = hooks.ending;
    if (hooks.started)
        hooks.started(run);
}

JournaledRunResult runJournaled(const JournalStore& store, RenameList& list,
                                RenameFileSystem& fileSystem, const JournaledRunHooks& hooks) {
    JournaledRunResult result;
    bool busy = false;
    // busy tells a lock held elsewhere apart from any other failure, which picks Busy over
    // NoJournal.
    const std::unique_ptr<HistoryLock> lock = store.lock(busy, result.error);
    if (!lock) {
        result.status = busy ? JournaledRunStatus::Busy : JournaledRunStatus::NoJournal;
        return result;
    }
    if (hooks.locked)
        hooks.locked();
    const std::unique_ptr<JournalFile> journal = store.start(*lock, result.error);
    if (!journal) {
        result.status = JournaledRunStatus::NoJournal;
        return result;
    }
    {
        // The run lives in its own scope, so it is destroyed before the journal is settled and
        // before any rows are emptied.
        RenameRun run(list, fileSystem, journal.get(), hooks.batchRows);
        hookUp(run, hooks);
        result.summary = run.run(hooks.progress);
    }
    // Settling deletes this journal when the run leaves nothing to undo, otherwise prunes older
    // kept runs.
    store.settle(journal->path(), keepsJournal(hooks, result.summary));
    if (result.summary.stopRequested)
        emptyResultsFrom(list, result.summary.stoppedAtRow);
    return result;
}

} // namespace quorbel
