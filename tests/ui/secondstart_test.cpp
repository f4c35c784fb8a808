// SPDX-License-Identifier: GPL-3.0-or-later
// The program started a second time, as a file manager does for a new
// selection: the real quorbel in a process of its own hands its files to the
// window of this one.
#include "app/instancechannel.h"
#include "app/main.h"
#include "app/startfiles.h"
#include "support/fakeservices.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using namespace quorbel;

namespace {

using Paths = std::vector<std::string>;

std::string bytes(const QString& encoded) {
    return QByteArray::fromPercentEncoding(encoded.toLatin1()).toStdString();
}

// The process's address space in kB, as /proc/self/status gives it.
long addressSpaceKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').front().toLong();
    return -1;
}

// A socket file as a killed program leaves it: bound, never unlinked, and
// nobody listening.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class SecondStartTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aSecondStartAddsToTheOpenWindow();
    void aBusyWindowRefusesAndTheSecondStartSaysSo();
    void aStaleSocketIsReplaced();
    void aLiveWindowKeepsItsSocket();
    void aCountWithoutPathsHoldsNoMemory();

private:
    void create(const QStringList& names);
    std::string path(const QString& name) const {
        return files_->path().toStdString() + '/' + bytes(name);
    }
    Paths pathsOf(const QStringList& names) const {
        Paths paths;
        for (const QString& name : names)
            paths.push_back(path(name));
        return paths;
    }
    Paths listed() const;
    // Starts quorbel in the files' folder with these arguments (as bytes)
    // and serves this window's events until it ends; its exit status, or -1
    // when it had to be killed.
    int startAgain(const QStringList& arguments);

    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QTemporaryDir> files_;
    std::unique_ptr<test::FakeServices> fake_;
    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<InstanceChannel> channel_;
};

void SecondStartTest::init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    files_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid() && files_->isValid());
    // The key the program finds for itself, never the user's own window.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    fake_ = std::make_unique<test::FakeServices>();
    window_ = std::make_unique<TfrmMain>(fake_->services(), LocaleFormat{});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    channel_ = std::make_unique<InstanceChannel>(InstanceChannel::socketPathForThisSession());
    QCOMPARE(channel_->socketPath(), runtime_->filePath(QStringLiteral("quorbel-none.socket")));
    channel_->onFiles = [this](Paths paths) { return takeSentFiles(*window_, std::move(paths)); };
}

void SecondStartTest::cleanup() {
    channel_.reset();
    window_.reset();
    fake_.reset();
    // QDir cannot name the files whose names are not UTF-8.
    std::filesystem::remove_all(files_->path().toStdString());
    files_.reset();
    runtime_.reset();
}

void SecondStartTest::create(const QStringList& names) {
    for (const QString& name : names) {
        const int fd = ::open(path(name).c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
}

Paths SecondStartTest::listed() const {
    const RenameList& list = window_->renameList();
    Paths paths;
    for (int row = RenameList::FixedRows; row < list.RowCount(); ++row) {
        if (!list.getCell(RenameList::Directory, row).empty())
            paths.push_back(list.oldPath(row));
    }
    return paths;
}

int SecondStartTest::startAgain(const QStringList& arguments) {
    // Qt's own option in Qt's share of the command line, taken out by Qt.
    std::vector<std::string> storage{QUORBEL_PROGRAM, "-platform", "offscreen"};
    for (const QString& argument : arguments)
        storage.push_back(bytes(argument));
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, files_->path().toLocal8Bit().constData());
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, QUORBEL_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -2;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > 60'000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names arrive byte for byte, relative ones found from the folder the second
// start was made in; an empty list takes them at once, a list with files asks.
void SecondStartTest::aSecondStartAddsToTheOpenWindow() {
    create({"b.jpg", "a b.jpg", "new%0Aline.jpg", "%E9t%E9.jpg", "-dash.jpg", "c.jpg"});
    QVERIFY(channel_->listen());
    QCOMPARE(startAgain({"b.jpg", "a b.jpg", "new%0Aline.jpg", "%E9t%E9.jpg", "gone.jpg", "--",
                         "-dash.jpg"}),
             0);
    QTRY_COMPARE(listed(),
                 pathsOf({"b.jpg", "a b.jpg", "new%0Aline.jpg", "%E9t%E9.jpg", "-dash.jpg"}));
    QCOMPARE(window_->statusText(), QStringLiteral("1 项不存在或不是普通文件,未调入列表"));
    QVERIFY(fake_->messages.shown.empty());

    fake_->messages.answers.push_back(true);
    QCOMPARE(startAgain({path(QStringLiteral("c.jpg")).c_str(), "b.jpg"}), 0);
    QTRY_COMPARE(fake_->messages.shown.size(), std::size_t{1});
    QTRY_COMPARE(listed(), pathsOf({"b.jpg", "a b.jpg", "new%0Aline.jpg", "%E9t%E9.jpg",
                                    "-dash.jpg", "c.jpg"}));
}

void SecondStartTest::aBusyWindowRefusesAndTheSecondStartSaysSo() {
    create({"a.jpg"});
    int offered = 0;
    channel_->onFiles = [&offered](Paths) {
        ++offered;
        return false;
    };
    QVERIFY(channel_->listen());
    QCOMPARE(startAgain({"a.jpg"}), 1);
    QCOMPARE(offered, 1);
    QVERIFY(listed().empty());
}

// A program killed while it listened leaves its socket; the next start must
// neither hang on it nor fail to listen.
void SecondStartTest::aStaleSocketIsReplaced() {
    create({"a.jpg"});
    QVERIFY(leaveStaleSocket(channel_->socketPath()));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(channel_->send(pathsOf({"a.jpg"}), 5000), InstanceChannel::Sent::NoWindow);
    QVERIFY(clock.elapsed() < 4000);
    QVERIFY(channel_->listen());
    QCOMPARE(startAgain({"a.jpg"}), 0);
    QTRY_COMPARE(listed(), pathsOf({"a.jpg"}));
}

void SecondStartTest::aLiveWindowKeepsItsSocket() {
    create({"a.jpg"});
    QVERIFY(channel_->listen());
    InstanceChannel second(channel_->socketPath());
    QVERIFY(!second.listen());
    QCOMPARE(startAgain({"a.jpg"}), 0);
    QTRY_COMPARE(listed(), pathsOf({"a.jpg"}));
}

// A client of the same user that names ten million paths and sends none
// must not make the window set aside room for them all (320 MB of strings).
void SecondStartTest::aCountWithoutPathsHoldsNoMemory() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer maps its own memory, so the address space tells nothing");
#endif
    QVERIFY(channel_->listen());
    const long before = addressSpaceKb();
    QVERIFY(before > 0);
    QLocalSocket client;
    client.connectToServer(channel_->socketPath());
    QVERIFY(client.waitForConnected(5000));
    client.write("quorbel-files 1\n10000000\n");
    QVERIFY(client.waitForBytesWritten(5000));
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    const long grown = addressSpaceKb() - before;
    QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
    client.abort();
    create({"a.jpg"});
    QCOMPARE(startAgain({"a.jpg"}), 0);
    QTRY_COMPARE(listed(), pathsOf({"a.jpg"}));
}

QTEST_MAIN(SecondStartTest)
#include "secondstart_test.moc"
