// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbel {

// Appends one character as UTF-8. A surrogate or a value beyond U+10FFFF is no
// character and becomes U+FFFD, so what is written is always valid UTF-8.
void appendUtf8(std::string& out, char32_t code);

// The length of the UTF-8 character that starts at byte at of text (1 for any
// byte below 0x80), or 0 where no valid one starts: a stray continuation
// byte, an overlong form, a surrogate, a code point beyond U+10FFFF, or a
// sequence cut off by the text's end. The one rule every reader of UTF-8 in
// the program follows.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);
// Whether every byte of text belongs to a valid UTF-8 character.
bool isValidUtf8(std::string_view text);

} // namespace quorbel
