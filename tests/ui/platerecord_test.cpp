// SPDX-License-Identifier: GPL-3.0-or-later
// 写板记录: the plate record from the list's wells and new names, the dialog's
// fields remembered, refusals shown well by well, and the file written only
// when the instrument would take it; every dialog answered by a fake.
#include "app/main.h"
#include "mapping/platerecord.h"
#include "mapping/platerecorddialog.h"
#include "support/fakeservices.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quorbel;
using quorbel::test::FakeServices;

class PlateRecordTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeServices> fakes_;
    std::unique_ptr<TfrmMain> main_;
    QTemporaryDir folder_;

    RenameList& list() { return main_->renameList(); }

    // Traces named by well, each with a sample as its new name.
    void fillPlate(const std::vector<std::pair<std::string, std::string>>& rows) {
        std::vector<std::string> paths;
        for (const auto& [name, sample] : rows)
            paths.push_back(folder_.filePath(QString::fromStdString(name)).toStdString());
        main_->fillGrid(paths);
        for (size_t i = 0; i < rows.size(); ++i)
            list().setCell(RenameList::NewName, static_cast<int>(i) + 1, rows[i].second);
    }
    void answerDialogWith(std::function<void(TfrmPlateRecord&)> drive, bool accept = true) {
        fakes_->dialogs.scripts.push_back([drive, accept](QDialog& dialog) {
            auto* typed = qobject_cast<TfrmPlateRecord*>(&dialog);
            if (!typed)
                qFatal("the command opened another dialog");
            drive(*typed);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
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
    QString target() const { return folder_.filePath(QStringLiteral("next.txt")); }
    QByteArray written() const {
        QFile file(target());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        fillPlate({{"run5_B01_2.ab1", "pUC19-R"}, {"A01.ab1", "pUC19-F"}, {"notes.txt", ""}});
        answerDialogWith([](TfrmPlateRecord& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("写板记录"));
            QCOMPARE(dialog.format(), PlateRecordFormat::Sequencing3730);
            QVERIFY(!dialog.field("polymer")->isEnabled());
            fillFields(dialog);
        });
        fakes_->files.answers.push_back(target());
        main_->action("actPlateRecord")->trigger();
        QVERIFY(fakes_->messages.shown.empty());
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
        QVERIFY(fakes_->files.titles.isEmpty()); // no file dialog was opened
        QVERIFY(!QFile::exists(target()));
    }

    void aListWithoutWellsAndNamesOpensNoDialog() {
        fillPlate({{"photo.jpg", "x"}, {"A01.ab1", ""}});
        main_->action("actPlateRecord")->trigger();
        QCOMPARE(fakes_->dialogs.runs, 0);
        QCOMPARE(fakes_->messages.shown.size(), size_t{1});
        QCOMPARE(fakes_->messages.shown[0].kind, QStringLiteral("information"));
    }

    void cancelledSaveWritesNothing() {
        fillPlate({{"A01.ab1", "S1"}});
        answerDialogWith(fillFields);
        fakes_->files.answers.push_back(QString());
        main_->action("actPlateRecord")->trigger();
        QVERIFY(fakes_->messages.shown.empty());
        QVERIFY(!QFile::exists(target()));
    }
};

QTEST_MAIN(PlateRecordTest)
#include "platerecord_test.moc"
