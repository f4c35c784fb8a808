// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numbering/freenames.h"
#include "recipe/recipe.h"
#include "recipe/rowfields.h"
#include "renamelist/renamelist.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace quorbel {

class BackgroundNaming;
class FileDialogs;
class RecipeChain;
class RenameFileSystem;
struct RecipeNames;

// The recipe panel: its steps in order (added, removed, dragged or moved
// with Ctrl+Up and Ctrl+Down, switched off by their check box), the
// settings of the chosen step, and how a clash ends. Every change names the
// list again at once, so the grid's new names follow; the name after each
// step is shown for the current row. Cancel gives the list back its names.
//
// Over a long list an edit names the rows in view (and every row above
// them, whose counters and clashes they follow) at once, and the whole list
// on a thread of its own; the next edit stops that and starts again.
class TfrmRecipe : public QDialog {
    Q_OBJECT
public:
    TfrmRecipe(RenameList& list, RenameFileSystem& fileSystem, FileDialogs& files,
               QWidget* parent = nullptr);
    ~TfrmRecipe() override;

    // The last list row the grid shows (or -1: it shows them all). Set, edits
    // name the rows down to it at once and the rest in the background.
    void setLastRowInView(std::function<int()> lastRow);
    // Whether the whole list carries the names of the recipe as it stands.
    bool wholeListNamed() const { return wholeNamed_; }
    // Names the rest of the list now where the background has not yet.
    void finishNaming();
    BackgroundNaming* backgroundNaming() const { return background_.get(); }

    const Recipe& recipe() const { return recipe_; }
    void setRecipe(const Recipe& recipe);
    // What the last naming said: the count, the clashes, or what is wrong.
    QString statusText() const;

    QListWidget* lbSteps() const { return steps_; }
    QComboBox* cbOnClash() const { return onClash_; }
    QLabel* lbStages() const { return stages_; }
    QFormLayout* settingsForm() const { return settings_; }
    void addStep(StepKind kind);
    void removeStep();
    void moveStep(int by);
    bool openRecipe(const QString& path);
    bool saveRecipe(const QString& path);
    // The files opened or saved, newest first, for the 最近 menu.
    void setRecentFiles(const QStringList& paths);
    const QStringList& recentFiles() const { return recent_; }

    // The new names as they were before the dialog opened.
    void restoreNames();
    void accept() override;
    void reject() override;

private:
    void buildSteps();
    void buildButtons();
    void fillSteps();
    void showSettings();
    void clearSettings();
    void stepsMoved();
    void rename();
    bool renameRowsInView(RecipeChain& chain, int current);
    void showNames(const RecipeNames& names);
    void showStages(const std::vector<std::string>& stages);
    void wholeNamesArrived(std::uint64_t job, RecipeNames names);
    void remember(const QString& path);
    QString clashingRows(const RecipeNames& names) const;
    QString stepCaption(const RecipeStep& step) const;

    RenameList& list_;
    RenameFileSystem& fileSystem_;
    FileDialogs& files_;
    FolderNames folders_;
    RowFields fields_;
    Recipe recipe_;
    Recipe named_; // the recipe the list's names follow: the last one that could be used
    std::vector<std::string> typed_; // column 3 as it was, for Cancel
    std::vector<RenameList::NameMark> typedMarks_;
    QString status_;
    QStringList recent_;
    QMenu* recentMenu_ = nullptr;
    bool filling_ = false;
    std::function<int()> lastRowInView_;
    std::unique_ptr<BackgroundNaming> background_; // made at the first edit that needs it
    std::uint64_t job_ = 0;                        // the edit the names shown follow
    bool wholeNamed_ = true;
    QListWidget* steps_ = nullptr;
    QComboBox* onClash_ = nullptr;
    QFormLayout* settings_ = nullptr;
    QLabel* stages_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace quorbel
