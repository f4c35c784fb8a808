// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"
#include "platform/renamefilesystem.h"
#include "renamelist/renamejournal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorbel {

class HelperThread;
class RenameList;

// The words column 6 shows for a row. Inside the core a word is the address of
// one of these; its text is taken only where it is written out.
namespace resultword {
inline constexpr CoreText unchanged{"保持不变", "Unchanged"};
inline constexpr CoreText success{"成功", "Renamed"};
inline constexpr CoreText targetExists{"失败,文件重复", "Failed: file exists"};
inline constexpr CoreText sourceMissing{"失败,文件不存在", "Failed: file not found"};
inline constexpr CoreText accessDenied{"失败,没有权限", "Failed: permission denied"};
inline constexpr CoreText readOnly{"失败,只读", "Failed: read-only"};
inline constexpr CoreText invalidName{"失败,名称无效", "Failed: invalid name"};
inline constexpr CoreText cannotRename{"失败,无法改名", "Failed: cannot rename"};
inline constexpr CoreText diskFull{"失败,磁盘已满", "Failed: disk full"};
inline constexpr CoreText sameFileLink{"失败,同一文件的硬链接",
                                       "Failed: hard link to the same file"};
// A change of case stuck between its two steps: the file stands under the
// program's own name aside, which the journal keeps for the undo.
inline constexpr CoreText leftAside{"失败,留在临时名下,撤销可改回",
                                    "Failed: left under a temporary name, undo puts it back"};
} // namespace resultword
using ResultWord = const CoreText*;

// What became of one row in a run, or would in a check. Every decision (count,
// failure list, exit status) is made on this value: the words above follow the
// user's language, so a word read back could mean anything. A word is made
// from the outcome only where it is shown or written into the result column.
enum class RowOutcome : std::uint8_t {
    Unchanged,
    Renamed,
    TargetExists,
    SourceMissing,
    AccessDenied,
    ReadOnly,
    InvalidName,
    CannotRename,
    DiskFull,
    SameFileLink,
    LeftAside,
};

RowOutcome outcomeFor(FsStatus status);
const CoreText& resultWordOf(RowOutcome outcome);
// Neither renamed nor left as it was: the row goes into the failure list.
constexpr bool isFailure(RowOutcome outcome) {
    return outcome != RowOutcome::Renamed && outcome != RowOutcome::Unchanged;
}

ResultWord resultWordFor(FsStatus status);

namespace runtext {
// Between the paths and the word of a failure-list line.
inline constexpr CoreText reason{" 原因:", " reason: "};
inline constexpr CoreText renamed{"成功替换 %1 个文件", "Renamed %1 files", "Renamed 1 file"};
inline constexpr CoreText stopped{"换名已停止,成功替换 %1 个文件", "Stopped: renamed %1 files",
                                  "Stopped: renamed 1 file"};
} // namespace runtext

// "old-->new 原因:word" and the CR LF that ends every line of the failure list.
std::string failureLine(const std::string& oldPath, const std::string& newPath,
                        std::string_view word);

// "成功替换 n 个文件".
std::string renamedStatusText(int renamed);
// "换名已停止,成功替换 n 个文件": a run the user stopped.
std::string stoppedStatusText(int renamed);

// Each directory of the list, resolved once, before the first rename, so every
// rename and its journal name the directories as they stood when the run began.
class RunDirectories {
public:
    void resolve(const RenameList& list, RenameFileSystem& fileSystem);
    const ResolvedDirectory& of(int row) const { return directories_[index(row)]; }
    // The folder as the journal records it.
    const JournalFolder& folderOf(int row) const { return folders_[index(row)]; }
    const ResolvedDirectory& at(std::size_t index) const { return directories_[index]; }
    std::size_t index(int row) const { return rowDirectory_[static_cast<std::size_t>(row)]; }
    std::size_t count() const { return directories_.size(); }
    int rowsIn(std::size_t index) const { return rows_[index]; }

private:
    std::vector<ResolvedDirectory> directories_;
    std::vector<JournalFolder> folders_;
    std::vector<std::uint32_t> rowDirectory_;
    std::vector<int> rows_; // rows per directory
};

// A new file name must stay a plain name inside the file's own directory.
bool isPlainFileName(std::string_view fileName);
// Whether a new name is empty once its blanks are trimmed: such a name is
// refused as invalid.
bool isBlankName(std::string_view name);

// What the run makes of one row before it reaches the file system: either its
// outcome already, or the two paths to try.
struct RowPlan {
    std::optional<RowOutcome> outcome; // none: rename oldPath to newPath
    std::string oldPath;
    std::string newPath;
    std::size_t directoryLength = 0; // the directory's part of both paths, as typed
    std::string_view oldName() const { return std::string_view(oldPath).substr(directoryLength); }
    std::string_view newName() const { return std::string_view(newPath).substr(directoryLength); }
};
RowPlan planRow(const RenameList& list, int row);
// The same into a plan whose strings keep their capacity from row to row.
void planRow(const RenameList& list, int row, RowPlan& plan);

struct RenameRunSummary {
    int renamed = 0;
    int failed = 0;       // rows in the failure list
    std::string failures; // the failure lines of this run, in row order
    // The journal could not be written, or the user asked the run to stop: the
    // run stopped before this row, which and every row below it were left as
    // they were. 0 when the run finished.
    int stoppedAtRow = 0;
    bool stopRequested = false; // the stop was asked for, the journal is whole
    // Failed rows whose file the run left under its own name aside: nothing
    // was renamed as asked, yet the journal is what brings them back.
    int leftAside = 0;
};

// The rename run without any window: walks the file rows top to bottom, renames
// every row whose new path differs, writes each row's result word, and moves the
// new name into the original-name column after a success.
class RenameRun {
public:
    // Told the number of rows finished after each row.
    using Progress = std::function<void(int rowsDone)>;

    // Rows are renamed in batches; with a journal, each batch is recorded
    // before any of its renames is tried, in one write and one sync. With the
    // default size, batches grow up to maxBatchRows while the sync takes more
    // than a twentieth of the time of the batch's renames, or while the next
    // batch would take less than twice quickBatch (see fitBatchToSync).
    static constexpr int defaultBatchRows = 1024;
    static constexpr int maxBatchRows = 16 * defaultBatchRows;
    static constexpr std::chrono::milliseconds quickBatch{50};

    RenameRun(RenameList& list, RenameFileSystem& fileSystem, RunJournal* journal = nullptr,
              int batchRows = defaultBatchRows);
    RenameRunSummary run(const Progress& progress = {});

    // Asked before each batch but the first; true ends the run there, with
    // its journal finished, as a run that reached the last row.
    std::function<bool()> StopRequested;

    // Told each row's outcome as soon as the row is done, with the paths the
    // row named before the run (empty for a row the run did not try), so a
    // front end can report a row without keeping a copy of the whole list.
    std::function<void(int row, const RowPlan& plan, RowOutcome outcome)> RowDone;

    // Asked before each row's rename is tried; true leaves the row's file
    // where it is, and the row is done as unchanged. A group that must go
    // whole tries none of its members after one that failed.
    std::function<bool(int row)> SkipRow;

    // Told once as the run ends, stopped or not (but never after a death),
    // while the folder handles its renames went through are still open.
    std::function<void()> Ending;

    // Only from RowDone or Ending: renames the row's file from its new name
    // back to its old one, through the handle of the folder the run renamed
    // it in, so a folder put in its place since is never touched.
    FsStatus renameBack(int row, const RowPlan& plan);

private:
    // A file name in one folder (however the folder is spelt), compared with
    // ASCII letter case folded, as a folder that ignores case compares it.
    struct FolderName {
        std::size_t folder;
        std::string_view name;
    };
    struct FolderNameHash {
        std::size_t operator()(const FolderName& key) const;
    };
    struct FolderNameEqual {
        bool operator()(const FolderName& a, const FolderName& b) const;
    };
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t links = 0;
        std::uint32_t stamp = 0;
    };

    // One batch of rows on its way from plan to journal to renames.
    struct Batch {
        int first = 0;
        int last = 0; // one past
        std::vector<RowPlan> plans;
        std::vector<RunJournal::Rename> renames; // with a journal: the rows to try
        bool movesFolder = false;                // a row's file is a directory
        // Its files are looked at only once the batch before it is done.
        bool deferred = false;
        // The renames (by index) whose old name a row above them in the batch
        // renames from or to: they are journaled with the file that row leaves
        // there, and looked at again at their turn.
        std::vector<std::uint32_t> checks;
        // Which file each name of the batch holds, as the rows above leave it.
        std::unordered_map<FolderName, Identity, FolderNameHash, FolderNameEqual> names;
    };

    bool stopAt(int row, RenameRunSummary& summary) const;
    void runInTurn(RenameRunSummary& summary, const Progress& progress);
    void runAlongside(RenameRunSummary& summary, const Progress& progress);
    void planBatch(Batch& batch, int first);
    void identifyBatch(Batch& batch, bool byPath);
    void foreseeBatch(Batch& batch);
    void prepareAfter(Batch& batch, const Batch& before);
    void prepare(Batch& batch);
    bool sharesNames(const Batch& batch, const Batch& before) const;
    int renameRows(Batch& batch, RenameRunSummary& summary, const Progress& progress);
    bool meetAnother(int row, const RowPlan& plan, JournalRename& rename, std::size_t index);
    bool isJournaledFile(int row, const std::optional<FileIdentity>& file,
                         const JournalRename& rename) const;
    void learnRenamed(int row, const RowPlan& plan, const JournalRename& rename, std::size_t index);
    using Clock = std::chrono::steady_clock;
    void fitBatchToSync(Clock::duration begin, Clock::duration renames, int rows);
    void placeRow(int row, RowPlan& plan);
    void identify(int row, std::string_view name, JournalRename& rename);
    void shareFolders();
    RowOutcome finishRow(int row, const RowPlan& plan, RenameRunSummary& summary);
    FsStatus renameKeepingAttributes(int row, std::string_view from, std::string_view to);

    RenameList& list_;
    RenameFileSystem& fs_;
    // Open for one run only: a handle kept to the next run could name a folder
    // that has since moved away from the path the next list gives.
    std::unique_ptr<RenameSession> session_;
    RunJournal* journal_;
    int batchRows_;
    bool growBatches_; // only from the default size: a size asked for is kept
    RunDirectories directories_;
    // Each spelling's folder: the index of the first spelling of the same
    // folder (by device and inode, so a bind mount is one folder).
    std::vector<std::size_t> inodeOwner_;
    std::vector<bool> renamed_;
    // While a batch is renamed alongside: the helper looking at the next.
    HelperThread* helper_ = nullptr;
};

} // namespace quorbel
