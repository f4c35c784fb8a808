// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appicons.h"
#include "app/instancechannel.h"
#include "app/links.h"
#include "app/main.h"
#include "app/programoptions.h"
#include "app/startfiles.h"
#include "app/systemlocale.h"
#include "app/userlanguage.h"
#include "platform/desktopshellopener.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/messageboxes.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QStyle>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Starts with a 4096-byte buffer and doubles it while getcwd fails with ERANGE. Any other failure
// gives an empty string. On success, the string is cut at getcwd's terminating null.
std::string workingDirectory() {
    std::string folder(4096, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

// What a later start says when the open window did not take its files.
int reportNotSent(quorbel::InstanceChannel::Sent sent, quorbel::Language language) {
    constexpr quorbel::CoreText refused{
        "quorbel: 已打开的窗口正在处理,没有加入这些文件。\n",
        "quorbel: the open window is busy; the files were not added.\n"};
    constexpr quorbel::CoreText noAnswer{"quorbel: 已打开的窗口没有回答。\n",
                                         "quorbel: the open window did not answer.\n"};
    // Only Refused gets the busy message. Every other outcome that reaches here gets the no-answer
    // one, and both exit with 1.
    const bool wasRefused = sent == quorbel::InstanceChannel::Sent::Refused;
    std::fputs((wasRefused ? refused : noAnswer).in(language), stderr);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // QLocale reads the locale from the environment, with no application yet.
    const quorbel::Language language =
        quorbel::chooseUserLanguage(QLocale::system(), qgetenv("QUORBEL_LANG"));
    // --help and --version are answered before any QApplication exists, so they need none. An
    // empty result means neither was asked for.
    if (const std::optional<int> status = quorbel::answerInformationOptions(argc, argv, language))
        return *status;
    // Qt's share of the arguments is decoded by Qt, lossily for names that are
    // not UTF-8; the files are read from argv's own bytes.
    quorbel::SplitArguments split = quorbel::splitAtDashes(argc, argv);
    // QApplication takes argc by reference and removes the arguments it consumes, so fileArguments
    // sees only what Qt left.
    int qtArgc = split.qtArgc();
    QApplication app(qtArgc, split.forQt.data());
    quorbel::FileArguments arguments =
        quorbel::fileArguments(qtArgc, split.forQt.data(), std::move(split.afterDashes));
    if (!arguments.unknownOption.empty())
        return quorbel::reportUnknownOption(arguments.unknownOption, language);
    const std::vector<std::string> startFiles =
        quorbel::absolutePaths(std::move(arguments.files), workingDirectory());
    quorbel::InstanceChannel channel(quorbel::InstanceChannel::socketPathForThisSession());
    // Taken means a running window accepted the files, and this process ends with 0. NoWindow
    // means this process becomes the window.
    const quorbel::InstanceChannel::Sent sent = channel.sendOrListen(startFiles);
    if (sent == quorbel::InstanceChannel::Sent::Taken)
        return 0;
    if (sent != quorbel::InstanceChannel::Sent::NoWindow)
        return reportNotSent(sent, language);
    // The application name is set only once this process is the window. The messages above carry
    // their own fixed prefix.
    QApplication::setApplicationName(QStringLiteral("Quorbel"));
    // Lets the desktop match the window to its launcher entry and icon.
    QApplication::setDesktopFileName(QStringLiteral("org.example.quorbel"));
    QApplication::setWindowIcon(quorbel::programIcon());
    quorbel::installUserLanguage(app);
    // The families are tried in the order given, at 12 pixels, for every widget of the
    // application.
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    QApplication::setFont(font);

    quorbel::DesktopShellOpener shell;
    quorbel::QtMessageBoxes messages;
    quorbel::QtFileDialogs files;
    quorbel::ModalDialogRunner dialogs;
    quorbel::Services services{&shell, &messages, &files, &dialogs, {}};
    services.links = quorbel::links::configured();
    quorbel::TfrmMain window(services, quorbel::systemLocaleFormat());
    // The window's size at construction is centred in the primary screen's available area.
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           app.primaryScreen()->availableGeometry()));
    // Files sent by later starts reach this window through takeSentFiles. The lambda holds the
    // window by reference.
    channel.onFiles = [&window](std::vector<std::string> paths) {
        return quorbel::takeSentFiles(window, std::move(paths));
    };
    window.show();
    window.offerUndoOfUnfinishedRun();
    // After the question about an unfinished run, which concerns other files.
    window.runGuarded([&] { quorbel::openStartFiles(window, startFiles); });
    return app.exec();
}
