// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posixfilesystem.h"

#include "global/openfile.h"
#include "platform/casestep.h"
#include "platform/handlefilesystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quorbel {
namespace {

bool hasNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

bool sameFile(int aDirectory, const char* a, int bDirectory, const char* b) {
    struct stat first {};
    struct stat second {};
    if (::fstatat(aDirectory, a, &first, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(bDirectory, b, &second, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A look at a name that asks the file system itself, not the kernel's cache
// of names: through FUSE a name another spelling reached (a case alias on
// exFAT) stays cached as the file for a while after the file moved away.
// 0 when something is there, else why not.
int lookFresh(int directory, const char* path) {
    struct statx info {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC;
    return ::statx(directory, path, flags, STATX_TYPE, &info) == 0 ? 0 : errno;
}

std::string_view baseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name that a FUSE layer keeping its own inode numbers still shows as the
// file being moved, with one link, though the names differ by more than case:
// a case alias cached from before the file moved away, not a file there.
bool isStaleAlias(int fromDirectory, const char* from, int toDirectory, const char* to) {
    struct stat file {};
    struct stat met {};
    if (::fstatat(fromDirectory, from, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(toDirectory, to, &met, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return file.st_dev == met.st_dev && file.st_ino == met.st_ino && file.st_nlink == 1 &&
           !S_ISDIR(file.st_mode) && baseName(from) != baseName(to) &&
           !differsInCaseOnly(baseName(from), baseName(to));
}

// Whether to is taken by anything but the file at from.
bool takenBesides(int fromDirectory, const char* from, int toDirectory, const char* to) {
    return lookFresh(toDirectory, to) == 0 && !isStaleAlias(fromDirectory, from, toDirectory, to);
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

FsStatus accessStatus(const char* path, int mode) {
    return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS) == 0 ? FsStatus::Ok
                                                              : statusFromErrno(errno);
}

// A directory tells nothing of how it compares names, so ask it: a name with
// its ASCII letters flipped that is not listed but still opens is the same
// file under another case. One look-up per directory, not per row.
bool foldsAsciiCase(int directory, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::string flipped = name;
        bool letters = false;
        for (char& c : flipped) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                c = static_cast<char>(c ^ 0x20);
                letters = true;
            }
        }
        if (!letters)
            continue;
        for (const std::string& other : names) {
            if (other == flipped)
                return false; // both spellings are there: case counts
        }
        struct stat info {};
        return ::fstatat(directory, flipped.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
    return false;
}

DirectoryListing::Kind kindOf(unsigned char type) {
    switch (type) {
    case DT_REG:
        return DirectoryListing::Kind::File;
    case DT_DIR:
        return DirectoryListing::Kind::Folder;
    case DT_LNK:
        return DirectoryListing::Kind::Link;
    case DT_UNKNOWN:
        return DirectoryListing::Kind::Unknown;
    default:
        return DirectoryListing::Kind::Other;
    }
}

void readNames(DIR* stream, DirectoryListing& listing) {
    while (const dirent* entry = ::readdir(stream)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        listing.names.emplace_back(name);
        listing.kinds.push_back(kindOf(entry->d_type));
    }
}

// Reads names and limits from fd, an open directory, and closes it.
void readListing(int fd, DirectoryListing& listing) {
    if (fd < 0)
        return;
    const long nameMax = ::fpathconf(fd, _PC_NAME_MAX);
    if (nameMax > 0)
        listing.nameMax = static_cast<std::size_t>(nameMax);
    DIR* stream = ::fdopendir(fd);
    if (!stream) {
        ::close(fd);
        return;
    }
    errno = 0;
    readNames(stream, listing);
    listing.listed = errno == 0;
    if (listing.listed) {
        listing.foldsCase = foldsAsciiCase(fd, listing.names);
    } else {
        listing.names.clear();
        listing.kinds.clear();
    }
    ::closedir(stream);
}

} // namespace

FsStatus statusFromErrno(int error) {
    switch (error) {
    case 0:
        return FsStatus::Ok;
    case EEXIST:
    case ENOTEMPTY:
        return FsStatus::TargetExists;
    case ENOENT:
    case ENOTDIR:
        return FsStatus::SourceMissing;
    case EACCES:
    case EPERM:
        return FsStatus::AccessDenied;
    case EROFS:
        return FsStatus::ReadOnlyFileSystem;
    case ENAMETOOLONG:
    case EILSEQ:
        return FsStatus::InvalidName;
    case ENOSPC:
    case EDQUOT:
        return FsStatus::DiskFull;
    default:
        return FsStatus::Refused;
    }
}

std::optional<FileAttributes> PosixFileSystem::getAttributes(const std::string& path) {
    struct stat info {};
    if (hasNul(path) || ::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(info.st_mode & 07777);
    return FileAttributes{bits, (bits & 0222) == 0};
}

FsStatus PosixFileSystem::setAttributes(const std::string& path, const FileAttributes& attributes) {
    if (hasNul(path))
        return FsStatus::InvalidName;
    mode_t mode = static_cast<mode_t>(attributes.bits & 07777);
    if (attributes.readOnly)
        mode &= ~static_cast<mode_t>(0222);
    else if ((mode & 0222) == 0)
        mode |= S_IWUSR;
    if (::chmod(path.c_str(), mode) != 0)
        return statusFromErrno(errno);
    return FsStatus::Ok;
}

int PosixFileSystem::renameExclusive(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int PosixFileSystem::renameExclusiveAt(int fromDirectory, const char* from, int toDirectory,
                                       const char* to) {
    return ::renameat2(fromDirectory, from, toDirectory, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int PosixFileSystem::linkAt(int fromDirectory, const char* from, int toDirectory, const char* to) {
    return ::linkat(fromDirectory, from, toDirectory, to, 0) == 0 ? 0 : errno;
}

int PosixFileSystem::renamePlainAt(int fromDirectory, const char* from, int toDirectory,
                                   const char* to) {
    return ::renameat(fromDirectory, from, toDirectory, to) == 0 ? 0 : errno;
}

// Calls by path keep going through the path seam.
int PosixFileSystem::exclusive(int fromDirectory, const char* from, int toDirectory,
                               const char* to) {
    if (fromDirectory == AT_FDCWD && toDirectory == AT_FDCWD)
        return renameExclusive(from, to);
    return renameExclusiveAt(fromDirectory, from, toDirectory, to);
}

FsStatus PosixFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
    return renameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// How file systems without the no-replace flag refuse it: FUSE and network
// mounts answer EINVAL, ENOSYS or EOPNOTSUPP, and some EPERM. EPERM also
// means a file that may not be renamed at all; the ways after it meet the
// same refusal then.
bool refusesFlag(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}
constexpr int notLinkable = -1;

// How file systems without hard links refuse one (FAT and exFAT: EPERM).
bool refusesLink(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// Whether the folder of path lists its very name, byte for byte; unknown
// where the folder cannot be read.
bool listsExactly(int directory, const std::string& path, bool unknown = true) {
    const std::string folder = directoryOf(path);
    const int fd = ::openat(directory, folder.empty() ? "." : folder.c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return unknown;
    DIR* stream = ::fdopendir(fd);
    if (!stream) {
        ::close(fd);
        return unknown;
    }
    const std::string_view name = baseName(path);
    bool listed = false;
    while (const dirent* entry = ::readdir(stream)) {
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    }
    ::closedir(stream);
    return listed;
}

} // namespace

FsStatus PosixFileSystem::renameNoReplaceAt(int fromDirectory, const std::string& from,
                                            int toDirectory, const std::string& to,
                                            RenameWays* ways) {
    if (from.empty())
        return FsStatus::SourceMissing;
    // c_str() would cut a path at its first NUL and name some other file.
    if (to.empty() || hasNul(from) || hasNul(to))
        return FsStatus::InvalidName;
    RenameWays once;
    RenameWays& learnt = ways ? *ways : once;
    const int error = moveNoReplace(fromDirectory, from.c_str(), toDirectory, to.c_str(), learnt);
    if (error == 0)
        return FsStatus::Ok;
    // On a file system that ignores case, a change of case alone finds "the
    // target" to be the file itself. A second hard link of the same file looks
    // alike, but moving it through a temporary name would leave a name no
    // journal knows of if the program were killed in between; it is refused.
    if (error == EEXIST && isCaseAlias(fromDirectory, from, toDirectory, to, learnt)) {
        const std::optional<FileIdentity> file = identifyAt(fromDirectory, from.c_str());
        if (file && !file->isDirectory && file->links > 1 &&
            sameFile(fromDirectory, from.c_str(), toDirectory, to.c_str()))
            return FsStatus::SameFileLink;
        return renameThroughTemporary(fromDirectory, from, toDirectory, to, learnt);
    }
    return error < 0 ? FsStatus::Refused : statusFromErrno(error);
}

// The safest way the file system takes, learnt once per session: a way is
// left for the next only on the refusals that say the file system lacks it,
// and the way after it is kept only once it has renamed a file.
int PosixFileSystem::moveNoReplace(int fromDirectory, const char* from, int toDirectory,
                                   const char* to, RenameWays& ways) {
    if (ways.way == NoReplaceWay::Exclusive) {
        const int error = exclusive(fromDirectory, from, toDirectory, to);
        if (!refusesFlag(error))
            return error;
        if (error != EPERM)
            ways.way = NoReplaceWay::LinkThenUnlink;
    }
    if (ways.way != NoReplaceWay::CheckThenRename) {
        const int error = linkThenUnlink(fromDirectory, from, toDirectory, to);
        // No link moves a folder: for it the look is the safest way there is,
        // which tells nothing of what the file system does with files.
        if (error == notLinkable)
            return checkThenRename(fromDirectory, from, toDirectory, to);
        if (!refusesLink(error)) {
            if (error == 0)
                ways.way = NoReplaceWay::LinkThenUnlink;
            return error;
        }
    }
    const int error = checkThenRename(fromDirectory, from, toDirectory, to);
    if (error == 0)
        ways.way = NoReplaceWay::CheckThenRename;
    return error;
}

// link() refuses an existing target just as atomically as the flag would.
// notLinkable: not a regular file, which this way cannot move.
int PosixFileSystem::linkThenUnlink(int fromDirectory, const char* from, int toDirectory,
                                    const char* to) {
    struct stat info {};
    if (::fstatat(fromDirectory, from, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return notLinkable;
    if (const int error = linkAt(fromDirectory, from, toDirectory, to))
        return error;
    if (::unlinkat(fromDirectory, from, 0) != 0) {
        const int error = errno;
        ::unlinkat(toDirectory, to, 0);
        return error;
    }
    return 0;
}

// The new name is looked at just before the rename, never earlier: the window
// in which another program could make a file there is one call long.
int PosixFileSystem::checkThenRename(int fromDirectory, const char* from, int toDirectory,
                                     const char* to) {
    const int look = lookFresh(toDirectory, to);
    if (look == 0 && !isStaleAlias(fromDirectory, from, toDirectory, to))
        return EEXIST;
    if (look != 0 && look != ENOENT)
        return look;
    return renamePlainAt(fromDirectory, from, toDirectory, to);
}

// The taken new name is the file itself: the same inode (a file system that
// folds case in the kernel), or, where a FUSE layer numbers each spelling on
// its own, a change of case alone in a folder that does not list the new
// spelling, which then only reached the old file. Which of the two a file
// system is, is learnt at its first such row.
bool PosixFileSystem::isCaseAlias(int fromDirectory, const std::string& from, int toDirectory,
                                  const std::string& to, RenameWays& ways) {
    if (sameFile(fromDirectory, from.c_str(), toDirectory, to.c_str()))
        return true;
    if (fromDirectory != toDirectory || directoryOf(from) != directoryOf(to) ||
        !differsInCaseOnly(baseName(from), baseName(to)))
        return false;
    if (ways.foldsCase < 0)
        ways.foldsCase = listsExactly(toDirectory, to) ? 0 : 1;
    return ways.foldsCase == 1;
}

// Moving the file aside tells an alias from another file: an alias vanishes
// with it, another file stays, and then the file goes back to its old name.
// The name aside follows from the row's two names, so an undo finds a file a
// stop between the two steps left there, or one that could take neither the
// new name nor its old one back (LeftAside: the run's journal keeps it).
FsStatus PosixFileSystem::renameThroughTemporary(int fromDirectory, const std::string& from,
                                                 int toDirectory, const std::string& to,
                                                 RenameWays& ways) {
    const std::string temporary = directoryOf(from) + caseStepName(baseName(from), baseName(to));
    int error = moveNoReplace(fromDirectory, from.c_str(), fromDirectory, temporary.c_str(), ways);
    if (error != 0)
        return error == EEXIST || error < 0 ? FsStatus::Refused : statusFromErrno(error);
    FsStatus status = FsStatus::TargetExists;
    if (!takenBesides(fromDirectory, temporary.c_str(), toDirectory, to.c_str())) {
        error = moveNoReplace(fromDirectory, temporary.c_str(), toDirectory, to.c_str(), ways);
        if (error == 0)
            return FsStatus::Ok;
        status = error < 0 ? FsStatus::Refused : statusFromErrno(error);
    }
    if (moveNoReplace(fromDirectory, temporary.c_str(), fromDirectory, from.c_str(), ways) != 0)
        return FsStatus::LeftAside;
    return status;
}

DirectoryListing PosixFileSystem::listDirectory(const std::string& directory) {
    DirectoryListing listing;
    if (hasNul(directory)) {
        listing.status = FsStatus::InvalidName;
        return listing;
    }
    const std::string path = directory.empty() ? std::string(".") : directory;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        listing.status = statusFromErrno(errno);
        return listing;
    }
    if (!S_ISDIR(info.st_mode)) {
        listing.status = FsStatus::SourceMissing; // the rename's ENOTDIR
        return listing;
    }
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    const uid_t user = ::geteuid();
    listing.stickyForeign = (info.st_mode & S_ISVTX) != 0 && user != 0 && info.st_uid != user;
    listing.search = accessStatus(path.c_str(), X_OK);
    listing.change = accessStatus(path.c_str(), W_OK);
    // A directory that may be searched but not read still takes renames.
    readListing(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), listing);
    return listing;
}

// Through the handle, the listing describes the very directory the renames
// will meet. Reading it means looking up "." inside it, which takes search
// permission; without that, the path is read as it always was.
DirectoryListing PosixFileSystem::listDirectoryAt(int handle, const std::string& path) {
    struct stat info {};
    if (handle < 0 || ::fstat(handle, &info) != 0 || !S_ISDIR(info.st_mode))
        return listDirectory(path);
    const int fd = ::openat(handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return listDirectory(path);
    DirectoryListing listing;
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    const uid_t user = ::geteuid();
    listing.stickyForeign = (info.st_mode & S_ISVTX) != 0 && user != 0 && info.st_uid != user;
    listing.search = FsStatus::Ok; // "." was looked up inside it just now
    listing.change =
        ::faccessat(fd, ".", W_OK, AT_EACCESS) == 0 ? FsStatus::Ok : statusFromErrno(errno);
    readListing(fd, listing);
    return listing;
}

ResolvedDirectory PosixFileSystem::resolveDirectory(const std::string& directory) {
    ResolvedDirectory resolved;
    if (hasNul(directory)) {
        resolved.status = FsStatus::InvalidName;
        return resolved;
    }
    char* real = ::realpath(directory.empty() ? "." : directory.c_str(), nullptr);
    if (!real) {
        resolved.status = statusFromErrno(errno);
        return resolved;
    }
    resolved.path = real;
    std::free(real);
    if (resolved.path.empty() || resolved.path.back() != '/')
        resolved.path += '/';
    // The folder's identity and kind through one handle, so both describe
    // the same folder even if the path changes in between.
    const int handle = ::open(resolved.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (handle >= 0 && ::fstat(handle, &info) == 0) {
        resolved.device = info.st_dev;
        resolved.inode = info.st_ino;
        resolved.kind = fileSystemKindOf(handle);
    }
    if (handle >= 0)
        ::close(handle);
    return resolved;
}

std::optional<FileIdentity> PosixFileSystem::identify(const std::string& path) {
    if (hasNul(path))
        return std::nullopt;
    return identifyAt(AT_FDCWD, path.c_str());
}

FsStatus PosixFileSystem::removeSecondName(const std::string& path, const FileIdentity& expected) {
    if (hasNul(path))
        return FsStatus::InvalidName;
    const std::optional<FileIdentity> file = identifyAt(AT_FDCWD, path.c_str());
    if (!file)
        return FsStatus::SourceMissing;
    // One link only: the other name is the same entry under another letter
    // case, and removing this one would remove the file.
    if (!file->sameFileAs(expected) || file->isDirectory || file->links < 2)
        return FsStatus::Refused;
    return ::unlink(path.c_str()) == 0 ? FsStatus::Ok : statusFromErrno(errno);
}

namespace {

bool sameBytes(int a, int b) {
    char left[65536];
    char right[sizeof left];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(a, left, sizeof left, at);
        if (got < 0 || ::pread(b, right, sizeof right, at) != got)
            return false;
        if (got == 0)
            return true;
        if (std::memcmp(left, right, static_cast<std::size_t>(got)) != 0)
            return false;
        at += got;
    }
}

// Two entries of their own, not one entry under two spellings: a folder
// that folds case beyond ASCII finds "Été.t" under "été.t" with the same
// bytes and one link, and removing that name would remove the file.
bool twoEntries(const std::string& path, const std::string& original) {
    struct stat a {};
    struct stat b {};
    const std::string folder = directoryOf(path);
    const std::string originalFolder = directoryOf(original);
    if (::stat(folder.empty() ? "." : folder.c_str(), &a) != 0 ||
        ::stat(originalFolder.empty() ? "." : originalFolder.c_str(), &b) != 0)
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino && baseName(path) == baseName(original))
        return false;
    return listsExactly(AT_FDCWD, path, false) && listsExactly(AT_FDCWD, original, false);
}

} // namespace

FsStatus PosixFileSystem::removeDuplicateName(const std::string& path,
                                              const std::string& original) {
    if (hasNul(path) || hasNul(original) || path == original || !twoEntries(path, original))
        return FsStatus::Refused;
    const OpenFile copy(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const OpenFile file(original, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (copy.fd() < 0 || file.fd() < 0)
        return FsStatus::Refused;
    struct stat a {};
    struct stat b {};
    if (::fstat(copy.fd(), &a) != 0 || ::fstat(file.fd(), &b) != 0 || !S_ISREG(a.st_mode) ||
        a.st_mode != b.st_mode || a.st_uid != b.st_uid || a.st_size != b.st_size ||
        a.st_mtim.tv_sec != b.st_mtim.tv_sec || a.st_mtim.tv_nsec != b.st_mtim.tv_nsec)
        return FsStatus::Refused;
    // Two names of one file show the same link count, more than one where
    // links are counted and one where they are not (sshfs).
    if (a.st_nlink != b.st_nlink || !sameBytes(copy.fd(), file.fd()))
        return FsStatus::Refused;
    return ::unlink(path.c_str()) == 0 ? FsStatus::Ok : statusFromErrno(errno);
}

// identify keeps no state, so any thread may call it; it only pays where the
// process may run on two processors at once.
bool PosixFileSystem::identifiesAlongside() const {
    static const bool twoProcessors = [] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        return ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 1;
    }();
    return twoProcessors;
}

namespace {

// Digests for identities: 32 bits, never 0 (0 is "not known").
std::uint32_t digest(std::initializer_list<std::uint64_t> values) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint64_t value : values) {
        hash ^= value;
        hash *= 0x100000001b3ull;
        hash ^= hash >> 29;
    }
    const auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    return folded ? folded : 1;
}

// Where no birth time is kept: the file handle the file system would give
// an NFS client, which holds the inode's generation (a new one each time the
// inode is given out). One more look-up, so only there.
// A FUSE layer's handle holds its own node number where the file's inode
// number should be: through ntfs-3g that number is new for each name and each
// mount, so the handle would call the renamed file another. Such a handle
// (the 64-bit type, whose number is not the inode's) gives no stamp.
bool handleNamesInode(const unsigned char* bytes, unsigned size, std::uint64_t inode) {
    if (size < 8)
        return false;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    std::memcpy(&high, bytes, 4);
    std::memcpy(&low, bytes + 4, 4);
    std::uint64_t whole = 0;
    std::memcpy(&whole, bytes, 8);
    return whole == inode || ((std::uint64_t{high} << 32) | low) == inode;
}

std::uint32_t handleDigest(int directory, const char* name, std::uint64_t inode) {
    struct {
        struct file_handle handle;
        unsigned char bytes[MAX_HANDLE_SZ];
    } buffer{};
    buffer.handle.handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (::name_to_handle_at(directory, name, &buffer.handle, &mount, 0) != 0)
        return 0;
    constexpr int inode64WithGeneration = 0x81;
    if (buffer.handle.handle_type == inode64WithGeneration &&
        !handleNamesInode(buffer.bytes, buffer.handle.handle_bytes, inode))
        return 0;
    std::uint64_t hash = static_cast<std::uint64_t>(buffer.handle.handle_type);
    std::uint32_t result = 0;
    for (unsigned k = 0; k < buffer.handle.handle_bytes; k += 8) {
        std::uint64_t word = 0;
        for (unsigned b = k; b < k + 8 && b < buffer.handle.handle_bytes; ++b)
            word = word << 8 | buffer.bytes[b];
        result = digest({hash, word});
        hash = result;
    }
    return result ? result : digest({hash});
}

} // namespace

std::optional<FileIdentity> PosixFileSystem::identifyAt(int directory, const char* name) {
    struct statx info {};
    if (::statx(directory, name, AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_NLINK | STATX_UID | STATX_SIZE | STATX_MTIME |
                    STATX_BTIME,
                &info) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.device = ::makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    identity.links = info.stx_nlink;
    identity.isDirectory = S_ISDIR(info.stx_mode);
    identity.isLink = S_ISLNK(info.stx_mode);
    // The program never changes its user: asked once, not once a file.
    static const uid_t user = ::geteuid();
    identity.ownedByUser = user == 0 || info.stx_uid == user;
    const std::uint64_t fixed = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    identity.fixed = (info.stx_attributes & info.stx_attributes_mask & fixed) != 0;
    const bool born = (info.stx_mask & STATX_BTIME) != 0;
    identity.generation =
        born ? digest({static_cast<std::uint64_t>(info.stx_btime.tv_sec), info.stx_btime.tv_nsec})
             : handleDigest(directory, name, info.stx_ino);
    // Whole seconds of birth and even seconds of modification: what FAT and
    // exFAT keep on the volume, so the digest is the same after a remount.
    identity.content = digest({info.stx_size, static_cast<std::uint64_t>(info.stx_mtime.tv_sec) / 2,
                               born ? static_cast<std::uint64_t>(info.stx_btime.tv_sec) : 0});
    return identity;
}

namespace {

// A whole listing collected from one of the each-inode passes.
template <typename Pass> std::optional<DirectoryInodes> collectInodes(Pass pass) {
    DirectoryInodes listing;
    const bool whole = pass(listing.device, [&listing](std::string_view name, std::uint64_t inode) {
        listing.names.append(name).append(1, '\0');
        listing.inodes.push_back(inode);
    });
    if (!whole)
        return std::nullopt;
    return listing;
}

} // namespace

std::optional<DirectoryInodes> PosixFileSystem::listInodes(const std::string& directory) {
    return collectInodes([&](std::uint64_t& device, const RenameSession::InodeVisitor& visit) {
        return eachInode(directory, device, visit);
    });
}

std::optional<DirectoryInodes> PosixFileSystem::listInodesAt(int handle) {
    return collectInodes([&](std::uint64_t& device, const RenameSession::InodeVisitor& visit) {
        return eachInodeAt(handle, device, visit);
    });
}

bool PosixFileSystem::eachInode(const std::string& directory, std::uint64_t& device,
                                const RenameSession::InodeVisitor& visit) {
    if (hasNul(directory))
        return false;
    return readInodes(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), device, visit);
}

bool PosixFileSystem::eachInodeAt(int handle, std::uint64_t& device,
                                  const RenameSession::InodeVisitor& visit) {
    return readInodes(::openat(handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), device, visit);
}

bool PosixFileSystem::readInodes(int fd, std::uint64_t& device,
                                 const RenameSession::InodeVisitor& visit) {
    if (fd < 0)
        return false;
    struct stat info {};
    DIR* stream = ::fstat(fd, &info) == 0 ? ::fdopendir(fd) : nullptr;
    if (!stream) {
        ::close(fd);
        return false;
    }
    // Closed however visit leaves.
    struct Close {
        DIR* stream;
        ~Close() { ::closedir(stream); }
    } close{stream};
    device = info.st_dev;
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        visit(entry->d_name, entry->d_ino);
        errno = 0;
    }
    return errno == 0;
}

PosixFileSystem& posixFileSystem() {
    static HandleFileSystem instance;
    return instance;
}

} // namespace quorbel
