// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/renamefilesystem.h"

#include <cstdint>

namespace quorbel {

// How a file system takes a rename that must never replace a file, safest
// first: the kernel's no-replace flag; a hard link at the new name (refused
// atomically when the name is taken) and the old name's unlink; or, where it
// keeps no hard links either, a look at the new name just before a plain
// rename, as `mv -n` does. Only the last leaves a window: a file another
// program makes at the new name between the look and the rename is replaced.
enum class NoReplaceWay : std::uint8_t { Exclusive, LinkThenUnlink, CheckThenRename };

// What one session has learnt of one file system, so that the refusals that
// lead to the way it takes are met once, not at every row.
struct RenameWays {
    NoReplaceWay way = NoReplaceWay::Exclusive;
    // Whether a taken new name that differs from the old in case alone is the
    // file itself: -1 not known yet, 0 no, 1 yes.
    std::int8_t foldsCase = -1;
};

// Maps an errno value of a rename, link or stat call onto the run's statuses.
FsStatus statusFromErrno(int error);

// The POSIX file system. A rename needs write permission on the directory only,
// never on the file, so no permission bit is ever touched by a rename.
class PosixFileSystem : public RenameFileSystem {
public:
    bool renameNeedsWritable() const override { return false; }
    std::optional<FileAttributes> getAttributes(const std::string& path) override;
    FsStatus setAttributes(const std::string& path, const FileAttributes& attributes) override;
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override;
    DirectoryListing listDirectory(const std::string& directory) override;
    ResolvedDirectory resolveDirectory(const std::string& directory) override;
    std::optional<FileIdentity> identify(const std::string& path) override;
    FsStatus removeSecondName(const std::string& path, const FileIdentity& expected) override;
    FsStatus removeDuplicateName(const std::string& path, const std::string& original) override;
    bool identifiesAlongside() const override;
    std::optional<DirectoryInodes> listInodes(const std::string& directory) override;

    // The same rename with each name relative to an open directory (AT_FDCWD:
    // the working directory), refused just the same and never replacing.
    // ways, where given, is what the caller's session learnt of this file
    // system so far, and learns more.
    FsStatus renameNoReplaceAt(int fromDirectory, const std::string& from, int toDirectory,
                               const std::string& to, RenameWays* ways = nullptr);
    // The listing of the directory open as handle (O_PATH will do), read
    // through it; path names it for the refusals a path would meet.
    DirectoryListing listDirectoryAt(int handle, const std::string& path);
    // The identity of name inside directory (a handle, or AT_FDCWD for a path).
    std::optional<FileIdentity> identifyAt(int directory, const char* name);
    // The inodes of the directory open as handle, read through it.
    std::optional<DirectoryInodes> listInodesAt(int handle);
    // The same, each name told to visit as it is read (see RenameSession).
    bool eachInode(const std::string& directory, std::uint64_t& device,
                   const RenameSession::InodeVisitor& visit);
    bool eachInodeAt(int handle, std::uint64_t& device, const RenameSession::InodeVisitor& visit);

protected:
    // The one atomic call; returns 0 or an errno value. Seams so tests can force
    // a file system that refuses the no-replace flag, or stop after k calls.
    virtual int renameExclusive(const char* from, const char* to);
    virtual int renameExclusiveAt(int fromDirectory, const char* from, int toDirectory,
                                  const char* to);
    // The calls of the two other ways, as seams too.
    virtual int linkAt(int fromDirectory, const char* from, int toDirectory, const char* to);
    virtual int renamePlainAt(int fromDirectory, const char* from, int toDirectory, const char* to);

private:
    static bool readInodes(int fd, std::uint64_t& device, const RenameSession::InodeVisitor& visit);
    int exclusive(int fromDirectory, const char* from, int toDirectory, const char* to);
    int moveNoReplace(int fromDirectory, const char* from, int toDirectory, const char* to,
                      RenameWays& ways);
    int linkThenUnlink(int fromDirectory, const char* from, int toDirectory, const char* to);
    int checkThenRename(int fromDirectory, const char* from, int toDirectory, const char* to);
    bool isCaseAlias(int fromDirectory, const std::string& from, int toDirectory,
                     const std::string& to, RenameWays& ways);
    FsStatus renameThroughTemporary(int fromDirectory, const std::string& from, int toDirectory,
                                    const std::string& to, RenameWays& ways);
};

// The instance the program uses when nothing else was handed in.
PosixFileSystem& posixFileSystem();

} // namespace quorbel
