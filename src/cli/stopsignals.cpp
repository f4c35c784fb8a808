// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stopsignals.h"

#include <csignal>
#include <initializer_list>

namespace quorbel {
namespace {

// Written by the handler, read between batches: a lock-free flag is all a
// handler may touch.
volatile std::sig_atomic_t signalled = 0;

extern "C" void onStopSignal(int) {
    signalled = 1;
}

} // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the next signal finds the default action again and ends
    // the program. SA_RESTART: a system call the signal interrupts goes on.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

bool stopSignalled() {
    return signalled != 0;
}

} // namespace quorbel
