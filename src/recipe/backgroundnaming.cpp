// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/backgroundnaming.h"

#include <utility>

namespace quorbel {

BackgroundNaming::BackgroundNaming(const RenameList& list, RenameFileSystem& fileSystem,
                                   Deliver deliver)
    : list_(list), folders_(fileSystem), fields_(list_, {}), deliver_(std::move(deliver)),
      thread_([this] { work(); }) {
    list_.setObserver(nullptr); // the copy is nobody's to show
}

BackgroundNaming::~BackgroundNaming() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        wanted_ = 0;
    }
    changed_.notify_one();
    thread_.join();
}

void BackgroundNaming::start(std::uint64_t job, RecipeChain chain, int stagesOfRow) {
    {
        const std::lock_guard lock(mutex_);
        // Built whole: clang takes a nested struct with member initialisers
        // for one that cannot be made empty while its class is being read.
        next_.emplace(Job{job, std::move(chain), stagesOfRow});
        wanted_ = job;
    }
    changed_.notify_one();
}

void BackgroundNaming::cancel() {
    const std::lock_guard lock(mutex_);
    next_.reset();
    wanted_ = 0;
}

void BackgroundNaming::setBeforeDelivery(std::function<void(std::uint64_t job)> hook) {
    const std::lock_guard lock(mutex_);
    beforeDelivery_ = std::move(hook);
}

void BackgroundNaming::work() {
    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || next_; });
            if (stopping_)
                return;
            job.emplace(std::move(*next_));
            next_.reset();
        }
        run(*job);
    }
}

void BackgroundNaming::run(Job& job) {
    const auto stillWanted = [this, &job](int) { return wanted_ == job.number; };
    RecipeNames names;
    try {
        names = job.chain->preview(list_, folders_, fields_, job.stagesOfRow, -1, stillWanted);
    } catch (...) {
        return; // the panel names these rows itself at OK, and shows what is wrong there
    }
    if (names.stopped || wanted_ != job.number)
        return;
    // A newer job may still come in from here on: the receiver keeps only
    // the newest job's names.
    std::function<void(std::uint64_t)> hook;
    {
        const std::lock_guard lock(mutex_);
        hook = beforeDelivery_;
    }
    if (hook)
        hook(job.number);
    deliver_(job.number, std::move(names));
}

} // namespace quorbel
