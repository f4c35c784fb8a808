// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/recipechain.h"

#include "fields/fieldcatalog.h"
#include "global/coretext.h"
#include "mapping/celltext.h"
#include "mapping/mappingchoice.h"
#include "mapping/mappinglookup.h"
#include "mapping/platefinder.h"
#include "mapping/platewell.h"
#include "numbering/datepattern.h"
#include "numbering/freenames.h"
#include "numbering/namereplacer.h"
#include "numbering/nametemplate.h"
#include "recipe/chinesevariant.h"
#include "recipe/pinyinwriter.h"
#include "recipe/rowfields.h"
#include "recipe/textedits.h"
#include "recipe/unicodetext.h"
#include "renamelist/renamelist.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace quorbel {
namespace {

// Each CoreText holds the Chinese and English text, with %n slots filled by fill() or count(); a
// third text is the singular form that count() uses for 1.
constexpr CoreText stepWrong{"第 %1 步（%2）：%3", "Step %1 (%2): %3"};
constexpr CoreText noWorkbook{"没有给出工作簿", "no workbook is given"};
constexpr CoreText noSheet{"没有给出工作表", "no sheet is given"};
constexpr CoreText noColumns{"没有给出键列和值列", "the key and value columns are not given"};
constexpr CoreText unknownField{"不认识字段 %1", "the field %1 is unknown"};
constexpr CoreText takesNoFormat{"字段 %1 不接受格式", "the field %1 takes no format"};
constexpr CoreText outOfRange{"%1 必须在 %2 到 %3 之间", "%1 must be between %2 and %3"};
// count() puts the block count in %1 and the sheet in %2, choosing the singular text when only one
// block was found.
constexpr CoreText blockMissing{"工作表“%2”只有 %1 块板", "sheet \"%2\" holds %1 plate blocks",
                                "sheet \"%2\" holds 1 plate block"};

// Where a template's counter starts again: never, per folder, or per value
// of a field (a date field written by its pattern).
struct CounterScope {
    bool perFolder = false;
    std::string field;
    std::optional<DatePattern> pattern;
};

// Accepts "", "folder", "field" or "field:pattern". For example, "taken:%Y" gives a counter for
// each distinct formatted text of the taken field. The field n is refused even if fieldSource
// knows it, and a pattern is allowed only on a date-format field.
CounterScope scopeOf(const std::string& per) {
    CounterScope scope;
    if (per.empty())
        return scope;
    if (per == "folder") {
        scope.perFolder = true;
        return scope;
    }
    const std::size_t colon = per.find(':');
    scope.field = per.substr(0, colon);
    if (fieldSource(scope.field) == FieldSource::Unknown || scope.field == "n")
        throw RecipeError(unknownField.fill({scope.field}));
    if (colon == std::string::npos)
        return scope;
    if (fieldFormat(scope.field) != FieldFormat::Date)
        throw RecipeError(takesNoFormat.fill({scope.field}));
    // A bad pattern becomes a RecipeError, so the chain's constructor can prefix the step number
    // like any other step error.
    try {
        scope.pattern.emplace(per.substr(colon + 1));
    } catch (const DatePatternError& error) {
        throw RecipeError(error.what());
    }
    return scope;
}

// The limits are inclusive, and the message states both of them.
void checkRange(const char* key, long long value, long long lowest, long long highest) {
    if (value < lowest || value > highest)
        throw RecipeError(outOfRange.fill({key, std::to_string(lowest), std::to_string(highest)}));
}

// An empty key field is allowed: it means the step looks up the current name.
void checkKeyField(const std::string& field) {
    if (!field.empty() && fieldSource(field) == FieldSource::Unknown)
        throw RecipeError(unknownField.fill({field}));
}

// What a field gives a name: its text, or a date by the pattern.
std::string fieldText(const FieldMap& values, const std::string& field,
                      const std::optional<DatePattern>& pattern) {
    // A missing field yields "", so every row lacking it shares one counter scope and one lookup
    // key.
    const auto found = values.find(field);
    if (found == values.end())
        return {};
    // The pattern applies only when the value carries a time; otherwise the field's text is used
    // even if a pattern was given.
    if (pattern && found->second.time)
        return pattern->format(*found->second.time);
    return found->second.text;
}

// A workbook's errors as the step's own.
template <typename Work> auto fromWorkbook(const std::string& path, Work&& work) {
    // Returns whatever the work returns and prefixes the workbook path to its two error kinds;
    // other exceptions pass through unchanged.
    try {
        return work();
    } catch (const WorkbookError& error) {
        throw RecipeError(path + ": " + error.what());
    } catch (const MappingChoiceError& error) {
        throw RecipeError(path + ": " + error.what());
    }
}

} // namespace

// One prepared step of a chain. Only the members for its kind are filled, and apply() dereferences
// that one member without a null check, so settings.kind and those members must agree.
struct RecipeChain::Step {
    RecipeStep settings;
    std::unique_ptr<NameReplacer> replacer;
    std::optional<NameTemplate> nameTemplate;
    std::optional<DatePattern> date;
    CounterScope scope;
    // Keyed by the scope key; preview() clears it, so each preview numbers from the start again.
    std::unordered_map<std::string, std::uint32_t> counted; // rows named, per scope
    std::unique_ptr<PinyinWriter> pinyin;
    std::unique_ptr<ChineseVariant> chinese;
    std::unique_ptr<MappingChoice> mapping;
    std::unique_ptr<MappingLookup> lookup;
    // The chosen block is copied here, so the workbook is not needed after loading.
    std::unique_ptr<PlateBlock> plate;
    LocaleFormat locale;

    Step(const RecipeStep& step, const LocaleFormat& localeFormat);
    void loadMapping();
    void loadPlate();
    std::optional<std::string> apply(const std::string& name, const RenameList& list,
                                     RowFields& fields, int row);
    std::optional<std::string> applyTemplate(const std::string& name, const RenameList& list,
                                             RowFields& fields, int row);
    std::optional<std::string> lookUp(const std::string& name, const FieldMap& values) const;
};

// Validation runs first, so a step fails with the same messages an editor check gives. Map and
// plate steps then open their workbook here, so building a chain reads files.
RecipeChain::Step::Step(const RecipeStep& step, const LocaleFormat& localeFormat)
    : settings(step), locale(localeFormat) {
    checkRecipeStep(step);
    switch (step.kind) {
    case StepKind::Replace:
        replacer = std::make_unique<NameReplacer>(
            ReplaceRule{step.find, step.with, step.regex, step.ignoreCase});
        break;
    case StepKind::Template:
        nameTemplate.emplace(step.pattern);
        scope = scopeOf(step.per);
        break;
    case StepKind::Date:
        date.emplace(step.pattern);
        break;
    case StepKind::Pinyin:
        pinyin = std::make_unique<PinyinWriter>(step.tones, step.separator, step.capitals);
        break;
    case StepKind::Chinese:
        // An OpenCC data failure becomes a RecipeError, so the chain can report it against the
        // step.
        try {
            chinese = std::make_unique<ChineseVariant>(step.toTraditional);
        } catch (const ChineseVariantError& error) {
            throw RecipeError(error.what());
        }
        break;
    case StepKind::Map:
        loadMapping();
        break;
    case StepKind::Plate:
        loadPlate();
        break;
    default:
        break;
    }
}

// lookup is built from mapping's table; mapping is declared before lookup, so it is destroyed
// after it.
void RecipeChain::Step::loadMapping() {
    mapping = fromWorkbook(settings.workbook, [this] {
        const std::unique_ptr<WorkbookReader> reader = openWorkbook(settings.workbook);
        return std::make_unique<MappingChoice>(
            chooseMapping(*reader, settings.sheet, settings.keyColumn, settings.valueColumn));
    });
    lookup = std::make_unique<MappingLookup>(mapping->table, mapping->keyColumn, locale);
}

// block counts from 1 and is limited to 1..1000 by checkRecipeStep; it is checked again here
// against the blocks actually found. With 2 blocks, block 3 fails with "holds 2 plate blocks", and
// block 2 takes blocks[1].
void RecipeChain::Step::loadPlate() {
    const std::vector<PlateBlock> blocks = fromWorkbook(settings.workbook, [this] {
        const std::unique_ptr<WorkbookReader> reader = openWorkbook(settings.workbook);
        const MappingTable sheet = readNamedSheet(*reader, settings.sheet);
        std::vector<PlateBlock> found = findPlateBlocks(sheet);
        if (found.empty())
            throw RecipeError(settings.workbook + ": " + noPlateMessage(sheet));
        return found;
    });
    if (static_cast<std::size_t>(settings.block) > blocks.size())
        throw RecipeError(
            settings.workbook + ": " +
            blockMissing.count(static_cast<long long>(blocks.size()), {settings.sheet}));
    plate = std::make_unique<PlateBlock>(blocks[static_cast<std::size_t>(settings.block - 1)]);
}

// The key is the current name, or the key field's raw text with no date pattern. nullopt, meaning
// the name stays, comes back when a map has no row for the key, or when a plate finds no well in
// the key or a blank cell there.
std::optional<std::string> RecipeChain::Step::lookUp(const std::string& name,
                                                     const FieldMap& values) const {
    const std::string key =
        settings.keyField.empty() ? name : fieldText(values, settings.keyField, std::nullopt);
    if (mapping) {
        const std::optional<std::size_t> found = lookup->find(key);
        if (!found)
            return std::nullopt;
        // The cell is written as text by the same locale the lookup was built with.
        return cellText(mapping->table.cell(*found, mapping->valueColumn), locale);
    }
    // Reached only for plate steps, so plate is set; the well is found within the block's own rows
    // and columns.
    const std::optional<Well> well = wellInName(key, plate->rows(), plate->columns());
    if (!well)
        return std::nullopt;
    const SheetCell& cell = plate->well(well->row, well->column);
    if (isBlank(cell))
        return std::nullopt;
    return cellText(cell, locale);
}

// The counter is start + done * step, counted within the scope. With start 1 and step 2, the third
// name in a scope gets 5. done rises only when expand succeeds, so a row the template cannot name
// uses no number.
std::optional<std::string> RecipeChain::Step::applyTemplate(const std::string& name,
                                                            const RenameList& list,
                                                            RowFields& fields, int row) {
    FieldMap values = fields.of(row);
    // "name" is the name as earlier steps left it, and it overrides any field of that name.
    values.insert_or_assign("name", FieldValue{name, {}, {}});
    std::string scopeKey;
    if (scope.perFolder)
        scopeKey = list.getCell(RenameList::Directory, row);
    else if (!scope.field.empty())
        scopeKey = fieldText(values, scope.field, scope.pattern);
    // operator[] creates a zero count the first time a scope key is seen.
    std::uint32_t& done = counted[scopeKey];
    // Unsigned arithmetic wraps as the numbering's counter does.
    const auto counter =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(settings.start) +
                                  done * static_cast<std::uint32_t>(settings.step));
    std::optional<std::string> named = nameTemplate->expand(values, counter);
    if (named)
        ++done;
    return named;
}

// nullopt leaves the name as it is; an empty string is passed back so that nameRow can count it as
// emptied.
std::optional<std::string> RecipeChain::Step::apply(const std::string& name, const RenameList& list,
                                                    RowFields& fields, int row) {
    switch (settings.kind) {
    case StepKind::Replace:
        try {
            return replacer->replace(name);
        } catch (const ReplaceRuleError&) {
            return std::nullopt; // the matcher gave up on this name: it stays
        }
    case StepKind::Template:
        return applyTemplate(name, list, fields, row);
    // A date step ignores the current name; without a taken time, the row keeps its name.
    case StepKind::Date: {
        const FieldMap& values = fields.of(row);
        const auto found = values.find("taken");
        if (found == values.end() || !found->second.time)
            return std::nullopt;
        return date->format(*found->second.time);
    }
    case StepKind::Map:
    case StepKind::Plate:
        // Row fields are fetched only when a key field is set; otherwise an empty map is enough.
        return lookUp(name, settings.keyField.empty() ? FieldMap() : fields.of(row));
    case StepKind::Case:
        return changeCase(name, settings.caseMode);
    case StepKind::Pinyin:
        return pinyin->write(name);
    case StepKind::Chinese:
        return chinese->convert(name);
    case StepKind::Translit:
        return foldToAscii(name);
    case StepKind::Insert:
        return insertText(name, settings);
    case StepKind::Remove:
        return removeText(name, settings);
    case StepKind::Trim:
        return trimBlanks(name, settings.collapse);
    case StepKind::Pad:
        return padNumbers(name, settings.width);
    }
    // Reached only for a kind value outside the listed enumerators.
    return std::nullopt;
}

// Builds throwaway objects only to see if they throw, and turns their errors into RecipeError. A
// map step needs a workbook and both columns but no sheet, while a plate step needs a sheet; no
// workbook is opened here.
void checkRecipeStep(const RecipeStep& step) {
    try {
        switch (step.kind) {
        case StepKind::Replace:
            NameReplacer(ReplaceRule{step.find, step.with, step.regex, step.ignoreCase});
            break;
        case StepKind::Template:
            NameTemplate{step.pattern};
            checkRange("start", step.start, INT32_MIN, INT32_MAX);
            scopeOf(step.per);
            break;
        case StepKind::Date:
            DatePattern{step.pattern};
            break;
        case StepKind::Map:
            if (step.workbook.empty())
                throw RecipeError(noWorkbook.text());
            if (step.keyColumn.empty() || step.valueColumn.empty())
                throw RecipeError(noColumns.text());
            checkKeyField(step.keyField);
            break;
        case StepKind::Plate:
            if (step.workbook.empty())
                throw RecipeError(noWorkbook.text());
            if (step.sheet.empty())
                throw RecipeError(noSheet.text());
            checkRange("block", step.block, 1, 1000);
            checkKeyField(step.keyField);
            break;
        case StepKind::Insert:
        case StepKind::Remove:
            // Insert and remove share the position and count settings, so both are checked for
            // either kind.
            checkRange("position", step.position, 0, 10000);
            checkRange("count", step.count, 0, 10000);
            break;
        case StepKind::Pad:
            checkRange("width", step.width, 1, 64);
            break;
        default:
            break;
        }
    } catch (const ReplaceRuleError& error) {
        throw RecipeError(error.what());
    } catch (const TemplateError& error) {
        throw RecipeError(error.what());
    } catch (const DatePatternError& error) {
        throw RecipeError(error.what());
    }
}

// Steps are numbered from 1 in messages, and the first failing step aborts the whole chain.
// Disabled steps are still built and checked.
RecipeChain::RecipeChain(const Recipe& recipe, const LocaleFormat& locale)
    : onClash_(recipe.onClash) {
    for (std::size_t i = 0; i < recipe.steps.size(); ++i) {
        const RecipeStep& step = recipe.steps[i];
        try {
            steps_.push_back(std::make_unique<Step>(step, locale));
        } catch (const RecipeError& error) {
            throw RecipeError(
                stepWrong.fill({std::to_string(i + 1), kindName(step.kind), error.what()}));
        }
    }
}

RecipeChain::~RecipeChain() = default;
RecipeChain::RecipeChain(RecipeChain&&) noexcept = default;

// Only enabled steps count. n and name are skipped because applyTemplate supplies them itself; a
// date step always needs taken, and a map or plate step needs its key field.
std::set<std::string> RecipeChain::fieldsNeeded() const {
    std::set<std::string> names;
    for (const auto& step : steps_) {
        const RecipeStep& settings = step->settings;
        if (!settings.enabled)
            continue;
        if (step->nameTemplate)
            for (const TemplateField& field : step->nameTemplate->fields())
                if (field.name != "n" && field.name != "name")
                    names.insert(field.name);
        if (!step->scope.field.empty())
            names.insert(step->scope.field);
        if (settings.kind == StepKind::Date)
            names.insert("taken");
        if ((step->mapping || step->plate) && !settings.keyField.empty())
            names.insert(settings.keyField);
    }
    return names;
}

// stages gets the starting name plus one entry per step, a disabled one included, so its size is
// the step count plus one; emptied is only ever set, never cleared.
std::string RecipeChain::nameRow(const RenameList& list, RowFields& fields, int row,
                                 std::vector<std::string>* stages, bool& emptied) {
    std::string name = list.getCell(RenameList::OldName, row);
    if (stages)
        stages->push_back(name);
    for (const auto& step : steps_) {
        if (step->settings.enabled) {
            std::optional<std::string> next = step->apply(name, list, fields, row);
            if (next && next->empty())
                emptied = true; // a step that leaves nothing leaves the name instead
            else if (next)
                name = std::move(*next);
        }
        if (stages)
            stages->push_back(name);
    }
    return name;
}

namespace {

// Marks the names a run would refuse: one another row takes first, or one the
// folder holds that no row above moves away. A row's own name in another case
// is its own.
class ClashFinder {
public:
    // given_ holds the names already claimed in each folder, by pinned rows or by rows above;
    // freed_ holds the old names of rows above. Both sets are keyed by the folder's address, so
    // folderOf must return the same object for a directory every time.
    explicit ClashFinder(FolderNames& folders) : folders_(folders) {}

    void reserve(const std::string& directory, const std::string& fileName) {
        FolderNames::Folder& folder = folders_.folderOf(directory);
        given_[&folder].insert(folders_.key(folder, fileName));
    }

    // The old name is freed before the check, so a rename to the same name in another case never
    // counts against itself. Row 1 "b"→"c" then row 2 "a"→"b" is no clash, because b was freed
    // above; in the reverse order, row 1 "a"→"b" clashes with the b the folder still holds.
    bool clashes(const std::string& directory, const std::string& oldFile,
                 const std::string& newFile) {
        FolderNames::Folder& folder = folders_.folderOf(directory);
        const std::string key = folders_.key(folder, newFile);
        freed_[&folder].insert(folders_.key(folder, oldFile));
        if (!given_[&folder].insert(key).second)
            return true;
        if (key == folders_.key(folder, oldFile) || freed_[&folder].contains(key))
            return false;
        return folders_.holds(folder, newFile);
    }

private:
    FolderNames& folders_;
    std::map<const FolderNames::Folder*, std::unordered_set<std::string>> given_;
    std::map<const FolderNames::Folder*, std::unordered_set<std::string>> freed_;
};

} // namespace

void RecipeChain::finish(const RenameList& list, FolderNames& folders, RecipeNames& names,
                         int lastRow) const {
    // Pinned rows are reserved across the whole list, past lastRow too, before any row is checked;
    // the loop condition ends it at once when nothing is pinned.
    NamePass pass(folders);
    ClashFinder clashes(folders);
    const int rowCount = list.RowCount();
    // Every pinned row counts, below the rows named too.
    for (int row = 1; row < rowCount && list.anyPinned(); ++row) {
        const std::string& typed = list.getCell(RenameList::NewName, row);
        // A row names a file if it has an old name or an extension; a pinned row with an empty
        // typed name reserves nothing.
        const bool namesFile = !list.getCell(RenameList::OldName, row).empty() ||
                               !list.getCell(RenameList::Extension, row).empty();
        if (list.isPinned(row) && namesFile && !typed.empty()) {
            const std::string file = typed + list.getCell(RenameList::Extension, row);
            pass.reserve(list.getCell(RenameList::Directory, row), file);
            clashes.reserve(list.getCell(RenameList::Directory, row), file);
        }
    }
    for (int row = 1; row <= lastRow; ++row) {
        RecipeRow& entry = names.rows[static_cast<std::size_t>(row)];
        if (entry.mark != RowMark::Changes)
            continue;
        const std::string& oldName = list.getCell(RenameList::OldName, row);
        const std::string& extension = list.getCell(RenameList::Extension, row);
        const std::string& directory = list.getCell(RenameList::Directory, row);
        // In suffix mode, NamePass picks the name; if that comes back to the old name, the row is
        // turned to unchanged and not counted.
        if (onClash_ == OnClash::Suffix) {
            entry.newName = pass.nameFor(directory, oldName, entry.newName, extension);
            if (entry.newName == oldName) {
                entry.newName.clear();
                entry.mark = RowMark::Unchanged;
                continue;
            }
        } else if (clashes.clashes(directory, oldName + extension, entry.newName + extension)) {
            entry.mark = RowMark::Clashes;
            ++names.clashes;
        }
        // Clashing rows are counted as changed too, which is why the status text says how many of
        // them clash.
        ++names.changed;
    }
}

// Tells the fields which values to gather before any row is named, and resets the counters. A
// negative lastRow, or one past the end, means the last row. Row 0 is never named, but rows still
// gets at least one entry.
RecipeNames RecipeChain::preview(const RenameList& list, FolderNames& folders, RowFields& fields,
                                 int stagesOfRow, int lastRow, const RowWatch& watch) {
    fields.want(fieldsNeeded());
    for (const auto& step : steps_)
        step->counted.clear();
    RecipeNames names;
    const int rowCount = list.RowCount();
    if (lastRow < 0 || lastRow >= rowCount)
        lastRow = rowCount - 1;
    names.rows.resize(static_cast<std::size_t>(std::max(lastRow + 1, 1)));
    for (int row = 1; row <= lastRow; ++row) {
        // A watch that returns false stops the preview early; the partial result skips finish, so
        // no clash is marked.
        if (watch && !watch(row)) {
            names.stopped = true;
            return names;
        }
        RecipeRow& entry = names.rows[static_cast<std::size_t>(row)];
        const std::string& oldName = list.getCell(RenameList::OldName, row);
        // A row naming no file keeps a default entry and is left out of every count.
        if (oldName.empty() && list.getCell(RenameList::Extension, row).empty())
            continue; // a row naming no file
        if (list.isPinned(row)) {
            entry.mark = RowMark::Pinned;
            continue;
        }
        bool emptied = false;
        std::string name =
            nameRow(list, fields, row, row == stagesOfRow ? &names.stages : nullptr, emptied);
        names.emptied += emptied ? 1 : 0;
        // newName is filled only for a change; an unchanged row keeps an empty newName.
        entry.mark = name == oldName ? RowMark::Unchanged : RowMark::Changes;
        if (entry.mark == RowMark::Changes)
            entry.newName = std::move(name);
    }
    finish(list, folders, names, lastRow);
    return names;
}

// Rows beyond either the list or the result are skipped. Pinned and no-file rows keep their cells;
// any other row gets its newName written, so an unchanged row has its new-name cell cleared and
// its mark set to None.
void writeRecipeNames(RenameList& list, const RecipeNames& names) {
    list.beginUpdate();
    const int rowCount = std::min(list.RowCount(), static_cast<int>(names.rows.size()));
    for (int row = 1; row < rowCount; ++row) {
        const RecipeRow& entry = names.rows[static_cast<std::size_t>(row)];
        if (entry.mark == RowMark::Pinned || entry.mark == RowMark::NoFile)
            continue;
        list.setCell(RenameList::NewName, row, entry.newName);
        list.setNameMark(row, entry.mark == RowMark::Clashes   ? RenameList::NameMark::Clashes
                              : entry.mark == RowMark::Changes ? RenameList::NameMark::Changes
                                                               : RenameList::NameMark::None);
    }
    list.endUpdate();
}

// Each count picks the singular text at 1: 5 changed and 1 clash gives "Named 5 files by recipe, 1
// of them clashes". A part with a zero count is left out.
std::string recipeStatusText(const RecipeNames& names) {
    static constexpr CoreText named{"按配方命名 %1 个文件", "Named %1 files by recipe",
                                    "Named 1 file by recipe"};
    static constexpr CoreText clashing{", 其中 %1 个名称冲突", ", %1 of them clash",
                                       ", 1 of them clashes"};
    static constexpr CoreText emptied{", %1 个文件的名称被某步清空而保持不变",
                                      ", %1 kept a name a step emptied",
                                      ", 1 kept a name a step emptied"};
    std::string text = named.count(names.changed);
    if (names.clashes > 0)
        text += clashing.count(names.clashes);
    if (names.emptied > 0)
        text += emptied.count(names.emptied);
    return text;
}

} // namespace quorbel
