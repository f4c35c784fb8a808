// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/datepattern.h"

#include "global/coretext.h"

#include <cstdio>

namespace quorbel {
namespace {

// The letters a single % may be followed by. The constructor lets no other code into a piece,
// which is why format's default case can only be 'S'.
constexpr std::string_view codes = "YmdHMS";

constexpr CoreText badPattern{"日期格式%1有误：%2", "The date pattern is wrong %1: %2"};
constexpr CoreText available{"（可用 %Y %m %d %H %M %S %%）", " (use %Y %m %d %H %M %S %%)"};

// Reports the problem at byte offset at, as a character position turned into text by placeOf.
[[noreturn]] void fail(std::string_view text, std::size_t at, std::string_view problem) {
    throw DatePatternError(badPattern.fill({placeOf(text, at), problem}));
}

// Zero-pads to at least width digits. A wider value keeps all its digits, so year 12345 with width
// 4 gives "12345".
void appendPadded(std::string& out, int value, int width) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%0*d", width, value);
    out.append(digits, static_cast<std::size_t>(length));
}

} // namespace

// Counts the bytes before offset that are not UTF-8 continuation bytes, so a multibyte character
// counts once. An offset past the end is clamped to the text. For example, offset 3 in "日x" (日
// takes three bytes) counts 1 and gives character 2.
std::string placeOf(std::string_view text, std::size_t offset) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        characters += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 ? 0 : 1;
    static constexpr CoreText place{"第 %1 个字符处", "at character %1"};
    return place.count(static_cast<long long>(characters + 1));
}

DatePattern::DatePattern(std::string_view text) {
    if (text.empty())
        throw DatePatternError(
            CoreText{"日期格式不能为空", "The date pattern cannot be empty"}.text());
    // Collects literal bytes between codes, with %% added as "%". It is flushed as one piece
    // before each code and at the end, so a run of plain text is a single piece.
    std::string literal;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '/' || c == '\0')
            fail(text, at,
                 c == '/' ? CoreText{"名称里不能有 /", "a name cannot hold /"}.text()
                          : CoreText{"名称里不能有空字符", "a name cannot hold a NUL"}.text());
        if (c != '%') {
            literal += c;
            continue;
        }
        // A % as the last byte has no letter; the error points at the % itself.
        if (at + 1 == text.size())
            fail(text, at,
                 CoreText{"% 后面缺少字母", "a letter is missing after %"}.text() +
                     std::string(available.text()));
        const char code = text[++at];
        if (code == '%') {
            literal += '%';
            continue;
        }
        // at has already moved past the %, so at - 1 points the error at the %, not at the letter.
        if (codes.find(code) == std::string_view::npos)
            fail(text, at - 1,
                 CoreText{"不认识 %%%1", "%%%1 is unknown"}.fill({std::string(1, code)}) +
                     available.text());
        if (!literal.empty())
            pieces_.push_back({0, std::move(literal)});
        literal.clear();
        pieces_.push_back({code, {}});
    }
    if (!literal.empty())
        pieces_.push_back({0, std::move(literal)});
}

std::string DatePattern::format(const TakenTime& taken) const {
    std::string name;
    for (const Piece& piece : pieces_) {
        switch (piece.code) {
        case 0:
            name += piece.text;
            break;
        case 'Y':
            appendPadded(name, taken.year, 4);
            break;
        case 'm':
            appendPadded(name, taken.month, 2);
            break;
        case 'd':
            appendPadded(name, taken.day, 2);
            break;
        case 'H':
            appendPadded(name, taken.hour, 2);
            break;
        case 'M':
            appendPadded(name, taken.minute, 2);
            break;
        // Only 'S' reaches here, as the constructor admits no other code.
        default:
            appendPadded(name, taken.second, 2);
            break;
        }
    }
    return name;
}

} // namespace quorbel
