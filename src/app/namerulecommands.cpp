// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/namerulecommands.h"

#include "app/longwork.h"
#include "app/main.h"
#include "app/recipecommand.h"
#include "numbering/datenamedialog.h"
#include "numbering/replacedialog.h"
#include "numbering/ruledialogparts.h"
#include "numbering/templatedialog.h"
#include "platform/dialogrunner.h"
#include "platform/posixfilesystem.h"
#include "platform/settingsfile.h"
#include "recipe/recipe.h"
#include "renamelist/renamegrid.h"

#include <QHeaderView>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorbel {
namespace {

// The settings keys that keep each rule dialog's last entries, so the next opening of the same
// dialog starts from them. The replace, date and template groups never share a key.
const QString findKey = QStringLiteral("replace/find");
const QString replacementKey = QStringLiteral("replace/replacement");
const QString regexKey = QStringLiteral("replace/regex");
const QString ignoreCaseKey = QStringLiteral("replace/ignoreCase");
const QString patternKey = QStringLiteral("dateName/pattern");
const QString templateKey = QStringLiteral("templateName/template");
const QString startKey = QStringLiteral("templateName/start");
const QString stepKey = QStringLiteral("templateName/step");

// Reads a text setting and falls back to `otherwise` when the key is absent. For example, an unset
// dateName/pattern gives the dialog TfrmDateName::defaultPattern.
std::string stored(const QSettings& settings, const QString& key, const char* otherwise = "") {
    return settings.value(key, QString::fromUtf8(otherwise)).toString().toStdString();
}

// QString::fromStdString reads the bytes as UTF-8, the reverse of the toStdString used by stored,
// so a saved value reads back unchanged.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The list rows the grid shows now, the current one first.
std::vector<int> rowsInView(TfrmMain& main) {
    // rowAt gives -1 above or below the rows, so the top is clamped to model row 0. With no model
    // rows, first is 0 and last is -1, and only the current row is returned.
    RenameGrid* grid = main.advGrid();
    std::vector<int> rows{main.renameList().currentCell().row};
    const int first = std::max(grid->rowAt(0), 0);
    // An empty space below the last row makes the bottom pixel's rowAt -1, so the last model row
    // is taken. With five rows all visible, list rows 1 to 5 follow the current row, which can
    // then appear twice.
    int last = grid->rowAt(grid->viewport()->height() - 1);
    last = last < 0 ? grid->model()->rowCount() - 1 : last;
    for (int row = first; row <= last; ++row)
        rows.push_back(row + 1); // model rows are list rows less one
    return rows;
}

// What every rule does once its dialog is accepted. Every name is made before
// the first is written, off the window's thread, which only reads the list
// meanwhile; so a rule that fails on some name leaves the list as it was. A
// row without a name gets none, not an earlier rule's: the status then tells
// what the run will do.
// A stop throws the names made so far away.
template <typename Names>
void nameRows(TfrmMain& main, const QString& title,
              const std::function<Names(const RowWatch&)>& make,
              std::string (*statusText)(const Names&)) {
    // result is filled only inside the worker, and the list is written only after the braces have
    // ended the LongWork.
    Names result;
    bool stopped = false;
    {
        LongWork work(main, title);
        // Cleared before the run, so an earlier command's status does not stay on screen during
        // this one.
        main.setStatusText(QString());
        // make gets a RowWatch over the control and the list. This is the only place where the
        // rule's names are made.
        work.run([&](LongWork::Control& control) {
            result = make(LongWork::watchRows(control, main.renameList()));
        });
        stopped = work.stopped();
    }
    // Nothing has been written at this point, because writeRuleNames is reached only below. So a
    // stop needs no undoing, unlike the mapping command.
    if (stopped) {
        main.setStatusText(stoppedListUnchangedText());
        return;
    }
    // The status is worked out before result.names is moved into the list, because statusText
    // reads result and the move leaves its names unspecified.
    const std::string status = statusText(result);
    writeRuleNames(main.renameList(), std::move(result.names));
    main.setStatusText(QString::fromStdString(status));
}

} // namespace

// Shared by the three rule commands here and by mappingCommand, so every stop ends on the same
// status text.
QString stoppedListUnchangedText() {
    return TfrmMain::tr("已停止,列表没有改变");
}

void replaceCommand(TfrmMain& main) {
    const Services& services = main.services();
    RenameList& list = main.renameList();
    std::unique_ptr<QSettings> settings = openSettings(services.settingsFile);
    TfrmReplace dialog(list, *services.messages, &main);
    // The dialog opens on the last saved rule. A rule never saved opens with empty find and
    // replacement texts and both flags off.
    dialog.setRule({stored(*settings, findKey), stored(*settings, replacementKey),
                    settings->value(regexKey, false).toBool(),
                    settings->value(ignoreCaseKey, false).toBool()});
    const int result = services.dialogs->run(dialog);
    // Only two results go on. Accepted applies the rule to the list now, and addToRecipeResult
    // only turns it into a recipe step. Any other result leaves both the settings and the list
    // alone.
    if (result != QDialog::Accepted && result != addToRecipeResult)
        return;
    const ReplaceRule rule = dialog.rule();
    // The rule is saved before the branch, so the next opening shows it even when it went to the
    // recipe.
    settings->setValue(findKey, fromUtf8(rule.find));
    settings->setValue(replacementKey, fromUtf8(rule.replacement));
    settings->setValue(regexKey, rule.regex);
    settings->setValue(ignoreCaseKey, rule.ignoreCase);
    if (result == addToRecipeResult) {
        RecipeStep step = stepOf(StepKind::Replace);
        step.find = rule.find;
        step.with = rule.replacement;
        step.regex = rule.regex;
        step.ignoreCase = rule.ignoreCase;
        settings.reset(); // the recipe command writes the same file
        addRecipeStepCommand(main, step);
        return;
    }
    // Built once from the rule and captured by reference in the lambda, so every row's name goes
    // through the same replacer. It lives until nameRows returns.
    NameReplacer replacer(rule);
    nameRows<ReplacedNames>(
        main, dialog.windowTitle(),
        [&](const RowWatch& watch) { return replaceNames(list, replacer, watch); },
        replacedStatusText);
}

void dateNameCommand(TfrmMain& main) {
    const Services& services = main.services();
    RenameList& list = main.renameList();
    std::unique_ptr<QSettings> settings = openSettings(services.settingsFile);
    // With no file system in the services, the POSIX one is used. templateNameCommand makes the
    // same choice.
    RenameFileSystem& fileSystem = services.fileSystem ? *services.fileSystem : posixFileSystem();
    TfrmDateName dialog(list, fileSystem, *services.messages, &main);
    dialog.setPattern(stored(*settings, patternKey, TfrmDateName::defaultPattern));
    const int result = services.dialogs->run(dialog);
    if (result != QDialog::Accepted && result != addToRecipeResult)
        return;
    settings->setValue(patternKey, fromUtf8(dialog.pattern()));
    if (result == addToRecipeResult) {
        RecipeStep step = stepOf(StepKind::Date);
        step.pattern = dialog.pattern();
        settings.reset(); // the recipe command writes the same file
        addRecipeStepCommand(main, step);
        return;
    }
    // Built once from the accepted pattern, outside the worker. The lambda reads it and the
    // dialog's namer by reference, and both outlive nameRows.
    const DatePattern pattern(dialog.pattern());
    nameRows<DateNames>(
        main, dialog.windowTitle(),
        [&](const RowWatch& watch) { return dialog.namer().names(pattern, watch); },
        dateNamedStatusText);
}

void templateNameCommand(TfrmMain& main) {
    const Services& services = main.services();
    RenameList& list = main.renameList();
    std::unique_ptr<QSettings> settings = openSettings(services.settingsFile);
    RenameFileSystem& fileSystem = services.fileSystem ? *services.fileSystem : posixFileSystem();
    TfrmTemplateName dialog(list, fileSystem, *services.messages, &main);
    dialog.setNameTemplate(stored(*settings, templateKey, TfrmTemplateName::defaultTemplate));
    // Start and step each default to 1 when nothing is stored.
    dialog.setCounter({settings->value(startKey, 1).toInt(), settings->value(stepKey, 1).toInt()});
    // showFieldsOfRichestAmong is given the rows on screen, the current one first.
    dialog.showFieldsOfRichestAmong(rowsInView(main));
    const int result = services.dialogs->run(dialog);
    if (result != QDialog::Accepted && result != addToRecipeResult)
        return;
    // Read once and used both for the settings and for the run, so the stored start and step are
    // the ones the names were made with.
    const TemplateCounter counter = dialog.counter();
    settings->setValue(templateKey, fromUtf8(dialog.nameTemplate()));
    settings->setValue(startKey, counter.start);
    settings->setValue(stepKey, counter.step);
    if (result == addToRecipeResult) {
        RecipeStep step = stepOf(StepKind::Template);
        step.pattern = dialog.nameTemplate();
        step.start = counter.start;
        step.step = counter.step;
        settings.reset(); // the recipe command writes the same file
        addRecipeStepCommand(main, step);
        return;
    }
    const NameTemplate nameTemplate(dialog.nameTemplate());
    nameRows<TemplateNames>(
        main, dialog.windowTitle(),
        [&](const RowWatch& watch) { return dialog.namer().names(nameTemplate, counter, watch); },
        templateNamedStatusText);
}

} // namespace quorbel
