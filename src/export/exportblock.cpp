// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/exportblock.h"

#include "export/exporttext.h"
#include "global/coretext.h"
#include "renamelist/companions.h"
#include "renamelist/renamelist.h"

#include <algorithm>

namespace quorbel {

namespace {

// The header cell of the companion column, in row 0.
inline constexpr CoreText companionsHeader{"附属文件", "Companion files"};

} // namespace

ExportBlock::ExportBlock(const RenameList& list, const CompanionSet* companions)
    : list_(list), rowCount_(list.RowCount()) {
    // The column exists only when some companion is known; each row's cell then lists the old
    // names of its companions, separated by single spaces.
    if (companions && !companions->empty()) {
        companions_.assign(static_cast<std::size_t>(rowCount_), std::string());
        companions_[0] = companionsHeader.text();
        for (int row = 1; row < rowCount_; ++row)
            for (const Companion& companion : companions->of(row))
                companions_[static_cast<std::size_t>(row)]
                    .append(companions_[static_cast<std::size_t>(row)].empty() ? "" : " ")
                    .append(companion.oldName);
    }
    // The first bounds start past the last row and column so that the minima can only shrink them;
    // when no cell holds text, lastRow stays -1 and the extent becomes the empty default.
    extent_.firstRow = rowCount_;
    extent_.firstColumn = columns();
    for (int row = 0; row < rowCount_; ++row) {
        for (int column = 0; column < columns(); ++column)
            scan(row, column);
    }
    if (extent_.lastRow < 0)
        extent_ = Extent{};
}

void ExportBlock::scan(int row, int column) {
    const std::string& cell = raw(row, column);
    if (needsCleaning(cell)) {
        ExportText clean = exportText(cell);
        if (clean.replaced)
            ++replacedCells_;
        // Keys use maxColumns, not columnCount: with 7, row 1's companion cell (1*7+7) would share
        // its key with row 2's first cell (2*7+0).
        cleaned_.emplace(static_cast<size_t>(row) * maxColumns + column, std::move(clean.text));
    }
    const std::string& exported = text(row, column);
    if (exported.empty())
        return;
    extent_.firstRow = std::min(extent_.firstRow, row);
    extent_.lastRow = std::max(extent_.lastRow, row);
    extent_.firstColumn = std::min(extent_.firstColumn, column);
    extent_.lastColumn = std::max(extent_.lastColumn, column);
    // Lengths count UTF-16 code units; the strict > keeps the first of several equally long cells.
    const size_t length = utf16Length(exported);
    if (length > longest_.length)
        longest_ = {row, column, length};
}

const std::string& ExportBlock::text(int row, int column) const {
    // Skips the hash lookup for the usual list, in which no cell needed cleaning.
    if (!cleaned_.empty()) {
        const auto found = cleaned_.find(static_cast<size_t>(row) * maxColumns + column);
        if (found != cleaned_.end())
            return found->second;
    }
    return raw(row, column);
}

const std::string& ExportBlock::raw(int row, int column) const {
    // Only the companion column lies at or beyond columnCount, and columns() admits it only when
    // companions_ is filled; getCell takes the column before the row.
    if (column >= columnCount)
        return companions_[static_cast<std::size_t>(row)];
    return list_.getCell(column, row);
}

} // namespace quorbel
