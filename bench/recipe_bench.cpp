// SPDX-License-Identifier: GPL-3.0-or-later
#include "global/pathsplit.h"
#include "numbering/freenames.h"
#include "platform/posixfilesystem.h"
#include "recipe/recipechain.h"
#include "recipe/rowfields.h"
#include "renamelist/renamelist.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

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

} // namespace
