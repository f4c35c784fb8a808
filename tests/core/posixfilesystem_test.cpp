// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/handlefilesystem.h"
#include "platform/posixfilesystem.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace quorbel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Acts like a file system that does not know RENAME_NOREPLACE.
class FlagRefusingFileSystem : public PosixFileSystem {
protected:
    int renameExclusive(const char*, const char*) override { return EINVAL; }
};

// The same through directory handles, counting its calls.
class FlagRefusingAtFileSystem : public HandleFileSystem {
public:
    int flagCalls = 0;
    int plainCalls = 0;

protected:
    int renameExclusiveAt(int, const char*, int, const char*) override {
        return ++flagCalls, EINVAL;
    }
    int renamePlainAt(int fromDirectory, const char* from, int toDirectory,
                      const char* to) override {
        ++plainCalls;
        return HandleFileSystem::renamePlainAt(fromDirectory, from, toDirectory, to);
    }
};

ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(PosixErrno, EveryRefusalMapsToItsStatus) {
    EXPECT_EQ(statusFromErrno(EEXIST), FsStatus::TargetExists);
    EXPECT_EQ(statusFromErrno(ENOTEMPTY), FsStatus::TargetExists);
    EXPECT_EQ(statusFromErrno(ENOENT), FsStatus::SourceMissing);
    EXPECT_EQ(statusFromErrno(EACCES), FsStatus::AccessDenied);
    EXPECT_EQ(statusFromErrno(EPERM), FsStatus::AccessDenied);
    EXPECT_EQ(statusFromErrno(EROFS), FsStatus::ReadOnlyFileSystem);
    EXPECT_EQ(statusFromErrno(ENAMETOOLONG), FsStatus::InvalidName);
    EXPECT_EQ(statusFromErrno(ENOSPC), FsStatus::DiskFull);
    EXPECT_EQ(statusFromErrno(EDQUOT), FsStatus::DiskFull);
    EXPECT_EQ(statusFromErrno(EBUSY), FsStatus::Refused);
    EXPECT_EQ(statusFromErrno(EXDEV), FsStatus::Refused);
}

TEST(PosixRename, PathsThatCannotReachTheKernelIntactAreRefusedUpFront) {
    TempDir dir;
    dir.write("a", "a");
    PosixFileSystem posix;
    EXPECT_EQ(posix.renameNoReplace("", dir.prefix() + "b"), FsStatus::SourceMissing);
    // Cut at the NUL, this path would name the existing file "a".
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "b", dir.prefix() + std::string("a\0x", 3)),
              FsStatus::InvalidName);
    EXPECT_EQ(dir.read("a"), "a");
}

// A second hard link has the same inode as the source, like a case alias, but
// is a different file name: it is refused with its own word, without ever
// moving the file to a temporary name, and both names survive.
TEST(PosixRename, HardLinkTargetIsReportedAndBothNamesStay) {
    TempDir dir;
    dir.write("a", "same");
    fs::create_hard_link(dir.path() / "a", dir.path() / "b");
    EXPECT_EQ(posixFileSystem().renameNoReplace(dir.prefix() + "a", dir.prefix() + "b"),
              FsStatus::SameFileLink);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(dir.read("a"), "same");
    EXPECT_EQ(inodeOf(dir.path() / "a"), inodeOf(dir.path() / "b"));
}

TEST(PosixRename, FallbackWithoutTheFlagMovesARegularFile) {
    TempDir dir;
    dir.write("a", "moved");
    const ino_t inode = inodeOf(dir.path() / "a");
    FlagRefusingFileSystem posix;
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "a", dir.prefix() + "b"), FsStatus::Ok);
    EXPECT_FALSE(fs::exists(dir.path() / "a"));
    EXPECT_EQ(dir.read("b"), "moved");
    EXPECT_EQ(inodeOf(dir.path() / "b"), inode);
}

TEST(PosixRename, FallbackWithoutTheFlagNeverReplaces) {
    TempDir dir;
    dir.write("a", "a");
    dir.write("b", "keep");
    FlagRefusingFileSystem posix;
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "a", dir.prefix() + "b"),
              FsStatus::TargetExists);
    EXPECT_EQ(dir.read("a"), "a");
    EXPECT_EQ(dir.read("b"), "keep");
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "gone", dir.prefix() + "c"),
              FsStatus::SourceMissing);
    // No link moves a folder: it is renamed after a look at its new name,
    // never onto a taken one.
    fs::create_directory(dir.path() / "sub");
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "sub", dir.prefix() + "b"),
              FsStatus::TargetExists);
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
    EXPECT_EQ(dir.read("b"), "keep");
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "sub", dir.prefix() + "c"), FsStatus::Ok);
    EXPECT_TRUE(fs::is_directory(dir.path() / "c"));
}

TEST(PosixRename, RefusedWhenTheDirectoryDeniesWriting) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission checks do not apply to root";
    TempDir dir;
    dir.write("a", "a");
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const FsStatus status =
        posixFileSystem().renameNoReplace(dir.prefix() + "a", dir.prefix() + "b");
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(status, FsStatus::AccessDenied);
}

TEST(PosixAttributes, ReadOnlyMarkRoundTrips) {
    TempDir dir;
    dir.write("a", "a");
    fs::permissions(dir.path() / "a", fs::perms(0640));
    PosixFileSystem posix;
    const auto original = posix.getAttributes(dir.prefix() + "a");
    ASSERT_TRUE(original);
    EXPECT_FALSE(original->readOnly);
    FileAttributes locked = *original;
    locked.readOnly = true;
    EXPECT_EQ(posix.setAttributes(dir.prefix() + "a", locked), FsStatus::Ok);
    EXPECT_EQ(fs::status(dir.path() / "a").permissions(), fs::perms(0440));
    EXPECT_TRUE(posix.getAttributes(dir.prefix() + "a")->readOnly);
    EXPECT_EQ(posix.setAttributes(dir.prefix() + "a", *original), FsStatus::Ok);
    EXPECT_EQ(fs::status(dir.path() / "a").permissions(), fs::perms(0640));
    EXPECT_FALSE(posix.getAttributes(dir.prefix() + "gone"));
}

// Acts like exFAT through FUSE: neither the no-replace flag nor hard links,
// each refusal counted.
class NoLinkFileSystem : public HandleFileSystem {
public:
    int flagCalls = 0;
    int linkCalls = 0;
    int plainCalls = 0;

protected:
    int renameExclusive(const char*, const char*) override { return ++flagCalls, EINVAL; }
    int renameExclusiveAt(int, const char*, int, const char*) override {
        return ++flagCalls, EINVAL;
    }
    int linkAt(int, const char*, int, const char*) override { return ++linkCalls, EPERM; }
    int renamePlainAt(int fromDirectory, const char* from, int toDirectory,
                      const char* to) override {
        ++plainCalls;
        return HandleFileSystem::renamePlainAt(fromDirectory, from, toDirectory, to);
    }
};

TEST(PosixRename, FallbackWithoutLinksLooksBeforeItRenamesAndNeverReplaces) {
    TempDir dir;
    dir.write("a", "a");
    dir.write("b", "keep");
    fs::create_directory(dir.path() / "sub");
    NoLinkFileSystem posix;
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "a", dir.prefix() + "b"),
              FsStatus::TargetExists);
    EXPECT_EQ(posix.plainCalls, 0);
    EXPECT_EQ(dir.read("a"), "a");
    EXPECT_EQ(dir.read("b"), "keep");
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "a", dir.prefix() + "c"), FsStatus::Ok);
    EXPECT_EQ(dir.read("c"), "a");
    // Such file systems rename folders the same way.
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "sub", dir.prefix() + "sub2"), FsStatus::Ok);
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub2"));
    EXPECT_EQ(posix.renameNoReplace(dir.prefix() + "gone", dir.prefix() + "d"),
              FsStatus::SourceMissing);
}

// A session asks a file system once which way it takes: the refusals of the
// flag and the link are met at the first rename, not at every row.
TEST(PosixRename, ASessionLearnsTheWayOnce) {
    TempDir dir;
    NoLinkFileSystem posix;
    const auto session = posix.openSession();
    for (int i = 0; i < 5; ++i) {
        dir.write("f" + std::to_string(i), std::to_string(i));
        EXPECT_EQ(session->rename(dir.prefix(), "f" + std::to_string(i), dir.prefix(),
                                  "g" + std::to_string(i)),
                  FsStatus::Ok);
        EXPECT_EQ(dir.read("g" + std::to_string(i)), std::to_string(i));
    }
    EXPECT_EQ(posix.flagCalls, 1);
    EXPECT_EQ(posix.linkCalls, 1);
    EXPECT_EQ(posix.plainCalls, 5);
}

// A file system that keeps hard links keeps renaming by link, even after a
// row whose name was taken.
TEST(PosixRename, ASessionKeepsTheLinkWayWhereLinksWork) {
    TempDir dir;
    dir.write("a", "a");
    dir.write("b", "b");
    dir.write("taken", "taken");
    FlagRefusingAtFileSystem posix;
    const auto session = posix.openSession();
    EXPECT_EQ(session->rename(dir.prefix(), "a", dir.prefix(), "taken"), FsStatus::TargetExists);
    EXPECT_EQ(session->rename(dir.prefix(), "a", dir.prefix(), "a2"), FsStatus::Ok);
    EXPECT_EQ(session->rename(dir.prefix(), "b", dir.prefix(), "b2"), FsStatus::Ok);
    EXPECT_EQ(posix.flagCalls, 1);
    EXPECT_EQ(posix.plainCalls, 0);
    EXPECT_EQ(dir.read("taken"), "taken");
    EXPECT_EQ(dir.read("b2"), "b");
}

} // namespace
} // namespace quorbel
