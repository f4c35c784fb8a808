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

// Which values a reader is asked for: the named fields always, and either
// every key of the file's own (for --fields) or only those listed.
struct FieldRequest {
    bool everyKey = false;
    std::set<std::string> keys; // "Exif.Photo.FNumber", "abif.CTNM1", ...
};

// Which readers a set of fields needs.
struct FieldSources {
    bool file = false;
    bool picture = false;
    bool audio = false;
    bool trace = false;
};

} // namespace quorbel
