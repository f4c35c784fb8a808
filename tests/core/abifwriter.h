// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbel::test {

// One directory entry of a trace the tests write.
struct AbifItem {
    std::string tag;
    std::int32_t number = 1;
    std::int16_t type = 18; // pString
    std::int16_t elementSize = 1;
    std::int32_t count = 0; // elements; for strings, their bytes
    std::string data;
};

inline AbifItem abifPString(const std::string& tag, const std::string& text, int number = 1) {
    const std::string data = std::string(1, static_cast<char>(text.size())) + text;
    return {tag, number, 18, 1, static_cast<std::int32_t>(data.size()), data};
}

inline AbifItem abifDate(int year, int month, int day) {
    return {"RUND",
            1,
            10,
            4,
            1,
            {static_cast<char>(year >> 8), static_cast<char>(year & 0xFF), static_cast<char>(month),
             static_cast<char>(day)}};
}

inline AbifItem abifTime(int hour, int minute, int second) {
    return {
        "RUNT", 1,
        11,     4,
        1,      {static_cast<char>(hour), static_cast<char>(minute), static_cast<char>(second), 0}};
}

// A trace as the sequencers write it: the header, traceBytes of trace data,
// the entries' data and the directory at the end.
inline std::string abifFile(const std::vector<AbifItem>& items, std::size_t traceBytes = 64) {
    const auto be32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xFF);
    };
    const auto be16 = [](std::string& out, std::uint16_t v) {
        out += static_cast<char>(v >> 8);
        out += static_cast<char>(v & 0xFF);
    };
    // The trace data is zeros, so a benchmark can write it as a hole.
    std::string body(128 + traceBytes, '\0');
    std::string directory;
    for (const AbifItem& item : items) {
        std::string entry = item.tag.substr(0, 4);
        be32(entry, static_cast<std::uint32_t>(item.number));
        be16(entry, static_cast<std::uint16_t>(item.type));
        be16(entry, static_cast<std::uint16_t>(item.elementSize));
        be32(entry, static_cast<std::uint32_t>(item.count));
        be32(entry, static_cast<std::uint32_t>(item.data.size()));
        if (item.data.size() <= 4) {
            entry += item.data + std::string(4 - item.data.size(), '\0');
        } else {
            be32(entry, static_cast<std::uint32_t>(body.size()));
            body += item.data;
        }
        be32(entry, 0);
        directory += entry;
    }
    std::string header = "ABIF";
    be16(header, 101);
    header += "tdir";
    be32(header, 1);
    be16(header, 1023);
    be16(header, 28);
    be32(header, static_cast<std::uint32_t>(items.size()));
    be32(header, static_cast<std::uint32_t>(directory.size()));
    be32(header, static_cast<std::uint32_t>(body.size()));
    be32(header, 0);
    body.replace(0, header.size(), header);
    return body + directory;
}

// A plate's trace: sample, well, run date and time, instrument, container.
inline std::string abifTrace(const std::string& sample, const std::string& well,
                             std::size_t traceBytes = 64) {
    return abifFile({abifPString("SMPL", sample),
                     abifPString("TUBE", well),
                     abifDate(2024, 3, 5),
                     abifTime(14, 7, 9),
                     abifPString("MCHN", "3730xl-01"),
                     {"CTNM", 1, 19, 1, 8, std::string("Plate42") + '\0'}},
                    traceBytes);
}

} // namespace quorbel::test
