// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace quorbel {

// A file opened for reading, closed at the end of its scope; fd() is negative
// when it could not be opened.
class OpenFile {
public:
    explicit OpenFile(const std::string& path, int flags = O_RDONLY | O_CLOEXEC)
        : fd_(::open(path.c_str(), flags)) {}
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace quorbel
