// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/renamerun.h"

#include "renamelist/helperthread.h"
#include "renamelist/renamelist.h"

#include <algorithm>
#include <unordered_set>

namespace quorbel {
namespace {

// Ends a batch of list changes however the run leaves, so the view refreshes once.
class UpdateBatch {
public:
    explicit UpdateBatch(RenameList& list) : list_(list) { list_.beginUpdate(); }
    ~UpdateBatch() { list_.endUpdate(); }
    UpdateBatch(const UpdateBatch&) = delete;
    UpdateBatch& operator=(const UpdateBatch&) = delete;

private:
    RenameList& list_;
};

} // namespace

RowOutcome outcomeFor(FsStatus status) {
    switch (status) {
    case FsStatus::Ok:
        return RowOutcome::Renamed;
    case FsStatus::TargetExists:
        return RowOutcome::TargetExists;
    case FsStatus::SourceMissing:
        return RowOutcome::SourceMissing;
    case FsStatus::AccessDenied:
        return RowOutcome::AccessDenied;
    case FsStatus::ReadOnlyFileSystem:
        return RowOutcome::ReadOnly;
    case FsStatus::InvalidName:
        return RowOutcome::InvalidName;
    case FsStatus::DiskFull:
        return RowOutcome::DiskFull;
    case FsStatus::SameFileLink:
        return RowOutcome::SameFileLink;
    case FsStatus::LeftAside:
        return RowOutcome::LeftAside;
    case FsStatus::Refused:
        break;
    }
    return RowOutcome::CannotRename;
}

const CoreText& resultWordOf(RowOutcome outcome) {
    switch (outcome) {
    case RowOutcome::Unchanged:
        return resultword::unchanged;
    case RowOutcome::Renamed:
        return resultword::success;
    case RowOutcome::TargetExists:
        return resultword::targetExists;
    case RowOutcome::SourceMissing:
        return resultword::sourceMissing;
    case RowOutcome::AccessDenied:
        return resultword::accessDenied;
    case RowOutcome::ReadOnly:
        return resultword::readOnly;
    case RowOutcome::InvalidName:
        return resultword::invalidName;
    case RowOutcome::DiskFull:
        return resultword::diskFull;
    case RowOutcome::SameFileLink:
        return resultword::sameFileLink;
    case RowOutcome::LeftAside:
        return resultword::leftAside;
    case RowOutcome::CannotRename:
        break;
    }
    return resultword::cannotRename;
}

ResultWord resultWordFor(FsStatus status) {
    return &resultWordOf(outcomeFor(status));
}

std::string failureLine(const std::string& oldPath, const std::string& newPath,
                        std::string_view word) {
    std::string line;
    line.reserve(oldPath.size() + newPath.size() + word.size() + 16);
    line.append(oldPath).append("-->").append(newPath).append(runtext::reason.text()).append(word);
    line.append("\r\n");
    return line;
}

std::string renamedStatusText(int renamed) {
    return runtext::renamed.count(renamed);
}

std::string stoppedStatusText(int renamed) {
    return runtext::stopped.count(renamed);
}

bool isPlainFileName(std::string_view fileName) {
    if (fileName == "." || fileName == "..")
        return false;
    return fileName.find('/') == std::string_view::npos &&
           fileName.find('\0') == std::string_view::npos;
}

// Blanks as trimming counts them: every byte of value 32 or less. A name of
// nothing else shows as an empty cell, which reads as "unchanged".
bool isBlankName(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) <= 32; });
}

RowPlan planRow(const RenameList& list, int row) {
    RowPlan plan;
    planRow(list, row, plan);
    return plan;
}

void planRow(const RenameList& list, int row, RowPlan& plan) {
    plan.outcome.reset();
    plan.oldPath.clear();
    plan.newPath.clear();
    const std::string& newName = list.getCell(RenameList::NewName, row);
    if (newName.empty()) {
        plan.outcome = RowOutcome::Unchanged;
        return;
    }
    const std::string& directory = list.getCell(RenameList::Directory, row);
    const std::string& oldName = list.getCell(RenameList::OldName, row);
    const std::string& extension = list.getCell(RenameList::Extension, row);
    plan.oldPath.append(directory).append(oldName).append(extension);
    plan.newPath.append(directory).append(newName).append(extension);
    plan.directoryLength = directory.size();
    if (plan.oldPath == plan.newPath)
        plan.outcome = RowOutcome::Unchanged;
    // "." and ".." name a directory by its place, not by a name it has; no
    // rename of them goes through, whatever the rest of the path says.
    else if (plan.oldName() == "." || plan.oldName() == "..")
        plan.outcome = RowOutcome::CannotRename;
    // A row naming no file at all (the empty start row) must not reach the
    // file system: its old path would be the directory or the empty text.
    else if (oldName.empty() && extension.empty())
        plan.outcome = RowOutcome::SourceMissing;
    else if (!isPlainFileName(std::string_view(plan.newPath).substr(directory.size())) ||
             isBlankName(newName))
        plan.outcome = RowOutcome::InvalidName;
}

void RunDirectories::resolve(const RenameList& list, RenameFileSystem& fileSystem) {
    directories_.clear();
    folders_.clear();
    rows_.clear();
    rowDirectory_.assign(static_cast<std::size_t>(std::max(list.RowCount(), 1)), 0);
    std::unordered_map<std::string, std::uint32_t> bySpelling;
    const std::string* last = nullptr;
    std::uint32_t lastIndex = 0;
    for (int row = 1; row < list.RowCount(); ++row) {
        const std::string& spelling = list.getCell(RenameList::Directory, row);
        if (!last || spelling != *last) {
            const auto [found, added] =
                bySpelling.try_emplace(spelling, static_cast<std::uint32_t>(directories_.size()));
            if (added) {
                directories_.push_back(fileSystem.resolveDirectory(spelling));
                const ResolvedDirectory& resolved = directories_.back();
                folders_.push_back({resolved.device, resolved.inode, resolved.kind.numbersKept,
                                    resolved.kind.name});
                rows_.push_back(0);
            }
            last = &spelling;
            lastIndex = found->second;
        }
        rowDirectory_[static_cast<std::size_t>(row)] = lastIndex;
        ++rows_[lastIndex];
    }
    if (directories_.empty()) {
        directories_.emplace_back();
        folders_.emplace_back();
        rows_.push_back(0);
    }
}

RenameRun::RenameRun(RenameList& list, RenameFileSystem& fileSystem, RunJournal* journal,
                     int batchRows)
    : list_(list), fs_(fileSystem), journal_(journal), batchRows_(std::max(batchRows, 1)),
      growBatches_(batchRows == defaultBatchRows) {}

RenameRunSummary RenameRun::run(const Progress& progress) {
    RenameRunSummary summary;
    UpdateBatch batch(list_);
    directories_.resolve(list_, fs_);
    shareFolders();
    // Open for this run only: its handles stand for the folders as they were
    // resolved, and are let go however the run ends. A path another folder
    // has taken since is refused, never followed.
    session_ = fs_.openSession();
    for (std::size_t index = 0; index < directories_.count(); ++index) {
        const ResolvedDirectory& directory = directories_.at(index);
        if (directory.status == FsStatus::Ok && (directory.device != 0 || directory.inode != 0))
            session_->expectDirectory(directory.path, directory.device, directory.inode);
    }
    struct EndSession {
        std::unique_ptr<RenameSession>& session;
        ~EndSession() { session.reset(); }
    } endSession{session_};
    if (journal_ && fs_.identifiesAlongside() && list_.RowCount() > 1 + batchRows_)
        runAlongside(summary, progress);
    else
        runInTurn(summary, progress);
    if (Ending)
        Ending();
    return summary;
}

// A row whose directory could not be resolved fails with that reason; the
// others get the paths the rename and its journal use.
void RenameRun::placeRow(int row, RowPlan& plan) {
    planRow(list_, row, plan);
    if (plan.outcome)
        return;
    const ResolvedDirectory& directory = directories_.of(row);
    if (directory.status != FsStatus::Ok)
        plan.outcome = outcomeFor(directory.status);
}

// The plans keep their strings' capacity from batch to batch.
void RenameRun::planBatch(Batch& batch, int first) {
    batch.first = first;
    batch.last = std::min(first + batchRows_, list_.RowCount());
    const auto rows = static_cast<std::size_t>(batch.last - first);
    if (batch.plans.size() < rows)
        batch.plans.resize(rows);
    for (std::size_t i = 0; i < rows; ++i)
        placeRow(first + static_cast<int>(i), batch.plans[i]);
    batch.renames.clear();
    batch.movesFolder = false;
    batch.deferred = false;
}

// Each batch is journaled before any of its renames is tried, with the
// identity of every file about to be renamed. A crash can leave the last batch
// journaled but only partly renamed, with no outcome line; undo then moves a
// file back only where the file at the new name is the one recorded, so
// nothing is moved that the run did not move.
// The journal makes each batch's records durable before the batch's first
// rename (see JournalFile), so after a power cut every rename on the disk has
// its record.
void RenameRun::runInTurn(RenameRunSummary& summary, const Progress& progress) {
    Batch batch;
    for (int first = 1; first < list_.RowCount();) {
        if (stopAt(first, summary))
            break;
        planBatch(batch, first);
        if (journal_) {
            identifyBatch(batch, false);
            foreseeBatch(batch);
        }
        const bool journaled = journal_ && !batch.renames.empty();
        const Clock::time_point started = Clock::now();
        if (journaled && !journal_->beginBatch(batch.renames)) {
            summary.stoppedAtRow = first;
            return;
        }
        const Clock::time_point begun = Clock::now();
        first = renameRows(batch, summary, progress);
        if (journaled)
            fitBatchToSync(begun - started, Clock::now() - begun, batch.last - batch.first);
        // After a failed write nothing more is written: a later record glued to a
        // cut one would make the whole journal fail its check.
        if (first < batch.last || (journaled && !journal_->endBatch(renamed_))) {
            if (first < list_.RowCount())
                summary.stoppedAtRow = first;
            return;
        }
    }
    if (journal_)
        journal_->finish();
}

// The same run with a second processor: while one batch is renamed, the
// helper looks at the files of the next and prepares its journal records, so
// the renames wait for neither. The order on the disk stays that of the run in
// turn: a batch's records are written only after the outcome of the one
// before, and before any of its own renames. When a batch may be looked at
// early is decided in prepareAfter, and only there.
void RenameRun::runAlongside(RenameRunSummary& summary, const Progress& progress) {
    Batch batches[2];
    HelperThread helper; // after the batches: it is stopped before they go
    Batch* current = &batches[0];
    Batch* next = &batches[1];
    planBatch(*current, 1);
    prepare(*current);
    for (;;) {
        if (stopAt(current->first, summary))
            break;
        const bool journaled = !current->renames.empty();
        const Clock::time_point started = Clock::now();
        if (journaled && !journal_->beginPrepared()) {
            summary.stoppedAtRow = current->first;
            return;
        }
        const Clock::time_point begun = Clock::now();
        const bool more = current->last < list_.RowCount();
        if (more) {
            planBatch(*next, current->last);
            helper.post([this, next, current] { prepareAfter(*next, *current); });
        }
        helper_ = more ? &helper : nullptr;
        const int stop = renameRows(*current, summary, progress);
        helper_ = nullptr;
        if (journaled)
            fitBatchToSync(begun - started, Clock::now() - begun, current->last - current->first);
        const bool ended = stop == current->last && (!journaled || journal_->endBatch(renamed_));
        if (more)
            helper.wait();
        if (!ended) {
            if (stop < list_.RowCount())
                summary.stoppedAtRow = stop;
            return;
        }
        if (!more) {
            break;
        } else if (next->deferred) {
            prepare(*next);
        }
        std::swap(current, next);
    }
    journal_->finish();
}

// A sync costs about the same for a batch of any size on a given disk, so
// larger batches spread it over more renames. The sync's own time is not all
// it costs: it makes the file system commit, and the renames right after it
// wait on the directory blocks that commit is writing. So batches also grow
// while they are quick: while the next size, at this batch's pace, would take
// under twice quickBatch, so a stop, honoured between batches, still comes
// within about a tenth of a second. Alongside, the next batch is planned
// before this one is timed, so the size grown is that of the one after it.
// Batches cost memory and put the next batch's look ahead further, so they
// grow no further than that.
void RenameRun::fitBatchToSync(Clock::duration begin, Clock::duration renames, int rows) {
    if (!growBatches_ || batchRows_ >= maxBatchRows)
        return;
    const bool quick = renames * (2 * batchRows_) < 2 * quickBatch * std::max(rows, 1);
    if (begin * 20 > renames || quick)
        batchRows_ *= 2;
}

bool RenameRun::stopAt(int row, RenameRunSummary& summary) const {
    if (row <= 1 || !StopRequested || !StopRequested())
        return false;
    summary.stoppedAtRow = row;
    summary.stopRequested = true;
    return true;
}

// The look-ahead's invariant. Every identity the journal records is that of
// the file its rename will meet: taken after all renames of earlier batches
// that could change which file its path names, and before that file's own
// rename (a rename earlier in the same batch that could change it is foreseen
// instead, see foreseeBatch). Undo moves a file back only where the file at
// the new name is the one recorded, so an identity taken too early could move
// back a file the run never moved.
//
// The run in turn keeps it by looking at each batch just before renaming it.
// Alongside, this runs on the helper while `before` is being renamed, and a
// file is looked at by its path through its folder as resolved at the start.
// A rename of `before` can change what such a path names in two ways only: it
// renames from or to that very name in that folder, or it renames a folder the
// path goes through. So `batch` is looked at early unless
//   - `before` renames a folder (its identities, taken before its renames,
//     tell), or
//   - a row of `batch` renames from a name that a row of `before` renames from
//     or to, in the same folder however it is spelt (sharesNames);
// otherwise it is deferred and looked at on the run's own thread once
// `before` is done, as in turn. The helper holds one job at a time and the
// run waits for it before posting the next, so no file is ever looked at more
// than one batch ahead of its rename.
void RenameRun::prepareAfter(Batch& batch, const Batch& before) {
    batch.deferred = before.movesFolder || sharesNames(batch, before);
    if (!batch.deferred)
        prepare(batch);
}

void RenameRun::prepare(Batch& batch) {
    identifyBatch(batch, true);
    foreseeBatch(batch);
    journal_->prepareBatch(batch.renames);
}

// Every file is looked at before the batch's first rename, but a row whose
// old name a row above it in the batch renames from or to meets, at its turn,
// whatever that row left there: nothing, or the file it moved in. That file
// is journaled for it instead, and the row checks at its turn that it is the
// one; where a row above failed and left something else, the journal learns
// what the row meets, durably, before its rename (see meetAnother). Each row
// is journaled once, however many rows of a list clash.
void RenameRun::foreseeBatch(Batch& batch) {
    batch.checks.clear();
    batch.names.clear();
    const auto rows = static_cast<std::size_t>(batch.last - batch.first);
    std::uint32_t k = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const RowPlan& plan = batch.plans[i];
        if (plan.outcome)
            continue;
        const std::size_t folder =
            inodeOwner_[directories_.index(batch.first + static_cast<int>(i))];
        JournalRename& rename = batch.renames[k];
        const auto found = batch.names.find({folder, plan.oldName()});
        if (found != batch.names.end()) {
            rename.device = found->second.device;
            rename.inode = found->second.inode;
            rename.links = found->second.links;
            rename.stamp = found->second.stamp;
            batch.checks.push_back(k);
        }
        // A rename of no file fails and changes nothing.
        if (rename.device != 0 || rename.inode != 0) {
            batch.names.insert_or_assign({folder, plan.oldName()}, Identity{});
            batch.names.insert_or_assign(
                {folder, plan.newName()},
                Identity{rename.device, rename.inode, rename.links, rename.stamp});
        }
        ++k;
    }
}

namespace {

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

std::size_t RenameRun::FolderNameHash::operator()(const FolderName& key) const {
    std::uint64_t hash = 0xcbf29ce484222325ull ^ (key.folder * 0x9e3779b97f4a7c15ull);
    for (char c : key.name)
        hash = (hash ^ static_cast<unsigned char>(foldAscii(c))) * 0x100000001b3ull;
    return static_cast<std::size_t>(hash);
}

bool RenameRun::FolderNameEqual::operator()(const FolderName& a, const FolderName& b) const {
    if (a.folder != b.folder || a.name.size() != b.name.size())
        return false;
    for (std::size_t i = 0; i < a.name.size(); ++i)
        if (foldAscii(a.name[i]) != foldAscii(b.name[i]))
            return false;
    return true;
}

// Whether a row of batch renames from a name that a row of before renames
// from or to, in the same folder however it is spelt.
bool RenameRun::sharesNames(const Batch& batch, const Batch& before) const {
    auto folderOf = [this](const Batch& in, std::size_t i) {
        return inodeOwner_[directories_.index(in.first + static_cast<int>(i))];
    };
    std::unordered_set<FolderName, FolderNameHash, FolderNameEqual> names;
    const auto beforeRows = static_cast<std::size_t>(before.last - before.first);
    names.reserve(2 * beforeRows);
    for (std::size_t i = 0; i < beforeRows; ++i) {
        const RowPlan& plan = before.plans[i];
        if (plan.outcome)
            continue;
        const std::size_t folder = folderOf(before, i);
        names.insert({folder, plan.oldName()});
        names.insert({folder, plan.newName()});
    }
    const auto rows = static_cast<std::size_t>(batch.last - batch.first);
    for (std::size_t i = 0; i < rows; ++i) {
        const RowPlan& plan = batch.plans[i];
        if (!plan.outcome && names.count({folderOf(batch, i), plan.oldName()}))
            return true;
    }
    return false;
}

// In turn, each file is looked at through the run's own session, or found in
// its folder's listing; alongside, by its resolved path, through no handle:
// the helper then shares nothing with the renames but the file system itself.
void RenameRun::identifyBatch(Batch& batch, bool byPath) {
    std::string path;
    const auto rows = static_cast<std::size_t>(batch.last - batch.first);
    for (std::size_t i = 0; i < rows; ++i) {
        const RowPlan& plan = batch.plans[i];
        if (plan.outcome)
            continue;
        const int row = batch.first + static_cast<int>(i);
        const std::string& directory = directories_.of(row).path;
        const JournalFolder& folder = directories_.folderOf(row);
        RunJournal::Rename rename{directory, plan.oldName(), plan.newName()};
        rename.folder = &folder;
        if (!byPath) {
            identify(row, plan.oldName(), rename);
        } else if (const std::optional<FileIdentity> file =
                       fs_.identify(path.assign(directory).append(plan.oldName()))) {
            rename.device = file->device;
            rename.inode = file->inode;
            rename.links = file->links;
            rename.stamp = folder.numbersKept ? file->generation : file->content;
            batch.movesFolder = batch.movesFolder || file->isDirectory;
        }
        batch.renames.push_back(rename);
    }
}

// Returns the batch's last row, or the row before which the journal could
// not learn what that row meets: the run stops there.
int RenameRun::renameRows(Batch& batch, RenameRunSummary& summary, const Progress& progress) {
    renamed_.clear();
    std::size_t check = 0;
    const auto rows = static_cast<std::size_t>(batch.last - batch.first);
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = batch.first + static_cast<int>(i);
        const RowPlan& plan = batch.plans[i];
        const bool tried = !plan.outcome;
        // Journaled as a rename that did not happen, as a failed one is.
        const bool skipped = tried && SkipRow && SkipRow(row);
        if (tried && check < batch.checks.size() && batch.checks[check] == renamed_.size()) {
            ++check;
            if (!skipped &&
                !meetAnother(row, plan, batch.renames[renamed_.size()], renamed_.size()))
                return row;
        }
        const RowOutcome outcome = skipped ? RowOutcome::Unchanged : finishRow(row, plan, summary);
        if (tried && outcome == RowOutcome::Renamed && !batch.renames.empty())
            learnRenamed(row, plan, batch.renames[renamed_.size()], renamed_.size());
        // A file left under the name aside is journaled as moved: the undo
        // looks for it there.
        if (tried)
            renamed_.push_back(outcome == RowOutcome::Renamed || outcome == RowOutcome::LeftAside);
        if (RowDone)
            RowDone(row, plan, outcome);
        if (progress)
            progress(row);
    }
    return batch.last;
}

// A row above in the batch that failed leaves another file (or none) where
// this row was foreseen to meet the file it moved. The journal learns what is
// there now, and makes it durable before the rename, as every record; the
// record journaled for the row stays, so no row is journaled twice. false:
// the journal could not be written, and the row is not tried.
bool RenameRun::meetAnother(int row, const RowPlan& plan, JournalRename& rename,
                            std::size_t index) {
    const std::optional<FileIdentity> file =
        session_->identify(directories_.of(row).path, plan.oldName());
    if (isJournaledFile(row, file, rename))
        return true;
    // The helper writes the next batch's records after this batch's; it is
    // done with them before a line goes in between.
    if (helper_)
        helper_->wait();
    JournalOtherFile met{index, 0, 0, 0, 0};
    if (file) {
        const bool kept = directories_.folderOf(row).numbersKept;
        met = {index, file->device, file->inode, file->links,
               kept ? file->generation : file->content};
    }
    if (!journal_->meetsInstead(met))
        return false;
    rename.device = met.device;
    rename.inode = met.inode;
    rename.links = met.links;
    rename.stamp = met.stamp;
    return true;
}

bool RenameRun::isJournaledFile(int row, const std::optional<FileIdentity>& file,
                                const JournalRename& rename) const {
    if (rename.device == 0 && rename.inode == 0)
        return !file;
    // Where the file system makes its numbers up, a file keeps only what it
    // carries along, as the undo compares it.
    const bool kept = directories_.folderOf(row).numbersKept;
    if (!kept && rename.stamp != 0)
        return file && file->content == rename.stamp;
    return file && file->device == rename.device && file->inode == rename.inode &&
           (rename.stamp == 0 || rename.stamp == (kept ? file->generation : file->content));
}

// A file can be replaced between its record and its rename (an editor saves
// by writing a new file and renaming it over the old). The rename then moved
// the new one: the journal learns its identity, so undo puts back exactly the
// file that was moved, and not the one that no longer stands anywhere. The
// look follows the rename at once, through the same folder handle, so the
// file found is the one the rename left there.
void RenameRun::learnRenamed(int row, const RowPlan& plan, const JournalRename& rename,
                             std::size_t index) {
    const std::optional<FileIdentity> file =
        session_->identify(directories_.of(row).path, plan.newName());
    if (!file || isJournaledFile(row, file, rename))
        return;
    const bool kept = directories_.folderOf(row).numbersKept;
    journal_->renamedInstead(
        {index, file->device, file->inode, file->links, kept ? file->generation : file->content});
}

void RenameRun::identify(int row, std::string_view name, JournalRename& rename) {
    const std::string& directory = directories_.of(row).path;
    if (const std::optional<FileIdentity> file = session_->identify(directory, name)) {
        rename.device = file->device;
        rename.inode = file->inode;
        rename.links = file->links;
        rename.stamp = directories_.folderOf(row).numbersKept ? file->generation : file->content;
    }
}

// Two spellings of one folder share one owner, so a rename through either is
// seen by both: spellings that resolve alike, and paths that reach one folder
// by two mounts (a bind mount), which only device and inode tell.
void RenameRun::shareFolders() {
    inodeOwner_.resize(directories_.count());
    std::unordered_map<std::string, std::size_t> owners;
    for (std::size_t index = 0; index < directories_.count(); ++index) {
        const ResolvedDirectory& directory = directories_.at(index);
        std::size_t owner = index;
        if (directory.status == FsStatus::Ok) {
            const bool known = directory.device != 0 || directory.inode != 0;
            const std::string key = known ? "#" + std::to_string(directory.device) + ":" +
                                                std::to_string(directory.inode)
                                          : directory.path;
            owner = owners.try_emplace(key, index).first->second;
        }
        inodeOwner_[index] = owner;
    }
}

RowOutcome RenameRun::finishRow(int row, const RowPlan& plan, RenameRunSummary& summary) {
    const RowOutcome outcome =
        plan.outcome ? *plan.outcome
                     : outcomeFor(renameKeepingAttributes(row, plan.oldName(), plan.newName()));
    if (outcome == RowOutcome::Renamed)
        ++summary.renamed;
    else if (isFailure(outcome)) {
        ++summary.failed;
        summary.failures += failureLine(plan.oldPath, plan.newPath, resultWordOf(outcome).text());
        if (outcome == RowOutcome::LeftAside)
            ++summary.leftAside;
    }
    list_.setCell(RenameList::Result, row, resultWordOf(outcome).text());
    if (outcome == RowOutcome::Renamed)
        list_.setCell(RenameList::OldName, row, list_.getCell(RenameList::NewName, row));
    return outcome;
}

// Where a read-only file cannot be renamed, the mark is lifted for the rename
// only and put back on whichever name then holds the file.
FsStatus RenameRun::renameKeepingAttributes(int row, std::string_view fromName,
                                            std::string_view toName) {
    const std::string& directory = directories_.of(row).path;
    if (!fs_.renameNeedsWritable())
        return session_->rename(directory, fromName, directory, toName);
    const std::string from = directory + std::string(fromName);
    const std::string to = directory + std::string(toName);
    const std::optional<FileAttributes> original = fs_.getAttributes(from);
    if (!original || !original->readOnly)
        return fs_.renameNoReplace(from, to);
    FileAttributes writable = *original;
    writable.readOnly = false;
    const bool lifted = fs_.setAttributes(from, writable) == FsStatus::Ok;
    const FsStatus status = fs_.renameNoReplace(from, to);
    if (lifted)
        fs_.setAttributes(status == FsStatus::Ok ? to : from, *original);
    return status;
}

FsStatus RenameRun::renameBack(int row, const RowPlan& plan) {
    if (!session_)
        return FsStatus::Refused;
    return renameKeepingAttributes(row, plan.newName(), plan.oldName());
}

} // namespace quorbel
