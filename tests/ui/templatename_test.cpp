// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "core/abifwriter.h"
#include "numbering/namepreview.h"
#include "numbering/spinfield.h"
#include "numbering/templatedialog.h"
#include "platform/posixfilesystem.h"
#include "support/fakeservices.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quorbel;
using quorbel::test::FakeServices;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Clears the field through a select-all and Delete, then sends one key click per character, so the
// field reacts to each key as it would to a user; empty text only clears it.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text)
        QTest::keyClick(field, c.toLatin1());
}

// Writes exactly the given bytes, NULs included, since the size is passed; a failure to open ends
// the whole run with qFatal.
void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write a fixture");
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Returns the first top-level item whose column 0 equals name, or nullptr; the tests read a
// field's value from column 1.
QTreeWidgetItem* fieldItem(QTreeWidget* fields, const QString& name) {
    for (int i = 0; i < fields->topLevelItemCount(); ++i)
        if (fields->topLevelItem(i)->text(0) == name)
            return fields->topLevelItem(i);
    return nullptr;
}

} // namespace

// folder_ lives as long as the test object, not one test, so files written in one test are still
// there for the next; main_ and the fakes are made afresh in init.
class TemplateNameTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeServices> fakes_;
    std::unique_ptr<TfrmMain> main_;
    QTemporaryDir folder_;

    RenameList& list() { return main_->renameList(); }
    // Row 0 is skipped; the list has one new-name entry for each row from 1 on, in row order, and
    // rows that got no name read as empty strings.
    QStringList newNames() {
        QStringList names;
        for (int row = 1; row < list().RowCount(); ++row)
            names << QString::fromStdString(list().getCell(RenameList::NewName, row));
        return names;
    }
    // The script is queued before the trigger, so it is waiting when the command runs its dialog
    // through the fake services. It refuses any other dialog type, runs drive on the dialog, and
    // returns the dialog's result as the run's answer.
    void nameByTemplateWith(std::function<void(TfrmTemplateName&)> drive) {
        fakes_->dialogs.scripts.push_back([drive](QDialog& dialog) {
            auto* typed = qobject_cast<TfrmTemplateName*>(&dialog);
            if (!typed)
                qFatal("the command opened another dialog");
            drive(*typed);
            return typed->result();
        });
        main_->action("actTemplateName")->trigger();
    }
    // A plate's traces, one sample twice, and a note that is no trace.
    void fillTraces() {
        // Rows 1 to 4 follow this order. run_01 and run_02 share sample and well, which makes the
        // "_2" suffix in the previews below; notes.txt has no trace fields.
        std::vector<std::string> paths;
        const std::vector<std::pair<QString, std::string>> files{
            {"run_01.ab1", test::abifTrace("pUC19", "A1")},
            {"run_02.ab1", test::abifTrace("pUC19", "A1")},
            {"notes.txt", "plate"},
            {"run_03.ab1", test::abifTrace("M13", "B2")}};
        for (const auto& [name, bytes] : files) {
            writeFile(folder_.filePath(name), bytes);
            paths.push_back(folder_.filePath(name).toStdString());
        }
        main_->fillGrid(paths);
    }

private slots:
    void init() {
        fakes_ = std::make_unique<FakeServices>();
        main_ = std::make_unique<TfrmMain>(fakes_->services(), LocaleFormat{});
    }
    void cleanup() {
        main_.reset();
        fakes_.reset();
    }

    // Menu index 1 is the second menu in the bar; the template command must sit directly after the
    // date command, and its 16-pixel icon must differ from three others.
    void theCommandSitsAfterTheDateRuleWithItsOwnIcon() {
        QStringList items;
        for (QAction* action : main_->menuBar()->actions()[1]->menu()->actions())
            items << action->objectName();
        QCOMPARE(items.indexOf(QStringLiteral("actTemplateName")),
                 items.indexOf(QStringLiteral("actDateName")) + 1);
        QAction* action = main_->action("actTemplateName");
        QCOMPARE(action->text(), QStringLiteral("按模板命名"));
        QVERIFY(!action->icon().isNull());
        const QImage own = action->icon().pixmap(16).toImage();
        for (const char* other : {"actDateName", "actReplace", "actBH"})
            QVERIFY(main_->action(other)->icon().pixmap(16).toImage() != own);
    }

    void fieldsPreviewAndOkFillTheRowsWithAValue() {
        fillTraces();
        nameByTemplateWith([](TfrmTemplateName& dialog) {
            // The tester checks the preview model's consistency for as long as this script runs.
            QAbstractItemModelTester tester(dialog.lvPreview()->model());
            QCOMPARE(dialog.windowTitle(), QStringLiteral("按模板命名"));
            QCOMPARE(dialog.leTemplate()->text(), QStringLiteral("{name}"));
            QTreeWidgetItem* sample = fieldItem(dialog.lvFields(), QStringLiteral("sample"));
            QVERIFY(sample);
            QCOMPARE(sample->text(1), QStringLiteral("pUC19"));
            QVERIFY(fieldItem(dialog.lvFields(), QStringLiteral("abif.CTNM1")));
            typeInto(dialog.leTemplate(), QString());
            // A double-click inserts the field at the cursor: from an empty field, sample gives
            // "{sample}", the typed '_' follows, and well gives "{sample}_{well}".
            emit dialog.lvFields()->itemDoubleClicked(sample, 0);
            QTest::keyClick(dialog.leTemplate(), '_');
            emit dialog.lvFields()->itemDoubleClicked(
                fieldItem(dialog.lvFields(), QStringLiteral("well")), 0);
            QCOMPARE(dialog.leTemplate()->text(), QStringLiteral("{sample}_{well}"));
            QCOMPARE(dialog.lvPreview()->pairs(), (Pairs{{"run_01.ab1", "pUC19_A1.ab1"},
                                                         {"run_02.ab1", "pUC19_A1_2.ab1"},
                                                         {"notes.txt", "（缺少字段的值）"},
                                                         {"run_03.ab1", "M13_B2.ab1"}}));
            // With start 5 and step 5 the named rows get 5, 10 and 15, and ":A01" pads well "B2"
            // to "B02".
            typeInto(dialog.leTemplate(), QStringLiteral("{n:02}_{well:A01}"));
            typeInto(dialog.sedStart(), QStringLiteral("5"));
            typeInto(dialog.sedStep(), QStringLiteral("5"));
            // The note gets no name and so no number: the third trace is the third named.
            QCOMPARE(dialog.lvPreview()->pairs()[3].second, QStringLiteral("15_B02.ab1"));
            // With one unknown field, the problem label names it and every preview row shows the
            // unchanged marker instead of a name.
            typeInto(dialog.leTemplate(), QStringLiteral("{sample}_{colour}"));
            QVERIFY(dialog.lbProblem()->text().contains(QStringLiteral("不认识字段 colour")));
            QCOMPARE(dialog.lvPreview()->pairs()[0].second, QStringLiteral("（不变）"));
            typeInto(dialog.leTemplate(), QStringLiteral("{sample}_{well:A01}"));
            QVERIFY(dialog.lbProblem()->text().isEmpty());
            dialog.okButton()->click();
        });
        // The new-name cells hold no extension; notes.txt stays empty and is counted as missing a
        // field value, so 3 are named and 1 is missing.
        QCOMPARE(newNames(), (QStringList{"pUC19_A01", "pUC19_A01_2", "", "M13_B02"}));
        QCOMPARE(main_->statusText(), QStringLiteral("按模板命名 3 个文件, 1 个文件缺少字段的值"));
        // The template and the counter are kept for the next time.
        nameByTemplateWith([](TfrmTemplateName& dialog) {
            QCOMPARE(dialog.leTemplate()->text(), QStringLiteral("{sample}_{well:A01}"));
            QCOMPARE(dialog.sedStart()->value(), 5);
            QCOMPARE(dialog.sedStep()->value(), 5);
            dialog.cancelButton()->click();
        });
    }

    // With an unclosed brace, OK leaves the result Rejected and the dialog open, and one message
    // gives the position, character 1. The row typed before must survive the cancel.
    void aBadTemplateKeepsTheDialogOpenAndChangesNoRow() {
        fillTraces();
        list().setCell(RenameList::NewName, 1, "typed before");
        nameByTemplateWith([this](TfrmTemplateName& dialog) {
            typeInto(dialog.leTemplate(), QStringLiteral("{sample"));
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(fakes_->messages.shown.size(), size_t(1));
            QCOMPARE(fakes_->messages.shown[0].text,
                     QStringLiteral("模板第 1 个字符处有误：{ 没有对应的 }"));
            dialog.cancelButton()->click();
        });
        QCOMPARE(newNames(), (QStringList{"typed before", "", "", ""}));
    }

    // The fields read for one template never stand in for another's: after
    // each key, the preview and then the names equal a fresh evaluation of
    // the template as it stands.
    void aTemplateGrownKeyByKeyIsEvaluatedAfresh_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("grown");
        QTest::newRow("picture") << "{taken}"
                                 << "{taken}_{model}";
        QTest::newRow("trace") << "{sample}"
                               << "{sample}_{run}";
        QTest::newRow("file then picture") << "{name}"
                                           << "{name}_{model}";
    }
    // The photo fixture is copied twice and one trace is added, so the rows mix picture and trace
    // fields.
    void aTemplateGrownKeyByKeyIsEvaluatedAfresh() {
        QFETCH(QString, first);
        QFETCH(QString, grown);
        std::vector<std::string> paths;
        const QString photo = QStringLiteral(QUORBEL_FIXTURES "/fields/photo.jpg");
        for (const char* name : {"a.jpg", "b.jpg"}) {
            QFile::copy(photo, folder_.filePath(name));
            paths.push_back(folder_.filePath(name).toStdString());
        }
        writeFile(folder_.filePath("run_01.ab1"), test::abifTrace("pUC19", "A1"));
        paths.push_back(folder_.filePath("run_01.ab1").toStdString());
        main_->fillGrid(paths);
        // Builds a new TemplateNamer over the list and the real file system on every call, so
        // nothing read for the dialog is reused. Names go to index row - 1, and rows that get no
        // name stay empty.
        const auto fresh = [this](const QString& text, int lastRow) {
            TemplateNamer namer(list(), posixFileSystem());
            QStringList names(list().RowCount() - 1, QString());
            for (const NumberedName& entry :
                 namer.names(NameTemplate(text.toStdString()), {}, lastRow).names)
                names[entry.row - 1] = QString::fromStdString(entry.name);
            return names;
        };
        // Markers that start with the full-width '（' count as no name; other previews lose their
        // last suffix, so "pUC19_A1.ab1" compares as "pUC19_A1".
        const auto preview = [](TfrmTemplateName& dialog) {
            QStringList names;
            for (const auto& [oldName, newName] : dialog.lvPreview()->pairs())
                names << (newName.startsWith(u'（') ? QString()
                                                    : QFileInfo(newName).completeBaseName());
            return names;
        };
        nameByTemplateWith([&](TfrmTemplateName& dialog) {
            typeInto(dialog.leTemplate(), first);
            QCOMPARE(preview(dialog), fresh(first, NamePreview::rows));
            // Only the characters beyond first are typed. Comparison happens only when braces
            // balance: growing "{taken}" checks at "{taken}_", skips "{taken}_{" through
            // "{taken}_{mode", and checks again at the closing brace.
            for (const QChar c : grown.mid(first.size())) {
                QTest::keyClick(dialog.leTemplate(), c.toLatin1());
                const QString now = dialog.leTemplate()->text();
                if (now.count(u'{') == now.count(u'}'))
                    QCOMPARE(preview(dialog), fresh(now, NamePreview::rows));
            }
            QCOMPARE(dialog.leTemplate()->text(), grown);
            // Without this the comparisons could pass with both sides all empty.
            QVERIFY(!preview(dialog).join(QString()).isEmpty());
            dialog.okButton()->click();
        });
        QCOMPARE(newNames(), fresh(grown, list().RowCount() - 1));
        QVERIFY(!newNames().join(QString()).isEmpty());
    }

    // The fields shown are those of the richest file the user sees, not of a
    // plain first row; a click on a preview row shows that row's.
    void theFieldsComeFromTheRichestRowInViewOrThePickedOne() {
        std::vector<std::string> paths;
        writeFile(folder_.filePath("notes.txt"), "plate");
        paths.push_back(folder_.filePath("notes.txt").toStdString());
        QFile::copy(QStringLiteral(QUORBEL_FIXTURES "/fields/photo.jpg"),
                    folder_.filePath("p.jpg"));
        paths.push_back(folder_.filePath("p.jpg").toStdString());
        writeFile(folder_.filePath("run_01.ab1"), test::abifTrace("pUC19", "A1"));
        paths.push_back(folder_.filePath("run_01.ab1").toStdString());
        // The window is sized and shown so that rows are in view, which is where the richest row
        // is sought.
        main_->fillGrid(paths);
        main_->resize(800, 600);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
        nameByTemplateWith([](TfrmTemplateName& dialog) {
            QVERIFY(dialog.fieldRow() != 1);
            QVERIFY(fieldItem(dialog.lvFields(), QStringLiteral("model")) ||
                    fieldItem(dialog.lvFields(), QStringLiteral("sample")));
            // Preview item 2 is the third row, run_01.ab1, so the fields switch to the trace's and
            // the group box title begins with its name; item 1 is the photo, with its camera
            // model.
            dialog.lvPreview()->itemClicked(dialog.lvPreview()->topLevelItem(2), 0);
            QCOMPARE(dialog.fieldRow(), 3);
            QCOMPARE(fieldItem(dialog.lvFields(), QStringLiteral("sample"))->text(1),
                     QStringLiteral("pUC19"));
            QVERIFY(dialog.findChild<QGroupBox*>(QStringLiteral("GroupBox3"))
                        ->title()
                        .startsWith(QStringLiteral("run_01.ab1")));
            dialog.lvPreview()->itemClicked(dialog.lvPreview()->topLevelItem(1), 0);
            QCOMPARE(fieldItem(dialog.lvFields(), QStringLiteral("model"))->text(1),
                     QStringLiteral("Test Camera"));
            dialog.cancelButton()->click();
        });
    }

    // The preview goes through the whole list as it is scrolled, not only
    // its first rows.
    void thePreviewScrollsThroughTheList() {
        // 250 empty files, "f000.t" to "f249.t", are made.
        std::vector<std::string> paths;
        for (int i = 0; i < 250; ++i) {
            const QString name =
                folder_.filePath(QStringLiteral("f%1.t").arg(i, 3, 10, QLatin1Char('0')));
            writeFile(name, "");
            paths.push_back(name.toStdString());
        }
        main_->fillGrid(paths);
        nameByTemplateWith([](TfrmTemplateName& dialog) {
            dialog.show();
            typeInto(dialog.leTemplate(), QStringLiteral("{name}_x"));
            // The preview starts with previewRowsAtFirst rows. Each scroll to the bottom, followed
            // by processEvents, lets more rows load, and three rounds reach all 250.
            QCOMPARE(dialog.lvPreview()->topLevelItemCount(), TfrmTemplateName::previewRowsAtFirst);
            for (int i = 0; i < 3; ++i) {
                QScrollBar* bar = dialog.lvPreview()->verticalScrollBar();
                bar->setValue(bar->maximum());
                QCoreApplication::processEvents(); // the view lays the new rows out
            }
            QCOMPARE(dialog.lvPreview()->topLevelItemCount(), 250);
            QCOMPARE(dialog.lvPreview()->pairs().back(),
                     (QPair<QString, QString>{"f249.t", "f249_x.t"}));
            dialog.cancelButton()->click();
        });
    }

    // With no rows there are no fields, and OK still reports 0 files named.
    void anEmptyListShowsNoFields() {
        nameByTemplateWith([](TfrmTemplateName& dialog) {
            QCOMPARE(dialog.lvFields()->topLevelItemCount(), 0);
            dialog.okButton()->click();
        });
        QCOMPARE(main_->statusText(), QStringLiteral("按模板命名 0 个文件"));
    }
};

// QTEST_MAIN creates the application and runs every private slot between init and cleanup.
QTEST_MAIN(TemplateNameTest)
#include "templatename_test.moc"
