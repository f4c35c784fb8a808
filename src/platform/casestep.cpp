// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/casestep.h"

#include <cstdint>

namespace quorbel {
namespace {

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

void mix(std::uint64_t& hash, std::string_view text) {
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    hash = (hash ^ 0xffu) * 0x100000001b3ull; // keeps ("ab", "c") apart from ("a", "bc")
}

} // namespace

bool differsInCaseOnly(std::string_view a, std::string_view b) {
    if (a.size() != b.size() || a == b)
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// Short and hidden, well inside any file system's name limit, and made of
// bytes every file system takes.
std::string caseStepName(std::string_view oldName, std::string_view newName) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    mix(hash, oldName);
    mix(hash, newName);
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = ".quorbel-case-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += digits[(hash >> shift) & 0xf];
    return name;
}

} // namespace quorbel
