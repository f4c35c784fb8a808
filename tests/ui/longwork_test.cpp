// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/longwork.h"
#include "app/main.h"
#include "numbering/datenamedialog.h"
#include "numbering/replacedialog.h"
#include "numbering/templatedialog.h"
#include "platform/posixfilesystem.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamelistmodel.h"
#include "renamelist/renamerun.h"
#include "renamelist/runundo.h"
#include "support/fakeservices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace quorbel {
namespace {

constexpr int batch = RenameRun::defaultBatchRows;

// Asks the work to stop, as the button would, at the k-th rename; each rename
// may be slowed, so the work outlasts the progress window's delay.
class StoppingFileSystem : public PosixFileSystem {
public:
    std::atomic<int> renames{0};
    int stopAt = 0; // 0: never
    std::chrono::microseconds delay{0};

    std::function<void(int)> onRename; // on the run's thread, before each rename

    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        if (onRename)
            onRename(renames + 1);
        if (++renames == stopAt)
            LongWork::current()->requestStop();
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        return PosixFileSystem::renameNoReplace(from, to);
    }
};

QDialog* progressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmLongWork") && widget->isVisible())
            return static_cast<QDialog*>(widget);
    return nullptr;
}

// Counts the input-method events that get past the application's filters.
class InputMethodCounter : public QObject {
public:
    int seen = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        seen += event->type() == QEvent::InputMethod;
        return false;
    }
};

// What the window lets through while long work runs, tried from the window's
// thread once the work has begun.
struct DuringTheWork {
    bool working = false;
    bool editTaken = true;
    bool editorOpened = true;
    int inputMethodSeen = -1;
    QString status;
    QString shownResult;
};

} // namespace

class LongWorkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runStoppedAfterBatchesIsUndone();
    void undoStoppedPartWayIsFinishedByTheNextUndo();
    void undoProgressNamesTheFileGoingBack();
    void progressWindowStopsTheRunAndTheWindowTakesNoInput();
    void commandsTakeTheTypedNameAndNothingWritesDuringTheWork_data();
    void commandsTakeTheTypedNameAndNothingWritesDuringTheWork();
    void aJournalWriteFailureLeavesNoWordOfTheCheckBefore();
    void progressWindowCountsAndReachesItsEnd();
    void aRuleStoppedLeavesTheListAsItWas_data();
    void aRuleStoppedLeavesTheListAsItWas();
    void closingDuringTheWorkSaysWhyAndOffersTheStop();

private:
    void typeWithoutEnter(const QString& name);
    DuringTheWork triggerAndProbe(const char* action);
    void fillFiles(int count);
    int filesStartingWith(QChar first) const;
    std::string cell(int column, int row) { return window_->renameList().getCell(column, row); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::FakeServices> fake_;
    StoppingFileSystem fs_;
    std::unique_ptr<TfrmMain> window_;
};

void LongWorkTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fake_ = std::make_unique<test::FakeServices>();
    fs_.renames = 0;
    fs_.stopAt = 0;
    fs_.delay = {};
    fs_.onRename = {};
    Services services = fake_->services();
    services.fileSystem = &fs_;
    window_ = std::make_unique<TfrmMain>(services, LocaleFormat{});
    window_->show();
}

void LongWorkTest::cleanup() {
    window_.reset();
    fake_.reset();
    dir_.reset();
}

// f0.t ... renamed to g0 ...; every row starts with a word of an earlier run.
void LongWorkTest::fillFiles(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir_->filePath(QStringLiteral("f%1.t").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        paths.push_back(path.toStdString());
    }
    window_->fillGrid(paths);
    RenameList& list = window_->renameList();
    for (int row = 1; row < list.RowCount(); ++row) {
        list.setCell(RenameList::NewName, row, "g" + cell(RenameList::OldName, row).substr(1));
        list.setCell(RenameList::Result, row, "预计:成功");
    }
}

int LongWorkTest::filesStartingWith(QChar first) const {
    int count = 0;
    for (const QString& name : QDir(dir_->path()).entryList(QDir::Files))
        count += name.startsWith(first);
    return count;
}

// Stop ends the run at the next batch boundary: what was renamed is journaled
// and undone as any run, the rows not reached show no word.
void LongWorkTest::runStoppedAfterBatchesIsUndone() {
    const int files = 2 * batch + 400;
    fillFiles(files);
    fs_.stopAt = batch + 100; // in the second batch
    window_->action("actRename")->trigger();

    QCOMPARE(filesStartingWith(u'g'), 2 * batch);
    QCOMPARE(window_->statusText(), QStringLiteral("换名已停止,成功替换 %1 个文件").arg(2 * batch));
    QCOMPARE(cell(RenameList::Result, 2 * batch), std::string("成功"));
    QCOMPARE(cell(RenameList::Result, 2 * batch + 1), std::string());
    QCOMPARE(cell(RenameList::Result, files), std::string());
    QCOMPARE(window_->advGrid()->model()->index(2 * batch, 6).data().toString(), QString());
    QCOMPARE(window_->advGrid()->model()->index(0, 6).data().toString(), QStringLiteral("成功"));
    QVERIFY(fake_->messages.shown.empty());
    QVERIFY(!window_->pb()->isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    window_->action("actUndo")->trigger();
    QCOMPARE(filesStartingWith(u'f'), files);
    QCOMPARE(window_->statusText(), QStringLiteral("撤销 %1 个文件").arg(2 * batch));
    QCOMPARE(cell(RenameList::OldName, 1), std::string("f0"));
}

// A stop during undo leaves the run partly undone; the next undo finishes it.
void LongWorkTest::undoStoppedPartWayIsFinishedByTheNextUndo() {
    const int files = batch + 300;
    fillFiles(files);
    window_->action("actRename")->trigger();
    QCOMPARE(filesStartingWith(u'g'), files);

    fs_.renames = 0;
    fs_.stopAt = 10;
    window_->action("actUndo")->trigger();
    QCOMPARE(window_->statusText(),
             QStringLiteral("撤销已停止,撤销 %1 个文件").arg(UndoHooks::stopBatch));
    QCOMPARE(filesStartingWith(u'f'), UndoHooks::stopBatch);
    QVERIFY(!window_->pb()->isVisible());

    fs_.stopAt = 0;
    window_->action("actUndo")->trigger();
    QCOMPARE(window_->statusText(),
             QStringLiteral("撤销 %1 个文件").arg(files - UndoHooks::stopBatch));
    QCOMPARE(filesStartingWith(u'f'), files);
    QVERIFY(window_->memFile()->toPlainText().isEmpty());
    QVERIFY(fake_->messages.shown.empty());
}

// The undo's progress window names the file at hand too, by the name it
// goes back to.
void LongWorkTest::undoProgressNamesTheFileGoingBack() {
    const int files = batch + 100;
    fillFiles(files);
    window_->action("actRename")->trigger();
    QCOMPARE(filesStartingWith(u'g'), files);
    fs_.delay = std::chrono::microseconds(1500);
    QStringList shownNames;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QDialog* shown = progressWindow()) {
            const QString name = shown->findChild<QLabel*>(QStringLiteral("lbFile"))->text();
            if (!name.isEmpty())
                shownNames.append(name);
        }
    });
    watch.start(50);
    window_->action("actUndo")->trigger();
    watch.stop();
    QCOMPARE(filesStartingWith(u'f'), files);
    QVERIFY(!shownNames.isEmpty());
    for (const QString& name : shownNames)
        QVERIFY2(name.startsWith(u'f') && name.endsWith(QStringLiteral(".t")), qPrintable(name));
}

// Work that outlasts a second shows its progress window; its 停止 stops the
// run, while a key meant for the list is not taken.
void LongWorkTest::progressWindowStopsTheRunAndTheWindowTakesNoInput() {
    const int files = batch + 100;
    fillFiles(files);
    fs_.delay = std::chrono::milliseconds(2);
    window_->renameList().requestCell(RenameList::NewName, 1);
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    int barWhenShown = -1;
    QString caption;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QDialog* shown = progressWindow();
        if (!shown || shownAfter >= 0)
            return;
        shownAfter = clock.elapsed();
        barWhenShown = window_->pb()->value();
        caption = shown->findChild<QLabel*>(QStringLiteral("lbWork"))->text();
        QTest::keyClick(window_->advGrid(), Qt::Key_Z);
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnStop")),
                          Qt::LeftButton);
    });
    watch.start(20);
    clock.start();
    window_->action("actRename")->trigger();
    watch.stop();

    QVERIFY(shownAfter >= LongWork::progressWindowDelayMs);
    QVERIFY(barWhenShown > 0);
    QCOMPARE(caption, QStringLiteral("换名"));
    QVERIFY(!progressWindow());
    QCOMPARE(filesStartingWith(u'g'), batch);
    QCOMPARE(window_->statusText(), QStringLiteral("换名已停止,成功替换 %1 个文件").arg(batch));
    QCOMPARE(window_->advGrid()->indexWidget(window_->advGrid()->currentIndex()), nullptr);
    QCOMPARE(cell(RenameList::NewName, 1), std::string("g0"));
}

// Opens the editor of row 1's new name and types into it; Enter never comes.
void LongWorkTest::typeWithoutEnter(const QString& name) {
    RenameGrid* grid = window_->advGrid();
    window_->renameList().requestCell(RenameList::NewName, 1);
    const QModelIndex at = grid->model()->index(0, RenameList::NewName);
    grid->setFocus();
    grid->edit(at);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(at));
    QVERIFY(editor);
    editor->setText(name);
}

// Fires the command; as soon as the window's thread serves events under the
// work, tries an edit, an input-method commit and reads what the window shows.
DuringTheWork LongWorkTest::triggerAndProbe(const char* action) {
    RenameGrid* grid = window_->advGrid();
    InputMethodCounter counter;
    grid->installEventFilter(&counter);
    DuringTheWork seen;
    QTimer::singleShot(0, this, [&] {
        seen.working = LongWork::current() != nullptr;
        seen.status = window_->statusText();
        seen.shownResult = grid->model()->index(0, RenameList::Result).data().toString();
        seen.editTaken =
            grid->model()->setData(grid->model()->index(1, RenameList::NewName), "intruder");
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("字"));
        QApplication::sendEvent(grid, &commit);
        seen.inputMethodSeen = counter.seen;
        seen.editorOpened = grid->indexWidget(grid->currentIndex()) != nullptr;
    });
    window_->action(action)->trigger();
    grid->removeEventFilter(&counter);
    return seen;
}

void LongWorkTest::commandsTakeTheTypedNameAndNothingWritesDuringTheWork_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name1");   // row 1's new name afterwards
    QTest::addColumn<QString>("result1"); // row 1's result word afterwards
    QTest::newRow("换名") << "actRename"
                          << "typed"
                          << "成功";
    QTest::newRow("预检") << "actPrecheck"
                          << "typed"
                          << "预计:成功";
    QTest::newRow("保存列表") << "actSaveToExcel"
                              << "typed"
                              << "预计:成功";
    QTest::newRow("查找替换") << "actReplace"
                              << "h0"
                              << "预计:成功";
    QTest::newRow("按拍摄日期命名") << "actDateName"
                                    << ""
                                    << "预计:成功";
    QTest::newRow("按模板命名") << "actTemplateName"
                                << "f0_x"
                                << "预计:成功";
    QTest::newRow("撤销换名") << "actUndo"
                              << "*"
                              << "*"; // the files tell
}

// A name typed but not confirmed is what the command works on; while the
// work runs no edit and no input method reaches the list, and the last
// work's words are gone.
void LongWorkTest::commandsTakeTheTypedNameAndNothingWritesDuringTheWork() {
    QFETCH(QString, command);
    QFETCH(QString, name1);
    QFETCH(QString, result1);
    fillFiles(3);
    if (command == "actUndo") {
        window_->action("actRename")->trigger();
        QCOMPARE(filesStartingWith(u'g'), 3);
    }
    const RenameList& list = window_->renameList();
    for (int row = 1; row < list.RowCount(); ++row)
        window_->renameList().setCell(RenameList::Result, row, "预计:成功");
    window_->setStatusText(QStringLiteral("预检: 3 个文件可以换名, 0 个将失败"));
    const QString workbook = dir_->filePath(QStringLiteral("list.xlsx"));
    fake_->files.answers.push_back(workbook);
    fake_->dialogs.scripts.push_back([](QDialog& dialog) {
        if (auto* replace = qobject_cast<TfrmReplace*>(&dialog))
            replace->setRule({"f", "h", false, false});
        if (auto* byTemplate = qobject_cast<TfrmTemplateName*>(&dialog))
            byTemplate->setNameTemplate("{name}_x");
        return int(QDialog::Accepted);
    });
    typeWithoutEnter(QStringLiteral("typed"));

    const DuringTheWork seen = triggerAndProbe(qPrintable(command));

    QVERIFY(seen.working);
    QVERIFY(!seen.editTaken);
    QCOMPARE(seen.inputMethodSeen, 0);
    QVERIFY(!seen.editorOpened);
    if (command != "actSaveToExcel")
        QCOMPARE(seen.status, QString());
    if (command == "actRename" || command == "actPrecheck" || command == "actUndo")
        QCOMPARE(seen.shownResult, QString());
    QVERIFY(fake_->messages.shown.empty());
    if (name1 != "*")
        QCOMPARE(QString::fromStdString(cell(RenameList::NewName, 1)), name1);
    if (result1 != "*")
        QCOMPARE(QString::fromStdString(cell(RenameList::Result, 1)), result1);
    QVERIFY(cell(RenameList::NewName, 2) != "intruder");
    if (command == "actRename")
        QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("typed.t"))));
    if (command == "actSaveToExcel")
        QVERIFY(QFile::exists(workbook));
    if (command == "actUndo")
        QCOMPARE(filesStartingWith(u'f'), 3);
}

// A run stopped by its journal shows no word of the check before it, in the
// rows it did not reach as in the rows it did.
void LongWorkTest::aJournalWriteFailureLeavesNoWordOfTheCheckBefore() {
    const int files = 2 * batch + 10;
    fillFiles(files);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Once the first batch is journaled, the journal cannot grow any more.
    const QString history = QString::fromStdString(fake_->services().journalDirectory);
    fs_.onRename = [&](int rename) {
        if (rename != 1)
            return;
        const QStringList journals = QDir(history).entryList({QStringLiteral("run-*.journal")});
        QCOMPARE(journals.size(), 1);
        rlimit capped = before;
        capped.rlim_cur = rlim_t(QFileInfo(history + '/' + journals[0]).size());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &capped), 0);
    };
    window_->action("actRename")->trigger();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    fs_.onRename = {};

    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    QVERIFY2(fake_->messages.shown[0].text.startsWith(QStringLiteral("换名记录写入失败")),
             qPrintable(fake_->messages.shown[0].text));
    QCOMPARE(cell(RenameList::Result, 1), std::string("成功"));
    QCOMPARE(cell(RenameList::Result, files), std::string());
    QVERIFY(filesStartingWith(u'g') < files);
}

// The window counts done of total with a rate and the file at hand, under a
// title that says what runs, and its bar ends full.
void LongWorkTest::progressWindowCountsAndReachesItsEnd() {
    const int files = batch + 100;
    fillFiles(files);
    fs_.delay = std::chrono::microseconds(1500);
    QString title;
    QString counted;
    QString fileShown;
    std::vector<std::pair<QString, QString>> seen; // the count and the file, at one moment
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QDialog* shown = progressWindow();
        if (!shown)
            return;
        title = shown->windowTitle();
        counted = shown->findChild<QLabel*>(QStringLiteral("lbCount"))->text();
        fileShown = shown->findChild<QLabel*>(QStringLiteral("lbFile"))->text();
        if (!fileShown.isEmpty())
            seen.emplace_back(counted, fileShown);
    });
    watch.start(50);
    int barMax = -1;
    int barEnd = -1;
    connect(window_->pb(), &QProgressBar::valueChanged, this, [&](int value) {
        barMax = window_->pb()->maximum();
        barEnd = value;
    });
    window_->action("actRename")->trigger();
    watch.stop();

    QCOMPARE(title, QStringLiteral("换名"));
    QVERIFY2(counted.contains(QStringLiteral(" / %1 个").arg(QLocale().toString(files))),
             qPrintable(counted));
    QVERIFY2(counted.contains(QStringLiteral("每秒")), qPrintable(counted));
    // The row's file, by the name it has at that moment.
    QVERIFY2((fileShown.startsWith(u'f') || fileShown.startsWith(u'g')) &&
                 fileShown.endsWith(QStringLiteral(".t")),
             qPrintable(fileShown));
    // The file at hand is one the run has reached lately, not one it passed
    // long ago (the first row, shown beside a count of hundreds).
    std::map<QString, int> rowOf;
    for (int row = 1; row < window_->renameList().RowCount(); ++row)
        rowOf[QString::fromStdString(cell(RenameList::OldName, row)).mid(1)] = row;
    QVERIFY(!seen.empty());
    for (const auto& [count, file] : seen) {
        QString done = count.section(QStringLiteral(" / "), 0, 0);
        done.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        const QString number = file.mid(1).section(u'.', 0, 0);
        QVERIFY2(rowOf.count(number), qPrintable(file));
        QVERIFY2(rowOf[number] >= done.toInt() / 2,
                 qPrintable(count + QStringLiteral(" | ") + file));
    }
    QCOMPARE(barMax, files);
    QCOMPARE(barEnd, files);
    // The result words the run wrote fit their column once it is done.
    const QModelIndex result = window_->advGrid()->model()->index(0, RenameList::Result);
    const QFontMetrics metrics(result.data(Qt::FontRole).value<QFont>());
    QVERIFY(window_->advGrid()->columnWidth(RenameList::Result) >
            metrics.horizontalAdvance(result.data().toString()));
}

void LongWorkTest::aRuleStoppedLeavesTheListAsItWas_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("查找替换") << "actReplace";
    QTest::newRow("按拍摄日期命名") << "actDateName";
    QTest::newRow("按模板命名") << "actTemplateName";
}

// 停止 during a rule throws its names away, whatever it had made.
void LongWorkTest::aRuleStoppedLeavesTheListAsItWas() {
    QFETCH(QString, command);
    fillFiles(50);
    window_->setStatusText(QStringLiteral("earlier"));
    fake_->dialogs.scripts.push_back([](QDialog& dialog) {
        if (auto* replace = qobject_cast<TfrmReplace*>(&dialog))
            replace->setRule({"f", "h", false, false});
        if (auto* byTemplate = qobject_cast<TfrmTemplateName*>(&dialog))
            byTemplate->setNameTemplate("{name}_x");
        return int(QDialog::Accepted);
    });
    QTimer::singleShot(0, this, [&] {
        QVERIFY(LongWork::current());
        LongWork::current()->requestStop();
    });
    window_->action(qPrintable(command))->trigger();

    for (int row = 1; row <= 50; ++row)
        QCOMPARE(cell(RenameList::NewName, row), "g" + std::to_string(row - 1));
    QCOMPARE(window_->statusText(), QStringLiteral("已停止,列表没有改变"));
    QVERIFY(fake_->messages.shown.empty());
}

// The window stays while the work runs, says why at once, and its 停止 is
// there to end the work sooner.
void LongWorkTest::closingDuringTheWorkSaysWhyAndOffersTheStop() {
    fillFiles(batch + 100);
    bool closed = true;
    QString note;
    bool stopOffered = false;
    QTimer::singleShot(0, this, [&] {
        closed = window_->close();
        QDialog* shown = progressWindow();
        QVERIFY(shown);
        auto* label = shown->findChild<QLabel*>(QStringLiteral("lbClose"));
        note = label->isVisible() ? label->text() : QString();
        auto* stop = shown->findChild<QPushButton*>(QStringLiteral("btnStop"));
        stopOffered = stop->isVisible() && stop->isEnabled();
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    window_->action("actRename")->trigger();

    QVERIFY(!closed);
    QVERIFY(window_->isVisible());
    QCOMPARE(note, QStringLiteral("工作结束前不能关闭窗口。要现在结束，请按“停止”。"));
    QVERIFY(stopOffered);
    QCOMPARE(window_->statusText(), QStringLiteral("换名已停止,成功替换 %1 个文件").arg(batch));
}

} // namespace quorbel

QTEST_MAIN(quorbel::LongWorkTest)
#include "longwork_test.moc"
