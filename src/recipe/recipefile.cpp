// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/recipefile.h"

#include "global/coretext.h"
#include "recipe/recipechain.h"

#include <toml++/toml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

// Reads and writes recipe files in TOML. parseRecipe checks the size and the key depth before
// toml++ parses, then the version, on_clash and each [[step]] table. Each kind's keys come from
// one table of StepKey entries that both reads (type check, then `set`) and writes (`write`, in
// table order), so the reader and the writer cannot disagree on a key. Every step read must pass
// checkRecipeStep. Errors are thrown as RecipeFileError reading "source:line: message".
// writeRecipeFile writes into a fresh temporary file and renames it over the path.
constexpr CoreText atLine{"%1:%2: %3", "%1:%2: %3"};
constexpr CoreText notToml{"不是 TOML：%1", "not TOML: %1"};
constexpr CoreText tooLarge{"文件太大（超过 %1 字节），不像配方",
                            "too large for a recipe (over %1 bytes)"};
constexpr CoreText cannotRead{"%1: 无法读取：%2", "%1: cannot read: %2"};
constexpr CoreText cannotWrite{"%1: 无法写入：%2", "%1: cannot write: %2"};
constexpr CoreText unknownKey{"不认识键 %1", "unknown key %1"};
constexpr CoreText unknownKeyOfKind{"%2 步没有键 %1", "a %2 step has no key %1"};
constexpr CoreText unknownKind{"不认识步骤类型“%1”", "unknown step kind \"%1\""};
constexpr CoreText noKind{"步骤缺少 kind", "the step has no kind"};
constexpr CoreText wantText{"%1 应是文字", "%1 must be text"};
constexpr CoreText wantNumber{"%1 应是整数", "%1 must be a whole number"};
constexpr CoreText wantBool{"%1 应是 true 或 false", "%1 must be true or false"};
constexpr CoreText oneOf{"%1 应是 %2 之一", "%1 must be one of %2"};
constexpr CoreText newerVersion{"配方的版本 %1 比本程序新（它读到版本 %2）",
                                "the recipe's version %1 is newer than this program (it reads "
                                "up to version %2)"};
constexpr CoreText noVersion{"缺少 version", "version is missing"};
constexpr CoreText stepsNotTables{"step 应是 [[step]] 表", "step must be [[step]] tables"};
constexpr CoreText tooManySteps{"步骤太多（超过 %1 个）", "too many steps (over %1)"};

constexpr CoreText tooDeep{"嵌套太深（一行的键超过 %1 段）",
                           "nested too deeply (a key of over %1 parts on one line)"};

// readSteps refuses a file with more [[step]] tables than this, before reading any of them.
constexpr std::size_t stepLimit = 1000;
// A recipe's keys have one part; "[[step]]" and a stray dotted key a few.
constexpr std::size_t keyPartLimit = 64;

// toml++ visits the tables a dotted key or table name makes with one call
// per part, so "a.a.a..." of some ninety thousand parts, well within the
// size limit, runs off the stack. Dotted keys and table names stand on one
// line, so the dots outside strings and comments are counted line by line.
// Returns the line of the first that holds too many, or 0.
std::size_t lineOfTooManyKeyParts(std::string_view text) {
    enum class In { Plain, Comment, Basic, Literal, MultiBasic, MultiLiteral };
    In in = In::Plain;
    // Dots are counted per line and reset at each line break, since a dotted key never spans
    // lines.
    std::size_t line = 1, dots = 0;
    const auto tripled = [&](std::size_t at, char quote) {
        return text.substr(at, 3) == std::string(3, quote);
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Comments and single-line strings end at a line break; multi-line strings carry on to the
        // next line.
        if (c == '\n') {
            ++line;
            dots = 0;
            if (in == In::Comment || in == In::Basic || in == In::Literal)
                in = In::Plain;
            continue;
        }
        switch (in) {
        case In::Plain:
            if (c == '#') {
                in = In::Comment;
            } else if (c == '"' || c == '\'') {
                // An opening of three quotes starts a multi-line string; the two extra quotes are
                // skipped so they are not read as its end.
                const bool multi = tripled(at, c);
                in = c == '"' ? (multi ? In::MultiBasic : In::Basic)
                              : (multi ? In::MultiLiteral : In::Literal);
                at += multi ? 2 : 0;
            } else if (c == '.' && ++dots > keyPartLimit) {
                return line;
            }
            break;
        case In::Basic:
        case In::MultiBasic:
            // An escape hides the quote after it; a line break after it is
            // counted as any other.
            if (c == '\\' && at + 1 < text.size() && text[at + 1] != '\n') {
                ++at;
            } else if (c == '"' && in == In::Basic) {
                in = In::Plain;
            } else if (c == '"' && tripled(at, '"')) {
                in = In::Plain;
                at += 2;
            }
            break;
        // Literal strings have no escapes; the next single quote ends them.
        case In::Literal:
            if (c == '\'')
                in = In::Plain;
            break;
        case In::MultiLiteral:
            if (tripled(at, '\'')) {
                in = In::Plain;
                at += 2;
            }
            break;
        case In::Comment:
            break;
        }
    }
    return 0;
}

// Every read error is reported at the first line of the node or table it concerns.
[[noreturn]] void refuse(const std::string& source, const toml::source_region& where,
                         const std::string& what) {
    throw RecipeFileError(atLine.fill({source, std::to_string(where.begin.line), what}));
}

enum class KeyType { Text, Number, Flag };

// One key of a kind: its type and where its value goes. Choices are read as
// text and turned into the setting by `set`, which returns false for a word
// it does not know.
struct StepKey {
    const char* name;
    KeyType type;
    std::function<bool(RecipeStep&, const toml::node&)> set;
    std::function<std::string(const RecipeStep&)> write;
    const char* choices = nullptr;
};

// Always a basic string in double quotes, Chinese as it is, control bytes
// escaped: one way of writing, so files diff well.
std::string quoted(const std::string& text) {
    std::ostringstream out;
    const toml::value<std::string> value(text);
    // allow_unicode_strings keeps non-ASCII characters as they are instead of escaping them.
    out << toml::toml_formatter(value, toml::format_flags::allow_unicode_strings);
    return out.str();
}

StepKey textKey(const char* name, std::string RecipeStep::*member) {
    return {name, KeyType::Text,
            [member](RecipeStep& step, const toml::node& node) {
                // readKey checks the node's type before calling `set`, so the value read here is
                // always present.
                step.*member = *node.value<std::string>();
                return true;
            },
            [member](const RecipeStep& step) { return quoted(step.*member); }};
}

template <typename Number> StepKey numberKey(const char* name, Number RecipeStep::*member) {
    return {name, KeyType::Number,
            [member](RecipeStep& step, const toml::node& node) {
                // A value outside the member's type fails here and is refused as out of range; a
                // member whose type is int turns 3000000000 away instead of wrapping it.
                const std::int64_t value = *node.value<std::int64_t>();
                if (value < std::numeric_limits<Number>::min() ||
                    value > std::numeric_limits<Number>::max())
                    return false;
                step.*member = static_cast<Number>(value);
                return true;
            },
            [member](const RecipeStep& step) { return std::to_string(step.*member); }};
}

StepKey flagKey(const char* name, bool RecipeStep::*member) {
    return {
        name, KeyType::Flag,
        [member](RecipeStep& step, const toml::node& node) {
            step.*member = *node.value<bool>();
            return true;
        },
        [member](const RecipeStep& step) { return std::string(step.*member ? "true" : "false"); }};
}

template <typename Value>
StepKey choiceKey(const char* name, Value RecipeStep::*member,
                  std::optional<Value> (*named)(std::string_view),
                  std::string_view (*nameOf)(Value), const char* choices) {
    return {name, KeyType::Text,
            [member, named](RecipeStep& step, const toml::node& node) {
                // An unknown word leaves the member as it was; the false it returns makes readKey
                // refuse the file.
                const std::optional<Value> value = named(*node.value<std::string>());
                if (value)
                    step.*member = *value;
                return value.has_value();
            },
            [member, nameOf](const RecipeStep& step) {
                return quoted(std::string(nameOf(step.*member)));
            },
            choices};
}

// from = "start" | "end", the one setting two kinds share.
StepKey fromKey() {
    return {"from", KeyType::Text,
            [](RecipeStep& step, const toml::node& node) {
                // fromEnd is set before the word is checked; any word but "start" or "end" returns
                // false, and the refusal throws the step away.
                const std::string word = *node.value<std::string>();
                step.fromEnd = word == "end";
                return word == "start" || word == "end";
            },
            [](const RecipeStep& step) { return quoted(step.fromEnd ? "end" : "start"); },
            "start, end"};
}

StepKey chineseKey() {
    return {"to", KeyType::Text,
            [](RecipeStep& step, const toml::node& node) {
                const std::string word = *node.value<std::string>();
                // As with `from`: any word but the two is refused, so the flag set from it never
                // survives.
                step.toTraditional = word == "traditional";
                return word == "simplified" || word == "traditional";
            },
            [](const RecipeStep& step) {
                return quoted(step.toTraditional ? "traditional" : "simplified");
            },
            "simplified, traditional"};
}

std::optional<OnClash> clashNamed(std::string_view word) {
    if (word == "fail")
        return OnClash::Fail;
    if (word == "suffix")
        return OnClash::Suffix;
    return std::nullopt;
}

// The keys of each kind, in the order a file lists them.
const std::vector<StepKey>& keysOf(StepKind kind) {
    using S = RecipeStep;
    // Built once, at the first call. Indexed by StepKind's value, 13 slots; Translit has no entry,
    // so it takes no keys but kind and enabled. Some file keys differ from the member they set,
    // such as template for pattern and well_field for keyField.
    static const std::vector<std::vector<StepKey>> table = [] {
        std::vector<std::vector<StepKey>> keys(13);
        keys[size_t(StepKind::Replace)] = {textKey("find", &S::find), textKey("with", &S::with),
                                           flagKey("regex", &S::regex),
                                           flagKey("ignore_case", &S::ignoreCase)};
        keys[size_t(StepKind::Template)] = {textKey("template", &S::pattern),
                                            numberKey("start", &S::start),
                                            numberKey("step", &S::step), textKey("per", &S::per)};
        keys[size_t(StepKind::Date)] = {textKey("pattern", &S::pattern)};
        keys[size_t(StepKind::Map)] = {textKey("workbook", &S::workbook),
                                       textKey("sheet", &S::sheet), textKey("key", &S::keyColumn),
                                       textKey("value", &S::valueColumn),
                                       textKey("key_field", &S::keyField)};
        keys[size_t(StepKind::Plate)] = {textKey("workbook", &S::workbook),
                                         textKey("sheet", &S::sheet), numberKey("block", &S::block),
                                         textKey("well_field", &S::keyField)};
        keys[size_t(StepKind::Case)] = {
            choiceKey("to", &S::caseMode, caseNamed, caseName, "lower, upper, title, sentence")};
        keys[size_t(StepKind::Pinyin)] = {
            choiceKey("tones", &S::tones, tonesNamed, tonesName, "none, marks, numbers"),
            textKey("separator", &S::separator), flagKey("capitals", &S::capitals)};
        keys[size_t(StepKind::Chinese)] = {chineseKey()};
        keys[size_t(StepKind::Insert)] = {
            textKey("text", &S::text), numberKey("position", &S::position), fromKey(),
            textKey("before", &S::before), textKey("after", &S::after)};
        keys[size_t(StepKind::Remove)] = {choiceKey("what", &S::remove, removeNamed, removeName,
                                                    "range, digits, blanks, punctuation, outside"),
                                          numberKey("position", &S::position),
                                          numberKey("count", &S::count), fromKey(),
                                          textKey("keep", &S::keep)};
        keys[size_t(StepKind::Trim)] = {flagKey("collapse", &S::collapse)};
        keys[size_t(StepKind::Pad)] = {numberKey("width", &S::width)};
        return keys;
    }();
    return table[static_cast<std::size_t>(kind)];
}

bool hasType(const toml::node& node, KeyType type) {
    switch (type) {
    case KeyType::Text:
        return node.is_string();
    case KeyType::Number:
        // Only a TOML integer counts; 3.0 is refused as a number.
        return node.is_integer();
    case KeyType::Flag:
        return node.is_boolean();
    }
    return false;
}

const CoreText& typeWord(KeyType type) {
    return type == KeyType::Text ? wantText : type == KeyType::Number ? wantNumber : wantBool;
}

void readKey(RecipeStep& step, const std::string& key, const toml::node& node,
             const std::string& source) {
    // enabled is read for every kind, ahead of the kind's own keys.
    if (key == "enabled") {
        if (!node.is_boolean())
            refuse(source, node.source(), wantBool.fill({key}));
        step.enabled = *node.value<bool>();
        return;
    }
    for (const StepKey& known : keysOf(step.kind)) {
        if (key != known.name)
            continue;
        if (!hasType(node, known.type))
            refuse(source, node.source(), typeWord(known.type).fill({key}));
        if (!known.set(step, node))
            refuse(source, node.source(),
                   known.choices ? oneOf.fill({key, known.choices})
                                 : CoreText{"%1 超出范围", "%1 is out of range"}.fill({key}));
        return;
    }
    // A key the kind lacks is refused and the message names the kind, so a key valid for another
    // kind is still caught.
    refuse(source, node.source(), unknownKeyOfKind.fill({key, kindName(step.kind)}));
}

RecipeStep readStep(const toml::table& table, const std::string& source) {
    const toml::node* kindNode = table.get("kind");
    if (!kindNode)
        refuse(source, table.source(), noKind.text());
    if (!kindNode->is_string())
        refuse(source, kindNode->source(), wantText.fill({"kind"}));
    const std::string word = *kindNode->value<std::string>();
    const std::optional<StepKind> kind = kindNamed(word);
    if (!kind)
        refuse(source, kindNode->source(), unknownKind.fill({word}));
    // Starts from stepOf's values, so any key the file leaves out keeps its default.
    RecipeStep step = stepOf(*kind);
    for (const auto& [key, node] : table)
        if (key.str() != "kind")
            readKey(step, std::string(key.str()), node, source);
    try {
        checkRecipeStep(step);
    } catch (const RecipeError& error) {
        // checkRecipeStep's message is kept, placed at the step table's line.
        refuse(source, table.source(), error.what());
    }
    return step;
}

void readSteps(Recipe& recipe, const toml::node& node, const std::string& source) {
    const toml::array* steps = node.as_array();
    // A plain step key or a single [step] table is not an array and is refused.
    if (!steps)
        refuse(source, node.source(), stepsNotTables.text());
    if (steps->size() > stepLimit)
        refuse(source, node.source(), tooManySteps.fill({std::to_string(stepLimit)}));
    for (const toml::node& step : *steps) {
        const toml::table* table = step.as_table();
        if (!table)
            refuse(source, step.source(), stepsNotTables.text());
        recipe.steps.push_back(readStep(*table, source));
    }
}

void readVersion(const toml::table& root, const std::string& source) {
    const toml::node* version = root.get("version");
    if (!version)
        refuse(source, root.source(), noVersion.text());
    if (!version->is_integer())
        refuse(source, version->source(), wantNumber.fill({"version"}));
    const std::int64_t number = *version->value<std::int64_t>();
    // Accepted versions run from 1 to recipeFileVersion; a newer one is refused with both numbers
    // named.
    if (number > recipeFileVersion)
        refuse(source, version->source(),
               newerVersion.fill({std::to_string(number), std::to_string(recipeFileVersion)}));
    if (number < 1)
        refuse(source, version->source(),
               CoreText{"%1 超出范围", "%1 is out of range"}.fill({"version"}));
}

} // namespace

Recipe parseRecipe(std::string_view text, const std::string& source) {
    if (text.size() > recipeFileLimit)
        throw RecipeFileError(
            atLine.fill({source, "1", tooLarge.fill({std::to_string(recipeFileLimit)})}));
    if (const std::size_t line = lineOfTooManyKeyParts(text))
        throw RecipeFileError(atLine.fill(
            {source, std::to_string(line), tooDeep.fill({std::to_string(keyPartLimit)})}));
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& error) {
        throw RecipeFileError(atLine.fill({source, std::to_string(error.source().begin.line),
                                           notToml.fill({error.description()})}));
    }
    // The version is checked before any other key, whatever order the file lists them in.
    readVersion(root, source);
    Recipe recipe;
    for (const auto& [key, node] : root) {
        const std::string name(key.str());
        if (name == "version")
            continue;
        if (name == "on_clash") {
            const std::optional<std::string> word = node.value<std::string>();
            // A non-string on_clash gets the same "one of" message as an unknown word.
            const std::optional<OnClash> clash = word ? clashNamed(*word) : std::nullopt;
            if (!clash)
                refuse(source, node.source(), oneOf.fill({"on_clash", "fail, suffix"}));
            recipe.onClash = *clash;
        } else if (name == "step") {
            readSteps(recipe, node, source);
        } else {
            // Only version, on_clash and step are allowed at the top. A file without steps gives a
            // recipe with none; without on_clash, Recipe's default stays.
            refuse(source, node.source(), unknownKey.fill({name}));
        }
    }
    return recipe;
}

Recipe readRecipeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RecipeFileError(cannotRead.fill({path, std::strerror(errno)}));
    // One byte past the limit is read, so a larger file reaches parseRecipe over the limit and is
    // refused without being read whole.
    std::string text(recipeFileLimit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reading less than asked sets failbit at end of file, which is expected; only badbit counts
    // as a read error.
    if (in.bad())
        throw RecipeFileError(cannotRead.fill({path, std::strerror(errno)}));
    // gcount is the number of bytes actually read, so the text ends where the file does.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseRecipe(text, path);
}

std::string recipeText(const Recipe& recipe, std::string_view madeBy) {
    std::string text = "# ";
    text.append(madeBy).append("\n");
    text += "version = " + std::to_string(recipeFileVersion) + "\n";
    text += std::string("on_clash = ") +
            (recipe.onClash == OnClash::Suffix ? "\"suffix\"" : "\"fail\"") + "\n";
    // Each step writes its kind, enabled only when false, and every key of its kind, defaults
    // included, in keysOf's order, so parseRecipe reads the same step back.
    for (const RecipeStep& step : recipe.steps) {
        text += "\n[[step]]\nkind = " + quoted(std::string(kindName(step.kind))) + "\n";
        if (!step.enabled)
            text += "enabled = false\n";
        for (const StepKey& key : keysOf(step.kind))
            text.append(key.name).append(" = ").append(key.write(step)).append("\n");
    }
    return text;
}

void writeRecipeFile(const std::string& path, const Recipe& recipe, std::string_view madeBy) {
    const std::string text = recipeText(recipe, madeBy);
    // A fresh name, so that nothing left at a fixed one (a link to another
    // file, an older file of the user's) is written through or removed.
    std::string temporary = path + ".XXXXXX";
    // mkstemp replaces the six X's in place and creates the file, so the name cannot be one that
    // already exists.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw RecipeFileError(cannotWrite.fill({path, std::strerror(errno)}));
    // The mode open(2) gives a new file, not the owner-only one of mkstemp.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = ::fchmod(fd, 0666 & ~mask) == 0;
    for (std::string_view rest = text; written && !rest.empty();) {
        const ssize_t count = ::write(fd, rest.data(), rest.size());
        // A write interrupted by a signal is retried; a zero or negative count ends the loop with
        // `written` false.
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (written)
            rest.remove_prefix(static_cast<std::size_t>(count));
    }
    // errno is kept before close, which may change it, so a failed write reports its own cause.
    const int error = errno;
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // When the writes succeeded, errno comes from the failing close or rename. The temporary
        // file is removed on any failure, so a failed save leaves the old file at the path as it
        // was.
        const int cause = written ? errno : error;
        ::unlink(temporary.c_str());
        throw RecipeFileError(cannotWrite.fill({path, std::strerror(cause)}));
    }
}

} // namespace quorbel
