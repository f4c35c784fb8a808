// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/renamecommands.h"

#include "app/companionview.h"
#include "app/longwork.h"
#include "app/main.h"
#include "app/tracecheckcommand.h"
#include "platform/filedialogs.h"
#include "platform/posixfilesystem.h"
#include "platform/shellopener.h"
#include "renamelist/companionrun.h"
#include "renamelist/journaledrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamerun.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QTextCursor>

#include <stdexcept>

namespace quorbel {
namespace {

// The list keeps line breaks as "\n"; the failure text uses CR LF.
QString memoText(const std::string& crlfText) {
    QString text = QString::fromStdString(crlfText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void appendToMemo(QPlainTextEdit& memo, const std::string& crlfText) {
    if (crlfText.empty())
        return;
    QTextCursor cursor(memo.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(memoText(crlfText));
}

} // namespace

RenameFileSystem& fileSystemOf(const Services& services) {
    return services.fileSystem ? *services.fileSystem : posixFileSystem();
}

JournalStore journalStoreOf(const Services& services) {
    return JournalStore(services.journalDirectory.empty() ? defaultJournalDirectory()
                                                          : services.journalDirectory);
}

void showFailures(TfrmMain& main, const std::string& crlfLines) {
    main.memFile()->clear();
    appendToMemo(*main.memFile(), crlfLines);
}

void clearLastWorkWords(TfrmMain& main) {
    main.setStatusText(QString());
    const RenameList& list = main.renameList();
    for (int row = 1; row < list.RowCount(); ++row) {
        if (!list.getCell(RenameList::Result, row).empty()) {
            clearResultCommand(main);
            return;
        }
    }
}

// No file is renamed unless the journal that makes the run undoable is there,
// and no other run or undo works on the history meanwhile. The run works off
// the window's thread; the window shows what it did once it ends.
void renameCommand(TfrmMain& main) {
    // A systematic mistake between the traces and their sheet waits for a yes.
    const TraceCheck traces = checkTracesOf(main);
    if (!confirmTraceCheck(main, traces))
        return;
    // Only an address a packager set: with none, no browser opens a dead page.
    if (const std::string& homePage = main.services().links.homePage; !homePage.empty())
        main.services().shell->open(homePage);
    const JournalStore store = journalStoreOf(main.services());
    RenameList& list = main.renameList();
    RenameFileSystem& fileSystem = fileSystemOf(main.services());
    JournaledRunResult ran;
    const CompanionRules companions = companionRulesOf(main);
    LongWork work(main, TfrmMain::tr("换名"));
    clearLastWorkWords(main);
    work.showProgressIn(main.pb(), list.RowCount() - 1);
    work.freezeList(main.advGrid());
    QPlainTextEdit* memo = main.memFile();
    work.run([&](LongWork::Control& control) {
        JournaledRunHooks hooks;
        // The failure list empties once the run is sure to start, before its
        // first row, on the window's thread.
        hooks.locked = [memo] {
            QMetaObject::invokeMethod(memo, &QPlainTextEdit::clear, Qt::BlockingQueuedConnection);
        };
        hooks.progress = [&control, &list](int rowsDone) {
            control.progress(rowsDone);
            if (control.wantsName())
                control.setCurrentName(list.getCell(RenameList::OldName, rowsDone) +
                                       list.getCell(RenameList::Extension, rowsDone));
        };
        hooks.stopRequested = [&control] { return control.stopRequested(); };
        ran = runWithCompanions(store, list, fileSystem, companions, hooks);
    });
    if (companions.on())
        findAndShowCompanions(main);
    if (ran.status == JournaledRunStatus::Busy)
        throw std::runtime_error(historyBusyText());
    if (ran.status == JournaledRunStatus::NoJournal)
        throw std::runtime_error(TfrmMain::tr("无法写换名记录,没有换名任何文件: %1")
                                     .arg(QString::fromStdString(ran.error))
                                     .toStdString());
    const RenameRunSummary& summary = ran.summary;
    addTraceWords(main, traces);
    memo->clear();
    appendToMemo(*memo, summary.failures);
    main.setStatusText(QString::fromStdString(summary.stopRequested
                                                  ? stoppedStatusText(summary.renamed)
                                                  : renamedStatusText(summary.renamed)));
    if (summary.stoppedAtRow > 0 && !summary.stopRequested)
        throw std::runtime_error(TfrmMain::tr("换名记录写入失败,换名在第 %1 行停止")
                                     .arg(summary.stoppedAtRow)
                                     .toStdString());
}

void clearResultCommand(TfrmMain& main) {
    RenameList& list = main.renameList();
    list.beginUpdate();
    for (int row = 1; row < list.RowCount(); ++row)
        list.setCell(RenameList::Result, row, std::string());
    list.endUpdate();
}

void saveFailuresCommand(TfrmMain& main) {
    const QString path = main.services().files->saveFile(
        &main, QString(), QStringLiteral("TXT (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    QString text = main.memFile()->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Written beside the target and moved over it once whole, so a failure
    // leaves an earlier list as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(TfrmMain::tr("无法创建文件 %1").arg(path).toStdString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(TfrmMain::tr("无法写入文件 %1").arg(path).toStdString());
}

void clearFailuresCommand(TfrmMain& main) {
    main.memFile()->clear();
}

} // namespace quorbel
