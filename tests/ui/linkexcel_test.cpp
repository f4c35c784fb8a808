// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping-table dialog's steps through its real widgets, with the
// open-file dialog scripted and the workbooks held in memory.
#include "mapping/linkexcel.h"
#include "support/fakeservices.h"
#include "support/fakeworkbooks.h"
#include "support/linkexceldriver.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace quorbel;
using namespace quorbel::test;

namespace {

// The column order matters: okRule_data picks columns by index, so 0 and 1 are 文件名 and 新名, 2 and 3
// differ only in case ("Name" and "name"), and 4 has a blank inside it. The single data row gives
// the sheet something to show under the steps.
const FakeSheet names{
    "名单", {"文件名", "新名", "Name", "name", "序号 列"}, {{"a", "b", "c", "d", "1"}}};
// Second sheet of a.xls, so that workbook lists two sheets (名单, then Sheet2) and choosing it
// leaves no sheet selected.
const FakeSheet other{"Sheet2", {"old", "new"}, {{"x", "y"}}};

// One dialog over fake services, shown (not modal) so its drop-downs open.
struct Setup {
    FakeServices fake;
    // Declared before dialog, so the workbooks outlive the dialog;
    // closingTheDialogClosesTheWorkbook reads books.live after the dialog is gone.
    FakeWorkbooks books;
    std::unique_ptr<TfrmLinkExcel> dialog;
    // Declared after dialog, so it is destroyed first, as members go in reverse order of
    // declaration; the driver is built from the dialog.
    std::unique_ptr<LinkExcelDriver> user;

    Setup() {
        books.add("/data/a.xls", {names, other});
        // Its one sheet has the same name as a.xls's first sheet but other columns and no rows, so
        // a test can tell which workbook a read came from.
        books.add("/data/b.xlsx", {FakeSheet{"名单", {"旧", "新"}, {}}});
        dialog = std::make_unique<TfrmLinkExcel>(fake.services(), books.opener());
        dialog->show();
        // The driver gets the scripted open-file service, so chooseFile answers the file dialog
        // instead of showing one.
        user = std::make_unique<LinkExcelDriver>(*dialog, fake.files);
    }

    // Workbook a, sheet 名单, columns 文件名 and 新名.
    void reachReady() {
        user->chooseFile(QStringLiteral("/data/a.xls"));
        user->chooseSheet(QStringLiteral("名单"));
        user->chooseOld(QStringLiteral("文件名"));
        user->chooseNew(QStringLiteral("新名"));
        // A failing QVERIFY returns only from this helper. The test is already marked failed, but
        // its caller carries on.
        QVERIFY(user->ok()->isEnabled());
    }

    // Step two counts as cleared only when both lists have no items and no text and OK is
    // disabled.
    void verifyColumnListsEmpty() const {
        QCOMPARE(user->oldNames()->count(), 0);
        QCOMPARE(user->newNames()->count(), 0);
        QCOMPARE(user->oldNames()->currentText(), QString());
        QCOMPARE(user->newNames()->currentText(), QString());
        QVERIFY(!user->ok()->isEnabled());
    }
};

// Turns the fake sheet's column names into a QStringList in the same order, so they compare
// directly with the combo box items. fromStdString reads the bytes as UTF-8, which keeps the
// Chinese names equal.
QStringList columnsOf(const FakeSheet& sheet) {
    QStringList texts;
    for (const std::string& name : sheet.columns)
        texts << QString::fromStdString(name);
    return texts;
}

} // namespace

// Each slot builds its own Setup, so no dialog or workbook state carries from one test to the
// next. okRule and readerErrorIsShownAndStateKept run once for each row that their _data slot
// adds.
class LinkExcelTest : public QObject {
    Q_OBJECT
private slots:
    void startsFresh();
    void offersEveryWorkbookFirstThenXlsThenTheOthers();
    void choosingWorkbookListsSheetsWithNoneSelected();
    void choosingSheetFillsBothColumnListsInOrder();
    void okRule_data();
    void okRule();
    void okFollowsEveryColumnChange();
    void cancellingFileDialogInReadyChangesNothing();
    void newWorkbookInReadyStartsStepOneAgain();
    void sameWorkbookAgainReopensIt();
    void sameSheetAgainRereadsIt();
    void emptySheetAndEmptyWorkbookLeaveOkDisabled();
    void readerErrorIsShownAndStateKept_data();
    void readerErrorIsShownAndStateKept();
    void sheetChoiceAfterFailedOpenTriesTheNewFile();
    void okAcceptsAndCancelRejects();
    void closingTheDialogClosesTheWorkbook();
};

void LinkExcelTest::startsFresh() {
    Setup s;
    QCOMPARE(s.dialog->windowTitle(), QStringLiteral("对应表"));
    QStringList groups;
    for (const QGroupBox* group : s.dialog->findChildren<QGroupBox*>())
        groups << group->title();
    QVERIFY(groups.contains(QStringLiteral("第一步:获取数据")));
    QVERIFY(groups.contains(QStringLiteral("第二步:对应关系")));
    QVERIFY(groups.contains(QStringLiteral("选择表页(sheet)")));
    auto* bar = s.dialog->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    QVERIFY(bar);
    // findChild returns a single label from under the status bar, so this compares the text of
    // that one label.
    QCOMPARE(bar->findChild<QLabel*>()->text(),
             QStringLiteral("仅对Excel97/2000进行测试,更高版未经测试"));
    QCOMPARE(s.dialog->findChild<QPushButton*>(QStringLiteral("bbtnGetFile"))->text(),
             QStringLiteral("选择Excel表"));
    QCOMPARE(s.user->ok()->text(), QStringLiteral("确定"));
    QVERIFY(s.user->ok()->isDefault());
    QCOMPARE(s.user->cancel()->text(), QStringLiteral("取消"));
    QCOMPARE(s.user->sheets()->count(), 0);
    s.verifyColumnListsEmpty();
    // Before any file is chosen, nothing is opened: no connection and an open count of 0.
    QVERIFY(!s.dialog->connected());
    QCOMPARE(s.books.opened, 0);
}

void LinkExcelTest::offersEveryWorkbookFirstThenXlsThenTheOthers() {
    Setup s;
    // An empty answer acts as a cancelled file dialog; here it only records the filter the dialog
    // was offered.
    s.user->chooseFile(QString());
    // Exactly one filter string means the file dialog was asked for once.
    QCOMPARE(s.fake.files.filters.size(), 1);
    const QStringList entries = s.fake.files.filters.first().split(QStringLiteral(";;"));
    // The entry the dialog opens with hides no workbook the program reads.
    QCOMPARE(entries.first(), QStringLiteral("所有表格 (*.xls *.xlsx *.ods *.csv *.txt)"));
    QCOMPARE(entries.at(1), QStringLiteral("Excel (*.xls)"));
    QCOMPARE(s.fake.files.suffixes, QStringList{QStringLiteral("xls")});
    // The pattern is passed as the failure message, so a failure names the entry that is missing.
    for (const char* pattern : {"(*.xlsx)", "(*.ods)", "(*.csv)", "(*.txt)"})
        QVERIFY2(s.fake.files.filters.first().contains(QLatin1String(pattern)), pattern);
}

void LinkExcelTest::choosingWorkbookListsSheetsWithNoneSelected() {
    Setup s;
    s.user->chooseFile(QStringLiteral("/data/a.xls"));
    QCOMPARE(LinkExcelDriver::items(s.user->sheets()),
             (QStringList{QStringLiteral("名单"), QStringLiteral("Sheet2")}));
    QCOMPARE(s.user->sheets()->currentIndex(), -1);
    QCOMPARE(s.user->sheets()->currentText(), QString());
    s.verifyColumnListsEmpty();
    QVERIFY(s.dialog->connected());
    // Listing the sheets reads none of them; the first read waits for a sheet choice.
    QVERIFY(s.books.reads.empty());
}

void LinkExcelTest::choosingSheetFillsBothColumnListsInOrder() {
    Setup s;
    s.user->chooseFile(QStringLiteral("/data/a.xls"));
    s.user->chooseSheet(QStringLiteral("名单"));
    QCOMPARE(LinkExcelDriver::items(s.user->oldNames()), columnsOf(names));
    QCOMPARE(LinkExcelDriver::items(s.user->newNames()), columnsOf(names));
    QCOMPARE(s.user->oldNames()->currentIndex(), -1);
    QCOMPARE(s.user->newNames()->currentIndex(), -1);
    QVERIFY(!s.user->ok()->isEnabled());
    // The fake records each read as "path|sheet".
    QCOMPARE(s.books.reads, (std::vector<std::string>{"/data/a.xls|名单"}));
    QVERIFY(s.dialog->table());
    QCOMPARE(s.dialog->table()->columnNames(), names.columns);
}

// Each row names the two columns by index into the list, or -1 to leave that list unchosen.
// Indices 2 and 3 ("Name", "name") enable OK, so names are compared with case. The twins row
// disables OK even though indices 0 and 1 differ, because both columns are named "key". An empty
// column name disables it too.
void LinkExcelTest::okRule_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("oldColumn"); // -1: left unchosen
    QTest::addColumn<int>("newColumn");
    QTest::addColumn<bool>("enabled");
    const QStringList mixed = columnsOf(names);
    QTest::newRow("two different columns") << mixed << 0 << 1 << true;
    QTest::newRow("same column twice") << mixed << 1 << 1 << false;
    QTest::newRow("names differing only in case") << mixed << 2 << 3 << true;
    QTest::newRow("name with a blank") << mixed << 4 << 0 << true;
    QTest::newRow("only the old name chosen") << mixed << 0 << -1 << false;
    QTest::newRow("only the new name chosen") << mixed << -1 << 1 << false;
    const QStringList twins{QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("v")};
    QTest::newRow("two columns of the same name") << twins << 0 << 1 << false;
    const QStringList blank{QString(), QStringLiteral("v")};
    QTest::newRow("a column without a name") << blank << 0 << 1 << false;
}

// Builds a one-sheet workbook, c.xls, from the row's columns and chooses through the real lists.
// The dialog's ready() must agree with the OK button in every row.
void LinkExcelTest::okRule() {
    QFETCH(QStringList, columns);
    QFETCH(int, oldColumn);
    QFETCH(int, newColumn);
    QFETCH(bool, enabled);
    Setup s;
    // The sheet has no rows; only its column names matter to the OK rule.
    FakeSheet sheet{"s", {}, {}};
    for (const QString& column : columns)
        sheet.columns.push_back(column.toStdString());
    s.books.add("/data/c.xls", {sheet});
    s.user->chooseFile(QStringLiteral("/data/c.xls"));
    s.user->chooseSheet(QStringLiteral("s"));
    if (oldColumn >= 0)
        LinkExcelDriver::chooseAt(s.user->oldNames(), oldColumn);
    if (newColumn >= 0)
        LinkExcelDriver::chooseAt(s.user->newNames(), newColumn);
    QCOMPARE(s.user->ok()->isEnabled(), enabled);
    QCOMPARE(s.dialog->ready(), enabled);
}

// OK is re-judged on each single change. With old = 新名 and new = 新名 it is off; new = 文件名 turns it
// on; old = 文件名 turns it off; old = Name turns it on. The reported columns are zero-based sheet
// indices: Name is 2 and 文件名 is 0.
void LinkExcelTest::okFollowsEveryColumnChange() {
    Setup s;
    s.user->chooseFile(QStringLiteral("/data/a.xls"));
    s.user->chooseSheet(QStringLiteral("名单"));
    s.user->chooseOld(QStringLiteral("新名"));
    s.user->chooseNew(QStringLiteral("新名"));
    QVERIFY(!s.user->ok()->isEnabled());
    s.user->chooseNew(QStringLiteral("文件名"));
    QVERIFY(s.user->ok()->isEnabled());
    s.user->chooseOld(QStringLiteral("文件名"));
    QVERIFY(!s.user->ok()->isEnabled());
    s.user->chooseOld(QStringLiteral("Name"));
    QVERIFY(s.user->ok()->isEnabled());
    QCOMPARE(s.dialog->oldNameColumn(), 2);
    QCOMPARE(s.dialog->newNameColumn(), 0);
}

// After a cancelled file dialog in the ready state, the open count stays 1, and the connection and
// the read table are kept.
void LinkExcelTest::cancellingFileDialogInReadyChangesNothing() {
    Setup s;
    s.reachReady();
    s.user->chooseFile(QString());
    QVERIFY(s.user->ok()->isEnabled());
    QCOMPARE(s.user->sheets()->currentText(), QStringLiteral("名单"));
    QCOMPARE(s.user->oldNames()->currentText(), QStringLiteral("文件名"));
    QCOMPARE(s.user->newNames()->currentText(), QStringLiteral("新名"));
    QCOMPARE(s.books.opened, 1);
    QVERIFY(s.dialog->connected());
    QVERIFY(s.dialog->table());
}

void LinkExcelTest::newWorkbookInReadyStartsStepOneAgain() {
    Setup s;
    s.reachReady();
    // b.xlsx has one sheet, of the earlier one's name: it is read anew, and
    // being the only one it is chosen at once; the columns are chosen again.
    s.user->chooseFile(QStringLiteral("/data/b.xlsx"));
    QCOMPARE(LinkExcelDriver::items(s.user->sheets()), QStringList{QStringLiteral("名单")});
    QCOMPARE(s.user->sheets()->currentIndex(), 0);
    QVERIFY(s.dialog->table());
    QCOMPARE(s.dialog->oldNameColumn(), -1);
    QVERIFY(!s.user->ok()->isEnabled());
    QCOMPARE(s.books.opened, 2);
    // live counts the workbooks open at the same moment; opened counts every open ever made.
    QCOMPARE(s.books.live, 1); // the first workbook was closed
    QCOMPARE(s.dialog->lbFile()->text(), QStringLiteral("b.xlsx"));
    QCOMPARE(LinkExcelDriver::items(s.user->oldNames()),
             (QStringList{QStringLiteral("旧"), QStringLiteral("新")}));
    // The first rows of the sheet show under the two steps.
    QCOMPARE(s.dialog->tbRows()->columnCount(), 2);
    QCOMPARE(s.dialog->tbRows()->headerItem()->text(0), QStringLiteral("旧"));
    // b.xlsx has no rows, so the preview is empty here; the bound on shown rows holds all the
    // same.
    QVERIFY(s.dialog->tbRows()->topLevelItemCount() <= TfrmLinkExcel::shownRows);
}

// Choosing the same path again opens it afresh (opened goes to 2, live stays 1). With two sheets,
// none is selected, and step two is cleared.
void LinkExcelTest::sameWorkbookAgainReopensIt() {
    Setup s;
    s.reachReady();
    s.user->chooseFile(QStringLiteral("/data/a.xls"));
    QCOMPARE(s.books.opened, 2);
    QCOMPARE(s.books.live, 1);
    QCOMPARE(s.user->sheets()->count(), 2);
    QCOMPARE(s.user->sheets()->currentIndex(), -1);
    s.verifyColumnListsEmpty();
}

// Choosing the sheet that is already chosen still reads it again: two reads in all, with both
// column choices cleared.
void LinkExcelTest::sameSheetAgainRereadsIt() {
    Setup s;
    s.reachReady();
    s.user->chooseSheet(QStringLiteral("名单"));
    QCOMPARE(s.books.reads.size(), size_t(2));
    QCOMPARE(s.user->sheets()->currentText(), QStringLiteral("名单"));
    QCOMPARE(LinkExcelDriver::items(s.user->oldNames()), columnsOf(names));
    QCOMPARE(s.user->oldNames()->currentIndex(), -1);
    QCOMPARE(s.user->newNames()->currentIndex(), -1);
    QVERIFY(!s.user->ok()->isEnabled());
}

// A sheet with no columns and a workbook with no sheets both leave OK off without showing any
// message.
void LinkExcelTest::emptySheetAndEmptyWorkbookLeaveOkDisabled() {
    Setup s;
    s.books.add("/data/empty-sheet.xls", {FakeSheet{"空表", {}, {}}});
    s.books.add("/data/no-sheets.xls", {});
    s.user->chooseFile(QStringLiteral("/data/empty-sheet.xls"));
    s.user->chooseSheet(QStringLiteral("空表"));
    s.verifyColumnListsEmpty();
    s.user->chooseFile(QStringLiteral("/data/no-sheets.xls"));
    QCOMPARE(s.user->sheets()->count(), 0);
    s.verifyColumnListsEmpty();
    QVERIFY(s.fake.messages.shown.empty());
}

void LinkExcelTest::readerErrorIsShownAndStateKept_data() {
    QTest::addColumn<QString>("failing"); // the step of the damaged workbook that fails
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("sheet list") << QStringLiteral("list");
    QTest::newRow("sheet read") << QStringLiteral("read");
}

// For "read", the damaged workbook is opened and its sheet read before the error is armed;
// choosing the sheet again then fails. For "open" and "list", the dialog reaches the ready state
// on a.xls, and choosing damaged.xls fails.
void LinkExcelTest::readerErrorIsShownAndStateKept() {
    QFETCH(QString, failing);
    Setup s;
    FakeWorkbook& damaged = s.books.add("/data/damaged.xls", {names});
    if (failing == "read") {
        s.user->chooseFile(QStringLiteral("/data/damaged.xls"));
        s.user->chooseSheet(QStringLiteral("名单"));
        s.user->chooseOld(QStringLiteral("文件名"));
    } else {
        s.reachReady();
    }
    (failing == "open"   ? damaged.openError
     : failing == "list" ? damaged.listError
                         : damaged.readError) = "The file is damaged";
    QVERIFY(s.fake.messages.shown.empty());
    if (failing == "read")
        s.user->chooseSheet(QStringLiteral("名单"));
    else
        s.user->chooseFile(QStringLiteral("/data/damaged.xls"));

    QCOMPARE(s.fake.messages.shown.size(), size_t(1));
    QCOMPARE(s.fake.messages.shown[0].kind, QStringLiteral("error"));
    // The message shown carries a full stop that the reader's text lacks.
    QCOMPARE(s.fake.messages.shown[0].text, QStringLiteral("The file is damaged."));
    QVERIFY(s.dialog->isVisible());
    s.verifyColumnListsEmpty();
    QVERIFY(!s.dialog->table());
    // The sheet list is left as the earlier workbook or sheet choice had it.
    QCOMPARE(s.user->sheets()->count(), 1 + (failing != "read" ? 1 : 0));
    QCOMPARE(s.user->sheets()->currentText(), QStringLiteral("名单"));
    QCOMPARE(s.dialog->connected(), failing != "open");
    // A failed open leaves no workbook open at all, so a.xls was closed before the attempt; the
    // other failures keep one open.
    QCOMPARE(s.books.live, failing != "open" ? 1 : 0);
}

void LinkExcelTest::sheetChoiceAfterFailedOpenTriesTheNewFile() {
    Setup s;
    FakeWorkbook& locked = s.books.add("/data/b.xlsx", {FakeSheet{"名单", {"旧", "新"}, {}}});
    // Only the open fails; the sheet itself stays readable.
    locked.openError = "The file is locked";
    s.reachReady();
    s.user->chooseFile(QStringLiteral("/data/b.xlsx"));
    QCOMPARE(s.fake.messages.shown.size(), size_t(1));
    // The list still offers a.xls's sheets; the chosen name is read from b.xlsx.
    s.user->chooseSheet(QStringLiteral("名单"));
    // No second message: the read from b.xlsx succeeds, even though the open before it failed.
    QCOMPARE(s.fake.messages.shown.size(), size_t(1));
    QCOMPARE(s.books.reads.back(), std::string("/data/b.xlsx|名单"));
    QCOMPARE(LinkExcelDriver::items(s.user->oldNames()),
             (QStringList{QStringLiteral("旧"), QStringLiteral("新")}));
}

void LinkExcelTest::okAcceptsAndCancelRejects() {
    Setup s;
    s.reachReady();
    QTest::mouseClick(s.user->ok(), Qt::LeftButton);
    QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
    // The sheet stays with the dialog for the command to apply.
    QVERIFY(s.dialog->table());
    QVERIFY(s.dialog->connected());

    // A second Setup is used because the first dialog has already finished with a result.
    Setup cancelled;
    cancelled.reachReady();
    QTest::mouseClick(cancelled.user->cancel(), Qt::LeftButton);
    QCOMPARE(cancelled.dialog->result(), int(QDialog::Rejected));
}

void LinkExcelTest::closingTheDialogClosesTheWorkbook() {
    Setup s;
    s.reachReady();
    QCOMPARE(s.books.live, 1);
    // Destroying the dialog while the workbooks still exist must close its workbook, taking live
    // from 1 to 0.
    s.dialog.reset();
    QCOMPARE(s.books.live, 0);
}

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(LinkExcelTest)
#include "linkexcel_test.moc"
