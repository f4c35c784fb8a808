// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "renamelist/renamelist.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPixmap>
#include <QVector>

#include <string>
#include <unordered_map>
#include <vector>

namespace quorbel {

// Thin Qt adapter over RenameList: model row r is the list's file row r + 1 and
// the list's row 0 is the horizontal header.
class RenameListModel : public QAbstractTableModel, private RenameListObserver {
    Q_OBJECT
public:
    explicit RenameListModel(RenameList& list, QObject* parent = nullptr);
    ~RenameListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    RenameList& list() { return list_; }
    // While work on another thread writes the list, the view is served the
    // texts of these list rows as they are now, and no others; the list tells
    // the model nothing meanwhile. thaw() shows the list as the work left it.
    void freeze(int firstRow, int lastRow);
    void thaw();
    // While long work reads or writes the list, nothing else writes it: an
    // editor's text is refused, and no cell offers an editor.
    void refuseEdits(bool refused) { editsRefused_ = refused; }
    bool editsRefused() const { return frozen_ || editsRefused_; }
    bool frozen() const { return frozen_; }
    QModelIndex indexOfCell(int column, int listRow) const;
    // The files each row takes along, by the row's old path, as the last check
    // or run found them: counted beside the extension, named in its tool tip.
    using CompanionNames = std::unordered_map<std::string, std::vector<std::string>>;
    void setCompanions(CompanionNames companions);
    static int listRow(const QModelIndex& index) { return index.row() + 1; }

signals:
    void currentCellMoved();

private:
    void cellsChanged(int firstRow, int lastRow) override;
    void rowCountAboutToChange() override;
    void rowCountChanged() override;
    void currentCellChanged() override;
    QVariant cellBackground(int column, int row) const;
    QVariant cellForeground(int column, int row) const;
    void repaintCurrentLook(CellCoord cell);

    QString frozenText(int column, int row) const;
    const std::vector<std::string>* companionsOf(int row) const;

    RenameList& list_;
    CompanionNames companions_;
    QPixmap rowIndicator_;
    QFont font_;
    // The current cell as the view last drew it, so a move repaints only the
    // cell left and the cell entered.
    CellCoord shownCurrent_;
    bool frozen_ = false;
    bool editsRefused_ = false;
    int frozenFirst_ = 0;
    QVector<QString> frozenTexts_; // ColCount per row, from frozenFirst_
};

} // namespace quorbel
