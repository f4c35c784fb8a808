// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorbel {

// One entry of a trace's directory, as the ABIF format stores it.
struct AbifEntry {
    std::string tag; // four bytes, "SMPL"
    std::int32_t number = 0;
    std::int16_t elementType = 0;
    std::int16_t elementSize = 0;
    std::int32_t elementCount = 0;
    std::int32_t dataSize = 0;
    std::uint32_t dataOffset = 0;
    std::array<unsigned char, 4> inlineData{}; // the data itself when it fits in four bytes
};

// The directory of an ABIF file (".ab1", ".fsa"): the header and the list of
// entries at the offset the header gives, and the data of an entry when it is
// asked for. The trace data itself is never read. Everything read is bounded
// by the file's size and by small limits, so a damaged or lying file gives no
// directory or no value, never a long read.
class AbifDirectory {
public:
    // Reads `size` bytes at `offset` into `out`; false when they are not all there.
    using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, unsigned char* out)>;

    // Nothing when the bytes are no ABIF file or its directory is damaged.
    static std::optional<AbifDirectory> read(const ReadAt& readAt, std::uint64_t fileSize);

    const std::vector<AbifEntry>& entries() const { return entries_; }
    const AbifEntry* find(const std::string& tag, std::int32_t number) const;

    // The entry's data as text: a string as stored, a single number in
    // decimal, a date as YYYY-MM-DD and a time as HH:MM:SS. Nothing for
    // arrays of numbers (the trace data) and for data that cannot be read.
    std::optional<std::string> text(const AbifEntry& entry) const;
    // The raw data of an entry up to maxDataSize bytes.
    std::optional<std::vector<unsigned char>> data(const AbifEntry& entry) const;

    static constexpr std::int32_t maxEntries = 4096;
    static constexpr std::int32_t maxDataSize = 4096;

private:
    AbifDirectory(ReadAt readAt, std::uint64_t fileSize)
        : readAt_(std::move(readAt)), fileSize_(fileSize) {}

    ReadAt readAt_;
    std::uint64_t fileSize_ = 0;
    std::vector<AbifEntry> entries_;
};

} // namespace quorbel
