// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/droppedfiles.h"

#include "global/casefold.h"

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace quorbel {
namespace {

// The chooser's order: folder first, then name, each case-blind with the
// bytes breaking ties. The keys are folded once, not once per comparison.
void sortAsListed(std::vector<std::string>& paths) {
    struct Keyed {
        std::u32string folder;
        std::u32string name;
        std::string path;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(paths.size());
    for (std::string& path : paths) {
        const std::size_t slash = path.rfind('/');
        keyed.push_back({foldedCharacters(std::string_view(path).substr(0, slash + 1)),
                         foldedCharacters(std::string_view(path).substr(slash + 1)),
                         std::move(path)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.folder != b.folder)
            return a.folder < b.folder;
        if (a.name != b.name)
            return a.name < b.name;
        return a.path < b.path;
    });
    paths.clear();
    for (Keyed& entry : keyed)
        paths.push_back(std::move(entry.path));
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

} // namespace

// A file:// address of this machine; one naming another host is remote.
std::optional<std::string> localFilePath(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host != QStringLiteral("localhost") &&
        host != QSysInfo::machineHostName())
        return std::nullopt;
    // Decoded from the address's own escapes, not through QString, so bytes
    // that are not UTF-8 keep their values.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // "%00" decodes to a NUL byte, which no name holds: the path cut there
    // would name another file.
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    return path.toStdString();
}

DroppedFiles sortOutPaths(std::vector<std::string> paths) {
    DroppedFiles sorted;
    // A file named twice would be renamed by its first row and then missed by
    // its second, which would fail as if the file had gone.
    std::unordered_set<std::string> seen;
    seen.reserve(paths.size());
    for (std::string& path : paths) {
        struct stat status {};
        if (path.empty() || path.find('\0') != std::string::npos ||
            ::stat(path.c_str(), &status) != 0) {
            ++sorted.leftOut;
        } else if (S_ISREG(status.st_mode)) {
            if (seen.insert(path).second)
                sorted.files.push_back(std::move(path));
        } else if (S_ISDIR(status.st_mode)) {
            if (!path.ends_with('/'))
                path += '/';
            sorted.folders.push_back(std::move(path));
        } else {
            ++sorted.leftOut;
        }
    }
    return sorted;
}

DroppedFiles readDroppedFiles(const QMimeData& data) {
    if (!data.hasUrls())
        return {};
    std::vector<std::string> paths;
    std::size_t remote = 0;
    for (const QUrl& url : data.urls()) {
        if (std::optional<std::string> path = localFilePath(url))
            paths.push_back(std::move(*path));
        else
            ++remote;
    }
    DroppedFiles dropped = sortOutPaths(std::move(paths));
    dropped.leftOut += remote;
    sortAsListed(dropped.files);
    return dropped;
}

} // namespace quorbel
