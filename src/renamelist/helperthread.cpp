// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/helperthread.h"

#include <utility>

namespace quorbel {

HelperThread::HelperThread() : thread_([this] { work(); }) {}

// The destructor first waits until any posted job has finished, then sets stopping_, so a job in
// flight always completes before the worker returns and is joined; a failure from that last job is
// not rethrown here.
HelperThread::~HelperThread() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HelperThread::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
        // Clearing failure_ here means wait() reports only this job's exception, never one left
        // from an earlier job.
        failure_ = nullptr;
    }
    changed_.notify_all();
}

void HelperThread::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    // std::exchange empties failure_ before rethrowing, so a second wait() after the same job
    // returns quietly.
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void HelperThread::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        // busy_ is tested before stopping_, so a job posted before stopping still runs; only an
        // idle stop ends the loop.
        if (!busy_)
            return;
        std::function<void()> job = std::move(job_);
        // The job runs unlocked so post(), wait() and the destructor can take the mutex meanwhile.
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace quorbel
