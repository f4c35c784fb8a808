// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/saferuncommands.h"

#include "app/companionview.h"
#include "app/longwork.h"
#include "app/main.h"
#include "app/renamecommands.h"
#include "app/tracecheckcommand.h"
#include "platform/messageboxes.h"
#include "renamelist/companionrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamegrid.h"
#include "renamelist/runcheck.h"
#include "renamelist/runundo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace quorbel {
namespace {

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

void warn(TfrmMain& main, const QString& message) {
    main.services().messages->warning(&main, QCoreApplication::applicationName(), message);
}

void reportUnusable(TfrmMain& main, const LastRunUndoResult& result) {
    QString message = result.read.status == JournalReadStatus::Damaged
                          ? TfrmMain::tr("换名记录已损坏(%1),没有撤销任何文件。")
                          : TfrmMain::tr("换名记录无法读取(%1),没有撤销任何文件。");
    message = message.arg(text(result.read.problem));
    if (!result.setAsidePath.empty())
        message += TfrmMain::tr("记录已另存为 %1").arg(text(result.setAsidePath));
    else
        message += TfrmMain::tr("记录仍在 %1").arg(text(result.journal));
    warn(main, message);
}

// Says what an undo did, or why it did nothing.
void report(TfrmMain& main, const LastRunUndoResult& result) {
    switch (result.status) {
    case LastRunUndo::Unusable:
        reportUnusable(main, result);
        return;
    case LastRunUndo::Busy:
        warn(main, text(historyBusyText()));
        return;
    case LastRunUndo::Nothing:
        main.services().messages->information(&main, QCoreApplication::applicationName(),
                                              TfrmMain::tr("没有可以撤销的换名"));
        return;
    case LastRunUndo::Interrupted:
        main.services().messages->information(
            &main, QCoreApplication::applicationName(),
            TfrmMain::tr("上一次换名在换名任何文件之前被中断,没有要撤销的文件。"
                         "已作记录,再次撤销会撤销更早的换名。"));
        if (!result.journalUpdated)
            warn(main, TfrmMain::tr("换名记录无法更新: %1").arg(text(result.journal)));
        return;
    case LastRunUndo::Undone:
        break;
    }
    showFailures(main, result.summary.failures);
    main.setStatusText(text(undoneStatusText(result.summary.undone, result.summary.stopped)));
    if (!result.journalUpdated)
        warn(main, TfrmMain::tr("换名记录无法更新: %1").arg(text(result.journal)));
}

// Off the window's thread, with the run's bar; a stop leaves the run partly
// undone, for the next undo to finish.
void undoAsLongWork(TfrmMain& main, const JournalStore& store) {
    RenameFileSystem& fileSystem = fileSystemOf(main.services());
    RenameList& list = main.renameList();
    LastRunUndoResult result;
    {
        LongWork work(main, TfrmMain::tr("撤销换名"));
        clearLastWorkWords(main);
        work.showProgressIn(main.pb(), 0);
        work.freezeList(main.advGrid());
        work.run([&](LongWork::Control& control) {
            UndoHooks hooks;
            hooks.progress = [&control](int done, int total) {
                control.setTotal(total);
                control.progress(done);
            };
            hooks.stopRequested = [&control] { return control.stopRequested(); };
            // The file at hand is named by the name it goes back to.
            hooks.rowDone = [&control](std::size_t, const JournalEntry& entry, const CoreText&) {
                if (control.wantsName())
                    control.setCurrentName(entry.oldPath.substr(entry.oldPath.rfind('/') + 1));
            };
            result = undoLastRun(store, fileSystem, &list, hooks);
        });
    }
    report(main, result);
}

// Which run the question is about: where, when and how many files, so the
// user can tell it from the run just made.
QString unfinishedRunQuestion(const JournalContents& run) {
    const auto renamed = std::count_if(run.entries.begin(), run.entries.end(), [](const auto& e) {
        return e.outcome != JournalOutcome::NotRenamed;
    });
    QString folder = run.directories.empty() ? QString() : text(run.directories.front());
    if (run.directories.size() > 1)
        folder =
            TfrmMain::tr("%1 等 %n 个文件夹", nullptr, int(run.directories.size())).arg(folder);
    const QString when =
        QLocale().toString(QDateTime::fromSecsSinceEpoch(run.startedAt), QLocale::ShortFormat);
    return TfrmMain::tr("%1 在 %2 开始的换名没有做完(程序被关闭或中断),涉及 %n 个文件。"
                        "要把这些文件改回原名吗?",
                        nullptr, int(renamed))
        .arg(folder, when);
}

} // namespace

void precheckCommand(TfrmMain& main) {
    RenameList& list = main.renameList();
    RenameFileSystem& fileSystem = fileSystemOf(main.services());
    CompanionPrediction check;
    const CompanionRules companions = companionRulesOf(main);
    TraceCheck traces;
    {
        // The check only reads the list, so the grid goes on showing it.
        LongWork work(main, TfrmMain::tr("预检"));
        clearLastWorkWords(main);
        work.setStoppable(false);
        work.run([&](LongWork::Control&) {
            check = predictWithCompanions(list, fileSystem, companions);
            traces = checkTracesOf(main);
        });
    }
    const RunPrediction& prediction = check.prediction;
    list.beginUpdate();
    for (int row = 1; row < list.RowCount(); ++row)
        list.setCell(RenameList::Result, row,
                     predictedWord(check.words[static_cast<std::size_t>(row)]));
    list.endUpdate();
    addTraceWords(main, traces);
    showCompanions(main, check.companions);
    showFailures(main, prediction.failures);
    main.setStatusText(text(precheckStatusText(prediction)));
    showTraceCheck(main, traces);
}

void undoCommand(TfrmMain& main) {
    undoAsLongWork(main, journalStoreOf(main.services()));
}

// Only the most recent run not undone yet is worth a question, when it was cut
// short and holds something to undo; a damaged one is reported (and set
// aside) as the undo command would. A run working right now is left alone.
void offerUndoCommand(TfrmMain& main) {
    const JournalStore store = journalStoreOf(main.services());
    if (store.busy())
        return;
    const LatestRun latest = latestRunToUndo(store, true);
    const JournalRead& read = latest.read;
    if (read.status == JournalReadStatus::Damaged || read.status == JournalReadStatus::Unreadable) {
        LastRunUndoResult unusable;
        unusable.status = LastRunUndo::Unusable;
        unusable.journal = latest.journal;
        unusable.read = read;
        unusable.setAsidePath = store.setAside(latest.journal);
        report(main, unusable);
        return;
    }
    if (read.status != JournalReadStatus::Ok || read.contents.finished || read.contents.closed)
        return;
    const bool undo = hasRenamesToUndo(read.contents) &&
                      main.services().messages->question(&main, QCoreApplication::applicationName(),
                                                         unfinishedRunQuestion(read.contents));
    if (undo) {
        undoAsLongWork(main, store);
        return;
    }
    // Asked once; "撤销换名" still can.
    JournalText closed;
    closed.mark("closed");
    store.append(latest.journal, closed.text());
}

} // namespace quorbel
