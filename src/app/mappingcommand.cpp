// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mappingcommand.h"

#include "app/longwork.h"
#include "app/main.h"
#include "app/namerulecommands.h"
#include "mapping/applymapping.h"
#include "mapping/applyplate.h"
#include "mapping/linkexcel.h"
#include "mapping/mappingchoice.h"
#include "platform/dialogrunner.h"

namespace quorbel {
namespace {

std::vector<std::string> newNamesOf(const RenameList& list) {
    std::vector<std::string> names;
    names.reserve(size_t(list.RowCount()));
    for (int row = 1; row < list.RowCount(); ++row)
        names.push_back(list.getCell(RenameList::NewName, row));
    return names;
}

// The mapping writes as it goes; after a stop the list is put back as it was.
void putNewNamesBack(RenameList& list, const std::vector<std::string>& names) {
    list.beginUpdate();
    for (int row = 1; row < list.RowCount(); ++row)
        list.setCell(RenameList::NewName, row, names[size_t(row - 1)]);
    list.endUpdate();
}

} // namespace

void mappingCommand(TfrmMain& main) {
    const Services& services = main.services();
    // Destroying the dialog closes its workbook, on every path out of here.
    TfrmLinkExcel dialog(services, services.workbooks, &main);
    if (services.dialogs->run(dialog) != QDialog::Accepted || !dialog.ready())
        return;
    RenameList& list = main.renameList();
    const std::vector<std::string> before = newNamesOf(list);
    int matches = 0;
    bool stopped = false;
    {
        // The lookups write the new names off the window's thread; the grid
        // shows the rows as they were until they are done.
        LongWork work(main, dialog.windowTitle());
        main.setStatusText(QString());
        work.freezeList(main.advGrid());
        work.run([&](LongWork::Control& control) {
            const RowWatch watch = LongWork::watchRows(control, list);
            matches = dialog.plateChosen()
                          ? applyPlate(list, *dialog.chosenBlock(), list.locale(),
                                       dialog.wellFromFile() ? PlateWells::InsideTrace
                                                             : PlateWells::InName,
                                       watch, &main.sheetSamples())
                          : applyMapping(list, *dialog.table(), dialog.oldNameColumn(),
                                         dialog.newNameColumn(), list.locale(), watch,
                                         &main.sheetSamples());
        });
        stopped = work.stopped();
    }
    if (stopped) {
        putNewNamesBack(list, before);
        main.setStatusText(stoppedListUnchangedText());
        return;
    }
    main.setStatusText(QString::fromStdString(mappedStatusText(matches)));
}

} // namespace quorbel
