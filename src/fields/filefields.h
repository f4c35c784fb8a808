// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldvalue.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorbel {

// Where a file lies, as a row of the list holds it.
struct FileLocation {
    std::string directory; // with its trailing "/"
    std::string name;      // without the extension
    std::string extension; // with its dot, or empty
    std::string path() const { return directory + name + extension; }
};

// name and folder (the last part of the directory), and from the file's
// status mtime (local time) and size. A file that cannot be looked at has
// name and folder only.
void readFileFields(const FileLocation& file, FieldMap& fields);

// Every value a file offers for the fields asked for: its file fields, and
// each kind's fields where the file is of that kind. Kinds no field asks for
// are not read.
FieldMap readFields(const FileLocation& file, const FieldSources& sources,
                    const FieldRequest& request);

// Everything a file offers, for --fields and the dialog's list.
FieldMap readEveryField(const FileLocation& file);

} // namespace quorbel
