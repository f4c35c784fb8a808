// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldvalue.h"

#include <cstddef>
#include <optional>
#include <string>

namespace quorbel {

// The fields of a sequencing trace (ABIF: ".ab1", ".fsa"), whatever its
// extension: sample (SMPL 1), well (TUBE 1 as stored), run (RUND 1 with
// RUNT 1), instrument (MCHN 1), and the directory entries the request names
// as "abif." + tag + number (every entry that reads as text when it asks for
// every key). Only the directory and those entries are read; bytesRead, when
// given, is told how many bytes were. A file that is no trace, or a damaged
// one, adds nothing.
void readTraceFields(const std::string& path, const FieldRequest& request, FieldMap& fields,
                     std::size_t* bytesRead = nullptr);

// The same from a file held in memory.
void traceFieldsFromBytes(const unsigned char* data, std::size_t size, const FieldRequest& request,
                          FieldMap& fields);

// The well a trace was run in (TUBE 1), as stored; nothing when it has none.
std::optional<std::string> traceWell(const std::string& path);

} // namespace quorbel
