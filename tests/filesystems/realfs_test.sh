#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quorbel-cli on the file systems users rename on, each made here and mounted as
# users mount it: exFAT through exfat-fuse and NTFS through ntfs-3g (small
# images on loop devices), NTFS with Windows' case rules through lowntfs-3g,
# FAT where the kernel has a driver for it, and a folder shared through sshfs
# from an SSH server started on the loopback address for this test alone.
# Every file system gets the same table of cases. Whatever it mounts or starts
# is undone on the way out, whichever case fails.
#
# Usage: realfs_test.sh QUORBEL-CLI [FILES]   (FILES: the numbering run's size)
# Exit 77 (skipped) when this machine cannot mount any of them.
set -uo pipefail

cli=${1:?usage: $0 quorbel-cli [files]}
all_files=${2:-3000}
export QUORBEL_LANG=en LC_ALL=C.UTF-8

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "mounting images takes root"
[ -c /dev/fuse ] || skip "no /dev/fuse"
command -v losetup >/dev/null || skip "no losetup"

work=$(mktemp -d /tmp/quorbel-realfs.XXXXXX)
export XDG_STATE_HOME=$work/state
mounts=()
loops=()
sshd_pid=""
made_run_sshd=""

cleanup() {
    local m
    for m in "${mounts[@]}"; do
        mountpoint -q "$m" && { fusermount -u "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; }
    done
    # A FUSE daemon lets go of its device a moment after the unmount.
    for m in "${loops[@]}"; do
        for _ in $(seq 50); do
            losetup "$m" >/dev/null 2>&1 || break
            losetup -d "$m" 2>/dev/null
            sleep 0.1
        done
    done
    [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null
    [ -n "$made_run_sshd" ] && rmdir /run/sshd 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE

passed=0
failed=0
skipped=0
failures=""
pass() { passed=$((passed + 1)); echo "  ok    $kind: $1"; }
fail() {
    failed=$((failed + 1))
    failures+="$kind: $1"$'\n'
    echo "  FAIL  $kind: $1"
}
skip_case() { skipped=$((skipped + 1)); echo "  skip  $kind: $1 ($2)"; }

# --- the file systems: make, mount, unmount --------------------------------------------

mnt=""
image=""
loop=""

attach() {
    loop=$(losetup -f --show "$image") || return 1
    loops+=("$loop")
}

make_exfat() { command -v mkfs.exfat >/dev/null && command -v mount.exfat-fuse >/dev/null ||
    { why="exfatprogs or exfat-fuse missing"; return 1; }
    truncate -s 64M "$image" && mkfs.exfat "$image" >/dev/null; }
mount_exfat() { mount.exfat-fuse "$loop" "$mnt" >/dev/null 2>&1; }

make_ntfs() { command -v mkntfs >/dev/null && command -v ntfs-3g >/dev/null ||
    { why="ntfs-3g missing"; return 1; }
    truncate -s 64M "$image" && mkntfs -F -Q "$image" >/dev/null 2>&1; }
mount_ntfs() { ntfs-3g "$loop" "$mnt"; }

make_ntfs_nocase() { command -v lowntfs-3g >/dev/null || { why="lowntfs-3g missing"; return 1; }
    make_ntfs; }
mount_ntfs_nocase() { lowntfs-3g -o ignore_case,windows_names "$loop" "$mnt"; }

make_vfat() { command -v mkfs.vfat >/dev/null || { why="dosfstools missing"; return 1; }
    grep -qw vfat /proc/filesystems ||
        { why="the kernel has no FAT driver and no FUSE one is packaged"; return 1; }
    truncate -s 64M "$image" && mkfs.vfat "$image" >/dev/null; }
mount_vfat() { mount -t vfat "$loop" "$mnt"; }

sshd_port=""
make_sshfs() {
    command -v sshfs >/dev/null && [ -x /usr/sbin/sshd ] && command -v ssh-keygen >/dev/null ||
        { why="sshfs or openssh-server missing"; return 1; }
    local ssh=$work/ssh
    mkdir -p "$ssh" "$work/shared"
    ssh-keygen -q -t ed25519 -N '' -f "$ssh/host_key" && ssh-keygen -q -t ed25519 -N '' -f "$ssh/key" &&
        cp "$ssh/key.pub" "$ssh/authorized_keys" || return 1
    # The privilege separation folder, only for as long as the test runs.
    [ -d /run/sshd ] || { mkdir -p /run/sshd && made_run_sshd=1; }
    sshd_port=$((20000 + RANDOM % 20000))
    cat >"$ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $sshd_port
HostKey $ssh/host_key
AuthorizedKeysFile $ssh/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile $ssh/sshd.pid
Subsystem sftp internal-sftp
EOF
    /usr/sbin/sshd -D -e -f "$ssh/sshd_config" 2>"$ssh/sshd.log" &
    sshd_pid=$!
    local i
    for i in $(seq 50); do
        (exec 3<>"/dev/tcp/127.0.0.1/$sshd_port") 2>/dev/null && return 0
        sleep 0.1
    done
    why="sshd did not start: $(tail -1 "$ssh/sshd.log")"
    return 1
}
mount_sshfs() {
    sshfs -p "$sshd_port" -o IdentityFile="$work/ssh/key",StrictHostKeyChecking=no \
        -o UserKnownHostsFile=/dev/null,LogLevel=ERROR,BatchMode=yes \
        "root@127.0.0.1:$work/shared" "$mnt"
}

unmount() {
    fusermount -u "$mnt" 2>/dev/null || umount "$mnt"
    local i
    for i in $(seq 50); do
        mountpoint -q "$mnt" || return 0
        sleep 0.1
    done
    return 1
}

# --- helpers ----------------------------------------------------------------------------

# Every name in the folder with its content, sorted: the state a run and its undo
# must leave exactly as it was.
state_of() {
    local f
    (cd "$1" && for f in *; do [ -f "$f" ] && printf '%s\t%s\n' "$f" "$(cat "$f")"; done) | LC_ALL=C sort
}

# The check's lines and the run's, row by row with the word the run wrote.
compare_check_and_run() {
    local label=$1
    shift
    "$cli" --check "$@" >"$work/check.out" 2>/dev/null
    "$cli" "$@" >"$work/run.out" 2>/dev/null
    local check run
    check=$(grep -P '^\d+\t' "$work/check.out" | sed 's/\tExpected: /\t/')
    run=$(grep -P '^\d+\t' "$work/run.out")
    if [ -n "$run" ] && [ "$check" = "$run" ]; then
        pass "$label: the check equals the run"
    else
        fail "$label: the check differs from the run: $(diff <(echo "$check") <(echo "$run") | head -4 | tr '\n' ' ')"
    fi
}

# Whether the undo can know a file again once its name, or the mount, changed:
# a file system that numbers its files anew after a rename or a mount needs the
# identity the journal records from format 4 on.
identity_survives() {
    local d=$work/probe
    mkdir -p "$d" && : >"$d/a"
    XDG_STATE_HOME=$work/probe-state "$cli" --names <(echo b) "$d/a" >/dev/null 2>&1
    head -c 20 "$work"/probe-state/quorbel/run-*.journal 2>/dev/null | grep -q 'quorbel-journal [4-9]'
}
needs_identity=""
identity_survives || needs_identity="the journal keeps no identity that survives a rename or mount (journal format 4 is not built in)"
# Where the inode numbers stay (ntfs-3g), the undo needs no more than they are.
renumbers() { [ "$kind" = exfat ] || [ "$kind" = sshfs ]; }

# --- the cases --------------------------------------------------------------------------

case_numbering() {
    local d=$mnt/numbering
    mkdir "$d"
    local i
    for i in $(seq -f '%04g' 1 "$files"); do echo "$i" >"$d/IMG_$i.JPG"; done
    local before
    before=$(state_of "$d")
    compare_check_and_run "numbering" --dir "$d" --type '*' --number --prefix trip --start 0001
    local renamed
    renamed=$(find "$d" -iname 'trip*.JPG' | wc -l)
    if [ "$renamed" = "$files" ] && [ -z "$(find "$d" -iname 'IMG_*')" ]; then
        pass "numbering: $files of $files renamed"
    else
        fail "numbering: $renamed of $files renamed: $(head -2 "$work/run.out")"
        return
    fi
    if renumbers && [ -n "$needs_identity" ]; then
        skip_case "numbering undone after unmount and mount" "$needs_identity"
        return
    fi
    unmount && mount_$kind_fn || { fail "numbering: remount failed"; return; }
    "$cli" --undo --quiet >"$work/undo.out" 2>&1
    if [ "$(state_of "$d")" = "$before" ]; then
        pass "numbering undone after unmount and mount"
    else
        fail "numbering undone after unmount and mount: $(head -2 "$work/undo.out")"
    fi
}

case_case_only() {
    local d=$mnt/case
    mkdir "$d"
    local i
    for i in 0001 0002 0003; do echo "$i" >"$d/IMG_$i.JPG"; done
    printf 'img_0001\nimg_0002\nimg_0003\n' >"$work/lower.txt"
    compare_check_and_run "IMG_0001.JPG -> img_0001.JPG" --names "$work/lower.txt" \
        "$d/IMG_0001.JPG" "$d/IMG_0002.JPG" "$d/IMG_0003.JPG"
    local listed
    listed=$(cd "$d" && ls | tr '\n' ' ')
    # lowntfs-3g with ignore_case shows every name in lower case, whatever is stored.
    local want="img_0001.JPG img_0002.JPG img_0003.JPG "
    [ "$kind" = ntfs_nocase ] && want=${want,,}
    if [ "$listed" = "$want" ] && [ "$(cat "$d/img_0002.JPG")" = 0002 ]; then
        pass "IMG_0001.JPG -> img_0001.JPG renamed"
    else
        fail "IMG_0001.JPG -> img_0001.JPG: the folder holds $listed"
    fi
    [ -z "$(cd "$d" && ls -A | grep quorbel-case)" ] || fail "a change of case left its step name behind"
}

case_case_clash() {
    local d=$mnt/clash
    mkdir "$d"
    echo a >"$d/a.txt"
    echo b >"$d/b.txt"
    echo c >"$d/c.txt"
    # a.txt -> B.txt meets b.txt where case is ignored; c.txt -> C.txt is its own file.
    printf 'B\nC\n' >"$work/clash.txt"
    compare_check_and_run "a.txt -> B.txt beside b.txt" --names "$work/clash.txt" "$d/a.txt" "$d/c.txt"
    [ "$(cat "$d/b.txt" 2>/dev/null || cat "$d/B.txt")" = b ] && pass "b.txt kept" || fail "b.txt was replaced"
}

case_kill_then_undo() {
    if renumbers && [ -n "$needs_identity" ]; then
        skip_case "a run killed part way, then undone" "$needs_identity"
        return
    fi
    local d=$mnt/killed
    mkdir "$d"
    local i n=$((files / 3))
    for i in $(seq -f '%04g' 1 "$n"); do echo "$i" >"$d/IMG_$i.JPG"; done
    local before
    before=$(state_of "$d")
    "$cli" --quiet --dir "$d" --type '*' --number --prefix k --start 0001 >/dev/null 2>&1 &
    local pid=$!
    # Killed once about a quarter of the files are renamed.
    for i in $(seq 2000); do
        [ "$(find "$d" -mindepth 1 -maxdepth 1 -iname 'k*' | wc -l)" -ge $((n / 4)) ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    local moved
    moved=$(find "$d" -mindepth 1 -iname 'k*' | wc -l)
    "$cli" --undo --quiet >"$work/undo.out" 2>&1
    local extra
    extra=$(ls -A "$d" | grep -vi '^IMG_')
    if [ "$(state_of "$d")" = "$before" ] && [ -z "$extra" ]; then
        pass "a run killed after $moved of $n renames, then undone"
    else
        fail "a run killed after $moved of $n renames, then undone: $(head -2 "$work/undo.out")"
    fi
}

# A run killed exactly between the link of a rename and its unlink (strace
# kills the program as it enters its third unlinkat), where renames go by link
# and unlink: undo puts every file back and leaves no second name. On sshfs
# the two names show two inode numbers, so undo tells them one file by their
# bytes alone.
case_kill_between_link_and_unlink() {
    case $kind in ntfs | ntfs_nocase | sshfs) ;; *) return ;; esac
    command -v strace >/dev/null || { skip_case "a kill between link and unlink" "no strace"; return; }
    local d=$mnt/linked
    mkdir "$d"
    local i
    for i in 1 2 3 4 5; do echo "photo $i" >"$d/IMG_000$i.JPG"; done
    local before
    before=$(state_of "$d")
    # strace dies of the same signal, which the shell would report.
    (strace -f -o /dev/null -e trace=unlinkat -e inject=unlinkat:signal=KILL:when=3 \
        "$cli" --quiet --dir "$d" --type '*' --number --prefix k --start 1 >/dev/null 2>&1
        true) 2>/dev/null
    local names
    names=$(ls -A "$d" | wc -l)
    "$cli" --undo --quiet >"$work/undo.out" 2>&1
    if [ "$names" = 6 ] && [ "$(state_of "$d")" = "$before" ] && [ -z "$(ls -A "$d" | grep -vi '^IMG_')" ]; then
        pass "a run killed between a link and its unlink, then undone: no second name left"
    elif [ "$names" != 6 ]; then
        fail "a run killed between a link and its unlink: $names names, not 6, before the undo"
    else
        fail "a run killed between a link and its unlink, then undone: $(ls -A "$d" | tr '\n' ' ')"
    fi
}

# --- the table --------------------------------------------------------------------------

# REALFS_KINDS="exfat sshfs" runs those alone.
for kind in ${REALFS_KINDS:-exfat ntfs ntfs_nocase vfat sshfs}; do
    echo "$kind:"
    why=""
    kind_fn=$kind
    mnt=$work/mnt-$kind
    image=$work/$kind.img
    mkdir -p "$mnt"
    if ! make_$kind; then
        skip_case "every case" "${why:-could not make it}"
        continue
    fi
    if [ "$kind" != sshfs ] && ! attach; then
        skip_case "every case" "no loop device"
        continue
    fi
    mounts+=("$mnt")
    if ! mount_$kind; then
        skip_case "every case" "mounting failed"
        continue
    fi
    rm -rf "$XDG_STATE_HOME"
    # The card and the Windows drive get the full run; the others, slower per
    # file and there for their own reasons, a tenth of it.
    files=$all_files
    case $kind in ntfs_nocase | sshfs) files=$(((all_files + 9) / 10)) ;; esac
    case_case_only
    case_case_clash
    case_kill_then_undo
    case_kill_between_link_and_unlink
    case_numbering
    unmount
done

echo
[ -z "$failures" ] || printf 'Failed:\n%s' "$failures"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
