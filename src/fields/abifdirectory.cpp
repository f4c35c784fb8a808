// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/abifdirectory.h"

#include <algorithm>
#include <cstdio>

namespace quorbel {
namespace {

// Each directory entry is 28 bytes; the header is the four-byte "ABIF" signature, two more bytes,
// then the root entry that locates the directory.
constexpr std::size_t entrySize = 28;
constexpr std::size_t headerSize = 6 + entrySize;

// ABIF's element types that the text reading knows.
enum ElementType : std::int16_t {
    Byte = 1,
    Char = 2,
    Word = 3,
    Short = 4,
    Long = 5,
    Float = 7,
    Double = 8,
    Date = 10,
    Time = 11,
    Bool = 13,
    PString = 18,
    CString = 19,
};

// ABIF stores numbers big-endian.
std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint16_t be16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Fields sit at fixed offsets in the 28 bytes; bytes 20 to 23 are kept both as an offset and as
// inline data, and data() picks one by the entry's data size.
AbifEntry entryAt(const unsigned char* p) {
    AbifEntry entry;
    entry.tag.assign(reinterpret_cast<const char*>(p), 4);
    entry.number = static_cast<std::int32_t>(be32(p + 4));
    entry.elementType = static_cast<std::int16_t>(be16(p + 8));
    entry.elementSize = static_cast<std::int16_t>(be16(p + 10));
    entry.elementCount = static_cast<std::int32_t>(be32(p + 12));
    entry.dataSize = static_cast<std::int32_t>(be32(p + 16));
    entry.dataOffset = be32(p + 20);
    std::copy(p + 20, p + 24, entry.inlineData.begin());
    return entry;
}

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The bytes up to the first NUL: strings of fixed size carry padding.
std::string untilNul(const unsigned char* begin, const unsigned char* end) {
    // Without a NUL the whole range is kept.
    const unsigned char* nul = std::find(begin, end, 0);
    return std::string(begin, nul);
}

// A number is read only when the byte count fits its type exactly, so a Long needs 4 bytes; Short
// and Long are signed, so FF FE as a Short reads "-2", and any nonzero Bool byte reads "1".
std::optional<std::string> numberText(const AbifEntry& entry,
                                      const std::vector<unsigned char>& bytes) {
    const unsigned char* p = bytes.data();
    switch (entry.elementType) {
    case Byte:
        return bytes.size() == 1 ? std::optional(std::to_string(p[0])) : std::nullopt;
    case Bool:
        return bytes.size() == 1 ? std::optional(std::string(p[0] ? "1" : "0")) : std::nullopt;
    case Word:
        return bytes.size() == 2 ? std::optional(std::to_string(be16(p))) : std::nullopt;
    case Short:
        return bytes.size() == 2 ? std::optional(std::to_string(static_cast<std::int16_t>(be16(p))))
                                 : std::nullopt;
    case Long:
        return bytes.size() == 4 ? std::optional(std::to_string(static_cast<std::int32_t>(be32(p))))
                                 : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<AbifDirectory> AbifDirectory::read(const ReadAt& readAt, std::uint64_t fileSize) {
    unsigned char header[headerSize];
    // Too short, unreadable, or without the signature: no ABIF file.
    if (fileSize < headerSize || !readAt(0, headerSize, header) ||
        std::string_view(reinterpret_cast<const char*>(header), 4) != "ABIF")
        return std::nullopt;
    const AbifEntry root = entryAt(header + 6);
    // The element size must be one entry, and the count is capped so the table read stays small.
    if (root.elementCount < 0 || root.elementCount > maxEntries ||
        root.elementSize != static_cast<std::int16_t>(entrySize))
        return std::nullopt;
    const std::uint64_t bytes = static_cast<std::uint64_t>(root.elementCount) * entrySize;
    // Written as bytes > fileSize - offset, after offset is known to lie within the file, so no
    // sum can overflow; 100 entries need 2800 bytes past the offset.
    if (root.dataOffset > fileSize || bytes > fileSize - root.dataOffset)
        return std::nullopt;
    std::vector<unsigned char> table(static_cast<std::size_t>(bytes));
    // A directory of zero entries is valid and reads nothing.
    if (bytes > 0 && !readAt(root.dataOffset, table.size(), table.data()))
        return std::nullopt;
    AbifDirectory directory(readAt, fileSize);
    directory.entries_.reserve(static_cast<std::size_t>(root.elementCount));
    for (std::size_t at = 0; at < table.size(); at += entrySize)
        directory.entries_.push_back(entryAt(table.data() + at));
    return directory;
}

// Linear search; the first entry matching both tag and number wins.
const AbifEntry* AbifDirectory::find(const std::string& tag, std::int32_t number) const {
    for (const AbifEntry& entry : entries_)
        if (entry.number == number && entry.tag == tag)
            return &entry;
    return nullptr;
}

std::optional<std::vector<unsigned char>> AbifDirectory::data(const AbifEntry& entry) const {
    // Negative or over-limit sizes are refused before anything is allocated.
    if (entry.dataSize < 0 || entry.dataSize > maxDataSize)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(entry.dataSize);
    // Up to four bytes live in the entry itself: a data size of 3 gives the first three bytes of
    // inlineData.
    if (size <= 4)
        return std::vector<unsigned char>(entry.inlineData.begin(),
                                          entry.inlineData.begin() + size);
    if (entry.dataOffset > fileSize_ || size > fileSize_ - entry.dataOffset)
        return std::nullopt;
    std::vector<unsigned char> bytes(size);
    if (!readAt_(entry.dataOffset, size, bytes.data()))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> AbifDirectory::text(const AbifEntry& entry) const {
    // Arrays of numbers are traces and tables, not values for a name.
    const bool isString =
        entry.elementType == Char || entry.elementType == PString || entry.elementType == CString;
    // A non-string entry is shown only when it is a single element.
    if (!isString && entry.elementCount != 1)
        return std::nullopt;
    const std::optional<std::vector<unsigned char>> bytes = data(entry);
    if (!bytes)
        return std::nullopt;
    const unsigned char* p = bytes->data();
    const std::size_t size = bytes->size();
    switch (entry.elementType) {
    case Char:
    case CString:
        return untilNul(p, p + size);
    case PString: {
        if (size == 0)
            return std::nullopt;
        // The first byte is the length, clamped to what was read, so a length byte of 200 over 10
        // bytes keeps 9.
        const std::size_t length = std::min<std::size_t>(p[0], size - 1);
        return untilNul(p + 1, p + 1 + length);
    }
    case Date:
        if (size != 4)
            return std::nullopt;
        // Year from two big-endian bytes, then month and day padded to two digits.
        return std::to_string(be16(p)) + "-" + twoDigits(p[2]) + "-" + twoDigits(p[3]);
    case Time:
        if (size != 4)
            return std::nullopt;
        // Hours, minutes and seconds from the first three bytes; the fourth is not shown.
        return twoDigits(p[0]) + ":" + twoDigits(p[1]) + ":" + twoDigits(p[2]);
    default:
        return numberText(entry, *bytes);
    }
}

} // namespace quorbel
