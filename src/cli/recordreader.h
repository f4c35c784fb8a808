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
    // An empty record names nothing: not kept. With NUL-separated records,
    // where no tool writes an empty one, it is refused instead, so a stream of
    // NUL bytes ends the reading at once.
    bool dropEmpty = false;
    std::size_t keep = static_cast<std::size_t>(-1); // records kept; the rest only counted
    // The reading ends once this many records were read: a source that holds
    // more than can be used is not read to its end.
    std::size_t stopAfter = static_cast<std::size_t>(-1);
};

// A list or names file opened once. A regular file can be read twice and
// comes as a stream; anything else (standard input "-", a pipe, "<(...)", a
// device) is read once, through the same descriptor, into block, where count
// tells how many records it held (or, when stopped, how many were read
// before the reading stopped at ReadOnce::stopAfter). Without -0 an empty last
// line is the habit of a text editor and no record; with -0 it is one.
struct ListInput {
    std::unique_ptr<RecordStream> stream;
    RecordBlock block;
    std::size_t count = 0;
    bool stopped = false;
};
ListInput openListInput(const std::string& path, bool nulSeparated, const ReadOnce& once = {});

// Throws the UsageError that a stream which stopped early deserves.
void checkStream(const RecordStream& stream, const std::string& path);

// Throws the UsageError for an empty record of a NUL-separated list of files.
[[noreturn]] void refuseEmptyRecord(const std::string& path, std::size_t number);

// Throws "cannot open 'x': no such file" (or the reason there is) unless path
// names a file that can be opened for reading: a workbook's own errors then
// speak only of its content.
void checkReadableFile(const std::string& path);

// How a list or names file is named in a message: quoted, or "standard input".
std::string shownListName(const std::string& path);

} // namespace quorbel
