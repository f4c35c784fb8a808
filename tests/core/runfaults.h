// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the run's fault tests inject: a file system that dies at its k-th
// call, a journal whose k-th write fails, a journal cut back to its last sync
// by a power cut, and a file system without the no-replace flag.

#include "platform/handlefilesystem.h"
#include "platform/posixfilesystem.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamejournal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel::test {

namespace fs = std::filesystem;

// What a directory holds: each name with its content and its inode, so a file
// that comes back under its name but as another file is caught too. A folder
// or a link is there by its name and inode alone.
using Snapshot = std::map<std::string, std::pair<std::string, ino_t>>;

inline Snapshot snapshot(const fs::path& directory) {
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::string content;
        std::error_code error;
        if (!entry.is_symlink(error) && entry.is_regular_file(error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        files[entry.path().filename().string()] = {content, info.st_ino};
    }
    return files;
}

// Stands for the program dying at an exact point: nothing after it runs.
struct Killed {};

// Holds the run's renames until its helper thread has looked at every file it
// will look at beside them, so the helper is as far ahead as it can ever get,
// on any machine, with no sleep. How many files the helper looks at beside
// each batch is learnt from a first run: which batches it may look at early
// depends on the rows alone, never on timing.
class LookAheadLatch {
public:
    // A batch's records are about to be written: its renames follow, and the
    // helper's looks from now on are at the batch after it.
    void batchBegins() {
        const std::lock_guard lock(mutex_);
        ++batch_;
    }
    void looked() {
        if (std::this_thread::get_id() == runThread_)
            return;
        const std::lock_guard lock(mutex_);
        ++looks_[batch_];
        changed_.notify_all();
    }
    void beforeRename() {
        if (std::this_thread::get_id() != runThread_ || !latched_)
            return;
        std::unique_lock lock(mutex_);
        const bool ahead = changed_.wait_for(
            lock, std::chrono::seconds(30), [this] { return looks_[batch_] >= expected_[batch_]; });
        EXPECT_TRUE(ahead) << "the helper never looked at the files it did in the first run";
    }
    // What the first run saw becomes what every later run waits for.
    void latchAsRecorded() {
        const std::lock_guard lock(mutex_);
        expected_ = looks_;
        looks_.clear();
        batch_ = 0;
        latched_ = true;
    }
    int looksAhead() const {
        int looks = 0;
        for (const auto& [batch, count] : looks_)
            looks += count;
        return looks;
    }

private:
    const std::thread::id runThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    int batch_ = 0;
    std::map<int, int> looks_;
    std::map<int, int> expected_;
    bool latched_ = false;
};

// Counts every call the run makes to the file system and dies at the chosen one,
// before it reaches the disk. Alongside, the run looks at the files of its
// next batch from its helper thread, so the call that dies may be the
// helper's while the renames go on.
class DyingFileSystem : public RenameFileSystem {
public:
    explicit DyingFileSystem(long dieAt, bool alongside = false, LookAheadLatch* latch = nullptr)
        : dieAt_(dieAt), alongside_(alongside), latch_(latch) {}

    bool renameNeedsWritable() const override { return inner_.renameNeedsWritable(); }
    bool identifiesAlongside() const override { return alongside_; }
    std::optional<FileAttributes> getAttributes(const std::string& path) override {
        step();
        return inner_.getAttributes(path);
    }
    FsStatus setAttributes(const std::string& path, const FileAttributes& attributes) override {
        step();
        return inner_.setAttributes(path, attributes);
    }
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        step();
        if (latch_)
            latch_->beforeRename();
        return inner_.renameNoReplace(from, to);
    }
    DirectoryListing listDirectory(const std::string& directory) override {
        step();
        return inner_.listDirectory(directory);
    }
    ResolvedDirectory resolveDirectory(const std::string& directory) override {
        step();
        return inner_.resolveDirectory(directory);
    }
    std::optional<DirectoryInodes> listInodes(const std::string& directory) override {
        step();
        return inner_.listInodes(directory);
    }
    std::optional<FileIdentity> identify(const std::string& path) override {
        step();
        if (latch_)
            latch_->looked();
        return inner_.identify(path);
    }
    long calls() const { return calls_; }

private:
    void step() {
        if (calls_++ == dieAt_)
            throw Killed{};
    }
    PosixFileSystem inner_;
    long dieAt_;
    bool alongside_;
    LookAheadLatch* latch_;
    std::atomic<long> calls_ = 0;
};

// The program's own file system, renaming relative to directory handles, dying
// before its k-th rename reaches the disk.
class DyingHandles : public HandleFileSystem {
public:
    explicit DyingHandles(long dieAt, bool alongside = true)
        : dieAt_(dieAt), alongside_(alongside) {}
    long calls() const { return calls_; }
    bool identifiesAlongside() const override {
        return alongside_ && HandleFileSystem::identifiesAlongside();
    }

protected:
    int renameExclusive(const char* from, const char* to) override {
        step();
        return HandleFileSystem::renameExclusive(from, to);
    }
    int renameExclusiveAt(int fromDirectory, const char* from, int toDirectory,
                          const char* to) override {
        step();
        return HandleFileSystem::renameExclusiveAt(fromDirectory, from, toDirectory, to);
    }

private:
    void step() {
        if (calls_++ == dieAt_)
            throw Killed{};
    }
    long dieAt_;
    bool alongside_;
    long calls_ = 0;
};

enum class WriteFault {
    None,
    DieBefore,   // the program dies before the k-th write
    DieHalfway,  // the k-th write reaches the disk in part, then the program dies
    FailHalfway, // the k-th write stops part way (a full disk); the run goes on
};

// The run's journal, with a fault at its k-th write. A write cut in part is
// made by writing it whole and cutting the file back, as the disk would hold it.
class FaultyJournal : public RunJournal {
public:
    FaultyJournal(JournalFile& journal, long faultAt, WriteFault fault,
                  LookAheadLatch* latch = nullptr)
        : journal_(journal), faultAt_(faultAt), fault_(fault), latch_(latch) {}

    bool beginPrepared() override {
        if (latch_)
            latch_->batchBegins();
        return RunJournal::beginPrepared();
    }
    bool beginBatch(const std::vector<Rename>& renames) override {
        return write([&] { return journal_.beginBatch(renames); });
    }
    bool endBatch(const std::vector<bool>& renamed) override {
        return write([&] { return journal_.endBatch(renamed); });
    }
    bool finish() override {
        return write([&] { return journal_.finish(); });
    }
    bool meetsInstead(const JournalOtherFile& file) override {
        return write([&] { return journal_.meetsInstead(file); });
    }
    void renamedInstead(const JournalOtherFile& file) override { journal_.renamedInstead(file); }
    long writes() const { return writes_; }

private:
    template <typename Write> bool write(Write whole) {
        if (writes_++ != faultAt_ || fault_ == WriteFault::None)
            return whole();
        if (fault_ == WriteFault::DieBefore)
            throw Killed{};
        const auto before = fs::file_size(journal_.path());
        whole();
        const auto after = fs::file_size(journal_.path());
        fs::resize_file(journal_.path(), before + (after - before) / 2);
        if (fault_ == WriteFault::DieHalfway)
            throw Killed{};
        return false;
    }

    JournalFile& journal_;
    long faultAt_;
    WriteFault fault_;
    LookAheadLatch* latch_;
    long writes_ = 0;
};

// The journal as the disk holds it after a power cut: what was synced, and
// nothing written since.
class PowerCutJournal : public JournalFile {
public:
    using JournalFile::JournalFile;
    void cutPower() const { fs::resize_file(path(), synced_); }

protected:
    bool syncData() override {
        synced_ = fs::file_size(path());
        return JournalFile::syncData();
    }

private:
    std::uintmax_t synced_ = 0;
};

// A journal started in the store as the run starts one, that loses every
// byte not synced when cutPower is called.
inline std::unique_ptr<PowerCutJournal> startPowerCutJournal(const JournalStore& store) {
    fs::create_directories(store.directory());
    const std::string path = store.directory() + "/run-000001.journal";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND, 0600);
    if (fd < 0)
        return nullptr;
    const std::string header = journalHeaderLine(1700000000);
    if (::write(fd, header.data(), header.size()) != static_cast<ssize_t>(header.size())) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PowerCutJournal>(fd, path);
}

// A file system without the no-replace flag, with hard links (sshfs, ntfs-3g)
// or without (exFAT and FAT through FUSE), stopped right after its k-th call
// of the ways that stand in for the flag: after a link and before its
// unlink, after a plain rename whose row is not recorded yet, after the first
// of the two steps of a change of case.
class FallbackHandles : public HandleFileSystem {
public:
    FallbackHandles(long dieAfter, bool links) : dieAfter_(dieAfter), links_(links) {}
    long calls() const { return calls_; }

protected:
    int renameExclusive(const char*, const char*) override { return EINVAL; }
    int renameExclusiveAt(int, const char*, int, const char*) override { return EINVAL; }
    int linkAt(int fromDirectory, const char* from, int toDirectory, const char* to) override {
        if (!links_)
            return EPERM;
        const int error = HandleFileSystem::linkAt(fromDirectory, from, toDirectory, to);
        step();
        return error;
    }
    int renamePlainAt(int fromDirectory, const char* from, int toDirectory,
                      const char* to) override {
        const int error = HandleFileSystem::renamePlainAt(fromDirectory, from, toDirectory, to);
        step();
        return error;
    }

private:
    void step() {
        if (calls_++ == dieAfter_)
            throw Killed{};
    }
    long dieAfter_;
    bool links_;
    long calls_ = 0;
};

} // namespace quorbel::test
