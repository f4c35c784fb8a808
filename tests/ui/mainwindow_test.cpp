// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about.h"
#include "app/appicons.h"
#include "app/main.h"
#include "intake/loadpicture.h"
#include "intake/opendir.h"
#include "platform/errordisplay.h"
#include "preview/imagebox.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamelistmodel.h"
#include "renamelist/rowindicator.h"
#include "renamelist/sortheader.h"
#include "support/fakeservices.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <memory>
#include <stdexcept>

using namespace quorbel;

// Qt Test runs each private slot as one test and calls init before and cleanup after every one, so
// each test starts with fresh fakes and a newly shown window.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // cleanup resets only the window, and the next init replaces the fakes. The window is built
    // from fakes->services(), so the fakes are always created before the window they serve.
    std::unique_ptr<test::FakeServices> fakes;
    std::unique_ptr<TfrmMain> window;

    RenameGrid* grid() { return window->advGrid(); }
    RenameList& list() { return window->renameList(); }

    // Returns the viewport point at the middle of a cell. The list model turns the (column, list
    // row) pair into a model index, and visualRect places it. File rows of the rename list count
    // from 1.
    QPoint cellCentre(int column, int listRow) {
        return grid()->visualRect(grid()->listModel()->indexOfCell(column, listRow)).center();
    }
    void clickCell(int column, int listRow) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(column, listRow));
    }
    // offsetFromLeft is in pixels from the section's left edge in viewport coordinates, so a test
    // can aim close to a border or well inside it. The click lands at half the header's height.
    void clickHeader(int column, int offsetFromLeft) {
        SortHeader* header = grid()->sortHeader();
        const int x = header->sectionViewportPosition(column) + offsetFromLeft;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // Prefixes each name with /data/ and passes the paths to fillGrid, which replaces what the
    // list held; fill({}) empties it.
    void fill(const QStringList& names) {
        std::vector<std::string> paths;
        for (const QString& name : names)
            paths.push_back("/data/" + name.toStdString());
        window->fillGrid(paths);
    }
    // Starts at row 1, so only file rows are read. The OldName cell holds the name without its
    // extension, so "c.jpg" reads back as "c".
    QStringList oldNames() {
        QStringList names;
        for (int row = 1; row < list().RowCount(); ++row)
            names << QString::fromStdString(list().getCell(RenameList::OldName, row));
        return names;
    }
    // Separators are written as "-" whether or not they are visible, while hidden actions are left
    // out. This is why the hidden actOpenDir never shows up in a menu list.
    static QStringList visibleItems(const QList<QAction*>& actions) {
        QStringList items;
        for (QAction* action : actions) {
            if (action->isSeparator())
                items << QStringLiteral("-");
            else if (action->isVisible())
                items << action->objectName();
        }
        return items;
    }

private slots:
    // Set before any window exists; the error title checked in handlerErrorGoesToTheErrorDisplay
    // is this name.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Quorbel")); }

    void init() {
        fakes = std::make_unique<test::FakeServices>();
        window = std::make_unique<TfrmMain>(fakes->services(), LocaleFormat{});
        window->show();
        // Waiting for exposure lets later geometry checks, grabs and synthetic clicks act on a
        // laid-out, painted window.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { window.reset(); }

    // Columns widen to what the list holds and never cut it; where the text
    // fits, the drawn widths stay.
    void columnsFitTheirContent() {
        SortHeader* header = grid()->sortHeader();
        // One drawn width per column. The loop below indexes this list by column, so
        // RenameList::ColCount must not exceed its seven entries.
        const QList<int> drawn{10, 36, 71, 70, 30, 130, 70};
        fill({"a.jpg", "b.jpg"});
        for (int column = 0; column < RenameList::ColCount; ++column)
            QCOMPARE(header->sectionSize(column), drawn[column]);

        // 100000 rows give the last row the longest number text, and the long Result text set
        // below widens that column too.
        std::vector<std::string> paths(100000, "/data/IMG_0001.ab1");
        window->fillGrid(paths);
        // All 100000 setCell calls run between beginUpdate and endUpdate, and the widths are
        // checked only after endUpdate.
        list().beginUpdate();
        for (int row = 1; row < list().RowCount(); ++row)
            list().setCell(RenameList::Result, row, "Expected: Renamed");
        list().endUpdate();
        // Text is measured with the font the model reports for its cells, so the check follows
        // whatever font the platform supplies.
        const QFontMetrics metrics(grid()->model()->index(0, 0).data(Qt::FontRole).value<QFont>());
        // Model row 99999 is the last of the 100000 files; the model row is one less than the list
        // row.
        const QModelIndex last = grid()->model()->index(99999, 0);
        for (int column : {RenameList::Number, RenameList::Extension, RenameList::Result}) {
            const QString text = last.siblingAtColumn(column).data().toString();
            // The check is strictly greater, so the section must be wider than the bare text of
            // the last row.
            QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(text),
                     qPrintable(text));
        }
        // A width the user chose is not taken back.
        header->resizeSection(RenameList::Directory, 300);
        // Refilling with c.jpg must leave the width the user set at 300 untouched.
        fill({"c.jpg"});
        QCOMPARE(header->sectionSize(RenameList::Directory), 300);
    }

    // A new window has one empty model row and no failure text. The progress bar is hidden, the
    // status is empty, and the preview shows its empty-state text with no picture.
    void startState() {
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorbel V2.4"));
        QCOMPARE(window->frameGeometry().size(), QSize(601, 507));
        // The model reports one row even before any file is loaded.
        QCOMPARE(grid()->model()->rowCount(), 1);
        QCOMPARE(grid()->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("原名称"));
        QVERIFY(window->memFile()->toPlainText().isEmpty());
        QVERIFY(!window->pb()->isVisible());
        QVERIFY(window->statusText().isEmpty());
        QCOMPARE(window->previewPanel()->text(), QStringLiteral("空空如也"));
        QVERIFY(!window->ImgView()->hasPicture());
        QCOMPARE(window->findChild<QGroupBox*>(QStringLiteral("GroupBox2"))->title(),
                 QStringLiteral("文件处理失败列表"));
    }

    void menusAndToolBarFollowTheActionTable() {
        const QList<QAction*> menus = window->menuBar()->actions();
        // There are three top-level menus: index 0 is the file menu, 1 the rename commands and 2
        // the help menu with About alone.
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QStringLiteral("文件"));
        QCOMPARE(
            visibleItems(menus[0]->menu()->actions()),
            QStringList({"actOpenFile", "-", "actSaveToExcel", "actPlateRecord", "-", "actExit"}));
        QCOMPARE(visibleItems(menus[1]->menu()->actions()),
                 QStringList({"actExcel", "actBH", "actReplace", "actDateName", "actTemplateName",
                              "actRecipe", "actPrecheck", "actRename", "actUndo", "-",
                              "actClearResult"}));
        QCOMPARE(visibleItems(menus[2]->menu()->actions()), QStringList({"actAbout"}));
        QStringList buttons;
        // Only visible widgets count. A QToolButton yields its action's object name and any other
        // visible widget yields "|", so the separators show up as "|".
        for (QAction* action : window->toolBar()->actions()) {
            QWidget* widget = window->toolBar()->widgetForAction(action);
            if (!widget || !widget->isVisible())
                continue;
            buttons << (qobject_cast<QToolButton*>(widget) ? action->objectName()
                                                           : QStringLiteral("|"));
        }
        QCOMPARE(buttons, QStringList({"actOpenFile", "|", "actSaveToExcel", "actExcel", "actBH",
                                       "actRename", "actClearResult", "|", "actAbout", "actExit"}));
        QCOMPARE(window->action("actExcel")->toolTip(), QStringLiteral("使用对应表填充新名称"));
        QCOMPARE(window->action("actOpenFile")->text(), QStringLiteral("文件"));
        // actOpenDir exists and has an icon (see everyCommandHasAnIconOfItsOwn), but it stays
        // hidden from menus and toolbar.
        QVERIFY(!window->action("actOpenDir")->isVisible());
        QCOMPARE(window->action("actPrecheck")->text(), QStringLiteral("预检"));
        QCOMPARE(window->action("actUndo")->text(), QStringLiteral("撤销换名"));
    }

    void aboutOpensAnyNumberOfTimesAndLinksGoThroughShellOpen() {
        // The links are set before a new window is built over the same fakes, and the assignment
        // destroys the window that init made.
        fakes->links = {"https://quorbel.test/", "https://quorbel.test/faq", "lab@quorbel.test"};
        window = std::make_unique<TfrmMain>(fakes->services(), LocaleFormat{});
        for (int opening = 0; opening < 2; ++opening) {
            // One script is queued per opening. Each clicks the three links in order and accepts,
            // so two openings give two dialog runs and six shell opens.
            fakes->dialogs.scripts.push_back([](QDialog& dialog) {
                auto& about = dynamic_cast<TAboutBox&>(dialog);
                about.CommentsClick();
                about.Label2Click();
                about.Label4Click();
                return int(QDialog::Accepted);
            });
            window->action("actAbout")->trigger();
        }
        QCOMPARE(fakes->dialogs.runs, 2);
        // The third link has no scheme, and shell open receives it with "Mailto:" put in front.
        const std::vector<std::string> once = {"https://quorbel.test/", "https://quorbel.test/faq",
                                               "Mailto:lab@quorbel.test"};
        std::vector<std::string> twice = once;
        // The expected list is the first opening's three links followed by the same three again.
        twice.insert(twice.end(), once.begin(), once.end());
        QCOMPARE(fakes->shell.opened, twice);
    }

    // The icon lives in a resource of a static library, which the linker drops
    // unless something names it.
    void programIconComesFromTheBundledPictures() {
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
        // Asking for 48 by 48 must still give a pixmap of exactly that size.
        QCOMPARE(icon.pixmap(48, 48).size(), QSize(48, 48));
    }

    void firstClickOnColumnZeroReverses() {
        fill({"c.jpg", "a.jpg", "b.jpg"});
        clickHeader(0, 3); // the narrow column 0 sorts only on its middle pixels
        // An offset of 3 px is not in column 0's sorting middle, so the order stays c, a, b.
        QCOMPARE(oldNames(), QStringList({"c", "a", "b"}));
        clickHeader(0, 5);
        // At 5 px the first click on column 0 reverses the current order instead of sorting it: c,
        // a, b becomes b, a, c.
        QCOMPARE(oldNames(), QStringList({"b", "a", "c"}));
        // Rows are renumbered after the reorder, so the first file row holds 1.
        QCOMPARE(QString::fromStdString(list().getCell(RenameList::Number, 1)),
                 QStringLiteral("1"));
    }

    void headerClickSortsAwayFromBorders() {
        fill({"c.jpg", "a.jpg", "b.jpg"});
        clickHeader(RenameList::OldName, 2); // within the resize margin
        QCOMPARE(oldNames(), QStringList({"c", "a", "b"}));
        // Thirty pixels in is clear of the margin: the first click sorts ascending, and the second
        // click below turns the order descending.
        clickHeader(RenameList::OldName, 30);
        QCOMPARE(oldNames(), QStringList({"a", "b", "c"}));
        QCOMPARE(QString::fromStdString(list().getCell(RenameList::Number, 1)),
                 QStringLiteral("1"));
        QVERIFY(grid()->sortHeader()->isSortIndicatorShown());
        clickHeader(RenameList::OldName, 30);
        QCOMPARE(oldNames(), QStringList({"c", "b", "a"}));
    }

    void dragOfAColumnBorderDoesNotSort() {
        fill({"c.jpg", "a.jpg", "b.jpg"});
        SortHeader* header = grid()->sortHeader();
        // The press lands on the section's last pixel, on the border with the next section.
        const int border = header->sectionViewportPosition(RenameList::OldName) +
                           header->sectionSize(RenameList::OldName) - 1;
        const int y = header->height() / 2;
        const int width = header->sectionSize(RenameList::OldName);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, y));
        // The move is sent as a raw event with LeftButton held, 40 px to the right, so the header
        // sees a drag that started on the border. The release then lands 30 px left of the border.
        QMouseEvent move(QEvent::MouseMove, QPointF(border + 40, y),
                         header->viewport()->mapToGlobal(QPointF(border + 40, y)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border - 30, y));
        // The drag changed the width, yet the order is still c, a, b.
        QVERIFY(header->sectionSize(RenameList::OldName) != width);
        QCOMPARE(oldNames(), QStringList({"c", "a", "b"}));
    }

    // With a single file row, a header click must neither call OnClickSort nor end an edit in
    // progress; typing afterwards goes on in the same editor.
    void headerClickWithOneFileRowLeavesTheEditorOpen() {
        fill({"only.jpg"});
        int sorts = 0;
        list().OnClickSort = [&](int) { ++sorts; };
        clickCell(RenameList::NewName, 1);
        // A printable key on the grid opens the cell editor with that key as its first text.
        QTest::keyClick(grid(), 'x');
        // A QPointer goes null if the editor is deleted, so the later checks catch an editor that
        // was destroyed.
        QPointer<QLineEdit> editor = grid()->findChild<QLineEdit*>();
        QVERIFY(editor && editor->isVisible());
        clickHeader(RenameList::OldName, 30);
        QCoreApplication::processEvents();
        QCOMPARE(sorts, 0);
        QVERIFY(editor && editor->isVisible());
        QTest::keyClicks(editor, QStringLiteral("y"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // "x" from the key that opened the editor plus "y" typed into it.
        QCOMPARE(list().getCell(RenameList::NewName, 1), std::string("xy"));
    }

    void toolBarOffersNoPopUpOfItsOwn() {
        QToolBar* bar = window->toolBar();
        // The context menu event is aimed 5 px inside the bar's right end; neither that event nor
        // the main window's own menu factory may give a popup.
        const QPoint at(bar->width() - 5, bar->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QCoreApplication::sendEvent(bar, &click);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(window->createPopupMenu(), nullptr);
        QVERIFY(bar->isVisible());
    }

    // The window's parts measured against the drawn layout. Where the fonts
    // differ only the text sizes may; these figures are the layout's own.
    void partsHaveTheirDrawnGeometry() {
        QCOMPARE(window->frameGeometry().size(), QSize(601, 507));
        QCOMPARE(window->toolBar()->height(), 39);
        // Every visible tool button is 55 by 35 and lies inside the 39-high bar.
        for (QAction* action : window->toolBar()->actions()) {
            if (auto* button =
                    qobject_cast<QToolButton*>(window->toolBar()->widgetForAction(action));
                button && button->isVisible()) {
                QCOMPARE(button->size(), QSize(55, 35));
                QVERIFY(window->toolBar()->rect().contains(button->geometry()));
            }
        }
        QCOMPARE(window->statusBar()->height(), 26);
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("Panel2"))->width(), 162);
        QCOMPARE(window->previewPanel()->height(), 155);
        QCOMPARE(window->ImgView()->size(), QSize(156, 151));
        auto* strip = window->findChild<QWidget*>(QStringLiteral("Panel3"));
        QCOMPARE(strip->height(), 37);
        QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("bbtnSaveFiles"))->geometry(),
                 QRect(0, 5, 81, 25));
        QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("bbtnClearList"))->geometry(),
                 QRect(85, 5, 68, 25));
        // The buttons end at 85 + 68 = 153 px, so the strip must be at least that wide.
        QVERIFY(strip->width() >= 85 + 68);
        // The bar is shown only to measure it. It sits at y 29, is 8 high and spans the strip, and
        // 29 + 8 = 37 is the strip's height.
        window->pb()->show();
        QCOMPARE(window->pb()->geometry(), QRect(0, 29, strip->width(), 8));
        QCOMPARE(window->memFile()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(window->memFile()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // The 9 x 10 mark at the very top left of column 0 of the current row.
    void rowIndicatorSitsAtTheCellsTopLeft() {
        fill({"a.jpg", "b.jpg", "c.jpg"});
        // Clicking a NewName cell makes row 2 current, which moves the mark to that row.
        clickCell(RenameList::NewName, 2);
        const QRect cell = grid()->visualRect(grid()->listModel()->indexOfCell(0, 2));
        // The viewport is grabbed as drawn and compared with the mark's image pixel by pixel from
        // the cell's top-left corner.
        const QImage drawn = grid()->viewport()->grab().toImage();
        const QImage mark = rowIndicatorImage();
        const QColor red(255, 70, 75);
        for (int y = 0; y < mark.height(); ++y) {
            for (int x = 0; x < mark.width(); ++x) {
                // Where the mark has this red, the drawn cell must have it too; anywhere else in
                // the mark's box it must not.
                const bool marked = mark.pixelColor(x, y) == red;
                QCOMPARE(drawn.pixelColor(cell.topLeft() + QPoint(x, y)) == red, marked);
            }
        }
    }

    // Each opens in the middle of the desktop, not over the main window.
    void chooserAboutAndDirectoryDialogAreCentredOnTheDesktop() {
        // With the main window in the corner, its centre is away from the desktop centre, so a
        // dialog centred on its parent would fail the check.
        window->move(0, 0);
        const QPoint desktop = window->screen()->availableGeometry().center();
        TAboutBox about(fakes->shell, fakes->links, window.get());
        TfrmLoadPic chooser(fakes->messages, window.get());
        TfrmDir directory(fakes->files, fakes->messages, window.get());
        for (QDialog* dialog : {static_cast<QDialog*>(&about), static_cast<QDialog*>(&chooser),
                                static_cast<QDialog*>(&directory)}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const QPoint off = dialog->frameGeometry().center() - desktop;
            // Each dialog's frame centre must be within 4 px, in Manhattan distance, of the centre
            // of the screen's available area.
            QVERIFY2(off.manhattanLength() <= 4, qPrintable(dialog->objectName()));
            dialog->hide();
        }
    }

    void typingIntoTheNewNameColumn() {
        fill({"a.jpg", "b.jpg"});
        clickCell(RenameList::NewName, 2);
        // A click on a NewName cell makes that cell current.
        QCOMPARE(list().currentCell(), (CellCoord{RenameList::NewName, 2}));
        list().setCell(RenameList::NewName, 2, "old text");
        QTest::keyClick(grid(), 'B'); // replaces the whole text
        auto* editor = grid()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // The editor already holds "B" from the key that opened it, so adding "01" makes "B01".
        QTest::keyClicks(editor, QStringLiteral("01"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(list().getCell(RenameList::NewName, 2), std::string("B01"));
        clickCell(RenameList::OldName, 2); // fixed: nothing to edit
        // The cell keeps "b", the name of b.jpg without its extension.
        QCOMPARE(list().getCell(RenameList::OldName, 2), std::string("b"));
    }

    // A key that moves to another cell keeps the typing, as Enter does; Escape
    // throws it away.
    void editorKeysKeepOrDiscardTheTyping_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("rowAfter");
        // There are three file rows, so Down and PageDown both stop at row 3, and Up and PageUp
        // both stop at row 1. Return keeps the row, and Escape keeps the row and the old text.
        QTest::newRow("Down") << int(Qt::Key_Down) << "abc" << 3;
        QTest::newRow("Up") << int(Qt::Key_Up) << "abc" << 1;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << "abc" << 3;
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << "abc" << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << "abc" << 2;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "old" << 2;
    }

    void editorKeysKeepOrDiscardTheTyping() {
        QFETCH(int, key);
        QFETCH(QString, kept);
        QFETCH(int, rowAfter);
        fill({"a.jpg", "b.jpg", "c.jpg"});
        list().setCell(RenameList::NewName, 2, "old");
        clickCell(RenameList::NewName, 2);
        // "a" opens the editor in place of "old", and "bc" follows, so any kept edit reads "abc".
        QTest::keyClick(grid(), 'a');
        QPointer<QLineEdit> editor = grid()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("bc"));
        // The key under test goes to the editor itself, not to the grid.
        QTest::keyClick(editor, Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(list().getCell(RenameList::NewName, 2)), kept);
        QCOMPARE(list().currentCell(), (CellCoord{RenameList::NewName, rowAfter}));
        // After any of these keys the editor is hidden or deleted.
        QVERIFY(!editor || !editor->isVisible());
    }

    // Each rule has its own icon; the date rule's and the recipe's are not the About box's.
    void everyCommandHasAnIconOfItsOwn() {
        // The key is the base64 of an icon's raw pixel bytes, so two commands collide only when
        // their 16 by 16 images are byte-identical.
        QMap<QString, QString> seen; // image bytes -> command
        for (const char* name :
             {"actRename", "actAbout", "actOpenFile", "actExcel", "actBH", "actClearResult",
              "actSaveToExcel", "actOpenDir", "actPrecheck", "actUndo", "actReplace", "actDateName",
              "actTemplateName", "actRecipe"}) {
            // Every icon is rendered at the same 16 by 16 size, so equal images give equal bytes.
            const QImage image = window->action(name)->icon().pixmap(16, 16).toImage();
            QVERIFY2(!image.isNull(), name);
            const QString key = QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())
                    .toBase64());
            // On a clash the message names both commands.
            QVERIFY2(!seen.contains(key),
                     qPrintable(QStringLiteral("%1 looks like %2")
                                    .arg(QString::fromLatin1(name), seen.value(key))));
            seen.insert(key, QString::fromLatin1(name));
        }
    }

    // Only a text its column cuts off is shown whole as a tip.
    void cutOffCellsShowTheirWholeTextAsATip() {
        // The Directory cell holds the path up to and including the last slash, which is the text
        // its tip must show whole.
        window->fillGrid({"/data/a very long folder name that no column holds/x.jpg"});
        list().setCell(RenameList::Result, 1, "失败,文件不存在而且名称太长了");
        const auto tipAt = [this](int column) {
            const QPoint at = cellCentre(column, 1);
            QHelpEvent help(QEvent::ToolTip, at, grid()->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(grid()->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(RenameList::Directory),
                 QStringLiteral("/data/a very long folder name that no column holds/"));
        QCOMPARE(tipAt(RenameList::Result), QStringLiteral("失败,文件不存在而且名称太长了"));
        // OldName "x" fits its column, so the tip shown before must go away; QTRY_VERIFY waits for
        // it to hide.
        tipAt(RenameList::OldName);
        QTRY_VERIFY(!QToolTip::isVisible());
        // The number "1" fits its column, so no tip appears.
        QCOMPARE(tipAt(RenameList::Number), QString());
        // Showing tips does not widen the column: Directory stays at its drawn 130.
        QCOMPARE(grid()->columnWidth(RenameList::Directory), 130);
    }

    void wheelStepMovesOneRow() {
        fill({"a.txt", "b.txt", "c.txt"});
        clickCell(RenameList::NewName, 1);
        const QPoint at = cellCentre(3, 1);
        // A delta of -120 is one standard downward notch, and it moves the current cell one row,
        // from 1 to 2.
        QWheelEvent down(at, grid()->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid()->viewport(), &down);
        QCOMPARE(list().currentCell().row, 2);
    }

    void clickOnFixedCellOfAnotherRowAnnouncesWithoutMoving() {
        fill({"a.txt", "b.txt", "c.txt", "d.txt"});
        clickCell(RenameList::NewName, 2);
        int announcedRow = 0;
        // The handler only records the new row and leaves the bool untouched.
        list().OnRowChanging = [&](int, int newRow, bool&) { announcedRow = newRow; };
        // Directory cells are not editable. The click announces row 4 as the new row, but the
        // current cell stays in row 2.
        clickCell(RenameList::Directory, 4);
        QCOMPARE(announcedRow, 4);
        QCOMPARE(list().currentCell(), (CellCoord{RenameList::NewName, 2}));
    }

    void handlerErrorGoesToTheErrorDisplay() {
        fill({"a.txt", "b.txt"});
        clickCell(RenameList::NewName, 1);
        // The exception from the handler is caught: the move is undone and one error message is
        // shown.
        list().OnRowChanging = [](int, int, bool&) { throw std::runtime_error("Cannot show it"); };
        clickCell(RenameList::NewName, 2);
        QCOMPARE(list().currentCell().row, 1);
        QCOMPARE(fakes->messages.shown.size(), size_t(1));
        QCOMPARE(fakes->messages.shown[0].kind, QStringLiteral("error"));
        QCOMPARE(fakes->messages.shown[0].title, QStringLiteral("Quorbel"));
        // The title is the application name, and the text gets the final dot that
        // ErrorDisplay::messageText adds.
        QCOMPARE(fakes->messages.shown[0].text, QStringLiteral("Cannot show it."));
    }

    void exitClosesTheWindow() {
        window->action("actExit")->trigger();
        QVERIFY(!window->isVisible());
    }

    // Text ending in "." or "!" is shown as it is, and empty text stays empty. A letter, digit or
    // Chinese ending gets "." added.
    void errorTextGetsAFinalDot_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Cannot create file x"
                                << "Cannot create file x.";
        QTest::newRow("dot") << "Done."
                             << "Done.";
        QTest::newRow("bang") << "Stop!"
                              << "Stop!";
        QTest::newRow("chinese") << "失败"
                                 << "失败.";
        QTest::newRow("digit") << "code 7"
                               << "code 7.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorTextGetsAFinalDot() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorDisplay::messageText(message), shown);
    }

    void modelPassesTheItemModelTester() {
        // The tester watches the model's signals and answers through a fill, an edit, a sort, an
        // emptying and a refill, and fails the test on any inconsistency.
        QAbstractItemModelTester tester(grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill({"b.jpg", "a.jpg", "c.jpg"});
        list().setCell(RenameList::NewName, 2, "x");
        // headerClick sorts by OldName without going through the mouse.
        list().headerClick(RenameList::OldName);
        fill({});
        fill({"z.jpg"});
        // Refilling with one file after emptying leaves exactly one model row.
        QCOMPARE(grid()->model()->rowCount(), 1);
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
