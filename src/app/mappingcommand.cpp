// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mappingcommand.h"

#include "app/longwork.h"
#include "app/main.h"
#include "mapping/applymapping.h"
#include "mapping/applyplate.h"
#include "mapping/linkexcel.h"
#include "mapping/mappingchoice.h"
#include "platform/dialogrunner.h"

namespace quorbel {

void mappingCommand(TfrmMain& main) {
    const Services& services = main.services();
    // Destroying the dialog closes its workbook, on every path out of here.
    TfrmLinkExcel dialog(services, services.workbooks, &main);
    if (services.dialogs->run(dialog) != QDialog::Accepted || !dialog.ready())
        return;
    RenameList& list = main.renameList();
    int matches = 0;
    {
        // The lookups write the new names off the window's thread; the grid
        // shows the rows as they were until they are done.
        LongWork work(main, dialog.windowTitle());
        work.setStoppable(false);
        work.freezeList(main.advGrid());
        work.run([&](LongWork::Control&) {
            matches = dialog.plateChosen()
                          ? applyPlate(list, *dialog.chosenBlock(), list.locale(),
                                       dialog.wellFromFile() ? PlateWells::InsideTrace
                                                             : PlateWells::InName)
                          : applyMapping(list, *dialog.table(), dialog.oldNameColumn(),
                                         dialog.newNameColumn(), list.locale());
        });
    }
    main.setStatusText(QString::fromStdString(mappedStatusText(matches)));
}

} // namespace quorbel
