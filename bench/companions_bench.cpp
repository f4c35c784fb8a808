// SPDX-License-Identifier: GPL-3.0-or-later
#include "global/pathsplit.h"
#include "platform/posixfilesystem.h"
#include "renamelist/companionrules.h"
#include "renamelist/companionrun.h"
#include "renamelist/companions.h"
#include "renamelist/journaledrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int photoCount = 100000;

std::string temporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "quorbel-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern + "/";
}

// 100,000 photos IMG_<i>.jpg, each with its sidecar IMG_<i>.xmp, renamed to
// P<i>: once as rows of photos that take their sidecars along, once with the
// sidecars as rows of their own, which is what the companions spare the user.
class SidecarFolder {
public:
    SidecarFolder() : prefix_(temporaryFolder()), state_(temporaryFolder()) {
        for (int i = 0; i < photoCount; ++i)
            for (const char* extension : {".jpg", ".xmp"}) {
                const std::string path = prefix_ + "IMG_" + std::to_string(i) + extension;
                const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
                if (fd < 0)
                    throw std::runtime_error("cannot create " + path);
                ::close(fd);
            }
    }
    ~SidecarFolder() {
        std::error_code ignored;
        fs::remove_all(prefix_, ignored);
        fs::remove_all(state_, ignored);
    }
    SidecarFolder(const SidecarFolder&) = delete;
    SidecarFolder& operator=(const SidecarFolder&) = delete;

    // The list of one run; with sidecars, their own rows beside the photos.
    void fill(quorbel::RenameList& list, bool sidecarRows) const {
        std::vector<std::string> paths;
        for (int i = 0; i < photoCount; ++i) {
            paths.push_back(prefix_ + "IMG_" + std::to_string(i) + ".jpg");
            if (sidecarRows)
                paths.push_back(prefix_ + "IMG_" + std::to_string(i) + ".xmp");
        }
        list.fill(paths, quorbel::posixPathRule);
        for (int row = 1; row < list.RowCount(); ++row)
            list.setCell(quorbel::RenameList::NewName, row,
                         "P" + std::to_string(sidecarRows ? (row - 1) / 2 : row - 1));
    }

    const std::string& prefix() const { return prefix_; }

    // Times one run; the files go back afterwards, outside the time.
    double timedRun(bool companions, benchmark::State& state) const {
        quorbel::RenameList list;
        fill(list, !companions);
        const quorbel::JournalStore store(state_ + "quorbel");
        const auto started = std::chrono::steady_clock::now();
        const quorbel::JournaledRunResult ran =
            companions ? quorbel::runWithCompanions(store, list, quorbel::posixFileSystem(),
                                                    quorbel::CompanionRules::byKind())
                       : quorbel::runJournaled(store, list, quorbel::posixFileSystem());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        const int expected = companions ? photoCount : 2 * photoCount;
        if (ran.summary.renamed != expected)
            state.SkipWithError("not every file was renamed");
        restore();
        return took.count();
    }

private:
    void restore() const {
        for (int i = 0; i < photoCount; ++i)
            for (const char* extension : {".jpg", ".xmp"})
                ::renameat2(AT_FDCWD, (prefix_ + "P" + std::to_string(i) + extension).c_str(),
                            AT_FDCWD, (prefix_ + "IMG_" + std::to_string(i) + extension).c_str(),
                            RENAME_NOREPLACE);
    }

    std::string prefix_;
    std::string state_;
};

// Paired, in rounds: each round times the run with companions and the run
// with the sidecars as rows, in turn (the order alternating), on the same
// folder. The time reported is that with companions; "ratio" is its sum over
// the rounds against the other's, the figure held to 1.15.
void BM_CompanionsAgainstSidecarRows(benchmark::State& state) {
    const SidecarFolder folder;
    double with = 0;
    double without = 0;
    bool companionsFirst = true;
    for (auto _ : state) {
        double thisRound = 0;
        if (companionsFirst) {
            thisRound = folder.timedRun(true, state);
            without += folder.timedRun(false, state);
        } else {
            without += folder.timedRun(false, state);
            thisRound = folder.timedRun(true, state);
        }
        with += thisRound;
        companionsFirst = !companionsFirst;
        state.SetIterationTime(thisRound);
    }
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.counters["withoutSeconds"] = without / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CompanionsAgainstSidecarRows)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

// The finder alone over the 100,000 photos: the one listing of the folder and
// the matching of each row's stem against it, which is all companions add to
// a run. "listingSeconds" is the listing by itself, read in the same round.
void BM_FindCompanionsSidecars(benchmark::State& state) {
    const SidecarFolder folder;
    quorbel::RenameList list;
    folder.fill(list, false);
    const quorbel::CompanionRules rules = quorbel::CompanionRules::byKind();
    double listing = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const quorbel::CompanionSet found =
            quorbel::findCompanions(list, quorbel::posixFileSystem(), rules);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (found.total() != static_cast<std::size_t>(photoCount))
            state.SkipWithError("not every sidecar was found");
        state.SetIterationTime(took.count());
        const auto listed = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(quorbel::posixFileSystem().listDirectory(folder.prefix()));
        listing += std::chrono::duration<double>(std::chrono::steady_clock::now() - listed).count();
    }
    state.counters["listingSeconds"] = listing / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindCompanionsSidecars)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
