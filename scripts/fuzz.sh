#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for a short
# time on its committed seed corpus; a crash, a leak or a failed check of the
# target fails the step, and the input that did it is kept in build-fuzz/crashes.
# Usage: scripts/fuzz.sh [--if-changed] [--seconds N] [TARGET...]
#   --if-changed  only the targets whose code changed since the branch left main
#                 (on main: since the previous commit), as check-deb.sh decides
#   --seconds N   how long each target runs (default 25)
#   TARGET        xls orcus exif replace journal preview trace tracecheck media recipe
#                 (default: all)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/since-main.sh
. "$here/scripts/since-main.sh"

if_changed=0
seconds=25
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --if-changed) if_changed=1 ;;
    --seconds) seconds=$2; shift ;;
    xls | orcus | exif | replace | journal | preview | trace | tracecheck | media | recipe) targets+=("$1") ;;
    *) echo "usage: $0 [--if-changed] [--seconds N] [TARGET...]" >&2; exit 2 ;;
    esac
    shift
done
[ ${#targets[@]} -gt 0 ] || targets=(xls orcus exif replace journal preview trace tracecheck media recipe)

# What each target covers besides its own file, and the corpus it starts from.
# The shared helpers, the fuzz build and this script count for every target.
common=(src/global fuzz/CMakeLists.txt fuzz/fuzzworkbook.h scripts/fuzz.sh)
covers() {
    case $1 in
    xls) echo src/mapping ;;
    orcus) echo src/mapping fuzz/seeds ;;
    exif) echo src/preview src/numbering/datepattern.cpp src/numbering/datepattern.h ;;
    replace) echo src/numbering/namereplacer.cpp src/numbering/namereplacer.h fuzz/seeds/replace ;;
    journal) echo src/renamelist/renamejournal.cpp src/renamelist/renamejournal.h fuzz/seeds/journal ;;
    preview) echo src/preview ;;
    trace) echo src/fields src/numbering/nametemplate.cpp src/numbering/nametemplate.h fuzz/seeds/abif ;;
    tracecheck) echo src/fields src/mapping/loosename.cpp src/mapping/loosename.h \
        src/mapping/platemistakes.cpp src/mapping/platemistakes.h src/mapping/platewell.cpp fuzz/seeds/abif ;;
    media) echo src/fields src/numbering/nametemplate.cpp src/numbering/nametemplate.h ;;
    recipe) echo src/recipe src/numbering fuzz/seeds/recipe ;;
    esac
}
seeds() {
    case $1 in
    xls) echo tests/fixtures/mapping ;;
    orcus) echo fuzz/seeds tests/fixtures/mapping ;;
    exif) echo tests/fixtures/preview tests/fixtures/datenames ;;
    replace) echo fuzz/seeds/replace ;;
    journal) echo fuzz/seeds/journal ;;
    preview) echo tests/fixtures/preview ;;
    trace) echo fuzz/seeds/abif ;;
    tracecheck) echo fuzz/seeds/abif ;;
    media) echo tests/fixtures/fields ;;
    recipe) echo fuzz/seeds/recipe ;;
    esac
}

chosen=()
for target in "${targets[@]}"; do
    # shellcheck disable=SC2207
    paths=("${common[@]}" "fuzz/${target}_fuzz.cpp" $(covers "$target"))
    if [ $if_changed -eq 1 ] && git -C "$here" rev-parse -q HEAD >/dev/null 2>&1 &&
        ! changed_since_main "${paths[@]}"; then
        echo "fuzz: nothing fuzz_$target covers changed since main; not run"
        continue
    fi
    chosen+=("$target")
done
[ ${#chosen[@]} -gt 0 ] || exit 0

build=$here/build-fuzz
launcher=()
! command -v ccache >/dev/null || launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORBEL_BUILD_FUZZ=ON -DQUORBEL_BUILD_TESTS=OFF -DQUORBEL_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
fuzz_targets=()
for target in "${chosen[@]}"; do fuzz_targets+=("fuzz_$target"); done
cmake --build "$build" -j "$(nproc)" --target "${fuzz_targets[@]}"

status=0
mkdir -p "$build/crashes"
for target in "${chosen[@]}"; do
    # New inputs go to a scratch folder; the committed seeds are only read.
    corpus=$(mktemp -d)
    # shellcheck disable=SC2207
    dirs=($(seeds "$target"))
    echo "fuzz: fuzz_$target for ${seconds}s on ${dirs[*]}"
    if ! (cd "$here" && QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
        "$corpus" "${dirs[@]}" >"$build/fuzz_$target.log" 2>&1); then
        tail -n 40 "$build/fuzz_$target.log"
        echo "fuzz: fuzz_$target failed; the input is in $build/crashes" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz_$target.log" | tr '\n' ' '
        echo
    fi
    rm -rf "$corpus"
done
exit $status
