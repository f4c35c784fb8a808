// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorbel {

// OpenCC's conversion data could not be read.
class ChineseVariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Simplified Chinese to Traditional or back, by OpenCC's phrase and
// character tables (s2t, t2s). Text in other scripts stays; a name that is
// not UTF-8 comes back unchanged.
class ChineseVariant {
public:
    // Throws ChineseVariantError when OpenCC's data is missing.
    explicit ChineseVariant(bool toTraditional);
    ~ChineseVariant();
    ChineseVariant(const ChineseVariant&) = delete;
    ChineseVariant& operator=(const ChineseVariant&) = delete;

    std::string convert(std::string_view name) const;

private:
    void* converter_;
};

} // namespace quorbel
