// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldvalue.h"
#include "fields/filefields.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorbel {

class RenameList;

// The fields a recipe reads from inside the rows' files, read once per row
// and kept, so that a preview can name the list again and again as a step
// is edited without reading a file twice.
class RowFields {
public:
    // Reads the fields of the sources given (one at a time) from a file, as
    // the template's namer does; an empty reader reads the files themselves.
    using Reader = std::function<FieldMap(const FileLocation& file, const FieldSources& sources,
                                          const FieldRequest& request)>;

    RowFields(const RenameList& list, Reader reader);

    // The field names the recipe needs; rows read before with fewer names
    // are read again.
    void want(const std::set<std::string>& names);
    const FieldMap& of(int row);

private:
    const RenameList& list_;
    Reader reader_;
    std::set<std::string> names_;
    FieldSources sources_;
    FieldRequest request_;
    std::vector<std::optional<FieldMap>> read_;
};

} // namespace quorbel
