#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# BM_FallbackRenamePaired on the mounts whose renames go another way than the
# kernel's no-replace flag: an exFAT image through exfat-fuse (a look, then a
# plain rename), an NTFS image through ntfs-3g and a folder shared through
# sshfs from an SSH server on the loopback address (a link, then an unlink),
# and a temporary folder with both refused by the seams. Each against a bare
# rename() loop on the same mount. Needs root and the packages of the test
# on real file systems (scripts/setup.sh's tool packages).
#
# Usage: bench/fallback.sh [build-dir] [files]
# FALLBACK_BENCH names another program holding the benchmark.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
export QUORBEL_BENCH_FALLBACK_FILES=${2:-2000}
bench=${FALLBACK_BENCH:-$build/bench/quorbel_bench}
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d /tmp/quorbel-fallback.XXXXXX)
mounts=()
loops=()
sshd_pid=""
cleanup() {
    local m
    for m in "${mounts[@]}"; do fusermount -u "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    for m in "${loops[@]}"; do
        for _ in $(seq 50); do
            losetup "$m" >/dev/null 2>&1 || break
            losetup -d "$m" 2>/dev/null || true
            sleep 0.1
        done
    done
    [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE

run() { # label, then the folder (none: the forced fallback in /tmp)
    echo "== $1 (load: $(uptime | sed 's/.*load average: //'))"
    if [ -n "${2:-}" ]; then
        QUORBEL_BENCH_MOUNT=$2 "$bench" --benchmark_filter=FallbackRenamePaired
    else
        "$bench" --benchmark_filter=FallbackRenamePaired
    fi
}

image() { # kind, mkfs command, mount command
    local img=$work/$1.img mnt=$work/$1
    mkdir -p "$mnt"
    truncate -s 256M "$img"
    $2 "$img" >/dev/null 2>&1
    local loop
    loop=$(losetup -f --show "$img")
    loops+=("$loop")
    $3 "$loop" "$mnt"
    mounts+=("$mnt")
}

run "kernel file system, flag and link refused by the seams"
image exfat "mkfs.exfat" "mount.exfat-fuse"
run "exFAT through exfat-fuse" "$work/exfat"
image ntfs "mkntfs -F -Q" "ntfs-3g"
run "NTFS through ntfs-3g" "$work/ntfs"

ssh=$work/ssh
mkdir -p "$ssh" "$work/shared" "$work/sshfs"
ssh-keygen -q -t ed25519 -N '' -f "$ssh/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$ssh/key"
cp "$ssh/key.pub" "$ssh/authorized_keys"
[ -d /run/sshd ] || { mkdir -p /run/sshd && trap 'cleanup; rmdir /run/sshd' EXIT; }
port=$((20000 + RANDOM % 20000))
printf '%s\n' "ListenAddress 127.0.0.1" "Port $port" "HostKey $ssh/host_key" \
    "AuthorizedKeysFile $ssh/authorized_keys" "PermitRootLogin prohibit-password" \
    "PasswordAuthentication no" "UsePAM no" "StrictModes no" "Subsystem sftp internal-sftp" \
    >"$ssh/sshd_config"
/usr/sbin/sshd -D -e -f "$ssh/sshd_config" 2>"$ssh/sshd.log" &
sshd_pid=$!
sleep 1
sshfs -p "$port" -o IdentityFile="$ssh/key",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null \
    -o LogLevel=ERROR,BatchMode=yes "root@127.0.0.1:$work/shared" "$work/sshfs"
mounts+=("$work/sshfs")
run "folder shared through sshfs" "$work/sshfs"
