#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C or C++ line changed since the branch left main (on main: since
# the previous commit) does not follow .clang-format, and prints the fix. Only
# the changed lines are checked, so an old file is formatted as it is touched.
# New files not yet added to git are checked whole.
# Usage: scripts/check-format.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/since-main.sh
. "$here/scripts/since-main.sh"

sources=(':(glob)**/*.cpp' ':(glob)**/*.h' ':(glob)**/*.c')
status=0
if base=$(main_base); then
    fix=$(cd "$here" && git clang-format --diff --extensions c,cpp,h "$base" -- "${sources[@]}" || true)
    if grep -q '^diff ' <<<"$fix"; then
        printf '%s\n' "$fix"
        status=1
    fi
fi
while IFS= read -r file; do
    [ -n "$file" ] || continue
    if ! clang-format --dry-run -Werror "$here/$file" 2>/dev/null; then
        clang-format "$here/$file" | diff -u "$here/$file" - || true
        status=1
    fi
done < <(git -C "$here" ls-files --others --exclude-standard -- "${sources[@]}")
if [ $status -ne 0 ]; then
    echo "check-format: the lines above do not follow .clang-format (git clang-format fixes them)" >&2
else
    echo "check-format: changed lines follow .clang-format"
fi
exit $status
