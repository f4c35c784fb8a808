// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/filefields.h"
#include "global/rowwatch.h"
#include "numbering/freenames.h"
#include "numbering/namegenerator.h"
#include "numbering/nametemplate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace quorbel {

class RenameFileSystem;
class RenameList;

struct TemplateNames {
    std::vector<NumberedName> names; // rows given a name, in row order
    int withoutValue = 0; // file rows with a field that has neither a value nor a default
};

// The counter {n}: the k-th row named (counted from 0) gets start + k × step,
// wrapping around at the 32-bit limits as the numbering does.
struct TemplateCounter {
    std::int32_t start = 1;
    std::int32_t step = 1;
};

// Names file rows by a template over the fields inside their files. Rows
// that come out with the same name get "_2", "_3", ... in row order, and
// names already in the folder count, as with the date rule.
//
// The values read are kept per row and reader, so a preview can name the
// first rows again and again as the template is typed, and the command then
// names the whole list with the same namer.
class TemplateNamer {
public:
    // Reads the fields of the sources given (one at a time) from a file.
    using Reader = std::function<FieldMap(const FileLocation& file, const FieldSources& sources,
                                          const FieldRequest& request)>;

    // An empty reader reads the files themselves.
    TemplateNamer(const RenameList& list, RenameFileSystem& fileSystem, Reader reader = {});

    // The names of the file rows 1 to lastRow (clamped to the list). Writes nothing.
    // A watch that says stop ends the names there.
    TemplateNames names(const NameTemplate& nameTemplate, const TemplateCounter& counter,
                        int lastRow, const RowWatch& watch = {});
    TemplateNames names(const NameTemplate& nameTemplate, const TemplateCounter& counter,
                        const RowWatch& watch = {});

    // Every field a row's file offers, for the dialog's list.
    FieldMap everyField(int row) const;

private:
    FileLocation locationOf(int row) const;
    FieldMap valuesOf(int row, const NameTemplate& nameTemplate);
    const FieldMap& read(int row, const FieldSources& source, const FieldRequest& request);

    const RenameList& list_;
    Reader reader_;
    FolderNames folders_;
    // By row, source and the keys asked for.
    std::map<std::tuple<int, int, std::string>, FieldMap> read_;
};

// "按模板命名 n 个文件", and how many files lacked a value.
std::string templateNamedStatusText(const TemplateNames& result);

} // namespace quorbel
