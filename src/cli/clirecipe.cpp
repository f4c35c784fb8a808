// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clirecipe.h"

#include "cli/clioptions.h"
#include "cli/diagnostics.h"
#include "cli/recordreader.h"
#include "config/version.h"
#include "global/coretext.h"
#include "numbering/freenames.h"
#include "numbering/integerreading.h"
#include "platform/posixfilesystem.h"
#include "recipe/recipechain.h"
#include "recipe/recipefile.h"
#include "recipe/rowfields.h"
#include "renamelist/renamelist.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace quorbel {
namespace {

// Thrown by recipeOfLine when --recipe comes with any step option, since the file is then the
// whole chain.
constexpr CoreText recipeWithRules{"--recipe 不能与规则选项同时给出",
                                   "--recipe cannot be given with rule options"};
// --save-recipe with no steps on the line; a line with --recipe is turned away earlier by
// UsageError, or returns the file's recipe.
constexpr CoreText noSteps{"没有要保存的步骤: 请给出规则选项或 --recipe",
                           "no steps to save: give rule options or --recipe"};
// %1 is the name as typed and %2 the recipes folder that was searched.
constexpr CoreText noRecipeNamed{"--recipe: 找不到配方“%1”(也找过 %2)",
                                 "--recipe: no recipe \"%1\" (looked in %2 too)"};
// %1 names the option, so the same text can serve any option that takes a place.
constexpr CoreText badPlace{
    "%1: 位置“%2”应是 N、end、end-N、before:文字 或 after:文字",
    "%1: the place \"%2\" must be N, end, end-N, before:TEXT or after:TEXT"};
constexpr CoreText badRemove{
    "--remove: “%1”应是 digits、blanks、punctuation、outside:字符、N:个数 或 end-N:个数",
    "--remove: \"%1\" must be digits, blanks, punctuation, outside:CHARS, N:COUNT or end-N:COUNT"};
constexpr CoreText saved{"配方已保存到 %1", "Recipe saved to %1"};
// Written into each saved recipe with projectVersion filled in.
constexpr CoreText madeBy{"由 quorbel-cli %1 写出的换名配方",
                          "A rename recipe made by quorbel-cli %1"};

// The options that are steps of the chain, each taking this many values.
const std::map<std::string, int> stepOptions{
    {"--replace", 2},        {"--date", 1},       {"--template", 1}, {"--map", 1},
    {"--plate", 1},          {"--case", 1},       {"--pinyin", 0},   {"--to-simplified", 0},
    {"--to-traditional", 0}, {"--translit", 0},   {"--insert", 2},   {"--remove", 1},
    {"--trim", 0},           {"--pad-numbers", 1}};

// These five also work as standalone rules in the rename path, so a line holding just one of them
// and no recipe option needs no chain.
bool isOwnRule(const std::string& option) {
    return option == "--replace" || option == "--date" || option == "--template" ||
           option == "--map" || option == "--plate";
}

// readInteger yields an int32; anything it cannot read, such as "x" for --step, becomes a
// UsageError that names both the option and the text.
int readWhole(const std::string& option, const std::string& text) {
    const std::optional<std::int32_t> value = readInteger(text);
    if (!value)
        throw UsageError(
            CoreText{"%1 必须是整数,而不是“%2”", "%1 must be an integer, not \"%2\""}.fill(
                {option, text}));
    return *value;
}

// N, end, end-N: a count of characters from the start or the end.
bool readPosition(const std::string& text, RecipeStep& step) {
    std::string number = text;
    // Any text starting with "end" is read as counting from the end, so "endx" falls through to
    // the end- check and is refused.
    step.fromEnd = text.rfind("end", 0) == 0;
    if (step.fromEnd) {
        // A bare "end" means position 0 from the end.
        if (text == "end") {
            step.position = 0;
            return true;
        }
        if (text.rfind("end-", 0) != 0)
            return false;
        number = text.substr(4);
    }
    const std::optional<std::int32_t> value = readInteger(number);
    // An empty number or a leading sign is refused even where readInteger would accept it, so
    // "end--3" and "+2" both fail. "end-3" gives fromEnd true and position 3, while "5" gives
    // position 5 from the start.
    if (!value || *value < 0 || number.empty() || number[0] == '-' || number[0] == '+')
        return false;
    step.position = *value;
    return true;
}

// A before: or after: prefix makes the rest of the text the anchor; anything else must read as a
// position, or the place is refused.
RecipeStep insertStep(const std::string& text, const std::string& place) {
    RecipeStep step = stepOf(StepKind::Insert);
    step.text = text;
    if (place.rfind("before:", 0) == 0)
        step.before = place.substr(7);
    else if (place.rfind("after:", 0) == 0)
        step.after = place.substr(6);
    else if (!readPosition(place, step))
        throw UsageError(badPlace.fill({"--insert", place}));
    // An anchor with nothing after its colon, such as "before:", is refused. Only the first colon
    // counts, so "after::" keeps ":" as its anchor.
    if ((place.rfind("before:", 0) == 0 || place.rfind("after:", 0) == 0) &&
        place.find(':') + 1 == place.size())
        throw UsageError(badPlace.fill({"--insert", place}));
    return step;
}

// Three forms are tried in order: a named kind, outside:CHARS, and a range N:COUNT or end-N:COUNT.
// For example, "end-2:3" gives fromEnd true, position 2 and count 3.
RecipeStep removeStep(const std::string& what) {
    RecipeStep step = stepOf(StepKind::Remove);
    // Range and Outside are refused as bare names, because they need the values that the later
    // forms parse.
    if (const auto named = removeNamed(what);
        named && *named != RemoveWhat::Range && *named != RemoveWhat::Outside) {
        step.remove = *named;
        return step;
    }
    if (what.rfind("outside:", 0) == 0) {
        step.remove = RemoveWhat::Outside;
        step.keep = what.substr(8);
        return step;
    }
    const std::size_t colon = what.find(':');
    // The part before the first colon goes through readPosition, so it follows the same N, end or
    // end-N rules as --insert.
    if (colon == std::string::npos || !readPosition(what.substr(0, colon), step))
        throw UsageError(badRemove.fill({what}));
    const std::optional<std::int32_t> count = readInteger(what.substr(colon + 1));
    // A negative count is refused; zero passes this check.
    if (!count || *count < 0)
        throw UsageError(badRemove.fill({what}));
    step.count = *count;
    return step;
}

// Options shared by the whole line, such as --regex, --start, --sheet and --block, are read from
// o, so two steps of the same kind get the same settings. A name not handled below returns a
// default RecipeStep.
RecipeStep stepOfOption(const std::string& option, const std::vector<std::string>& values,
                        const CliOptions& o) {
    // at() throws if fewer values arrive than a step reads; recipeOfLine passes exactly the count
    // stepOptions lists.
    const auto value = [&values](std::size_t i) { return values.at(i); };
    RecipeStep step;
    if (option == "--replace") {
        step = stepOf(StepKind::Replace);
        step.find = value(0);
        step.with = value(1);
        step.regex = o.regex;
        step.ignoreCase = o.ignoreCase;
    } else if (option == "--date") {
        step = stepOf(StepKind::Date);
        step.pattern = value(0);
    } else if (option == "--template") {
        step = stepOf(StepKind::Template);
        step.pattern = value(0);
        step.start = readWhole("--start", o.start);
        step.step = readWhole("--step", o.step);
        step.per = o.counterPer;
    } else if (option == "--map") {
        step = stepOf(StepKind::Map);
        step.workbook = value(0);
        step.sheet = o.sheet;
        step.keyColumn = o.key;
        step.valueColumn = o.value;
    } else if (option == "--plate") {
        step = stepOf(StepKind::Plate);
        step.workbook = value(0);
        step.sheet = o.sheet;
        // With no --block the first block is used.
        step.block = o.block.empty() ? 1 : readWhole("--block", o.block);
        // Under --well-from-file, wells are matched on the file's well field.
        step.keyField = o.wellFromFile ? "well" : "";
    } else if (option == "--case") {
        step = stepOf(StepKind::Case);
        // The dereference relies on the IsMember check in addRecipeOptions, which allows only the
        // four case names.
        step.caseMode = *caseNamed(value(0));
    } else if (option == "--pinyin") {
        step = stepOf(StepKind::Pinyin);
        step.tones = *tonesNamed(o.pinyinTones);
        step.separator = o.pinyinSeparator;
        step.capitals = o.pinyinCapitals;
    } else if (option == "--to-simplified" || option == "--to-traditional") {
        step = stepOf(StepKind::Chinese);
        step.toTraditional = option == "--to-traditional";
    } else if (option == "--translit") {
        step = stepOf(StepKind::Translit);
    } else if (option == "--insert") {
        step = insertStep(value(0), value(1));
    } else if (option == "--remove") {
        step = removeStep(value(0));
    } else if (option == "--trim") {
        step = stepOf(StepKind::Trim);
    } else if (option == "--pad-numbers") {
        step = stepOf(StepKind::Pad);
        step.width = readWhole("--pad-numbers", value(0));
    }
    return step;
}

// XDG_CONFIG_HOME counts only when it is an absolute path; otherwise $HOME/.config is used, which
// becomes "/.config" when HOME is unset.
std::string configHome() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

bool isFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes and a directory does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A path as given, else a name among the user's recipes, with or without .toml.
std::string recipePath(const std::string& given) {
    // Any name holding a slash is kept as a path even if it does not exist, leaving readRecipeFile
    // to report it. For example, "tidy" is tried as recipes/tidy and then recipes/tidy.toml under
    // the config folder.
    if (isFile(given) || given.find('/') != std::string::npos)
        return given;
    const std::string folder = configHome() + "/quorbel/recipes/";
    for (const std::string& path : {folder + given, folder + given + ".toml"})
        if (isFile(path))
            return path;
    throw UsageError(noRecipeNamed.fill({given, folder}));
}

// A UsageError from recipePath passes through; a refused file becomes a UsageError.
Recipe recipeOfFile(const CliOptions& o) {
    try {
        Recipe recipe = readRecipeFile(recipePath(o.recipe));
        if (!o.onClash.empty())
            recipe.onClash = o.onClash == "suffix" ? OnClash::Suffix : OnClash::Fail;
        return recipe;
    } catch (const RecipeFileError& error) {
        throw UsageError(error.what());
    }
}

} // namespace

// The step options are bound to no variable: recipeOfLine reads their values later from the
// parser's order of notes and results, so the order on the line becomes the order of the chain.
void addRecipeOptions(CLI::App& app, CliOptions& o) {
    const auto text = [](const CoreText& words) { return std::string(words.text()); };
    // Sets TakeLast and the placeholder, and returns the option so it can be passed straight
    // through.
    const auto repeatable = [](CLI::Option* option, const char* what) {
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->option_text(what);
        return option;
    };
    repeatable(app.add_option("--case")
                   ->description(
                       text({"配方的一步: 把名称改为小写、大写、词首大写或句首大写\n(任何文字)。  "
                             "示例: --case lower",
                             "A step of the recipe: the name in lower, upper, title or\nsentence "
                             "case (any script).  Example: --case lower"}))
                   ->check(CLI::IsMember({"lower", "upper", "title", "sentence"})),
               "lower|upper|title|sentence");
    repeatable(
        app.add_flag("--pinyin")
            ->description(text(
                {"一步: 汉字转为拼音,默认为不带声调的 ASCII。\n示例: --pinyin --pinyin-separator _",
                 "A step: Chinese characters as pinyin, plain ASCII by\ndefault.  Example: "
                 "--pinyin --pinyin-separator _"})),
        "");
    app.add_option("--pinyin-tones", o.pinyinTones,
                   text({"--pinyin 的声调: none(默认)、marks(zhōng)或\nnumbers(zhong1)。  示例: "
                         "--pinyin-tones marks",
                         "Tones of --pinyin: none (the default), marks (zhōng) or\nnumbers "
                         "(zhong1).  Example: --pinyin-tones marks"}))
        ->check(CLI::IsMember({"none", "marks", "numbers"}))
        ->option_text("none|marks|numbers");
    app.add_option(
           "--pinyin-separator", o.pinyinSeparator,
           text({"--pinyin 在相连的两个音节之间写的文字(默认没有)。\n示例: --pinyin-separator ' '",
                 "Text --pinyin writes between two syllables in a row (none by\ndefault).  "
                 "Example: --pinyin-separator ' '"}))
        ->option_text("TEXT");
    app.add_flag(
           "--pinyin-capitals", o.pinyinCapitals,
           text({"--pinyin 的每个音节以大写字母开头。  示例: --pinyin-capitals",
                 "Each syllable of --pinyin starts with a capital.  Example: --pinyin-capitals"}))
        ->option_text("");
    repeatable(
        app.add_flag("--to-simplified")
            ->description(text(
                {"一步: 繁体中文转为简体(OpenCC)。  示例: --to-simplified",
                 "A step: Traditional Chinese to Simplified (OpenCC).\nExample: --to-simplified"})),
        "");
    repeatable(app.add_flag("--to-traditional")
                   ->description(text({"一步: 简体中文转为繁体(OpenCC)。  示例: --to-traditional",
                                       "A step: Simplified Chinese to Traditional "
                                       "(OpenCC).\nExample: --to-traditional"})),
               "");
    repeatable(app.add_flag("--translit")
                   ->description(text(
                       {"一步: 带重音的字母和全角字符转为 ASCII(Café → Cafe)。\n示例: --translit",
                        "A step: accented letters and full-width characters as\nASCII (Café -> "
                        "Cafe).  Example: --translit"})),
               "");
    // expected(2) with no extra arguments makes --insert take exactly two words: the text, then
    // the place.
    repeatable(
        app.add_option("--insert")
            ->description(
                text({"一步: 把 TEXT 插入 AT: N(从头数第 N 个字符之后)、end、\nend-N、before:文字 "
                      "或 after:文字。  示例: --insert _v2 end",
                      "A step: insert TEXT at AT: N (after N characters), end,\nend-N, before:TEXT "
                      "or after:TEXT.  Example: --insert _v2 end"}))
            ->expected(2)
            ->allow_extra_args(false),
        "TEXT AT");
    repeatable(app.add_option("--remove")
                   ->description(
                       text({"一步: 去掉 digits、blanks、punctuation、outside:保留的字符,\n或 "
                             "N:个数、end-N:个数 的一段。  示例: --remove digits",
                             "A step: remove digits, blanks, punctuation, outside:CHARS to\nkeep, "
                             "or a range N:COUNT, end-N:COUNT.  Example: --remove digits"})),
               "WHAT");
    repeatable(app.add_flag("--trim")->description(
                   text({"一步: 去掉两端的空白,把中间连续的空白并为一个。\n示例: --trim",
                         "A step: cut blanks at both ends and make each run inside\none blank.  "
                         "Example: --trim"})),
               "");
    repeatable(
        app.add_option("--pad-numbers")
            ->description(text({"一步: 名称中的每个数字以零补齐到 WIDTH 位。\n示例: --pad-numbers "
                                "3 把 1、10 变为 001、010",
                                "A step: fill each number in the name with zeros to "
                                "WIDTH.\nExample: --pad-numbers 3 turns 1, 10 into 001, 010"})),
        "WIDTH");
    app.add_option("--counter-per", o.counterPer,
                   text({"--template 的计数器 {n} 在每个文件夹或字段的每个值处\n重新开始。  示例: "
                         "--counter-per taken:%Y%m%d",
                         "The counter {n} of --template starts again per folder or\nper value of a "
                         "field.  Example: --counter-per taken:%Y%m%d"}))
        ->option_text("folder|FIELD");
    app.add_option("--on-clash", o.onClash,
                   text({"新名称冲突时: fail(默认,该行失败)或 suffix(加 _2、_3、……)。\n示例: "
                         "--on-clash suffix",
                         "When new names clash: fail (the default, the row fails) or\nsuffix (add "
                         "_2, _3, ...).  Example: --on-clash suffix"}))
        ->check(CLI::IsMember({"fail", "suffix"}))
        ->option_text("fail|suffix");
    app.add_option("--recipe", o.recipe,
                   text({"运行保存的配方: 文件,或 $XDG_CONFIG_HOME/quorbel/recipes/\n中的名称。  "
                         "示例: --recipe plate.toml",
                         "Run a saved recipe: a file, or a name "
                         "in\n$XDG_CONFIG_HOME/quorbel/recipes/.  Example: --recipe plate.toml"}))
        ->option_text("FILE|NAME");
    app.add_option("--save-recipe", o.saveRecipe,
                   text({"把命令行上的规则链写入 FILE,而不运行它。\n示例: --case lower --trim "
                         "--save-recipe tidy.toml",
                         "Write the chain given on the line to FILE instead of running\nit.  "
                         "Example: --case lower --trim --save-recipe tidy.toml"}))
        ->option_text("FILE");
    // The options named inside the loop must already be registered, or get_option fails while the
    // line is being built.
    for (const char* name : {"--case", "--pinyin", "--to-simplified", "--to-traditional",
                             "--translit", "--insert", "--remove", "--trim", "--pad-numbers",
                             "--recipe", "--save-recipe", "--counter-per", "--on-clash"}) {
        CLI::Option* option = app.get_option(name);
        for (const char* other : {"--undo", "--history", "--number", "--names", "--fields"})
            option->excludes(app.get_option(other));
    }
    // Saving a chain and checking a run cannot share one line.
    app.get_option("--save-recipe")->excludes(app.get_option("--check"));
}

// For example, "--case lower --trim" gives the pairs ("--case", {"lower"}) and ("--trim", {}), in
// that order.
std::optional<Recipe> recipeOfLine(const CLI::App& app, const CliOptions& o) {
    std::vector<std::pair<std::string, std::vector<std::string>>> given;
    // Holds how many of each option's results have been taken so far, so that repeated notes of
    // one option take its values in turn.
    std::map<const CLI::Option*, std::size_t> used;
    for (const CLI::Option* option : app.parse_order()) {
        const std::string name = option->get_name();
        const auto known = stepOptions.find(name);
        if (known == stepOptions.end())
            continue;
        // The parser notes an option once per value it takes: an option of
        // two values shows twice, and its second note takes nothing more.
        std::size_t& at = used[option];
        const auto count = static_cast<std::size_t>(known->second);
        // Options taking no values are never skipped, so each note of a flag becomes a step.
        if (count > 0 && at + count > option->results().size())
            continue;
        const auto first = option->results().begin() + static_cast<std::ptrdiff_t>(at);
        given.emplace_back(
            name, std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(count)));
        at += count;
    }
    if (!o.recipe.empty()) {
        if (!given.empty())
            throw UsageError(recipeWithRules.text());
        return recipeOfFile(o);
    }
    // --on-clash, --counter-per and --save-recipe have no meaning outside a chain, so any of them
    // turns even a single own rule into a one-step recipe.
    const bool recipeAsked = !o.onClash.empty() || !o.counterPer.empty() || !o.saveRecipe.empty();
    if (given.empty() && !o.saveRecipe.empty())
        throw UsageError(noSteps.text());
    // For example, "--replace a b" alone gives nullopt and runs as a plain rule, while adding
    // "--on-clash suffix" gives a recipe of one step.
    if (given.empty() || (given.size() == 1 && isOwnRule(given[0].first) && !recipeAsked))
        return std::nullopt;
    Recipe recipe;
    recipe.onClash = o.onClash == "suffix" ? OnClash::Suffix : OnClash::Fail;
    for (const auto& [name, values] : given)
        recipe.steps.push_back(stepOfOption(name, values, o));
    // steps and given line up index for index, so each error is prefixed with the option that made
    // the failing step.
    for (std::size_t i = 0; i < recipe.steps.size(); ++i) {
        try {
            checkRecipeStep(recipe.steps[i]);
        } catch (const RecipeError& error) {
            throw UsageError(given[i].first + ": " + error.what());
        }
    }
    return recipe;
}

// The chain is built with the list's locale; if it cannot be built, a UsageError results and no
// names are written.
std::string applyRecipe(RenameList& list, const Recipe& recipe) {
    std::optional<RecipeChain> chain;
    try {
        chain.emplace(recipe, list.locale());
    } catch (const RecipeError& error) {
        throw UsageError(error.what());
    }
    FolderNames folders(posixFileSystem());
    RowFields fields(list, {});
    // The names are computed for the whole list first, then written into it in one go.
    const RecipeNames names = chain->preview(list, folders, fields);
    writeRecipeNames(list, names);
    return recipeStatusText(names);
}

// A write error becomes a UsageError, so the program reports it as bad input. The confirmation
// goes to diagnostics unless quiet mode is on, and the status is always 0.
int saveRecipe(const CliOptions& o, const Recipe& recipe) {
    try {
        writeRecipeFile(o.saveRecipe, recipe, madeBy.fill({projectVersion}));
    } catch (const RecipeFileError& error) {
        throw UsageError(error.what());
    }
    if (!o.quiet)
        printDiagnostic(saved.fill({quotedName(o.saveRecipe)}) + "\n");
    return 0;
}

} // namespace quorbel
