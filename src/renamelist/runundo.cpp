// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/runundo.h"

#include "platform/casestep.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamerun.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace quorbel {
namespace {

// Rows by the path their columns 2, 4 and 5 name now.
class RowsByPath {
public:
    explicit RowsByPath(RenameList* list) : list_(list) {
        if (!list_)
            return;
        rows_.reserve(static_cast<std::size_t>(list_->RowCount()));
        for (int row = list_->RowCount() - 1; row >= 1; --row)
            rows_[list_->oldPath(row)] = row; // the topmost row wins
    }

    void undone(const JournalEntry& entry, const CoreText& word) {
        const int row = find(entry.newPath);
        if (row == 0)
            return;
        const std::string& directory = list_->getCell(RenameList::Directory, row);
        const std::string& extension = list_->getCell(RenameList::Extension, row);
        const std::string& path = entry.oldPath;
        if (path.size() >= directory.size() + extension.size() && path.starts_with(directory) &&
            path.ends_with(extension))
            list_->setCell(
                RenameList::OldName, row,
                path.substr(directory.size(), path.size() - directory.size() - extension.size()));
        list_->setCell(RenameList::Result, row, word.text());
    }

    void blocked(const JournalEntry& entry, std::string_view word) {
        if (const int row = find(entry.newPath))
            list_->setCell(RenameList::Result, row, std::string(word));
    }

private:
    int find(const std::string& path) const {
        const auto found = rows_.find(path);
        return found == rows_.end() ? 0 : found->second;
    }

    RenameList* list_;
    std::unordered_map<std::string, int> rows_;
};

// The undo's calls on journal paths, each split into its directory and name,
// so they go through the session's handle of the directory.
class SessionPaths {
public:
    explicit SessionPaths(RenameFileSystem& fileSystem)
        : fs_(fileSystem), session_(fileSystem.openSession()) {}

    FsStatus removeSecondName(const std::string& path, const FileIdentity& file) {
        return fs_.removeSecondName(path, file);
    }
    FsStatus removeDuplicateName(const std::string& path, const std::string& original) {
        return fs_.removeDuplicateName(path, original);
    }

    std::optional<FileIdentity> identify(const std::string& path) {
        const std::string_view name = split(path, from_);
        return session_->identify(from_, name);
    }
    // Whether the folder lists the name byte for byte; true where it cannot
    // be read.
    bool lists(const std::string& path) {
        const std::string_view name = split(path, from_);
        const DirectoryListing listing = session_->listDirectory(from_);
        return !listing.listed ||
               std::find(listing.names.begin(), listing.names.end(), name) != listing.names.end();
    }
    FsStatus rename(const std::string& from, const std::string& to) {
        const std::string_view fromName = split(from, from_);
        const std::string_view toName = split(to, to_);
        return session_->rename(from_, fromName, to_, toName);
    }

private:
    static std::string_view split(const std::string& path, std::string& directory) {
        const auto slash = path.rfind('/');
        const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
        directory.assign(path, 0, nameStart);
        return std::string_view(path).substr(nameStart);
    }

    RenameFileSystem& fs_;
    std::unique_ptr<RenameSession> session_;
    std::string from_;
    std::string to_;
};

} // namespace

namespace {

// How a file found at a journaled name compares with the entry's file.
enum class Match { Same, Replaced, Other, None };

// Where the folder keeps its numbers, device and inode name the file and the
// stamp tells a reused inode; where it does not, only what the file carries
// along (its size and times) can tell it.
Match match(const JournalEntry& entry, const std::optional<FileIdentity>& file) {
    if (!file)
        return Match::None;
    if (!entry.numbersKept && entry.stamp != 0)
        return file->content == entry.stamp ? Match::Same : Match::Other;
    if (file->device != entry.device || file->inode != entry.inode)
        return Match::Other;
    if (entry.numbersKept && entry.stamp != 0 && file->generation != 0 &&
        file->generation != entry.stamp)
        return Match::Replaced;
    return Match::Same;
}

// SecondName: the file is back, and its new name is a second link of it.
// AsideForCase: stopped between the two steps of a change of case, the
// file stands at the name between them; SecondAside: there too, as a second
// link beside its own name, a link stopped before its unlink.
enum class WayBack {
    Move,
    AlreadyThere,
    SecondName,
    AsideForCase,
    SecondAside,
    Foreign,
    Replaced,
    Missing
};

bool isChangeOfCase(const JournalEntry& entry) {
    const auto oldName = entry.oldPath.rfind('/') + 1;
    const auto newName = entry.newPath.rfind('/') + 1;
    return std::string_view(entry.oldPath).substr(0, oldName) ==
               std::string_view(entry.newPath).substr(0, newName) &&
           differsInCaseOnly(std::string_view(entry.oldPath).substr(oldName),
                             std::string_view(entry.newPath).substr(newName));
}

FileIdentity identityOf(const JournalEntry& entry) {
    FileIdentity file;
    file.device = entry.device;
    file.inode = entry.inode;
    return file;
}

// The name a change of case passes through (see caseStepName), in the
// record's folder.
std::string caseStepPath(const JournalEntry& entry) {
    const auto oldName = entry.oldPath.rfind('/') + 1;
    const auto newName = entry.newPath.rfind('/') + 1;
    return entry.oldPath.substr(0, oldName) +
           caseStepName(std::string_view(entry.oldPath).substr(oldName),
                        std::string_view(entry.newPath).substr(newName));
}

struct IdentityHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& id) const {
        return std::hash<std::uint64_t>{}(id.first * 0x9E3779B97F4A7C15ull ^ id.second);
    }
};

// Where each file stood before the run: the old path of its first rename. A
// file renamed twice (a swap through a spare name) that is back there already
// needs neither of its renames undone. Only where the renames of one identity
// form one chain: two hard links of a file renamed apart share it.
class FirstPlaces {
public:
    explicit FirstPlaces(const std::vector<JournalEntry>& entries) {
        for (const JournalEntry& entry : entries) {
            if (!entry.identified() || entry.outcome == JournalOutcome::NotRenamed)
                continue;
            const auto [found, added] = chains_.try_emplace({entry.device, entry.inode},
                                                            Chain{&entry.oldPath, &entry.newPath});
            if (added)
                continue;
            Chain& chain = found->second;
            if (chain.first && *chain.last == entry.oldPath)
                chain.last = &entry.newPath;
            else
                chain.first = nullptr; // more than one chain: no shortcut
        }
    }
    // nullptr when the identity is not one chain.
    const std::string* of(const JournalEntry& entry) const {
        return chains_.at({entry.device, entry.inode}).first;
    }

private:
    struct Chain {
        const std::string* first;
        const std::string* last;
    };
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Chain, IdentityHash> chains_;
};

// Whether the file at the new name may go back: only the file the run renamed.
WayBack wayBack(const JournalEntry& entry, const FirstPlaces& first, SessionPaths& fs) {
    if (!entry.identified())
        return entry.outcome == JournalOutcome::Renamed ? WayBack::Move : WayBack::AlreadyThere;
    const auto same = [&entry](const std::optional<FileIdentity>& file) {
        return match(entry, file) == Match::Same;
    };
    const bool changeOfCase = isChangeOfCase(entry);
    if (changeOfCase) {
        const std::optional<FileIdentity> aside = fs.identify(caseStepPath(entry));
        if (same(aside))
            return aside->links > 1 ? WayBack::SecondAside : WayBack::AsideForCase;
    }
    if (same(fs.identify(entry.oldPath))) {
        const std::optional<FileIdentity> atNew =
            entry.oldPath != entry.newPath ? fs.identify(entry.newPath) : std::nullopt;
        if (same(atNew) && changeOfCase) {
            // Where case is ignored both spellings reach the one file: with
            // its one name it goes back to the old spelling (nothing changes
            // if it has it still). With more, which name is which cannot be
            // told, and removing one might remove the file's own: both stay.
            return atNew->links < 2 ? WayBack::Move : WayBack::AlreadyThere;
        }
        // A file with one name when journaled that now also stands at its new
        // name got there by the run's link, stopped before its unlink; or,
        // where case is folded beyond ASCII, both names reach its one entry,
        // which the folder lists under one spelling only.
        if (same(atNew) && entry.links == 1) {
            // A stop between the two steps of such a change of case leaves
            // the file at the name aside too, as a link or by itself.
            const std::optional<FileIdentity> aside = fs.identify(caseStepPath(entry));
            if (same(aside))
                return aside->links > 1 ? WayBack::SecondAside : WayBack::AsideForCase;
            // Two names listed are two entries. Otherwise it is one entry, which
            // stays where it has its old spelling and goes back from any other
            // (a folder may list every name in lower case).
            const bool oldListed = fs.lists(entry.oldPath);
            const bool newListed = fs.lists(entry.newPath);
            if (oldListed && newListed)
                return WayBack::SecondName;
            return oldListed ? WayBack::AlreadyThere : WayBack::Move;
        }
        return WayBack::AlreadyThere; // never renamed, or back already
    }
    const std::string* firstPlace = first.of(entry);
    if (firstPlace && *firstPlace != entry.oldPath && same(fs.identify(*firstPlace)))
        return WayBack::AlreadyThere;
    switch (match(entry, fs.identify(entry.newPath))) {
    case Match::Same:
        return WayBack::Move;
    case Match::Replaced:
        return WayBack::Replaced;
    case Match::Other:
        return WayBack::Foreign;
    case Match::None:
        break;
    }
    // A file system that ignores case beyond ASCII (its inode the same under
    // both spellings) changes case through the same name aside.
    if (!changeOfCase && same(fs.identify(caseStepPath(entry))))
        return WayBack::AsideForCase;
    return WayBack::Missing;
}

} // namespace

UndoSummary undoRenames(const std::vector<JournalEntry>& entries, RenameFileSystem& fileSystem,
                        RenameList* list, const UndoHooks& hooks) {
    UndoSummary summary;
    RowsByPath rows(list);
    const FirstPlaces first(entries);
    if (list)
        list->beginUpdate();
    // One session for the whole undo: its handles are opened now, for the
    // folders as they are now, and let go when it ends.
    SessionPaths paths(fileSystem);
    // The names of every rename left where it is. The renames go back in the
    // reverse of their order; one that meets such a name waits too, or it
    // would take a place the one left needs, and the next undo could not
    // finish the run.
    std::unordered_set<std::string_view> blocked;
    const auto block = [&blocked](const JournalEntry& entry) {
        blocked.insert(entry.oldPath);
        blocked.insert(entry.newPath);
    };
    const int total = static_cast<int>(entries.size());
    int done = 0;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry, ++done) {
        if (hooks.progress)
            hooks.progress(done, total);
        if (done > 0 && done % UndoHooks::stopBatch == 0 && hooks.stopRequested &&
            hooks.stopRequested()) {
            summary.stopped = true;
            summary.notReached = total - done;
            break;
        }
        if (entry->outcome == JournalOutcome::NotRenamed)
            continue;
        const std::size_t number = static_cast<std::size_t>(entries.rend() - entry);
        WayBack way = wayBack(*entry, first, paths);
        if (way == WayBack::SecondAside) {
            // The name aside goes first; the file then has the one name it
            // had, and goes back from there.
            if (paths.removeSecondName(caseStepPath(*entry), identityOf(*entry)) == FsStatus::Ok)
                ++summary.linksRemoved;
            way = wayBack(*entry, first, paths);
        }
        if (way == WayBack::AlreadyThere)
            continue;
        ResultWord word = way == WayBack::Foreign       ? &resultword::notRenamedFile
                          : way == WayBack::Replaced    ? &resultword::replacedFile
                          : way == WayBack::Missing     ? &resultword::sourceMissing
                          : way == WayBack::SecondAside ? &resultword::cannotRename
                                                        : nullptr;
        if (blocked.count(entry->oldPath) || blocked.count(entry->newPath)) {
            word = &resultword::waitsForAnother;
        } else if (way == WayBack::SecondName) {
            FsStatus status = paths.removeSecondName(entry->newPath, identityOf(*entry));
            // Where numbers are made up, the two names of one file show two
            // numbers; a rename whose outcome the run never wrote may have
            // been stopped between its link and its unlink, and its second
            // name goes where nothing can be lost by it.
            if (status == FsStatus::Refused && !entry->numbersKept &&
                entry->outcome == JournalOutcome::Unknown)
                status = paths.removeDuplicateName(entry->newPath, entry->oldPath);
            if (status == FsStatus::Ok) {
                ++summary.linksRemoved;
                continue;
            }
            word = resultWordFor(status);
        } else if (!word) {
            const FsStatus status =
                paths.rename(way == WayBack::AsideForCase ? caseStepPath(*entry) : entry->newPath,
                             entry->oldPath);
            if (status == FsStatus::Ok) {
                ++summary.undone;
                const CoreText& done = entry->replacedBeforeRename ? resultword::undoneReplacement
                                                                   : resultword::undone;
                rows.undone(*entry, done);
                if (hooks.rowDone)
                    hooks.rowDone(number, *entry, done);
                continue;
            }
            word = resultWordFor(status);
        }
        block(*entry);
        summary.failures += failureLine(entry->newPath, entry->oldPath, word->text());
        ++summary.left;
        rows.blocked(*entry, word->text());
        if (hooks.rowDone)
            hooks.rowDone(number, *entry, *word);
    }
    if (list)
        list->endUpdate();
    return summary;
}

std::string undoneStatusText(int undone, bool stopped) {
    return (stopped ? undotext::stopped : undotext::undone).count(undone);
}

bool hasRenamesToUndo(const JournalContents& contents) {
    return std::any_of(contents.entries.begin(), contents.entries.end(), [](const auto& entry) {
        return entry.outcome != JournalOutcome::NotRenamed;
    });
}

namespace {

// A run cut short before it renamed anything: no outcome ever said a file
// was renamed, and no undo or window has spoken of it yet.
bool isInterruptedEmpty(const JournalContents& contents) {
    return !contents.finished && !contents.closed && !contents.undone && !contents.partlyUndone &&
           !hasRenamesToUndo(contents);
}

} // namespace

LatestRun latestRunToUndo(const JournalStore& store, bool onlyCutShort, std::uint64_t before) {
    for (const KeptRun& run : store.runs()) {
        if (before != 0 && run.number >= before)
            continue;
        // The end of a journal tells an undone or finished run without
        // parsing a million renames. A run is passed over only on a mark
        // that passes its check; one that fails has the run read whole.
        const std::string last = store.lastRecord(run.path);
        if ((last == "undone" || last == "interrupted") &&
            store.checkedLastRecord(run.path) == last)
            continue;
        if (onlyCutShort && (last == "finished" || last == "closed"))
            return {};
        LatestRun latest{run.path, store.read(run.path), run.number};
        const JournalReadStatus status = latest.read.status;
        if (status == JournalReadStatus::Missing)
            continue;
        if (status == JournalReadStatus::Ok) {
            const JournalContents& contents = latest.read.contents;
            // Only an undo speaks of a run that renamed nothing; the window's
            // question at start is about runs with files to put back.
            const bool speaksOf = !onlyCutShort && isInterruptedEmpty(contents);
            if (contents.undone || (!hasRenamesToUndo(contents) && !speaksOf))
                continue;
        }
        return latest;
    }
    return {};
}

namespace {

// Whether the undo moved nothing and found nothing in the way: every file of
// the run was back already.
bool foundAllBack(const UndoSummary& summary) {
    return summary.undone == 0 && summary.left == 0 && summary.linksRemoved == 0;
}

bool markUndo(const JournalStore& store, const std::string& journal, const UndoSummary& summary) {
    JournalText mark;
    const int left = summary.left + summary.notReached;
    if (left > 0 || summary.stopped)
        mark.partlyUndone(summary.undone, std::max(left, 1));
    else
        mark.undone(summary.undone);
    return store.append(journal, mark.text());
}

bool markInterrupted(const JournalStore& store, const std::string& journal) {
    JournalText mark;
    mark.mark("interrupted");
    return store.append(journal, mark.text());
}

} // namespace

LastRunUndoResult undoLastRun(const JournalStore& store, RenameFileSystem& fileSystem,
                              RenameList* list, const UndoHooks& hooks) {
    LastRunUndoResult result;
    bool busy = false;
    std::string error;
    const std::unique_ptr<HistoryLock> lock = store.lock(busy, error);
    if (!lock) {
        result.status = busy ? LastRunUndo::Busy : LastRunUndo::Unusable;
        result.read.status = JournalReadStatus::Unreadable;
        result.read.problem = error;
        return result;
    }
    std::uint64_t before = 0;
    for (;;) {
        LatestRun latest = latestRunToUndo(store, false, before);
        result.journal = latest.journal;
        result.read = std::move(latest.read);
        switch (result.read.status) {
        case JournalReadStatus::Damaged:
        case JournalReadStatus::Unreadable:
            result.status = LastRunUndo::Unusable;
            result.setAsidePath = store.setAside(result.journal);
            return result;
        case JournalReadStatus::Missing:
        case JournalReadStatus::Busy:
            return result;
        case JournalReadStatus::Ok:
            break;
        }
        if (isInterruptedEmpty(result.read.contents)) {
            result.status = LastRunUndo::Interrupted;
            result.journalUpdated = markInterrupted(store, result.journal);
            return result;
        }
        result.status = LastRunUndo::Undone;
        result.summary = undoRenames(result.read.contents.entries, fileSystem, list, hooks);
        result.journalUpdated = markUndo(store, result.journal, result.summary);
        // Marked partly undone, the run is finished by the next undo: the
        // files already back are found there and left alone.
        if (result.summary.stopped)
            return result;
        result.allBack = foundAllBack(result.summary);
        // A run found with every file back (its undo's mark was lost to a
        // full disk or a power cut) is marked now; where even that cannot be
        // written it is passed over, or no older run could ever be reached.
        if (!result.allBack || result.journalUpdated)
            return result;
        result.passedOver.push_back(result.journal);
        before = latest.number;
        result.status = LastRunUndo::Nothing;
        result.journalUpdated = true;
    }
}

std::vector<RunSummaryLine> describeHistory(const JournalStore& store) {
    std::vector<RunSummaryLine> lines;
    for (const KeptRun& run : store.runs()) {
        const JournalRead read = store.read(run.path);
        RunSummaryLine line;
        line.number = run.number;
        line.status = read.status;
        const JournalContents& contents = read.contents;
        line.startedAt = contents.startedAt;
        line.folders = contents.directories.size();
        if (!contents.directories.empty())
            line.folder = contents.directories.front();
        for (const JournalEntry& entry : contents.entries) {
            line.renamed += entry.outcome == JournalOutcome::Renamed;
            line.unknown += entry.outcome == JournalOutcome::Unknown;
        }
        line.finished = contents.finished;
        line.undone = contents.undone;
        line.partlyUndone = contents.partlyUndone;
        line.undoneLeft = contents.undoneLeft;
        line.interrupted = contents.interrupted;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace quorbel
