// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapping/platerecord.h"

#include <string>

namespace CLI {
class App;
}

namespace quorbel {

struct CliOptions;

// --plate-record and the fields of the record, as typed.
struct PlateRecordOptions {
    std::string path;
    std::string format = "3730";
    PlateRecordHeader header;
};

void addPlateRecordOptions(CLI::App& app, CliOptions& options);

// --plate-record FILE: the record of the plate --plate chooses, or of the well
// list --map --key (wells) --value (samples) gives, written for the
// instrument; no file is renamed. Returns the exit status: 0 written, 1 the
// file could not be written; throws UsageError for bad usage and a layout the
// instrument would refuse (one line per problem), before anything is written.
int writePlateRecordFile(const CliOptions& options);

} // namespace quorbel
