// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/platemistakes.h"

#include "mapping/loosename.h"

#include <unordered_map>

namespace quorbel {
namespace {

// Where a whole-plate mistake puts the sample of the trace in a well.
struct WholePlateMove {
    PlateMistakeKind kind;
    int step;
};

// Ties in findWholePlateMove go to the earlier entry, as only a larger count replaces the best.
constexpr WholePlateMove wholePlateMoves[] = {
    {PlateMistakeKind::Turned, 0},          {PlateMistakeKind::RowsShifted, 1},
    {PlateMistakeKind::RowsShifted, -1},    {PlateMistakeKind::ColumnsShifted, 1},
    {PlateMistakeKind::ColumnsShifted, -1}, {PlateMistakeKind::Transposed, 0},
};

// On 8 × 12, Turned takes A1 (0, 1) to H12 (7, 12) and Transposed takes A2 (0, 2) to B1 (1, 1);
// results may fall off the plate, and sheetHasAt refuses those.
Well moved(const PlateShape& shape, const WholePlateMove& move, const Well& well) {
    switch (move.kind) {
    case PlateMistakeKind::Turned:
        return {shape.rows - 1 - well.row, shape.columns + 1 - well.column};
    case PlateMistakeKind::RowsShifted:
        return {well.row + move.step, well.column};
    case PlateMistakeKind::ColumnsShifted:
        return {well.row, well.column + move.step};
    default:
        return {well.column - 1, well.row + 1};
    }
}

// Fewer traces than this make no pattern: two are a swap, one a typo.
constexpr int leastForPattern = 3;

class Finder {
public:
    // Loose keys are worked out once per sheet well and once per trace; sheetKeys_ and atWell_ are
    // indexed by PlateShape::indexOf.
    Finder(const PlateShape& shape, const std::vector<std::string>& sheet,
           const std::vector<TraceAtWell>& traces)
        : shape_(shape), traces_(traces), sheetKeys_(sheet.size()), atWell_(sheet.size(), -1) {
        for (std::size_t i = 0; i < sheet.size(); ++i)
            sheetKeys_[i] = looseName(sheet[i]);
        keys_.reserve(traces.size());
        for (const TraceAtWell& trace : traces)
            keys_.push_back(looseName(trace.sample));
        found_.differs.assign(traces.size(), false);
        found_.explainedBy.assign(traces.size(), -1);
    }

    // The order matters: sortByWell classifies the traces that later steps read, the whole-plate
    // move claims traces before swaps look at the rest, and listNoTrace reads the movedTo_ that
    // the move sets. found_ is moved out, so a second call would see it emptied.
    PlateFindings find() {
        sortByWell();
        findWholePlateMove();
        findSwaps();
        listSameWells();
        listNoTrace();
        listEmptyOnSheet();
        for (std::size_t i = 0; i < traces_.size(); ++i)
            found_.differs[i] = found_.explainedBy[i] < 0 && offSheet_[i] == Off::Differs;
        return std::move(found_);
    }

private:
    enum class Off { Agrees, Differs, EmptyOnSheet, Shared };

    int index(std::size_t trace) const { return shape_.indexOf(traces_[trace].well); }

    // Counts traces per well first, so every trace of a shared well is Shared whatever the sheet
    // holds; only a well with exactly one trace records it in atWell_.
    void sortByWell() {
        std::vector<int> count(sheetKeys_.size(), 0);
        for (std::size_t i = 0; i < traces_.size(); ++i)
            ++count[static_cast<std::size_t>(index(i))];
        offSheet_.resize(traces_.size());
        for (std::size_t i = 0; i < traces_.size(); ++i) {
            const auto at = static_cast<std::size_t>(index(i));
            if (count[at] > 1)
                offSheet_[i] = Off::Shared;
            else if (sheetKeys_[at].empty())
                offSheet_[i] = Off::EmptyOnSheet;
            else
                offSheet_[i] = keys_[i] == sheetKeys_[at] ? Off::Agrees : Off::Differs;
            if (count[at] == 1)
                atWell_[at] = static_cast<int>(i);
        }
    }

    // A trace is still to be explained when nothing explains it yet and it either differs from the
    // sheet or sits on a well the sheet leaves empty; Agrees and Shared traces are never open.
    bool open(std::size_t trace) const {
        return found_.explainedBy[trace] < 0 &&
               (offSheet_[trace] == Off::Differs || offSheet_[trace] == Off::EmptyOnSheet);
    }

    // The trace's sample is the sheet's at that well.
    bool sheetHasAt(std::size_t trace, const Well& well) const {
        // An empty sample matches nothing, not even an empty sheet well.
        if (!shape_.holds(well) || keys_[trace].empty())
            return false;
        return sheetKeys_[static_cast<std::size_t>(shape_.indexOf(well))] == keys_[trace];
    }

    // Scores each move by the open traces whose sample the sheet holds at the moved well.
    void findWholePlateMove() {
        int openCount = 0;
        for (std::size_t i = 0; i < traces_.size(); ++i)
            openCount += open(i) ? 1 : 0;
        const WholePlateMove* best = nullptr;
        int bestCount = 0;
        for (const WholePlateMove& move : wholePlateMoves) {
            int count = 0;
            for (std::size_t i = 0; i < traces_.size(); ++i)
                if (open(i) && sheetHasAt(i, moved(shape_, move, traces_[i].well)))
                    ++count;
            if (count > bestCount) {
                best = &move;
                bestCount = count;
            }
        }
        // Needs at least three and more than half of the open traces: with 10 open, 5 is refused
        // (2 × 5 ≤ 10) and 6 is taken.
        if (!best || bestCount < leastForPattern || 2 * bestCount <= openCount)
            return;
        const int mistake = static_cast<int>(found_.mistakes.size());
        found_.mistakes.push_back({best->kind, bestCount, best->step, {}});
        // Filled only when a move is found; listNoTrace treats an empty movedTo_ as no well taken.
        movedTo_.assign(sheetKeys_.size(), false);
        for (std::size_t i = 0; i < traces_.size(); ++i) {
            const Well to = moved(shape_, *best, traces_[i].well);
            if (open(i) && sheetHasAt(i, to)) {
                found_.explainedBy[i] = mistake;
                // The sheet well the trace's sample came from is then not reported as lacking a
                // trace.
                movedTo_[static_cast<std::size_t>(shape_.indexOf(to))] = true;
            }
        }
    }

    // Only differing traces on wells of their own pair up; once a pair is explained neither trace
    // is open, so the pair is recorded once.
    void findSwaps() {
        for (std::size_t i = 0; i < traces_.size(); ++i) {
            if (!open(i) || offSheet_[i] != Off::Differs)
                continue;
            for (std::size_t at = 0; at < sheetKeys_.size(); ++at) {
                const int other = atWell_[at];
                if (other < 0 || static_cast<std::size_t>(other) == i ||
                    !open(static_cast<std::size_t>(other)) ||
                    offSheet_[static_cast<std::size_t>(other)] != Off::Differs)
                    continue;
                const auto j = static_cast<std::size_t>(other);
                // Both directions must hold: i carries the sheet's sample of j's well, and j
                // carries that of i's.
                if (sheetHasAt(i, traces_[j].well) && sheetHasAt(j, traces_[i].well)) {
                    const int mistake = static_cast<int>(found_.mistakes.size());
                    found_.mistakes.push_back(
                        {PlateMistakeKind::WellsSwapped, 2, 0, {traces_[i].well, traces_[j].well}});
                    found_.explainedBy[i] = found_.explainedBy[j] = mistake;
                    break;
                }
            }
        }
    }

    // One SameWell mistake per shared well, listing that well once and counting each of its
    // traces.
    void listSameWells() {
        std::unordered_map<int, int> mistakeOf;
        for (std::size_t i = 0; i < traces_.size(); ++i) {
            if (offSheet_[i] != Off::Shared)
                continue;
            auto [it, added] = mistakeOf.emplace(index(i), int(found_.mistakes.size()));
            if (added)
                found_.mistakes.push_back({PlateMistakeKind::SameWell, 0, 0, {traces_[i].well}});
            ++found_.mistakes[static_cast<std::size_t>(it->second)].traces;
            found_.explainedBy[i] = it->second;
        }
    }

    // Gathers into one mistake every sheet well that has a sample, no trace and no whole-plate
    // move taking its sample, in index order A1, A2, ....
    void listNoTrace() {
        std::vector<bool> traced(sheetKeys_.size(), false);
        for (std::size_t i = 0; i < traces_.size(); ++i)
            traced[static_cast<std::size_t>(index(i))] = true;
        PlateMistake missing{PlateMistakeKind::NoTrace, 0, 0, {}};
        for (std::size_t at = 0; at < sheetKeys_.size(); ++at) {
            const bool explained = !movedTo_.empty() && movedTo_[at];
            if (!sheetKeys_[at].empty() && !traced[at] && !explained)
                missing.wells.push_back(shape_.wellAt(static_cast<int>(at)));
        }
        if (!missing.wells.empty())
            found_.mistakes.push_back(std::move(missing));
    }

    // Only empty-well traces still open are listed; mistake is the index the entry gets if pushed,
    // and explainedBy is set only for traces that make it non-empty.
    void listEmptyOnSheet() {
        PlateMistake empty{PlateMistakeKind::EmptyOnSheet, 0, 0, {}};
        const int mistake = static_cast<int>(found_.mistakes.size());
        for (std::size_t i = 0; i < traces_.size(); ++i) {
            if (open(i) && offSheet_[i] == Off::EmptyOnSheet) {
                empty.wells.push_back(traces_[i].well);
                ++empty.traces;
                found_.explainedBy[i] = mistake;
            }
        }
        if (!empty.wells.empty())
            found_.mistakes.push_back(std::move(empty));
    }

    // shape_ and traces_ are references, so the caller's objects must outlive the Finder, as they
    // outlive the temporary in findPlateMistakes.
    const PlateShape& shape_;
    const std::vector<TraceAtWell>& traces_;
    std::vector<std::string> sheetKeys_;
    std::vector<std::string> keys_;
    std::vector<int> atWell_; // the one trace of each well, -1 for none or several
    std::vector<Off> offSheet_;
    std::vector<bool> movedTo_; // sheet wells a whole-plate mistake took a sample from
    PlateFindings found_;
};

} // namespace

// Only the mistakes list counts; traces marked in differs alone do not stop a run.
bool PlateFindings::stopsRun() const {
    for (const PlateMistake& mistake : mistakes)
        if (mistake.kind != PlateMistakeKind::NoTrace &&
            mistake.kind != PlateMistakeKind::EmptyOnSheet)
            return true;
    return false;
}

PlateFindings findPlateMistakes(const PlateShape& shape, const std::vector<std::string>& sheet,
                                const std::vector<TraceAtWell>& traces) {
    return Finder(shape, sheet, traces).find();
}

} // namespace quorbel
