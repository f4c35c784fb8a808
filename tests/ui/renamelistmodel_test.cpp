// SPDX-License-Identifier: GPL-3.0-or-later
#include "global/pathsplit.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamelistmodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <set>
#include <utility>

using namespace quorbel;

namespace {

using Cell = std::pair<int, int>; // list row, column

// Every cell each dataChanged signal the spy caught covers.
std::set<Cell> cellsSignalled(const QSignalSpy& spy) {
    std::set<Cell> cells;
    for (const QList<QVariant>& signal : spy) {
        const auto topLeft = signal.at(0).value<QModelIndex>();
        const auto bottomRight = signal.at(1).value<QModelIndex>();
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
                cells.insert({RenameListModel::listRow(topLeft.sibling(row, column)), column});
    }
    return cells;
}

} // namespace

class RenameListModelTest : public QObject {
    Q_OBJECT

private slots:
    // A row's recipe mark lasts as long as the names it speaks of: it moves
    // with its row in a sort, and a write of either name or a fill drops it.
    void aNameMarkStaysWithItsNamesOnly() {
        using Mark = RenameList::NameMark;
        RenameList list;
        list.fill({"/d/c.jpg", "/d/a.jpg", "/d/b.jpg"}, posixPathRule);
        RenameListModel model(list);
        const auto tip = [&model](int row) {
            return model.data(model.index(row - 1, RenameList::NewName), Qt::ToolTipRole)
                .toString();
        };
        for (int row = 1; row <= 3; ++row)
            list.setCell(RenameList::NewName, row, "x");
        list.setNameMark(1, Mark::Clashes);
        list.setNameMark(3, Mark::Changes);
        QCOMPARE(tip(1), QStringLiteral("配方给出的新名称与另一行或文件夹里已有的文件冲突"));
        QCOMPARE(tip(2), QString());
        list.sortRows(RenameList::OldName, SortDirection::Ascending); // a, b, c
        QCOMPARE(list.getCell(RenameList::OldName, 3), std::string("c"));
        QCOMPARE(list.nameMark(3), Mark::Clashes);
        QCOMPARE(list.nameMark(2), Mark::Changes);
        QCOMPARE(list.nameMark(1), Mark::None);
        QCOMPARE(tip(2), QStringLiteral("配方给出的新名称"));
        list.setCell(RenameList::Result, 2, "ok"); // another column leaves it
        QCOMPARE(list.nameMark(2), Mark::Changes);
        list.setCell(RenameList::OldName, 2, "x"); // as a run does once renamed
        QCOMPARE(list.nameMark(2), Mark::None);
        list.setCell(RenameList::NewName, 3, "y");
        QCOMPARE(list.nameMark(3), Mark::None);
        list.setNameMark(1, Mark::Clashes);
        list.fill({"/d/a.jpg"}, posixPathRule);
        QCOMPARE(list.nameMark(1), Mark::None);
    }

    // A big list repaints only what a move changes the look of: the cell left,
    // the cell entered and the row indicators of their two rows.
    void currentCellMoveSignalsOnlyTheCellsItChanges() {
        RenameList list;
        std::vector<std::string> paths;
        for (int i = 0; i < 200; ++i)
            paths.push_back("/d/f" + std::to_string(i) + ".jpg");
        list.fill(paths, posixPathRule);
        RenameListModel model(list);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(list.requestCell(RenameList::NewName, 2));
        QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(&model, &RenameListModel::currentCellMoved);

        QVERIFY(list.requestCell(RenameList::NewName, 150));
        QCOMPARE(moved.count(), 1);
        const std::set<Cell> expected{{2, RenameList::Indicator},
                                      {2, RenameList::NewName},
                                      {150, RenameList::Indicator},
                                      {150, RenameList::NewName}};
        QCOMPARE(cellsSignalled(spy), expected);

        // Keys move the same way, one row at a time.
        spy.clear();
        list.moveRows(1);
        const std::set<Cell> byKey{{150, RenameList::Indicator},
                                   {150, RenameList::NewName},
                                   {151, RenameList::Indicator},
                                   {151, RenameList::NewName}};
        QCOMPARE(cellsSignalled(spy), byKey);
        QCOMPARE(model.data(model.indexOfCell(RenameList::NewName, 151), Qt::BackgroundRole),
                 QVariant(QApplication::palette().color(QPalette::Highlight)));
        QCOMPARE(model.data(model.indexOfCell(RenameList::NewName, 150), Qt::BackgroundRole),
                 QVariant(QApplication::palette().color(QPalette::Base)));
    }
};

QTEST_MAIN(RenameListModelTest)
#include "renamelistmodel_test.moc"
