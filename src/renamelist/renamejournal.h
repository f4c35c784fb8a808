// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorbel {

// The journal of one rename run, as plain text, one record a line, each line
// ending in a tab and a CRC-32 of what stands before it (8 hex digits). The CRC
// starts from the journal's own random identifier and the line's number, so a
// record moved, dropped, repeated or copied from another journal fails its
// check like a changed one:
//
//   quorbel-journal 4<TAB>seconds since 1970<TAB>identifier (16 hex digits)
//   dir<TAB>id<TAB>device<TAB>inode<TAB>numbers<TAB>kind<TAB>absolute directory
//                                        each folder once, however many paths
//                                        lead to it; numbers is "kept" where
//                                        device and inode name a file for good,
//                                        "lost" where the file system makes
//                                        them up (kind says which: "vfat",
//                                        "exfat", "fuse.sshfs"...)
//   rename<TAB>id<TAB>old<TAB>new<TAB>device<TAB>inode<TAB>links<TAB>stamp
//                                        written before the rename is tried, with
//                                        the identity of the file the rename will
//                                        meet (0 0: none; an empty device is the
//                                        folder's), its link count (0: not known)
//                                        and its stamp (8 hex digits, empty when
//                                        not known): where numbers are kept, what
//                                        tells a reused inode (birth time, else
//                                        the inode's generation); where lost,
//                                        what the file carries along (size,
//                                        modification and birth time)
//   meets<TAB>k<TAB>device<TAB>inode<TAB>links<TAB>stamp
//                                        before rename k of the batch (from 0)
//                                        is tried: it meets another file than
//                                        the one its record foresaw (a row
//                                        above failed), this one (0 0: none)
//   done<TAB>+-+[<TAB>k,device,inode,links,stamp ...]
//                                        after its batch: "+" renamed, "-" not;
//                                        then, space-separated, each rename k of
//                                        the batch (from 0) that met another
//                                        file than the one journaled (it was
//                                        replaced between the record and the
//                                        rename), with what was renamed
//   finished                             the run came to its end
//   closed                               asked about at start and kept as it is
//   interrupted                          a run cut short before its first rename,
//                                        as the undo that found it told the user
//   partly<TAB>n<TAB>left                an undo moved n back and left left where
//                                        they are; the next undo tries again
//   undone<TAB>n                         this run was undone, n renames back
//
// Version 3 journals (the CRC from the line number alone, one dir record per
// path, no stamp) and version 2 journals (no line number in the CRC, no link
// count, no partly record) are still read, so runs made before stay undoable.
//
// Names and directories are escaped so every byte survives and no name can
// break a line. Old and new name share their directory.

enum class JournalOutcome { Renamed, NotRenamed, Unknown };

struct JournalEntry {
    std::string oldPath;
    std::string newPath;
    JournalOutcome outcome = JournalOutcome::Unknown;
    // The file the run was about to rename; both 0 when unknown.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Its link count when the identity was taken; 0 when not known.
    std::uint64_t links = 0;
    // What tells this file from another at the same device and inode, or
    // where the numbers are lost, what the file carries along; 0: not known.
    std::uint32_t stamp = 0;
    // Whether device and inode name the file for good (see the dir record).
    bool numbersKept = true;
    // The identity is that of a file that took the journaled one's place
    // between the record and the rename: the run renamed it instead.
    bool replacedBeforeRename = false;
    bool identified() const { return device != 0 || inode != 0; }
    bool operator==(const JournalEntry&) const = default;
};

struct JournalContents {
    std::vector<JournalEntry> entries; // in the order they were tried
    std::int64_t startedAt = 0;        // seconds since 1970
    std::vector<std::string> directories;
    bool finished = false;
    bool closed = false;
    bool undone = false;
    int undoneCount = 0;
    // An undo left files where they were; a later undo tries them again.
    bool partlyUndone = false;
    int undoneLeft = 0;
    // The run was cut short before its first rename, and an undo said so.
    bool interrupted = false;
    int version = 4;
    std::uint64_t journalId = 0; // seeds every line's CRC (version 4)
    std::size_t lines = 0;       // whole lines read, the header included
};

// Busy: a run or an undo holds the history right now.
enum class JournalReadStatus { Missing, Ok, Damaged, Unreadable, Busy };

struct JournalRead {
    JournalReadStatus status = JournalReadStatus::Missing;
    JournalContents contents;
    std::string problem; // what was wrong, for the message; empty when Ok
};

// Backslash, tab, line breaks and other control bytes, and every byte that is
// not part of valid UTF-8, become "\xHH"; the rest stays readable.
std::string escapeJournalPath(std::string_view path);
// nullopt when the text is not something escapeJournalPath wrote.
std::optional<std::string> unescapeJournalPath(std::string_view text);

// Where the CRC of a line starts: its number, and in version 4 the journal's
// identifier (0 for a version 2 journal).
std::uint32_t journalLineSeed(int version, std::uint64_t journalId, std::size_t lineNumber);

// One record line: the fields joined by tabs, its CRC and the line break. The
// CRC starts from seed (see journalLineSeed).
void appendJournalRecord(std::string& text, std::initializer_list<std::string_view> fields,
                         std::uint32_t seed = 0);
std::string journalHeaderLine(std::int64_t startedAt, std::uint64_t journalId = 0);
// A fresh random identifier for a new journal.
std::uint64_t newJournalId();
// The same record as line, whose CRC starts from any seed, checksummed again
// for lineNumber of a journal of this version and identifier.
std::optional<std::string> resealJournalRecord(std::string_view line, int version,
                                               std::size_t lineNumber, std::uint64_t journalId = 0);
// The version and identifier a journal's first line gives; nullopt when it is
// no journal header.
struct JournalHeader {
    int version = 0;
    std::uint64_t journalId = 0;
};
std::optional<JournalHeader> readJournalHeader(std::string_view firstLine);

// Reads a whole journal. A last line without its line break was being written
// when the program stopped; nothing it announced had been tried, so it is
// dropped. A record that fails its check or stands out of order makes the
// journal Damaged, with its line number in problem.
JournalRead parseJournal(std::string_view text);
// The first field of one record line (without its line break), or nullopt
// when the line fails its check.
std::optional<std::string> journalRecordTag(std::string_view line);
// The text of a journal holding these entries and marks, as a run writes it.
std::string formatJournal(const JournalContents& contents);

// A folder as the journal records it: two paths to one folder (a bind mount)
// share one record, written under the path met first.
struct JournalFolder {
    std::uint64_t device = 0; // both 0: not known, the path alone tells
    std::uint64_t inode = 0;
    bool numbersKept = true;
    std::string kind; // see FileSystemKind
};

// One rename about to be tried, as the run hands it to its journal.
struct JournalRename {
    std::string_view directory; // absolute, ending in "/"
    std::string_view oldName;
    std::string_view newName;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 0;
    std::uint32_t stamp = 0;
    const JournalFolder* folder = nullptr; // nullptr: known by its path alone
};

// A rename of a batch that meets another file than the one journaled for it,
// and that file's identity (both 0: none).
struct JournalOtherFile {
    std::size_t index = 0; // in the batch
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 0;
    std::uint32_t stamp = 0;
};

// Builds journal text record by record, writing each directory the first time
// a rename in it comes, so a million renames in one folder name it once.
// Each record is numbered by the line it will stand on: the header is line 1,
// and a text whose lines go after others is told where with startAt.
class JournalText {
public:
    void header(std::int64_t startedAt, std::uint64_t journalId = 0);
    // Records written without a header go into the journal with this
    // identifier (a store's append, a JournalFile's batches).
    void belongTo(std::uint64_t journalId) { journalId_ = journalId; }
    // A dir record for each folder not seen yet, then one rename record each.
    void renames(const std::vector<JournalRename>& renames);
    // "+", "-" or "?" per rename of the batch, and the renames that met
    // another file than the one journaled.
    void outcome(std::string_view signs, const std::vector<JournalOtherFile>& instead = {});
    void mark(std::string_view word);     // "finished", "closed" or "interrupted"
    void meets(const JournalOtherFile& file);
    void undone(int count);
    void partlyUndone(int count, int left);

    // The line number the next record gets.
    void startAt(std::size_t line) { line_ = line; }
    std::size_t nextLine() const { return line_; }
    // Forgets the directories the last call of renames() wrote, for a batch
    // that is thrown away instead of written.
    void forgetLastRenames();

    std::string& text() { return text_; }

private:
    void record(std::initializer_list<std::string_view> fields);
    std::size_t addFolder(const JournalRename& rename);

    std::string text_;
    std::uint64_t journalId_ = 0;
    // By path; a folder known by device and inode also under its key.
    std::unordered_map<std::string, std::size_t> directories_;
    std::vector<std::string> added_; // keys added by the last renames()
    std::string lastDirectory_;
    std::size_t lastId_ = 0;
    std::size_t ids_ = 0; // dir records written
    std::size_t idsBefore_ = 0;
    std::size_t line_ = 1;
};

// Where the run records what it is about to do. Every call returns false when
// the record could not be written; the run then stops before its next rename.
class RunJournal {
public:
    using Rename = JournalRename;

    virtual ~RunJournal() = default;
    virtual bool beginBatch(const std::vector<Rename>& renames) = 0;
    virtual bool endBatch(const std::vector<bool>& renamed) = 0;
    virtual bool finish() = 0;
    // Rename index of the batch now being renamed met another file than the
    // one journaled, and renamed it: endBatch records what was renamed.
    virtual void renamedInstead(const JournalOtherFile&) {}
    // Rename index of the batch now being renamed is about to meet another
    // file than its record foresaw: recorded, durably, before it is tried.
    // Never while a batch is being prepared on another thread.
    virtual bool meetsInstead(const JournalOtherFile&) { return true; }

    // The same as beginBatch in two steps: prepareBatch may run on another
    // thread while the batch before is still being renamed (it writes
    // nothing), and beginPrepared then writes what it prepared. The renames'
    // texts must outlive beginPrepared. By default the batch is kept and
    // handed to beginBatch.
    virtual void prepareBatch(const std::vector<Rename>& renames) { prepared_ = renames; }
    virtual bool beginPrepared() { return beginBatch(prepared_); }
    // The batch last prepared is not going to be written: the run stopped the
    // batch before it early and goes on from there.
    virtual void discardPrepared() {}

private:
    std::vector<Rename> prepared_;
};

} // namespace quorbel
