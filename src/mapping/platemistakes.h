// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapping/platewell.h"

#include <string>
#include <vector>

namespace quorbel {

// A plate of rows × columns wells, 8 × 12 or 16 × 24.
struct PlateShape {
    int rows = 8;
    int columns = 12;

    int wellCount() const { return rows * columns; }
    int indexOf(const Well& well) const { return well.row * columns + well.column - 1; }
    Well wellAt(int index) const { return {index / columns, index % columns + 1}; }
    bool holds(const Well& well) const {
        return well.row >= 0 && well.row < rows && well.column >= 1 && well.column <= columns;
    }
};

// One trace as it describes itself: the well it was run in and its sample.
struct TraceAtWell {
    Well well;
    std::string sample;
};

// The systematic mistakes between a sheet and a plate of traces.
enum class PlateMistakeKind {
    Turned,         // the sheet is the plate turned 180°: A1 holds H12's sample
    RowsShifted,    // one row off: step +1, the trace in A1 has the sheet's B1
    ColumnsShifted, // one column off: step +1, the trace in A1 has the sheet's A2
    Transposed,     // rows and columns swapped: the trace in A2 has the sheet's B1
    WellsSwapped,   // two wells exchanged: wells holds both
    SameWell,       // two or more traces say they were run in one well
    NoTrace,        // wells with a sample on the sheet and no trace
    EmptyOnSheet,   // traces whose well is empty on the sheet
};

struct PlateMistake {
    PlateMistakeKind kind;
    int traces = 0;          // how many traces it explains (or concerns)
    int step = 0;            // RowsShifted, ColumnsShifted: +1 or -1
    std::vector<Well> wells; // the wells concerned, for the kinds that list them
};

struct PlateFindings {
    std::vector<PlateMistake> mistakes;
    // Per trace, in the order given: its sample differs from the sheet's at
    // its well, and no mistake above explains it.
    std::vector<bool> differs;
    // Per trace: explained by one of the mistakes (its index), or -1.
    std::vector<int> explainedBy;

    // Whether a mistake that should stop a run was found: every kind but the
    // wells without a trace and the traces on empty wells, which a partly
    // loaded plate has for good reason.
    bool stopsRun() const;
};

// Compares a plate of traces with the sheet that names them. sheet holds the
// sheet's sample of each well by PlateShape::indexOf ("" where the sheet
// leaves it empty); every trace's well must be on the plate. Samples compare
// loosely (looseName). A whole-plate mistake (turned, shifted, transposed) is
// reported when it explains at least three traces and more than half of
// those that differ; two wells swapped are found among the rest.
PlateFindings findPlateMistakes(const PlateShape& shape, const std::vector<std::string>& sheet,
                                const std::vector<TraceAtWell>& traces);

} // namespace quorbel
