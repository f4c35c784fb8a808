// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/loosename.h"

#include "global/utf8encode.h"

namespace quorbel {
namespace {

// Full-width forms U+FF01..U+FF5E mirror ASCII 0x21..0x7E; the ideographic
// space and the CJK punctuation block U+3000..U+303F are all marks.
bool isMark(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || c == 0x00A0;
}

void addAscii(std::string& out, char c) {
    if (c >= 'A' && c <= 'Z')
        out += static_cast<char>(c + ('a' - 'A'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        out += c;
}

// The code point at name[at], and its length; a byte that starts no valid
// sequence stands for itself.
char32_t decodeAt(std::string_view name, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(name[at]);
    length = utf8SequenceLength(name, at);
    if (length <= 1) {
        length = 1;
        return lead < 0x80 ? lead : 0xFFFD; // kept as the byte it is
    }
    char32_t c = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (static_cast<unsigned char>(name[at + i]) & 0x3F);
    return c;
}

} // namespace

std::string looseName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        std::size_t length = 1;
        const char32_t c = decodeAt(name, at, length);
        if (c < 0x80)
            addAscii(out, static_cast<char>(c));
        else if (c >= 0xFF01 && c <= 0xFF5E)
            addAscii(out, static_cast<char>(c - 0xFF01 + 0x21));
        else if (!isMark(c))
            out.append(name.substr(at, length));
        at += length;
    }
    return out;
}

} // namespace quorbel
