// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/renamejournal.h"

#include "global/utf8encode.h"

#include "global/coretext.h"

#include <charconv>
#include <random>
#include <zlib.h>

namespace quorbel {
namespace {

// The header of journals written now. readJournalHeader expects four tab-separated fields with it:
// this text, the start time, the 16-digit identifier and the CRC. Older journals carry three: the
// magic, the time and the CRC.
constexpr std::string_view magic = "quorbel-journal 4";
// Written before the journal's identifier went into the CRC; still read.
constexpr std::string_view magicVersion3 = "quorbel-journal 3";
// Written before line numbers went into the CRC; still read.
constexpr std::string_view magicVersion2 = "quorbel-journal 2";
// Lowercase only. hexValue accepts nothing else, so a CRC or an escape written in uppercase digits
// is refused when read back.
constexpr char hexDigits[] = "0123456789abcdef";

// Bytes below 0x20, including tab and newline, are escaped, so a path can never break a field or a
// line. A raw backslash is escaped too, which lets unescapeJournalPath treat every backslash as
// the start of an escape.
bool needsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '\\';
}

// Returns -1 for anything but '0'-'9' and 'a'-'f'. For example 'a' gives 10 but 'A' gives -1,
// which every caller treats as unreadable.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The %1 of each text is filled with the line number through CoreText::count.
constexpr CoreText unreadableLine{"第 %1 行无法识别", "line %1 cannot be read"};
constexpr CoreText checksumMismatch{"第 %1 行校验不符", "line %1 fails its checksum"};

// Builds a Damaged result that names the failing line; the contents stay default, so no partly
// read journal is handed on.
JournalRead damaged(std::size_t lineNumber, const CoreText& what) {
    JournalRead read;
    read.status = JournalReadStatus::Damaged;
    read.problem = what.count(static_cast<long long>(lineNumber));
    return read;
}

// The CRC-32 of text, begun from seed as if it were the CRC of what came
// before, so the same record on another line, or in another journal, fails
// its check.
std::uint32_t checksum(std::string_view text, std::uint32_t seed) {
    // zlib's crc32 continues from the seed as from an earlier CRC. With seed 0 this is plain
    // CRC-32, which is what version 2 journals use on every line.
    return static_cast<std::uint32_t>(::crc32(static_cast<uLong>(seed),
                                              reinterpret_cast<const Bytef*>(text.data()),
                                              static_cast<uInt>(text.size())));
}

// Always 16 digits, most significant first and zero-padded: 255 gives "00000000000000ff".
void appendHex64(std::string& text, std::uint64_t value) {
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hexDigits[(value >> shift) & 15];
}

// Exactly 16 lowercase digits, so the value always fits without overflow; a shorter or padded text
// is refused.
std::optional<std::uint64_t> readHex64(std::string_view text) {
    if (text.size() != 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hexValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

// The same 8 digits as appendHex32, returned as a new string for use as a record field.
std::string hex32(std::uint32_t value) {
    std::string text;
    for (int shift = 28; shift >= 0; shift -= 4)
        text += hexDigits[(value >> shift) & 15];
    return text;
}

void appendHex32(std::string& text, std::uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4)
        text += hexDigits[(value >> shift) & 15];
}

// Exactly 8 lowercase digits: "0000002a" gives 42, while "2a" or "0000002A" give nothing.
std::optional<std::uint32_t> readHex32(std::string_view text) {
    if (text.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = hexValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The whole text must be a number. "12x", "" and an out-of-range value are refused, and so are a
// leading '+' and, for unsigned types, a '-'.
template <typename Number> std::optional<Number> readNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Always returns at least one field: an empty record gives one empty field, and two tabs in a row
// give an empty field between them, so fields[0] can always be read.
std::vector<std::string_view> fieldsOf(std::string_view record) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t tab = record.find('\t', from);
        fields.push_back(record.substr(from, tab - from));
        if (tab == std::string_view::npos)
            return fields;
        from = tab + 1;
    }
}

// Reads the records after the header, in the order a run writes them.
class RecordReader {
public:
    // Keeps the state that must carry from one line to the next: the folders by dir id and the
    // first entry still waiting for its outcome.
    explicit RecordReader(JournalContents& contents) : contents_(contents) {}

    // Returning false makes parseJournal report the line as unreadable. Once "undone" is read, no
    // record of any kind may follow it.
    bool read(const std::vector<std::string_view>& fields) {
        const std::string_view tag = fields[0];
        if (contents_.undone)
            return false;
        if (tag == "undone")
            return undone(fields);
        // "undone" and "partly" are tested before the finished/closed check below, so an undo may
        // still be recorded after a run that finished or was closed.
        if (tag == "partly" && contents_.version >= 3)
            return partly(fields);
        // After an undo of part of it, only a further undo (or the window's
        // "closed") may follow.
        if (contents_.finished || contents_.closed || contents_.partlyUndone)
            return tag == "closed" && !contents_.closed && (contents_.closed = true);
        if (tag == "dir")
            return directory(fields);
        if (tag == "rename")
            return rename(fields);
        if (tag == "done")
            return done(fields);
        if (tag == "meets" && contents_.version >= 4)
            return meets(fields);
        // "finished" is accepted only when every rename already has its outcome, so a run cannot
        // be marked finished while a batch lacks its "done".
        if (tag == "finished" && fields.size() == 1)
            return contents_.finished = pending_ == contents_.entries.size();
        if (tag == "closed" && fields.size() == 1)
            return contents_.closed = true;
        // Only a run that journaled nothing is told of as interrupted.
        if (tag == "interrupted" && fields.size() == 1 && contents_.version >= 4)
            return contents_.entries.empty() && (contents_.interrupted = contents_.closed = true);
        // An unknown tag, a known tag with the wrong field count, or a tag newer than the header's
        // version.
        return false;
    }

private:
    // Dir ids must arrive as 0, 1, 2, ... in order, since each one must equal the count of folders
    // so far. Version 4 has seven fields: tag, id, device, inode, kept/lost, kind and path. Older
    // versions have tag, id and path, and their folder stays default.
    bool directory(const std::vector<std::string_view>& fields) {
        const bool four = contents_.version >= 4;
        if (fields.size() != (four ? 7u : 3u) ||
            readNumber<std::size_t>(fields[1]) != contents_.directories.size())
            return false;
        JournalFolder folder;
        if (four) {
            const auto device = readNumber<std::uint64_t>(fields[2]);
            const auto inode = readNumber<std::uint64_t>(fields[3]);
            if (!device || !inode || (fields[4] != "kept" && fields[4] != "lost"))
                return false;
            auto kind = unescapeJournalPath(fields[5]);
            if (!kind)
                return false;
            folder = {*device, *inode, fields[4] == "kept", std::move(*kind)};
        }
        auto path = unescapeJournalPath(fields.back());
        // The path must be absolute and end in '/', so appending a bare name from a rename record
        // gives a full path.
        if (!path || !path->starts_with('/') || !path->ends_with('/'))
            return false;
        contents_.directories.push_back(std::move(*path));
        folders_.push_back(std::move(folder));
        return true;
    }

    // No empty name, no slash and no NUL byte. Unescaping can yield any byte, so the check cannot
    // be left to the escaping.
    static bool isBareName(std::string_view name) {
        return !name.empty() && name.find('/') == std::string_view::npos &&
               name.find('\0') == std::string_view::npos;
    }

    bool rename(const std::vector<std::string_view>& fields) {
        const int version = contents_.version;
        // Version 4 has tag, id, old, new, device, inode, links and stamp. Version 3 has no stamp,
        // and version 2 has neither stamp nor links; each missing value is read as 0.
        const std::size_t count = version >= 4 ? 8 : version >= 3 ? 7 : 6;
        if (fields.size() != count)
            return false;
        const auto links = count >= 7 ? readNumber<std::uint64_t>(fields[6]) : std::uint64_t{0};
        const auto id = readNumber<std::size_t>(fields[1]);
        // The id must name a dir record that was already read; folders_ and directories share that
        // index.
        if (!links || !id || *id >= contents_.directories.size())
            return false;
        const JournalFolder& folder = folders_[*id];
        auto oldName = unescapeJournalPath(fields[2]);
        auto newName = unescapeJournalPath(fields[3]);
        // In version 4 an empty device is the folder's.
        const auto device = version >= 4 && fields[4].empty()
                                ? std::optional<std::uint64_t>(folder.device)
                                : readNumber<std::uint64_t>(fields[4]);
        const auto inode = readNumber<std::uint64_t>(fields[5]);
        const auto stamp = count == 8 ? readStamp(fields[7]) : std::uint32_t{0};
        if (!oldName || !newName || !device || !inode || !stamp)
            return false;
        // A run journals names inside their directory only; a name reaching
        // into another folder did not come from a run, and undo must not
        // follow it there.
        if (!isBareName(*oldName) || !isBareName(*newName))
            return false;
        const std::string& directory = contents_.directories[*id];
        // The outcome stays Unknown until the batch's "done" record sets it.
        contents_.entries.push_back({directory + *oldName, directory + *newName,
                                     JournalOutcome::Unknown, *device, *inode, *links, *stamp,
                                     folder.numbersKept});
        return true;
    }

    // Empty (not known) or 8 hex digits.
    static std::optional<std::uint32_t> readStamp(std::string_view text) {
        return text.empty() ? std::optional<std::uint32_t>(0) : readHex32(text);
    }

    // A "done" record must carry exactly one sign per entry still waiting, so it closes the whole
    // batch. For example, with 5 entries and pending_ at 3, the signs must be two characters long.
    // The list of files met instead is read before pending_ moves, so its indexes count from the
    // start of the batch.
    bool done(const std::vector<std::string_view>& fields) {
        const bool instead = fields.size() == 3 && contents_.version >= 4;
        if ((fields.size() != 2 && !instead) ||
            fields[1].size() != contents_.entries.size() - pending_)
            return false;
        if (instead && !renamedInstead(fields[2], fields[1]))
            return false;
        for (char sign : fields[1]) {
            if (sign != '+' && sign != '-' && sign != '?')
                return false;
            contents_.entries[pending_++].outcome = sign == '+'   ? JournalOutcome::Renamed
                                                    : sign == '-' ? JournalOutcome::NotRenamed
                                                                  : JournalOutcome::Unknown;
        }
        return true;
    }

    // "k,device,inode,links,stamp" for each rename of the batch that met
    // another file than the one journaled; only a rename done can have.
    bool renamedInstead(std::string_view list, std::string_view signs) {
        // A third field is present only when something was met instead, so an empty list is
        // refused.
        if (list.empty())
            return false;
        // Items are separated by single spaces. A doubled space or a trailing space gives an empty
        // item, which then fails the five-part check.
        for (std::size_t from = 0; from <= list.size();) {
            const std::size_t space = std::min(list.find(' ', from), list.size());
            if (!renamedInsteadItem(list.substr(from, space - from), signs))
                return false;
            from = space + 1;
        }
        return true;
    }

    // Each item is index, device, inode, links and stamp; the stamp may be empty. The index must
    // point at a rename signed '+', and device and inode may not both be 0. The entry then takes
    // the numbers of the file it replaced.
    bool renamedInsteadItem(std::string_view item, std::string_view signs) {
        std::vector<std::string_view> parts;
        for (std::size_t from = 0; from <= item.size();) {
            const std::size_t comma = std::min(item.find(',', from), item.size());
            parts.push_back(item.substr(from, comma - from));
            from = comma + 1;
        }
        if (parts.size() != 5)
            return false;
        const auto index = readNumber<std::size_t>(parts[0]);
        const auto file = readOtherFile(parts[1], parts[2], parts[3], parts[4]);
        if (!index || !file || *index >= signs.size() || signs[*index] != '+' ||
            (file->device == 0 && file->inode == 0))
            return false;
        JournalEntry& entry = contents_.entries[pending_ + *index];
        takeOtherFile(entry, *file);
        entry.replacedBeforeRename = true;
        return true;
    }

    // Only the batch whose "done" has not come yet can be named; the index counts from that
    // batch's first rename. The entry takes the met file's numbers, but replacedBeforeRename is
    // not set.
    bool meets(const std::vector<std::string_view>& fields) {
        if (fields.size() != 6)
            return false;
        const auto index = readNumber<std::size_t>(fields[1]);
        const auto file = readOtherFile(fields[2], fields[3], fields[4], fields[5]);
        if (!index || !file || *index >= contents_.entries.size() - pending_)
            return false;
        takeOtherFile(contents_.entries[pending_ + *index], *file);
        return true;
    }

    // "device,inode,links,stamp" of a file another than the one journaled,
    // as a replaced file and a met file are both written.
    struct OtherFile {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t links = 0;
        std::uint32_t stamp = 0;
    };
    // All four fields must parse; only the stamp may be empty, and it is then read as 0.
    static std::optional<OtherFile> readOtherFile(std::string_view device, std::string_view inode,
                                                  std::string_view links, std::string_view stamp) {
        const auto d = readNumber<std::uint64_t>(device);
        const auto i = readNumber<std::uint64_t>(inode);
        const auto l = readNumber<std::uint64_t>(links);
        const auto s = readStamp(stamp);
        if (!d || !i || !l || !s)
            return std::nullopt;
        return OtherFile{*d, *i, *l, *s};
    }
    static void takeOtherFile(JournalEntry& entry, const OtherFile& file) {
        entry.device = file.device;
        entry.inode = file.inode;
        entry.links = file.links;
        entry.stamp = file.stamp;
    }

    // The count may be 0 but not negative. readNumber<int> accepts "-1", hence the check. The
    // flags for a partial undo are cleared, so "undone" supersedes any "partly" before it.
    bool undone(const std::vector<std::string_view>& fields) {
        const auto count = fields.size() == 2 ? readNumber<int>(fields[1]) : std::nullopt;
        if (!count || *count < 0)
            return false;
        contents_.undone = true;
        contents_.partlyUndone = false;
        contents_.undoneLeft = 0;
        contents_.undoneCount = *count;
        return true;
    }

    // The count of files left must be at least 1. A later "partly" replaces the counts of an
    // earlier one.
    bool partly(const std::vector<std::string_view>& fields) {
        const auto count = fields.size() == 3 ? readNumber<int>(fields[1]) : std::nullopt;
        const auto left = fields.size() == 3 ? readNumber<int>(fields[2]) : std::nullopt;
        if (!count || !left || *count < 0 || *left <= 0)
            return false;
        contents_.partlyUndone = true;
        contents_.undoneCount = *count;
        contents_.undoneLeft = *left;
        return true;
    }

    JournalContents& contents_;
    std::vector<JournalFolder> folders_; // by dir id
    // The index of the first entry whose batch has no "done" record yet.
    std::size_t pending_ = 0;
};

} // namespace

// Valid UTF-8 sequences and printable ASCII pass through unchanged. A byte that needs escaping, or
// a byte for which utf8SequenceLength gives 0, becomes "\x" and two lowercase digits, one byte at
// a time: a tab becomes "\x09" and a backslash "\x5c".
std::string escapeJournalPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        const std::size_t length =
            c < 0x80 ? (needsEscape(c) ? 0 : 1) : utf8SequenceLength(path, i);
        if (length == 0) {
            out += "\\x";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
            ++i;
            continue;
        }
        out.append(path, i, length);
        i += length;
    }
    return out;
}

// The exact inverse of escapeJournalPath. It refuses any raw byte that escaping would have turned
// into an escape, and any escape other than "\x" followed by two lowercase digits, so each path
// has only one accepted spelling.
std::optional<std::string> unescapeJournalPath(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 4 > text.size() || text[i + 1] != 'x')
                return std::nullopt;
            const int high = hexValue(text[i + 2]);
            const int low = hexValue(text[i + 3]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 4;
            continue;
        }
        const std::size_t length =
            c < 0x80 ? (needsEscape(c) ? 0 : 1) : utf8SequenceLength(text, i);
        if (length == 0)
            return std::nullopt;
        out.append(text, i, length);
        i += length;
    }
    return out;
}

// In version 2 every line has seed 0, so a record checks out on any line. Version 3 seeds with the
// low 32 bits of the line number, and version 4 also mixes in the journal's identifier.
std::uint32_t journalLineSeed(int version, std::uint64_t journalId, std::size_t lineNumber) {
    if (version <= 2)
        return 0;
    const auto line = static_cast<std::uint32_t>(lineNumber & 0xFFFFFFFFu);
    if (version == 3)
        return line;
    // The identifier's halves folded, the line spread over every bit: no two
    // lines of one journal, and hardly any of two journals, share a seed.
    const auto id = static_cast<std::uint32_t>(journalId ^ (journalId >> 32));
    // The multiplier is odd, so multiplying by it modulo 2^32 can be reversed, and two line
    // numbers below 2^32 never give the same product.
    return id ^ (line * 0x9E3779B1u);
}

// Two draws from std::random_device; the first goes into the upper half of the identifier.
std::uint64_t newJournalId() {
    std::random_device random;
    return (static_cast<std::uint64_t>(random()) << 32) ^ random();
}

// The fields are joined with tabs, and the CRC covers that joined text only, without the CRC's own
// tab or the line break. For example, {"done", "+-"} becomes "done\t+-\t" followed by 8 hex digits
// and "\n". Fields must already be free of tabs and line breaks.
void appendJournalRecord(std::string& text, std::initializer_list<std::string_view> fields,
                         std::uint32_t seed) {
    const std::size_t start = text.size();
    bool first = true;
    for (std::string_view field : fields) {
        if (!first)
            text += '\t';
        text.append(field);
        first = false;
    }
    const std::uint32_t crc = checksum(std::string_view(text).substr(start), seed);
    text += '\t';
    appendHex32(text, crc);
    text += '\n';
}

std::string journalHeaderLine(std::int64_t startedAt, std::uint64_t journalId) {
    JournalText text;
    text.header(startedAt, journalId);
    return std::move(text.text());
}

// Checks only the form of the header: the CRC is counted as a field here but is not verified, and
// the start time is parsed by parseJournal.
std::optional<JournalHeader> readJournalHeader(std::string_view firstLine) {
    const std::vector<std::string_view> fields = fieldsOf(firstLine);
    // The magic, the time, in version 4 the identifier, and the CRC.
    if (fields[0] == magic && fields.size() == 4) {
        const auto id = readHex64(fields[2]);
        return id ? std::optional<JournalHeader>({4, *id}) : std::nullopt;
    }
    if (fields[0] == magicVersion3 && fields.size() == 3)
        return JournalHeader{3, 0};
    if (fields[0] == magicVersion2 && fields.size() == 3)
        return JournalHeader{2, 0};
    return std::nullopt;
}

// Keeps everything before the last tab and computes the CRC again for the line the record will
// land on. The old CRC field must be exactly 8 characters but is not checked. The result always
// ends in a line break.
std::optional<std::string> resealJournalRecord(std::string_view line, int version,
                                               std::size_t lineNumber, std::uint64_t journalId) {
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos || tab + 9 != line.size())
        return std::nullopt;
    std::string text(line.substr(0, tab));
    const std::uint32_t crc = checksum(text, journalLineSeed(version, journalId, lineNumber));
    text += '\t';
    appendHex32(text, crc);
    text += '\n';
    return text;
}

// Lines are checked in order, each one first against its CRC and then for its content. Reading
// stops at the first failing line, and the result names that line.
JournalRead parseJournal(std::string_view text) {
    // A cut last line never counts: what it announced was not tried yet.
    const auto lastBreak = text.rfind('\n');
    text = lastBreak == std::string_view::npos ? std::string_view() : text.substr(0, lastBreak + 1);
    JournalRead read;
    read.status = JournalReadStatus::Ok;
    if (text.empty())
        return read; // created, but nothing written before the program stopped
    RecordReader records(read.contents);
    std::size_t lineNumber = 0;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        const std::string_view line = text.substr(from, end - from);
        from = end + 1;
        ++lineNumber;
        const std::size_t tab = line.rfind('\t');
        // A line without a tab has no CRC, so it fails the checksum test below before its fields
        // are used.
        const auto crc =
            tab == std::string_view::npos ? std::nullopt : readHex32(line.substr(tab + 1));
        const std::vector<std::string_view> fields =
            fieldsOf(line.substr(0, tab == std::string_view::npos ? line.size() : tab));
        // The header tells the version, and with it what every CRC starts
        // from; a line that is no header is checked as one of this version.
        if (lineNumber == 1) {
            const auto header = readJournalHeader(line);
            read.contents.version = header ? header->version : 4;
            read.contents.journalId = header ? header->journalId : 0;
        }
        const std::uint32_t seed =
            journalLineSeed(read.contents.version, read.contents.journalId, lineNumber);
        // The CRC is tested before the content, so a line damaged on the disk is reported as a
        // checksum failure rather than as unreadable.
        if (!crc || *crc != checksum(line.substr(0, tab), seed))
            return damaged(lineNumber, checksumMismatch);
        bool ok = false;
        if (lineNumber == 1) {
            // The start time is the second field in every header version.
            const auto startedAt =
                readJournalHeader(line) ? readNumber<std::int64_t>(fields[1]) : std::nullopt;
            ok = startedAt.has_value();
            read.contents.startedAt = startedAt.value_or(0);
        } else
            ok = records.read(fields);
        if (!ok)
            return damaged(lineNumber, unreadableLine);
    }
    // The count of whole lines read, the header included.
    read.contents.lines = lineNumber;
    return read;
}

// The tag alone tells an undone or finished run; the line's number is not
// known from the end of a file, so only the form of the CRC is looked at here
// and the whole journal is checked when it is read.
std::optional<std::string> journalRecordTag(std::string_view line) {
    // Needs only a last field of 8 lowercase hex digits. A line without a tab, or with a malformed
    // CRC field, gives no tag.
    const std::size_t tab = line.rfind('\t');
    const auto crc = tab == std::string_view::npos ? std::nullopt : readHex32(line.substr(tab + 1));
    if (!crc)
        return std::nullopt;
    return std::string(fieldsOf(line.substr(0, tab)).front());
}

void JournalText::record(std::initializer_list<std::string_view> fields) {
    // Each record is seeded for version 4 with line_, which then moves on. The text must therefore
    // land in the file at exactly the lines this counter assumes.
    appendJournalRecord(text_, fields, journalLineSeed(4, journalId_, line_++));
}

void JournalText::header(std::int64_t startedAt, std::uint64_t journalId) {
    line_ = 1;
    journalId_ = journalId;
    std::string id;
    appendHex64(id, journalId);
    record({magic, std::to_string(startedAt), id});
}

namespace {

// The key of a folder known by device and inode; no path starts with "#".
std::string folderKey(const JournalFolder& folder) {
    // For example, device 5 and inode 12 give "#5:12". Such keys share directories_ with path
    // keys.
    return "#" + std::to_string(folder.device) + ":" + std::to_string(folder.inode);
}

// Device and inode both 0 mean the folder's numbers are not known, as with the folders that
// formatJournal builds.
bool knownFolder(const JournalFolder* folder) {
    return folder && (folder->device != 0 || folder->inode != 0);
}

} // namespace

// added_ and idsBefore_ record what this batch adds, so that forgetLastRenames can take it back if
// the batch's text is never written.
void JournalText::renames(const std::vector<JournalRename>& renames) {
    added_.clear();
    idsBefore_ = ids_;
    for (const JournalRename& rename : renames) {
        // An empty map means no dir record is on file yet, so even a directory equal to
        // lastDirectory_ must be looked up, and recorded if it is new. A run of renames in the
        // same folder skips the lookup.
        if (directories_.empty() || rename.directory != lastDirectory_) {
            lastDirectory_.assign(rename.directory);
            const auto found = directories_.find(lastDirectory_);
            lastId_ = found != directories_.end() ? found->second : addFolder(rename);
        }
        // When the file is on its folder's device, the device field is left empty; the reader
        // fills it in from the dir record.
        const bool folderDevice =
            knownFolder(rename.folder) && rename.folder->device == rename.device;
        record({"rename", std::to_string(lastId_), escapeJournalPath(rename.oldName),
                escapeJournalPath(rename.newName),
                folderDevice ? std::string() : std::to_string(rename.device),
                std::to_string(rename.inode), std::to_string(rename.links),
                rename.stamp ? hex32(rename.stamp) : std::string()});
    }
}

// A path met for the first time may be a folder already recorded under
// another path: it gets that folder's id, and no record.
std::size_t JournalText::addFolder(const JournalRename& rename) {
    // An unknown folder always gets a fresh id. A known one is keyed by device and inode as well
    // as by path, and both keys go into added_. When the key already exists, the new path shares
    // the earlier id, so its renames read back under the path first recorded.
    const std::size_t next = ids_;
    std::size_t id = next;
    if (knownFolder(rename.folder)) {
        const auto [found, added] = directories_.try_emplace(folderKey(*rename.folder), next);
        id = found->second;
        if (added)
            added_.push_back(found->first);
    }
    directories_.emplace(lastDirectory_, id);
    added_.push_back(lastDirectory_);
    // Ids given out stay consecutive, because ids_ grows only when a dir record is written, as the
    // reader requires.
    if (id != next)
        return id;
    ++ids_;
    const JournalFolder none;
    const JournalFolder& folder = rename.folder ? *rename.folder : none;
    record({"dir", std::to_string(id), std::to_string(folder.device), std::to_string(folder.inode),
            folder.numbersKept ? "kept" : "lost", escapeJournalPath(folder.kind),
            escapeJournalPath(rename.directory)});
    return id;
}

// Takes back the bookkeeping of the last renames() call. The folders it added will then be
// recorded again by the next batch that meets them.
void JournalText::forgetLastRenames() {
    for (const std::string& directory : added_)
        directories_.erase(directory);
    added_.clear();
    ids_ = idsBefore_; // their records were never written
    lastDirectory_.clear();
    // The next batch names its first directory again, by its id if known.
    if (directories_.empty())
        lastId_ = 0;
}

// Without anything met instead, the record has two fields, as the reader expects. Each item is
// index, device, inode, links and stamp, with the stamp left empty when it is 0. For example,
// "1,5,12,1," names the batch's second rename.
void JournalText::outcome(std::string_view signs, const std::vector<JournalOtherFile>& instead) {
    if (instead.empty()) {
        record({"done", signs});
        return;
    }
    std::string list;
    for (const JournalOtherFile& file : instead) {
        if (!list.empty())
            list += ' ';
        list.append(std::to_string(file.index)).append(1, ',');
        list.append(std::to_string(file.device)).append(1, ',');
        list.append(std::to_string(file.inode)).append(1, ',');
        list.append(std::to_string(file.links)).append(1, ',');
        if (file.stamp)
            appendHex32(list, file.stamp);
    }
    record({"done", signs, list});
}

void JournalText::meets(const JournalOtherFile& file) {
    record({"meets", std::to_string(file.index), std::to_string(file.device),
            std::to_string(file.inode), std::to_string(file.links),
            file.stamp ? hex32(file.stamp) : std::string()});
}

// A record made of its tag alone, such as "finished", "closed" or "interrupted".
void JournalText::mark(std::string_view word) {
    record({word});
}

void JournalText::undone(int count) {
    record({"undone", std::to_string(count)});
}

void JournalText::partlyUndone(int count, int left) {
    record({"partly", std::to_string(count), std::to_string(left)});
}

// Rebuilds a journal from read contents as a single batch: the header, the dir and rename records,
// one "done" with every sign, then the marks. Lines and CRCs are computed afresh as version 4
// under the contents' identifier, so a version 2 or 3 journal comes out as version 4.
std::string formatJournal(const JournalContents& contents) {
    JournalText text;
    text.header(contents.startedAt, contents.journalId);
    std::vector<JournalRename> renames;
    std::vector<JournalOtherFile> instead;
    std::string signs;
    // Each entry tells only whether its folder keeps its numbers.
    const JournalFolder kept{0, 0, true, {}};
    const JournalFolder lost{0, 0, false, {}};
    for (const JournalEntry& entry : contents.entries) {
        // newPath is cut at the same offset, since every entry read back has its old and new names
        // in one directory.
        const std::size_t slash = entry.oldPath.rfind('/') + 1;
        const std::string_view directory = std::string_view(entry.oldPath).substr(0, slash);
        renames.push_back({directory, std::string_view(entry.oldPath).substr(slash),
                           std::string_view(entry.newPath).substr(slash), entry.device, entry.inode,
                           entry.links, entry.stamp, entry.numbersKept ? &kept : &lost});
        // A file met before a rename is already copied into the entry, so it comes back as the
        // rename's own numbers without a "meets" record. A replaced file is listed again only for
        // a rename signed '+', since the reader refuses it on any other sign.
        if (entry.replacedBeforeRename && entry.outcome == JournalOutcome::Renamed)
            instead.push_back(
                {renames.size() - 1, entry.device, entry.inode, entry.links, entry.stamp});
        signs += entry.outcome == JournalOutcome::Renamed      ? '+'
                 : entry.outcome == JournalOutcome::NotRenamed ? '-'
                                                               : '?';
    }
    text.renames(renames);
    if (!renames.empty())
        text.outcome(signs, instead);
    // "closed" may follow "finished" when read. "interrupted" already sets closed when read, so
    // only one of the two marks is written.
    if (contents.finished)
        text.mark("finished");
    if (contents.interrupted)
        text.mark("interrupted");
    else if (contents.closed)
        text.mark("closed");
    // "partly" must come before "undone", because the reader accepts nothing after "undone".
    if (contents.partlyUndone)
        text.partlyUndone(contents.undoneCount, contents.undoneLeft);
    if (contents.undone)
        text.undone(contents.undoneCount);
    return std::move(text.text());
}

} // namespace quorbel
