// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QMimeData;
class QUrl;

namespace quorbel {

// What a drop from a file manager brings to the rename list, read from its
// text/uri-list and sorted out by what each path is on disk at the drop.
struct DroppedFiles {
    // Regular files and links to them, in the order the picture chooser's file
    // list shows names: folder by folder, each without regard to case.
    std::vector<std::string> files;
    // Folders as dropped, each ending in "/".
    std::vector<std::string> folders;
    // Paths that name nothing here or something that is neither a file nor
    // a folder, and addresses of other machines.
    std::size_t leftOut = 0;
};

// Only local files count: remote addresses, plain text, paths that are gone
// and special files (devices, pipes, sockets) are left out. A path is the
// bytes its address names, so a name that is not UTF-8 survives unchanged.
DroppedFiles readDroppedFiles(const QMimeData& data);

// The same sorting out for paths named one by one (the program's arguments),
// which keep the order given: files in that order, each once, and folders.
DroppedFiles sortOutPaths(std::vector<std::string> paths);

// The local path a file:// address names, its bytes as escaped in the
// address; nullopt for another machine, another kind of address or a path
// holding a NUL byte.
std::optional<std::string> localFilePath(const QUrl& url);

} // namespace quorbel
