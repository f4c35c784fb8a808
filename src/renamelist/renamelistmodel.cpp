// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/renamelistmodel.h"

#include <QStringList>

#include "renamelist/rowindicator.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <algorithm>

namespace quorbel {

// Registers itself as the list's observer at once; shownCurrent_ starts at the list's current cell
// so that the first currentCellChanged repaints the cell the view actually showed.
RenameListModel::RenameListModel(RenameList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), rowIndicator_(rowIndicatorPixmap()),
      font_(QStringLiteral("Tahoma")), shownCurrent_(list.currentCell()) {
    font_.setPixelSize(11);
    list_.setObserver(this);
}

RenameListModel::~RenameListModel() {
    // Detaches from the list so that it never calls back into a destroyed model.
    list_.setObserver(nullptr);
}

int RenameListModel::rowCount(const QModelIndex& parent) const {
    // List row 0 is the header, so the model has one row fewer than the list, and list row r is
    // model row r - 1.
    return parent.isValid() ? 0 : list_.RowCount() - 1;
}

int RenameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RenameList::ColCount;
}

QModelIndex RenameListModel::indexOfCell(int column, int listRow) const {
    // For example, list row 5 becomes model row 4.
    return index(listRow - 1, column);
}

QVariant RenameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = listRow(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // While frozen, texts come from the snapshot taken by freeze rather than from the live
        // list.
        QString text =
            frozen_ ? frozenText(column, row) : QString::fromStdString(list_.getCell(column, row));
        // Only the shown text gets the companion count (".jpg" with two companions shows ".jpg
        // +2"); EditRole stays bare so an editor never receives the suffix.
        if (role == Qt::DisplayRole && column == RenameList::Extension)
            if (const std::vector<std::string>* companions = companionsOf(row))
                text += QStringLiteral(" +%1").arg(companions->size());
        return text;
    }
    case Qt::DecorationRole:
        // The arrow is drawn only in column 0 of the current row, and only once a fill has loaded
        // the indicator.
        if (column == 0 && row == list_.currentCell().row && list_.rowIndicatorLoaded())
            return rowIndicator_;
        return {};
    case Qt::BackgroundRole:
        return cellBackground(column, row);
    case Qt::ForegroundRole:
        return cellForeground(column, row);
    case Qt::FontRole:
        if (column == RenameList::NewName && list_.isPinned(row)) {
            // A copy is made so that the shared font_ stays regular for every other cell.
            QFont pinned = font_;
            pinned.setBold(true);
            return pinned;
        }
        return font_;
    case Qt::ToolTipRole:
        if (column == RenameList::Extension) {
            const std::vector<std::string>* companions = companionsOf(row);
            if (!companions)
                return {};
            QStringList names;
            for (const std::string& name : *companions)
                names << QString::fromStdString(name);
            // Companion names are listed one per line.
            return tr("附属文件:%1").arg(names.join(QStringLiteral("\n")));
        }
        if (column != RenameList::NewName)
            return {};
        // The pin is checked before the mark, so a pinned row shows the pin tooltip whatever its
        // mark is.
        if (list_.isPinned(row))
            return tr("手工输入的名称：配方不会覆盖它（清空即取消）");
        switch (list_.nameMark(row)) {
        case RenameList::NameMark::Changes:
            return tr("配方给出的新名称");
        case RenameList::NameMark::Clashes:
            return tr("配方给出的新名称与另一行或文件夹里已有的文件冲突");
        case RenameList::NameMark::None:
            break;
        }
        return {};
    default:
        return {};
    }
}

void RenameListModel::setCompanions(CompanionNames companions) {
    companions_ = std::move(companions);
    // Companions change both the display and the tooltip of extension cells, so the whole column
    // is announced; the guard avoids an index range when only the header row exists.
    if (rowCount() > 0)
        emit dataChanged(index(0, RenameList::Extension),
                         index(rowCount() - 1, RenameList::Extension));
}

const std::vector<std::string>* RenameListModel::companionsOf(int row) const {
    if (companions_.empty() || row >= list_.RowCount())
        return nullptr;
    // Companions are looked up by the full old path, which is directory, old name and extension
    // joined.
    const auto found = companions_.find(list_.oldPath(row));
    return found == companions_.end() ? nullptr : &found->second;
}

void RenameListModel::freeze(int firstRow, int lastRow) {
    // Any earlier freeze is undone first, so the observer is reattached and its cells reannounced
    // before a new snapshot replaces the old one.
    thaw();
    // The header row is never frozen, and the range is clamped to the list's last row.
    frozenFirst_ = std::max(firstRow, 1);
    lastRow = std::min(lastRow, list_.RowCount() - 1);
    frozenTexts_.clear();
    // The snapshot is row-major, with ColCount texts per row.
    for (int row = frozenFirst_; row <= lastRow; ++row)
        for (int column = 0; column < RenameList::ColCount; ++column)
            frozenTexts_.append(QString::fromStdString(list_.getCell(column, row)));
    // While detached, changes to the list send no signals; thaw reattaches the model and announces
    // every file row in one call.
    list_.setObserver(nullptr);
    frozen_ = true;
}

void RenameListModel::thaw() {
    if (!frozen_)
        return;
    frozen_ = false;
    frozenTexts_.clear();
    list_.setObserver(this);
    cellsChanged(1, list_.RowCount() - 1);
}

QString RenameListModel::frozenText(int column, int row) const {
    // For example, with frozenFirst_ 3, row 5 and column 2, the index is (5 - 3) * 7 + 2 = 16;
    // rows outside the snapshot give an empty string.
    const qsizetype at = qsizetype(row - frozenFirst_) * RenameList::ColCount + column;
    return row >= frozenFirst_ && at < frozenTexts_.size() ? frozenTexts_[at] : QString();
}

// Only the new-name cells look like data; every fixed cell looks like a header.
QVariant RenameListModel::cellBackground(int column, int row) const {
    const QPalette palette = QApplication::palette();
    if (list_.isFixedCell(column, row))
        return palette.color(QPalette::Button);
    // The current cell is highlighted only when it is not fixed, because fixed cells returned the
    // button colour above.
    if (list_.currentCell() == CellCoord{column, row})
        return palette.color(QPalette::Highlight);
    return palette.color(QPalette::Base);
}

QVariant RenameListModel::cellForeground(int column, int row) const {
    const QPalette palette = QApplication::palette();
    if (!list_.isFixedCell(column, row) && list_.currentCell() == CellCoord{column, row})
        return palette.color(QPalette::HighlightedText);
    // The recipe's names stand out before the run, a clash in red.
    if (column == RenameList::NewName) {
        // A clash, in red, takes precedence over the link colour used for an ordinary recipe
        // change.
        if (list_.nameMark(row) == RenameList::NameMark::Clashes)
            return QColor(Qt::red);
        if (list_.nameMark(row) == RenameList::NameMark::Changes)
            return palette.color(QPalette::Link);
    }
    return palette.color(QPalette::WindowText);
}

bool RenameListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // canEditCell refuses fixed cells and consults the list's OnCanEditCell hook.
    if (editsRefused() || !list_.canEditCell(index.column(), listRow(index)))
        return false;
    const std::string text = value.toString().toStdString();
    // A new name typed by hand is pinned, so no recipe writes over it;
    // clearing the cell lets the recipes name the row again.
    if (index.column() == RenameList::NewName)
        list_.setPinned(listRow(index), !text.empty());
    // setCell also drops the row's name mark and reports the change back through cellsChanged.
    list_.setCell(index.column(), listRow(index), text);
    return true;
}

Qt::ItemFlags RenameListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // Cells become editable and selectable together; every other cell is only enabled.
    if (!editsRefused() && list_.canEditCell(index.column(), listRow(index)))
        flags |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    return flags;
}

QVariant RenameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= RenameList::ColCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(list_.getCell(section, 0));
    return {};
}

void RenameListModel::cellsChanged(int firstRow, int lastRow) {
    if (firstRow == 0)
        emit headerDataChanged(Qt::Horizontal, 0, RenameList::ColCount - 1);
    // List rows become model rows here: list rows 1 to 5 map to model rows 0 to 4. A change to the
    // header alone gives first 0 and last -1, so no dataChanged is emitted.
    const int first = std::max(firstRow, 1) - 1;
    const int last = std::min(lastRow, list_.RowCount() - 1) - 1;
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, RenameList::ColCount - 1),
                         {Qt::DisplayRole, Qt::EditRole});
}

void RenameListModel::rowCountAboutToChange() {
    // Every change to the row count is a full model reset, paired with the endResetModel in
    // rowCountChanged.
    beginResetModel();
}

void RenameListModel::rowCountChanged() {
    endResetModel();
    // The reset redrew everything, the current cell included.
    shownCurrent_ = list_.currentCell();
}

// The highlight and the row indicator follow the current cell: only the cell
// left, the cell entered and the indicators of their rows change their look.
void RenameListModel::currentCellChanged() {
    const CellCoord now = list_.currentCell();
    // The old cell is repainted as well, so its highlight and indicator are cleared;
    // repaintCurrentLook skips it if it lies beyond a shrunken list.
    repaintCurrentLook(shownCurrent_);
    repaintCurrentLook(now);
    shownCurrent_ = now;
    emit currentCellMoved();
}

void RenameListModel::repaintCurrentLook(CellCoord cell) {
    // The header row and rows past the count have no model index to repaint.
    if (cell.row < 1 || cell.row >= list_.RowCount() || cell.column < 0 ||
        cell.column >= RenameList::ColCount)
        return;
    const QModelIndex at = indexOfCell(cell.column, cell.row);
    // Only the colours change for the cell itself, and only the decoration changes for the
    // indicator column of its row.
    emit dataChanged(at, at, {Qt::BackgroundRole, Qt::ForegroundRole});
    const QModelIndex indicator = indexOfCell(RenameList::Indicator, cell.row);
    emit dataChanged(indicator, indicator, {Qt::DecorationRole});
}

} // namespace quorbel
