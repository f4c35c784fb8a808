// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quorbel {

// What a file system keeps of a file's identity. Inode numbers that a file
// system makes up itself (FAT and exFAT number files at mount time, FUSE
// layers such as sshfs number nodes as they meet them) change when the
// volume is mounted again, and some even when the file is renamed; there a
// file is known by what it carries along instead (size, modification time,
// birth time where kept).
struct FileSystemKind {
    // The kind as the journal records it: "vfat", "exfat", "fuse.sshfs",
    // "fuseblk", "cifs"...; "" for a file system that keeps its numbers
    // and was not told apart.
    std::string name;
    // Device and inode name the same file for as long as it exists, across
    // renames and remounts.
    bool numbersKept = true;
};

// The kind of the file system holding the open file or directory fd (an
// O_PATH handle will do). A file system that cannot be asked counts as one
// that keeps its numbers, as every run before this question did.
FileSystemKind fileSystemKindOf(int fd);

// The same decision from what the file system reports: statfs's f_type and
// the type /proc/self/mountinfo gives the mount ("fuse.sshfs", "fuseblk").
// Apart from fileSystemKindOf so it can be tested without such a mount.
FileSystemKind fileSystemKindFrom(unsigned long magic, const std::string& mountType);

} // namespace quorbel
