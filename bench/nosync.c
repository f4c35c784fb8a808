// SPDX-License-Identifier: GPL-3.0-or-later
/* Loaded with LD_PRELOAD, makes fdatasync and fsync return at once without
 * reaching the disk: bench/compare.sh runs the very same quorbel-cli with and
 * without it, so the pair shows what making the journal durable costs. Never
 * for real use: a power cut would then lose what the journal promises. */
int fdatasync(int fd) {
    (void)fd;
    return 0;
}

int fsync(int fd) {
    (void)fd;
    return 0;
}
