// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/tracecheck.h"

#include "fields/traceidentity.h"
#include "mapping/loosename.h"
#include "mapping/sheetsamples.h"
#include "renamelist/renamelist.h"

#include <algorithm>

namespace quorbel {
namespace {

namespace text = tracechecktext;

// The largest plate: a mapping table names no plate, so the traces' own
// wells tell its size.
constexpr PlateShape plate384{16, 24};
// The smaller plate, which shape picks when no sheet plate is given and every checked trace's well
// fits on it.
constexpr PlateShape plate96{8, 12};

// One row whose trace was read and found whole.
struct CheckedRow {
    // The row in the list, which also indexes result_.words.
    int row = 0;
    // Points into the SheetSamples map, so it lives only as long as the sheet it came from.
    const SheetRow* sheet = nullptr;
    TraceIdentity identity;
    std::optional<Well> well; // the trace's own, on the plate
};

// Joins a row's words with "; ": "" then "a" gives "a", then "b" gives "a; b".
void addWord(std::string& words, std::string_view word) {
    if (!words.empty())
        words += "; ";
    words += word;
}

// Used once per checkTraces call: check moves result_ out, so a Checker cannot be run twice.
class Checker {
public:
    Checker(const RenameList& list, const SheetSamples& sheet) : list_(list), sheet_(sheet) {
        // One word per list row, at least one, so words[0] always exists though rows are read from
        // 1.
        result_.words.resize(static_cast<std::size_t>(std::max(list.RowCount(), 1)));
    }

    // The order matters: readRow fills rows_, claimed_ and sampleDiffers_, comparePlate turns them
    // into findings and row words, and finish counts the words. A watch that stops the loop still
    // lets the plate be compared over the rows read so far.
    TraceCheck check(const RowWatch& watch) {
        // Without a sheet plate the largest plate is used for reading, so any well it holds is
        // accepted; the real size is chosen later by shape.
        const PlateShape reading = sheet_.plate() ? *sheet_.plate() : plate384;
        for (int row = 1; row < list_.RowCount(); ++row) {
            if (watch && !watch(row))
                break;
            readRow(row, reading);
        }
        comparePlate();
        finish();
        return std::move(result_);
    }

private:
    std::string& words(int row) { return result_.words[static_cast<std::size_t>(row)]; }

    // Rows the sheet never named, rows renamed since, and files without a trace extension are left
    // without a word and are not counted.
    void readRow(int row, const PlateShape& reading) {
        const std::string oldPath = list_.oldPath(row);
        const SheetRow* sheetRow = sheet_.row(oldPath);
        if (!sheetRow || list_.getCell(RenameList::NewName, row) != sheetRow->newName ||
            !isTraceExtension(list_.getCell(RenameList::Extension, row)))
            return;
        CheckedRow checked{row, sheetRow, readTraceIdentity(oldPath), std::nullopt};
        const TraceIdentity& identity = checked.identity;
        // An empty file or a list under a trace's name is no trace to check.
        if (identity.status == TraceIdentity::Status::NotATrace)
            return;
        // Counted, and its sheet well claimed, before the status is looked at, so a damaged or
        // unreadable trace still counts as checked and its well is not reported as having no
        // trace.
        ++result_.checked;
        if (sheetRow->well)
            claimed_.push_back(*sheetRow->well);
        if (identity.status != TraceIdentity::Status::Read) {
            addWord(words(row), identity.status == TraceIdentity::Status::Damaged
                                    ? text::damaged.text()
                                    : text::unreadable.text());
            return;
        }
        // A differing sample is only noted here: comparePlate gives it a word unless a plate
        // finding explains the row. An empty sheet sample, an empty well, is never compared.
        if (!identity.sample)
            addWord(words(row), text::noSample.text());
        else if (!sheetRow->sample.empty() && !sameSample(*identity.sample, sheetRow->sample))
            sampleDiffers_.push_back(row);
        if (!identity.well) {
            addWord(words(row), text::noWell.text());
        } else {
            // A well outside the reading plate gives no value and so the badWell word.
            checked.well = wellInName(*identity.well, reading.rows, reading.columns);
            if (!checked.well)
                addWord(words(row), text::badWell.fill({*identity.well}));
            else if (sheetRow->well && *sheetRow->well != *checked.well)
                addWord(words(row), text::wellDiffers.fill(
                                        {wellName(*sheetRow->well), wellName(*checked.well)}));
        }
        // Only traces that were read in full count towards the plates named in the summary.
        if (identity.plate)
            countPlate(*identity.plate);
        // Only rows with both a sample and a well on the plate take part in the plate; rows_ keeps
        // their order, which comparePlate relies on.
        if (identity.sample && checked.well)
            rows_.push_back(std::move(checked));
    }

    // Plates told apart loosely, each under the name first met, in that order.
    void countPlate(const std::string& name) {
        // Names that are equal under looseName count as one plate, kept under the spelling met
        // first.
        const std::string key = looseName(name);
        for (auto& [known, count] : plates_)
            if (looseName(known) == key) {
                ++count;
                return;
            }
        plates_.emplace_back(name, 1);
    }

    // Lists each plate as name and count, e.g. "P1 (3), P2 (2)", and passes the number of plates
    // so the text can choose its form.
    std::string platesLine() const {
        std::string names;
        for (const auto& [name, count] : plates_)
            names += (names.empty() ? "" : ", ") + name + " (" + std::to_string(count) + ")";
        return text::plates.count(static_cast<long long>(plates_.size()), {names});
    }

    // A sheet plate decides the shape; otherwise a single trace well that plate96 does not hold
    // makes it the 384-well plate.
    PlateShape shape() const {
        if (sheet_.plate())
            return *sheet_.plate();
        for (const CheckedRow& row : rows_)
            if (!plate96.holds(*row.well))
                return plate384;
        return plate96;
    }

    // A mapping table names no wells: each trace's row puts its sample in
    // the trace's own well.
    std::vector<std::string> sheetWells(const PlateShape& shape) const {
        // Without a sheet plate each well gets the sheet sample of the first checked row in it; a
        // row with an empty sheet sample leaves the well free for a later row.
        if (sheet_.plate())
            return sheet_.plateWells();
        std::vector<std::string> wells(static_cast<std::size_t>(shape.wellCount()));
        for (const CheckedRow& row : rows_) {
            // Every well in rows_ lies on the shape: either it was read against the sheet plate,
            // or shape grew to hold it.
            std::string& at = wells[static_cast<std::size_t>(shape.indexOf(*row.well))];
            if (at.empty())
                at = row.sheet->sample;
        }
        return wells;
    }

    void comparePlate() {
        shape_ = shape();
        std::vector<TraceAtWell> traces;
        traces.reserve(rows_.size());
        for (const CheckedRow& row : rows_)
            traces.push_back({*row.well, *row.identity.sample});
        // The traces are built in rows_ order, so findings_.explainedBy[i] refers to rows_[i].
        findings_ = findPlateMistakes(shape_, sheetWells(shape_), traces);
        // Must run before finish, which leaves out of the summary any no-trace finding emptied
        // here.
        leaveClaimedWells();
        // Indexed by list row, not by position in rows_.
        std::vector<bool> explained(result_.words.size(), false);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // A position in findings_.mistakes, or negative when no finding explains the row.
            const int mistake = findings_.explainedBy[i];
            if (mistake >= 0) {
                addWord(
                    words(rows_[i].row),
                    rowWord(findings_.mistakes[static_cast<std::size_t>(mistake)], *rows_[i].well));
                explained[static_cast<std::size_t>(rows_[i].row)] = true;
            }
        }
        // A sample that differs and no finding explains has a word of its own.
        for (const int row : sampleDiffers_)
            if (!explained[static_cast<std::size_t>(row)])
                addSampleWord(row);
    }

    // A well whose trace is damaged, or says no well, still has its file:
    // it is not a well without a trace. Emptied, the finding stays in its
    // place (the rows point at findings by place) and goes unsaid.
    void leaveClaimedWells() {
        // Wells are only erased, never the finding itself: explainedBy refers to findings by their
        // position.
        for (PlateMistake& mistake : findings_.mistakes) {
            if (mistake.kind != PlateMistakeKind::NoTrace)
                continue;
            std::erase_if(mistake.wells, [this](const Well& well) {
                return std::find(claimed_.begin(), claimed_.end(), well) != claimed_.end();
            });
        }
    }

    // A row left out of rows_ because it had no usable well finds nothing here and keeps only its
    // well word.
    void addSampleWord(int row) {
        for (const CheckedRow& checked : rows_)
            if (checked.row == row) {
                addWord(words(row), text::sampleDiffers.fill(
                                        {checked.sheet->sample, *checked.identity.sample}));
                return;
            }
    }

    // Kinds with a short per-row word get it here; any other kind gets the full finding text,
    // using the shape chosen in comparePlate.
    std::string rowWord(const PlateMistake& mistake, const Well& well) const {
        switch (mistake.kind) {
        case PlateMistakeKind::Turned:
            return text::turnedRow.text();
        case PlateMistakeKind::RowsShifted:
            return text::rowsShiftedRow.text();
        case PlateMistakeKind::ColumnsShifted:
            return text::columnsShiftedRow.text();
        case PlateMistakeKind::Transposed:
            return text::transposedRow.text();
        case PlateMistakeKind::SameWell:
            return text::sameWellRow.fill({wellName(well)});
        case PlateMistakeKind::EmptyOnSheet:
            return text::emptyOnSheetRow.fill({wellName(well)});
        default:
            return mistakeText(mistake, shape_);
        }
    }

    // differing counts rows 1 and up that carry any word. With nothing checked there is no summary
    // at all. Otherwise the summary has the checked line, the findings, the plates line when there
    // is more than one plate, and each well the sheet names twice. The run stops for a finding
    // that says so or for any such well.
    void finish() {
        for (std::size_t row = 1; row < result_.words.size(); ++row)
            result_.differing += result_.words[row].empty() ? 0 : 1;
        if (!result_.ran())
            return;
        result_.summary.push_back(
            text::checkedLine.count(result_.checked, {std::to_string(result_.differing)}));
        for (const PlateMistake& mistake : findings_.mistakes)
            if (mistake.kind != PlateMistakeKind::NoTrace || !mistake.wells.empty())
                result_.summary.push_back(mistakeText(mistake, shape_));
        if (plates_.size() > 1)
            result_.summary.push_back(platesLine());
        for (const Well& well : sheet_.wellsTwice())
            result_.summary.push_back(text::wellTwice.fill({wellName(well)}));
        result_.stopsRun = findings_.stopsRun() || !sheet_.wellsTwice().empty();
        if (result_.stopsRun)
            result_.summary.push_back(text::stopsLine.text());
    }

    const RenameList& list_;
    const SheetSamples& sheet_;
    std::vector<CheckedRow> rows_;
    // List rows whose sample differs, held until comparePlate knows which ones a finding explains.
    std::vector<int> sampleDiffers_;
    std::vector<Well> claimed_;                       // the sheet's wells of every trace checked
    std::vector<std::pair<std::string, int>> plates_; // CTNM and its traces
    // Set by comparePlate and read by rowWord and finish.
    PlateShape shape_;
    PlateFindings findings_;
    TraceCheck result_;
};

// At most this many wells are named in one line; the count says the rest.
constexpr std::size_t wellsNamed = 12;

// Names at most wellsNamed wells: for 15 wells it gives the first 12 and then ", …"; the count is
// passed to the text separately.
std::string wellList(const std::vector<Well>& wells) {
    std::string list;
    for (std::size_t i = 0; i < wells.size() && i < wellsNamed; ++i)
        list += (i ? ", " : "") + wellName(wells[i]);
    if (wells.size() > wellsNamed)
        list += ", …";
    return list;
}

} // namespace

// One line per summary entry, each ending in a newline; an empty summary gives "".
std::string TraceCheck::summaryText() const {
    std::string text;
    for (const std::string& line : summary)
        text += line + "\n";
    return text;
}

// The row is a letter counted from 'A' at 0 and the column is written as is, so Well{1, 2} gives
// "B2".
std::string wellName(const Well& well) {
    return std::string(1, static_cast<char>('A' + well.row)) + std::to_string(well.column);
}

// ("x", "") gives "x"; ("x", "y") gives "x; y".
std::string withTraceWord(std::string_view word, std::string_view traceWord) {
    if (traceWord.empty())
        return std::string(word);
    return std::string(word) + "; " + std::string(traceWord);
}

// The examples are built from A1: for a plate of 8 by 12 a turned plate reads "A1 ↔ H12". A
// positive step gives "below" or "to the right", with A1's sample placed in B1 or A2, and a
// negative step gives the reverse. n is the number of traces and sets the text's form; a no-trace
// finding is counted by its wells instead.
std::string mistakeText(const PlateMistake& mistake, const PlateShape& shape) {
    const Well first{0, 1};
    const long long n = mistake.traces;
    switch (mistake.kind) {
    case PlateMistakeKind::Turned:
        return text::turned.count(n, {wellName(first), wellName({shape.rows - 1, shape.columns})});
    case PlateMistakeKind::RowsShifted:
        return text::rowsShifted.count(n,
                                       {mistake.step > 0 ? text::below.text() : text::above.text(),
                                        wellName(mistake.step > 0 ? first : Well{1, 1}),
                                        wellName(mistake.step > 0 ? Well{1, 1} : first)});
    case PlateMistakeKind::ColumnsShifted:
        return text::columnsShifted.count(
            n, {mistake.step > 0 ? text::right.text() : text::left.text(),
                wellName(mistake.step > 0 ? first : Well{0, 2}),
                wellName(mistake.step > 0 ? Well{0, 2} : first)});
    case PlateMistakeKind::Transposed:
        return text::transposed.count(n, {wellName({0, 2}), wellName({1, 1})});
    case PlateMistakeKind::WellsSwapped:
        // wells.at throws if the finding holds fewer than two wells.
        return text::wellsSwapped.fill(
            {wellName(mistake.wells.at(0)), wellName(mistake.wells.at(1))});
    case PlateMistakeKind::SameWell:
        return text::sameWell.count(n, {wellName(mistake.wells.at(0))});
    case PlateMistakeKind::NoTrace:
        return text::noTrace.count(static_cast<long long>(mistake.wells.size()),
                                   {wellList(mistake.wells)});
    case PlateMistakeKind::EmptyOnSheet:
        return text::emptyOnSheet.count(n, {wellList(mistake.wells)});
    }
    // A kind not listed above gives an empty text.
    return {};
}

TraceCheck checkTraces(const RenameList& list, const SheetSamples& sheet, const RowWatch& watch) {
    // With an empty sheet the result has no words at all, not even words[0], and ran() is false.
    if (sheet.empty())
        return {};
    return Checker(list, sheet).check(watch);
}

} // namespace quorbel
