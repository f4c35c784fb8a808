// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/recordstream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {

// A chunk below 4 is raised to 4. A zero-sized buffer would double to zero in fill, read nothing
// and look like end of file.
RecordStream::RecordStream(int fd, bool nulSeparated, std::size_t chunk)
    : fd_(fd), nulSeparated_(nulSeparated), buffer_(chunk < 4 ? 4 : chunk, '\0') {}

// The stream owns the descriptor it was given and closes it.
RecordStream::~RecordStream() {
    ::close(fd_);
}

std::unique_ptr<RecordStream> RecordStream::openFile(const std::string& path, bool nulSeparated) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    // Non-regular files are refused, so rewind can always seek. Clearing errno lets the caller
    // tell this case (errno 0) from an open failure (errno set).
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = 0;
        return nullptr;
    }
    return std::make_unique<RecordStream>(fd, nulSeparated);
}

// On a failed seek the old position is kept and only error_ records why. On success, every counter
// and the byte-order-mark check start over.
bool RecordStream::rewind() {
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        error_ = errno;
        return false;
    }
    begin_ = end_ = 0;
    atStart_ = true;
    atEnd_ = false;
    error_ = 0;
    tooLong_ = false;
    records_ = 0;
    return true;
}

bool RecordStream::refuseTooLong() {
    tooLong_ = true;
    error_ = ENAMETOOLONG;
    // The refused record is counted, so records_ names the record that was too long. tooLong_
    // makes every later next return false until rewind.
    ++records_;
    return false;
}

// Keeps the unfinished record at the front and reads behind it; a record
// longer than the buffer makes the buffer grow to hold it.
bool RecordStream::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // The buffer grows only when, after compaction, the unfinished record fills all of it.
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error_ = errno;
            return false;
        }
        if (got == 0) {
            atEnd_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(got);
        return true;
    }
}

bool RecordStream::next(std::string_view& record) {
    if (tooLong_)
        return false;
    const char separator = nulSeparated_ ? '\0' : '\n';
    // searched marks where the separator search resumes, so bytes already scanned are not searched
    // again after fill.
    std::size_t searched = begin_;
    for (;;) {
        const void* found = std::memchr(buffer_.data() + searched, separator, end_ - searched);
        std::size_t stop =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data())
                  : end_;
        if (!found && !atEnd_ && !error_) {
            const std::size_t scanned = end_ - begin_;
            // Room for a byte-order mark and a carriage return beside the record.
            if (limit_ != static_cast<std::size_t>(-1) && scanned > limit_ + 4)
                return refuseTooLong();
            if (fill()) {
                // fill moved the record to the front, so begin_ is now 0 and the search resumes
                // just after the bytes already scanned.
                searched = begin_ + scanned;
                continue;
            }
            // A read error yields no partial record.
            if (error_)
                return false;
            // At end of file, bytes without a final separator still form the last record.
            stop = end_;
        }
        if (!found && begin_ == end_)
            return false;
        std::size_t first = begin_;
        // Editors on some systems start a UTF-8 text with a byte-order mark.
        if (atStart_) {
            atStart_ = false;
            // Only the first record of the stream, or of a rewind, loses a leading byte-order
            // mark.
            if (std::string_view(buffer_.data() + first, stop - first).starts_with("\xEF\xBB\xBF"))
                first += 3;
        }
        std::size_t last = stop;
        // In newline mode a CRLF ending is trimmed, so "a\r\nb" gives "a", then "b". In NUL mode a
        // carriage return is kept as part of the name.
        if (!nulSeparated_ && last > first && buffer_[last - 1] == '\r')
            --last;
        if (last - first > limit_)
            return refuseTooLong();
        record = std::string_view(buffer_.data() + first, last - first);
        // Past the separator, or at end, left at end_ so the next call finds nothing.
        begin_ = found ? stop + 1 : stop;
        ++records_;
        return true;
    }
}

} // namespace quorbel
