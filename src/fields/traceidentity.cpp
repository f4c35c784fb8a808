// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/traceidentity.h"

#include "fields/abifdirectory.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

std::optional<std::string> entryText(const AbifDirectory& directory, const char* tag) {
    const AbifEntry* entry = directory.find(tag, 1);
    return entry ? directory.text(*entry) : std::nullopt;
}

// The four-byte "ABIF" check comes first, so an empty or short file, or one of another kind, is
// NotATrace. Only a file that starts like a trace but whose directory will not read is Damaged.
TraceIdentity identityOf(const AbifDirectory::ReadAt& readAt, std::uint64_t size) {
    TraceIdentity identity;
    unsigned char magic[4];
    if (size < sizeof magic || !readAt(0, sizeof magic, magic) ||
        std::memcmp(magic, "ABIF", sizeof magic) != 0) {
        identity.status = TraceIdentity::Status::NotATrace;
        return identity;
    }
    const std::optional<AbifDirectory> directory = AbifDirectory::read(readAt, size);
    if (!directory) {
        identity.status = TraceIdentity::Status::Damaged;
        return identity;
    }
    identity.status = TraceIdentity::Status::Read;
    identity.sample = entryText(*directory, "SMPL");
    identity.well = entryText(*directory, "TUBE");
    identity.plate = entryText(*directory, "CTNM");
    return identity;
}

} // namespace

TraceIdentity readTraceIdentity(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. O_NOCTTY keeps
    // a terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // An open failure returns the default status, Unreadable.
    if (fd < 0)
        return {};
    TraceIdentity identity;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // Any short read or error fails, which identityOf and the directory reader treat as absent
        // data.
        const auto readAt = [fd](std::uint64_t offset, std::size_t length, unsigned char* out) {
            return ::pread(fd, out, length, static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(length);
        };
        identity = identityOf(readAt, static_cast<std::uint64_t>(status.st_size));
    } else if (S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode)) {
        identity.status = TraceIdentity::Status::NotATrace;
    }
    ::close(fd);
    return identity;
}

TraceIdentity traceIdentityFromBytes(const unsigned char* data, std::size_t size) {
    const auto readAt = [&](std::uint64_t offset, std::size_t length, unsigned char* out) {
        if (offset > size || length > size - offset)
            return false;
        std::memcpy(out, data + offset, length);
        return true;
    };
    return identityOf(readAt, size);
}

// Exactly four characters with a leading dot. Letters are lowered by ASCII arithmetic, independent
// of locale, so ".AB1" becomes "ab1" and matches, while ".ab" or ".ab1x" does not.
bool isTraceExtension(std::string_view extension) {
    if (extension.size() != 4 || extension[0] != '.')
        return false;
    std::string lower(extension.substr(1));
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return lower == "ab1" || lower == "abi" || lower == "fsa";
}

} // namespace quorbel
