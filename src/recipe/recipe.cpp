// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/recipe.h"

#include <array>
#include <utility>

namespace quorbel {
namespace {

// Linear scan over the table; a value missing from it gives an empty view.
template <typename Value, std::size_t N>
std::string_view nameIn(const std::array<std::pair<Value, std::string_view>, N>& table,
                        Value value) {
    for (const auto& [known, name] : table)
        if (known == value)
            return name;
    return {};
}

// The match is exact and case-sensitive, so "Lower" is not "lower"; a word not in the table gives
// nullopt, which callers must treat as unknown.
template <typename Value, std::size_t N>
std::optional<Value> valueIn(const std::array<std::pair<Value, std::string_view>, N>& table,
                             std::string_view name) {
    for (const auto& [known, text] : table)
        if (text == name)
            return known;
    return std::nullopt;
}

// The table's size parameter must equal the number of entries listed; a shorter list would leave
// value-initialised pairs with empty names that valueIn would match against an empty word.
constexpr std::array<std::pair<StepKind, std::string_view>, 13> kinds{{
    {StepKind::Replace, "replace"},
    {StepKind::Template, "template"},
    {StepKind::Date, "date"},
    {StepKind::Map, "map"},
    {StepKind::Plate, "plate"},
    {StepKind::Case, "case"},
    {StepKind::Pinyin, "pinyin"},
    {StepKind::Chinese, "chinese"},
    {StepKind::Translit, "translit"},
    {StepKind::Insert, "insert"},
    {StepKind::Remove, "remove"},
    {StepKind::Trim, "trim"},
    {StepKind::Pad, "pad"},
}};

constexpr std::array<std::pair<CaseMode, std::string_view>, 4> cases{{
    {CaseMode::Lower, "lower"},
    {CaseMode::Upper, "upper"},
    {CaseMode::Title, "title"},
    {CaseMode::Sentence, "sentence"},
}};

constexpr std::array<std::pair<PinyinTones, std::string_view>, 3> tones{{
    {PinyinTones::None, "none"},
    {PinyinTones::Marks, "marks"},
    {PinyinTones::Numbers, "numbers"},
}};

constexpr std::array<std::pair<RemoveWhat, std::string_view>, 5> removes{{
    {RemoveWhat::Range, "range"},
    {RemoveWhat::Digits, "digits"},
    {RemoveWhat::Blanks, "blanks"},
    {RemoveWhat::Punctuation, "punctuation"},
    {RemoveWhat::Outside, "outside"},
}};

} // namespace

std::string_view kindName(StepKind kind) {
    return nameIn(kinds, kind);
}
std::optional<StepKind> kindNamed(std::string_view name) {
    return valueIn(kinds, name);
}
std::string_view caseName(CaseMode mode) {
    return nameIn(cases, mode);
}
std::optional<CaseMode> caseNamed(std::string_view name) {
    return valueIn(cases, name);
}
std::string_view tonesName(PinyinTones value) {
    return nameIn(tones, value);
}
std::optional<PinyinTones> tonesNamed(std::string_view name) {
    return valueIn(tones, name);
}
std::string_view removeName(RemoveWhat what) {
    return nameIn(removes, what);
}
std::optional<RemoveWhat> removeNamed(std::string_view name) {
    return valueIn(removes, name);
}

// Every field keeps its struct default except pattern: a template step starts as "{name}", which
// leaves the name as it is, and a date step starts with a timestamp pattern, since an empty
// pattern would fail validation.
RecipeStep stepOf(StepKind kind) {
    RecipeStep step;
    step.kind = kind;
    if (kind == StepKind::Template)
        step.pattern = "{name}";
    if (kind == StepKind::Date)
        step.pattern = "%Y%m%d_%H%M%S";
    return step;
}

} // namespace quorbel
