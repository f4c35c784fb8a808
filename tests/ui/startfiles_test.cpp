// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/longwork.h"
#include "app/main.h"
#include "app/programoptions.h"
#include "app/startfiles.h"
#include "renamelist/renamegrid.h"
#include "support/fakeservices.h"

#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quorbel;

namespace {

using Paths = std::vector<std::string>;

// Names in the tables are percent-encoded bytes, so a name that is not UTF-8
// or holds a line break can be written down; "%E9" is a lone Latin-1 é.
std::string bytes(const QString& encoded) {
    // fromPercentEncoding turns each %XX into the raw byte, so "new%0Aline.jpg" becomes "new", a
    // newline byte, then "line.jpg", and "%E9" a single byte that is not valid UTF-8.
    return QByteArray::fromPercentEncoding(encoded.toLatin1()).toStdString();
}

// Decodes every entry with bytes, keeping the order, so the expected lists and the argv rows reach
// the code as the raw bytes a program would get.
Paths bytesOf(const QStringList& encoded) {
    Paths paths;
    for (const QString& entry : encoded)
        paths.push_back(bytes(entry));
    return paths;
}

} // namespace

// Each test gets a fresh temporary folder, fake services and a shown window from init. Helpers
// make real files there, and listed reads back what the rename list holds.
class StartFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void argumentsSplitAtDashes_data();
    void argumentsSplitAtDashes();
    void helpIsNoOptionAfterDashes();
    void informationIntoAFullDiskFails();
    void pathsMadeAbsolute_data();
    void pathsMadeAbsolute();
    void commandLineFillsTheList_data();
    void commandLineFillsTheList();
    void aFolderAloneOpensTheDirectoryImport();
    void tenThousandArgumentsInOneFill();
    void sentFilesFillAnEmptyList();
    void sentFilesAreOfferedForAdding_data();
    void sentFilesAreOfferedForAdding();
    void sentFilesRefusedDuringLongWork();
    void takenFilesWaitForWorkStartedBeforeTheirTurn();

private:
    // Entries ending in "/" are folders, "|name" a named pipe; the rest files.
    void create(const QStringList& entries);
    // Joins the folder and the decoded name with a plain '/', without normalising, so path("sub/")
    // keeps its trailing slash and path("sub/inner.jpg") names a file inside a subfolder.
    std::string path(const QString& name) const {
        return dir_->path().toStdString() + '/' + bytes(name);
    }
    Paths pathsOf(const QStringList& names) const {
        Paths paths;
        for (const QString& name : names)
            paths.push_back(path(name));
        return paths;
    }
    Paths listed() const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::FakeServices> fake_;
    std::unique_ptr<TfrmMain> window_;
};

// The window is exposed before each test; qWaitForWindowExposed fails the test if it never
// appears.
void StartFilesTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fake_ = std::make_unique<test::FakeServices>();
    window_ = std::make_unique<TfrmMain>(fake_->services(), LocaleFormat{});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// The window goes first, so the fake services it was built from still exist while it is destroyed.
void StartFilesTest::cleanup() {
    window_.reset();
    fake_.reset();
    // QDir cannot name the files whose names are not UTF-8.
    std::filesystem::remove_all(dir_->path().toStdString());
    dir_.reset();
}

// For example, "|pipe" makes a FIFO named "pipe". mkdir takes the trailing slash that path keeps
// for "sub/". O_EXCL makes a name that already exists fail the check rather than reuse the old
// file.
void StartFilesTest::create(const QStringList& entries) {
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(::mkdir(path(entry).c_str(), 0755) == 0);
        } else if (entry.startsWith(QLatin1Char('|'))) {
            QVERIFY(::mkfifo(path(entry.mid(1)).c_str(), 0644) == 0);
        } else {
            const int fd = ::open(path(entry).c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
    }
}

// Rows before RenameList::FixedRows are skipped, and a row counts only when its Directory cell is
// non-empty; the result is each counted row's oldPath, in row order.
Paths StartFilesTest::listed() const {
    const RenameList& list = window_->renameList();
    Paths paths;
    for (int row = RenameList::FixedRows; row < list.RowCount(); ++row) {
        if (!list.getCell(RenameList::Directory, row).empty())
            paths.push_back(list.oldPath(row));
    }
    return paths;
}

// The command line as the program gets it; the arguments Qt takes out
// (-platform offscreen) are left to the two-process test, which runs Qt's own
// parsing for real.
void StartFilesTest::argumentsSplitAtDashes_data() {
    // argv is given without the program name, files is the expected list, and unknown is the
    // expected unknown option, empty when there is none.
    QTest::addColumn<QStringList>("argv");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("unknown");
    QTest::newRow("files") << QStringList{"a.jpg", "b c.jpg"} << QStringList{"a.jpg", "b c.jpg"}
                           << "";
    // After the first "--" every argument is a name, even a later "--", so five arguments give
    // four files.
    QTest::newRow("dashes make names of options")
        << QStringList{"a.jpg", "--", "-x.jpg", "--help", "--"}
        << QStringList{"a.jpg", "-x.jpg", "--help", "--"} << "";
    // Only "-x" is reported as the unknown option, and "--y" does not become a file either.
    QTest::newRow("an unknown option")
        << QStringList{"-x", "a.jpg", "--y"} << QStringList{"a.jpg"} << "-x";
    QTest::newRow("a lone dash is a name") << QStringList{"-"} << QStringList{"-"} << "";
    // A non-UTF-8 byte and a newline pass through unchanged, and "-%FF" is a name because it
    // follows "--".
    QTest::newRow("bytes as given") << QStringList{"%E9.jpg", "new%0Aline.jpg", "--", "-%FF"}
                                    << QStringList{"%E9.jpg", "new%0Aline.jpg", "-%FF"} << "";
    QTest::newRow("none") << QStringList{} << QStringList{} << "";
}

// The row is built as the program receives it: the program name first, decoded bytes, and a null
// pointer at the end. splitAtDashes returns Qt's share, with its own null terminator, and the
// names after the dashes, which fileArguments combines.
void StartFilesTest::argumentsSplitAtDashes() {
    QFETCH(QStringList, argv);
    QFETCH(QStringList, files);
    QFETCH(QString, unknown);
    argv.prepend(QStringLiteral("quorbel"));
    Paths storage = bytesOf(argv);
    // The pointers point into storage's strings, so storage must not grow or be reordered after
    // this loop.
    std::vector<char*> pointers;
    for (std::string& argument : storage)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    SplitArguments split = splitAtDashes(static_cast<int>(storage.size()), pointers.data());
    QCOMPARE(split.forQt.back(), nullptr);
    const FileArguments arguments =
        fileArguments(split.qtArgc(), split.forQt.data(), std::move(split.afterDashes));
    QCOMPARE(arguments.files, bytesOf(files));
    QCOMPARE(arguments.unknownOption, unknown.toStdString());
}

// "quorbel -- --help" names a file, and must not print the help instead.
void StartFilesTest::helpIsNoOptionAfterDashes() {
    // Both options sit behind "--", so they are file names, and answerInformationOptions must give
    // back no exit status.
    char program[] = "quorbel", dashes[] = "--", help[] = "--help", version[] = "--version";
    char* argv[] = {program, dashes, help, version, nullptr};
    QCOMPARE(answerInformationOptions(4, argv, Language::English), std::nullopt);
}

// Help or version into a full disk is a failure a script can see, not 0.
void StartFilesTest::informationIntoAFullDiskFails() {
    // Writes to /dev/full fail with "no space", so printing help or version there must yield
    // status 4. stdout is flushed before the swap, so earlier output still reaches the real
    // stream. The real descriptor is saved with dup and restored afterwards.
    char program[] = "quorbel", help[] = "--help", version[] = "--version";
    for (char* option : {help, version}) {
        char* argv[] = {program, option, nullptr};
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        QVERIFY(saved >= 0 && full >= 0);
        ::dup2(full, STDOUT_FILENO);
        ::close(full);
        const std::optional<int> status = answerInformationOptions(2, argv, Language::English);
        // This flush runs while descriptor 1 still points at /dev/full, so the buffered text fails
        // there. clearerr then drops the error flag, which would otherwise stay on stdout for the
        // rest of the run.
        std::fflush(stdout);
        std::clearerr(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        QCOMPARE(status, std::optional<int>(4));
    }
}

// The base folder is "/work/here". "." parts and doubled slashes are dropped, ".." is kept, and a
// trailing slash stays.
void StartFilesTest::pathsMadeAbsolute_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("absolute");
    QTest::newRow("relative") << "a.jpg"
                              << "/work/here/a.jpg";
    QTest::newRow("absolute") << "/x/a.jpg"
                              << "/x/a.jpg";
    QTest::newRow("dot parts") << "./sub//./a.jpg"
                               << "/work/here/sub/a.jpg";
    QTest::newRow("dot-dot kept") << "../a.jpg"
                                  << "/work/here/../a.jpg";
    QTest::newRow("folder keeps its slash") << "sub/"
                                            << "/work/here/sub/";
    QTest::newRow("blank and line break") << "a b%0A.jpg"
                                          << "/work/here/a b%0A.jpg";
    QTest::newRow("not UTF-8") << "%E9%FF.jpg"
                               << "/work/here/%E9%FF.jpg";
    // The table's "%2520" becomes "%20" through bytes, and absolutePaths decodes that once more
    // into a space; "%25E9" likewise ends as the single byte E9.
    QTest::newRow("file address, escapes as sent") << "file:///x/a%2520b%25E9.jpg"
                                                   << "/x/a b%E9.jpg";
    QTest::newRow("file address of this machine") << "file://localhost/x/a.jpg"
                                                  << "/x/a.jpg";
    // A file address for another host yields an empty string in its place, so the result still has
    // one entry per argument.
    QTest::newRow("another machine names nothing here") << "file://elsewhere.example/x/a.jpg"
                                                        << "";
    QTest::newRow("a name starting with a dash") << "-a.jpg"
                                                 << "/work/here/-a.jpg";
    // No name holds a NUL byte; cut there, the path would name another file.
    QTest::newRow("a file address with a NUL byte names nothing") << "file:///x/a.jpg%2500.txt"
                                                                  << "";
}

void StartFilesTest::pathsMadeAbsolute() {
    QFETCH(QString, argument);
    QFETCH(QString, absolute);
    QCOMPARE(absolutePaths({bytes(argument)}, "/work/here"), Paths{bytes(absolute)});
}

// In the order given; what is not a regular file is counted once in the
// status bar and nowhere else.
void StartFilesTest::commandLineFillsTheList_data() {
    // Arguments are names in the test folder. none is a null QString, meaning the status bar must
    // stay empty.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");
    const QString none;
    QTest::newRow("files in the order given") << QStringList{"b.jpg", "a.jpg", "c d.jpg"}
                                              << QStringList{"b.jpg", "a.jpg", "c d.jpg"} << none;
    QTest::newRow("names that are not plain text")
        << QStringList{"new%0Aline.jpg", "%E9t%E9.jpg", "-a.jpg"}
        << QStringList{"new%0Aline.jpg", "%E9t%E9.jpg", "-a.jpg"} << none;
    QTest::newRow("folders beside files are left out")
        << QStringList{"sub/", "b.jpg", "sub/inner.jpg"} << QStringList{"b.jpg", "sub/inner.jpg"}
        << "1 项不存在或不是普通文件,未调入列表";
    // The missing file, the named pipe and the path under a missing folder are counted together:
    // 3.
    QTest::newRow("missing paths and a pipe")
        << QStringList{"gone.jpg", "a.jpg", "pipe", "sub/gone/x.jpg"} << QStringList{"a.jpg"}
        << "3 项不存在或不是普通文件,未调入列表";
    // The repeat is dropped without a word in the status bar, and the first position is kept.
    QTest::newRow("a file named twice is listed once")
        << QStringList{"a.jpg", "b.jpg", "a.jpg"} << QStringList{"a.jpg", "b.jpg"} << none;
    // bytes turns "%00" into a NUL, so the argument is "a.jpg", NUL, ".txt". It must be counted as
    // missing, not taken as a.jpg.
    QTest::newRow("a path with a NUL byte is not the file before it")
        << QStringList{"a.jpg%00.txt", "b.jpg"} << QStringList{"b.jpg"}
        << "1 项不存在或不是普通文件,未调入列表";
    // Two folders beside a missing path are only counted, unlike the single folder in
    // aFolderAloneOpensTheDirectoryImport.
    QTest::newRow("nothing usable leaves the list")
        << QStringList{"gone.jpg", "sub/", "sub2/"} << QStringList{}
        << "3 项不存在或不是普通文件,未调入列表";
}

// The same tree is made for every row, and openStartFiles gets absolute paths directly. Neither a
// message box nor a dialog may appear for any row.
void StartFilesTest::commandLineFillsTheList() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    create({"a.jpg", "b.jpg", "c d.jpg", "new%0Aline.jpg", "%E9t%E9.jpg", "-a.jpg", "sub/",
            "sub/inner.jpg", "sub2/", "|pipe"});
    openStartFiles(*window_, pathsOf(arguments));
    QCOMPARE(listed(), pathsOf(rows));
    QCOMPARE(window_->statusText(), status);
    QVERIFY(fake_->messages.shown.empty());
    QCOMPARE(fake_->dialogs.runs, 0);
}

// The lone folder, even with a missing path beside it, runs the directory import dialog. The
// script clicks its OK button and returns the dialog's result as the run's answer. c.txt must stay
// out, and a.png must come before b.JPG although it was created after it.
void StartFilesTest::aFolderAloneOpensTheDirectoryImport() {
    create({"photos/", "photos/b.JPG", "photos/a.png", "photos/c.txt"});
    fake_->dialogs.scripts.push_back([](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbtnOk")), Qt::LeftButton);
        return dialog.result();
    });
    openStartFiles(*window_, pathsOf({"photos", "gone/"}));
    QCOMPARE(fake_->dialogs.runs, 1);
    QCOMPARE(listed(), pathsOf({"photos/a.png", "photos/b.JPG"}));
}

// The fill from arguments is one fill of the list, whatever their number.
void StartFilesTest::tenThousandArgumentsInOneFill() {
    // Zero padding to four digits gives "f9999.jpg" for i = 0 down to "f0000.jpg" for i = 9999, so
    // the given order is the reverse of name order. The list must keep the given order: 10,000
    // rows plus the fixed row make 10,001, and the last row's number reads "10000".
    QStringList names;
    for (int i = 0; i < 10'000; ++i)
        names << QStringLiteral("f%1.jpg").arg(9'999 - i, 4, 10, QLatin1Char('0'));
    create(names);
    const Paths paths = pathsOf(names);
    openStartFiles(*window_, paths);
    QCOMPARE(window_->renameList().RowCount(), 10'001);
    QCOMPARE(listed(), paths);
    QCOMPARE(window_->renameList().getCell(RenameList::Number, 10'000), std::string("10000"));
}

// takeSentFiles returns true, and an empty list is filled without a question. QTRY_COMPARE waits,
// so the fill may also finish later from the event loop.
void StartFilesTest::sentFilesFillAnEmptyList() {
    create({"a.jpg", "b.jpg"});
    QVERIFY(takeSentFiles(*window_, pathsOf({"b.jpg", "gone", "a.jpg"})));
    QTRY_COMPARE(listed(), pathsOf({"b.jpg", "a.jpg"}));
    QVERIFY(fake_->messages.shown.empty());
    QCOMPARE(window_->statusText(), QStringLiteral("1 项不存在或不是普通文件,未调入列表"));
}

// The list keeps its rows with what the user typed and what the last run
// said; the new files come after them, each file once.
void StartFilesTest::sentFilesAreOfferedForAdding_data() {
    // This is the answer the fake message box gives to the question about adding the files.
    QTest::addColumn<bool>("answer");
    QTest::newRow("added") << true;
    QTest::newRow("declined") << false;
}

void StartFilesTest::sentFilesAreOfferedForAdding() {
    QFETCH(bool, answer);
    create({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    window_->fillGrid(pathsOf({"a.jpg", "b.jpg"}));
    RenameList& list = window_->renameList();
    list.setCell(RenameList::NewName, 1, "typed");
    list.setCell(RenameList::Result, 2, "成功");
    fake_->messages.answers.push_back(answer);
    QVERIFY(takeSentFiles(*window_, pathsOf({"c.jpg", "a.jpg", "d.jpg", "sub/"})));
    QTRY_COMPARE(fake_->messages.shown.size(), std::size_t{1});
    QCOMPARE(fake_->messages.shown.front().kind, QStringLiteral("question"));
    QCOMPARE(fake_->messages.shown.front().text,
             QStringLiteral("在文件管理器中又选了 3 个文件。加入到列表中吗?"));
    if (answer) {
        QCOMPARE(listed(), pathsOf({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
        QCOMPARE(window_->statusText(), QStringLiteral("列表中加入了 2 个文件;1 项不存在或不是"
                                                       "普通文件,未调入列表"));
    } else {
        QCOMPARE(listed(), pathsOf({"a.jpg", "b.jpg"}));
        QCOMPARE(window_->statusText(), QString());
    }
    QCOMPARE(list.getCell(RenameList::NewName, 1), std::string("typed"));
    QCOMPARE(list.getCell(RenameList::Result, 2), std::string("成功"));
    QCOMPARE(list.getCell(RenameList::Number, list.RowCount() - 1),
             std::to_string(list.RowCount() - 1));
}

// While long work holds the window the files are refused at once, with a word
// in the status bar, and the list is the work's alone.
void StartFilesTest::sentFilesRefusedDuringLongWork() {
    // The zero-time timer fires only while work.run serves events, and the work body waits on
    // asked until that call has been made. So takeSentFiles certainly runs while the work holds
    // the window. taken starts true, so a false result proves the call ran and refused. qWait(50)
    // then gives any queued fill a chance to show up.
    create({"a.jpg", "b.jpg"});
    window_->fillGrid(pathsOf({"a.jpg"}));
    bool taken = true;
    QSemaphore asked;
    QTimer::singleShot(0, window_.get(), [&] {
        taken = takeSentFiles(*window_, pathsOf({"b.jpg"}));
        asked.release();
    });
    LongWork work(*window_, QStringLiteral("换名"));
    work.run([&](LongWork::Control&) { asked.acquire(); });
    QVERIFY(!taken);
    QCOMPARE(window_->statusText(), QStringLiteral("正在处理,没有加入另一次启动交来的 1 个文件"));
    QTest::qWait(50);
    QCOMPARE(listed(), pathsOf({"a.jpg"}));
    QVERIFY(fake_->messages.shown.empty());
}

// The later start is told its files are taken as soon as they arrive; work
// the user starts before their turn comes (a run, or the question about
// files sent just before) makes them wait for it, not vanish.
void StartFilesTest::takenFilesWaitForWorkStartedBeforeTheirTurn() {
    // takeSentFiles says yes at once, with a queued answer of true for the question. The work body
    // waits for a zero-time timer that fires inside work.run, so the work is running once the
    // event loop turns. Right after run the list is unchanged, and only later does b.jpg arrive,
    // after one question.
    create({"a.jpg", "b.jpg"});
    window_->fillGrid(pathsOf({"a.jpg"}));
    fake_->messages.answers.push_back(true);
    QVERIFY(takeSentFiles(*window_, pathsOf({"b.jpg"})));
    QSemaphore turnPassed;
    QTimer::singleShot(0, window_.get(), [&] { turnPassed.release(); });
    LongWork work(*window_, QStringLiteral("换名"));
    work.run([&](LongWork::Control&) { turnPassed.acquire(); });
    QCOMPARE(listed(), pathsOf({"a.jpg"}));
    QTRY_COMPARE(listed(), pathsOf({"a.jpg", "b.jpg"}));
    QCOMPARE(fake_->messages.shown.size(), std::size_t{1});
    QCOMPARE(window_->statusText(), QStringLiteral("列表中加入了 1 个文件"));
}

// QTEST_MAIN creates the application and runs each private slot between init and cleanup.
QTEST_MAIN(StartFilesTest)
#include "startfiles_test.moc"
