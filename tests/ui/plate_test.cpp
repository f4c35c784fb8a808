// SPDX-License-Identifier: GPL-3.0-or-later
// The plate choice "板图" of the mapping-table dialog and the "对应表" command
// filling new names from a plate, through the real widgets and fake dialogs.
#include "app/main.h"
#include "core/abifwriter.h"
#include "mapping/linkexcel.h"
#include "support/fakeservices.h"
#include "support/fakeworkbooks.h"
#include "support/layoutcheck.h"
#include "support/linkexceldriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace quorbel;
using namespace quorbel::test;

namespace {

// A sheet with a title in A1 and two 96-well blocks, corners A3 and A13; the
// wells read p + block + row letter + column.
FakeSheet twoPlates() {
    // The header cells form sheet row 1, so rows[i] is sheet row i + 2. Each block takes ten rows
    // (a blank, the numbers, letters A to H), so block 2 begins at rows[10] and its numbers row,
    // rows[11], is sheet row 13.
    FakeSheet sheet{"板图", {"测序板"}, {}};
    // Thirteen header cells match the grid width, a letter column plus twelve numbered ones; "备注"
    // in the second is used as a plain column choice.
    sheet.columns.resize(13);
    sheet.columns[1] = "备注";
    for (int block = 1; block <= 2; ++block) {
        sheet.rows.emplace_back(); // empty row above the numbers
        // The empty first cell is the corner above the letter column.
        std::vector<std::string> numbers{""};
        for (int c = 1; c <= 12; ++c)
            numbers.push_back(std::to_string(c));
        sheet.rows.push_back(numbers);
        for (int r = 0; r < 8; ++r) {
            const std::string letter(1, static_cast<char>('A' + r));
            std::vector<std::string> row{letter};
            for (int c = 1; c <= 12; ++c)
                row.push_back("p" + std::to_string(block) + letter + std::to_string(c));
            sheet.rows.push_back(row);
        }
    }
    return sheet;
}

// A plain list with two header columns and one row, holding no plate grid.
const FakeSheet list{"名单", {"文件名", "新名"}, {{"A01", "from-list"}}};

// The same plates with the second block's letter E missing and the first
// block's column 7 written as 8: no block at all.
FakeSheet gappedPlates() {
    FakeSheet sheet = twoPlates();
    sheet.name = "缺号";
    // rows[1] is the first block's numbers row, and index 7 is its column 7.
    sheet.rows[1][7] = "8";
    // rows[16] is the second block's E row: numbers row 11, plus 1, plus 4 for E.
    sheet.rows[16][0] = "";
    return sheet;
}

// Holds a live mapping dialog over a fake workbook, with the file already chosen so each test
// starts at the sheet choice; the widget pointers stay null if their object names are not found.
struct DialogSetup {
    FakeServices fake;
    FakeWorkbooks books;
    std::unique_ptr<TfrmLinkExcel> dialog;
    std::unique_ptr<LinkExcelDriver> user;
    QCheckBox* plate = nullptr;
    QComboBox* blocks = nullptr;
    QLabel* size = nullptr;

    DialogSetup() {
        // One workbook with three sheets: the list, the clean plates and the gapped ones.
        books.add("/data/plates.xlsx", {list, twoPlates(), gappedPlates()});
        dialog = std::make_unique<TfrmLinkExcel>(fake.services(), books.opener());
        dialog->show();
        user = std::make_unique<LinkExcelDriver>(*dialog, fake.files);
        plate = dialog->findChild<QCheckBox*>(QStringLiteral("ckbPlate"));
        blocks = dialog->findChild<QComboBox*>(QStringLiteral("cbBlock"));
        size = dialog->findChild<QLabel*>(QStringLiteral("lbPlateSize"));
        // The file is chosen only after the plate widgets are looked up.
        user->chooseFile(QStringLiteral("/data/plates.xlsx"));
    }

    // The list path's controls shown and the plate's hidden, or the other way.
    void verifyPage(bool platePage) const {
        QCOMPARE(user->oldNames()->isVisible(), !platePage);
        QCOMPARE(user->newNames()->isVisible(), !platePage);
        QCOMPARE(blocks->isVisible(), platePage);
        QCOMPARE(size->isVisible(), platePage);
    }
};

// A main window over fake services whose list holds these old names, the
// dialog answered with a plate workbook's sheet and block.
struct CommandSetup {
    FakeServices fake;
    std::unique_ptr<TfrmMain> main;

    // The row count is one more than the names because row 0 holds no entry. Every new name starts
    // as "before", so untouched rows show. An empty list leaves only that first row, for tests
    // that fill the grid themselves.
    explicit CommandSetup(const std::vector<std::string>& oldNames) {
        main = std::make_unique<TfrmMain>(fake.services(), LocaleFormat{});
        RenameList& rows = main->renameList();
        rows.setRowCount(static_cast<int>(oldNames.size()) + 1);
        for (size_t i = 0; i < oldNames.size(); ++i) {
            rows.setCell(RenameList::OldName, static_cast<int>(i) + 1, oldNames[i]);
            rows.setCell(RenameList::NewName, static_cast<int>(i) + 1, "before");
        }
    }

    void answer(const QString& file, const QString& sheet, int block, bool pressOk) {
        // file, sheet, block and pressOk are copied into the script so it outlives this call; this
        // is captured, so the setup must still exist when the command runs the script.
        fake.dialogs.scripts.push_back([this, file, sheet, block, pressOk](QDialog& dialog) {
            dialog.show();
            LinkExcelDriver user(dialog, fake.files);
            user.chooseFile(file);
            user.chooseSheet(sheet);
            // A block of 0 keeps the dialog's default block; otherwise block n picks combo index n
            // - 1.
            if (block > 0)
                LinkExcelDriver::chooseAt(dialog.findChild<QComboBox*>(QStringLiteral("cbBlock")),
                                          block - 1);
            QTest::mouseClick(pressOk ? user.ok() : user.cancel(), Qt::LeftButton);
            // The result comes from the dialog itself after the click, not from pressOk.
            return dialog.result();
        });
    }

    std::vector<std::string> newNames() const {
        std::vector<std::string> names;
        for (int row = 1; row < main->renameList().RowCount(); ++row)
            names.push_back(main->renameList().getCell(RenameList::NewName, row));
        return names;
    }
};

QString copiedPlates(const QTemporaryDir& dir, const QString& name) {
    const QString target = dir.filePath(name);
    // The fixture is copied into the given temporary folder, and the path of the copy is returned
    // for the dialog to open.
    QFile::copy(QStringLiteral(QUORBEL_FIXTURES "/mapping/plates/") + name, target);
    return target;
}

} // namespace

class PlateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listSheetKeepsTheDialogAsItWas();
    void gridWithGapsIsNoPlate();
    void plateSheetOffersItsBlocksInsteadOfColumns();
    void plateChoiceCanBeTurnedOffForTheColumns();
    void anotherSheetOrWorkbookForgetsThePlates();
    void plateControlsLieInsideTheDialog();
    void commandFillsNamesFromTheChosenBlock_data();
    void commandFillsNamesFromTheChosenBlock();
    void cancelledPlateChangesNothing();
    void wellsComeFromInsideTheTracesWhenTicked();
    void plateNamesAreRenamedAndUndoneAsAnyNames();
};

// Fixes the application font for all tests, so the sizes of the Chinese captions, and with them
// the layout checks, do not follow the system default.
void PlateTest::initTestCase() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(12);
    QApplication::setFont(font);
}

void PlateTest::listSheetKeepsTheDialogAsItWas() {
    DialogSetup s;
    QVERIFY(!s.plate->isVisible());
    s.user->chooseSheet(QStringLiteral("名单"));
    QVERIFY(!s.plate->isVisible());
    s.verifyPage(false);
    // A list sheet yields no blocks and no plate choice, and OK comes after both columns are
    // picked, as before.
    QVERIFY(s.dialog->plateBlocks().empty());
    QVERIFY(!s.dialog->plateChosen());
    s.user->chooseOld(QStringLiteral("文件名"));
    s.user->chooseNew(QStringLiteral("新名"));
    QVERIFY(s.user->ok()->isEnabled());
}

void PlateTest::gridWithGapsIsNoPlate() {
    DialogSetup s;
    // The gapped grid is not taken as a plate, so the columns page shows and OK waits for a column
    // choice.
    s.user->chooseSheet(QStringLiteral("缺号"));
    QVERIFY(!s.plate->isVisible());
    s.verifyPage(false);
    QVERIFY(!s.user->ok()->isEnabled());
    QVERIFY(s.dialog->plateBlocks().empty());
}

void PlateTest::plateSheetOffersItsBlocksInsteadOfColumns() {
    DialogSetup s;
    s.user->chooseSheet(QStringLiteral("板图"));
    QVERIFY(s.plate->isVisible());
    QCOMPARE(s.plate->text(), QStringLiteral("板图"));
    // The plate choice starts ticked, and its first block is chosen at once, so OK is enabled with
    // no column picked.
    QVERIFY(s.plate->isChecked());
    s.verifyPage(true);
    QCOMPARE(LinkExcelDriver::items(s.blocks),
             (QStringList{QStringLiteral("板 1 (A3)"), QStringLiteral("板 2 (A13)")}));
    QCOMPARE(s.blocks->currentIndex(), 0);
    QCOMPARE(s.size->text(), QStringLiteral("96 孔 (A1–H12)"));
    QVERIFY(s.user->ok()->isEnabled());
    QVERIFY(s.dialog->plateChosen());
    QCOMPARE(s.dialog->chosenBlock()->cornerName(), std::string("A3"));
    LinkExcelDriver::chooseAt(s.blocks, 1);
    QCOMPARE(s.dialog->chosenBlock()->cornerName(), std::string("A13"));
    QVERIFY(s.user->ok()->isEnabled());
}

void PlateTest::plateChoiceCanBeTurnedOffForTheColumns() {
    DialogSetup s;
    s.user->chooseSheet(QStringLiteral("板图"));
    QTest::mouseClick(s.plate, Qt::LeftButton);
    QVERIFY(!s.plate->isChecked());
    s.verifyPage(false);
    QVERIFY(!s.dialog->plateChosen());
    QVERIFY2(!s.user->ok()->isEnabled(), "the columns are not chosen yet");
    // Thirteen columns are offered, matching the header width of the plate sheet.
    QCOMPARE(s.user->oldNames()->count(), 13);
    s.user->chooseOld(QStringLiteral("测序板"));
    s.user->chooseNew(QStringLiteral("备注"));
    QVERIFY(s.user->ok()->isEnabled());
    // Ticking it again returns to the blocks page, and OK stays enabled.
    QTest::mouseClick(s.plate, Qt::LeftButton);
    QVERIFY(s.plate->isChecked());
    s.verifyPage(true);
    QVERIFY(s.dialog->plateChosen());
    QVERIFY(s.user->ok()->isEnabled());
}

void PlateTest::anotherSheetOrWorkbookForgetsThePlates() {
    DialogSetup s;
    s.user->chooseSheet(QStringLiteral("板图"));
    // Moving to another sheet hides the plate controls and drops the earlier choice.
    s.user->chooseSheet(QStringLiteral("名单"));
    QVERIFY(!s.plate->isVisible());
    s.verifyPage(false);
    QVERIFY(!s.user->ok()->isEnabled());
    QVERIFY(!s.dialog->plateChosen());

    s.user->chooseSheet(QStringLiteral("板图"));
    // Choosing the workbook again empties the block list, even though the same file is chosen.
    s.user->chooseFile(QStringLiteral("/data/plates.xlsx"));
    QVERIFY(!s.plate->isVisible());
    QCOMPARE(s.blocks->count(), 0);
    QVERIFY(!s.user->ok()->isEnabled());
    QVERIFY(!s.dialog->plateChosen());
}

void PlateTest::plateControlsLieInsideTheDialog() {
    DialogSetup s;
    s.user->chooseSheet(QStringLiteral("板图"));
    LinkExcelDriver::chooseAt(s.blocks, 1);
    QVERIFY(QTest::qWaitForWindowExposed(s.dialog.get()));
    // Reports any control that lies outside its parent's area; the loop below then checks siblings
    // only, ignoring hidden widgets.
    const QStringList faults = controlsOutsideTheirParent(*s.dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Nothing of the plate choice sits on another control.
    for (QWidget* part : {static_cast<QWidget*>(s.plate), static_cast<QWidget*>(s.blocks)}) {
        for (QWidget* other : s.dialog->findChildren<QWidget*>()) {
            if (other == part || !other->isVisible() ||
                other->parentWidget() != part->parentWidget())
                continue;
            QVERIFY2(!other->geometry().intersects(part->geometry()),
                     qPrintable(part->objectName() + " covers " + other->objectName()));
        }
    }
}

void PlateTest::commandFillsNamesFromTheChosenBlock_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("block");
    QTest::addColumn<std::vector<std::string>>("expected");
    // named is the count given in the status text, which equals the entries that differ from
    // "before", for example 2 for sample.
    QTest::addColumn<int>("named");
    // Old names: a well, a token, an empty well, two wells, off the plate, none.
    const std::vector<std::string> sample{"S01", "S36", "before", "before", "before", "before"};
    QTest::newRow("96 under a title, xlsx")
        << QStringLiteral("lo-plates.xlsx") << QStringLiteral("96孔") << 0 << sample << 2;
    QTest::newRow("96 under a title, xls")
        << QStringLiteral("lo-plates.xls") << QStringLiteral("96孔") << 0 << sample << 2;
    QTest::newRow("openpyxl") << QStringLiteral("openpyxl-plates.xlsx") << QStringLiteral("96孔")
                              << 0 << sample << 2;
    QTest::newRow("second of two stacked")
        << QStringLiteral("lo-plates.ods") << QStringLiteral("两板") << 2
        << std::vector<std::string>{"Y1", "Y36", "Y96", "before", "before", "before"} << 3;
    QTest::newRow("384 wells") << QStringLiteral("lo-plates.xlsx") << QStringLiteral("384孔") << 0
                               << std::vector<std::string>{"Q001",   "Q060", "Q180",
                                                           "before", "Q293", "before"}
                               << 4;
}

void PlateTest::commandFillsNamesFromTheChosenBlock() {
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(int, block);
    QFETCH(std::vector<std::string>, expected);
    QFETCH(int, named);
    QTemporaryDir dir;
    // The same six old names serve every row of the data table.
    CommandSetup s({"A01", "run5_C12_16", "H12", "A01_B01", "M5", "notes"});
    s.answer(copiedPlates(dir, file), sheet, block, true);
    s.main->action("actExcel")->trigger();
    // The command shows no message, and the status text reports how many files got a new name.
    QVERIFY(s.fake.messages.shown.empty());
    QCOMPARE(s.newNames(), expected);
    QCOMPARE(s.main->statusText(), QStringLiteral("使用对应表对应 %1 个文件").arg(named));
}

void PlateTest::cancelledPlateChangesNothing() {
    QTemporaryDir dir;
    CommandSetup s({"A01", "B01"});
    s.main->setStatusText(QStringLiteral("earlier"));
    s.answer(copiedPlates(dir, QStringLiteral("lo-plates.xlsx")), QStringLiteral("96孔"), 0, false);
    s.main->action("actExcel")->trigger();
    // A cancelled dialog leaves every new name as "before" and the earlier status text in place.
    QCOMPARE(s.newNames(), (std::vector<std::string>{"before", "before"}));
    QCOMPARE(s.main->statusText(), QStringLiteral("earlier"));
}

// Traces named by anything at all find their sample by the well stored in them;
// a file name that is a well counts no more.
void PlateTest::wellsComeFromInsideTheTracesWhenTicked() {
    QTemporaryDir dir;
    const QString book = copiedPlates(dir, QStringLiteral("lo-plates.xlsx"));
    std::vector<std::string> paths;
    // The first two traces store a well; the third stores none but is named like a well.
    for (const auto& [name, well] : std::vector<std::pair<QString, std::string>>{
             {"first.ab1", "A1"}, {"second.ab1", "C12"}, {"A01.ab1", ""}}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The trace holds sample "x" and the given well.
        const std::string bytes = abifTrace("x", well);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        paths.push_back(dir.filePath(name).toStdString());
    }
    CommandSetup s({});
    s.main->fillGrid(paths);
    s.fake.dialogs.scripts.push_back([&](QDialog& dialog) {
        dialog.show();
        LinkExcelDriver user(dialog, s.fake.files);
        user.chooseFile(book);
        user.chooseSheet(QStringLiteral("96孔"));
        auto* fromFile = dialog.findChild<QCheckBox*>(QStringLiteral("ckbWellFromFile"));
        // Rejecting when the box is missing or hidden makes the comparison below fail, rather than
        // clicking a null or invisible widget.
        if (!fromFile || !fromFile->isVisible())
            return int(QDialog::Rejected);
        // The click lands six pixels from the left edge, on the box rather than its label.
        QTest::mouseClick(fromFile, Qt::LeftButton, {}, QPoint(6, fromFile->height() / 2));
        QTest::mouseClick(user.ok(), Qt::LeftButton);
        return dialog.result();
    });
    s.main->action("actExcel")->trigger();
    // The trace with no stored well gets an empty name, although its file name reads as a well.
    QCOMPARE(s.newNames(), (std::vector<std::string>{"S01", "S36", ""}));
    // The window keeps what the plate said, and 预检 holds the traces to it.
    const SheetRow* first = s.main->sheetSamples().row(paths[0]);
    QVERIFY(first);
    QCOMPARE(first->sample, std::string("S01"));
    s.main->action("actPrecheck")->trigger();
    QCOMPARE(s.main->renameList().getCell(RenameList::Result, 1),
             std::string("预计:成功; 样品不符: 表中“S01”,图谱中“x”"));
}

void PlateTest::plateNamesAreRenamedAndUndoneAsAnyNames() {
    QTemporaryDir dir;
    const QStringList files{QStringLiteral("A01.ab1"), QStringLiteral("run5_C12_16.ab1"),
                            QStringLiteral("H12.ab1")};
    std::vector<std::string> paths;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        paths.push_back(dir.filePath(name).toStdString());
    }
    CommandSetup s({});
    s.main->fillGrid(paths);
    s.answer(copiedPlates(dir, QStringLiteral("lo-plates.xlsx")), QStringLiteral("96孔"), 0, true);
    s.main->action("actExcel")->trigger();
    // The copied workbook is removed so the folder listing holds only the traces.
    QDir(dir.path()).remove(QStringLiteral("lo-plates.xlsx"));

    s.main->action("actRename")->trigger();
    // The two named traces are renamed; H12.ab1 keeps its name, and the status text counts 2.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("H12.ab1"), QStringLiteral("S01.ab1"),
                          QStringLiteral("S36.ab1")}));
    QCOMPARE(s.main->statusText(), QStringLiteral("成功替换 2 个文件"));

    // Undo restores all three original names.
    s.main->action("actUndo")->trigger();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("A01.ab1"), QStringLiteral("H12.ab1"),
                          QStringLiteral("run5_C12_16.ab1")}));
}

// QTEST_MAIN supplies main(), and the moc include builds the Q_OBJECT class defined here.
QTEST_MAIN(PlateTest)
#include "plate_test.moc"
