// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/handlefilesystem.h"

#include "platform/directoryhandles.h"

#include <climits>
#include <unordered_map>

namespace quorbel {
namespace {

// A rename session that goes through open directory handles where it can, and falls back to the
// path calls of the file system where no handle is had or the name cannot go by handle.
class HandleSession : public RenameSession {
public:
    // Only a reference is kept, so the file system must outlive the session; openSession passes
    // *this.
    explicit HandleSession(HandleFileSystem& fs) : fs_(fs) {}

    FsStatus rename(const std::string& directory, std::string_view name,
                    const std::string& newDirectory, std::string_view newName) override {
        if (!byHandle(directory, name) || !byHandle(newDirectory, newName))
            return byPath(directory, name, newDirectory, newName);
        const int from = handles_.handle(directory);
        // A rename within one directory reuses its handle, so a single look-up serves both sides.
        const int to = newDirectory == directory ? from : handles_.handle(newDirectory);
        // A directory whose handle reports replaced is answered as SourceMissing and never retried
        // by path.
        if (from == DirectoryHandles::replaced || to == DirectoryHandles::replaced)
            return FsStatus::SourceMissing;
        // Any other negative value means no handle could be had, so the rename goes by path.
        if (from < 0 || to < 0)
            return byPath(directory, name, newDirectory, newName);
        from_.assign(name);
        to_.assign(newName);
        // The learnt ways are kept per device of the source directory, so what one file system
        // refuses is not tried again there, and other file systems learn on their own.
        const FsStatus status = fs_.renameNoReplaceAt(from, from_, to, to_, &waysOf(from));
        if (status == FsStatus::Ok)
            handles_.renamed(directory, name);
        return status;
    }

    DirectoryListing listDirectory(const std::string& directory) override {
        const int handle = handles_.handle(directory);
        // A negative handle needs no branch here, since listDirectoryAt reads the path itself when
        // the handle is unusable.
        if (handle == DirectoryHandles::replaced) {
            DirectoryListing listing;
            listing.status = FsStatus::SourceMissing;
            return listing;
        }
        return fs_.listDirectoryAt(handle, directory);
    }

    std::optional<FileIdentity> identify(const std::string& directory,
                                         std::string_view name) override {
        // Names that fail byHandle get the unreachable value, so the joined path below decides.
        const int handle = byHandle(directory, name) ? handles_.handle(directory)
                                                     : DirectoryHandles::unreachable;
        if (handle == DirectoryHandles::replaced)
            return std::nullopt;
        from_.assign(name);
        if (handle < 0) {
            to_.assign(directory).append(name);
            return fs_.identify(to_);
        }
        // Only the handle branch checks for NUL, because c_str() would cut the name; identify by
        // path makes the same check itself.
        if (from_.find('\0') != std::string::npos)
            return std::nullopt;
        return fs_.identifyAt(handle, from_.c_str());
    }

    std::optional<DirectoryInodes> listInodes(const std::string& directory) override {
        const int handle = handles_.handle(directory);
        if (handle == DirectoryHandles::replaced)
            return std::nullopt;
        // The cases follow rename: replaced gives nothing, a negative handle uses the path, and
        // anything else uses the handle.
        return handle < 0 ? fs_.listInodes(directory) : fs_.listInodesAt(handle);
    }

    bool eachInode(const std::string& directory, std::uint64_t& device,
                   const InodeVisitor& visit) override {
        const int handle = handles_.handle(directory);
        if (handle == DirectoryHandles::replaced)
            return false;
        return handle < 0 ? fs_.eachInode(directory, device, visit)
                          : fs_.eachInodeAt(handle, device, visit);
    }

    void expectDirectory(const std::string& directory, std::uint64_t device,
                         std::uint64_t inode) override {
        handles_.expect(directory, device, inode);
    }

private:
    // A handle answers exactly as the path would for a plain name in a path
    // the kernel takes; anything else (an empty name, a name with a slash, a
    // path too long to pass) goes by path, which gives the refusal it always gave.
    static bool byHandle(const std::string& directory, std::string_view name) {
        // The joined length must stay under PATH_MAX; with a PATH_MAX of 4096, a directory of 4090
        // bytes and a name of 6 bytes make 4096, which goes by path.
        return !name.empty() && name.find('/') == std::string_view::npos &&
               directory.size() + name.size() < PATH_MAX;
    }

    FsStatus byPath(const std::string& directory, std::string_view name,
                    const std::string& newDirectory, std::string_view newName) {
        // The names are joined by plain append, so the directory is taken to end in '/' already.
        from_.assign(directory).append(name);
        to_.assign(newDirectory).append(newName);
        const FsStatus status = fs_.renameNoReplace(from_, to_);
        if (status == FsStatus::Ok)
            handles_.renamed(directory, name);
        return status;
    }

    // Per file system: each is asked once which no-replace way it takes.
    RenameWays& waysOf(int handle) {
        // lastWays_ points into ways_, and unordered_map keeps element addresses across inserts,
        // so the pointer stays valid as more devices are added; renames in a row on one device
        // skip the hash look-up.
        const std::uint64_t device = handles_.deviceOf(handle);
        if (lastWays_ && lastDevice_ == device)
            return *lastWays_;
        lastDevice_ = device;
        return *(lastWays_ = &ways_[device]);
    }

    HandleFileSystem& fs_;
    DirectoryHandles handles_;
    std::unordered_map<std::uint64_t, RenameWays> ways_;
    RenameWays* lastWays_ = nullptr;
    std::uint64_t lastDevice_ = 0;
    // Scratch strings kept across calls so their capacity is reused; each call assigns them before
    // use.
    std::string from_;
    std::string to_;
};

} // namespace

// Each session starts with an empty handle cache and learns its rename ways afresh.
std::unique_ptr<RenameSession> HandleFileSystem::openSession() {
    return std::make_unique<HandleSession>(*this);
}

} // namespace quorbel
