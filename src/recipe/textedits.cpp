// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/textedits.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

namespace quorbel {
namespace {

// A character of the name: where it starts and ends, and its code point
// (negative for a byte that is not UTF-8).
struct Char {
    // Byte offsets into the name: begin is the character's first byte, end is one past its last.
    std::size_t begin = 0;
    std::size_t end = 0;
    UChar32 code = 0;
};

std::vector<Char> charsOf(std::string_view text) {
    std::vector<Char> chars;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t begin = at;
        UChar32 c = 0;
        // U8_NEXT moves at past one character, or past an ill-formed sequence while setting c
        // negative, so at always advances and the loop ends.
        U8_NEXT(bytes, at, length, c);
        chars.push_back({static_cast<std::size_t>(begin), static_cast<std::size_t>(at), c});
    }
    return chars;
}

// The byte offset of character index (clamped) in text.
std::size_t offsetOf(const std::vector<Char>& chars, std::size_t index, std::size_t size) {
    // An index at or past the end gives the byte just after the name, so inserting there appends.
    return index >= chars.size() ? size : chars[index].begin;
}

bool isBlank(UChar32 c) {
    // Negative codes are never blank, so trimming and collapsing leave ill-formed bytes in place.
    return c >= 0 && u_isUWhiteSpace(c);
}

bool inClass(UChar32 c, RemoveWhat what, const std::vector<Char>& keep) {
    if (c < 0)
        return false;
    switch (what) {
    case RemoveWhat::Digits:
        return u_isdigit(c);
    case RemoveWhat::Blanks:
        return u_isUWhiteSpace(c);
    case RemoveWhat::Punctuation:
        return u_ispunct(c);
    case RemoveWhat::Outside:
        // A character is kept only if its code point occurs in keep; keep "ab" on "abcab" gives
        // "abab".
        return std::none_of(keep.begin(), keep.end(), [c](const Char& k) { return k.code == c; });
    case RemoveWhat::Range:
        // Range is handled by removeText before any class test, so here it matches nothing.
        break;
    }
    return false;
}

} // namespace

std::string insertText(std::string_view name, const RecipeStep& step) {
    std::string out(name);
    // before wins when both are set; with after, the text goes after the match's bytes: "a-b" with
    // after "-" and text "x" gives "a-xb".
    const std::string& match = !step.before.empty() ? step.before : step.after;
    if (!match.empty()) {
        const std::size_t found = name.find(match);
        if (found == std::string_view::npos)
            return out;
        out.insert(step.before.empty() ? found + match.size() : found, step.text);
        return out;
    }
    const std::vector<Char> chars = charsOf(name);
    // A negative position counts as 0 and one past the length is clamped to it; fromEnd with
    // position 1 on "abcd" gives index 3, inserting before "d".
    const std::size_t position =
        std::min(static_cast<std::size_t>(std::max(step.position, 0)), chars.size());
    const std::size_t index = step.fromEnd ? chars.size() - position : position;
    out.insert(offsetOf(chars, index, name.size()), step.text);
    return out;
}

std::string removeText(std::string_view name, const RecipeStep& step) {
    const std::vector<Char> chars = charsOf(name);
    if (step.remove == RemoveWhat::Range) {
        const std::size_t total = chars.size();
        const std::size_t position =
            std::min(static_cast<std::size_t>(std::max(step.position, 0)), total);
        const std::size_t count = static_cast<std::size_t>(std::max(step.count, 0));
        std::size_t first = position;
        // From the start, the range runs from position for count characters, cut at the end:
        // "abcdef" with position 1 and count 2 gives "adef".
        std::size_t last = std::min(total, position + count);
        if (step.fromEnd) {
            // From the end, last lies position characters back and first count more before it:
            // "abcdef" with position 1 and count 2 gives last 5, first 3 and "abcf".
            last = total - position;
            first = last > count ? last - count : 0;
        }
        std::string out(name.substr(0, offsetOf(chars, first, name.size())));
        out += name.substr(offsetOf(chars, last, name.size()));
        return out;
    }
    const std::vector<Char> keep = charsOf(step.keep);
    std::string out;
    for (const Char& c : chars)
        if (!inClass(c.code, step.remove, keep))
            out += name.substr(c.begin, c.end - c.begin);
    return out;
}

std::string trimBlanks(std::string_view name, bool collapse) {
    const std::vector<Char> chars = charsOf(name);
    std::size_t first = 0;
    std::size_t last = chars.size();
    while (first < last && isBlank(chars[first].code))
        ++first;
    while (last > first && isBlank(chars[last - 1].code))
        --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        // A blank right after another blank is skipped, so "a \t b" becomes "a b".
        if (collapse && i > first && isBlank(chars[i].code) && isBlank(chars[i - 1].code))
            continue;
        out += name.substr(chars[i].begin, chars[i].end - chars[i].begin);
    }
    return out;
}

std::string padNumbers(std::string_view name, int width) {
    std::string out;
    // Only ASCII digits start a run; every other byte is copied one at a time, and a multi-byte
    // character never contains those bytes, so it stays whole.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = 0; at < name.size();) {
        if (!digit(name[at])) {
            out += name[at++];
            continue;
        }
        std::size_t end = at;
        while (end < name.size() && digit(name[end]))
            ++end;
        const auto length = static_cast<int>(end - at);
        // A run already at or over width is copied as it is; width 3 makes "7" into "007" and
        // leaves "1234", and a width of 0 or less pads nothing.
        if (length < width)
            out.append(static_cast<std::size_t>(width - length), '0');
        out += name.substr(at, end - at);
        at = end;
    }
    return out;
}

} // namespace quorbel
