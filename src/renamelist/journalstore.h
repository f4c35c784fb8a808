// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"

#include "renamelist/renamejournal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorbel {

// "$XDG_STATE_HOME/quorbel", or "$HOME/.local/state/quorbel" when that is unset
// or not absolute, as the XDG base directories ask; "" when neither is known.
std::string journalDirectoryFrom(const char* xdgStateHome, const char* home);
// The same, from this process's environment.
std::string defaultJournalDirectory();

namespace historytext {
inline constexpr CoreText busy{"另一个换名或撤销正在进行", "Another rename or undo is in progress"};
} // namespace historytext
// The text of historytext::busy in the process's language.
std::string historyBusyText();

// A journal being written by a run: an open file, appended to in one write
// call per batch. A batch's records reach the disk before the run renames any
// of its files, as in a write-ahead log, so no power cut can leave a rename
// on the disk without the record that undoes it; the outcome and end records
// ride along with the next batch's sync.
class JournalFile : public RunJournal {
public:
    // journalId: the identifier the header already written to fd gives.
    JournalFile(int fd, std::string path, std::uint64_t journalId = 0);
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const std::string& path() const { return path_; }
    bool beginBatch(const std::vector<Rename>& renames) override;
    bool endBatch(const std::vector<bool>& renamed) override;
    bool finish() override;
    void renamedInstead(const JournalOtherFile& file) override;
    bool meetsInstead(const JournalOtherFile& file) override;
    void prepareBatch(const std::vector<Rename>& renames) override;
    bool beginPrepared() override;
    void discardPrepared() override;

protected:
    // The one write of a record or batch; a seam for tests that make it fail.
    virtual bool writeAll(std::string_view text);
    // Makes every byte written so far durable (fdatasync); a seam for tests
    // that cut the power.
    virtual bool syncData();
    int fd() const { return fd_; }

private:
    int fd_;
    std::string path_;
    JournalText text_; // reused, so a batch costs no allocation
    // The rename records, apart from text_: they are prepared on the run's
    // helper thread while text_ writes the outcome of the batch before.
    JournalText renames_;
    // What the batch being renamed met in place of its journaled files;
    // written with its outcome.
    std::vector<JournalOtherFile> instead_;
    // Every record's CRC starts from its line number, so each side knows
    // where its lines go: the prepared batch after the outcome of the one
    // before it, the outcome after the batch's renames.
    std::size_t nextPrepared_ = 2; // the header is line 1
    std::size_t preparedFrom_ = 2;
    std::size_t preparedEnd_ = 2;
    std::size_t nextWritten_ = 2;
    // The batch prepared and not written yet, to number again when a line
    // goes in before it.
    const std::vector<Rename>* prepared_ = nullptr;
};

// Held while a run or an undo works on the history; released when destroyed,
// or by the system when the process dies.
class HistoryLock {
public:
    explicit HistoryLock(int fd) : fd_(fd) {}
    ~HistoryLock();
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;

private:
    int fd_;
};

// One kept run, as the history lists it.
struct KeptRun {
    std::string path;
    std::uint64_t number = 0;
};

// The history of runs: one journal file per run that renamed anything, in a
// directory given by the caller (tests hand in a temporary one). Only one run
// or undo at a time works on it, by its lock.
class JournalStore {
public:
    static constexpr std::size_t keptRuns = 20;

    explicit JournalStore(std::string directory);

    const std::string& directory() const { return directory_; }

    // nullptr when another run or undo holds the history (busy is set) or the
    // directory cannot be made (error says why).
    std::unique_ptr<HistoryLock> lock(bool& busy, std::string& error) const;
    // Whether a run or undo holds the history right now.
    bool busy() const;

    // Starts the journal of a new run, under the lock; nullptr when it cannot
    // be written, and error then says why. No earlier journal is touched.
    std::unique_ptr<JournalFile> start(const HistoryLock& lock, std::string& error) const;
    // After a run: a journal of a run that renamed nothing goes away, so the
    // history stays as it was; otherwise the oldest runs past keptRuns go.
    void settle(const std::string& journal, bool renamedAny) const;

    // Every kept run, newest first.
    std::vector<KeptRun> runs() const;
    JournalRead read(const std::string& journal) const;
    // The tag of a journal's last whole record ("finished", "undone", ...),
    // read from its end alone, its checksum unchecked; "" when it cannot be
    // told that way.
    std::string lastRecord(const std::string& journal) const;
    // The same, only once that line passes its check; "" when it does not,
    // or the file cannot be read. Reads the whole file.
    std::string checkedLastRecord(const std::string& journal) const;
    // Appends one record line to a kept journal (its undo, or "closed"),
    // checksummed again for the line it lands on. A last line left without
    // its line break by a write cut short is cut off first, so the new record
    // never joins it.
    bool append(const std::string& journal, const std::string& line) const;
    // Moves a damaged journal out of the way under a new name, never replacing
    // a file, and returns that name ("" when it could not be moved).
    std::string setAside(const std::string& journal) const;

private:
    bool makeDirectory(std::string& error) const;

    std::string directory_;
};

} // namespace quorbel
