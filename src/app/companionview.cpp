// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/companionview.h"

#include "app/main.h"
#include "app/renamecommands.h"
#include "renamelist/companions.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamelistmodel.h"

#include <QCheckBox>

namespace quorbel {

CompanionRules companionRulesOf(const TfrmMain& main) {
    // When the box is unchecked, a default-constructed CompanionRules is returned.
    return main.companionsBox()->isChecked() ? CompanionRules::byKind() : CompanionRules();
}

void tickCompanionsFor(TfrmMain& main) {
    // This also empties the grid's companion names, since those were found for the list that came
    // before.
    main.companionsBox()->setChecked(listHoldsTraces(main.renameList()));
    main.advGrid()->listModel()->setCompanions({});
}

void showCompanions(TfrmMain& main, const CompanionSet& companions) {
    const RenameList& list = main.renameList();
    RenameListModel::CompanionNames byPath;
    // The loop starts at 1, so row 0 never gets any companion names here.
    for (int row = 1; row < list.RowCount(); ++row) {
        if (companions.count(row) == 0)
            continue;
        // operator[] creates the entry on first use. Rows that share an old path add their names
        // to the same vector.
        std::vector<std::string>& names = byPath[list.oldPath(row)];
        for (const Companion& companion : companions.of(row))
            names.push_back(companion.oldName);
    }
    main.advGrid()->listModel()->setCompanions(std::move(byPath));
}

void findAndShowCompanions(TfrmMain& main) {
    const CompanionRules rules = companionRulesOf(main);
    // Companions are searched for again through the current file system, using whatever rules the
    // check box now gives.
    showCompanions(main, findCompanions(main.renameList(), fileSystemOf(main.services()), rules));
}

} // namespace quorbel
