// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "numbering/namepreview.h"
#include "numbering/serialnub.h"
#include "numbering/spinfield.h"
#include "support/fakeservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quorbel;
using quorbel::test::FakeServices;

namespace {

// Builds count paths named /data/file1.ab1 onward; a count of 0 gives an empty list.
std::vector<std::string> paths(int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i)
        list.push_back("/data/file" + std::to_string(i) + ".ab1");
    return list;
}

// Casts the dialog handed to a script to the numbering dialog. qFatal stops the run if the command
// opened anything else.
TfrmSerial& serialOf(QDialog& dialog) {
    auto* serial = qobject_cast<TfrmSerial*>(&dialog);
    if (!serial)
        qFatal("the numbering command opened another dialog");
    return *serial;
}

// Shows the dialog and makes it the active window, so focus moves between its
// fields as it does for a user.
void activate(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// Clears the field by select-all plus Delete, then types key by key. Every text given here is
// ASCII, which keyClicks can carry.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void pressOk(TfrmSerial& dialog) {
    dialog.okButton()->click();
}

} // namespace

class NumberingCommandTest : public QObject {
    Q_OBJECT

private:
    // A single member shared by all tests, so init clears the shown messages and queued scripts
    // before each new window is built.
    FakeServices fakes_;
    std::unique_ptr<TfrmMain> main_;

    RenameList& list() { return main_->renameList(); }
    QString newName(int row) {
        return QString::fromStdString(list().getCell(RenameList::NewName, row));
    }
    QStringList newNames() {
        QStringList names;
        for (int row = 1; row < list().RowCount(); ++row)
            names << newName(row);
        return names;
    }
    // Fills the grid with fileRows rows named by paths().
    void start(int fileRows) { main_->fillGrid(paths(fileRows)); }
    QString cell(int column, int row) {
        return QString::fromStdString(list().getCell(column, row));
    }
    // Drives the dialog the command opens, then answers with the dialog's result
    // (Rejected unless the driver pressed OK).
    void runWith(std::function<void(TfrmSerial&)> drive) {
        fakes_.dialogs.scripts.push_back([drive](QDialog& dialog) {
            TfrmSerial& serial = serialOf(dialog);
            drive(serial);
            return serial.result();
        });
        main_->action("actBH")->trigger();
    }

private slots:
    void init() {
        fakes_.messages.shown.clear();
        fakes_.dialogs.scripts.clear();
        main_ = std::make_unique<TfrmMain>(fakes_.services(), LocaleFormat{});
    }
    void cleanup() { main_.reset(); }

    // Start "01" keeps its two-digit width, so five rows become B01 to B05. The range fields
    // default to 1 and the row count, and the start field's maximum is that count.
    void opensWithDefaultsAndNumbersTheWholeList() {
        start(5);
        runWith([](TfrmSerial& serial) {
            QCOMPARE(serial.windowTitle(), QStringLiteral("自动编号"));
            QCOMPARE(serial.leBC()->text(), QStringLiteral("B"));
            QCOMPARE(serial.leBN()->text(), QStringLiteral("01"));
            QCOMPARE(serial.sedInc()->text(), QStringLiteral("1"));
            QCOMPARE(serial.sedInc()->minValue(), 1);
            QCOMPARE(serial.sedInc()->maxValue(), 10000);
            QCOMPARE(serial.sedtB()->text(), QStringLiteral("1"));
            QCOMPARE(serial.sedtE()->text(), QStringLiteral("5"));
            QCOMPARE(serial.sedtB()->maxValue(), 5);
            QCOMPARE(serial.sedtE()->minValue(), 1);
            QCOMPARE(serial.okButton()->text(), QStringLiteral("确定"));
            QCOMPARE(serial.cancelButton()->text(), QStringLiteral("放弃"));
            QVERIFY(!serial.okButton()->isDefault());
            QVERIFY(!serial.okButton()->autoDefault());
            pressOk(serial);
        });
        QCOMPARE(fakes_.dialogs.runs, 1);
        QCOMPARE(newNames(), (QStringList{"B01", "B02", "B03", "B04", "B05"}));
        QVERIFY(fakes_.messages.shown.empty());
        QCOMPARE(main_->statusText(), QString());
    }

    // The first rows with the names they would get, following every key; the
    // names are those OK then writes.
    void previewFollowsTheFields() {
        // Eight files, of which the preview shows the first six.
        start(8);
        using Pairs = QList<QPair<QString, QString>>;
        runWith([](TfrmSerial& serial) {
            QVERIFY(serial.lvPreview());
            QCOMPARE(serial.lvPreview()->pairs(), (Pairs{{"file1.ab1", "B01.ab1"},
                                                         {"file2.ab1", "B02.ab1"},
                                                         {"file3.ab1", "B03.ab1"},
                                                         {"file4.ab1", "B04.ab1"},
                                                         {"file5.ab1", "B05.ab1"},
                                                         {"file6.ab1", "B06.ab1"}}));
            // Prefix X_, start 098, step 2, from row 3. Rows 1 and 2 stay unchanged; row 3 gets
            // 098 and row 4 gets 098+2 = 100, keeping three digits.
            typeInto(serial.leBC(), QStringLiteral("X_"));
            typeInto(serial.leBN(), QStringLiteral("098"));
            typeInto(serial.sedInc(), QStringLiteral("2"));
            typeInto(serial.sedtB(), QStringLiteral("3"));
            QCOMPARE(serial.lvPreview()->pairs(), (Pairs{{"file1.ab1", "（不变）"},
                                                         {"file2.ab1", "（不变）"},
                                                         {"file3.ab1", "X_098.ab1"},
                                                         {"file4.ab1", "X_100.ab1"},
                                                         {"file5.ab1", "X_102.ab1"},
                                                         {"file6.ab1", "X_104.ab1"}}));
            // The problem label follows the typing and does not wait for OK.
            typeInto(serial.leBN(), QStringLiteral("a1"));
            QCOMPARE(serial.findChild<QLabel*>(QStringLiteral("lbProblem"))->text(),
                     QStringLiteral("起始编号只允许数字"));
            typeInto(serial.leBN(), QStringLiteral("098"));
            pressOk(serial);
        });
        // Rows 7 and 8 get X_106 and X_108 although the preview never showed them.
        QCOMPARE(newNames(),
                 (QStringList{"", "", "X_098", "X_100", "X_102", "X_104", "X_106", "X_108"}));
    }

    // The step's label lines up with the prefix's and the start number's:
    // right against its field, centred on it.
    void theRuleLabelsLineUp() {
        // Built directly, without a main window. Labels are found through their buddies and keyed
        // by the buddy's object name.
        TfrmSerial dialog;
        QMap<QString, QLabel*> labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy())
                labels[label->buddy()->objectName()] = label;
        for (const char* name : {"leBC", "leBN", "sedInc"}) {
            QLabel* label = labels.value(QString::fromLatin1(name));
            QVERIFY2(label, name);
            const QWidget* field = label->buddy();
            QCOMPARE(label->geometry().right(), labels["leBC"]->geometry().right());
            // Centred to the pixel that rounding leaves.
            QVERIFY2(qAbs(label->geometry().center().y() - field->geometry().center().y()) <= 1,
                     name);
        }
    }

    // With a preset result on row 2, OK changes only the new-name column. RowCount 4 is row 0 plus
    // three file rows.
    void writesOnlyTheNewNameColumn() {
        start(3);
        list().setCell(RenameList::Result, 2, "成功");
        runWith([](TfrmSerial& serial) { pressOk(serial); });
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(cell(RenameList::OldName, row), QString("file%1").arg(row));
            QCOMPARE(cell(RenameList::Extension, row), QStringLiteral(".ab1"));
            QCOMPARE(cell(RenameList::Number, row), QString::number(row));
        }
        QCOMPARE(cell(RenameList::Result, 2), QStringLiteral("成功"));
        QCOMPARE(list().RowCount(), 4);
    }

    // The start field's limits are 1 and 20. Text outside them is clamped when focus leaves, text
    // inside is kept, and a lone "-" stays as typed.
    void rangeFieldClampsOnFocusLoss_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterLeaving");
        QTest::newRow("above the list") << "500"
                                        << "20";
        QTest::newRow("zero") << "0"
                              << "1";
        QTest::newRow("inside") << "7"
                                << "7";
        QTest::newRow("sign alone reads as the lower limit") << "-"
                                                             << "-";
    }
    // The field keeps the typed text while it has focus; moving focus to the end field is what
    // triggers the clamp.
    void rangeFieldClampsOnFocusLoss() {
        QFETCH(QString, typed);
        QFETCH(QString, afterLeaving);
        start(20);
        runWith([&](TfrmSerial& serial) {
            activate(serial);
            typeInto(serial.sedtB(), typed);
            QCOMPARE(serial.sedtB()->text(), typed);
            serial.sedtE()->setFocus(Qt::TabFocusReason);
            QVERIFY(!serial.sedtB()->hasFocus());
            QCOMPARE(serial.sedtB()->text(), afterLeaving);
            pressOk(serial);
        });
        // A lone "-" is treated as start row 1. For "7": row 7 gets B01, row 20 gets B14 (21 - 7 =
        // 14, padded to two digits), and row 6 stays empty.
        const int first = afterLeaving == "-" ? 1 : afterLeaving.toInt();
        QCOMPARE(newName(first), QStringLiteral("B01"));
        QCOMPARE(newName(20), QString("B%1").arg(21 - first, 2, 10, QLatin1Char('0')));
        if (first > 1)
            QCOMPARE(newName(first - 1), QString());
    }

    // setText without a focus change does no clamping. Start 5 and end 2 are swapped, so rows 2 to
    // 5 get B01 to B04.
    void reversedRangeIsSwapped() {
        start(10);
        runWith([](TfrmSerial& serial) {
            serial.sedtB()->setText(QStringLiteral("5"));
            serial.sedtE()->setText(QStringLiteral("2"));
            pressOk(serial);
        });
        QCOMPARE(newNames(), (QStringList{"", "B01", "B02", "B03", "B04", "", "", "", "", ""}));
    }

    // With one file row, both limits of the start field are 1.
    void oneFileRowAcceptsAnyRangeButWritesRowOneOnly() {
        start(1);
        runWith([](TfrmSerial& serial) {
            QCOMPARE(serial.sedtB()->minValue(), 1);
            QCOMPARE(serial.sedtB()->maxValue(), 1);
            activate(serial);
            typeInto(serial.sedtB(), QStringLiteral("0"));
            typeInto(serial.sedtE(), QStringLiteral("7"));
            serial.leBN()->setFocus(Qt::TabFocusReason);
            // Equal limits never clamp.
            QCOMPARE(serial.sedtB()->text(), QStringLiteral("0"));
            QCOMPARE(serial.sedtE()->text(), QStringLiteral("7"));
            pressOk(serial);
        });
        // Row 0 of the range took the start number and was skipped.
        QCOMPARE(newNames(), (QStringList{"B02"}));
        // Range 0 to 7 still creates no rows: RowCount stays 2.
        QCOMPARE(list().RowCount(), 2);
    }

    // An empty list has RowCount 1, only row 0. OK with range 1 to 5 adds no rows and shows no
    // message.
    void listWithoutFileRowsWritesNothing() {
        start(0);
        QCOMPARE(list().RowCount(), 1);
        runWith([](TfrmSerial& serial) {
            serial.sedtB()->setText(QStringLiteral("1"));
            serial.sedtE()->setText(QStringLiteral("5"));
            pressOk(serial);
        });
        QCOMPARE(list().RowCount(), 1);
        QCOMPARE(newName(1), QString());
        // Row 2 lies beyond the list and reads as empty.
        QCOMPARE(newName(2), QString());
        QVERIFY(fakes_.messages.shown.empty());
    }

    // Each row of this data runs the cancel test once: either the Cancel button or Escape closes
    // without OK.
    void cancelWritesNothing_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void cancelWritesNothing() {
        QFETCH(bool, byEscape);
        start(3);
        list().setCell(RenameList::NewName, 2, "kept");
        runWith([&](TfrmSerial& serial) {
            activate(serial);
            typeInto(serial.leBC(), QStringLiteral("X"));
            if (byEscape)
                QTest::keyClick(serial.leBC(), Qt::Key_Escape);
            else
                serial.cancelButton()->click();
        });
        // Row 2 keeps "kept", so the typed prefix was never applied.
        QCOMPARE(newNames(), (QStringList{"", "kept", ""}));
    }

    void enterInAFieldDoesNotPressOk() {
        start(3);
        runWith([](TfrmSerial& serial) {
            activate(serial);
            // The cast gives the braced list a single element type. Return in either field leaves
            // the dialog open with the result Rejected.
            for (QLineEdit* field : {serial.leBN(), static_cast<QLineEdit*>(serial.sedtE())}) {
                field->setFocus(Qt::TabFocusReason);
                QTest::keyClick(field, Qt::Key_Return);
                QVERIFY(serial.isVisible());
                QCOMPARE(serial.result(), int(QDialog::Rejected));
            }
            pressOk(serial);
        });
        QCOMPARE(newNames(), (QStringList{"B01", "B02", "B03"}));
    }

    // Each start text here is refused at OK, including one of eleven digits.
    void startNumberNotAnInteger_data() {
        QTest::addColumn<QString>("start");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("inner blank") << "1 2";
        QTest::newRow("trailing letter") << "12a";
        QTest::newRow("eleven digits") << "12345678901";
    }
    void startNumberNotAnInteger() {
        QFETCH(QString, start);
        // this-> is needed because the fetched QString named start hides the member function.
        this->start(3);
        list().setCell(RenameList::NewName, 1, "kept");
        runWith([&](TfrmSerial& serial) {
            serial.leBN()->setText(start);
            pressOk(serial);
        });
        // OK is refused: row 1 keeps "kept" and one information box is shown.
        QCOMPARE(newNames(), (QStringList{"kept", "", ""}));
        QCOMPARE(fakes_.messages.shown.size(), size_t(1));
        QCOMPARE(fakes_.messages.shown[0].kind, QStringLiteral("information"));
        QCOMPARE(fakes_.messages.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(fakes_.messages.shown[0].text, QStringLiteral("起始编号只允许数字"));
    }

    // Surrounding blanks are trimmed but the inner blank stays. Start 12 with step 3 over rows 2
    // and 3 gives A B12 and A B15.
    void typedRuleIsTrimmedAndApplied() {
        start(4);
        runWith([](TfrmSerial& serial) {
            serial.leBC()->setText(QStringLiteral(" A B "));
            serial.leBN()->setText(QStringLiteral(" 12 "));
            serial.sedInc()->setText(QStringLiteral("3"));
            serial.sedtB()->setText(QStringLiteral("2"));
            serial.sedtE()->setText(QStringLiteral("3"));
            pressOk(serial);
        });
        QCOMPARE(newNames(), (QStringList{"", "A B12", "A B15", ""}));
    }

    // The first run names all five rows. The second overwrites only rows 2 and 3 with C01 and C02.
    void secondRunOverwritesTheRangeOnly() {
        start(5);
        runWith([](TfrmSerial& serial) { pressOk(serial); });
        runWith([](TfrmSerial& serial) {
            // Nothing typed is remembered: the defaults are back.
            QCOMPARE(serial.leBC()->text(), QStringLiteral("B"));
            serial.leBC()->setText(QStringLiteral("C"));
            serial.sedtB()->setText(QStringLiteral("2"));
            serial.sedtE()->setText(QStringLiteral("3"));
            pressOk(serial);
        });
        QCOMPARE(newNames(), (QStringList{"B01", "C01", "C02", "B04", "B05"}));
    }
};

QTEST_MAIN(NumberingCommandTest)
#include "numbering_test.moc"
