// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/exporttext.h"

#include "global/utf8encode.h"

#include <cstdint>

namespace quorbel {
namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

} // namespace

// True exactly when exportText would change the cell: at a carriage return, or where
// utf8SequenceLength finds no valid sequence and returns 0.
bool needsCleaning(std::string_view cell) {
    for (size_t at = 0; at < cell.size();) {
        if (cell[at] == '\r')
            return true;
        const size_t length = utf8SequenceLength(cell, at);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

// Drops every carriage return, so CR LF becomes LF, and writes U+FFFD for each byte that starts no
// valid sequence, stepping only one byte so the following bytes are checked on their own.
ExportText exportText(std::string_view cell) {
    ExportText result;
    result.text.reserve(cell.size());
    for (size_t at = 0; at < cell.size();) {
        if (cell[at] == '\r') {
            ++at;
            continue;
        }
        const size_t length = utf8SequenceLength(cell, at);
        if (length == 0) {
            result.text += replacementCharacter;
            result.replaced = true;
            ++at;
            continue;
        }
        result.text.append(cell.substr(at, length));
        at += length;
    }
    return result;
}

// Counts without decoding: each byte that is not a continuation byte (10xxxxxx) starts a
// character, and a four-byte lead (0xF0 and up) needs a surrogate pair, so C3 A9 counts 1 and F0
// 9F 98 80 counts 2.
size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Expects well-formed UTF-8 such as exportText gives: the lead byte alone sets the length and
// continuation bytes are not checked.
void appendUtf16(std::string_view utf8, std::u16string& out) {
    for (size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead's payload bits: 0x7F >> 2 is 0x1F, so C3 A9 gives 3 << 6 | 0x29
        // = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        at += length;
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // U+1F600 becomes 0xF600 here, then 0xD800 + 0x3D and 0xDC00 + 0x200.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
}

} // namespace quorbel
