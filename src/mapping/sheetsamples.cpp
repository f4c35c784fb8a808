// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/sheetsamples.h"

namespace quorbel {

void SheetSamples::clear() {
    rows_.clear();
    plate_.reset();
    wells_.clear();
    wellsTwice_.clear();
}

// A second row for the same old path replaces the first, so each file has at most one sheet row.
void SheetSamples::addRow(std::string oldPath, SheetRow row) {
    rows_.insert_or_assign(std::move(oldPath), std::move(row));
}

// Null for a path the sheet never named; the pointer points into the map and is lost at clear.
const SheetRow* SheetSamples::row(const std::string& oldPath) const {
    const auto found = rows_.find(oldPath);
    return found == rows_.end() ? nullptr : &found->second;
}

void SheetSamples::setPlate(const PlateShape& shape, std::vector<std::string> wells) {
    plate_ = shape;
    wells_ = std::move(wells);
}

} // namespace quorbel
