// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "intake/filtercombobox.h"
#include "intake/opendir.h"
#include "support/fakeservices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace quorbel;
using quorbel::test::FakeServices;

namespace {

// The directory dialog's controls as a test drives them.
struct DirDialog {
    // Resolves each control by its object name, so a renamed widget leaves its pointer null. The
    // cast presumes the dialog handed over by the fake dialog service is a TfrmDir. Showing the
    // dialog and waiting for it to be exposed lets the clicks and key presses below reach real,
    // mapped widgets.
    explicit DirDialog(QDialog& dialog)
        : dialog(static_cast<TfrmDir&>(dialog)),
          folder(dialog.findChild<QLineEdit*>(QStringLiteral("ledtDir"))),
          browse(dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))),
          ok(dialog.findChild<QPushButton*>(QStringLiteral("bbtnOk"))),
          cancel(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))),
          filter(dialog.findChild<FilterComboBox*>(QStringLiteral("fcbFilt"))),
          custom(dialog.findChild<QLineEdit*>(QStringLiteral("ledtUser"))),
          addEx(dialog.findChild<QPushButton*>(QStringLiteral("sbtAddEx"))) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

    void clickBrowse() { QTest::mouseClick(browse, Qt::LeftButton); }
    // Emits activated directly, as a user pick would, instead of opening the popup; a caption that
    // is not in the box makes findText return -1, and that index is emitted as it stands.
    void chooseFilter(const QString& caption) { emit filter->activated(filter->findText(caption)); }
    // The text is set first because the add button takes whatever the custom field holds at the
    // moment it is clicked.
    void addCustom(const QString& text) {
        custom->setText(text);
        QTest::mouseClick(addEx, Qt::LeftButton);
    }

    TfrmDir& dialog;
    QLineEdit* folder;
    QToolButton* browse;
    QPushButton* ok;
    QPushButton* cancel;
    FilterComboBox* filter;
    QLineEdit* custom;
    QPushButton* addEx;
};

using Paths = std::vector<std::string>;

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after every one, so each
// test gets a fresh window, temporary folder and cleared fakes.
class OpenDirTest : public QObject {
    Q_OBJECT

private slots:
    // Kept because typedRelativeFolderGivesFullPaths changes the working directory; cleanup puts
    // it back after every test so later tests resolve paths as before.
    void initTestCase() { startDirectory_ = QDir::currentPath(); }
    void init();
    void cleanup() { QDir::setCurrent(startDirectory_); }

    void opensInItsInitialState();
    void theActionIsHiddenWithoutShortcutYetRuns();
    void browsePathRules_data();
    void browsePathRules();
    void okStaysEnabledOnceABrowseWasConfirmed();
    void scanCases_data();
    void scanCases();
    void customEntryIsChosenAndShownWithOkUnchanged();
    void emptyFolderTextAsksForAFolder();
    void missingFolderGivesAnEmptyList();
    void typedRelativeFolderGivesFullPaths();
    void cancelLeavesTheListAlone();

private:
    // Entries are files unless they end in "/" (a folder).
    void create(const QStringList& entries) {
        // Names are relative to the temporary folder, so a folder entry must come before any file
        // inside it, as with "sub/" ahead of "sub/a.jpg".
        for (const QString& entry : entries) {
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(dir_->path()).mkdir(entry));
                continue;
            }
            QFile file(dir_->filePath(entry));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte each, so no created file is empty.
            file.write("x");
        }
    }
    // Runs "目录" with a script driving the dialog; returns what the list holds
    // after. The dialog must be gone when the command returns.
    Paths runDialog(const std::function<void(DirDialog&)>& script, int result = QDialog::Accepted) {
        // QPointer turns null when the dialog is destroyed; a pointer still set after the command
        // means the dialog outlived it.
        QPointer<QDialog> shown;
        // The script captures shown, script and result by reference, so it must run while
        // runDialog is still on the stack, that is, during actOpenDirExecute. Its return value is
        // what the fake reports as the dialog's result.
        fake_.dialogs.scripts.push_back([&](QDialog& dialog) {
            shown = &dialog;
            DirDialog d(dialog);
            script(d);
            return result;
        });
        main_->actOpenDirExecute();
        if (shown)
            QTest::qFail("the dialog outlived its command", __FILE__, __LINE__);
        return listed();
    }
    // Row 0 is skipped and rows from 1 hold the entries, so the single path seeded by init lists
    // as one element.
    Paths listed() {
        Paths paths;
        for (int row = 1; row < main_->renameList().RowCount(); ++row)
            paths.push_back(main_->renameList().oldPath(row));
        return paths;
    }
    // Encodes with the local file-name encoding so paths with Chinese names compare byte for byte
    // with the std::string paths the list stores.
    std::string path(const QString& name) const {
        return QFile::encodeName(dir_->filePath(name)).toStdString();
    }
    // The texts of the message boxes shown. The directory import shows only
    // plain ones, text and OK with no icon, so any other kind is marked.
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& message : fake_.messages.shown) {
            // A box of any other kind shows as its kind, ": " and its text, so a test expecting
            // only plain texts fails visibly when another kind appears.
            const bool plain = message.kind == QStringLiteral("plain");
            texts << (plain ? message.text : message.kind + QStringLiteral(": ") + message.text);
        }
        return texts;
    }

    QString startDirectory_;
    std::unique_ptr<QTemporaryDir> dir_;
    FakeServices fake_;
    std::unique_ptr<TfrmMain> main_;
};

// fake_ is a member that lives across tests, so its recorded messages, chooser answers, titles,
// scripts and run count are cleared here before the window is rebuilt over it.
void OpenDirTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fake_.messages.shown.clear();
    fake_.files.answers.clear();
    fake_.files.titles.clear();
    fake_.dialogs.scripts.clear();
    fake_.dialogs.runs = 0;
    // Assigning the unique_ptr destroys the previous test's window before the new one is used.
    main_ = std::make_unique<TfrmMain>(fake_.services(), LocaleFormat{});
    // A known starting entry lets tests tell a kept list from one that was replaced, including one
    // replaced by an empty list.
    main_->fillGrid({"/before/kept.ab1"});
}

void OpenDirTest::opensInItsInitialState() {
    const Paths paths = runDialog(
        [&](DirDialog& d) {
            QCOMPARE(d.dialog.windowTitle(), QStringLiteral("选择目录"));
            QCOMPARE(d.dialog.size(), QSize(275, 166));
            QVERIFY(d.folder->text().isEmpty());
            QVERIFY(d.browse->isEnabled());
            QVERIFY(!d.ok->isEnabled());
            QVERIFY(d.ok->isDefault());
            QCOMPARE(d.ok->text(), QStringLiteral("OK"));
            QCOMPARE(d.cancel->text(), QStringLiteral("Cancel"));
            QVERIFY(d.cancel->isEnabled());
            // Fourteen built-in filters; indices 10, 11 and 13 are checked by caption below, and
            // the first is the one selected.
            QCOMPARE(d.filter->count(), 14);
            QCOMPARE(d.filter->currentText(), QStringLiteral("图片文件"));
            QCOMPARE(d.filter->itemText(10), QStringLiteral("测序图谱文件"));
            QCOMPARE(d.filter->itemText(11), QStringLiteral("序列文件"));
            QCOMPARE(d.filter->itemText(13), QStringLiteral("全部文件(*.*)"));
            QCOMPARE(d.custom->text(), QStringLiteral("*.*"));
            QCOMPARE(d.addEx->text(), QStringLiteral("增加"));
            auto* frame = d.filter->parentWidget();
            QCOMPARE(qobject_cast<QGroupBox*>(frame)->title(), QStringLiteral("格式选择"));
            // Escape closes it as Cancel does.
            QTest::keyClick(&d.dialog, Qt::Key_Escape);
            QVERIFY(!d.dialog.isVisible());
            QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
        },
        QDialog::Rejected);
    // A rejected dialog leaves the seeded entry in place.
    QCOMPARE(paths, Paths{"/before/kept.ab1"});
    // Browse was never clicked, so no folder chooser was opened and no title was recorded.
    QVERIFY(fake_.files.titles.isEmpty());
}

// Its menu item and tool button exist but are hidden with it; the window's own
// handler still runs the command.
void OpenDirTest::theActionIsHiddenWithoutShortcutYetRuns() {
    QAction* action = main_->action("actOpenDir");
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("目录"));
    QVERIFY(!action->isVisible());
    QVERIFY(action->shortcut().isEmpty());
    // The action is the first item of the first menu bar menu and the first tool bar item, even
    // while hidden.
    QCOMPARE(main_->menuBar()->actions().constFirst()->menu()->actions().constFirst(), action);
    QCOMPARE(main_->toolBar()->actions().constFirst(), action);
    // Calling the handler directly still runs the dialog, although the action is invisible.
    main_->actOpenDirExecute();
    QCOMPARE(fake_.dialogs.runs, 1);
    // Ctrl+D is the way to it, the action itself keeping no shortcut.
    main_->show();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    // The window must be active for the key press to reach it; the count going from 1 to 2 proves
    // Ctrl+D opened the dialog.
    QTest::keyClick(main_.get(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(fake_.dialogs.runs, 2);
}

// chosen is what the fake folder chooser returns; shown is the folder text expected afterwards.
void OpenDirTest::browsePathRules_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    // A trailing "/" is added only when the chosen path lacks one, so "/" and "/data/x/" come back
    // unchanged.
    QTest::newRow("folder gets its /") << "/data/Photos"
                                       << "/data/Photos/";
    QTest::newRow("root stays /") << "/"
                                  << "/";
    QTest::newRow("a / already there is kept") << "/data/x/"
                                               << "/data/x/";
    QTest::newRow("Chinese folder") << "/数据/照片"
                                    << "/数据/照片/";
}

void OpenDirTest::browsePathRules() {
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    // The fake chooser returns its answers in order, one per browse click.
    fake_.files.answers = {chosen};
    runDialog(
        [&](DirDialog& d) {
            d.clickBrowse();
            QCOMPARE(d.folder->text(), shown);
            QVERIFY(d.ok->isEnabled());
        },
        QDialog::Rejected);
    // Exactly one chooser was opened, with this title.
    QCOMPARE(fake_.files.titles, QStringList{"选择照片存放位置"});
}

void OpenDirTest::okStaysEnabledOnceABrowseWasConfirmed() {
    // One answer per browse click, in order; an empty string stands for a cancelled chooser, as
    // the comments below say.
    fake_.files.answers = {QString(), QStringLiteral("/first"), QString()};
    runDialog(
        [&](DirDialog& d) {
            QTest::keyClicks(d.folder, QStringLiteral("/typed"));
            QVERIFY(!d.ok->isEnabled()); // typing alone never enables it
            d.clickBrowse();             // cancelled
            QCOMPARE(d.folder->text(), QStringLiteral("/typed"));
            QVERIFY(!d.ok->isEnabled());
            d.clickBrowse(); // confirmed
            QCOMPARE(d.folder->text(), QStringLiteral("/first/"));
            QVERIFY(d.ok->isEnabled());
            d.clickBrowse(); // cancelled again: text and OK as they were
            QCOMPARE(d.folder->text(), QStringLiteral("/first/"));
            QVERIFY(d.ok->isEnabled());
            // Once a browse has been confirmed, neither clearing the text nor changing the filter
            // disables OK again.
            d.folder->clear();
            QVERIFY(d.ok->isEnabled());
            d.chooseFilter(QStringLiteral("序列文件"));
            QVERIFY(d.ok->isEnabled());
        },
        QDialog::Rejected);
    QCOMPARE(fake_.files.titles.size(), 3);
    QVERIFY(fake_.messages.shown.empty());
}

void OpenDirTest::scanCases_data() {
    QTest::addColumn<QStringList>("entries");
    // The "+" form lets a row go through the custom field instead of the filter list.
    QTest::addColumn<QString>("filter"); // a caption, or "+" and a custom text to add
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("pictures without hidden file or folder")
        << QStringList{"a.JPG", "b.jpeg", "e.txt", ".d.jpg", "set.jpg/"} << "图片文件"
        << QStringList{"a.JPG", "b.jpeg"} << QStringList{};
    // Case-insensitive order puts a.jpg before B.jpg, where plain byte order would put B first.
    QTest::newRow("sorted without regard to case")
        << QStringList{"B.jpg", "a.jpg", "D.jpg"} << "JPEG Image File (*.jpg)"
        << QStringList{"a.jpg", "B.jpg", "D.jpg"} << QStringList{".jpg"};
    // x.tar.jpg matches because only its last extension counts; "jpg" has no dot, so it has no
    // extension; y.jpg.txt ends in .txt.
    QTest::newRow("last extension only; no dot, no extension")
        << QStringList{"x.tar.jpg", "jpg", "y.jpg.txt"} << "JPEG Image File (*.jpg)"
        << QStringList{"x.tar.jpg"} << QStringList{".jpg"};
    QTest::newRow("trace files with their message")
        << QStringList{"s1.ab1", "S2.AB1", "t.seq"} << "测序图谱文件"
        << QStringList{"s1.ab1", "S2.AB1"} << QStringList{".ab1"};
    // Even the all-files filter leaves out the hidden file and the folder.
    QTest::newRow("every file") << QStringList{"a.txt", "README", "sub/", ".hidden"}
                                << "全部文件(*.*)" << QStringList{"a.txt", "README"}
                                << QStringList{".*"};
    // Adding shows the pattern, trimmed to "*.jpg", and OK shows it again without its leading "*",
    // as ".jpg".
    QTest::newRow("custom *.jpg in any case")
        << QStringList{"A.JPG", "b.jpg", "c.png"} << "+ *.jpg " << QStringList{"A.JPG", "b.jpg"}
        << QStringList{"*.jpg", ".jpg"};
    // Worked: adding "*.jp*" shows "*.jp*", OK shows ".jp*", and the match takes both a.jpg and
    // b.jpeg.
    QTest::newRow("custom wildcard")
        << QStringList{"a.jpg", "b.jpeg", "c.png"} << "+*.jp*" << QStringList{"a.jpg", "b.jpeg"}
        << QStringList{"*.jp*", ".jp*"};
    // With two patterns joined by ";" only the message from adding appears; OK shows none.
    QTest::newRow("custom two patterns, no message at OK")
        << QStringList{"a.ab1", "b.SEQ", "c.txt"} << "+*.ab1;*.seq" << QStringList{"a.ab1", "b.SEQ"}
        << QStringList{"*.ab1;*.seq"};
    // A filter that matches nothing still replaces the seeded list, here with an empty one.
    QTest::newRow("nothing matches: empty list")
        << QStringList{"a.txt"} << "Gif(*.gif)" << QStringList{} << QStringList{".gif"};
}

void OpenDirTest::scanCases() {
    QFETCH(QStringList, entries);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, messages);
    create(entries);
    fake_.files.answers = {dir_->path()};
    // The result is left at its default, Accepted, so the scan runs and replaces the list.
    const Paths paths = runDialog([&](DirDialog& d) {
        d.clickBrowse();
        // mid(1) keeps the spaces of "+ *.jpg ", so trimming of the custom text is exercised.
        if (filter.startsWith(QLatin1Char('+')))
            d.addCustom(filter.mid(1));
        else
            d.chooseFilter(filter);
    });
    // The expected names become full paths through path(), in the order the list is expected to
    // hold them.
    Paths wanted;
    for (const QString& name : expected)
        wanted.push_back(path(name));
    QCOMPARE(paths, wanted);
    QCOMPARE(messageTexts(), messages);
}

void OpenDirTest::customEntryIsChosenAndShownWithOkUnchanged() {
    fake_.files.answers = {dir_->path()};
    runDialog(
        [&](DirDialog& d) {
            // The padded text is trimmed to "*.ab1", appended as a fifteenth item (index 14),
            // selected, and captioned around the pattern; mask() returns the same pattern.
            d.addCustom(QStringLiteral("  *.ab1 "));
            QCOMPARE(d.filter->count(), 15);
            QCOMPARE(d.filter->currentIndex(), 14);
            QCOMPARE(d.filter->currentText(), QStringLiteral("自定义(*.ab1)"));
            QCOMPARE(d.dialog.mask(), std::string("*.ab1"));
            // Adding a filter does not enable OK; only a confirmed browse does.
            QVERIFY(!d.ok->isEnabled());
            d.clickBrowse();
            // The same pattern added again makes a sixteenth item, so duplicates are not merged,
            // and each add shows its own message.
            d.addCustom(QStringLiteral("*.ab1"));
            QCOMPARE(d.filter->count(), 16);
            QCOMPARE(d.filter->currentIndex(), 15);
            QVERIFY(d.ok->isEnabled());
        },
        QDialog::Rejected);
    QCOMPARE(messageTexts(), (QStringList{"*.ab1", "*.ab1"}));
}

// Clearing the folder after a confirmed browse keeps OK enabled, so the dialog can be accepted
// with no folder text.
void OpenDirTest::emptyFolderTextAsksForAFolder() {
    create({"a.jpg"});
    fake_.files.answers = {dir_->path()};
    const Paths paths = runDialog([&](DirDialog& d) {
        d.clickBrowse();
        d.folder->clear();
        d.chooseFilter(QStringLiteral("JPEG Image File (*.jpg)"));
    });
    // The request for a folder is shown and the seeded list is kept.
    QCOMPARE(paths, Paths{"/before/kept.ab1"});
    QCOMPARE(messageTexts(), QStringList{"请选择目录"});
}

// A folder that does not exist gives an empty list and no message at all.
void OpenDirTest::missingFolderGivesAnEmptyList() {
    fake_.files.answers = {dir_->path()};
    const Paths paths = runDialog([&](DirDialog& d) {
        d.clickBrowse();
        d.folder->setText(dir_->filePath(QStringLiteral("gone")));
    });
    QCOMPARE(paths, Paths{});
    QVERIFY(fake_.messages.shown.empty());
}

// Browse only serves to enable OK, with an answer that is then overwritten by the relative "sub".
// That name resolves against the working directory set here, and the listed path comes back
// absolute under the temporary folder.
void OpenDirTest::typedRelativeFolderGivesFullPaths() {
    create({"sub/", "sub/a.jpg"});
    QVERIFY(QDir::setCurrent(dir_->path()));
    fake_.files.answers = {QStringLiteral("/elsewhere")};
    const Paths paths = runDialog([&](DirDialog& d) {
        d.clickBrowse();
        d.folder->setText(QStringLiteral("sub"));
    });
    QCOMPARE(paths, Paths{path(QStringLiteral("sub/a.jpg"))});
}

// Cancel after adding a filter keeps the seeded list; the only message is the one shown on adding.
void OpenDirTest::cancelLeavesTheListAlone() {
    create({"a.jpg"});
    fake_.files.answers = {dir_->path()};
    const Paths paths = runDialog(
        [&](DirDialog& d) {
            d.clickBrowse();
            d.addCustom(QStringLiteral("*.jpg"));
            QTest::mouseClick(d.cancel, Qt::LeftButton);
            QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
        },
        QDialog::Rejected);
    QCOMPARE(paths, Paths{"/before/kept.ab1"});
    QCOMPARE(messageTexts(), QStringList{"*.jpg"});
}

// QTEST_MAIN supplies main(); the moc include is needed because a Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(OpenDirTest)
#include "opendir_test.moc"
