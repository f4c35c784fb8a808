// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "app/recipecommand.h"
#include "numbering/freenames.h"
#include "platform/posixfilesystem.h"
#include "recipe/backgroundnaming.h"
#include "recipe/recipechain.h"
#include "recipe/recipedialog.h"
#include "recipe/recipefile.h"
#include "recipe/rowfields.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamelistmodel.h"
#include "support/fakeservices.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

using namespace quorbel;
using quorbel::test::FakeServices;

// The recipe panel over the main window's list: the grid's names follow
// every edit, a name typed by hand stays, Cancel gives the names back.
class RecipeDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeServices> fakes_;
    // This is built over fakes_->services() and reset before fakes_ in cleanup(), the same order
    // the plate record test uses.
    std::unique_ptr<TfrmMain> main_;
    // The listed paths only name files in this folder; nothing here creates them.
    QTemporaryDir folder_;

    RenameList& list() { return main_->renameList(); }
    // List row 0 is skipped because file rows start at 1, so element 0 is the first file's new
    // name.
    QStringList newNames() {
        QStringList names;
        for (int row = 1; row < list().RowCount(); ++row)
            names << QString::fromStdString(list().getCell(RenameList::NewName, row));
        return names;
    }
    // QCOMPARE returns from the script on a failure, so the answer is given apart.
    void withRecipe(int answer, std::function<void(TfrmRecipe&)> drive) {
        // The script is only queued. It runs when the fake dialog runner shows the panel during
        // trigger(), so all checks in drive happen while the panel is open.
        fakes_->dialogs.scripts.push_back([drive, answer](QDialog& dialog) {
            auto* recipe = qobject_cast<TfrmRecipe*>(&dialog);
            if (!recipe)
                qFatal("the command opened another dialog");
            drive(*recipe);
            return answer;
        });
        main_->action("actRecipe")->trigger();
    }
    // Two names share the prefix "IMG " before a Chinese city name, while notes.txt gives the
    // steps a plain ASCII name with a different extension.
    void fill() {
        std::vector<std::string> paths;
        for (const char* name : {"IMG 北京.jpg", "IMG 上海.jpg", "notes.txt"})
            paths.push_back(folder_.filePath(QString::fromUtf8(name)).toStdString());
        main_->fillGrid(paths);
    }
    // More rows than the grid shows, in one folder.
    void fillMany(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(folder_.filePath(QStringLiteral("f%1.txt").arg(i)).toStdString());
        main_->fillGrid(paths);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }
    // The new names the whole list gets by the recipe, made apart from the panel.
    QStringList namesBy(const Recipe& recipe) {
        RenameList copy = list();
        copy.setObserver(nullptr);
        FolderNames folders(posixFileSystem());
        RowFields fields(copy, {});
        writeRecipeNames(copy, RecipeChain(recipe, copy.locale()).preview(copy, folders, fields));
        QStringList names;
        for (int row = 1; row < copy.RowCount(); ++row)
            names << QString::fromStdString(copy.getCell(RenameList::NewName, row));
        return names;
    }
    // selectAll makes the typed text replace the old one. Typing key by key makes each keystroke
    // an edit of its own.
    static void typeIntoForm(TfrmRecipe& dialog, int row, const QString& text) {
        QLineEdit* line = field(dialog, row);
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // qobject_cast yields null when the row's field is not a line edit, such as the case step's
    // combo box.
    static QLineEdit* field(TfrmRecipe& dialog, int row) {
        return qobject_cast<QLineEdit*>(
            dialog.settingsForm()->itemAt(row, QFormLayout::FieldRole)->widget());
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

    // The second menu-bar entry is the menu holding the naming rules; the recipe command must
    // follow the template rule there.
    void theCommandSitsAfterTheTemplateRule() {
        QStringList items;
        for (QAction* action : main_->menuBar()->actions()[1]->menu()->actions())
            items << action->objectName();
        QCOMPARE(items.indexOf(QStringLiteral("actRecipe")),
                 items.indexOf(QStringLiteral("actTemplateName")) + 1);
        QCOMPARE(main_->action("actRecipe")->text(), QStringLiteral("按配方命名"));
    }

    void everyEditRenamesTheListAndOkKeepsIt() {
        fill();
        withRecipe(QDialog::Accepted, [this](TfrmRecipe& dialog) {
            // The replace step's first field removes "IMG ". notes.txt is left unchanged, and an
            // unchanged name leaves its new-name cell empty.
            dialog.addStep(StepKind::Replace);
            QTest::keyClicks(field(dialog, 0), QStringLiteral("IMG "));
            QCOMPARE(newNames(), (QStringList{"北京", "上海", ""}));
            dialog.addStep(StepKind::Pinyin);
            QCOMPARE(newNames(), (QStringList{"beijing", "shanghai", ""}));
            // The pinyin step's second field is its separator, which turns beijing into bei_jing.
            QTest::keyClicks(field(dialog, 1), QStringLiteral("_"));
            QCOMPARE(newNames(), (QStringList{"bei_jing", "shang_hai", ""}));
            dialog.addStep(StepKind::Case);
            // The form shows the settings of the step just added. Index 1 of the case step's box
            // upper-cases, which is why notes now gets a name, NOTES.
            qobject_cast<QComboBox*>(
                dialog.settingsForm()->itemAt(0, QFormLayout::FieldRole)->widget())
                ->setCurrentIndex(1);
            QCOMPARE(newNames(), (QStringList{"BEI_JING", "SHANG_HAI", "NOTES"}));
            QVERIFY(dialog.lbStages()->text().contains(
                QStringLiteral("IMG 北京 → 北京 → bei_jing → BEI_JING")));
            // Switched off, then moved first: the names follow each time.
            dialog.lbSteps()->item(2)->setCheckState(Qt::Unchecked);
            QCOMPARE(newNames(), (QStringList{"bei_jing", "shang_hai", ""}));
            dialog.lbSteps()->item(2)->setCheckState(Qt::Checked);
            dialog.lbSteps()->setCurrentRow(1);
            dialog.moveStep(-1); // pinyin before the replace: "IMG " still goes
            QCOMPARE(dialog.recipe().steps[0].kind, StepKind::Pinyin);
            QCOMPARE(newNames(), (QStringList{"BEI_JING", "SHANG_HAI", "NOTES"}));
            // The remaining replace and upper-case steps turn IMG 北京 into 北京, since case changes
            // no Chinese characters, and notes into NOTES. That is what OK keeps.
            dialog.removeStep(); // the pinyin, now current
            QCOMPARE(dialog.recipe().steps.size(), std::size_t(2));
        });
        QCOMPARE(newNames(), (QStringList{"北京", "上海", "NOTES"}));
        QCOMPARE(main_->statusText(), QStringLiteral("按配方命名 3 个文件"));
    }

    void aTypedNameStaysAndCancelGivesTheNamesBack() {
        fill();
        RenameListModel& model = *main_->advGrid()->listModel();
        // Model row 1 is list row 2. Typing through the model pins the row and shows its name in
        // bold.
        model.setData(model.index(1, RenameList::NewName), QStringLiteral("手写"), Qt::EditRole);
        QVERIFY(list().isPinned(2));
        QCOMPARE(
            model.data(model.index(1, RenameList::NewName), Qt::FontRole).value<QFont>().bold(),
            true);
        withRecipe(QDialog::Rejected, [this](TfrmRecipe& dialog) {
            // Transliteration leaves 北京 as it is and the case step's default lowers IMG. The
            // pinned row keeps 手写 while the panel is open.
            dialog.addStep(StepKind::Translit);
            dialog.addStep(StepKind::Case);
            QCOMPARE(newNames(), (QStringList{"img 北京", "手写", ""}));
        });
        // Cancel gives back the empty names, while the typed one stays. Clearing it through the
        // model then unpins the row.
        QCOMPARE(newNames(), (QStringList{"", "手写", ""}));
        model.setData(model.index(1, RenameList::NewName), QString(), Qt::EditRole);
        QVERIFY(!list().isPinned(2));
    }

    void rowsThatWillClashAreNamed() {
        fill();
        withRecipe(QDialog::Accepted, [this](TfrmRecipe& dialog) {
            // Removing the first character keeps the extension, so notes.txt becomes otes.
            dialog.addStep(StepKind::Remove); // by default the first character
            QCOMPARE(newNames(), (QStringList{"MG 北京", "MG 上海", "otes"}));
            dialog.addStep(StepKind::Remove); // then the blanks
            auto* what = qobject_cast<QComboBox*>(
                dialog.settingsForm()->itemAt(0, QFormLayout::FieldRole)->widget());
            what->setCurrentIndex(2); // blanks
            QCOMPARE(newNames(), (QStringList{"MG北京", "MG上海", "otes"}));
            QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("lbProblem"))
                         ->text()
                         .contains(QStringLiteral("冲突的行")));
            dialog.addStep(StepKind::Template);
            typeIntoForm(dialog, 0, QStringLiteral("same"));
            // Rows 1 and 2 both become same.jpg, so the later row is reported as clashing.
            // notes.txt becomes same.txt and clashes with neither.
            QCOMPARE(newNames(), (QStringList{"same", "same", "same"}));
            QVERIFY(
                dialog.findChild<QLabel*>(QStringLiteral("lbProblem"))
                    ->text()
                    .endsWith(QStringLiteral("冲突的行：2"))); // notes.txt keeps its own extension
        });
        QCOMPARE(main_->statusText(), QStringLiteral("按配方命名 3 个文件, 其中 1 个名称冲突"));
    }

    // Before the run the grid tells which new names the recipe made and which
    // of them clash; a name written any other way drops the mark.
    void theGridMarksTheRecipesNamesAndItsClashes() {
        fill();
        RenameListModel& model = *main_->advGrid()->listModel();
        // Both helpers take list rows counted from 1 and read model row row-1.
        const auto tip = [&model](int row) {
            return model.data(model.index(row - 1, RenameList::NewName), Qt::ToolTipRole)
                .toString();
        };
        const auto colour = [&model](int row) {
            return model.data(model.index(row - 1, RenameList::NewName), Qt::ForegroundRole)
                .value<QColor>();
        };
        const QString changes = QStringLiteral("配方给出的新名称");
        const QString clashes = QStringLiteral("配方给出的新名称与另一行或文件夹里已有的文件冲突");
        withRecipe(QDialog::Accepted, [&](TfrmRecipe& dialog) {
            dialog.addStep(StepKind::Template);
            typeIntoForm(dialog, 0, QStringLiteral("same"));
        });
        // Only row 2, the second same.jpg, is marked as a clash, in red. The plain recipe colour
        // differs from both red and the ordinary text colour.
        QCOMPARE((QStringList{tip(1), tip(2), tip(3)}), (QStringList{changes, clashes, changes}));
        QCOMPARE(colour(2), QColor(Qt::red));
        QVERIFY(colour(1) != colour(2));
        QVERIFY(colour(1) != QApplication::palette().color(QPalette::WindowText));

        // A name set on the list directly, not through the recipe, drops the mark and the colour.
        list().setCell(RenameList::NewName, 3, "zzz"); // no longer the recipe's
        QCOMPARE(tip(3), QString());
        QCOMPARE(colour(3), QApplication::palette().color(QPalette::WindowText));
        model.setData(model.index(0, RenameList::NewName), QStringLiteral("typed"), Qt::EditRole);
        QVERIFY(tip(1).startsWith(QStringLiteral("手工输入的名称")));
        // Typing over row 1 does not re-mark row 2. The clash goes only when the panel's next
        // preview runs, as the following run shows.
        QCOMPARE(tip(2), clashes);

        // The marks follow the panel's edits; its Cancel gives the names back
        // with the marks they had.
        withRecipe(QDialog::Rejected, [&](TfrmRecipe& dialog) {
            QCOMPARE(tip(2), changes); // row 1 is typed now, so no clash
            // With the template step removed, row 2 gets no recipe name and so no mark.
            dialog.removeStep();
            QCOMPARE(tip(2), QString());
        });
        // Cancel restores row 2's clash mark and leaves row 3 without one, as it was before the
        // panel opened.
        QCOMPARE(tip(2), clashes);
        QCOMPARE(tip(3), QString());
        // Refilling the grid replaces the rows, and their marks go with them.
        fill();
        QCOMPARE(tip(2), QString());
    }

    // Over a list longer than the grid shows, each key names the rows in view
    // at once (with their counters) and the rest arrive from the background.
    void aKeyNamesTheRowsInViewFirstAndTheRestFollow() {
        fillMany(3000);
        // The bounds check that the grid shows only part of the 3000 rows, so rows out of view
        // must come from the background.
        const int last = lastRowInView(*main_->advGrid());
        QVERIFY(last > 2 && last < 200);
        withRecipe(QDialog::Accepted, [&](TfrmRecipe& dialog) {
            dialog.addStep(StepKind::Template);
            typeIntoForm(dialog, 0, QStringLiteral("x{n}_{name}"));
            const QStringList expected = namesBy(dialog.recipe());
            QVERIFY(!dialog.wholeListNamed());
            QCOMPARE(newNames().mid(0, last), expected.mid(0, last));
            // Row k gets x{k}_f{k-1} because the files are f0 to f2999. For example, if row 40 is
            // the last one in view, it reads x40_f39.
            QCOMPARE(newNames().at(last - 1), QStringLiteral("x%1_f%2").arg(last).arg(last - 1));
            QVERIFY(newNames().last() != expected.last()); // not yet
            QTRY_VERIFY(dialog.wholeListNamed());
            QCOMPARE(newNames(), expected);
            QCOMPARE(dialog.statusText(), QStringLiteral("按配方命名 3000 个文件"));
        });
        QCOMPARE(newNames().last(), QStringLiteral("x3000_f2999"));
        QCOMPARE(main_->statusText(), QStringLiteral("按配方命名 3000 个文件"));
    }

    // Names an earlier key made in the background never come after a later
    // key's: the earlier job is held until the later key is in, then let go.
    void aLaterKeyWinsOverAnEarlierOne() {
        fillMany(3000);
        const int last = lastRowInView(*main_->advGrid());
        std::mutex lock;
        std::vector<std::uint64_t> held;
        // The semaphore starts at 0, so each background delivery waits in the hook until the test
        // releases one permit.
        std::counting_semaphore<8> gate(0);
        const auto heldCount = [&] {
            const std::lock_guard guard(lock);
            return held.size();
        };
        withRecipe(QDialog::Rejected, [&](TfrmRecipe& dialog) {
            dialog.addStep(StepKind::Template);
            // Waiting for the first whole-list naming to finish before installing the hook means
            // the hook sees only the jobs for a{n} and b{n}.
            QTRY_VERIFY(dialog.wholeListNamed());
            dialog.backgroundNaming()->setBeforeDelivery([&](std::uint64_t job) {
                {
                    const std::lock_guard guard(lock);
                    held.push_back(job);
                }
                // Bounded, so a failing check cannot leave the thread held for ever.
                gate.try_acquire_for(std::chrono::seconds(20));
            });
            field(dialog, 0)->setText(QStringLiteral("a{n}"));
            // The a{n} job has named the whole list and now waits in the hook, not yet delivered.
            QTRY_COMPARE(heldCount(), std::size_t(1)); // named whole, held before it is handed over
            field(dialog, 0)->setText(QStringLiteral("b{n}"));
            const QStringList second = namesBy(dialog.recipe());
            gate.release(); // the first goes out late
            QTRY_COMPARE(heldCount(), std::size_t(2));
            // Pending events are run so a late a{n} delivery would show up now if it were applied.
            // The rows in view must still hold the b{n} names, and the last row must not read
            // a3000.
            QCoreApplication::processEvents();
            QCOMPARE(newNames().mid(0, last), second.mid(0, last));
            QVERIFY(newNames().last() != QStringLiteral("a3000"));
            QVERIFY(!dialog.wholeListNamed());
            gate.release();
            QTRY_VERIFY(dialog.wholeListNamed());
            QCOMPARE(newNames(), second);
            // The hook is removed before the panel closes, so no later job waits on the semaphore.
            dialog.backgroundNaming()->setBeforeDelivery({});
        });
        QCOMPARE(newNames().last(), QString()); // Cancel gave the names back
    }

    void saveAndOpenGoThroughTheFileDialogs() {
        fill();
        const QString path = folder_.filePath(QStringLiteral("r.toml"));
        withRecipe(QDialog::Accepted, [&](TfrmRecipe& dialog) {
            dialog.addStep(StepKind::Pad);
            // Index 1 of the clash box is OnClash::Suffix, as the second run checks.
            dialog.cbOnClash()->setCurrentIndex(1);
            QVERIFY(dialog.saveRecipe(path));
            Recipe read = readRecipeFile(path.toStdString());
            QCOMPARE(read, dialog.recipe());
            dialog.removeStep();
            // Opening the saved file restores the removed pad step. The recipe read from disk
            // equals the one the panel holds.
            QVERIFY(dialog.openRecipe(path));
            QCOMPARE(dialog.recipe(), read);
        });
        // The last recipe comes back the next time, its file among the recent.
        withRecipe(QDialog::Rejected, [path](TfrmRecipe& dialog) {
            // Even after a rejected run, the panel reopens with the last accepted recipe and lists
            // its file among the recent ones.
            QCOMPARE(dialog.recipe().steps.size(), std::size_t(1));
            QCOMPARE(dialog.recipe().onClash, OnClash::Suffix);
            QCOMPARE(dialog.recentFiles(), QStringList{path});
        });
    }
};

QTEST_MAIN(RecipeDialogTest)
#include "recipedialog_test.moc"
