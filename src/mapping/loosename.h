// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// A sample name as typed at the instrument and in a sheet compares loosely:
// ASCII letters of either case, full-width letters and digits as their ASCII
// twins, and blanks and punctuation (ASCII, ideographic and full-width) left
// out. "S-01 a" and "s01A" are one sample; "样品1" and "样品2" are two.
std::string looseName(std::string_view name);

inline bool sameSample(std::string_view a, std::string_view b) {
    return looseName(a) == looseName(b);
}

} // namespace quorbel
