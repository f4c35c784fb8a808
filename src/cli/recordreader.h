// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "intake/recordstream.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Bad usage or bad input: the program says why in one line, touches no file and
// ends with exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The records of a list file, or of standard input for "-". Records end with
// NUL when nulSeparated, else with a line end ("\n", or "\r\n" as Windows
// editors save it); the last record needs no end. Bytes are kept as they are.
std::vector<std::string> readRecords(const std::string& path, bool nulSeparated);

// The same records as views into the text read, one block for a million
// records instead of a heap string each.
struct RecordBlock {
    std::string text;
    std::vector<std::string_view> records;
};
RecordBlock readRecordBlock(const std::string& path, bool nulSeparated);

// The longest record a list may hold: the longest path there can be. A longer
// one is refused with its line number, before any file is touched.
inline constexpr std::size_t longestRecord = 4096;

// How a source that can be read only once is kept.
struct ReadOnce {
    bool dropEmpty = false;                          // an empty record names nothing: not kept
    std::size_t keep = static_cast<std::size_t>(-1); // records kept; the rest only counted
};

// A list or names file opened once. A regular file can be read twice and
// comes as a stream; anything else (standard input "-", a pipe, "<(...)", a
// device) is read once, through the same descriptor, into block, where count
// tells how many records it held.
struct ListInput {
    std::unique_ptr<RecordStream> stream;
    RecordBlock block;
    std::size_t count = 0;
};
ListInput openListInput(const std::string& path, bool nulSeparated, const ReadOnce& once = {});

// Throws the UsageError that a stream which stopped early deserves.
void checkStream(const RecordStream& stream, const std::string& path);

} // namespace quorbel
