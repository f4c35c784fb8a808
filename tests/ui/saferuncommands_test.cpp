// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "platform/posixfilesystem.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamelistmodel.h"
#include "support/fakeservices.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quorbel {
namespace {

// This returns an empty array when the file cannot be opened, so a missing file fails a comparison
// against expected content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so calling this on an existing file replaces its content. A failed QVERIFY
// returns only from this helper.
void touch(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The argument order is column then row, matching getCell.
std::string cell(TfrmMain& window, int column, int row) {
    return window.renameList().getCell(column, row);
}

} // namespace

class SafeRunCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void precheckPredictsWhatTheRunThenDoes();
    void undoRestoresWhatItCanAndReportsTheRest();
    void undoWithoutAJournalSaysSo();
    void runThatRenamesNothingKeepsTheRunBefore();
    void busyHistoryStopsRunAndUndo();
    void damagedJournalIsSetAsideAndNothingMoves();
    void renameRefusesToStartWithoutAJournal();
    void startUpOffersUndoOfAnUnfinishedRun_data();
    void startUpOffersUndoOfAnUnfinishedRun();
    void startUpIsSilentAfterAFinishedRun();
    void tracesTakeTheirCompanionsThroughCheckRunAndUndo();

private:
    QString path(const char* name) const { return dir_->filePath(QString::fromUtf8(name)); }
    std::string file(const char* name) const { return path(name).toStdString(); }
    // This is a fresh store on the same journal directory the window's services use. The test can
    // therefore read, lock or seed the very history the window writes and undoes.
    JournalStore store() const { return JournalStore(fake_->services().journalDirectory); }
    void fill(const std::vector<std::pair<const char*, const char*>>& rows);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::FakeServices> fake_;
    std::unique_ptr<TfrmMain> window_;
};

void SafeRunCommandsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fake_ = std::make_unique<test::FakeServices>();
    window_ = std::make_unique<TfrmMain>(fake_->services(), LocaleFormat{});
    window_->show();
}

void SafeRunCommandsTest::cleanup() {
    window_.reset();
    fake_.reset();
    dir_.reset();
}

// One row per (file, new name); each file holds its own name.
void SafeRunCommandsTest::fill(const std::vector<std::pair<const char*, const char*>>& rows) {
    std::vector<std::string> paths;
    for (const auto& [name, newName] : rows) {
        touch(path(name), name);
        paths.push_back(file(name));
    }
    // Vector entry i becomes list row i + 1, because row 0 holds the titles.
    window_->fillGrid(paths);
    for (std::size_t i = 0; i < rows.size(); ++i)
        window_->renameList().setCell(RenameList::NewName, static_cast<int>(i) + 1, rows[i].second);
}

// Rows are checked in list order. Row 2 still sees c.jpg, because row 4 renames it away only
// later. Row 3 may take a because row 1 has already freed it. The result is 3 successes and 1
// failure.
void SafeRunCommandsTest::precheckPredictsWhatTheRunThenDoes() {
    // b to c meets the existing c, which moves away only later; d to a takes
    // the name that the first row frees.
    fill({{"a.jpg", "B01"}, {"b.jpg", "c"}, {"d.jpg", "a"}, {"c.jpg", "e"}});
    window_->action("actPrecheck")->trigger();

    const std::vector<std::string> words{"成功", "失败,文件重复", "成功", "成功"};
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(cell(*window_, RenameList::Result, row), "预计:" + words[row - 1]);
    QCOMPARE(window_->memFile()->toPlainText(),
             path("b.jpg") + "-->" + path("c.jpg") + QStringLiteral(" 原因:失败,文件重复\n"));
    QCOMPARE(window_->statusText(), QStringLiteral("预检: 3 个文件可以换名, 1 个将失败"));
    // The check must leave every file where it was, open no page and show no message.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files),
             QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    QVERIFY(fake_->shell.opened.empty());
    QVERIFY(fake_->messages.shown.empty());

    window_->action("actRename")->trigger();
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(cell(*window_, RenameList::Result, row), words[row - 1]);
}

// The box is ticked for a list of traces; the check counts each row's
// companions in the grid, the run takes them along, undo brings them back.
void SafeRunCommandsTest::tracesTakeTheirCompanionsThroughCheckRunAndUndo() {
    // A1.seq and A1.phd.1 are created but not put in the grid. They become companions of A1.ab1
    // through the shared base name.
    touch(path("A1.seq"), "seq");
    touch(path("A1.phd.1"), "phd");
    fill({{"A1.ab1", "S1"}, {"B1.ab1", "S2"}});
    QVERIFY(window_->companionsBox()->isChecked());
    RenameListModel* model = window_->advGrid()->listModel();
    // The index is taken once and reused after the run and the undo, since row 1 keeps describing
    // the same file.
    const QModelIndex extension = model->indexOfCell(RenameList::Extension, 1);

    window_->action("actPrecheck")->trigger();
    QCOMPARE(cell(*window_, RenameList::Result, 1), std::string("预计:成功"));
    // The display text adds the companion count to the extension, while the edit role keeps the
    // bare extension, so editing never sees the +2.
    QCOMPARE(model->data(extension, Qt::DisplayRole).toString(), QStringLiteral(".ab1 +2"));
    QCOMPARE(model->data(extension, Qt::EditRole).toString(), QStringLiteral(".ab1"));
    QVERIFY(model->data(extension, Qt::ToolTipRole).toString().contains("A1.phd.1"));

    window_->action("actRename")->trigger();
    // Each companion takes row 1's new base name and keeps its own suffix: A1.phd.1 becomes
    // S1.phd.1.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files),
             QStringList({"S1.ab1", "S1.phd.1", "S1.seq", "S2.ab1"}));
    QVERIFY(model->data(extension, Qt::ToolTipRole).toString().contains("S1.seq"));

    window_->action("actUndo")->trigger();
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files),
             QStringList({"A1.ab1", "A1.phd.1", "A1.seq", "B1.ab1"}));

    // Refilling with a list that has no traces unticks the box again.
    fill({{"c.jpg", "d"}});
    QVERIFY(!window_->companionsBox()->isChecked());
}

void SafeRunCommandsTest::undoRestoresWhatItCanAndReportsTheRest() {
    // c takes the name a gave up: undo must move c away before a comes back.
    fill({{"a.jpg", "x"}, {"b.jpg", "y"}, {"c.jpg", "a"}});
    window_->action("actRename")->trigger();
    QCOMPARE(window_->statusText(), QStringLiteral("成功替换 3 个文件"));
    // A new b.jpg blocks y from going back, which makes row 2 the one failure.
    touch(path("b.jpg"), "taken meanwhile");

    window_->action("actUndo")->trigger();

    QCOMPARE(readAll(path("a.jpg")), QByteArray("a.jpg"));
    QCOMPARE(readAll(path("b.jpg")), QByteArray("taken meanwhile"));
    QCOMPARE(readAll(path("y.jpg")), QByteArray("b.jpg"));
    QCOMPARE(readAll(path("c.jpg")), QByteArray("c.jpg"));
    QCOMPARE(cell(*window_, RenameList::OldName, 1), std::string("a"));
    QCOMPARE(cell(*window_, RenameList::Result, 1), std::string("已撤销"));
    QCOMPARE(cell(*window_, RenameList::OldName, 2), std::string("y"));
    QCOMPARE(cell(*window_, RenameList::Result, 2), std::string("失败,文件重复"));
    QCOMPARE(cell(*window_, RenameList::OldName, 3), std::string("c"));
    QCOMPARE(cell(*window_, RenameList::Result, 3), std::string("已撤销"));
    QCOMPARE(window_->memFile()->toPlainText(),
             path("y.jpg") + "-->" + path("b.jpg") + QStringLiteral(" 原因:失败,文件重复\n"));
    // Only the two restored files are counted.
    QCOMPARE(window_->statusText(), QStringLiteral("撤销 2 个文件"));
    QVERIFY(fake_->messages.shown.empty());

    // The run stays partly undone: the next undo tries the file left again,
    // and once its name is free it goes back; only then is there nothing left.
    window_->action("actUndo")->trigger();
    // No message is shown, because the run still has a file left to undo. The same failure line is
    // written again.
    QVERIFY(fake_->messages.shown.empty());
    QCOMPARE(readAll(path("y.jpg")), QByteArray("b.jpg"));
    QCOMPARE(window_->memFile()->toPlainText(),
             path("y.jpg") + "-->" + path("b.jpg") + QStringLiteral(" 原因:失败,文件重复\n"));
    QVERIFY(QFile::remove(path("b.jpg")));
    window_->action("actUndo")->trigger();
    QCOMPARE(readAll(path("b.jpg")), QByteArray("b.jpg"));
    QVERIFY(!QFile::exists(path("y.jpg")));
    // The last undo restores one file. After it the run has nothing left, so the next undo only
    // informs.
    QCOMPARE(window_->statusText(), QStringLiteral("撤销 1 个文件"));
    window_->action("actUndo")->trigger();
    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    QCOMPARE(fake_->messages.shown[0].text, QStringLiteral("没有可以撤销的换名"));
}

// A run that renames nothing (every row unchanged, or no rows) leaves the
// history as it was: the real run before it can still be undone.
void SafeRunCommandsTest::runThatRenamesNothingKeepsTheRunBefore() {
    fill({{"a.jpg", "x"}});
    window_->action("actRename")->trigger();
    // After the run the old-name cell already reads x, so setting the new name to x makes the
    // second run change nothing.
    window_->renameList().setCell(RenameList::NewName, 1, "x");
    window_->action("actRename")->trigger();
    QCOMPARE(cell(*window_, RenameList::Result, 1), std::string("保持不变"));
    // Still one run in the history, which is why the following undo reverts the first run.
    QCOMPARE(store().runs().size(), size_t(1));
    window_->action("actUndo")->trigger();
    QVERIFY(fake_->messages.shown.empty());
    QCOMPARE(readAll(path("a.jpg")), QByteArray("a.jpg"));
}

// While another run or undo holds the history, neither command touches a file.
void SafeRunCommandsTest::busyHistoryStopsRunAndUndo() {
    fill({{"a.jpg", "x"}});
    bool busy = false;
    std::string error;
    // held stays in scope across both triggers, so the history is busy for the run and for the
    // undo.
    const auto held = store().lock(busy, error);
    QVERIFY(held);
    window_->action("actRename")->trigger();
    window_->action("actUndo")->trigger();
    QCOMPARE(fake_->messages.shown.size(), size_t(2));
    // The run's refusal goes through the error display, which ends it with a stop.
    QCOMPARE(fake_->messages.shown[0].text, QStringLiteral("另一个换名或撤销正在进行."));
    // The two refusals differ only in the final full stop, which the error display adds to the
    // run's text.
    QCOMPARE(fake_->messages.shown[1].text, QStringLiteral("另一个换名或撤销正在进行"));
    QVERIFY(QFile::exists(path("a.jpg")));
    QCOMPARE(cell(*window_, RenameList::Result, 1), std::string());
}

void SafeRunCommandsTest::undoWithoutAJournalSaysSo() {
    window_->action("actUndo")->trigger();
    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    QCOMPARE(fake_->messages.shown[0].kind, QStringLiteral("information"));
    QCOMPARE(fake_->messages.shown[0].text, QStringLiteral("没有可以撤销的换名"));
    QCOMPARE(window_->statusText(), QString());
}

void SafeRunCommandsTest::damagedJournalIsSetAsideAndNothingMoves() {
    fill({{"a.jpg", "x"}});
    window_->action("actRename")->trigger();
    const QString journal = QString::fromStdString(store().runs().front().path);
    QByteArray text = readAll(journal);
    // Turning the tab after the rename keyword into a space changes one journal line's text. Its
    // check then fails, and the message reports the line number.
    text.replace("rename\t", "rename ");
    touch(journal, text);

    window_->action("actUndo")->trigger();

    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    QCOMPARE(fake_->messages.shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(fake_->messages.shown[0].text,
             QStringLiteral("换名记录已损坏(第 3 行校验不符),没有撤销任何文件。记录已另存为 ") +
                 journal + ".damaged-1");
    QCOMPARE(readAll(journal + ".damaged-1"), text);
    QVERIFY(!QFile::exists(journal));
    // x.jpg still holds a.jpg's content, so no file was moved back.
    QCOMPARE(readAll(path("x.jpg")), QByteArray("a.jpg"));
}

void SafeRunCommandsTest::renameRefusesToStartWithoutAJournal() {
    // The window from init is dropped, and a new one is built with a journal directory that sits
    // under a regular file, so that directory can never be created.
    window_.reset();
    touch(path("blocker"), "a file where the journal's directory should be");
    Services services = fake_->services();
    services.journalDirectory = file("blocker") + "/quorbel";
    window_ = std::make_unique<TfrmMain>(services, LocaleFormat{});
    fill({{"a.jpg", "x"}});

    window_->action("actRename")->trigger();

    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    QCOMPARE(fake_->messages.shown[0].kind, QStringLiteral("error"));
    QVERIFY(fake_->messages.shown[0].text.startsWith(
        QStringLiteral("无法写换名记录,没有换名任何文件: ")));
    QVERIFY(QFile::exists(path("a.jpg")));
    // The run stops before touching any file or writing any result.
    QCOMPARE(cell(*window_, RenameList::Result, 1), std::string());
}

void SafeRunCommandsTest::startUpOffersUndoOfAnUnfinishedRun_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// As a run killed in its first batch leaves things: a journaled and done
// rename, a journaled one never tried, and no outcome line.
void SafeRunCommandsTest::startUpOffersUndoOfAnUnfinishedRun() {
    QFETCH(bool, answer);
    touch(path("a.jpg"), "a");
    touch(path("b.jpg"), "b");
    // y.jpg exists from the start and is not b's renamed file. The undo must leave it alone,
    // because b's rename was never done.
    touch(path("y.jpg"), "in the way");
    {
        bool busy = false;
        std::string error;
        const auto lock = store().lock(busy, error);
        QVERIFY(lock);
        auto journal = store().start(*lock, error);
        QVERIFY(journal);
        const std::string directory = dir_->path().toStdString() + "/";
        const auto a = posixFileSystem().identify(file("a.jpg"));
        const auto b = posixFileSystem().identify(file("b.jpg"));
        // Both renames are journaled with the device and inode of the file they concern, but only
        // a→x is then performed.
        QVERIFY(journal->beginBatch({{directory, "a.jpg", "x.jpg", a->device, a->inode},
                                     {directory, "b.jpg", "y.jpg", b->device, b->inode}}));
        QCOMPARE(posixFileSystem().renameNoReplace(file("a.jpg"), file("x.jpg")), FsStatus::Ok);
    }
    // The queued answer is the reply to the fake question box.
    fake_->messages.answers.push_back(answer);

    window_->offerUndoOfUnfinishedRun();

    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    QCOMPARE(fake_->messages.shown[0].kind, QStringLiteral("question"));
    // Which run: its folder, when it began, how many files it took on.
    const QString question = fake_->messages.shown[0].text;
    // The question starts with the folder (with its trailing slash) and includes today's date in
    // short locale format. It counts 2 files, the whole batch, even though only one was renamed.
    QVERIFY2(question.startsWith(dir_->path() + "/ 在 "), qPrintable(question));
    QVERIFY(question.contains(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
    QVERIFY(question.endsWith(QStringLiteral(
        "开始的换名没有做完(程序被关闭或中断),涉及 2 个文件。要把这些文件改回原名吗?")));
    QCOMPARE(QFile::exists(path("a.jpg")), answer);
    QCOMPARE(QFile::exists(path("x.jpg")), !answer);
    QCOMPARE(readAll(path("b.jpg")), QByteArray("b"));
    QCOMPARE(readAll(path("y.jpg")), QByteArray("in the way"));
    QCOMPARE(window_->memFile()->toPlainText(), QString());
    // A yes restores a and counts 1; a no leaves the status empty.
    QCOMPARE(window_->statusText(), answer ? QStringLiteral("撤销 1 个文件") : QString());

    // Asked once only; the menu command can still undo it.
    window_->offerUndoOfUnfinishedRun();
    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    window_->action("actUndo")->trigger();
    QVERIFY(QFile::exists(path("a.jpg")));
    QCOMPARE(readAll(path("y.jpg")), QByteArray("in the way"));
}

void SafeRunCommandsTest::startUpIsSilentAfterAFinishedRun() {
    fill({{"a.jpg", "x"}});
    window_->action("actRename")->trigger();
    // A run that finished leaves nothing to offer, so no question is asked and x.jpg stays.
    window_->offerUndoOfUnfinishedRun();
    QVERIFY(fake_->messages.shown.empty());
    QVERIFY(QFile::exists(path("x.jpg")));
}

} // namespace quorbel

// QTEST_MAIN provides main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(quorbel::SafeRunCommandsTest)
#include "saferuncommands_test.moc"
