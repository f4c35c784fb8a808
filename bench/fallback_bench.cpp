// SPDX-License-Identifier: GPL-3.0-or-later
// The renames of file systems without the no-replace flag (exFAT and FAT
// through FUSE, sshfs, ntfs-3g) against a bare rename() loop on the same
// mount. QUORBEL_BENCH_MOUNT names a folder on the mount to measure; without
// it a temporary folder is used and the flag and the hard link are refused by
// the seams, so the look-then-rename way is what is measured there.
// QUORBEL_BENCH_FALLBACK_FILES sets the number of files (default 2,000).
#include "global/pathsplit.h"
#include "platform/handlefilesystem.h"
#include "renamelist/journaledrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The folder of the real mount, or a temporary one with the fallback forced.
bool onRealMount() {
    return std::getenv("QUORBEL_BENCH_MOUNT") != nullptr;
}

int fallbackFiles() {
    const char* count = std::getenv("QUORBEL_BENCH_FALLBACK_FILES");
    return count ? std::atoi(count) : 2000;
}

class NoFlagNoLink : public quorbel::HandleFileSystem {
protected:
    int renameExclusive(const char*, const char*) override { return EINVAL; }
    int renameExclusiveAt(int, const char*, int, const char*) override { return EINVAL; }
    int linkAt(int, const char*, int, const char*) override { return EPERM; }
};

// One folder of files IMG_<i>.jpg for one contender, renamed to B<i>.jpg.
class Folder {
public:
    explicit Folder(const std::string& name) {
        const char* mount = std::getenv("QUORBEL_BENCH_MOUNT");
        const fs::path base = mount ? fs::path(mount) : fs::temp_directory_path();
        path_ = (base / ("quorbel-fallback-" + std::to_string(::getpid()) + "-" + name)).string();
        fs::create_directories(path_);
        path_ += '/';
        for (int i = 0; i < fallbackFiles(); ++i) {
            oldNames_.push_back("IMG_" + std::to_string(i) + ".jpg");
            newNames_.push_back("B" + std::to_string(i) + ".jpg");
            const int fd = ::open((path_ + oldNames_.back()).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0)
                throw std::runtime_error("cannot create a file in " + path_);
            ::close(fd);
        }
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& path() const { return path_; }
    const std::vector<std::string>& oldNames() const { return oldNames_; }
    const std::vector<std::string>& newNames() const { return newNames_; }

    // Every file back under its old name, outside the timed part.
    void restore() const {
        const int dir = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; i < oldNames_.size(); ++i)
            ::renameat(dir, newNames_[i].c_str(), dir, oldNames_[i].c_str());
        ::close(dir);
    }

private:
    std::string path_;
    std::vector<std::string> oldNames_;
    std::vector<std::string> newNames_;
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The floor: one handle, one plain rename() per file, no look, no journal.
double bareLoop(const Folder& folder) {
    const auto start = Clock::now();
    const int dir = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i < folder.oldNames().size(); ++i)
        ::renameat(dir, folder.oldNames()[i].c_str(), dir, folder.newNames()[i].c_str());
    ::close(dir);
    return seconds(start);
}

// The platform's rename as the run calls it: through one session, which
// learns the way at its first rename.
double sessionLoop(const Folder& folder, quorbel::RenameFileSystem& fileSystem) {
    const auto start = Clock::now();
    const auto session = fileSystem.openSession();
    for (std::size_t i = 0; i < folder.oldNames().size(); ++i)
        session->rename(folder.path(), folder.oldNames()[i], folder.path(), folder.newNames()[i]);
    return seconds(start);
}

// The whole journaled run of the program over the folder.
double journaledRun(const Folder& folder, quorbel::RenameFileSystem& fileSystem,
                    const quorbel::JournalStore& store) {
    quorbel::RenameList list;
    std::vector<std::string> paths;
    for (const std::string& name : folder.oldNames())
        paths.push_back(folder.path() + name);
    list.fill(paths, quorbel::posixPathRule);
    for (int row = 1; row < list.RowCount(); ++row)
        list.setCell(quorbel::RenameList::NewName, row, "B" + std::to_string(row - 1));
    const auto start = Clock::now();
    quorbel::runJournaled(store, list, fileSystem);
    return seconds(start);
}

// Paired, in rounds in turn: each round times the three on their own
// folders, starting with a different one each round.
void BM_FallbackRenamePaired(benchmark::State& state) {
    NoFlagNoLink forced;
    quorbel::RenameFileSystem& fileSystem =
        onRealMount() ? static_cast<quorbel::RenameFileSystem&>(quorbel::posixFileSystem())
                      : forced;
    const Folder folders[3] = {Folder("bare"), Folder("session"), Folder("run")};
    const fs::path state_dir =
        fs::temp_directory_path() / ("quorbel-fallback-state-" + std::to_string(::getpid()));
    const quorbel::JournalStore store(state_dir.string());
    double total[3] = {};
    int turn = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            const int which = (turn + k) % 3;
            const double time = which == 0   ? bareLoop(folders[0])
                                : which == 1 ? sessionLoop(folders[1], fileSystem)
                                             : journaledRun(folders[2], fileSystem, store);
            total[which] += time;
            sum += time;
        }
        ++turn;
        state.SetIterationTime(sum);
        for (const Folder& folder : folders)
            folder.restore();
    }
    std::error_code ignored;
    fs::remove_all(state_dir, ignored);
    const double n = static_cast<double>(state.iterations());
    state.counters["files"] = fallbackFiles();
    state.counters["bare_ms"] = total[0] / n * 1000;
    state.counters["session_ms"] = total[1] / n * 1000;
    state.counters["run_ms"] = total[2] / n * 1000;
    state.counters["session_ratio"] = total[1] / total[0];
    state.counters["run_ratio"] = total[2] / total[0];
}

} // namespace

BENCHMARK(BM_FallbackRenamePaired)->Iterations(6)->Unit(benchmark::kMillisecond)->UseManualTime();
