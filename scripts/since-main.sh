# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the CI steps that skip what cannot have changed: the package build
# (check-deb.sh), the short fuzzing (fuzz.sh) and the format check
# (check-format.sh). They look at what changed since the branch left main; on
# main itself, since the previous commit.

# The commit changes are counted from; fails where there is none to compare with.
main_base() {
    local main base
    main=$(git -C "$here" rev-parse -q --verify main || git -C "$here" rev-parse -q --verify origin/main) ||
        return 1
    base=$(git -C "$here" merge-base HEAD "$main") || return 1
    [ "$base" != "$(git -C "$here" rev-parse HEAD)" ] || base=$(git -C "$here" rev-parse -q --verify 'HEAD^') ||
        return 1
    echo "$base"
}

# Whether a file under the given pathspecs changed since main_base, committed or
# not; true when there is nothing to compare with, so nothing is skipped blindly.
changed_since_main() {
    local base
    base=$(main_base) || return 0
    [ -n "$(git -C "$here" diff --name-only "$base" -- "$@")" ] ||
        [ -n "$(git -C "$here" ls-files --others --exclude-standard -- "$@")" ]
}

# The changed files themselves, one a line, that still exist.
files_changed_since_main() {
    local base
    base=$(main_base) || base=$(git -C "$here" hash-object -t tree /dev/null)
    {
        git -C "$here" diff --name-only --diff-filter=d "$base" -- "$@"
        git -C "$here" ls-files --others --exclude-standard -- "$@"
    } | sort -u
}
