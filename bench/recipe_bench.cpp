// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main.h"
#include "app/recipecommand.h"
#include "global/pathsplit.h"
#include "numbering/freenames.h"
#include "platform/filedialogs.h"
#include "platform/posixfilesystem.h"
#include "platform/services.h"
#include "recipe/recipechain.h"
#include "recipe/recipedialog.h"
#include "recipe/rowfields.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamelist.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <time.h>

namespace {

namespace fs = std::filesystem;

// Ten real, empty folders, so each is listed once as a preview lists them.
struct Folders {
    std::string root;
    Folders() {
        std::string pattern = (fs::temp_directory_path() / "quorbel-recipe-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        for (int i = 0; i < 10; ++i)
            fs::create_directory(root + "/d" + std::to_string(i));
    }
    ~Folders() { fs::remove_all(root); }
};

// Names as a lab or a phone gives them in China: Chinese words, Latin, digits.
std::vector<std::string> chineseNames(const std::string& root, int count) {
    static const char* const words[] = {"样品",   "测序", "报告", "北京", "上海", "实验",
                                        "第一组", "照片", "旅行", "重庆", "银行", "绿色",
                                        "数据",   "结果", "分析", "长城"};
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        paths.push_back(root + "/d" + std::to_string(i % 10) + "/" + words[i % 16] + "IMG_" +
                        words[(i / 16) % 16] + std::to_string(i % 997) + ".jpg");
    return paths;
}

quorbel::Recipe fiveSteps() {
    using namespace quorbel;
    Recipe recipe;
    recipe.onClash = OnClash::Suffix;
    RecipeStep replace = stepOf(StepKind::Replace);
    replace.find = "IMG_";
    replace.with = "_";
    RecipeStep pinyin = stepOf(StepKind::Pinyin);
    pinyin.separator = "-";
    RecipeStep title = stepOf(StepKind::Case);
    title.caseMode = CaseMode::Title;
    RecipeStep named = stepOf(StepKind::Template);
    named.pattern = "{name}_{n:03}";
    named.per = "folder";
    recipe.steps = {replace, pinyin, title, named};
    return recipe;
}

// The whole preview of a five-step recipe (replace, pinyin, case, a template
// with a counter per folder, clash suffixes) over 100,000 Chinese names, as
// the command line makes it: the chain compiled, the folders listed, every
// row named.
void BM_RecipePreviewChinese(benchmark::State& state) {
    const Folders folders;
    quorbel::RenameList list;
    list.fill(chineseNames(folders.root, static_cast<int>(state.range(0))), quorbel::posixPathRule);
    const quorbel::Recipe recipe = fiveSteps();
    for (auto _ : state) {
        quorbel::RecipeChain chain(recipe, list.locale());
        quorbel::FolderNames names(quorbel::posixFileSystem());
        quorbel::RowFields fields(list, {});
        const quorbel::RecipeNames result = chain.preview(list, names, fields);
        benchmark::DoNotOptimize(result.changed);
    }
}
BENCHMARK(BM_RecipePreviewChinese)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same chain previewed again, as the window does at each key: compiled
// steps, listings and read fields kept.
void BM_RecipePreviewAgain(benchmark::State& state) {
    const Folders folders;
    quorbel::RenameList list;
    list.fill(chineseNames(folders.root, static_cast<int>(state.range(0))), quorbel::posixPathRule);
    quorbel::RecipeChain chain(fiveSteps(), list.locale());
    quorbel::FolderNames names(quorbel::posixFileSystem());
    quorbel::RowFields fields(list, {});
    for (auto _ : state) {
        const quorbel::RecipeNames result = chain.preview(list, names, fields);
        benchmark::DoNotOptimize(result.changed);
    }
}
BENCHMARK(BM_RecipePreviewAgain)->Arg(100000)->Unit(benchmark::kMillisecond);

// The recipe panel over the shown window's 100,000 rows, its find and
// replace step chosen, the whole list named once.
struct PanelOverWindow {
    Folders folders;
    quorbel::QtFileDialogs files;
    quorbel::TfrmMain window{quorbel::Services{}, quorbel::LocaleFormat{}};
    std::unique_ptr<quorbel::TfrmRecipe> panel;
    QLineEdit* with = nullptr;

    explicit PanelOverWindow(int rows, int scrollTo) {
        window.show();
        window.fillGrid(chineseNames(folders.root, rows));
        window.advGrid()->scrollTo(window.advGrid()->model()->index(scrollTo, 0),
                                   QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        panel = std::make_unique<quorbel::TfrmRecipe>(window.renameList(),
                                                      quorbel::posixFileSystem(), files, &window);
        const quorbel::RenameGrid* grid = window.advGrid();
        panel->setLastRowInView([grid] { return quorbel::lastRowInView(*grid); });
        panel->setRecipe(fiveSteps());
        panel->lbSteps()->setCurrentRow(0);
        with = qobject_cast<QLineEdit*>(
            panel->settingsForm()->itemAt(1, QFormLayout::FieldRole)->widget());
        waitForWholeList();
    }
    // One key in the replacement text; returns the milliseconds until the
    // rows in view are named and the grid has drawn them, and adds the
    // window thread's own CPU time for that to threadMs (the wall time on a
    // loaded machine is mostly waiting for a core).
    double key(int round, double& threadMs) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = threadCpuMs();
        with->setText(round % 2 == 0 ? QStringLiteral("_") : QStringLiteral("-"));
        window.advGrid()->viewport()->repaint();
        threadMs += threadCpuMs() - cpuBefore;
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    static double threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    void waitForWholeList() {
        while (!panel->wholeListNamed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

// A key in the recipe panel's settings until the grid has repainted the rows
// in view with the new names, at the top of 100,000 rows (the whole list is
// then named in the background; each round waits for it, untimed, so the
// rounds do not pile up).
void BM_RecipeKeyToRowsInView(benchmark::State& state) {
    PanelOverWindow shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int round = 0;
    double threadMs = 0;
    for (auto _ : state) {
        state.SetIterationTime(shown.key(round++, threadMs) / 1000.0);
        shown.waitForWholeList();
    }
    state.counters["window_thread_cpu_ms"] = threadMs / static_cast<double>(round);
}
BENCHMARK(BM_RecipeKeyToRowsInView)
    ->Args({100000, 0})
    ->Args({100000, 3000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same key until the whole list carries the new names, as the rows in
// view far down the list wait for it.
void BM_RecipeKeyToWholeList(benchmark::State& state) {
    PanelOverWindow shown(static_cast<int>(state.range(0)), 0);
    int round = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        double threadMs = 0;
        shown.key(round++, threadMs);
        shown.waitForWholeList();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_RecipeKeyToWholeList)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
