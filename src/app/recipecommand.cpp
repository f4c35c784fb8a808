// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recipecommand.h"

#include "app/main.h"
#include "platform/dialogrunner.h"
#include "platform/posixfilesystem.h"
#include "platform/services.h"
#include "platform/settingsfile.h"
#include "recipe/recipedialog.h"
#include "recipe/recipefile.h"
#include "renamelist/renamegrid.h"

#include <QSettings>

#include <memory>

namespace quorbel {
namespace {

// The last recipe is kept as its file's text, so it reads back as a file does.
const QString lastRecipeKey = QStringLiteral("recipe/last");
const QString recentKey = QStringLiteral("recipe/recent");

Recipe lastRecipe(const QSettings& settings) {
    try {
        return parseRecipe(settings.value(lastRecipeKey).toString().toStdString(), "settings");
    } catch (const RecipeFileError&) {
        return {};
    }
}

} // namespace

int lastRowInView(const RenameGrid& grid) {
    constexpr int spareRows = 4;
    if (!grid.isVisible())
        return -1;
    const int last = grid.rowAt(grid.viewport()->height() - 1);
    return last < 0 ? -1 : last + 1 + spareRows; // model rows are list rows less one
}

void recipeCommand(TfrmMain& main) {
    const Services& services = main.services();
    const std::unique_ptr<QSettings> settings = openSettings(services.settingsFile);
    RenameFileSystem& fileSystem = services.fileSystem ? *services.fileSystem : posixFileSystem();
    TfrmRecipe dialog(main.renameList(), fileSystem, *services.files, &main);
    const RenameGrid* grid = main.advGrid();
    dialog.setLastRowInView([grid] { return lastRowInView(*grid); });
    if (settings->contains(lastRecipeKey))
        dialog.setRecipe(lastRecipe(*settings));
    dialog.setRecentFiles(settings->value(recentKey).toStringList());
    const bool accepted = services.dialogs->run(dialog) == QDialog::Accepted;
    // Files opened or saved are worth remembering however the panel closed.
    settings->setValue(recentKey, dialog.recentFiles());
    if (!accepted) {
        dialog.restoreNames();
        return;
    }
    dialog.finishNaming();
    settings->setValue(lastRecipeKey,
                       QString::fromStdString(recipeText(dialog.recipe(), "quorbel")));
    main.setStatusText(dialog.statusText());
}

void addRecipeStepCommand(TfrmMain& main, const RecipeStep& step) {
    {
        const std::unique_ptr<QSettings> settings = openSettings(main.services().settingsFile);
        Recipe recipe = lastRecipe(*settings);
        recipe.steps.push_back(step);
        // Kept at once: the step was asked for, whether or not the panel's OK follows.
        settings->setValue(lastRecipeKey, QString::fromStdString(recipeText(recipe, "quorbel")));
    }
    recipeCommand(main);
}

} // namespace quorbel
