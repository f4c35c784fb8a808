// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/recordreader.h"

#include "cli/clitexts.h"
#include "cli/diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorbel {
namespace {

// A list can hold no more rows than this; a source that goes on past it (a
// device of empty records) is refused instead of read for ever.
constexpr std::size_t mostRecords = (std::size_t{1} << 31) - 2;

struct BlockRead {
    std::size_t count = 0;
    bool stopped = false;
};

RecordBlock readBlock(RecordStream& stream, const std::string& path, bool nulSeparated,
                      const ReadOnce& once, BlockRead& read) {
    RecordBlock block;
    // The records are views into the text, which must therefore live on the
    // heap: a short string kept inside the object would move away from its
    // views when the block is moved.
    block.text.reserve(sizeof(std::string) * 4);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::string_view record;
    std::size_t& count = read.count;
    count = 0;
    while (count < once.stopAfter && stream.next(record)) {
        if (++count > mostRecords)
            throw UsageError(clitext::tooManyRecords.fill({shownListName(path)}));
        if (once.dropEmpty && record.empty() && nulSeparated)
            refuseEmptyRecord(path, count);
        if ((once.dropEmpty && record.empty()) || spans.size() >= once.keep)
            continue;
        spans.emplace_back(block.text.size(), record.size());
        block.text.append(record);
    }
    checkStream(stream, path);
    read.stopped = count == once.stopAfter && stream.next(record);
    const std::string_view text = block.text;
    block.records.reserve(spans.size());
    for (const auto& [from, length] : spans)
        block.records.push_back(text.substr(from, length));
    // An empty line at the very end is the habit of a text editor, not a name.
    if (!nulSeparated && !read.stopped && !block.records.empty() && block.records.back().empty() &&
        count == spans.size()) {
        block.records.pop_back();
        --count;
    }
    return block;
}

} // namespace

std::string shownListName(const std::string& path) {
    return path == "-" ? std::string(clitext::standardInput.text()) : quotedName(path);
}

void checkStream(const RecordStream& stream, const std::string& path) {
    if (stream.tooLong())
        throw UsageError(
            clitext::lineTooLong.fill({shownListName(path), std::to_string(stream.records())}));
    if (stream.error())
        throw UsageError(
            clitext::cannotRead.fill({shownListName(path), reasonText(stream.error())}));
}

// A workbook is read whole, so only a regular file can be one. The open does
// not block: a FIFO would otherwise hold it until another program wrote.
void checkReadableFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw UsageError(cannotOpenText(path, errno));
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (known && S_ISDIR(info.st_mode))
        throw UsageError(cannotOpenText(path, EISDIR));
    if (known && !S_ISREG(info.st_mode))
        throw UsageError(clitext::cannotOpen.fill(
            {quotedName(path), std::string(clitext::notARegularFile.text())}));
}

void refuseEmptyRecord(const std::string& path, std::size_t number) {
    throw UsageError(clitext::emptyNulRecord.fill({shownListName(path), std::to_string(number)}));
}

ListInput openListInput(const std::string& path, bool nulSeparated, const ReadOnce& once) {
    const int fd = path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                               : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw UsageError(clitext::cannotOpen.fill({shownListName(path), reasonText(errno)}));
    struct stat info {};
    const bool regular = path != "-" && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ListInput input;
    input.stream = std::make_unique<RecordStream>(fd, nulSeparated);
    input.stream->setLimit(longestRecord);
    if (!regular) {
        BlockRead read;
        input.block = readBlock(*input.stream, path, nulSeparated, once, read);
        input.count = read.count;
        input.stopped = read.stopped;
        input.stream.reset();
    }
    return input;
}

RecordBlock readRecordBlock(const std::string& path, bool nulSeparated) {
    const int fd = path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                               : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw UsageError(clitext::cannotOpen.fill({shownListName(path), reasonText(errno)}));
    RecordStream stream(fd, nulSeparated);
    stream.setLimit(longestRecord);
    BlockRead read;
    return readBlock(stream, path, nulSeparated, {}, read);
}

std::vector<std::string> readRecords(const std::string& path, bool nulSeparated) {
    const RecordBlock block = readRecordBlock(path, nulSeparated);
    return {block.records.begin(), block.records.end()};
}

} // namespace quorbel
