// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldvalue.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbel {

// Where a field's value comes from, which tells what must be read to find it.
enum class FieldSource { File, Counter, Picture, Audio, Trace, Unknown };

// How a field's format (the text after ":") is read.
enum class FieldFormat {
    None,  // the field takes no format
    Date,  // %Y %m %d %H %M %S, as the date rule writes them
    Width, // digits: the number filled with zeros to that width
    Well,  // A01 (row letter, two-digit column) or A1
};

// The source of a field name: the fixed names of each kind, exiv2's own keys
// ("Exif.", "Xmp.", "Iptc.") and a trace's directory entries ("abif." with
// four characters and a number).
FieldSource fieldSource(std::string_view name);
FieldFormat fieldFormat(std::string_view name);

// What reading some fields takes: the readers they need and what to ask
// them, a name with a dot as a key. The counter, and a name no reader
// knows, need no reader and are not asked for.
struct FieldPlan {
    FieldSources sources;
    FieldRequest request{.everyKey = false, .keys = {}, .everyName = false, .names = {}};
    void add(const std::string& name);
};

// Calls read once for each reader wanted, each alone, always in one order,
// so a caller can keep what each reader gave apart.
void forEachSource(const FieldSources& wanted,
                   const std::function<void(const FieldSources& one)>& read);

// "abif.CTNM1" -> "CTNM" and 1; false for anything else.
bool splitAbifKey(std::string_view name, std::string& tag, int& number);

// A file's values as --fields and the dialog list them: the fixed fields in
// the order above, then the file's own keys by name.
std::vector<std::pair<std::string, std::string>> listedFields(const FieldMap& fields);

} // namespace quorbel
