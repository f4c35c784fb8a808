// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"
#include "global/rowwatch.h"
#include "mapping/platemistakes.h"

#include <string>
#include <vector>

namespace quorbel {

class RenameList;
class SheetSamples;

// The traces of a list held against the sheet that named them.
struct TraceCheck {
    std::vector<std::string> words;   // per row (words[0] unused): "" or what differs
    std::vector<std::string> summary; // the findings, one line each, in plain words
    int checked = 0;                  // rows whose trace was looked at
    int differing = 0;                // rows with a word
    bool stopsRun = false;            // a systematic mistake: the run waits for the user's yes

    bool ran() const { return checked > 0; }
    std::string summaryText() const; // the lines, each ending in "\n"
};

// Every row that still carries the name the sheet gave it and whose file is
// a trace (isTraceExtension) is compared with the sheet: its sample (SMPL),
// its well (TUBE, where the sheet chose the row by a well) and, over the
// plate, the mistakes of findPlateMistakes; traces of more than one plate
// (CTNM) are named in the summary. Reads three entries of each
// trace; a damaged or unreadable trace, or one without SMPL or TUBE, gets a
// word and takes no part in the plate. A watch that says stop ends the reading.
TraceCheck checkTraces(const RenameList& list, const SheetSamples& sheet,
                       const RowWatch& watch = {});

// "B3" for a well.
std::string wellName(const Well& well);
// A row's result word with the check's word after it, if there is one.
std::string withTraceWord(std::string_view word, std::string_view traceWord);
// One finding in plain words.
std::string mistakeText(const PlateMistake& mistake, const PlateShape& shape);

namespace tracechecktext {
inline constexpr CoreText sampleDiffers{"样品不符: 表中“%1”,图谱中“%2”",
                                        "sample differs: sheet \"%1\", trace \"%2\""};
inline constexpr CoreText wellDiffers{"孔不符: 表中 %1,图谱中 %2",
                                      "well differs: sheet %1, trace %2"};
inline constexpr CoreText damaged{"图谱已损坏,无法核对", "damaged trace, not checked"};
inline constexpr CoreText unreadable{"图谱无法读取,无法核对", "trace cannot be read, not checked"};
inline constexpr CoreText noSample{"图谱中没有样品名(SMPL)", "trace has no sample name (SMPL)"};
inline constexpr CoreText noWell{"图谱中没有孔位(TUBE)", "trace has no well (TUBE)"};
inline constexpr CoreText badWell{"图谱的孔位“%1”不在板上",
                                  "trace's well \"%1\" is not on the plate"};
inline constexpr CoreText turned{"板转了 180°: %1 个图谱的样品在表上对角的孔(%2 ↔ %3)",
                                 "plate turned 180°: %1 traces hold the sample the sheet puts in "
                                 "the opposite well (%2 ↔ %3)",
                                 "plate turned 180°: 1 trace holds the sample the sheet puts in "
                                 "the opposite well (%2 ↔ %3)"};
inline constexpr CoreText rowsShifted{
    "行错开一行: %1 个图谱的样品在表上%2一行(%3 的样品在表上 %4)",
    "rows shifted by one: %1 traces hold the sample the sheet puts one row %2 (%3's is in %4 "
    "on the sheet)"};
inline constexpr CoreText columnsShifted{
    "列错开一列: %1 个图谱的样品在表上%2一列(%3 的样品在表上 %4)",
    "columns shifted by one: %1 traces hold the sample the sheet puts one column %2 (%3's is "
    "in %4 on the sheet)"};
inline constexpr CoreText below{"下", "below"};
inline constexpr CoreText above{"上", "above"};
inline constexpr CoreText right{"右", "to the right"};
inline constexpr CoreText left{"左", "to the left"};
inline constexpr CoreText transposed{
    "行与列对调: %1 个图谱的样品在表上行列互换的孔(%2 的样品在表上 %3)",
    "rows and columns swapped: %1 traces hold the sample the sheet puts in the well with row "
    "and column exchanged (%2's is in %3 on the sheet)"};
inline constexpr CoreText wellsSwapped{"%1 与 %2 两孔对调", "wells %1 and %2 swapped"};
inline constexpr CoreText sameWell{"%1 个图谱都在孔 %2", "%1 traces with the same well %2"};
inline constexpr CoreText noTrace{"表上有样品而没有图谱的孔: %2(共 %1 个)",
                                  "wells on the sheet with no trace: %2 (%1 wells)",
                                  "well on the sheet with no trace: %2"};
inline constexpr CoreText emptyOnSheet{"图谱的孔在表上是空的: %2(共 %1 个)",
                                       "traces whose well is empty on the sheet: %2 (%1 traces)",
                                       "trace whose well is empty on the sheet: %2"};
inline constexpr CoreText wellTwice{"表上孔 %1 出现了不止一次", "the sheet names well %1 twice"};
inline constexpr CoreText plates{"图谱来自 %1 块板(CTNM): %2", "traces from %1 plates (CTNM): %2"};
inline constexpr CoreText checkedLine{"%1 个测序图谱已与表核对,%2 个有不符",
                                      "%1 traces checked against the sheet, %2 differ",
                                      "1 trace checked against the sheet, %2 differ"};
inline constexpr CoreText stopsLine{
    "这些不符像是系统性的错误,换名前须确认。",
    "These look like a systematic mistake; the run waits until it is confirmed."};
// The word of a row a finding explains.
inline constexpr CoreText turnedRow{"板转了 180°", "plate turned 180°"};
inline constexpr CoreText rowsShiftedRow{"行错开一行", "rows shifted by one"};
inline constexpr CoreText columnsShiftedRow{"列错开一列", "columns shifted by one"};
inline constexpr CoreText transposedRow{"行与列对调", "rows and columns swapped"};
inline constexpr CoreText sameWellRow{"与其他图谱同在孔 %1", "same well %1 as another trace"};
inline constexpr CoreText emptyOnSheetRow{"孔 %1 在表上是空的", "well %1 is empty on the sheet"};
} // namespace tracechecktext

} // namespace quorbel
