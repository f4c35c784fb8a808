// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorbel {

// What a sequencing trace says about itself: the sample name it was run
// under (SMPL 1), its well (TUBE 1, as stored) and its plate (CTNM 1).
struct TraceIdentity {
    enum class Status {
        Read,       // a trace; each field is there or not
        Damaged,    // an ABIF file whose directory cannot be read: cut short, or damaged
        NotATrace,  // no ABIF file at all (empty, or another kind of file)
        Unreadable, // could not be opened or read
    };
    Status status = Status::Unreadable;
    std::optional<std::string> sample;
    std::optional<std::string> well;
    std::optional<std::string> plate;
};

// Reads the header, the directory and the data of those three entries only:
// a few small reads however long the trace.
TraceIdentity readTraceIdentity(const std::string& path);
// The same from a file held in memory.
TraceIdentity traceIdentityFromBytes(const unsigned char* data, std::size_t size);

// ".ab1", ".abi" and ".fsa" in any case: the extensions capillary
// sequencers write their traces under.
bool isTraceExtension(std::string_view extension);

} // namespace quorbel
