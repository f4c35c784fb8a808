// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "platform/posixfilesystem.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamelistmodel.h"
#include "support/fakeservices.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registering these types lets QTest use ProgramLinks and a vector of strings as data columns, and
// lets QFETCH read them back, in the home page test below.
Q_DECLARE_METATYPE(quorbel::ProgramLinks)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace quorbel {
namespace {

// The real file system, with a look at the window at each rename.
class WatchingFileSystem : public PosixFileSystem {
public:
    // The test has to build the file system before the window it watches, so this holds a
    // reference to the test's pointer variable rather than a copy. The test points it at the
    // window afterwards, and that must happen before any rename runs.
    explicit WatchingFileSystem(TfrmMain*& window) : window_(window) {}
    // The run works off the window's thread; the window is looked at on its own.
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        // The blocking queued call runs the lambda on the window's thread and waits for it to
        // finish. The three fields are therefore filled in before the real rename starts. With
        // several renames, each call overwrites them, so they describe the last rename.
        QMetaObject::invokeMethod(
            window_,
            [this] {
                barVisible = window_->pb()->isVisible();
                const QCursor* cursor = QApplication::overrideCursor();
                waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
                memoAtRename = window_->memFile()->toPlainText();
            },
            Qt::BlockingQueuedConnection);
        // The rename itself is passed straight through, and its status is returned unchanged. Only
        // the look at the window is added.
        return PosixFileSystem::renameNoReplace(from, to);
    }
    // These are written on the window's thread and read by the test only after the run has
    // returned.
    bool barVisible = false;
    bool waitCursor = false;
    QString memoAtRename;

private:
    TfrmMain*& window_;
};

// When the file cannot be opened this returns an empty array. A comparison against real content
// then fails for a missing file rather than erroring.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QIODevice::WriteOnly truncates an existing file, which the save test relies on. A failed QVERIFY
// here returns only from this helper, not from the calling test.
void touch(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class RenameCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runRenamesReportsAndRefreshesOnce();
    void runShowsBusyStateOnlyWhileRenaming();
    void runOnStartStateCountsNothing();
    void runRequestsTheHomePageOnlyWhenOneIsSet_data();
    void runRequestsTheHomePageOnlyWhenOneIsSet();
    void clearResultsEmptiesOnlyTheResultColumn();
    void saveWritesTheListWithCrLf_data();
    void saveWritesTheListWithCrLf();
    void saveAfterRunWritesTheFailureLines();
    void saveCancelledWritesNothing();
    void saveReportsAFileThatCannotBeCreated();
    void clearListEmptiesOnlyTheFailureList();

private:
    // This builds an absolute path inside the temporary directory that init made for the current
    // test.
    QString path(const char* name) const { return dir_->filePath(QString::fromUtf8(name)); }
    void fillThreeFiles();
    void clickButton(const char* name);

    // All three are rebuilt for every test slot by init and torn down by cleanup.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::FakeServices> fake_;
    std::unique_ptr<TfrmMain> window_;
};

// init runs before each test slot. Showing the window gives the later isVisible checks on the
// progress bar a meaning.
void RenameCommandsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fake_ = std::make_unique<test::FakeServices>();
    window_ = std::make_unique<TfrmMain>(fake_->services(), LocaleFormat{});
    window_->show();
}

// The window goes first because it was built from fake_'s services. The directory goes last, after
// nothing still uses its files.
void RenameCommandsTest::cleanup() {
    window_.reset();
    fake_.reset();
    dir_.reset();
}

// a.jpg is renamed, b.jpg collides with the existing c.jpg.
void RenameCommandsTest::fillThreeFiles() {
    // c.jpg is created but never added to the grid. It exists only to block row 2's new name.
    touch(path("a.jpg"), "a");
    touch(path("b.jpg"), "b");
    touch(path("c.jpg"), "c");
    // Two paths give list rows 1 and 2. Row 0 holds the column titles, as the clear-results test
    // checks. Row 1 becomes B01.jpg; row 2 asks for c.jpg, which already exists.
    window_->fillGrid({path("a.jpg").toStdString(), path("b.jpg").toStdString()});
    window_->renameList().setCell(RenameList::NewName, 1, "B01");
    window_->renameList().setCell(RenameList::NewName, 2, "c");
}

void RenameCommandsTest::clickButton(const char* name) {
    auto* button = window_->findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY(button);
    button->click();
}

// The spy is attached after the fill, so it counts only dataChanged signals sent during the run.
// Exactly one means the model is refreshed once for the whole run, not once per row.
void RenameCommandsTest::runRenamesReportsAndRefreshesOnce() {
    fillThreeFiles();
    QSignalSpy refreshes(window_->advGrid()->listModel(), &QAbstractItemModel::dataChanged);
    window_->action("actRename")->trigger();

    const RenameList& list = window_->renameList();
    QCOMPARE(list.getCell(RenameList::Result, 1), std::string("成功"));
    QCOMPARE(list.getCell(RenameList::Result, 2), std::string("失败,文件重复"));
    // After a successful rename the old-name cell takes the new name. The failed row keeps b.
    QCOMPARE(list.getCell(RenameList::OldName, 1), std::string("B01"));
    QCOMPARE(list.getCell(RenameList::OldName, 2), std::string("b"));
    // The memo gets one line per failed row in the form from-->to, followed by the reason. The
    // status counts only the successful row.
    QCOMPARE(window_->memFile()->toPlainText(),
             path("b.jpg") + "-->" + path("c.jpg") + QStringLiteral(" 原因:失败,文件重复\n"));
    QCOMPARE(window_->statusText(), QStringLiteral("成功替换 1 个文件"));
    QCOMPARE(readAll(path("B01.jpg")), QByteArray("a"));
    QCOMPARE(readAll(path("c.jpg")), QByteArray("c"));
    QVERIFY(fake_->shell.opened.empty()); // the build sets no home page
    QCOMPARE(refreshes.count(), 1);
    QVERIFY(fake_->messages.shown.empty());
}

void RenameCommandsTest::runShowsBusyStateOnlyWhileRenaming() {
    TfrmMain* window = nullptr;
    WatchingFileSystem watcher(window);
    Services services = fake_->services();
    services.fileSystem = &watcher;
    TfrmMain own(services, LocaleFormat{});
    window = &own;
    own.show();
    touch(path("a.jpg"), "a");
    own.fillGrid({path("a.jpg").toStdString()});
    own.renameList().setCell(RenameList::NewName, 1, "x");
    // The leftover memo text shows whether the run clears the memo before its first rename.
    own.memFile()->setPlainText(QStringLiteral("left from before"));

    own.action("actRename")->trigger();

    QVERIFY(watcher.barVisible);
    QVERIFY(watcher.waitCursor);
    // The memo was already empty at the rename, so an earlier run's failure lines never mix with
    // this run's.
    QCOMPARE(watcher.memoAtRename, QString());
    QVERIFY(!own.pb()->isVisible());
    // One step a file row, and the bar ends full.
    QCOMPARE(own.pb()->maximum(), 1);
    QCOMPARE(own.pb()->value(), 1);
    // A null override cursor means the wait cursor pushed for the run has been popped again.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(readAll(path("x.jpg")), QByteArray("a"));
}

// No fillGrid here, so the list is in its start state. Row 1 still exists and is reported as
// unchanged, and nothing is counted or written to the memo.
void RenameCommandsTest::runOnStartStateCountsNothing() {
    window_->action("actRename")->trigger();
    QCOMPARE(window_->renameList().getCell(RenameList::Result, 1), std::string("保持不变"));
    QCOMPARE(window_->memFile()->toPlainText(), QString());
    QCOMPARE(window_->statusText(), QStringLiteral("成功替换 0 个文件"));
}

void RenameCommandsTest::runRequestsTheHomePageOnlyWhenOneIsSet_data() {
    QTest::addColumn<ProgramLinks>("links");
    QTest::addColumn<std::vector<std::string>>("opened");
    // Each ProgramLinks row holds three strings. The expected opened list contains only the first,
    // the home page, and only when it is not empty.
    QTest::newRow("no address") << ProgramLinks{} << std::vector<std::string>{};
    QTest::newRow("home page set") << ProgramLinks{"https://quorbel.test/", "", ""}
                                   << std::vector<std::string>{"https://quorbel.test/"};
    QTest::newRow("all set") << ProgramLinks{"https://quorbel.test/", "https://quorbel.test/faq",
                                             "lab@quorbel.test"}
                             << std::vector<std::string>{"https://quorbel.test/"};
    // The run's page is the home page alone, never the About box's others.
    QTest::newRow("only the other links set")
        << ProgramLinks{"", "https://quorbel.test/faq", "lab@quorbel.test"}
        << std::vector<std::string>{};
}

// Also with the list in its start state, where the run renames nothing.
void RenameCommandsTest::runRequestsTheHomePageOnlyWhenOneIsSet() {
    QFETCH(ProgramLinks, links);
    QFETCH(std::vector<std::string>, opened);
    fake_->links = links;
    // A fresh window is built after fake_->links is set, rather than reusing the one from init.
    TfrmMain own(fake_->services(), LocaleFormat{});
    own.action("actRename")->trigger();
    QCOMPARE(own.statusText(), QStringLiteral("成功替换 0 个文件"));
    QCOMPARE(fake_->shell.opened, opened);
    // A second run must request the page again. The count doubles, for example from 1 to 2, and
    // stays at 0 when no home page is set.
    own.action("actRename")->trigger();
    QCOMPARE(fake_->shell.opened.size(), 2 * opened.size());
}

// The run fills the result column and the memo first, so the clear has something to empty and
// something to leave alone.
void RenameCommandsTest::clearResultsEmptiesOnlyTheResultColumn() {
    fillThreeFiles();
    window_->action("actRename")->trigger();
    const QString memo = window_->memFile()->toPlainText();
    window_->action("actClearResult")->trigger();

    const RenameList& list = window_->renameList();
    // The loop starts at row 1 so the title row is not blanked. The other columns, the memo and
    // the status must all survive the clear.
    for (int row = 1; row < list.RowCount(); ++row)
        QCOMPARE(list.getCell(RenameList::Result, row), std::string());
    QCOMPARE(list.getCell(RenameList::Result, 0), std::string("处理结果"));
    QCOMPARE(list.getCell(RenameList::OldName, 1), std::string("B01"));
    QCOMPARE(list.getCell(RenameList::NewName, 2), std::string("c"));
    QCOMPARE(window_->memFile()->toPlainText(), memo);
    QCOMPARE(window_->statusText(), QStringLiteral("成功替换 1 个文件"));
}

void RenameCommandsTest::saveWritesTheListWithCrLf_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lines a run appended")
        << QStringLiteral("/p/a.jpg-->/p/b.jpg 原因:失败,文件重复\n/p/c-->/p/d 原因:失败,只读\n")
        << QByteArray("/p/a.jpg-->/p/b.jpg \xE5\x8E\x9F\xE5\x9B\xA0:\xE5\xA4\xB1\xE8\xB4\xA5,"
                      "\xE6\x96\x87\xE4\xBB\xB6\xE9\x87\x8D\xE5\xA4\x8D\r\n"
                      "/p/c-->/p/d \xE5\x8E\x9F\xE5\x9B\xA0:\xE5\xA4\xB1\xE8\xB4\xA5,"
                      "\xE5\x8F\xAA\xE8\xAF\xBB\r\n");
    // With no final line break in the memo, no trailing CR LF is added. Each LF between lines
    // becomes CR LF.
    QTest::newRow("user edit without final break")
        << QStringLiteral("x\ny") << QByteArray("x\r\ny");
    // An empty memo must still replace the target, leaving a zero-length file.
    QTest::newRow("empty list") << QString() << QByteArray();
}

void RenameCommandsTest::saveWritesTheListWithCrLf() {
    QFETCH(QString, memo);
    QFETCH(QByteArray, bytes);
    const QString target = path("failures.txt");
    // The target is pre-filled with longer text. A save that overwrote only a prefix, instead of
    // truncating, would then fail the byte comparison.
    touch(target, "an older and longer file that must be replaced");
    window_->memFile()->setPlainText(memo);
    // The queued answer is what the fake save dialog returns as the chosen file.
    fake_->files.answers.push_back(target);

    clickButton("bbtnSaveFiles");

    QCOMPARE(readAll(target), bytes);
    // The dialog must be asked for the text filter and the txt default suffix, exactly once each.
    QCOMPARE(fake_->files.filters, QStringList{QStringLiteral("TXT (*.txt)")});
    QCOMPARE(fake_->files.suffixes, QStringList{QStringLiteral("txt")});
    QVERIFY(fake_->messages.shown.empty());
}

void RenameCommandsTest::saveAfterRunWritesTheFailureLines() {
    fillThreeFiles();
    window_->action("actRename")->trigger();
    const QString target = path("failures.txt");
    fake_->files.answers.push_back(target);
    clickButton("bbtnSaveFiles");
    const QString line =
        path("b.jpg") + "-->" + path("c.jpg") + QStringLiteral(" 原因:失败,文件重复\r\n");
    // The memo is written as UTF-8, and its LF line end is turned into CR LF.
    QCOMPARE(readAll(target), line.toUtf8());
}

void RenameCommandsTest::saveCancelledWritesNothing() {
    window_->memFile()->setPlainText(QStringLiteral("x"));
    // An empty answer stands for a cancelled dialog. No file may appear in the still-empty
    // directory, and no message may be shown.
    fake_->files.answers.push_back(QString());
    clickButton("bbtnSaveFiles");
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    QVERIFY(fake_->messages.shown.empty());
}

void RenameCommandsTest::saveReportsAFileThatCannotBeCreated() {
    // The subdirectory is never created, so opening the file for writing fails.
    const QString target = path("missing/failures.txt");
    window_->memFile()->setPlainText(QStringLiteral("kept"));
    fake_->files.answers.push_back(target);

    clickButton("bbtnSaveFiles");

    QCOMPARE(fake_->messages.shown.size(), size_t(1));
    QCOMPARE(fake_->messages.shown[0].kind, QStringLiteral("error"));
    // A single error names the full target path. The memo keeps its text for another try.
    QCOMPARE(fake_->messages.shown[0].text, QStringLiteral("无法创建文件 ") + target + ".");
    QCOMPARE(window_->memFile()->toPlainText(), QStringLiteral("kept"));
    QVERIFY(!QFile::exists(target));
}

// Only the memo is emptied. The status and the result cells from the run stay as they were.
void RenameCommandsTest::clearListEmptiesOnlyTheFailureList() {
    fillThreeFiles();
    window_->action("actRename")->trigger();
    clickButton("bbtnClearList");
    QCOMPARE(window_->memFile()->toPlainText(), QString());
    QCOMPARE(window_->statusText(), QStringLiteral("成功替换 1 个文件"));
    QCOMPARE(window_->renameList().getCell(RenameList::Result, 2), std::string("失败,文件重复"));
}

} // namespace quorbel

// QTEST_MAIN provides main and the application object. The moc include is needed because the
// Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(quorbel::RenameCommandsTest)
#include "renamecommands_test.moc"
