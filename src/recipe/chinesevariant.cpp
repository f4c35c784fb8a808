// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/chinesevariant.h"

#include "global/coretext.h"
#include "recipe/unicodetext.h"

#include <opencc.h>

#include <algorithm>

namespace quorbel {
namespace {

// %1 is filled with the configuration file that failed to open.
constexpr CoreText noData{"无法读取 OpenCC 的转换数据 %1",
                          "Cannot read OpenCC's conversion data %1"};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// s2t.json converts Simplified to Traditional, and t2s.json the reverse.
ChineseVariant::ChineseVariant(bool toTraditional) {
    const char* config = toTraditional ? "s2t.json" : "t2s.json";
    opencc_t made = opencc_open(config);
    // OpenCC reports a failed open as (opencc_t)-1, not as null.
    if (made == reinterpret_cast<opencc_t>(-1))
        throw ChineseVariantError(noData.fill({config}));
    converter_ = made;
}

ChineseVariant::~ChineseVariant() {
    opencc_close(static_cast<opencc_t>(converter_));
}

std::string ChineseVariant::convert(std::string_view name) const {
    // ASCII names and invalid UTF-8 come back unchanged without reaching the converter.
    if (isAscii(name) || !isValidUtf8(name))
        return std::string(name);
    char* converted =
        opencc_convert_utf8(static_cast<opencc_t>(converter_), name.data(), name.size());
    if (!converted)
        return std::string(name);
    // The result is copied before OpenCC's buffer is freed with its own free call.
    std::string out(converted);
    opencc_convert_utf8_free(converted);
    return out;
}

} // namespace quorbel
