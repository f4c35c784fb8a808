// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recipe/recipe.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace quorbel {

// Chinese characters as pinyin, each by ICU's Han-Latin reading: a
// polyphonic character gets the one reading ICU gives it alone (行 is
// "xing"). Syllables are plain ASCII ("lü" as "lu"), with tone marks, or with
// tone numbers ("zhong1"); the separator goes between two syllables that
// follow each other, never between a syllable and other text. Every other
// character stays as it is, and a name that is not UTF-8 comes back
// unchanged.
//
// Readings are kept per character, so a hundred thousand names cost a
// transliteration per distinct character, not per name.
class PinyinWriter {
public:
    PinyinWriter(PinyinTones tones, std::string separator, bool capitals);

    std::string write(std::string_view name);

private:
    const std::string& syllable(char32_t han);

    PinyinTones tones_;
    std::string separator_;
    bool capitals_;
    std::unordered_map<char32_t, std::string> syllables_;
};

} // namespace quorbel
