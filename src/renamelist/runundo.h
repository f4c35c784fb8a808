// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"
#include "platform/renamefilesystem.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamejournal.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

class RenameList;

namespace resultword {
inline constexpr CoreText undone{"已撤销", "Undone"};
// Undone, but the file put back is one that took the journaled file's place
// between the run's record and its rename: the one the run renamed.
inline constexpr CoreText undoneReplacement{"已撤销(换名前替换进来的文件)",
                                            "Undone: the file put in its place before the rename"};
// The file at the new name is not the one the run renamed.
inline constexpr CoreText notRenamedFile{"失败,不是换名的文件", "Failed: not the renamed file"};
// The file at the new name has the renamed file's device and inode, but it is
// another file: the inode was freed and given to a new one.
inline constexpr CoreText replacedFile{"失败,文件已被另一个文件替换",
                                       "Failed: replaced by another file"};
// A rename back that would meet a name whose own way back failed first: it
// waits for the next undo, so the renames go back in their order.
inline constexpr CoreText waitsForAnother{"失败,等待另一个文件撤销",
                                          "Failed: waits for another file to go back"};
} // namespace resultword

namespace undotext {
inline constexpr CoreText undone{"撤销 %1 个文件", "Renamed %1 files back", "Renamed 1 file back"};
inline constexpr CoreText stopped{"撤销已停止,撤销 %1 个文件",
                                  "Undo stopped: renamed %1 files back",
                                  "Undo stopped: renamed 1 file back"};
} // namespace undotext

struct UndoSummary {
    int undone = 0;
    // "new-->old 原因:word" for each rename whose way back is blocked.
    std::string failures;
    int left = 0; // renames left where they are, for the failure list
    // Second names that a rename by link and unlink, stopped between the
    // two, left beside a file already back at its old name.
    int linksRemoved = 0;
    // Asked to stop: the renames not reached stay, for the next undo.
    bool stopped = false;
    int notReached = 0; // renames a stop left unlooked at
};

// Told of each rename the undo moved back or left in place, in the order
// tried (last rename first): its number in the journal (from 1), its entry,
// and "已撤销" or why it stayed.
using UndoRowDone =
    std::function<void(std::size_t number, const JournalEntry& entry, const CoreText& word)>;

// How a front end follows an undo and asks it to stop; any may be left
// empty. All are called on the thread that undoes.
struct UndoHooks {
    // Renames looked at so far, of total.
    std::function<void(int done, int total)> progress;
    // Asked every stopBatch renames; true ends the undo there.
    std::function<bool()> stopRequested;
    static constexpr int stopBatch = 1024;
    UndoRowDone rowDone;
};

// Renames back, last first and never replacing a file, what the journal says
// the run renamed. Where the journal knows the file's identity, a file is moved
// back only if the file at the new name is that file, recorded or not; a file
// already at its old name is left alone without a word. A rename whose outcome
// is unknown and whose file had no identity is never moved: nothing was at the
// old name when the run looked. With a list, each row that names a file by
// its new path follows what happened: column 2 gets the old name back, column 6
// "已撤销" or the reason the way back was refused.
UndoSummary undoRenames(const std::vector<JournalEntry>& entries, RenameFileSystem& fileSystem,
                        RenameList* list = nullptr, const UndoHooks& hooks = {});

// "撤销 n 个文件", or "撤销已停止,撤销 n 个文件" after a stop.
std::string undoneStatusText(int undone, bool stopped = false);

// Whether a journal records any rename that may need undoing.
bool hasRenamesToUndo(const JournalContents& contents);

enum class LastRunUndo {
    Nothing,    // no run in the history is left to undo
    Undone,     // summary says what happened
    Unusable,   // damaged or unreadable: set aside, nothing renamed
    Busy,       // another run or undo holds the history
    Interrupted // the last run was cut short before it renamed anything:
                // nothing to put back; it is marked, and the next undo
                // goes further back
};

struct LastRunUndoResult {
    LastRunUndo status = LastRunUndo::Nothing;
    std::string journal;      // the run's journal file
    JournalRead read;         // the journal as it was read
    std::string setAsidePath; // where an unusable journal went; "" if it stayed
    UndoSummary summary;
    bool journalUpdated = true; // false when the undo could not be recorded
    // Every file of the run was back already: nothing was moved, and the run
    // is now marked undone.
    bool allBack = false;
    // Later runs found with every file already back whose journal could not
    // be marked undone: passed over, so the undo reached the run before.
    std::vector<std::string> passedOver;
};

// The undo of the most recent run not undone yet, for every front end: takes
// the history's lock, never applies a journal that is damaged (it is set aside
// instead), and marks the run undone, so the next undo goes one run further
// back. A run whose undo left files where they are is marked partly undone:
// the next undo tries those again before it goes further back. A run found
// with every file back already is marked undone without a word against it.
// An undo stopped part way marks the run partly undone, with the renames it
// did not reach among those left: the next undo finishes it.
LastRunUndoResult undoLastRun(const JournalStore& store, RenameFileSystem& fileSystem,
                              RenameList* list = nullptr, const UndoHooks& hooks = {});

// The most recent run not undone yet, as read; status Missing when there is
// none, or when onlyCutShort and that run was not cut short (then it is not read).
// With before, only runs numbered below it count.
struct LatestRun {
    std::string journal;
    JournalRead read;
    std::uint64_t number = 0;
};
LatestRun latestRunToUndo(const JournalStore& store, bool onlyCutShort = false,
                          std::uint64_t before = 0);

// What --history shows of one kept run.
struct RunSummaryLine {
    std::uint64_t number = 0;
    std::int64_t startedAt = 0;
    std::string folder; // the first directory of the run
    std::size_t folders = 0;
    std::size_t renamed = 0; // renames recorded as done
    std::size_t unknown = 0; // renames whose outcome a cut-short run never recorded
    JournalReadStatus status = JournalReadStatus::Ok;
    bool finished = false;
    bool undone = false;
    bool partlyUndone = false;
    int undoneLeft = 0;
    bool interrupted = false; // cut short before its first rename
};
std::vector<RunSummaryLine> describeHistory(const JournalStore& store);

} // namespace quorbel
