// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/journalstore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

constexpr std::string_view runPrefix = "run-";
constexpr std::string_view runSuffix = ".journal";
// The leading slash lets it be appended straight to the directory path.
constexpr const char* lockName = "/lock";

std::string errorText(int error) {
    return std::strerror(error);
}

// Loops over short writes and retries on EINTR; a zero or failed write returns false, leaving part
// of the text possibly written.
bool writeWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// On failure error holds errno from the open or read, and the caller tells a missing file apart by
// ENOENT.
std::optional<std::string> readWhole(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// The new journal's name must outlive a power cut as its records do.
bool syncDirectory(const std::string& directory) {
    // Opening the directory itself is needed to fsync it; a failure to open counts as not synced.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// "run-000042.journal" is run 42; every other name is not a kept run.
std::optional<std::uint64_t> runNumber(std::string_view name) {
    if (!name.starts_with(runPrefix) || !name.ends_with(runSuffix))
        return std::nullopt;
    name.remove_prefix(runPrefix.size());
    name.remove_suffix(runSuffix.size());
    // At most 18 digits keeps number * 10 + digit inside a 64-bit value, so a longer name is
    // refused rather than wrapped.
    if (name.empty() || name.size() > 18)
        return std::nullopt;
    std::uint64_t number = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

std::string runFileName(std::uint64_t number) {
    char digits[32];
    // %06llu pads to six digits, so 42 gives "run-000042.journal"; larger numbers just grow
    // longer.
    std::snprintf(digits, sizeof digits, "%06llu", static_cast<unsigned long long>(number));
    return std::string(runPrefix) + digits + std::string(runSuffix);
}

} // namespace

std::string historyBusyText() {
    return historytext::busy.text();
}

// Only absolute paths are used; with neither variable absolute the result is empty, which
// makeDirectory reports as no home directory.
std::string journalDirectoryFrom(const char* xdgStateHome, const char* home) {
    if (xdgStateHome && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/quorbel";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/quorbel";
    return std::string();
}

std::string defaultJournalDirectory() {
    return journalDirectoryFrom(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

JournalFile::JournalFile(int fd, std::string path, std::uint64_t journalId)
    : fd_(fd), path_(std::move(path)) {
    text_.belongTo(journalId);
    renames_.belongTo(journalId);
}

JournalFile::~JournalFile() {
    ::close(fd_);
}

bool JournalFile::writeAll(std::string_view text) {
    return writeWhole(fd_, text);
}

bool JournalFile::syncData() {
    int result = 0;
    // fdatasync is retried while it is interrupted; any other failure returns false.
    do
        result = ::fdatasync(fd_);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Written before any rename of the batch is tried, so a crash can leave only
// journaled renames that did not happen yet, never a rename without its line.
bool JournalFile::beginBatch(const std::vector<Rename>& renames) {
    prepareBatch(renames);
    return beginPrepared();
}

void JournalFile::prepareBatch(const std::vector<Rename>& renames) {
    renames_.text().clear();
    preparedFrom_ = nextPrepared_;
    renames_.startAt(preparedFrom_);
    renames_.renames(renames);
    preparedEnd_ = renames_.nextLine();
    // A batch with renames is followed by its outcome; an empty one is never
    // written.
    if (!renames.empty())
        nextPrepared_ = preparedEnd_ + 1;
    // Only a pointer to the caller's vector is kept, so that vector must stay alive until
    // beginPrepared() or meetsInstead() has used it.
    prepared_ = &renames;
}

// Undoes prepareBatch: renames_ forgets the batch and numbering rewinds to where the batch began.
void JournalFile::discardPrepared() {
    prepared_ = nullptr;
    renames_.forgetLastRenames();
    renames_.text().clear();
    nextPrepared_ = preparedFrom_;
}

bool JournalFile::beginPrepared() {
    prepared_ = nullptr;
    if (!writeAll(renames_.text()) || !syncData())
        return false;
    // nextWritten_ moves to the outcome's line only after the renames are both written and synced;
    // on failure the numbering stays behind.
    nextWritten_ = preparedEnd_;
    return true;
}

bool JournalFile::endBatch(const std::vector<bool>& renamed) {
    std::string signs;
    signs.reserve(renamed.size());
    // One sign per rename in order, e.g. {true, false, true} gives "+-+"; files noted through
    // renamedInstead share the line and are then cleared.
    for (bool done : renamed)
        signs += done ? '+' : '-';
    text_.text().clear();
    text_.startAt(nextWritten_);
    text_.outcome(signs, instead_);
    instead_.clear();
    nextWritten_ = text_.nextLine();
    // The outcome line is written but not synced here.
    return writeAll(text_.text());
}

void JournalFile::renamedInstead(const JournalOtherFile& file) {
    instead_.push_back(file);
}

// Its line goes before the batch's outcome, and so before a batch prepared
// already: that one is numbered anew, a line further on.
bool JournalFile::meetsInstead(const JournalOtherFile& file) {
    // The line takes nextWritten_; without a prepared batch, later batches simply start one line
    // further on.
    text_.text().clear();
    text_.startAt(nextWritten_);
    text_.meets(file);
    nextWritten_ = text_.nextLine();
    ++nextPrepared_;
    if (prepared_) {
        const std::vector<Rename>& renames = *prepared_;
        discardPrepared();
        // After discarding, the batch is renumbered from one past its old first line, since the
        // meets line now sits where it began.
        nextPrepared_ = preparedFrom_ + 1;
        prepareBatch(renames);
    }
    // The new line is synced, unlike an outcome, before this returns.
    return writeAll(text_.text()) && syncData();
}

bool JournalFile::finish() {
    text_.text().clear();
    text_.startAt(nextWritten_);
    // Marks the journal finished; settle() later treats a finished journal as one it may prune.
    text_.mark("finished");
    nextWritten_ = text_.nextLine();
    return writeAll(text_.text());
}

HistoryLock::~HistoryLock() {
    ::close(fd_); // closing the file releases its lock
}

JournalStore::JournalStore(std::string directory) : directory_(std::move(directory)) {}

bool JournalStore::makeDirectory(std::string& error) const {
    if (directory_.empty()) {
        error = "no home directory";
        return false;
    }
    // Every missing parent, as "mkdir -p" would, private to the user.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = directory_.find('/', slash + 1);
        const std::string part = directory_.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": " + errorText(errno);
            return false;
        }
    }
    return true;
}

std::unique_ptr<HistoryLock> JournalStore::lock(bool& busy, std::string& error) const {
    busy = false;
    if (!makeDirectory(error))
        return nullptr;
    const std::string file = directory_ + lockName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = file + ": " + errorText(errno);
        return nullptr;
    }
    // A non-blocking exclusive flock: EWOULDBLOCK means another process holds the history,
    // reported with the busy text; any other error names the file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        error = busy ? historyBusyText() : file + ": " + errorText(errno);
        ::close(fd);
        return nullptr;
    }
    // The open descriptor moves into HistoryLock, so the lock lasts exactly as long as that
    // object.
    return std::make_unique<HistoryLock>(fd);
}

// Probes with a non-blocking shared lock; a missing lock file counts as not busy, and a probe that
// succeeds is released by the close.
bool JournalStore::busy() const {
    const std::string file = directory_ + lockName;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// The HistoryLock is taken only to require that the caller holds the history; runs() lists newest
// first, so the new number is one above the highest kept, or 1 when none is kept.
std::unique_ptr<JournalFile> JournalStore::start(const HistoryLock&, std::string& error) const {
    if (!makeDirectory(error))
        return nullptr;
    const std::vector<KeptRun> kept = runs();
    const std::uint64_t number = kept.empty() ? 1 : kept.front().number + 1;
    const std::string file = directory_ + "/" + runFileName(number);
    // O_EXCL makes an existing file of that name fail instead of being overwritten; O_APPEND keeps
    // every write at the end.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = file + ": " + errorText(errno);
        return nullptr;
    }
    const std::uint64_t id = newJournalId();
    auto journal = std::make_unique<JournalFile>(fd, file, id);
    if (!writeWhole(fd, journalHeaderLine(static_cast<std::int64_t>(std::time(nullptr)), id)) ||
        !syncDirectory(directory_)) {
        error = file + ": " + errorText(errno);
        // The journal object is released first so its descriptor is closed before the half-made
        // file is unlinked.
        journal.reset();
        ::unlink(file.c_str());
        return nullptr;
    }
    return journal;
}

// When renamedAny is false only this run's journal is deleted; otherwise older runs are pruned.
void JournalStore::settle(const std::string& journal, bool renamedAny) const {
    if (!renamedAny) {
        ::unlink(journal.c_str());
        return;
    }
    const std::vector<KeptRun> kept = runs();
    // The newest keptRuns entries, this run included, are never touched; an older one is deleted
    // only when it reads Ok, is not partly undone and is finished, closed or undone, so unreadable
    // ones stay.
    for (std::size_t i = keptRuns; i < kept.size(); ++i) {
        // A run cut short and never undone stays, however old; so does one
        // whose undo left files to try again.
        const JournalRead old = read(kept[i].path);
        const JournalContents& contents = old.contents;
        if (old.status == JournalReadStatus::Ok && !contents.partlyUndone &&
            (contents.finished || contents.closed || contents.undone))
            ::unlink(kept[i].path.c_str());
    }
}

std::vector<KeptRun> JournalStore::runs() const {
    std::vector<KeptRun> kept;
    DIR* stream = ::opendir(directory_.c_str());
    if (!stream)
        return kept;
    // Every entry whose name passes runNumber is listed; an unopenable directory yields an empty
    // list.
    while (const dirent* entry = ::readdir(stream)) {
        if (const auto number = runNumber(entry->d_name))
            kept.push_back({directory_ + "/" + entry->d_name, *number});
    }
    ::closedir(stream);
    std::sort(kept.begin(), kept.end(),
              [](const KeptRun& a, const KeptRun& b) { return a.number > b.number; });
    return kept;
}

JournalRead JournalStore::read(const std::string& journal) const {
    JournalRead result;
    int error = 0;
    const std::optional<std::string> text = readWhole(journal, error);
    // A missing file gives Missing with no problem text; any other read error gives Unreadable
    // with the system's message.
    if (!text) {
        result.status =
            error == ENOENT ? JournalReadStatus::Missing : JournalReadStatus::Unreadable;
        if (result.status == JournalReadStatus::Unreadable)
            result.problem = errorText(error);
        return result;
    }
    return parseJournal(*text);
}

// Trusted only once its line passes its check: for that the header (version
// and identifier) and the line's number are needed, so the file is read
// through, though not parsed.
std::string JournalStore::checkedLastRecord(const std::string& journal) const {
    // Any failure here returns an empty tag, the same as a record that fails its check.
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string first;
    std::string last;
    std::string current;
    std::size_t lines = 0;
    char chunk[65536];
    bool whole = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        // current gathers text across chunks, so a line split between two reads is joined before
        // it is counted.
        for (std::string_view rest(chunk, static_cast<std::size_t>(got)); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            current.append(rest.substr(0, end));
            if (end == std::string_view::npos)
                break;
            if (++lines == 1)
                first = current;
            last.swap(current);
            current.clear();
            rest.remove_prefix(end + 1);
        }
    }
    ::close(fd);
    // A torn last line (current) is dropped, as a read drops it.
    const std::optional<JournalHeader> header = readJournalHeader(first);
    // A read error, a file with no complete line or a bad first line yields no tag.
    if (!whole || lines == 0 || !header)
        return std::string();
    const std::optional<std::string> resealed =
        resealJournalRecord(last, header->version, lines, header->journalId);
    // Resealing the last line with its own line number must give back that same line plus exactly
    // one more character, else the record is not trusted.
    if (!resealed || std::string_view(*resealed).substr(0, resealed->size() - 1) != last)
        return std::string();
    return journalRecordTag(last).value_or(std::string());
}

// Reads only the last 512 bytes and does no check, so it is cheaper than checkedLastRecord but
// takes the tag as it stands.
std::string JournalStore::lastRecord(const std::string& journal) const {
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    char tail[512];
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const off_t from = size > static_cast<off_t>(sizeof tail) ? size - sizeof tail : 0;
    const ssize_t got = size > 0 ? ::pread(fd, tail, static_cast<size_t>(size - from), from) : 0;
    ::close(fd);
    // The file must end in a newline; a torn last line gives no tag.
    if (got <= 0 || tail[got - 1] != '\n')
        return std::string();
    const std::string_view text(tail, static_cast<std::size_t>(got - 1));
    const std::size_t start = text.rfind('\n');
    // With no earlier newline inside a tail that starts mid-file, the line began before the 512
    // bytes, so it is refused rather than read in part.
    if (start == std::string_view::npos && from > 0)
        return std::string();
    return journalRecordTag(text.substr(start == std::string_view::npos ? 0 : start + 1))
        .value_or(std::string());
}

bool JournalStore::append(const std::string& journal, const std::string& line) const {
    int error = 0;
    const std::optional<std::string> text = readWhole(journal, error);
    if (!text)
        return false;
    const std::size_t whole = text->rfind('\n') + 1; // 0 when there is no line break
    const auto lines = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
    const std::optional<JournalHeader> header =
        readJournalHeader(std::string_view(*text).substr(0, text->find('\n')));
    if (!header || lines == 0)
        return false;
    const std::optional<std::string> record =
        resealJournalRecord(line, header->version, lines + 1, header->journalId);
    if (!record)
        return false;
    const int fd = ::open(journal.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Truncation is skipped when the text already ends at a newline.
    bool written = whole == text->size() || ::ftruncate(fd, static_cast<off_t>(whole)) == 0;
    written =
        written && ::lseek(fd, static_cast<off_t>(whole), SEEK_SET) >= 0 && writeWhole(fd, *record);
    // A failed close also counts as a failed append.
    return ::close(fd) == 0 && written;
}

std::string JournalStore::setAside(const std::string& journal) const {
    // Tries journal.damaged-1 up to .damaged-999; RENAME_NOREPLACE never overwrites, so only
    // EEXIST moves on to the next number.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string to = journal + ".damaged-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, journal.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return to;
        if (errno != EEXIST)
            return std::string();
    }
    // An empty path means nothing was moved, whether every name was taken or the rename failed
    // otherwise.
    return std::string();
}

} // namespace quorbel
