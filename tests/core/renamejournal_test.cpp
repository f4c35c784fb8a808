// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/journalstore.h"
#include "renamelist/renamejournal.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Builds a string that holds each of the 256 byte values once, in order, so escaping meets NUL,
// tab, newline, backslash and every high byte in one input.
std::string everyByte() {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

// Escaping must give back any byte string exactly. Its output must hold no tab, newline, carriage
// return or NUL, so that an escaped path fits inside one tab-separated journal line.
TEST(JournalPath, EveryByteSurvivesAndNothingBreaksALine) {
    // A fixed seed draws the same 500 random paths on every run, so a failure here can be
    // repeated.
    std::mt19937 random(14);
    // Hand-picked inputs: every byte, the empty path, multibyte text with a space, a literal
    // backslash-x sequence that must not be read as an escape, and several byte sequences that are
    // not well-formed UTF-8.
    std::vector<std::string> paths{
        everyByte(),        "",        "/d/普通 名字.ab1", "\\x41", "\xE4\xB8", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "\xC0\xAF"};
    for (int i = 0; i < 500; ++i) {
        // Each random path is 0 to 39 bytes long, and any byte may be drawn, NUL included.
        std::string path(random() % 40, '\0');
        for (char& c : path)
            c = static_cast<char>(random());
        paths.push_back(path);
    }
    for (const std::string& path : paths) {
        const std::string escaped = escapeJournalPath(path);
        // The explicit length 4 keeps the NUL in the searched set. Built from the bare literal,
        // the string would stop at the NUL and only three characters would be checked.
        EXPECT_EQ(escaped.find_first_of(std::string("\t\n\r\0", 4)), std::string::npos);
        EXPECT_EQ(unescapeJournalPath(escaped), path);
    }
    // Ordinary text, spaces and multibyte characters pass through unchanged, so a plain path stays
    // readable in the journal.
    EXPECT_EQ(escapeJournalPath("/d/普通 名字.ab1"), "/d/普通 名字.ab1");
    // A tab, a backslash and the byte 0xFF each become a backslash, an 'x' and two lowercase hex
    // digits. Because the backslash itself is escaped, the literal "\\x41" input above can come
    // back exactly as written.
    EXPECT_EQ(escapeJournalPath("a\tb\\\xFF"), "a\\x09b\\x5c\\xff");
}

// Unescaping accepts only what escaping can produce. A lone or cut-short backslash, a non-hex
// digit, a letter escape, uppercase hex, a raw tab, a raw 0xFF or a raw NUL each give nullopt
// rather than a guessed path.
TEST(JournalPath, TextThatWasNotEscapedIsRefused) {
    for (const std::string& text :
         {std::string("\\"), std::string("\\x4"), std::string("\\xg0"), std::string("\\n"),
          std::string("\\x4A"), std::string("a\tb"), std::string("\xFF"), std::string(1, '\0')})
        EXPECT_EQ(unescapeJournalPath(text), std::nullopt) << text;
}

// A journal as a run writes it: each batch's renames, then its outcomes.
std::string journalOf(const std::vector<std::vector<JournalEntry>>& batches, bool finished) {
    JournalText text;
    // The value passed here is what the reader later returns as startedAt.
    text.header(1700000000);
    for (const auto& batch : batches) {
        std::vector<JournalRename> renames;
        std::string signs;
        for (const JournalEntry& entry : batch) {
            // The split falls just after the last slash, and the new name is cut at the same
            // offset, so each entry's new path must lie in its old path's directory. For
            // "/d/a\n.jpg", rfind gives 2 and slash is 3: directory "/d/", old name "a\n.jpg", and
            // new name "b.jpg" from "/d/b.jpg".
            const std::size_t slash = entry.oldPath.rfind('/') + 1;
            renames.push_back({std::string_view(entry.oldPath).substr(0, slash),
                               std::string_view(entry.oldPath).substr(slash),
                               std::string_view(entry.newPath).substr(slash), entry.device,
                               entry.inode, entry.links});
            // One sign per rename, in batch order: '+' for Renamed and '-' for any other outcome.
            signs += entry.outcome == JournalOutcome::Renamed ? '+' : '-';
        }
        // A batch's renames are written before its outcome line, so a cut between the two leaves
        // renames with no outcome.
        text.renames(renames);
        text.outcome(signs);
    }
    // Without this mark the journal reads as a run that was cut short.
    if (finished)
        text.mark("finished");
    return text.text();
}

// The paths include a newline in a file name and a tab in a directory, one entry has zero
// identity, and the largest 64-bit unsigned inode tests the number field's limit. The last name
// takes bytes 1 to 46 and 48 to 255 of everyByte, which leaves out only NUL and '/' (byte 47).
const std::vector<std::vector<JournalEntry>> twoBatches{
    {{"/d/a\n.jpg", "/d/b.jpg", JournalOutcome::Renamed, 2049, 12},
     {"/e\t/c.jpg", "/e\t/\t.jpg", JournalOutcome::NotRenamed, 0, 0}},
    {{"/d/" + everyByte().substr(1, 46) + everyByte().substr(48), "/d/e", JournalOutcome::Renamed,
      1, 18446744073709551615ull}}};

TEST(JournalRead, FinishedJournalReadsBackExactly) {
    const std::string text = journalOf(twoBatches, true);
    const JournalRead read = parseJournal(text);
    ASSERT_EQ(read.status, JournalReadStatus::Ok) << read.problem;
    EXPECT_TRUE(read.contents.finished);
    EXPECT_EQ(read.contents.startedAt, 1700000000);
    EXPECT_EQ(read.contents.entries,
              (std::vector<JournalEntry>{twoBatches[0][0], twoBatches[0][1], twoBatches[1][0]}));
    // Each directory is written once, however many renames it holds.
    EXPECT_EQ(read.contents.directories, (std::vector<std::string>{"/d/", "/e\t/"}));
    // Formatting the contents that were read and parsing them again must give the same entries, so
    // rewriting a journal loses nothing.
    EXPECT_EQ(parseJournal(formatJournal(read.contents)).contents.entries, read.contents.entries);
}

// Every prefix of a finished journal, the empty text included, must read as Ok and unfinished. Its
// entries are a prefix of the full list, and a rename whose outcome line was cut off reads as
// Unknown instead of being guessed.
TEST(JournalRead, CutAnywhereIsAnUnfinishedPrefix) {
    const std::string whole = journalOf(twoBatches, true);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const JournalRead read = parseJournal(whole.substr(0, cut));
        ASSERT_EQ(read.status, JournalReadStatus::Ok) << "cut at " << cut;
        EXPECT_FALSE(read.contents.finished);
        const auto& entries = read.contents.entries;
        const std::vector<JournalEntry> all{twoBatches[0][0], twoBatches[0][1], twoBatches[1][0]};
        ASSERT_LE(entries.size(), all.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].oldPath, all[i].oldPath);
            EXPECT_EQ(entries[i].inode, all[i].inode);
            EXPECT_TRUE(entries[i].outcome == all[i].outcome ||
                        entries[i].outcome == JournalOutcome::Unknown);
        }
    }
}

// Any one byte changed anywhere but in a line break makes the journal refused
// as a whole, naming the line: no flipped path or outcome is ever applied.
TEST(JournalRead, EveryFlippedByteIsCaughtWithItsLine) {
    const std::string whole = journalOf(twoBatches, true);
    for (std::size_t at = 0; at < whole.size(); ++at) {
        if (whole[at] == '\n')
            continue;
        // XOR with 0x01, 0x20 and 0x80 changes the low bit, the ASCII case bit and the high bit,
        // so each byte is altered in three different ways.
        for (const char flip : {'\x01', '\x20', '\x80'}) {
            std::string text = whole;
            text[at] = static_cast<char>(text[at] ^ flip);
            const JournalRead read = parseJournal(text);
            // The expected line number is one more than the count of newlines before the changed
            // byte.
            const auto line = 1 + std::count(whole.begin(), whole.begin() + at, '\n');
            // ASSERT stops at the first byte that gets through, so a broken check does not flood
            // the output.
            ASSERT_EQ(read.status, JournalReadStatus::Damaged) << "byte " << at;
            EXPECT_TRUE(read.problem.starts_with("第 " + std::to_string(line) + " 行"))
                << read.problem;
        }
    }
}

// A journal of these records, the header first, each checksummed for its line.
using Records = std::vector<std::vector<std::string>>;
// The header record always comes first. Each record's fields end with a tab and eight zeros in
// place of its check, and resealJournalRecord recomputes that check for the given version and the
// record's 1-based line number. If resealing gives nothing, that record is left out of the text.
std::string journalOf(const Records& records, int version = 3) {
    Records all{{"quorbel-journal " + std::to_string(version), "5"}};
    all.insert(all.end(), records.begin(), records.end());
    std::string text;
    std::size_t line = 1;
    for (const std::vector<std::string>& fields : all) {
        std::string body;
        for (const std::string& field : fields)
            body += field + "\t";
        text += resealJournalRecord(body + "00000000", version, line++).value_or("");
    }
    return text;
}

// Every line that is built through journalOf carries a valid check. So a refusal reported with the
// structural message comes from where a record stands or what it holds. Text that is no journal, a
// header for another version and a blank line get the check message instead.
TEST(JournalRead, RecordsOutOfOrderAreReportedWithTheirLine) {
    const std::vector<std::string> dir{"dir", "0", "/d/"};
    const std::vector<std::string> rename{"rename", "0", "a", "b", "1", "2", "1"};
    struct Case {
        std::string name;
        std::string text;
        std::string problem;
    };
    for (const Case& c : std::vector<Case>{
             {"no header", "not a journal\n", "第 1 行校验不符"},
             {"header of another version", journalOf({}, 1), "第 1 行校验不符"},
             {"rename before its directory", journalOf({rename}), "第 2 行无法识别"},
             {"directory numbered out of turn", journalOf({{"dir", "1", "/d/"}}),
              "第 2 行无法识别"},
             {"relative directory", journalOf({{"dir", "0", "d/"}}), "第 2 行无法识别"},
             {"unescaped name", journalOf({dir, {"rename", "0", "a\\q", "b", "1", "2", "1"}}),
              "第 3 行无法识别"},
             {"name reaching another folder",
              journalOf({dir, {"rename", "0", "a", "../../etc/b", "1", "2", "1"}}),
              "第 3 行无法识别"},
             {"empty name", journalOf({dir, {"rename", "0", "", "b", "1", "2", "1"}}),
              "第 3 行无法识别"},
             {"identity not a number", journalOf({dir, {"rename", "0", "a", "b", "x", "2", "1"}}),
              "第 3 行无法识别"},
             {"rename without its link count",
              journalOf({dir, {"rename", "0", "a", "b", "1", "2"}}), "第 3 行无法识别"},
             {"more outcomes than renames", journalOf({dir, rename, {"done", "++"}}),
              "第 4 行无法识别"},
             {"unknown sign", journalOf({dir, rename, {"done", "x"}}), "第 4 行无法识别"},
             {"finished with outcomes missing", journalOf({dir, rename, {"finished"}}),
              "第 4 行无法识别"},
             {"rename after finished", journalOf({{"finished"}, dir}), "第 3 行无法识别"},
             {"anything after undone", journalOf({{"undone", "0"}, {"closed"}}), "第 3 行无法识别"},
             {"rename after a partial undo", journalOf({dir, rename, {"partly", "0", "1"}, rename}),
              "第 5 行无法识别"},
             {"partial undo leaving nothing", journalOf({{"partly", "1", "0"}}), "第 2 行无法识别"},
             {"empty line", journalOf({}) + "\n", "第 2 行校验不符"},
         }) {
        // Each case must be refused whole, with the exact message that names its line.
        const JournalRead read = parseJournal(c.text);
        EXPECT_EQ(read.status, JournalReadStatus::Damaged) << c.name;
        EXPECT_EQ(read.problem, c.problem) << c.name;
    }
}

// Each record's check covers its place: a record swapped with another, left
// out or written twice refuses the journal whole, at the first line out of
// place, though every line holds a valid CRC of its own text.
TEST(JournalRead, SwappedDeletedOrDuplicatedRecordsAreRefused) {
    const std::string whole = journalOf(twoBatches, true);
    std::vector<std::string> lines;
    // Splits the text into lines that keep their newlines, so joining any of them rebuilds the
    // text byte for byte.
    for (std::size_t from = 0; from < whole.size();) {
        const std::size_t end = whole.find('\n', from) + 1;
        lines.push_back(whole.substr(from, end - from));
        from = end;
    }
    ASSERT_GE(lines.size(), 7u);
    auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts)
            text += part;
        return text;
    };
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        std::string problem;
    };
    std::vector<Case> cases;
    // Swaps start at the third line. The refusal falls on the first line of the swapped pair,
    // which is i+1 in 1-based numbering.
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        std::vector<std::string> swapped = lines;
        std::swap(swapped[i], swapped[i + 1]);
        cases.push_back(
            {"lines " + std::to_string(i + 1) + " and " + std::to_string(i + 2) + " swapped",
             swapped, "第 " + std::to_string(i + 1) + " 行校验不符"});
    }
    // Removing line i+1 moves the next record into its place, sealed for a later line. The last
    // line is never removed, since losing it alone is just a run cut short.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::vector<std::string> deleted = lines;
        deleted.erase(deleted.begin() + static_cast<std::ptrdiff_t>(i));
        cases.push_back({"line " + std::to_string(i + 1) + " deleted", deleted,
                         "第 " + std::to_string(i + 1) + " 行校验不符"});
        std::vector<std::string> doubled = lines;
        // The copy goes in at index i, so line i+1 still matches. The duplicate, now at line i+2,
        // carries line i+1's seal and is refused there.
        doubled.insert(doubled.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
        cases.push_back({"line " + std::to_string(i + 1) + " written twice", doubled,
                         "第 " + std::to_string(i + 2) + " 行校验不符"});
    }
    for (const Case& c : cases) {
        const JournalRead read = parseJournal(joined(c.lines));
        EXPECT_EQ(read.status, JournalReadStatus::Damaged) << c.name;
        EXPECT_EQ(read.problem, c.problem) << c.name;
    }
    // Cut at a line end, it is a run killed there.
    lines.resize(4);
    // The first four lines end at a newline, and such a prefix reads Ok like any other cut.
    EXPECT_EQ(parseJournal(joined(lines)).status, JournalReadStatus::Ok);
}

// A journal written before line numbers went into the CRC (and before link
// counts) still reads, so the runs made then can still be undone.
TEST(JournalRead, VersionTwoJournalsStillRead) {
    std::string text;
    // Records added without a seed form a version 2 journal. Its rename record has no link count,
    // which reads back as 0 below.
    appendJournalRecord(text, {"quorbel-journal 2", "1700000000"});
    appendJournalRecord(text, {"dir", "0", "/d/"});
    appendJournalRecord(text, {"rename", "0", "a.t", "b.t", "2049", "12"});
    appendJournalRecord(text, {"done", "+"});
    appendJournalRecord(text, {"finished"});
    const JournalRead read = parseJournal(text);
    ASSERT_EQ(read.status, JournalReadStatus::Ok) << read.problem;
    EXPECT_EQ(read.contents.version, 2);
    EXPECT_TRUE(read.contents.finished);
    EXPECT_EQ(
        read.contents.entries,
        (std::vector<JournalEntry>{{"/d/a.t", "/d/b.t", JournalOutcome::Renamed, 2049, 12, 0}}));
    // Its undo is appended as a version 2 record.
    JournalText mark;
    mark.undone(1);
    // Resealing with the journal's own version and the next line number keeps the appended undo
    // record consistent with the lines already written.
    const std::optional<std::string> undone =
        resealJournalRecord(mark.text(), read.contents.version, read.contents.lines + 1);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(parseJournal(text + *undone).contents.undone);
}

// A rename that met another file than the one journaled (replaced between
// the record and the rename) is told in its batch's outcome line with the
// identity of the file it did rename; only a rename done can be, once.
TEST(JournalRead, RenameThatMetAnotherFileTakesItsIdentity) {
    const auto journal = [](std::string_view signs, std::string_view instead) {
        JournalText text;
        // The second header value is the same one passed to journalLineSeed for the done record
        // below, so that line's check matches the rest.
        text.header(1700000000, 0x1234);
        const JournalFolder folder{2049, 2, true, "ext4"};
        text.renames({{"/d/", "a.t", "b.t", 2049, 12, 1, 0x11, &folder},
                      {"/d/", "c.t", "d.t", 2049, 13, 1, 0x22, &folder}});
        std::string& all = text.text();
        // The third field of the done record lists renames that met a replaced file. In
        // "1,2049,99,1,0000abcd", the 0-based index 1 picks the second rename, which then takes
        // device 2049, inode 99, link count 1 and stamp 0xabcd from eight hex digits.
        appendJournalRecord(all, {"done", signs, instead},
                            journalLineSeed(4, 0x1234, text.nextLine()));
        return all;
    };
    const JournalRead read = parseJournal(journal("++", "1,2049,99,1,0000abcd"));
    ASSERT_EQ(read.status, JournalReadStatus::Ok) << read.problem;
    ASSERT_EQ(read.contents.entries.size(), 2u);
    EXPECT_FALSE(read.contents.entries[0].replacedBeforeRename);
    // The first rename keeps the inode it was journaled with.
    EXPECT_EQ(read.contents.entries[0].inode, 12u);
    const JournalEntry& met = read.contents.entries[1];
    EXPECT_TRUE(met.replacedBeforeRename);
    EXPECT_EQ(met.inode, 99u);
    EXPECT_EQ(met.stamp, 0xabcdu);
    // Written back as a run writes it, it reads the same.
    EXPECT_EQ(parseJournal(formatJournal(read.contents)).contents.entries, read.contents.entries);
    // Each variant breaks one rule of the list or of the signs, and any one of them refuses the
    // whole journal.
    for (const auto& [signs, instead] : std::vector<std::pair<std::string, std::string>>{
             {"++", ""},                            // an empty list
             {"++", "2,2049,99,1,0000abcd"},        // no such rename in the batch
             {"+-", "1,2049,99,1,0000abcd"},        // a rename not done met nothing
             {"++", "1,0,0,1,"},                    // no file
             {"++", "1,2049,99,1"},                 // a field short
             {"++", "1,2049,99,1,abcd"},            // a stamp of another form
             {"++", "0,2049,99,1,  1,2049,98,1,"}}) // a space too many
        EXPECT_EQ(parseJournal(journal(signs, instead)).status, JournalReadStatus::Damaged)
            << signs << " " << instead;
}

TEST(JournalLocation, FollowsTheXdgStateDirectory) {
    // An absolute state directory is used as given, with the program's folder appended.
    EXPECT_EQ(journalDirectoryFrom("/s", "/h"), "/s/quorbel");
    // A null, empty or relative state directory falls back to the home directory's .local/state
    // path.
    EXPECT_EQ(journalDirectoryFrom(nullptr, "/h"), "/h/.local/state/quorbel");
    EXPECT_EQ(journalDirectoryFrom("", "/h"), "/h/.local/state/quorbel");
    EXPECT_EQ(journalDirectoryFrom("relative", "/h"), "/h/.local/state/quorbel");
    // With neither value set there is no location, given as the empty string.
    EXPECT_EQ(journalDirectoryFrom(nullptr, nullptr), "");
}

// Takes the store's lock and starts a journal under it. It reports a lock failure through EXPECT
// and returns null, so callers only need to check the pointer.
std::unique_ptr<JournalFile> startRun(const JournalStore& store) {
    bool busy = false;
    std::string error;
    const auto lock = store.lock(busy, error);
    EXPECT_TRUE(lock) << error;
    return lock ? store.start(*lock, error) : nullptr;
}

TEST(JournalHistory, EachRunGetsItsOwnJournalAndNoneIsReplaced) {
    TempDir dir;
    const JournalStore store(dir.prefix() + "state/quorbel");
    EXPECT_TRUE(store.runs().empty());
    std::string first;
    {
        // This journal is dropped at the end of the block with its third batch begun but never
        // ended, which is how a killed run looks on disk.
        auto journal = startRun(store);
        ASSERT_TRUE(journal);
        first = journal->path();
        ASSERT_TRUE(journal->beginBatch({{"/d/", "a", "b", 1, 2}, {"/d/", "c", "d", 1, 3}}));
        ASSERT_TRUE(journal->endBatch({true, false}));
        ASSERT_TRUE(journal->beginBatch({{"/d/", "e", "f", 1, 4}}));
    }
    // Journals are created readable and writable by their owner only.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    {
        auto second = startRun(store);
        ASSERT_TRUE(second);
        ASSERT_TRUE(second->finish());
        // Settling with true keeps this finished run in the history.
        store.settle(second->path(), true);
    }
    const std::vector<KeptRun> runs = store.runs();
    ASSERT_EQ(runs.size(), 2u);
    // Runs are listed newest first, so the earlier, unfinished run comes second.
    EXPECT_EQ(runs[1].path, first); // the cut-short run is still there
    const JournalRead read = store.read(first);
    ASSERT_EQ(read.status, JournalReadStatus::Ok);
    EXPECT_FALSE(read.contents.finished);
    // The batch that was begun but not ended reads back with Unknown outcomes.
    EXPECT_EQ(read.contents.entries,
              (std::vector<JournalEntry>{{"/d/a", "/d/b", JournalOutcome::Renamed, 1, 2},
                                         {"/d/c", "/d/d", JournalOutcome::NotRenamed, 1, 3},
                                         {"/d/e", "/d/f", JournalOutcome::Unknown, 1, 4}}));
}

TEST(JournalHistory, RunThatRenamedNothingLeavesTheHistoryAsItWas) {
    TempDir dir;
    const JournalStore store(dir.prefix() + "quorbel");
    auto journal = startRun(store);
    ASSERT_TRUE(journal);
    // Settling with false drops the journal, so the history stays empty.
    store.settle(journal->path(), false);
    EXPECT_TRUE(store.runs().empty());
}

// The newest runs stay; so does an older run cut short and never undone.
TEST(JournalHistory, KeepsTheLastRunsAndEveryUnfinishedOne) {
    TempDir dir;
    const JournalStore store(dir.prefix() + "quorbel");
    // Five runs more than are kept, so the oldest must be pruned.
    const std::size_t total = JournalStore::keptRuns + 5;
    for (std::size_t run = 0; run < total; ++run) {
        auto journal = startRun(store);
        ASSERT_TRUE(journal);
        // Loop index 1, run number 2, is never finished.
        if (run != 1)
            journal->finish();
        // The third run's undo left a file to try again.
        if (run == 2) {
            JournalText partly;
            // Loop index 2, run number 3, finishes but ends with a partial undo record.
            partly.partlyUndone(0, 1);
            ASSERT_TRUE(store.append(journal->path(), partly.text()));
        }
        store.settle(journal->path(), true);
    }
    const std::vector<KeptRun> runs = store.runs();
    // The result is the newest keptRuns runs plus run 3, partly undone, and run 2, unfinished. Run
    // numbers start at 1, so the newest is numbered total.
    ASSERT_EQ(runs.size(), JournalStore::keptRuns + 2);
    EXPECT_EQ(runs.front().number, total);
    EXPECT_EQ(runs[runs.size() - 2].number, 3u);
    EXPECT_EQ(runs.back().number, 2u);
}

// A last line cut short by a write that stopped (a kill, a full disk) is cut
// off before the next record is appended: the journal still reads whole, and
// the record counts.
TEST(JournalHistory, AppendCutsATornLastLineOff) {
    TempDir dir;
    const JournalStore store(dir.prefix() + "quorbel");
    auto journal = startRun(store);
    ASSERT_TRUE(journal);
    ASSERT_TRUE(journal->beginBatch({{"/d/", "a", "b", 1, 2, 1}}));
    const std::string path = journal->path();
    journal.reset();
    // Appends a done record with no newline, as a write that stopped midway would leave it.
    std::ofstream(path, std::ios::app) << "done\t+\t1234";
    // The torn line is ignored on read rather than refusing the journal.
    EXPECT_EQ(store.read(path).status, JournalReadStatus::Ok);
    JournalText mark;
    mark.undone(0);
    ASSERT_TRUE(store.append(path, mark.text()));
    const JournalRead read = store.read(path);
    ASSERT_EQ(read.status, JournalReadStatus::Ok) << read.problem;
    EXPECT_TRUE(read.contents.undone);
    EXPECT_EQ(read.contents.entries.size(), 1u);
    // The torn text is gone: the last record is now the undo, not the partial done.
    EXPECT_EQ(store.lastRecord(path), "undone");
}

TEST(JournalHistory, OneRunOrUndoAtATime) {
    TempDir dir;
    const JournalStore store(dir.prefix() + "quorbel");
    bool busy = false;
    std::string error;
    auto held = store.lock(busy, error);
    ASSERT_TRUE(held);
    // While the lock is held, busy() reports it without trying to take it.
    EXPECT_TRUE(store.busy());
    EXPECT_FALSE(store.lock(busy, error));
    // A refusal because of another holder sets busy and gives the fixed message.
    EXPECT_TRUE(busy);
    EXPECT_EQ(error, "另一个换名或撤销正在进行");
    // Releasing the handle frees the lock for the next caller.
    held.reset();
    EXPECT_FALSE(store.busy());
    EXPECT_TRUE(store.lock(busy, error));
}

TEST(JournalHistory, DamagedJournalIsSetAsideWithoutReplacingAnything) {
    TempDir dir;
    const JournalStore store(dir.prefix() + "quorbel");
    fs::create_directories(store.directory());
    dir.write("quorbel/run-000007.journal", "garbage\n");
    // An earlier set-aside copy already takes suffix 1.
    dir.write("quorbel/run-000007.journal.damaged-1", "older");
    const std::string path = store.directory() + "/run-000007.journal";
    EXPECT_EQ(store.read(path).status, JournalReadStatus::Damaged);
    // Set-aside takes the next unused suffix and leaves existing copies untouched.
    EXPECT_EQ(store.setAside(path), path + ".damaged-2");
    EXPECT_EQ(dir.read("quorbel/run-000007.journal.damaged-1"), "older");
    EXPECT_EQ(dir.read("quorbel/run-000007.journal.damaged-2"), "garbage\n");
    // The damaged journal no longer appears among the runs.
    EXPECT_TRUE(store.runs().empty());
}

TEST(JournalHistory, UnwritableLocationIsReported) {
    TempDir dir;
    dir.write("file", "x");
    bool busy = false;
    std::string error;
    // The store's directory would lie under a regular file, so taking the lock fails.
    EXPECT_FALSE(JournalStore(dir.prefix() + "file/quorbel").lock(busy, error));
    // This is a location failure, not contention, so busy stays false and the error names the
    // path.
    EXPECT_FALSE(busy);
    EXPECT_NE(error.find("file/quorbel"), std::string::npos) << error;
}

} // namespace
} // namespace quorbel
