// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "numbering/datenamedialog.h"
#include "numbering/namepreview.h"
#include "numbering/replacedialog.h"
#include "numbering/templatedialog.h"
#include "recipe/recipedialog.h"
#include "support/fakeservices.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quorbel;
using quorbel::test::FakeServices;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Key by key, as a user types; letters no key event can carry (QTest knows
// ASCII alone) arrive as an input method would hand them over.
void typeInto(QLineEdit* field, const QString& text) {
    // Focus comes first so that the key clicks reach this field. Select-all plus Delete then
    // clears any earlier text by key events, so the dialog sees an edit and updates its preview,
    // just as it does for a user.
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // Only code points below 128 go through QTest::keyClick, so toLatin1() never meets a letter it
    // cannot hold. Greek and CJK text is inserted whole instead.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(field, c.toLatin1());
        else
            field->insert(QString(c));
    }
}

// Casts the dialog that a fake-dialog script receives to the type the test expects. If the command
// opened a different dialog, the script could not drive it, so qFatal stops the whole run instead
// of failing one check.
template <typename Dialog> Dialog& dialogOf(QDialog& dialog) {
    auto* typed = qobject_cast<Dialog*>(&dialog);
    if (!typed)
        qFatal("the command opened another dialog");
    return *typed;
}

// The look both rule dialogs share with the numbering dialog.
void checkLooksLikeTheNumberingDialog(QDialog& dialog, const QString& title) {
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.font().pixelSize(), 12);
    QVERIFY(dialog.font().families().contains(QStringLiteral("宋体")));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.findChildren<QGroupBox*>().size(), 2);
    const auto ok = dialog.findChild<QPushButton*>(QStringLiteral("bbtnOK"));
    const auto cancel = dialog.findChild<QPushButton*>(QStringLiteral("bbtnCancel"));
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QCOMPARE(cancel->text(), QStringLiteral("放弃"));
    QVERIFY(!ok->isDefault() && !ok->autoDefault());
}

} // namespace

// init gives every test new fake services and a new main window, so no rule, message or queued
// dialog script carries over from another test.
class NameRulesTest : public QObject {
    Q_OBJECT

private:
    // The window is built from fakes_->services(). cleanup therefore destroys main_ before fakes_,
    // so the window never outlives the services it was given.
    std::unique_ptr<FakeServices> fakes_;
    std::unique_ptr<TfrmMain> main_;

    RenameList& list() { return main_->renameList(); }
    QString cell(int column, int row) {
        return QString::fromStdString(list().getCell(column, row));
    }
    // Reads the new-name column from row 1 up. Row 0 is left out, because file rows start at 1 in
    // this list.
    QStringList newNames() {
        QStringList names;
        for (int row = 1; row < list().RowCount(); ++row)
            names << cell(RenameList::NewName, row);
        return names;
    }
    // Queues a script that answers the next dialog the fake services run: it casts the dialog,
    // lets drive act on it, and answers with the dialog's own result. The action is triggered
    // last, and the tests check the grid right after this returns.
    template <typename Dialog>
    void runWith(const char* action, std::function<void(Dialog&)> drive,
                 const std::function<void()>& queueNext = {}) {
        // drive is copied into the stored script, because the script is kept in the fakes' queue
        // rather than run here.
        fakes_->dialogs.scripts.push_back([drive](QDialog& dialog) {
            Dialog& typed = dialogOf<Dialog>(dialog);
            drive(typed);
            // QDialog::result() starts at Rejected. A driver that never presses OK, or whose OK is
            // refused, therefore answers as Cancel would.
            return typed.result();
        });
        if (queueNext)
            queueNext(); // the script of the dialog the command opens next
        main_->action(action)->trigger();
    }
    void replaceWith(std::function<void(TfrmReplace&)> drive) {
        runWith<TfrmReplace>("actReplace", std::move(drive));
    }
    void nameByDateWith(std::function<void(TfrmDateName&)> drive) {
        runWith<TfrmDateName>("actDateName", std::move(drive));
    }
    // The recipe panel opened by 加入配方: its steps as it got them.
    void expectRecipe(std::vector<RecipeStep>& seen, QStringList& namesSeen, int answer) {
        fakes_->dialogs.scripts.push_back([this, &seen, &namesSeen, answer](QDialog& dialog) {
            seen = dialogOf<TfrmRecipe>(dialog).recipe().steps;
            namesSeen = newNames();
            return answer;
        });
    }
    static void addToRecipe(QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("bbtnAddToRecipe"))->click();
    }
    // Stands for a program restart: a new window on the same fakes. Any rule still filled in after
    // this must have been kept through the fake services, not by the old window.
    void freshWindow() { main_ = std::make_unique<TfrmMain>(fakes_->services(), LocaleFormat{}); }

private slots:
    void init() {
        fakes_ = std::make_unique<FakeServices>();
        freshWindow();
    }
    void cleanup() {
        main_.reset();
        fakes_.reset();
    }

    // menus[1] is the second top-level menu. The checks compare the positions of object names, so
    // they hold only the order (numbering, then replace, then date naming), not adjacency.
    void bothCommandsSitInTheOperationsMenu() {
        const QList<QAction*> menus = main_->menuBar()->actions();
        QStringList items;
        for (QAction* action : menus[1]->menu()->actions())
            items << action->objectName();
        QVERIFY(items.indexOf(QStringLiteral("actReplace")) >
                items.indexOf(QStringLiteral("actBH")));
        QVERIFY(items.indexOf(QStringLiteral("actDateName")) >
                items.indexOf(QStringLiteral("actReplace")));
        QCOMPARE(main_->action("actReplace")->text(), QStringLiteral("查找替换"));
        QCOMPARE(main_->action("actDateName")->text(), QStringLiteral("按拍摄日期命名"));
    }

    // Eight files against a preview that holds NamePreview::rows pairs. Row 2 is preset to "kept"
    // to show that OK overwrites names typed before.
    void replacePreviewsWhileTypingAndOkWritesEveryRow() {
        main_->fillGrid({"/p/IMG_0001.jpg", "/p/DSC_7.jpg", "/p/img_0002.jpg", "/p/IMG_0003.jpg",
                         "/p/IMG_0004.jpg", "/p/IMG_0005.jpg", "/p/IMG_0006.jpg",
                         "/p/IMG_0007.jpg"});
        list().setCell(RenameList::NewName, 2, "kept");
        replaceWith([](TfrmReplace& dialog) {
            checkLooksLikeTheNumberingDialog(dialog, QStringLiteral("查找替换"));
            // The tester checks the preview model's consistency for every change the driver causes
            // while it lives in this lambda.
            QAbstractItemModelTester tester(dialog.lvPreview()->model());
            QVERIFY(dialog.leFind()->text().isEmpty());
            QCOMPARE(dialog.lvPreview()->pairs().size(), NamePreview::rows);
            // With the find field empty, nothing matches, so each preview row shows the unchanged
            // marker instead of a name.
            QCOMPARE(dialog.lvPreview()->pairs()[0],
                     (QPair<QString, QString>{"IMG_0001.jpg", "（不变）"}));
            typeInto(dialog.leFind(), QStringLiteral("IMG_(\\d+)"));
            typeInto(dialog.leReplace(), QStringLiteral("trip_$1"));
            // As plain text the expression is found nowhere.
            QCOMPARE(dialog.lvPreview()->pairs()[0].second, QStringLiteral("（不变）"));
            // With regex on, IMG_0001 becomes trip_0001 through group $1. DSC_7 has no match, and
            // lowercase img_0002 does not match yet because the match is case-sensitive.
            dialog.ckbRegex()->click();
            QCOMPARE(dialog.lvPreview()->pairs().mid(0, 3),
                     (Pairs{{"IMG_0001.jpg", "trip_0001.jpg"},
                            {"DSC_7.jpg", "（不变）"},
                            {"img_0002.jpg", "（不变）"}}));
            // Ignore case is added on top of regex, so img_0002.jpg now matches as well.
            dialog.ckbIgnoreCase()->click();
            QCOMPARE(dialog.lvPreview()->pairs()[2].second, QStringLiteral("trip_0002.jpg"));
            QVERIFY(dialog.lbProblem()->text().isEmpty());
            dialog.okButton()->click();
        });
        // The rule covers every row: one it has no name for keeps no name of
        // an earlier rule for the run to act on.
        QCOMPARE(newNames(), (QStringList{"trip_0001", "", "trip_0002", "trip_0003", "trip_0004",
                                          "trip_0005", "trip_0006", "trip_0007"}));
        // The count is 7: eight rows less DSC_7.jpg, which the rule leaves without a name. The
        // preview showed names with .jpg, but the grid stores them without the extension.
        QCOMPARE(main_->statusText(), QStringLiteral("查找替换 7 个文件"));
        // The rule writes only the new-name column; the old name keeps its text.
        QCOMPARE(cell(RenameList::OldName, 1), QStringLiteral("IMG_0001"));
        QVERIFY(fakes_->messages.shown.empty());
    }

    // With regex on, the missing ')' is reported in the problem label while typing, and the
    // preview falls back to unchanged.
    void aBadExpressionIsShownAndOkKeepsTheDialogOpenWithNothingChanged() {
        main_->fillGrid({"/p/IMG_0001.jpg", "/p/IMG_0002.jpg"});
        list().setCell(RenameList::NewName, 1, "before");
        replaceWith([this](TfrmReplace& dialog) {
            dialog.ckbRegex()->click();
            typeInto(dialog.leFind(), QStringLiteral("IMG_(\\d+"));
            QCOMPARE(dialog.lbProblem()->text(), QStringLiteral("正则表达式末尾有误：缺少 )"));
            QCOMPARE(dialog.lvPreview()->pairs()[1].second, QStringLiteral("（不变）"));
            // OK with a bad expression shows the same text in a message box and leaves the result
            // Rejected. The script goes on, so the dialog is still usable.
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(fakes_->messages.shown.size(), size_t(1));
            QCOMPARE(fakes_->messages.shown[0].title, QStringLiteral("提示"));
            QCOMPARE(fakes_->messages.shown[0].text, QStringLiteral("正则表达式末尾有误：缺少 )"));
            // The replacement is typed before the expression is repaired. The checked text refers
            // to group 2 while the expression has one group, so the check reruns as either field
            // changes.
            typeInto(dialog.leReplace(), QStringLiteral("$2"));
            typeInto(dialog.leFind(), QStringLiteral("IMG_(\\d+)"));
            QCOMPARE(dialog.lbProblem()->text(),
                     QStringLiteral("替换内容第 1 个字符处有误：没有第 2 组"));
            dialog.okButton()->click();
            QCOMPARE(fakes_->messages.shown.size(), size_t(2));
            // Given up on: Cancel.
        });
        // Both OK presses were refused, so row 1 keeps "before" and no status is written.
        QCOMPARE(newNames(), (QStringList{"before", ""}));
        QVERIFY(main_->statusText().isEmpty());
    }

    // Greek letters reach the field through insert(). With ignore case on, the uppercase ΣΟΦΊΑ
    // matches the lowercase file name σοφία.
    void theRuleIsRememberedAfterOkButNotAfterCancel() {
        main_->fillGrid({"/p/σοφία.txt"});
        replaceWith([](TfrmReplace& dialog) {
            typeInto(dialog.leFind(), QStringLiteral("ΣΟΦΊΑ"));
            typeInto(dialog.leReplace(), QStringLiteral("智慧"));
            dialog.ckbIgnoreCase()->click();
            QCOMPARE(dialog.lvPreview()->pairs()[0].second, QStringLiteral("智慧.txt"));
            dialog.okButton()->click();
        });
        QCOMPARE(newNames(), QStringList{"智慧"});
        freshWindow(); // the program started again
        main_->fillGrid({"/p/σοφία.txt"});
        // After the restart, every field and both checkboxes come back as they were at OK.
        replaceWith([](TfrmReplace& dialog) {
            QCOMPARE(dialog.leFind()->text(), QStringLiteral("ΣΟΦΊΑ"));
            QCOMPARE(dialog.leReplace()->text(), QStringLiteral("智慧"));
            QVERIFY(!dialog.ckbRegex()->isChecked());
            QVERIFY(dialog.ckbIgnoreCase()->isChecked());
            QCOMPARE(dialog.lvPreview()->pairs()[0].second, QStringLiteral("智慧.txt"));
            // The find field is changed and then cancelled. The next opening still shows ΣΟΦΊΑ, so
            // Cancel stores nothing.
            typeInto(dialog.leFind(), QStringLiteral("other"));
            dialog.cancelButton()->click();
        });
        replaceWith([](TfrmReplace& dialog) {
            QCOMPARE(dialog.leFind()->text(), QStringLiteral("ΣΟΦΊΑ"));
            dialog.cancelButton()->click();
        });
        // Three dialog runs: one before the restart and two after it.
        QCOMPARE(fakes_->dialogs.runs, 3);
    }

    // IMG.jpg loses its whole base name. The preview shows an empty-name marker for it, and the
    // status counts it separately.
    void anEmptyResultIsShownAndCounted() {
        main_->fillGrid({"/p/IMG.jpg", "/p/IMG_1.jpg"});
        replaceWith([](TfrmReplace& dialog) {
            typeInto(dialog.leFind(), QStringLiteral("IMG"));
            QCOMPARE(dialog.lvPreview()->pairs(),
                     (Pairs{{"IMG.jpg", "（空）"}, {"IMG_1.jpg", "_1.jpg"}}));
            dialog.okButton()->click();
        });
        QCOMPARE(newNames(), (QStringList{"", "_1"}));
        QCOMPARE(main_->statusText(), QStringLiteral("查找替换 2 个文件, 其中 1 个新名称为空"));
    }

    // The fixtures are copied into a temporary folder, which also gets an empty file named
    // 20250714_093005.jpg. original.jpg, whose date yields that taken name, is expected to get _2.
    // pair-2, expected to share pair-1's time, gets _2 too.
    void dateNamesPreviewWhileTypingAndOkWritesEveryRow() {
        QTemporaryDir folder;
        const QString fixtures = QStringLiteral(QUORBEL_FIXTURES "/datenames/");
        const QStringList files{"pair-1.jpg", "no-exif.jpg", "pair-2.jpg", "original.jpg",
                                "damaged-exif.jpg"};
        std::vector<std::string> paths;
        for (const QString& file : files) {
            QVERIFY(QFile::copy(fixtures + file, folder.filePath(file)));
            paths.push_back(folder.filePath(file).toStdString());
        }
        QFile existing(folder.filePath(QStringLiteral("20250714_093005.jpg")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        main_->fillGrid(paths);
        // Row 2 is no-exif.jpg. Its typed name is cleared because a file without a date gets an
        // empty new name.
        list().setCell(RenameList::NewName, 2, "typed before");
        nameByDateWith([](TfrmDateName& dialog) {
            checkLooksLikeTheNumberingDialog(dialog, QStringLiteral("按拍摄日期命名"));
            QAbstractItemModelTester tester(dialog.lvPreview()->model());
            QCOMPARE(dialog.lePattern()->text(), QStringLiteral("%Y%m%d_%H%M%S"));
            QCOMPARE(dialog.lvPreview()->pairs(),
                     (Pairs{{"pair-1.jpg", "20250714_101530.jpg"},
                            {"no-exif.jpg", "（没有拍摄日期）"},
                            {"pair-2.jpg", "20250714_101530_2.jpg"},
                            {"original.jpg", "20250714_093005_2.jpg"},
                            {"damaged-exif.jpg", "（没有拍摄日期）"}}));
            typeInto(dialog.lePattern(), QStringLiteral("旅行 %Y-%m-%d"));
            QCOMPARE(dialog.lvPreview()->pairs()[2].second,
                     QStringLiteral("旅行 2025-07-14_2.jpg"));
            // An unknown conversion is reported in the problem label, and every preview row falls
            // back to unchanged.
            typeInto(dialog.lePattern(), QStringLiteral("%Y%q"));
            QVERIFY(dialog.lbProblem()->text().contains(QStringLiteral("不认识 %q")));
            QCOMPARE(dialog.lvPreview()->pairs()[0].second, QStringLiteral("（不变）"));
            typeInto(dialog.lePattern(), QStringLiteral("%Y%m%d_%H%M%S"));
            QVERIFY(dialog.lbProblem()->text().isEmpty());
            dialog.okButton()->click();
        });
        // Names are stored without the extension. The status counts 3 files named and 2 without a
        // date.
        QCOMPARE(newNames(), (QStringList{"20250714_101530", "", "20250714_101530_2",
                                          "20250714_093005_2", ""}));
        QCOMPARE(main_->statusText(),
                 QStringLiteral("按拍摄日期命名 3 个文件, 2 个文件没有拍摄日期"));
    }

    // The file does not exist, so it has no date and the status counts 0 named. The pattern is
    // still stored at OK, as the second opening shows.
    void aBadPatternKeepsTheDialogOpenAndThePatternIsRemembered() {
        main_->fillGrid({"/nowhere/a.jpg"});
        nameByDateWith([this](TfrmDateName& dialog) {
            // A '/' at character 3 is refused at OK with a message, and the result stays Rejected.
            typeInto(dialog.lePattern(), QStringLiteral("%Y/%m"));
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(fakes_->messages.shown.size(), size_t(1));
            QCOMPARE(fakes_->messages.shown[0].text,
                     QStringLiteral("日期格式第 3 个字符处有误：名称里不能有 /"));
            typeInto(dialog.lePattern(), QStringLiteral("IMG_%Y"));
            dialog.okButton()->click();
        });
        QCOMPARE(main_->statusText(),
                 QStringLiteral("按拍摄日期命名 0 个文件, 1 个文件没有拍摄日期"));
        nameByDateWith([](TfrmDateName& dialog) {
            QCOMPARE(dialog.lePattern()->text(), QStringLiteral("IMG_%Y"));
            dialog.cancelButton()->click();
        });
    }

    // 加入配方 names no file: each rule dialog's settings go to the end of the
    // recipe kept for next time, and the recipe panel opens with them.
    void addToRecipeAppendsTheRuleAndOpensTheRecipe() {
        // thenRecipe makes the queueNext callback for runWith. The recipe script is thus queued
        // behind the rule dialog's script, for the panel that 加入配方 opens.
        main_->fillGrid({"/nowhere/IMG_1.jpg", "/nowhere/IMG_2.jpg"});
        std::vector<RecipeStep> seen;
        QStringList namesSeen;
        // seen and namesSeen are captured by reference, answer by value, because the inner lambda
        // runs only when runWith calls it.
        const auto thenRecipe = [&](int answer) {
            return [&, answer] { expectRecipe(seen, namesSeen, answer); };
        };
        runWith<TfrmReplace>(
            "actReplace",
            [](TfrmReplace& dialog) {
                QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("bbtnAddToRecipe"))->text(),
                         QStringLiteral("加入配方"));
                typeInto(dialog.leFind(), QStringLiteral("IMG_(\\d)"));
                typeInto(dialog.leReplace(), QStringLiteral("p$1"));
                dialog.ckbRegex()->setChecked(true);
                addToRecipe(dialog);
            },
            thenRecipe(QDialog::Rejected));
        // Two runs: the replace dialog and the recipe panel it opened.
        QCOMPARE(fakes_->dialogs.runs, 2);
        QCOMPARE(seen.size(), size_t(1));
        // The expected step starts from stepOf's default Replace step, and only the three settings
        // the dialog set are changed. The whole step is then compared.
        RecipeStep replace = stepOf(StepKind::Replace);
        replace.find = "IMG_(\\d)";
        replace.with = "p$1";
        replace.regex = true;
        QCOMPARE(seen[0], replace);
        QCOMPARE(namesSeen, (QStringList{"p1", "p2"})); // the panel names as it opens
        QCOMPARE(newNames(), (QStringList{"", ""}));    // its Cancel gave them back

        runWith<TfrmDateName>(
            "actDateName",
            [](TfrmDateName& dialog) {
                typeInto(dialog.lePattern(), QStringLiteral("%Y"));
                addToRecipe(dialog);
            },
            thenRecipe(QDialog::Accepted));
        QCOMPARE(seen.size(), size_t(2)); // the step stayed although the panel was cancelled
        QCOMPARE(seen[0], replace);
        // The date step follows the replace step, so the recipe kept from the first run grew by
        // one.
        QCOMPARE(seen[1].kind, StepKind::Date);
        QCOMPARE(seen[1].pattern, std::string("%Y"));

        runWith<TfrmTemplateName>(
            "actTemplateName",
            [](TfrmTemplateName& dialog) {
                dialog.setNameTemplate("x{n}");
                // The counter pair is expected to reach the step as start 5 and step 2.
                dialog.setCounter({5, 2});
                addToRecipe(dialog);
            },
            thenRecipe(QDialog::Rejected));
        QCOMPARE(seen.size(), size_t(3));
        QCOMPARE(seen[2].kind, StepKind::Template);
        QCOMPARE(seen[2].pattern, std::string("x{n}"));
        QCOMPARE(seen[2].start, 5);
        QCOMPARE(seen[2].step, 2);
    }

    // A rule that cannot be used is refused as OK refuses it: the dialog stays
    // open and the recipe gets nothing.
    void addToRecipeChecksTheRuleFirst() {
        main_->fillGrid({"/nowhere/a.jpg"});
        // The unbalanced "(" is refused exactly as OK refuses it: one message, result Rejected.
        // The driver then cancels.
        replaceWith([this](TfrmReplace& dialog) {
            typeInto(dialog.leFind(), QStringLiteral("("));
            dialog.ckbRegex()->setChecked(true);
            addToRecipe(dialog);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(fakes_->messages.shown.size(), size_t(1));
            dialog.cancelButton()->click();
        });
        // Only the replace dialog ran; the recipe panel never opened.
        QCOMPARE(fakes_->dialogs.runs, 1);
        // seen is seeded with a Pad step. It can only become empty if the panel's script ran and
        // found no steps.
        std::vector<RecipeStep> seen{stepOf(StepKind::Pad)};
        QStringList namesSeen;
        expectRecipe(seen, namesSeen, QDialog::Rejected);
        main_->action("actRecipe")->trigger();
        QVERIFY(seen.empty());
    }
};

QTEST_MAIN(NameRulesTest)
#include "namerules_test.moc"
