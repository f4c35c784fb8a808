// SPDX-License-Identifier: GPL-3.0-or-later
// 写板记录: the plate record from the list's wells and new names or from a
// layout workbook (byte for byte what quorbel-cli writes from it), the
// dialog's fields remembered, refusals shown well by well, and the file
// written only when the instrument would take it; every dialog answered by a
// fake.
#include "app/main.h"
#include "mapping/platerecord.h"
#include "mapping/platerecorddialog.h"
#include "platform/settingsfile.h"
#include "support/fakeservices.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quorbel;
using quorbel::test::FakeServices;

// Every slot runs against a fresh TfrmMain built over fresh FakeServices in init(). cleanup()
// destroys the window before the fakes it was built over, then removes next.txt. folder_ belongs
// to the test object and so outlives each slot, which is why a file left behind could satisfy a
// later slot's QFile::exists check.
class PlateRecordTest : public QObject {
    Q_OBJECT

private:
    // These are the scripted answers and records the window runs against: queued dialog scripts,
    // queued file-dialog answers, the messages shown and the file-dialog titles seen. All of them
    // are rebuilt empty for each slot.
    std::unique_ptr<FakeServices> fakes_;
    // The window is built over fakes_->services(), so it must be reset before fakes_. cleanup()
    // keeps that order.
    std::unique_ptr<TfrmMain> main_;
    // The trace paths, the saved record and the command line's output all live in this folder. The
    // command line runs with it as its working directory, so its relative output names land here
    // too.
    QTemporaryDir folder_;

    RenameList& list() { return main_->renameList(); }

    // Traces named by well, each with a sample as its new name.
    void fillPlate(const std::vector<std::pair<std::string, std::string>>& rows) {
        // The names are only joined to the temporary folder and no file is created. The well is
        // taken from the name alone, and a name with no well, such as notes.txt, yields no sample.
        std::vector<std::string> paths;
        for (const auto& [name, sample] : rows)
            paths.push_back(folder_.filePath(QString::fromStdString(name)).toStdString());
        main_->fillGrid(paths);
        // File rows of the list start at 1, so rows[0] goes to list row 1. This relies on fillGrid
        // keeping the given order.
        for (size_t i = 0; i < rows.size(); ++i)
            list().setCell(RenameList::NewName, static_cast<int>(i) + 1, rows[i].second);
    }
    // The script is queued, not run: the fake dialog runner calls it with the next dialog the
    // command opens. A failing QCOMPARE inside drive only returns from drive, so the dialog is
    // still answered with accept.
    void answerDialogWith(std::function<void(TfrmPlateRecord&)> drive, bool accept = true) {
        fakes_->dialogs.scripts.push_back([drive, accept](QDialog& dialog) {
            // qobject_cast yields null for any other dialog type. qFatal then stops the whole run
            // rather than driving the wrong window.
            auto* typed = qobject_cast<TfrmPlateRecord*>(&dialog);
            if (!typed)
                qFatal("the command opened another dialog");
            drive(*typed);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    // These six values are the same ones runCli passes and the same ones
    // writesTheRecordAndRemembersTheFields puts in its header. That is what lets the window's
    // output be compared byte for byte with the reference text and with the command line's output.
    static void fillFields(TfrmPlateRecord& dialog) {
        const std::pair<const char*, const char*> values[] = {{"containerName", "Run42"},
                                                              {"owner", "lab"},
                                                              {"operator", "wei"},
                                                              {"resultsGroup", "RG"},
                                                              {"instrumentProtocol", "LongSeq50"},
                                                              {"analysisProtocol", "KB"}};
        for (const auto& [key, value] : values)
            dialog.field(QString::fromLatin1(key))->setText(QString::fromLatin1(value));
    }
    // This is the path queued as the save dialog's answer; cleanup() removes it after every slot.
    QString target() const { return folder_.filePath(QStringLiteral("next.txt")); }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as an empty array, so a missing output fails a
        // comparison instead of throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray written() const { return contents(target()); }
    // QUORBEL_FIXTURES is a string literal, so it concatenates with the sub-path at compile time.
    static QString plates(const char* file) {
        return QStringLiteral(QUORBEL_FIXTURES "/mapping/plates/") + QLatin1String(file);
    }
    // The layout chosen as a user does: the source, the button that opens the
    // (fake) file dialog, then the sheet and the block.
    static void chooseLayout(TfrmPlateRecord& dialog, const QString& sheet, int block) {
        // Index 0 is the list source, as aListWithoutWellsAndNamesOffersTheLayoutFile shows by
        // disabling the sheet box there. The later checks that source() is Workbook depend on this
        // index.
        dialog.cbSource()->setCurrentIndex(1);
        // The click consumes the next queued file answer. That is why every test that uses this
        // helper queues the workbook path before the save path.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbtnGetFile")),
                          Qt::LeftButton);
        // findText returns -1 for a sheet that is not listed, and index -1 leaves no sheet chosen.
        // The unreadable-workbook test relies on this.
        dialog.cbSheet()->setCurrentIndex(dialog.cbSheet()->findText(sheet));
        dialog.cbSheetChange();
        // The block is counted from 1, as with --block, while the combo box counts from 0. So
        // block 2 becomes index 1.
        dialog.cbBlock()->setCurrentIndex(block - 1);
    }
    // quorbel-cli on the same layout with the same fields, in Chinese as the
    // window's tests run.
    struct CliRun {
        // This stays at -1 when the process does not finish in time, so a hung command line fails
        // the exit-status comparison.
        int status = -1;
        QByteArray err;
    };
    // The arguments are taken by value so the same six header fields as fillFields can be appended
    // to each call.
    CliRun runCli(QStringList arguments) const {
        arguments << QStringLiteral("--container-name") << QStringLiteral("Run42")
                  << QStringLiteral("--owner") << QStringLiteral("lab")
                  << QStringLiteral("--operator") << QStringLiteral("wei")
                  << QStringLiteral("--results-group") << QStringLiteral("RG")
                  << QStringLiteral("--instrument-protocol") << QStringLiteral("LongSeq50")
                  << QStringLiteral("--analysis-protocol") << QStringLiteral("KB");
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LC_MESSAGES override LANG, so they are removed along with the other listed
        // variables. LANG then alone decides the command line's language, which must match the
        // window's Chinese text.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "QUORBEL_LANG"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
        cli.setProcessEnvironment(environment);
        // Relative output names such as cli.txt and next.txt resolve inside folder_.
        cli.setWorkingDirectory(folder_.path());
        cli.start(QStringLiteral(QUORBEL_CLI), arguments);
        // After 60 s the default CliRun is returned, with status -1 and empty stderr.
        if (!cli.waitForFinished(60000))
            return {};
        // The refused layout expects status 2 with its refusal on stderr; a written record expects
        // 0.
        return {cli.exitCode(), cli.readAllStandardError()};
    }

private slots:
    void init() {
        fakes_ = std::make_unique<FakeServices>();
        main_ = std::make_unique<TfrmMain>(fakes_->services(), LocaleFormat{});
    }
    void cleanup() {
        main_.reset();
        fakes_.reset();
        QFile::remove(target());
    }

    // The File menu is taken to be the first menu-bar entry. The plate-record command must come
    // directly after actSaveToExcel, carry the Chinese title and have an icon.
    void theCommandSitsInTheFileMenuAfterSaveList() {
        QStringList items;
        for (QAction* action : main_->menuBar()->actions()[0]->menu()->actions())
            items << action->objectName();
        QCOMPARE(items.indexOf(QStringLiteral("actPlateRecord")),
                 items.indexOf(QStringLiteral("actSaveToExcel")) + 1);
        QCOMPARE(main_->action("actPlateRecord")->text(), QStringLiteral("写板记录"));
        QVERIFY(!main_->action("actPlateRecord")->icon().isNull());
    }

    void writesTheRecordAndRemembersTheFields() {
        // The list order is B01 then A01, but the expected record lists A01 at {0,1} before B01 at
        // {1,1}. So samples leave in well order, and the well inside "run5_B01_2" is read as B01.
        // notes.txt has neither a well nor a name and adds no sample, which leaves the count at 2.
        fillPlate({{"run5_B01_2.ab1", "pUC19-R"}, {"A01.ab1", "pUC19-F"}, {"notes.txt", ""}});
        answerDialogWith([](TfrmPlateRecord& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("写板记录"));
            QCOMPARE(dialog.format(), PlateRecordFormat::Sequencing3730);
            QVERIFY(!dialog.field("polymer")->isEnabled());
            fillFields(dialog);
        });
        // Only one file dialog opens in this run: the save dialog, answered with next.txt.
        fakes_->files.answers.push_back(target());
        main_->action("actPlateRecord")->trigger();
        QVERIFY(fakes_->messages.shown.empty());
        // The expected bytes come from plateRecordText with the same header and plate. The test
        // therefore checks what the command feeds that function, not the record format itself.
        PlateRecordHeader header;
        header.containerName = "Run42";
        header.owner = "lab";
        header.operatorName = "wei";
        header.resultsGroup = "RG";
        header.instrumentProtocol = "LongSeq50";
        header.analysisProtocol = "KB";
        PlateContents plate;
        plate.samples = {{{0, 1}, "pUC19-F", ""}, {{1, 1}, "pUC19-R", ""}};
        QCOMPARE(written(), QByteArray::fromStdString(
                                plateRecordText(plate, header, PlateRecordFormat::Sequencing3730)));
        QCOMPARE(main_->statusText(), QStringLiteral("已写入 96 孔板的板记录,2 个样品"));

        // The next use opens with what this one left; the 3500 asks for its own.
        answerDialogWith(
            [](TfrmPlateRecord& dialog) {
                QCOMPARE(dialog.field("containerName")->text(), QStringLiteral("Run42"));
                QCOMPARE(dialog.field("analysisProtocol")->text(), QStringLiteral("KB"));
                // Index 2 selects the 3500 format, in which polymer becomes editable and operator
                // does not.
                dialog.cbFormat()->setCurrentIndex(2);
                QCOMPARE(dialog.format(), PlateRecordFormat::Sequencing3500);
                QVERIFY(dialog.field("polymer")->isEnabled());
                QVERIFY(!dialog.field("operator")->isEnabled());
            },
            false);
        main_->action("actPlateRecord")->trigger();
        QCOMPARE(fakes_->dialogs.runs, 2);
    }

    void refusedPlateIsNamedWellByWellAndNothingIsWritten() {
        // "A01" and "a1_x" both resolve to well A01, so the refusal names A01 with list rows 1 and
        // 2. Only the presence of a line for C05 is checked here.
        fillPlate({{"A01.ab1", "sample one"}, {"a1_x.ab1", "S2"}, {"C05.ab1", "样品"}});
        answerDialogWith(fillFields);
        fakes_->files.answers.push_back(target());
        main_->action("actPlateRecord")->trigger();
        QCOMPARE(fakes_->messages.shown.size(), size_t{1});
        const QString text = fakes_->messages.shown[0].text;
        QCOMPARE(fakes_->messages.shown[0].kind, QStringLiteral("warning"));
        QVERIFY2(text.startsWith(QStringLiteral("仪器不会接受这块板,没有写入文件:\nA01: ")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("A01: 这个孔给了两次:第 1 行 和 第 2 行")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("C05: ")), qPrintable(text));
        // The plate is refused before any save dialog, so no file dialog title is recorded.
        QVERIFY(fakes_->files.titles.isEmpty()); // no file dialog was opened
        QVERIFY(!QFile::exists(target()));
    }

    // A list without wells opens the dialog on the layout file; kept on the
    // list, it says why nothing can be written.
    void aListWithoutWellsAndNamesOffersTheLayoutFile() {
        // The list yields no plate: photo.jpg has no well and A01.ab1 has no new name. The dialog
        // therefore opens on the workbook source.
        fillPlate({{"photo.jpg", "x"}, {"A01.ab1", ""}});
        answerDialogWith([](TfrmPlateRecord& dialog) {
            QCOMPARE(dialog.source(), PlateSource::Workbook);
            QVERIFY(!dialog.ready()); // no workbook chosen yet
            QVERIFY(dialog.cbSheet()->isEnabled());
            dialog.cbSource()->setCurrentIndex(0);
            QVERIFY(!dialog.cbSheet()->isEnabled());
            fillFields(dialog);
        });
        // Accepted on the list source with nothing to write, the command shows one information
        // message and never opens a file dialog. Accordingly, no file answers are queued.
        main_->action("actPlateRecord")->trigger();
        QCOMPARE(fakes_->dialogs.runs, 1);
        QCOMPARE(fakes_->messages.shown.size(), size_t{1});
        QCOMPARE(fakes_->messages.shown[0].kind, QStringLiteral("information"));
        QVERIFY(fakes_->files.titles.isEmpty());
    }

    void layoutWorkbookWritesWhatTheCommandLineWrites_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("samples");
        // The status line uses the sample count for both the plate size and the number of samples.
        // So each row's sheet must fill its whole plate: 384 for 384 wells, and 96 for the second
        // 96-well block.
        QTest::newRow("384 wells") << QStringLiteral("384孔") << 1 << 384;
        // The second block of two, which the command line reaches with --block.
        QTest::newRow("second of two blocks") << QStringLiteral("两板") << 2 << 96;
    }
    void layoutWorkbookWritesWhatTheCommandLineWrites() {
        QFETCH(QString, sheet);
        QFETCH(int, block);
        QFETCH(int, samples);
        // Because the list has a plate, the dialog opens on the list source. The final check that
        // "from-the-list" is absent shows that the workbook, not the list, was written.
        fillPlate({{"A01.ab1", "from-the-list"}}); // the list has a plate too
        // The first answer goes to the layout's open dialog, the second to the save dialog.
        fakes_->files.answers.push_back(plates("lo-plates.xlsx"));
        fakes_->files.answers.push_back(target());
        // The script captures sheet and block by reference; this is sound because it runs inside
        // the trigger() call below, while they are alive.
        answerDialogWith([&](TfrmPlateRecord& dialog) {
            QCOMPARE(dialog.source(), PlateSource::List);
            chooseLayout(dialog, sheet, block);
            QCOMPARE(dialog.lbFile()->text(), QStringLiteral("lo-plates.xlsx"));
            QVERIFY(dialog.ready());
            fillFields(dialog);
        });
        main_->action("actPlateRecord")->trigger();
        QVERIFY2(fakes_->messages.shown.empty(),
                 qPrintable(fakes_->messages.shown.empty() ? QString()
                                                           : fakes_->messages.shown[0].text));
        QCOMPARE(main_->statusText(),
                 QStringLiteral("已写入 %1 孔板的板记录,%2 个样品").arg(samples).arg(samples));

        // With -q the command line writes cli.txt into folder_, next to the window's next.txt, so
        // the two outputs can be compared byte for byte.
        const CliRun cli = runCli({QStringLiteral("--plate"), plates("lo-plates.xlsx"),
                                   QStringLiteral("--sheet"), sheet, QStringLiteral("--block"),
                                   QString::number(block), QStringLiteral("--plate-record"),
                                   QStringLiteral("cli.txt"), QStringLiteral("-q")});
        QCOMPARE(cli.status, 0);
        const QByteArray fromCli = contents(folder_.filePath(QStringLiteral("cli.txt")));
        QVERIFY(!fromCli.isEmpty());
        QCOMPARE(written(), fromCli);
        QVERIFY(!written().contains("from-the-list"));

        // The next use opens on the same workbook, sheet and source.
        answerDialogWith(
            [&](TfrmPlateRecord& dialog) {
                QCOMPARE(dialog.source(), PlateSource::Workbook);
                QCOMPARE(dialog.lbFile()->text(), QStringLiteral("lo-plates.xlsx"));
                QCOMPARE(dialog.cbSheet()->currentText(), sheet);
                QVERIFY(dialog.chosenBlock());
            },
            false);
        main_->action("actPlateRecord")->trigger();
        // cleanup() removes only next.txt, and folder_ outlives the slot, so cli.txt is removed
        // here before the next data row runs.
        QFile::remove(folder_.filePath(QStringLiteral("cli.txt")));
    }

    // The layout the instrument would refuse is refused in the same words,
    // well by well, as the command line refuses it, and nothing is written.
    void refusedLayoutIsNamedAsTheCommandLineNamesIt() {
        // The second answer is queued but never taken, because the refusal comes before the save
        // dialog, as the title count then shows.
        fakes_->files.answers.push_back(plates("lo-plates.xlsx"));
        fakes_->files.answers.push_back(target());
        answerDialogWith([](TfrmPlateRecord& dialog) {
            chooseLayout(dialog, QStringLiteral("96孔"), 1);
            fillFields(dialog);
        });
        main_->action("actPlateRecord")->trigger();
        QCOMPARE(fakes_->messages.shown.size(), size_t{1});
        QCOMPARE(fakes_->messages.shown[0].kind, QStringLiteral("warning"));
        const QString heading = QStringLiteral("仪器不会接受这块板,没有写入文件:\n");
        const QString text = fakes_->messages.shown[0].text;
        QVERIFY2(text.startsWith(heading), qPrintable(text));
        QCOMPARE(fakes_->files.titles.size(), 1); // the layout's, no save dialog
        QVERIFY(!QFile::exists(target()));

        // Without --block the command line uses the sheet's first block, matching the block 1
        // chosen in the dialog. Its output name resolves to target(), which must still not exist
        // afterwards.
        const CliRun cli = runCli({QStringLiteral("--plate"), plates("lo-plates.xlsx"),
                                   QStringLiteral("--sheet"), QStringLiteral("96孔"),
                                   QStringLiteral("--plate-record"), QStringLiteral("next.txt")});
        // Exit status 2 is what the command line returns for this refusal.
        QCOMPARE(cli.status, 2);
        const QString cliText = QString::fromUtf8(cli.err).trimmed();
        const QString cliHeading = QStringLiteral("--plate-record: ") + heading;
        QVERIFY2(cliText.contains(cliHeading), qPrintable(cliText));
        // The command line prefixes its heading with "--plate-record: ". Everything after the
        // heading, meaning the well-by-well lines, must match the dialog's text exactly.
        QCOMPARE(text.mid(heading.size()),
                 cliText.mid(cliText.indexOf(cliHeading) + cliHeading.size()));
        QVERIFY(!QFile::exists(target()));
    }

    // A workbook that cannot be read is an error in the dialog, which stays
    // open with nothing chosen.
    void unreadableWorkbookIsShownAndLeavesNothingChosen() {
        // The only queued answer is the damaged file, for the layout's open dialog.
        fakes_->files.answers.push_back(QStringLiteral(QUORBEL_FIXTURES "/mapping/truncated.xls"));
        answerDialogWith(
            [this](TfrmPlateRecord& dialog) {
                // The sheet lookup finds nothing in an unread workbook, so no sheet is chosen.
                chooseLayout(dialog, QStringLiteral("96孔"), 1);
                QCOMPARE(fakes_->messages.shown.size(), size_t{1});
                QCOMPARE(fakes_->messages.shown[0].kind, QStringLiteral("error"));
                QVERIFY(dialog.lbFile()->text().isEmpty());
                QCOMPARE(dialog.cbSheet()->count(), 0);
                QVERIFY(!dialog.ready());
            },
            false);
        main_->action("actPlateRecord")->trigger();
        QCOMPARE(fakes_->dialogs.runs, 1);
    }

    // The workbook of the last use, gone or damaged since, or its sheet gone:
    // the dialog opens as far as it can, without a word.
    void rememberedWorkbookThatCannotBeReadOpensQuietly_data() {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("sheets");
        // Each row gives the expected sheet count. The two unreadable workbooks list no sheets,
        // while the renamed-sheet case still lists the fixture's six sheets with none chosen.
        QTest::newRow("gone") << plates("removed.xlsx") << QStringLiteral("96孔") << 0;
        QTest::newRow("damaged") << QStringLiteral(QUORBEL_FIXTURES "/mapping/truncated.xls")
                                 << QStringLiteral("Sheet1") << 0;
        QTest::newRow("sheet renamed") << plates("lo-plates.xlsx") << QStringLiteral("旧板") << 6;
    }
    void rememberedWorkbookThatCannotBeReadOpensQuietly() {
        QFETCH(QString, workbook);
        QFETCH(QString, sheet);
        QFETCH(int, sheets);
        {
            const auto settings = openSettings(fakes_->services().settingsFile);
            settings->setValue(QStringLiteral("plateRecord/source"), QStringLiteral("workbook"));
            settings->setValue(QStringLiteral("plateRecord/workbook"), workbook);
            settings->setValue(QStringLiteral("plateRecord/sheet"), sheet);
        }
        answerDialogWith(
            [&](TfrmPlateRecord& dialog) {
                QCOMPARE(dialog.source(), PlateSource::Workbook);
                QCOMPARE(dialog.cbSheet()->count(), sheets);
                // Index -1 means none of the listed sheets is chosen, since the remembered name is
                // not among them.
                QCOMPARE(dialog.cbSheet()->currentIndex(), -1);
                QVERIFY(!dialog.ready());
            },
            false);
        main_->action("actPlateRecord")->trigger();
        QCOMPARE(fakes_->dialogs.runs, 1);
        QVERIFY(fakes_->messages.shown.empty());
    }

    void cancelledSaveWritesNothing() {
        fillPlate({{"A01.ab1", "S1"}});
        answerDialogWith(fillFields);
        // An empty answer stands for a save dialog closed without a path; nothing is written and
        // no message appears.
        fakes_->files.answers.push_back(QString());
        main_->action("actPlateRecord")->trigger();
        QVERIFY(fakes_->messages.shown.empty());
        QVERIFY(!QFile::exists(target()));
    }
};

QTEST_MAIN(PlateRecordTest)
#include "platerecord_test.moc"
