// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startfiles.h"

#include "app/longwork.h"
#include "app/main.h"
#include "app/opendircommand.h"
#include "intake/droppedfiles.h"
#include "platform/messageboxes.h"
#include "renamelist/renamelist.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <unordered_set>
#include <utility>

namespace quorbel {
namespace {

constexpr int busyRetryMs = 200;

// "." parts and doubled slashes only: ".." is left, as it may lead out of a
// link to a folder.
std::string withoutDotParts(const std::string& path) {
    std::string clean;
    clean.reserve(path.size());
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (!part.empty() && part != ".") {
            clean += '/';
            clean += part;
        }
        start = end + 1;
    }
    if (clean.empty() || (path.ends_with('/') && !clean.ends_with('/')))
        clean += '/';
    return clean;
}

// An address of another machine becomes "", which names no file here.
std::optional<std::string> fileAddressPath(const std::string& argument) {
    if (!argument.starts_with("file://"))
        return std::nullopt;
    return localFilePath(QUrl::fromEncoded(QByteArray::fromStdString(argument)))
        .value_or(std::string());
}

void reportLeftOut(TfrmMain& main, std::size_t leftOut, const QString& before = QString()) {
    QString text = before;
    if (leftOut > 0) {
        if (!text.isEmpty())
            text += TfrmMain::tr(";", "between two status texts");
        text += TfrmMain::tr("%n 项不存在或不是普通文件,未调入列表", nullptr,
                             static_cast<int>(leftOut));
    }
    if (!text.isEmpty())
        main.setStatusText(text);
}

std::vector<std::string> listedPaths(const RenameList& list) {
    std::vector<std::string> paths;
    for (int row = RenameList::FixedRows; row < list.RowCount(); ++row) {
        if (!list.getCell(RenameList::Directory, row).empty())
            paths.push_back(list.oldPath(row));
    }
    return paths;
}

// The list is filled again with the new files after its own, and what the
// user gave its own rows (typed names, result words) is put back.
int appendFiles(TfrmMain& main, const std::vector<std::string>& files) {
    RenameList& list = main.renameList();
    std::vector<std::string> paths = listedPaths(list);
    const std::size_t kept = paths.size();
    std::vector<std::string> newNames, results;
    for (int row = RenameList::FixedRows; row < static_cast<int>(kept) + 1; ++row) {
        newNames.push_back(list.getCell(RenameList::NewName, row));
        results.push_back(list.getCell(RenameList::Result, row));
    }
    std::unordered_set<std::string> listed(paths.begin(), paths.end());
    for (const std::string& file : files) {
        if (listed.insert(file).second)
            paths.push_back(file);
    }
    list.beginUpdate();
    main.fillGrid(paths);
    for (std::size_t i = 0; i < kept; ++i) {
        const int row = static_cast<int>(i) + RenameList::FixedRows;
        list.setCell(RenameList::NewName, row, std::move(newNames[i]));
        list.setCell(RenameList::Result, row, std::move(results[i]));
    }
    list.endUpdate();
    return static_cast<int>(paths.size() - kept);
}

bool holdsFiles(const RenameList& list) {
    for (int row = RenameList::FixedRows; row < list.RowCount(); ++row) {
        if (!list.getCell(RenameList::Directory, row).empty())
            return true;
    }
    return false;
}

// While long work runs the list is the work's; a dialog may hold rows of it.
bool refusedAsBusy(TfrmMain& main, std::size_t count) {
    if (!LongWork::current() && !QApplication::activeModalWidget())
        return false;
    main.setStatusText(TfrmMain::tr("正在处理,没有加入另一次启动交来的 %n 个文件", nullptr,
                                    static_cast<int>(count)));
    return true;
}

void offerSentFiles(TfrmMain& main, std::vector<std::string> paths) {
    // The user is in the file manager: the window comes to them.
    if (main.isMinimized())
        main.showNormal();
    main.raise();
    main.activateWindow();
    if (!holdsFiles(main.renameList()))
        return openStartFiles(main, std::move(paths));
    DroppedFiles sorted = sortOutPaths(std::move(paths));
    if (sorted.files.empty()) {
        if (sorted.folders.size() == 1)
            return openDirCommand(
                main, QFile::decodeName(QByteArray::fromStdString(sorted.folders.front())));
        return reportLeftOut(main, sorted.leftOut + sorted.folders.size());
    }
    const int count = static_cast<int>(sorted.files.size());
    const bool add = main.services().messages->question(
        &main, QCoreApplication::applicationName(),
        TfrmMain::tr("在文件管理器中又选了 %n 个文件。加入到列表中吗?", nullptr, count));
    if (!add)
        return;
    const int added = appendFiles(main, sorted.files);
    reportLeftOut(main, sorted.leftOut + sorted.folders.size(),
                  TfrmMain::tr("列表中加入了 %n 个文件", nullptr, added));
}

// A command the user started before the files' turn came (a run, or the
// question about files sent just before) may hold the window by then. The
// later start was told the files are taken, so they wait for it to end.
void offerWhenFree(TfrmMain& main, std::vector<std::string> paths) {
    if (LongWork::current() || QApplication::activeModalWidget()) {
        QTimer::singleShot(busyRetryMs, &main, [&main, paths = std::move(paths)]() mutable {
            offerWhenFree(main, std::move(paths));
        });
        return;
    }
    main.runGuarded([&] { offerSentFiles(main, std::move(paths)); });
}

} // namespace

std::vector<std::string> absolutePaths(std::vector<std::string> arguments,
                                       const std::string& workingDirectory) {
    for (std::string& argument : arguments) {
        if (std::optional<std::string> path = fileAddressPath(argument))
            argument = std::move(*path);
        else if (!argument.starts_with('/') && !argument.empty())
            argument = workingDirectory + '/' + argument;
        if (!argument.empty())
            argument = withoutDotParts(argument);
    }
    return arguments;
}

void openStartFiles(TfrmMain& main, std::vector<std::string> paths) {
    if (paths.empty())
        return;
    DroppedFiles sorted = sortOutPaths(std::move(paths));
    if (!sorted.files.empty()) {
        main.fillGrid(sorted.files);
        return reportLeftOut(main, sorted.leftOut + sorted.folders.size());
    }
    if (sorted.folders.size() == 1) {
        reportLeftOut(main, sorted.leftOut);
        return openDirCommand(main,
                              QFile::decodeName(QByteArray::fromStdString(sorted.folders.front())));
    }
    reportLeftOut(main, sorted.leftOut + sorted.folders.size());
}

bool takeSentFiles(TfrmMain& main, std::vector<std::string> paths) {
    if (refusedAsBusy(main, paths.size()))
        return false;
    QMetaObject::invokeMethod(
        &main,
        [&main, paths = std::move(paths)]() mutable { offerWhenFree(main, std::move(paths)); },
        Qt::QueuedConnection);
    return true;
}

} // namespace quorbel
