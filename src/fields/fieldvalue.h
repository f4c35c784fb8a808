// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/exifdate.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace quorbel {

// One value a file offers a name template. The text is what a field without
// a format writes; a date or a number keeps its parts so that a format can
// write them another way.
struct FieldValue {
    std::string text;
    std::optional<TakenTime> time;
    std::optional<long long> number;
    bool operator==(const FieldValue&) const = default;
};

// A file's values by field name.
using FieldMap = std::map<std::string, FieldValue>;

// Which values a reader is asked for: every fixed field or only those named,
// and every key of the file's own (for --fields) or only those listed. A
// reader may skip the work of a field nobody asked for.
struct FieldRequest {
    bool everyKey = false;
    std::set<std::string> keys; // "Exif.Photo.FNumber", "abif.CTNM1", ...
    bool everyName = true;
    std::set<std::string> names; // "taken", "model", ... when not everyName

    bool wants(const std::string& name) const { return everyName || names.contains(name); }
};

// Which readers a set of fields needs.
struct FieldSources {
    bool file = false;
    bool picture = false;
    bool audio = false;
    bool trace = false;
};

} // namespace quorbel
