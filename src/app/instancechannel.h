// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace quorbel {

// The way from a later start of the program to the window that is open
// already, so that files chosen in a file manager land in that window instead
// of a second one that would race it for the same files. One local socket per
// user and display; the window listens on it, a later start sends its files
// (absolute paths, as bytes) and learns whether the window took them.
//
// Whoever is about to listen holds a lock file meanwhile, so two programs
// started at once do not both listen; a socket left behind by a program that
// was killed answers no connection and is replaced.
class InstanceChannel : public QObject {
public:
    enum class Sent {
        Taken,    // the window has them and will offer them to the user
        Refused,  // the window is busy (a run or undo) and did not take them
        NoWindow, // nobody listens: this start opens the window itself
        NoAnswer, // a window listens but did not answer in time
    };

    // The socket for this user and display: in $XDG_RUNTIME_DIR when it is
    // set, else in the temporary folder under the user's id.
    static QString socketPathForThisSession();

    explicit InstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Every start: with files, hands them to the window listening; where
    // there is none (or there are no files), listens itself unless another
    // program does. The lock is held from the look to the listen.
    Sent sendOrListen(const std::vector<std::string>& paths);

    // A later start: hands the files to the window listening, if any.
    Sent send(const std::vector<std::string>& paths, int timeoutMs = 10000);

    // The first start: listens from now on, unless another program does;
    // true when this one listens.
    bool listen();

    // Called for each set of files received; returns whether they were taken.
    std::function<bool(std::vector<std::string>)> onFiles;

    const QString& socketPath() const { return socketPath_; }

private:
    class Connection;

    void accept();

    QString socketPath_;
    QLocalServer server_;
};

} // namespace quorbel
