// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/namepreview.h"

#include <QHeaderView>
#include <QScrollBar>

namespace quorbel {

// Builds a read-only two-column list: no selection, focus or tree decoration, and stretched
// columns that cannot be moved or clicked. Long names are elided in the middle, and tooltips carry
// the full text.
NamePreview::NamePreview(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({tr("原名称"), tr("新名称")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setUniformRowHeights(true);
    setTextElideMode(Qt::ElideMiddle);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
}

// The rows shown stay where they were scrolled to when the names change.
void NamePreview::showPairs(const QList<QPair<QString, QString>>& pairs) {
    // Read before clear() and put back afterwards, with painting off in between, so rebuilding the
    // items does not jump the view to the top.
    const int scrolled = verticalScrollBar()->value();
    setUpdatesEnabled(false);
    clear();
    for (const auto& [oldName, newName] : pairs) {
        auto* item = new QTreeWidgetItem(this, {oldName, newName});
        item->setToolTip(0, oldName);
        item->setToolTip(1, newName);
    }
    verticalScrollBar()->setValue(scrolled);
    setUpdatesEnabled(true);
}

// Reads the pairs back from the items in display order, as showPairs last set them.
QList<QPair<QString, QString>> NamePreview::pairs() const {
    QList<QPair<QString, QString>> shown;
    for (int i = 0; i < topLevelItemCount(); ++i)
        shown.append({topLevelItem(i)->text(0), topLevelItem(i)->text(1)});
    return shown;
}

} // namespace quorbel
