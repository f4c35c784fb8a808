// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/localeformat.h"
#include "global/rowwatch.h"
#include "recipe/recipe.h"

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorbel {

class FolderNames;
class RenameList;
class RowFields;

// A step that cannot be used, in the words shown to the user.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the recipe does to a row.
enum class RowMark {
    NoFile,    // the row names no file
    Unchanged, // the name comes out as it was
    Changes,   // the name changes
    Clashes,   // the new name is another row's or already in the folder
    Pinned     // the name was typed by hand and stays
};

struct RecipeRow {
    std::string newName; // empty unless the row changes (or clashes)
    RowMark mark = RowMark::NoFile;
};

struct RecipeNames {
    std::vector<RecipeRow> rows; // by list row; row 0 is the header
    int changed = 0;             // rows that change, clashes included
    int clashes = 0;
    int emptied = 0; // rows whose name a step emptied: they keep theirs
    bool stopped = false; // a watch stopped the preview: the rows are not all named
    // The name after each step for the row asked for: the old name first,
    // then one per step, a switched-off step repeating the name before it.
    std::vector<std::string> stages;
};

// A recipe made ready to name rows: its expressions compiled, its templates
// read and its workbooks loaded, so that every error shows before any row is
// named. Each step takes the name the step before gave (the first, the old
// name without its extension); a step that has nothing for a row leaves its
// name. The counter {n} of a template counts the rows the template names,
// over the list or per folder or field value.
class RecipeChain {
public:
    // Throws RecipeError naming the step (counted from 1) and what is wrong.
    RecipeChain(const Recipe& recipe, const LocaleFormat& locale);
    ~RecipeChain();
    RecipeChain(RecipeChain&&) noexcept;

    // The fields the steps read from inside the files.
    std::set<std::string> fieldsNeeded() const;

    // Names every file row, top to bottom, or only the rows 1 to lastRow (the
    // rows in view): a row's name, counter and clash follow from the rows
    // above it and the pinned rows alone, so these come out as the whole
    // preview gives them. Pinned rows keep their new name, which no other row
    // then gets. A watch that says stop ends the preview with `stopped` set.
    // Writes nothing.
    RecipeNames preview(const RenameList& list, FolderNames& folders, RowFields& fields,
                        int stagesOfRow = -1, int lastRow = -1, const RowWatch& watch = {});

private:
    struct Step;
    std::string nameRow(const RenameList& list, RowFields& fields, int row,
                        std::vector<std::string>* stages, bool& emptied);
    void finish(const RenameList& list, FolderNames& folders, RecipeNames& names,
                int lastRow) const;

    std::vector<std::unique_ptr<Step>> steps_;
    OnClash onClash_;
};

// Throws RecipeError when a step cannot be used (a bad expression, template,
// pattern or field); reads no workbook. The file reader asks it of every step.
void checkRecipeStep(const RecipeStep& step);

// Writes the new names into column 3: a changed row its name, an unchanged
// row an empty cell; pinned rows are left alone. Each written row is marked
// with what the recipe made of it, for the grid. One batch.
void writeRecipeNames(RenameList& list, const RecipeNames& names);

// "按配方命名 n 个文件", how many clash, how many a step emptied.
std::string recipeStatusText(const RecipeNames& names);

} // namespace quorbel
