// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tracecheckcommand.h"

#include "app/main.h"
#include "platform/messageboxes.h"

#include <QCoreApplication>

namespace quorbel {
namespace {

// The summary with surrounding whitespace trimmed, so the message boxes show no blank edges.
QString summaryOf(const TraceCheck& traces) {
    return QString::fromStdString(traces.summaryText()).trimmed();
}

} // namespace

// Checks the list's rows against the window's sheet samples; rename and precheck both take their
// TraceCheck from here.
TraceCheck checkTracesOf(TfrmMain& main) {
    return checkTraces(main.renameList(), main.sheetSamples());
}

void showTraceCheck(TfrmMain& main, const TraceCheck& traces) {
    // Nothing shows when the check did not run, or found no difference and nothing that stops the
    // run.
    if (!traces.ran() || (traces.differing == 0 && !traces.stopsRun))
        return;
    MessageBoxes& messages = *main.services().messages;
    const QString title = TfrmMain::tr("核对测序图谱");
    // A result that stops the run shows as a warning, a mere difference as information.
    if (traces.stopsRun)
        messages.warning(&main, title, summaryOf(traces));
    else
        messages.information(&main, title, summaryOf(traces));
}

bool confirmTraceCheck(TfrmMain& main, const TraceCheck& traces) {
    // Without a stopping result the rename goes on unasked.
    if (!traces.stopsRun)
        return true;
    return main.services().messages->question(&main, TfrmMain::tr("核对测序图谱"),
                                              summaryOf(traces) + QStringLiteral("\n\n") +
                                                  TfrmMain::tr("仍要换名吗?"));
}

void addTraceWords(TfrmMain& main, const TraceCheck& traces) {
    RenameList& list = main.renameList();
    list.beginUpdate();
    // Row 0 is skipped, and the loop ends at the shorter of the list and the words.
    for (int row = 1; row < list.RowCount() && std::size_t(row) < traces.words.size(); ++row) {
        const std::string& word = traces.words[std::size_t(row)];
        // An empty word leaves the row's result as it is.
        if (!word.empty())
            list.setCell(RenameList::Result, row,
                         withTraceWord(list.getCell(RenameList::Result, row), word));
    }
    list.endUpdate();
}

} // namespace quorbel
