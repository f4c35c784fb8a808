// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// The kinds of step, in the words the recipe file and the command line use.
enum class StepKind {
    Replace,
    Template,
    Date,
    Map,
    Plate,
    Case,
    Pinyin,
    Chinese,
    Translit,
    Insert,
    Remove,
    Trim,
    Pad
};

enum class CaseMode { Lower, Upper, Title, Sentence };
enum class PinyinTones { None, Marks, Numbers };
// What a remove step takes out: a range of positions, or every character of a class.
enum class RemoveWhat { Range, Digits, Blanks, Punctuation, Outside };
enum class OnClash { Fail, Suffix };

// One step as the user set it. Only the settings of its kind are read; the
// others keep their defaults, so a step is compared and written as a whole.
struct RecipeStep {
    StepKind kind = StepKind::Replace;
    bool enabled = true;

    // replace
    std::string find;
    std::string with;
    bool regex = false;
    bool ignoreCase = false;
    // template (text), date (pattern)
    std::string pattern;
    std::int32_t start = 1;
    std::int32_t step = 1;
    std::string per; // "" (the whole list), "folder", or a field with an optional ":format"
    // map and plate
    std::string workbook;
    std::string sheet;
    std::string keyColumn;
    std::string valueColumn;
    int block = 1;
    std::string keyField; // the field whose value is looked up; empty: the current name
    // case, chinese
    CaseMode caseMode = CaseMode::Lower;
    bool toTraditional = false;
    // pinyin
    PinyinTones tones = PinyinTones::None;
    std::string separator;
    bool capitals = false;
    // insert: text at position counted from the start or the end, or before/after a match
    std::string text;
    int position = 0;
    bool fromEnd = false;
    std::string before;
    std::string after;
    // remove
    RemoveWhat remove = RemoveWhat::Range;
    int count = 1;
    std::string keep; // the characters "outside" keeps
    // trim
    bool collapse = true;
    // pad
    int width = 3;

    bool operator==(const RecipeStep&) const = default;
};

struct Recipe {
    std::vector<RecipeStep> steps;
    OnClash onClash = OnClash::Fail;
    bool operator==(const Recipe&) const = default;
};

std::string_view kindName(StepKind kind);
std::optional<StepKind> kindNamed(std::string_view name);
std::string_view caseName(CaseMode mode);
std::optional<CaseMode> caseNamed(std::string_view name);
std::string_view tonesName(PinyinTones tones);
std::optional<PinyinTones> tonesNamed(std::string_view name);
std::string_view removeName(RemoveWhat what);
std::optional<RemoveWhat> removeNamed(std::string_view name);

// A step of the kind with its defaults.
RecipeStep stepOf(StepKind kind);

} // namespace quorbel
