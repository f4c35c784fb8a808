// SPDX-License-Identifier: GPL-3.0-or-later
// quorbel started with files on its command line: from argv to the list shown
// in the window, paired in each iteration with a window started empty.
#include "app/main.h"
#include "app/programoptions.h"
#include "app/startfiles.h"
#include "platform/messageboxes.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Real files, named as a camera names them, made once for the whole run.
const QTemporaryDir& photoFolder(int count) {
    static QTemporaryDir folder;
    static int made = 0;
    for (; made < count; ++made) {
        const std::string path =
            folder.path().toStdString() + "/IMG_" + std::to_string(10'000 + made) + ".jpg";
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        ::close(fd);
    }
    return folder;
}

// The program's own steps after QApplication: the arguments sorted out, made
// absolute, the window shown and filled, and one round of painting.
double startMs(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    std::vector<std::string> copy = argv;
    std::vector<char*> pointers;
    for (std::string& argument : copy)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const auto start = Clock::now();
    quorbel::SplitArguments split =
        quorbel::splitAtDashes(static_cast<int>(copy.size()), pointers.data());
    quorbel::FileArguments arguments =
        quorbel::fileArguments(split.qtArgc(), split.forQt.data(), std::move(split.afterDashes));
    const std::vector<std::string> files =
        quorbel::absolutePaths(std::move(arguments.files), workingDirectory);
    quorbel::QtMessageBoxes messages;
    quorbel::Services services;
    services.messages = &messages;
    {
        quorbel::TfrmMain window(services, quorbel::LocaleFormat{});
        window.show();
        quorbel::openStartFiles(window, files);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.renameList().RowCount());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_StartWithFilesPaired(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string folder = photoFolder(count).path().toStdString();
    std::vector<std::string> argv{"quorbel"};
    for (int i = 0; i < count; ++i)
        argv.push_back("IMG_" + std::to_string(10'000 + i) + ".jpg");
    const std::vector<std::string> empty{"quorbel"};
    double emptyTotal = 0;
    double filesTotal = 0;
    for (auto _ : state) {
        const double emptyMs = startMs(empty, folder);
        const double filesMs = startMs(argv, folder);
        emptyTotal += emptyMs;
        filesTotal += filesMs;
        state.SetIterationTime(filesMs / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = emptyTotal / n;
    state.counters["files_ms"] = filesTotal / n;
    state.counters["fill_ms"] = (filesTotal - emptyTotal) / n;
}
BENCHMARK(BM_StartWithFilesPaired)
    ->Arg(10'000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
