#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), and the run, journal, undo and fault
# tests built with ThreadSanitizer (build-tsan, the core tests only: the run's
# helper thread lives in the core). Any report fails the step.
# Usage: scripts/sanitize.sh [asan|tsan]...   (both when none is named)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(asan tsan)

# -O1 keeps the build short and the reports' stacks readable; our own targets
# build with -Werror here too.
configure() {
    local dir=$1 sanitizers=$2
    local launcher=()
    ! command -v ccache >/dev/null || launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
        -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
        -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DQUORBEL_SANITIZE="$sanitizers" -DQUORBEL_WERROR=ON \
        -DQUORBEL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
}

# The checks of the tree, the packages and the installation test no code of ours.
not_code='^(packaging|packages_listed|packages_check_catches_unlisted|install_tree|metainfo_addresses|build_depends_match|spdx_lines|spdx_script|translations_finished)$'

# The picture chooser's test passes every case, but then LeakSanitizer's own
# tracer crashes at exit (signal 11, "LeakSanitizer has encountered a fatal
# error") before it reports anything; that test runs with the address and
# undefined-behaviour checks only.
no_leak_check='^loadpicture_test$'

asan() {
    local dir=$here/build-asan
    echo "sanitize: AddressSanitizer and UndefinedBehaviorSanitizer in $dir"
    configure "$dir" address,undefined
    cmake --build "$dir" -j "$jobs"
    local asan_options=abort_on_error=0:detect_stack_use_after_return=1
    (cd "$dir" &&
        export QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 &&
        ASAN_OPTIONS=detect_leaks=1:$asan_options \
            ctest --output-on-failure -j "$jobs" -E "$not_code|$no_leak_check" &&
        ASAN_OPTIONS=detect_leaks=0:$asan_options \
            ctest --output-on-failure -j "$jobs" -R "$no_leak_check")
}

# The tests of the run and everything beside it that a second thread touches.
run_tests='*RenameRun*:RunFaults.*:CompanionFaults.*:*Undo*:Journal*:RunProperty.*:Prediction*:HandleRename.*:RecordStream*'

tsan() {
    local dir=$here/build-tsan
    echo "sanitize: ThreadSanitizer in $dir (core_tests --gtest_filter=$run_tests)"
    configure "$dir" thread
    cmake --build "$dir" -j "$jobs" --target core_tests
    XDG_STATE_HOME=$dir/state-home TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        "$dir/tests/core_tests" --gtest_filter="$run_tests" --gtest_brief=1
}

for step in "${steps[@]}"; do
    case $step in
    asan) asan ;;
    tsan) tsan ;;
    *) echo "usage: $0 [asan|tsan]..." >&2; exit 2 ;;
    esac
done
