// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapping/platemistakes.h"
#include "mapping/platewell.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorbel {

// What the sheet said about a row when it gave the row its new name.
struct SheetRow {
    std::string newName;      // the name the sheet gave
    std::string sample;       // the sample the sheet expects inside the file; "" for an empty well
    std::optional<Well> well; // the well the row was taken for, where a plate chose it
};

// What a plate layout or a mapping table said, kept for the check of the
// traces against it. Rows are known by their old path, so a sort of the list
// keeps them; a row whose new name is no longer the sheet's is not the
// sheet's any more.
class SheetSamples {
public:
    void clear();
    bool empty() const { return rows_.empty(); }

    void addRow(std::string oldPath, SheetRow row);
    // The sheet's row for a file, if this file was named by it.
    const SheetRow* row(const std::string& oldPath) const;

    // A plate layout: every well's text, by PlateShape::indexOf.
    void setPlate(const PlateShape& shape, std::vector<std::string> wells);
    const std::optional<PlateShape>& plate() const { return plate_; }
    const std::vector<std::string>& plateWells() const { return wells_; }
    // Wells a mapping table's well column names on more than one row.
    void addWellTwice(const Well& well) { wellsTwice_.push_back(well); }
    const std::vector<Well>& wellsTwice() const { return wellsTwice_; }

private:
    std::unordered_map<std::string, SheetRow> rows_;
    std::optional<PlateShape> plate_;
    std::vector<std::string> wells_;
    std::vector<Well> wellsTwice_;
};

} // namespace quorbel
