// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/platefinder.h"

#include "global/coretext.h"

#include <optional>
#include <string_view>

namespace quorbel {
namespace {

// Matches the 9999 bound that numberInCell puts on number cells.
constexpr int maxNumberDigits = 4;
constexpr char firstLetter = 'A';

// The two plate sizes: 8 × 12 and 16 × 24.
int rowsForColumns(int columns) {
    // 0 marks a count of column numbers that is no plate size.
    return columns == 12 ? 8 : columns == 24 ? 16 : 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Only plain digits after trimming blanks and tabs: "07" gives 7, while "+1", "1.0" and "1 2" give
// nothing.
std::optional<int> numberInText(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || text.size() > maxNumberDigits)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int> numberInCell(const SheetCell& cell) {
    if (cell.type == SheetCell::Type::Text)
        return numberInText(cell.text);
    // A number cell counts only when it is whole and in 1..9999; 1.5 and 0 give nothing.
    if (cell.type == SheetCell::Type::Number && cell.number >= 1 && cell.number <= 9999 &&
        cell.number == static_cast<double>(static_cast<int>(cell.number)))
        return static_cast<int>(cell.number);
    return std::nullopt;
}

bool isLetter(const SheetCell& cell, char wanted) {
    if (cell.type != SheetCell::Type::Text)
        return false;
    const std::string_view text = trimmed(cell.text);
    // wanted is an upper-case letter, and the expression gives its lower-case twin, so 'c' matches
    // 'C'.
    return text.size() == 1 && (text[0] == wanted || text[0] == wanted - 'A' + 'a');
}

// What was found from one cell holding the column number 1.
struct Candidate {
    size_t gridRow = 0; // 0: the heading row, n: data row n - 1
    int column = 0;     // of the 1, in table columns
    int numbers = 0;    // 1, 2, ... numbers in a row
    int letters = 0;    // A, B, ... letters below, left of the 1
    bool letterColumn = false;

    int wantedRows() const { return rowsForColumns(numbers); }
    bool isBlock() const { return letterColumn && wantedRows() > 0 && letters == wantedRows(); }
    // How far the grid went right before it failed: numbers first, then letters.
    int progress() const { return wantedRows() > 0 ? 100 + letters : numbers; }
};

// The sheet seen as a grid whose row 0 is the heading row the reader took the
// column names from: a plate may start in the sheet's first row.
class PlateScanner {
public:
    explicit PlateScanner(const MappingTable& sheet) : sheet_(sheet) {}

    // Visits the heading row first as grid row 0, then each data row d as grid row d + 1,
    // examining every cell that holds the number 1.
    template <typename Visit> void scan(Visit&& visit) const {
        const auto& names = sheet_.columnNames();
        for (size_t column = 0; column < names.size(); ++column) {
            if (numberInText(names[column]) == 1)
                visit(examine(0, static_cast<int>(column)));
        }
        for (size_t row = 0; row < sheet_.rowCount(); ++row) {
            for (const PlacedCell& placed : sheet_.rowCells(row)) {
                if (numberInCell(placed.cell) == 1)
                    visit(examine(row + 1, placed.column));
            }
        }
    }

    // Takes wells from the data row right below the numbers and from the 1's column rightwards;
    // the corner given is the numbers' row in the letter column, the cell left of the 1.
    PlateBlock blockOf(const Candidate& found) const {
        const int rows = found.wantedRows();
        std::vector<SheetCell> wells;
        wells.reserve(static_cast<size_t>(rows * found.numbers));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < found.numbers; ++column)
                wells.push_back(
                    sheet_.cell(found.gridRow + static_cast<size_t>(row), found.column + column));
        }
        return PlateBlock(rows, found.numbers, sheetRow(found.gridRow),
                          sheetColumn(found.column - 1), std::move(wells));
    }

    // Grid row 0 is the sheet's first row, where the column names were read, so data row d sits d
    // + 1 rows below it.
    std::uint32_t sheetRow(size_t gridRow) const {
        return sheet_.firstSheetRow() + static_cast<std::uint32_t>(gridRow);
    }
    std::uint32_t sheetColumn(int column) const {
        return sheet_.firstSheetColumn() + static_cast<std::uint32_t>(column);
    }

private:
    // Grid row 0 reads the column names; any other grid row g reads data row g - 1.
    std::optional<int> numberAt(size_t gridRow, int column) const {
        if (gridRow > 0)
            return numberInCell(sheet_.cell(gridRow - 1, column));
        const auto& names = sheet_.columnNames();
        if (column < 0 || static_cast<size_t>(column) >= names.size())
            return std::nullopt;
        return numberInText(names[static_cast<size_t>(column)]);
    }

    // Counts numbers 2, 3, ... in the cells right of the 1 until one is off; then, only for 12 or
    // 24 of them, counts letters A, B, ... down the column left of the 1, stopping at Z.
    Candidate examine(size_t gridRow, int column) const {
        Candidate found;
        found.gridRow = gridRow;
        found.column = column;
        found.numbers = 1;
        while (numberAt(gridRow, column + found.numbers) == found.numbers + 1)
            ++found.numbers;
        found.letterColumn = column > 0;
        // Without a plate-sized number row or a column to its left, letters stays 0 and the
        // candidate can be no block.
        if (found.wantedRows() == 0 || !found.letterColumn)
            return found;
        // Data row gridRow holds the row right below the numbers.
        while (found.letters < 26 &&
               isLetter(sheet_.cell(gridRow + static_cast<size_t>(found.letters), column - 1),
                        static_cast<char>(firstLetter + found.letters)))
            ++found.letters;
        return found;
    }

    const MappingTable& sheet_;
};

// 0 gives "A", 7 gives "H".
std::string letter(int index) {
    return std::string(1, static_cast<char>(firstLetter + index));
}

namespace platetext {
constexpr CoreText noPlate{
    "工作表中没有板图:要找的是一行从 1 起连续的列号(12 或 24 个),"
    "第一个列号左边一列紧接其下是从 A 起连续的行字母(8 或 16 个)",
    "the sheet holds no plate layout: wanted is a row of column numbers from 1 on (12 or 24 of "
    "them), and in the column left of the first number, right below it, row letters from A on "
    "(8 or 16 of them)"};
constexpr CoreText nearest{";最接近的是 %1 起的一行:%2", "; the nearest is the row from %1: %2"};
constexpr CoreText tooManyNumbers{"列号连续到 %1,多于 24 个",
                                  "its numbers go on to %1, more than 24"};
constexpr CoreText numberMissing{"列号 1–%1 之后缺 %2", "after the numbers 1–%1, %2 is missing"};
constexpr CoreText noLetterColumn{"它左边没有放行字母的列",
                                  "there is no column for the row letters left of it"};
constexpr CoreText noLetterA{"左边一列紧接其下没有行字母 A",
                             "the column to its left has no row letter A right below it"};
constexpr CoreText letterMissing{"行字母 A–%1 之后缺 %2",
                                 "after the row letters A–%1, %2 is missing"};
constexpr CoreText tooManyLetters{"行字母连续到 %1,多于 %2 个",
                                  "its row letters go on to %1, more than %2"};
} // namespace platetext

std::string whereItStopped(const Candidate& near) {
    const int n = near.numbers;
    if (near.wantedRows() == 0) {
        if (n > 24)
            return platetext::tooManyNumbers.fill({std::to_string(n)});
        // A count of 13 to 23 lands here too, asking for the next number on the way to 24.
        return platetext::numberMissing.fill({std::to_string(n), std::to_string(n + 1)});
    }
    if (!near.letterColumn)
        return platetext::noLetterColumn.text();
    const int wanted = near.wantedRows();
    if (near.letters == 0)
        return platetext::noLetterA.text();
    if (near.letters < wanted)
        return platetext::letterMissing.fill({letter(near.letters - 1), letter(near.letters)});
    return platetext::tooManyLetters.fill({letter(near.letters - 1), std::to_string(wanted)});
}

} // namespace

// Every candidate that is a block, in scan order, so a sheet holding several plates gives several
// blocks.
std::vector<PlateBlock> findPlateBlocks(const MappingTable& sheet) {
    const PlateScanner scanner(sheet);
    std::vector<PlateBlock> blocks;
    scanner.scan([&](const Candidate& found) {
        if (found.isBlock())
            blocks.push_back(scanner.blockOf(found));
    });
    return blocks;
}

std::string noPlateMessage(const MappingTable& sheet) {
    const PlateScanner scanner(sheet);
    std::optional<Candidate> nearest;
    scanner.scan([&](const Candidate& found) {
        // A lone 1 or "1 2" is too common in a list to be taken for a grid.
        const bool lookedLikeGrid = found.numbers >= 3 || found.wantedRows() > 0;
        // The strict comparison keeps the first found among equal progress; a full row of numbers
        // ranks as 100 plus its letters, so 12 numbers with 3 letters (103) outranks 20 numbers
        // (20).
        if (lookedLikeGrid && (!nearest || found.progress() > nearest->progress()))
            nearest = found;
    });
    std::string message = platetext::noPlate.text();
    // The nearest candidate is named by the cell holding its 1.
    if (nearest)
        message += platetext::nearest.fill({sheetCellName(scanner.sheetRow(nearest->gridRow),
                                                          scanner.sheetColumn(nearest->column)),
                                            whereItStopped(*nearest)});
    return message;
}

} // namespace quorbel
