// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorbel::test {

// A real trace from tests/fixtures/traces, as the instrument wrote it.
inline std::string realTrace(const std::string& name, const std::string& fixtures) {
    std::ifstream in(fixtures + "/traces/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        throw std::runtime_error("no trace fixture " + name);
    return bytes;
}

// A new text, or nothing to take the entry out of the directory.
using AbifRewrite = std::pair<std::string, std::optional<std::string>>;

// Rewrites entries numbered 1 of a trace's directory in place: each named tag
// gets the text as a Pascal string (inline when it fits in four bytes, else
// appended at the file's end); a tag given no text is renamed "zzzz", so the
// trace no longer has it. Every other byte stays as it was.
inline std::string rewriteAbif(std::string bytes, const std::vector<AbifRewrite>& rewrites) {
    const auto be32 = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    const auto put32 = [&bytes](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
    };
    const std::uint32_t count = be32(18);
    const std::uint32_t directory = be32(26);
    for (const auto& [tag, text] : rewrites) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = directory + 28 * std::size_t(i);
            if (bytes.compare(at, 4, tag) != 0 || be32(at + 4) != 1)
                continue;
            if (!text) {
                bytes.replace(at, 4, "zzzz");
                continue;
            }
            const std::string data = std::string(1, static_cast<char>(text->size())) + *text;
            bytes[at + 8] = 0;
            bytes[at + 9] = 18; // pString
            bytes[at + 10] = 0;
            bytes[at + 11] = 1;
            put32(at + 12, static_cast<std::uint32_t>(data.size()));
            put32(at + 16, static_cast<std::uint32_t>(data.size()));
            if (data.size() <= 4) {
                bytes.replace(at + 20, 4, data + std::string(4 - data.size(), '\0'));
            } else {
                put32(at + 20, static_cast<std::uint32_t>(bytes.size()));
                bytes += data;
            }
        }
    }
    return bytes;
}

// A real trace that says it holds sample in well, on plate.
inline std::string traceOf(const std::string& real, const std::string& sample,
                           const std::string& well) {
    return rewriteAbif(real, {{"SMPL", sample}, {"TUBE", well}});
}

} // namespace quorbel::test
