// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystemkind.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace quorbel {
namespace {

// From <linux/magic.h>, written out: the header lacks exFAT on older systems.
constexpr unsigned long msdosMagic = 0x4d44;
constexpr unsigned long exfatMagic = 0x2011BAB0;
constexpr unsigned long fuseMagic = 0x65735546;
constexpr unsigned long smbMagic = 0x517B;
constexpr unsigned long cifsMagic = 0xFF534D42;
constexpr unsigned long smb2Magic = 0xFE534D42;

struct MountEntry {
    std::string type;
    std::string source;
};

// The type and source fields of the mount holding device major:minor, read
// from mountinfo; both "" when it is not found.
MountEntry mountOf(unsigned int major, unsigned int minor) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string device = std::to_string(major) + ":" + std::to_string(minor);
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        if (numbers != device)
            continue;
        // Optional fields up to "-", then the type.
        std::string field;
        while (fields >> field && field != "-") {
        }
        MountEntry entry;
        fields >> entry.type >> entry.source;
        return entry;
    }
    return {};
}

// A FUSE mount of a block device ("fuseblk") tells nobody which driver runs
// it; the volume's boot sector does, where it may be read (as root, or in
// the disk group): NTFS and exFAT name themselves at byte 3.
std::string volumeTypeOf(const std::string& device) {
    char name[8] = {};
    std::ifstream volume(device, std::ios::binary);
    if (!volume || !volume.seekg(3) || !volume.read(name, sizeof name))
        return std::string();
    const std::string text(name, sizeof name);
    if (text == "NTFS    ")
        return "ntfs";
    if (text == "EXFAT   ")
        return "exfat";
    return std::string();
}

bool isNtfs(const std::string& mountType) {
    return mountType == "fuse.ntfs-3g" || mountType == "fuseblk.ntfs-3g" ||
           mountType == "fuse.ntfs" || mountType == "fuseblk.ntfs";
}

} // namespace

FileSystemKind fileSystemKindFrom(unsigned long magic, const std::string& mountType) {
    switch (magic) {
    case msdosMagic:
        return {"vfat", false};
    case exfatMagic:
        return {"exfat", false};
    case smbMagic:
    case cifsMagic:
    case smb2Magic:
        // Without the server's numbers (noserverino) the client makes them up.
        return {"cifs", false};
    case fuseMagic:
        // ntfs-3g gives the volume's own record numbers, which stay; every
        // other FUSE layer is taken at its word only for what a file carries.
        if (isNtfs(mountType))
            return {mountType, true};
        return {mountType.empty() ? std::string("fuse") : mountType, false};
    default:
        return {};
    }
}

FileSystemKind fileSystemKindOf(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0)
        return {};
    const auto magic = static_cast<unsigned long>(info.f_type);
    if (magic != fuseMagic)
        return fileSystemKindFrom(magic, std::string());
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return fileSystemKindFrom(magic, std::string());
    MountEntry mount = mountOf(major(file.st_dev), minor(file.st_dev));
    if (mount.type == "fuseblk" && mount.source.starts_with('/')) {
        const std::string volume = volumeTypeOf(mount.source);
        if (!volume.empty())
            mount.type += "." + volume;
    }
    return fileSystemKindFrom(magic, mount.type);
}

} // namespace quorbel
