// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numbering/freenames.h"
#include "recipe/recipechain.h"
#include "recipe/rowfields.h"
#include "renamelist/renamelist.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace quorbel {

class RenameFileSystem;

// Names the whole list by a recipe on a thread of its own while the panel
// goes on with the rows in view. The thread works on its own copy of the
// list, taken once (the panel is modal, so nothing but the names it writes
// changes meanwhile), with its own folder listings and fields, so it shares
// nothing with the window but the job it is handed and the names it hands
// back. A newer job stops the one in hand at its next row; only the newest
// is ever delivered.
class BackgroundNaming {
public:
    // Called on the naming thread with the names of one job; the receiver
    // hands them to its own thread and there keeps only the newest job's.
    using Deliver = std::function<void(std::uint64_t job, RecipeNames names)>;

    BackgroundNaming(const RenameList& list, RenameFileSystem& fileSystem, Deliver deliver);
    // Stops the job in hand and waits for the thread, so nothing it reads or
    // calls goes away under it.
    ~BackgroundNaming();
    BackgroundNaming(const BackgroundNaming&) = delete;
    BackgroundNaming& operator=(const BackgroundNaming&) = delete;

    // Names the list by chain as job number `job` (rising), the name after
    // each step kept for stagesOfRow; never waits for the job before.
    void start(std::uint64_t job, RecipeChain chain, int stagesOfRow);
    // No job is delivered after this, unless a newer one is started.
    void cancel();

    // For tests: called on the naming thread before a job's names are
    // delivered, so a test can hold one job back while newer ones come.
    void setBeforeDelivery(std::function<void(std::uint64_t job)> hook);

private:
    struct Job {
        std::uint64_t number = 0;
        std::optional<RecipeChain> chain;
        int stagesOfRow = -1;
    };
    void work();
    void run(Job& job);

    RenameList list_;
    FolderNames folders_;
    RowFields fields_;
    Deliver deliver_;
    std::function<void(std::uint64_t)> beforeDelivery_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> next_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> wanted_{0}; // the job worth finishing
    std::thread thread_;                   // last: it starts once everything above is set
};

} // namespace quorbel
