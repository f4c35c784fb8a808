// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instancechannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <utility>

namespace quorbel {
namespace {

constexpr char header[] = "quorbel-files 1\n";
constexpr char taken[] = "taken\n";
constexpr char refused[] = "refused\n";
// Far above any selection a file manager hands over, low enough that a stray
// client cannot make the window hold gigabytes.
constexpr std::size_t maxPaths = 10'000'000;
constexpr qsizetype maxBytes = qsizetype{1} << 30;

// Only the user's own programs talk on the channel, also when the socket lies
// in the shared temporary folder.
bool peerIsThisUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
        0)
        return false;
    return credentials.uid == ::getuid();
}

// Keeps letters, digits, "." and "-" of the display's name: ":0" gives "_0".
QString fileNameOf(const QByteArray& display) {
    QString name;
    for (const char c : display) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        name += plain ? QLatin1Char(c) : QLatin1Char('_');
    }
    return name;
}

} // namespace

// One connection on the window's side: reads the header, the count and the
// paths, then answers once and closes.
class InstanceChannel::Connection : public QObject {
public:
    Connection(InstanceChannel& channel, QLocalSocket* socket)
        : QObject(&channel), channel_(channel), socket_(socket) {
        socket_->setParent(this);
        connect(socket_, &QLocalSocket::readyRead, this, &Connection::read);
        connect(socket_, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void read() {
        if (answered_)
            return;
        buffer_ += socket_->readAll();
        if (buffer_.size() > maxBytes)
            return drop();
        if (!count_ && !readHeader())
            return;
        if (count_ && !readPaths())
            return;
    }

    // False until the header and the count are in; drops a stranger.
    bool readHeader() {
        const qsizetype headerSize = sizeof header - 1;
        if (buffer_.size() < headerSize) {
            if (!QByteArray(header).startsWith(buffer_))
                drop();
            return false;
        }
        if (!buffer_.startsWith(header)) {
            drop();
            return false;
        }
        const qsizetype end = buffer_.indexOf('\n', headerSize);
        if (end < 0)
            return false;
        std::size_t count = 0;
        const char* first = buffer_.constData() + headerSize;
        const char* last = buffer_.constData() + end;
        const auto [stop, error] = std::from_chars(first, last, count);
        if (error != std::errc() || stop != last || count > maxPaths) {
            drop();
            return false;
        }
        // No room is set aside for the count: it is only a claim until the
        // paths arrive, and each arrives as bytes the buffer already holds.
        count_ = count;
        buffer_.remove(0, end + 1);
        return true;
    }

    bool readPaths() {
        qsizetype start = 0;
        while (paths_.size() < *count_) {
            const qsizetype end = buffer_.indexOf('\0', start);
            if (end < 0)
                break;
            paths_.emplace_back(buffer_.constData() + start, static_cast<std::size_t>(end - start));
            start = end + 1;
        }
        buffer_.remove(0, start);
        if (paths_.size() < *count_)
            return false;
        answer();
        return true;
    }

    void answer() {
        answered_ = true;
        const bool wasTaken = channel_.onFiles && channel_.onFiles(std::move(paths_));
        socket_->write(wasTaken ? taken : refused);
        socket_->disconnectFromServer();
    }

    void drop() {
        socket_->abort();
        deleteLater();
    }

    InstanceChannel& channel_;
    QLocalSocket* socket_;
    QByteArray buffer_;
    std::optional<std::size_t> count_;
    std::vector<std::string> paths_;
    bool answered_ = false;
};

QString InstanceChannel::socketPathForThisSession() {
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    const QString key = fileNameOf(display.isEmpty() ? QByteArray("none") : display);
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/quorbel-%1.socket").arg(key);
    return QDir::tempPath() + QStringLiteral("/quorbel-%1-%2.socket").arg(::getuid()).arg(key);
}

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

InstanceChannel::~InstanceChannel() = default;

InstanceChannel::Sent InstanceChannel::sendOrListen(const std::vector<std::string>& paths) {
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    // A lock left by a killed program is taken over once its holder is gone.
    lock.tryLock(5000);
    if (!paths.empty()) {
        const Sent sent = send(paths);
        if (sent != Sent::NoWindow)
            return sent;
    }
    listen();
    return Sent::NoWindow;
}

InstanceChannel::Sent InstanceChannel::send(const std::vector<std::string>& paths, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs) || !peerIsThisUser(socket.socketDescriptor()))
        return Sent::NoWindow;
    QByteArray message(header);
    message += QByteArray::number(static_cast<qulonglong>(paths.size())) + '\n';
    for (const std::string& path : paths) {
        message.append(path.data(), static_cast<qsizetype>(path.size()));
        message += '\0';
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return Sent::NoAnswer;
    }
    QByteArray reply;
    while (!reply.endsWith('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return Sent::NoAnswer;
        reply += socket.readAll();
    }
    return reply == taken ? Sent::Taken : Sent::Refused;
}

// Qt puts its socket in place even over one a live window listens on, so
// the socket is first tried: a window still listening answers at once, one
// left by a killed program refuses the connection and is replaced.
bool InstanceChannel::listen() {
    if (server_.isListening())
        return true;
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(1000))
        return false;
    QLocalServer::removeServer(socketPath_);
    return server_.listen(socketPath_);
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new Connection(*this, socket);
    }
}

} // namespace quorbel
