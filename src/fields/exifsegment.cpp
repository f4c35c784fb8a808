// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/exifsegment.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace quorbel {
namespace {

constexpr unsigned char startOfScan = 0xDA;
constexpr unsigned char endOfImage = 0xD9;
constexpr unsigned char app1 = 0xE1;
constexpr std::string_view exifId{"Exif\0\0", 6};
// Header segments before the EXIF block: a camera writes it first, an editor
// after a few others. Past this the file is left to exiv2.
constexpr off_t longestHead = 1 << 20;

class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool read(off_t at, std::size_t length, std::string& out) const {
        out.resize(length);
        std::size_t got = 0;
        while (fd_ >= 0 && got < length) {
            const ssize_t n =
                ::pread(fd_, out.data() + got, length - got, at + static_cast<off_t>(got));
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }

private:
    int fd_;
};

// A marker that stands alone, without a length.
bool standsAlone(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

class TiffBlock {
public:
    explicit TiffBlock(std::string& data) : data_(data) {
        bigEndian_ = data.size() >= 8 && data.compare(0, 2, "MM") == 0;
        valid_ =
            data.size() >= 8 && (bigEndian_ || data.compare(0, 2, "II") == 0) && read16(2) == 42;
    }

    void renameMakerNote() {
        if (!valid_)
            return;
        const std::uint32_t ifd0 = read32(4);
        // IFD1 holds only the thumbnail's tags, which a light reading is never
        // asked for: ending the chain after IFD0 spares decoding it.
        if (ifd0 >= 8 && ifd0 <= data_.size() - 2) {
            const std::size_t next = ifd0 + 2 + std::size_t{12} * read16(ifd0);
            if (next + 4 <= data_.size())
                write32(next, 0);
        }
        const std::optional<std::uint32_t> exifIfd = entryValue(ifd0, 0x8769);
        if (!exifIfd)
            return;
        if (const std::optional<std::size_t> entry = findEntry(*exifIfd, 0x927C))
            write16(*entry, 0xFFFE); // no tag of the EXIF standard
    }

private:
    std::uint32_t read16(std::size_t at) const {
        const auto b = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(data_[at + i]));
        };
        return bigEndian_ ? b(0) << 8 | b(1) : b(1) << 8 | b(0);
    }
    std::uint32_t read32(std::size_t at) const {
        return bigEndian_ ? read16(at) << 16 | read16(at + 2) : read16(at + 2) << 16 | read16(at);
    }
    void write32(std::size_t at, std::uint32_t value) {
        write16(at + (bigEndian_ ? 0 : 2), value >> 16);
        write16(at + (bigEndian_ ? 2 : 0), value & 0xFFFF);
    }
    void write16(std::size_t at, std::uint32_t value) {
        data_[at + (bigEndian_ ? 0 : 1)] = static_cast<char>(value >> 8);
        data_[at + (bigEndian_ ? 1 : 0)] = static_cast<char>(value & 0xFF);
    }

    // The place of the 12-byte entry with this tag in the directory at ifd.
    std::optional<std::size_t> findEntry(std::uint32_t ifd, std::uint32_t tag) const {
        if (ifd < 8 || ifd > data_.size() - 2)
            return std::nullopt;
        const std::uint32_t count = read16(ifd);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t entry = ifd + 2 + std::size_t{12} * i;
            if (entry + 12 > data_.size())
                return std::nullopt;
            if (read16(entry) == tag)
                return entry;
        }
        return std::nullopt;
    }
    std::optional<std::uint32_t> entryValue(std::uint32_t ifd, std::uint32_t tag) const {
        const std::optional<std::size_t> entry = findEntry(ifd, tag);
        if (!entry)
            return std::nullopt;
        return read32(*entry + 8);
    }

    std::string& data_;
    bool bigEndian_ = false;
    bool valid_ = false;
};

} // namespace

std::optional<std::string> readJpegExifBlock(const std::string& path) {
    const File file(path);
    std::string bytes;
    if (!file.read(0, 2, bytes) || bytes != "\xFF\xD8")
        return std::nullopt;
    // The header segments are walked up to the picture data, as exiv2 walks
    // them, so that a file it would find damaged is left to it.
    std::optional<std::string> block;
    bool exifSeen = false;
    for (off_t at = 2; at < longestHead;) {
        if (!file.read(at, 2, bytes) || static_cast<unsigned char>(bytes[0]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == startOfScan || marker == endOfImage)
            return block;
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        if (!file.read(at + 2, 2, bytes))
            return std::nullopt;
        const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[0]))
                                       << 8 |
                                   static_cast<unsigned char>(bytes[1]);
        if (length < 2)
            return std::nullopt;
        if (!exifSeen && marker == app1 && length >= 2 + exifId.size()) {
            if (!file.read(at + 4, length - 2, bytes))
                return std::nullopt;
            // The first such segment is the one exiv2 takes, even one too
            // short to hold a block: that one is left to exiv2.
            if (std::string_view(bytes).starts_with(exifId)) {
                if (bytes.size() < exifId.size() + 8)
                    return std::nullopt;
                exifSeen = true;
                block = bytes.substr(exifId.size());
            }
        }
        at += 2 + static_cast<off_t>(length);
    }
    return std::nullopt;
}

void withoutMakerNote(std::string& block) {
    TiffBlock(block).renameMakerNote();
}

} // namespace quorbel
