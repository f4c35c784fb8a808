// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/freenames.h"
#include "platform/posixfilesystem.h"
#include "recipe/recipechain.h"
#include "recipe/recipefile.h"
#include "recipe/rowfields.h"
#include "renamelist/renamelist.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// The recipe file's reader: any text is either refused with a message naming
// the file and a line, or read; a recipe read is written and read back equal,
// and its steps (without those that open workbooks) name a few rows without
// a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quorbel::Recipe recipe;
    try {
        recipe = quorbel::parseRecipe(text, "fuzz.toml");
    } catch (const quorbel::RecipeFileError& error) {
        if (std::string_view(error.what()).rfind("fuzz.toml:", 0) != 0)
            std::abort();
        return 0;
    }
    if (quorbel::parseRecipe(quorbel::recipeText(recipe, "fuzz"), "again.toml") != recipe)
        std::abort();
    std::erase_if(recipe.steps, [](const quorbel::RecipeStep& step) {
        return step.kind == quorbel::StepKind::Map || step.kind == quorbel::StepKind::Plate;
    });
    quorbel::RenameList list;
    list.fill({"/nonexistent-quorbel/样品 A1_01.ab1", "/nonexistent-quorbel/IMG\xff.jpg",
               "/nonexistent-quorbel/Café 中文.txt"},
              quorbel::posixPathRule);
    try {
        quorbel::RecipeChain chain(recipe, list.locale());
        quorbel::FolderNames folders(quorbel::posixFileSystem());
        quorbel::RowFields fields(list,
                                  [](const quorbel::FileLocation&, const quorbel::FieldSources&,
                                     const quorbel::FieldRequest&) {
                                      return quorbel::FieldMap{{"sample", {"S1", {}, {}}}};
                                  });
        chain.preview(list, folders, fields, 1);
    } catch (const quorbel::RecipeError&) {
    }
    return 0;
}
