// SPDX-License-Identifier: GPL-3.0-or-later
// The check of traces against the sheet that names them: the loose compare of
// sample names, the plate mistakes over a table of plates, and the check over
// real traces whose sample and well entries were rewritten.
#include "abifrewriter.h"
#include "fields/traceidentity.h"
#include "global/pathsplit.h"
#include "mapping/applymapping.h"
#include "mapping/applyplate.h"
#include "mapping/loosename.h"
#include "mapping/platemistakes.h"
#include "mapping/sheetsamples.h"
#include "mapping/tracecheck.h"
#include "renamelist/renamelist.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorbel {
namespace {

// The folder the real trace files are read from, given to the build as a macro; realTrace looks up
// 3100.ab1 and 3730.ab1 there.
const std::string fixtures = QUORBEL_FIXTURES;

// sameSample must ignore case, blanks, hyphens and the full-width forms of digits, letters and
// commas, yet never treat a prefix as a match ("S01" against "S010"), and never match an empty
// name with a filled one. A lone byte that is not UTF-8 is compared as it stands, so "caf\xe9"
// matches only itself.
TEST(LooseName, CaseBlanksAndPunctuationDoNotCount) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"S-01 a", "s01A", true},   {"226032_C-ME-18_pCAGseqF", "226032 c me 18 pcagseqf", true},
        {"样品1", "样品 1", true},  {"样品１", "样品1", true}, // full-width digit
        {"Ａb，c", "ab c", true},                              // full-width letter and comma
        {"样品、1", "样品1", true},                            // ideographic comma
        {"样品1", "样品2", false},  {"S01", "S010", false},
        {"S01", "", false},         {"caf\xe9", "caf\xe9", true}, // a byte that is no UTF-8 stays
        {"caf\xe9", "cafe", false},
    };
    // The message names the pair, so a failing case in the table can be found.
    for (const Case& c : cases)
        EXPECT_EQ(sameSample(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// ---------------------------------------------------------------------------
// Plate mistakes over a table of plates.

using Sheet = std::vector<std::string>;

// One distinct sample per well, in index order: S1 to S96 for a 96-well plate. Because no name is
// empty and none repeats, any mistake shows as a plain difference.
Sheet fullSheet(const PlateShape& shape) {
    Sheet sheet(static_cast<std::size_t>(shape.wellCount()));
    for (int i = 0; i < shape.wellCount(); ++i)
        sheet[static_cast<std::size_t>(i)] = "S" + std::to_string(i + 1);
    return sheet;
}

// The traces of a correctly loaded plate: each well holds the sheet's sample.
std::vector<TraceAtWell> tracesOf(const PlateShape& shape, const Sheet& sheet) {
    // tracesOf skips wells with no sample. On a full sheet, trace i therefore sits at well index
    // i, which the cases below rely on when they index traces by well.
    std::vector<TraceAtWell> traces;
    for (int i = 0; i < shape.wellCount(); ++i)
        if (!sheet[static_cast<std::size_t>(i)].empty())
            traces.push_back({shape.wellAt(i), sheet[static_cast<std::size_t>(i)]});
    return traces;
}

// The sheet as someone wrote it by mistake: the well `to(w)` of the sheet
// holds what belongs in w.
Sheet moveSheet(const PlateShape& shape, const Sheet& right,
                const std::function<Well(const Well&)>& to) {
    // Every well starts empty. A well nothing moves into stays empty, and a sample whose target
    // falls off the plate (holds() false) is dropped. In rowsDown, for example, row A ends up
    // empty and row H's samples are lost.
    Sheet moved(right.size());
    for (int i = 0; i < shape.wellCount(); ++i) {
        const Well target = to(shape.wellAt(i));
        if (shape.holds(target))
            moved[static_cast<std::size_t>(shape.indexOf(target))] =
                right[static_cast<std::size_t>(i)];
    }
    return moved;
}

// A traces value of 0 and an empty wells list mean "not checked" (see the test body); step is
// always compared.
struct Expected {
    PlateMistakeKind kind;
    int traces;
    int step = 0;
    std::vector<std::string> wells = {};
};

// differing is the number of traces whose sample differs from the sheet. stops is what stopsRun()
// must return.
struct PlateCase {
    std::string name;
    PlateShape shape;
    std::function<void(Sheet& sheet, std::vector<TraceAtWell>& traces)> mistake;
    std::vector<Expected> found;
    int differing;
    bool stops;
};

// Rows are counted from 0 and columns from 1, as the wells used below show: {1, 3} is B3 and {7,
// 12} is H12.
const PlateShape p96{8, 12};
const PlateShape p384{16, 24};

std::vector<PlateCase> plateCases() {
    // turned binds a shape and returns the mistake for it. For p96, A1 {0, 1} goes to {8-1-0,
    // 12+1-1} = {7, 12}, which is H12.
    const auto turned = [](const PlateShape& s) {
        return [s](Sheet& sheet, std::vector<TraceAtWell>&) {
            sheet = moveSheet(s, sheet, [s](const Well& w) {
                return Well{s.rows - 1 - w.row, s.columns + 1 - w.column};
            });
        };
    };
    return {
        {"right", p96, [](Sheet&, std::vector<TraceAtWell>&) {}, {}, 0, false},
        {"turned", p96, turned(p96), {{PlateMistakeKind::Turned, 96}}, 0, true},
        {"turned384", p384, turned(p384), {{PlateMistakeKind::Turned, 384}}, 0, true},
        {"turnedHalfPlate",
         p96,
         [&](Sheet& sheet, std::vector<TraceAtWell>& traces) {
             // Clearing indexes 48 to 95 empties half the wells. The traces are then rebuilt from
             // this half sheet, so only 48 exist before the turn moves their samples onto the
             // empty half. Without the rebuild the 96 full-plate traces would remain and the count
             // of 48 would not hold.
             for (int i = 48; i < 96; ++i)
                 sheet[static_cast<std::size_t>(i)].clear();
             traces = tracesOf(p96, sheet);
             turned(p96)(sheet, traces);
         },
         {{PlateMistakeKind::Turned, 48}},
         0,
         true},
        {"rowsDown",
         p96,
         [](Sheet& sheet, std::vector<TraceAtWell>&) {
             // Every sample moves one row down. The case expects 84 = 96 − 12 traces explained by
             // a shift of step 1.
             sheet = moveSheet(p96, sheet, [](const Well& w) { return Well{w.row + 1, w.column}; });
         },
         // Row H's samples fell off the sheet: their traces differ one by one.
         {{PlateMistakeKind::RowsShifted, 84, 1}},
         12,
         true},
        {"columnsLeft",
         p96,
         [](Sheet& sheet, std::vector<TraceAtWell>&) {
             // Column 1 falls off the sheet, leaving 8 differing traces and 88 = 96 − 8 explained
             // by a step of −1.
             sheet = moveSheet(p96, sheet, [](const Well& w) { return Well{w.row, w.column - 1}; });
         },
         {{PlateMistakeKind::ColumnsShifted, 88, -1}},
         8,
         true},
        {"transposed",
         p96,
         [](Sheet& sheet, std::vector<TraceAtWell>&) {
             // Well{column − 1, row + 1} maps B3 {1, 3} to C2 {2, 2}. Columns 9 to 12 map to rows
             // 8 to 11, which lie off the plate. That leaves 64 − 8 = 56 traces moved and 4 × 8 =
             // 32 wells empty.
             sheet = moveSheet(p96, sheet, [](const Well& w) {
                 return Well{w.column - 1, w.row + 1};
             });
         },
         // The 8 × 8 square maps onto itself, its diagonal unchanged; the
         // sheet's columns 9 to 12 are left empty.
         {{PlateMistakeKind::Transposed, 56}, {PlateMistakeKind::EmptyOnSheet, 32}},
         0,
         true},
        {"twoWellsSwapped",
         p96,
         [](Sheet& sheet, std::vector<TraceAtWell>&) {
             // The swapped pair is expected back under the names B3 and F7, in that order.
             std::swap(sheet[p96.indexOf({1, 3})], sheet[p96.indexOf({5, 7})]);
         },
         {{PlateMistakeKind::WellsSwapped, 2, 0, {"B3", "F7"}}},
         0,
         true},
        {"twoTracesOneWell",
         p96,
         [](Sheet&, std::vector<TraceAtWell>& traces) {
             // This index is D4's trace only because the sheet is full (see tracesOf). The outcome
             // is two traces claiming C4 and no trace at D4.
             traces[p96.indexOf({3, 4})].well = {2, 4}; // D4's trace says C4
         },
         {{PlateMistakeKind::SameWell, 2, 0, {"C4"}}, {PlateMistakeKind::NoTrace, 0, 0, {"D4"}}},
         0,
         true},
        {"wellsWithoutTrace",
         p96,
         [](Sheet&, std::vector<TraceAtWell>& traces) { traces.resize(90); },
         {{PlateMistakeKind::NoTrace, 0, 0, {"H7", "H8", "H9", "H10", "H11", "H12"}}},
         0,
         false},
        {"traceOnEmptyWell",
         p96,
         [](Sheet& sheet, std::vector<TraceAtWell>&) {
             // H12 is cleared on the sheet while its trace remains. One trace on an empty well is
             // reported but does not stop the run.
             sheet[p96.indexOf({7, 12})].clear();
         },
         {{PlateMistakeKind::EmptyOnSheet, 1, 0, {"H12"}}},
         0,
         false},
        {"oneTypo",
         p96,
         [](Sheet&, std::vector<TraceAtWell>& traces) { traces[5].sample = "S6-typo"; },
         {},
         1,
         false},
        {"looseSpelling",
         p96,
         [](Sheet&, std::vector<TraceAtWell>& traces) {
             // "S12" becomes " s-12 ". The loose compare accepts this, so nothing is reported and
             // nothing differs.
             for (TraceAtWell& trace : traces)
                 trace.sample = " s-" + trace.sample.substr(1) + " ";
         },
         {},
         0,
         false},
        {"threeTyposAreNoPattern",
         p96,
         [](Sheet&, std::vector<TraceAtWell>& traces) {
             // Three scattered typos each count as differing, yet they form no pattern and do not
             // stop the run.
             for (int i : {3, 40, 77})
                 traces[static_cast<std::size_t>(i)].sample += "x";
         },
         {},
         3,
         false},
    };
}

class PlateMistakes : public ::testing::TestWithParam<PlateCase> {};

// A correct sheet and its traces are built first, the case's mistake is applied to them, and the
// findings are compared in order. The expected mistakes must therefore be listed in the order
// findPlateMistakes gives them.
TEST_P(PlateMistakes, NamesTheMistakeAndNothingElse) {
    const PlateCase& c = GetParam();
    Sheet sheet = fullSheet(c.shape);
    std::vector<TraceAtWell> traces = tracesOf(c.shape, sheet);
    c.mistake(sheet, traces);
    const PlateFindings found = findPlateMistakes(c.shape, sheet, traces);
    // ASSERT rather than EXPECT, so the indexing below never runs past the end of found.mistakes.
    ASSERT_EQ(found.mistakes.size(), c.found.size());
    for (std::size_t i = 0; i < c.found.size(); ++i) {
        SCOPED_TRACE(i);
        const PlateMistake& got = found.mistakes[i];
        EXPECT_EQ(got.kind, c.found[i].kind);
        if (c.found[i].traces > 0) {
            EXPECT_EQ(got.traces, c.found[i].traces);
        }
        EXPECT_EQ(got.step, c.found[i].step);
        std::vector<std::string> wells;
        for (const Well& well : got.wells)
            wells.push_back(wellName(well));
        if (!c.found[i].wells.empty()) {
            EXPECT_EQ(wells, c.found[i].wells);
        }
    }
    // differs holds one flag per trace; the count of true flags must equal the case's differing.
    EXPECT_EQ(std::count(found.differs.begin(), found.differs.end(), true), c.differing);
    EXPECT_EQ(found.stopsRun(), c.stops);
}

// The case names become the test names, so they must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Plates, PlateMistakes, ::testing::ValuesIn(plateCases()),
                         [](const auto& info) { return info.param.name; });

TEST(PlateMistakes, SaysTurnedInPlainEnglish) {
    // The language goes back to Chinese before any check, so a failing check cannot leave the
    // other tests running in English.
    setCoreLanguage(Language::English);
    const std::string text = mistakeText({PlateMistakeKind::Turned, 96, 0, {}}, p96);
    const std::string text384 = mistakeText({PlateMistakeKind::Turned, 384, 0, {}}, p384);
    setCoreLanguage(Language::Chinese);
    EXPECT_NE(text.find("turned 180°"), std::string::npos) << text;
    // The far corner in the text follows from the shape: H12 on 8 × 12, P24 on 16 × 24.
    EXPECT_NE(text.find("A1 ↔ H12"), std::string::npos) << text;
    EXPECT_NE(text384.find("A1 ↔ P24"), std::string::npos) << text384;
}

// ---------------------------------------------------------------------------
// The check over real traces.

// A folder of real traces, one per well of the first row, named by capillary
// as the instrument names them, and the list that holds them.
class TracePlate {
public:
    // The bytes of one real trace. Every trace added later is a copy of it with its sample and
    // well rewritten.
    TracePlate() : real_(test::realTrace("3100.ab1", fixtures)) {}

    // Writes the file into the temporary folder and keeps its full path. The list's rows follow
    // the order of the add calls, starting at row 1, and the checks of words[k] below rely on
    // that.
    std::string add(const std::string& file, const std::string& bytes) {
        dir_.write(file, bytes);
        paths_.push_back(dir_.prefix() + file);
        return paths_.back();
    }
    std::string addTrace(const std::string& file, const std::string& sample,
                         const std::string& well) {
        return add(file, test::traceOf(real_, sample, well));
    }
    const std::string& real() const { return real_; }

    // fill splits each kept path into the list's columns by the POSIX path rule. Row 0 is not a
    // file, which is why the loops below start at 1.
    RenameList list() const {
        RenameList list;
        list.fill(paths_, posixPathRule);
        return list;
    }

private:
    std::string real_;
    test::TempDir dir_;
    std::vector<std::string> paths_;
};

// Builds an 8 × 12 sheet block in which only the named wells hold text. wellInName must accept
// every name given, because its result is dereferenced unchecked.
PlateBlock plateOf(const std::map<std::string, std::string>& wells) {
    std::vector<SheetCell> cells(96);
    for (const auto& [well, text] : wells) {
        const auto at = wellInName(well, 8, 12);
        cells[static_cast<std::size_t>(p96.indexOf(*at))] = {SheetCell::Type::Text, text, 0};
    }
    return PlateBlock(8, 12, 0, 0, std::move(cells));
}

// applyPlate gives each row its new name and records in sheet the sample and well the sheet gave
// it. checkTraces then compares that record with what each trace file itself holds.
TraceCheck checkByPlate(RenameList& list, const PlateBlock& plate) {
    SheetSamples sheet;
    applyPlate(list, plate, LocaleFormat{}, PlateWells::InsideTrace, {}, &sheet);
    return checkTraces(list, sheet);
}

// The traces say "Sample 1" and the sheet says "sample_1"; the loose compare treats them as one
// name.
TEST(TraceCheck, RealTracesAgreeingWithTheSheetHaveNoWord) {
    TracePlate plate;
    std::map<std::string, std::string> wells;
    for (int column = 1; column <= 12; ++column) {
        const std::string sample = "Sample " + std::to_string(column);
        plate.addTrace("cap" + std::to_string(column) + ".ab1", sample,
                       "A" + std::to_string(column));
        wells["A" + std::to_string(column)] = "sample_" + std::to_string(column);
    }
    RenameList list = plate.list();
    const TraceCheck check = checkByPlate(list, plateOf(wells));
    EXPECT_EQ(check.checked, 12);
    EXPECT_EQ(check.differing, 0);
    EXPECT_FALSE(check.stopsRun);
    // Half the plate's wells are A1..A12: the other rows are simply empty.
    EXPECT_EQ(check.summary.size(), 1u) << check.summaryText();
}

// Sheet well H(13 − column) receives column's sample: column 1 goes to H12, column 12 goes to H1.
// Every trace at A1 to A12 therefore meets an empty well on the sheet.
TEST(TraceCheck, SheetLoadedTurnedRoundIsCaughtAsTurned) {
    setCoreLanguage(Language::English);
    TracePlate plate;
    std::map<std::string, std::string> sheet;
    for (int column = 1; column <= 12; ++column) {
        const std::string sample = "S" + std::to_string(column);
        plate.addTrace("cap" + std::to_string(column) + ".ab1", sample,
                       "A" + std::to_string(column));
        // The sheet was typed with the plate turned round: A1 in H12.
        sheet["H" + std::to_string(13 - column)] = sample;
    }
    RenameList list = plate.list();
    const TraceCheck check = checkByPlate(list, plateOf(sheet));
    setCoreLanguage(Language::Chinese);
    // Every trace's well is empty on the sheet; the turn explains them all,
    // and the sheet's row H is not reported as wells without a trace.
    EXPECT_TRUE(check.stopsRun);
    // ASSERT so that summary[1] below exists; the turn is the second of the three lines.
    ASSERT_EQ(check.summary.size(), 3u) << check.summaryText();
    EXPECT_NE(check.summary[1].find("turned 180°"), std::string::npos) << check.summaryText();
    // Row 0 is not a trace, so the words are checked from row 1.
    for (int row = 1; row < list.RowCount(); ++row)
        EXPECT_EQ(check.words[static_cast<std::size_t>(row)], "plate turned 180°");
}

// "s 3" matches "S3" loosely, but "Smpl-2" does not match "S2". That gives one difference, shown
// on row 2 with both spellings.
TEST(TraceCheck, OneLooseDifferenceWarnsWithBothNamesButDoesNotStop) {
    setCoreLanguage(Language::English);
    TracePlate plate;
    plate.addTrace("a.ab1", "S1", "A1");
    plate.addTrace("b.ab1", "Smpl-2", "A2");
    plate.addTrace("c.ab1", "s 3", "A3");
    RenameList list = plate.list();
    const TraceCheck check =
        checkByPlate(list, plateOf({{"A1", "S1"}, {"A2", "S2"}, {"A3", "S3"}}));
    setCoreLanguage(Language::Chinese);
    EXPECT_FALSE(check.stopsRun);
    EXPECT_EQ(check.differing, 1);
    EXPECT_EQ(check.words[2], "sample differs: sheet \"S2\", trace \"Smpl-2\"");
}

// Six files: one good trace, one cut in half, a text file, and copies lacking SMPL, lacking TUBE,
// or naming a well off the plate. checked is 5 because only the text file is left out.
TEST(TraceCheck, BadTracesGetAClearWordAndTheRestIsChecked) {
    setCoreLanguage(Language::English);
    TracePlate plate;
    plate.addTrace("good.ab1", "S1", "A1");
    plate.add("cut.ab1", plate.real().substr(0, plate.real().size() / 2));
    plate.add("text.ab1", "not a trace at all");
    plate.add("nosample.ab1",
              test::rewriteAbif(plate.real(), {{"SMPL", std::nullopt}, {"TUBE", "A4"}}));
    plate.add("nowell.ab1",
              test::rewriteAbif(plate.real(), {{"SMPL", "S5"}, {"TUBE", std::nullopt}}));
    plate.add("offplate.ab1", test::traceOf(plate.real(), "S6", "Z99"));
    RenameList list = plate.list();
    SheetSamples sheet;
    const PlateBlock block = plateOf({{"A1", "S1"}});
    applyPlate(list, block, LocaleFormat{}, PlateWells::InsideTrace, {}, &sheet);
    // Rows without a well inside get their sheet row by hand, as a mapping
    // table would give it.
    for (int row = 2; row < list.RowCount(); ++row) {
        list.setCell(RenameList::NewName, row, "X");
        sheet.addRow(list.oldPath(row), {"X", "X", std::nullopt});
    }
    const TraceCheck check = checkTraces(list, sheet);
    setCoreLanguage(Language::Chinese);
    // A text under a trace's name is no trace: not checked, no word.
    EXPECT_EQ(check.checked, 5);
    EXPECT_EQ(check.words[1], "");
    EXPECT_EQ(check.words[2], "damaged trace, not checked");
    EXPECT_EQ(check.words[3], "");
    EXPECT_EQ(check.words[4], "trace has no sample name (SMPL)");
    EXPECT_EQ(check.words[5], "trace has no well (TUBE)");
    EXPECT_NE(check.words[6].find("\"Z99\" is not on the plate"), std::string::npos)
        << check.words[6];
    EXPECT_FALSE(check.stopsRun);
}

// "alpha" on the sheet matches the trace's "Alpha". r2 and r3 both name B3, so both rows get the
// word and the run stops. The summary counts traces per CTNM, with the fixture's own plate name
// held by two of them.
TEST(TraceCheck, MappingTableSamplesAreComparedAndTwoTracesInOneWellStop) {
    setCoreLanguage(Language::English);
    TracePlate plate;
    plate.addTrace("r1.ab1", "Alpha", "B2");
    plate.addTrace("r2.ab1", "Beta", "B3");
    // Run twice in one well, on another plate.
    plate.add(
        "r3.ab1",
        test::rewriteAbif(plate.real(), {{"SMPL", "Gamma"}, {"TUBE", "B3"}, {"CTNM", "Plate 7"}}));
    RenameList list = plate.list();
    const MappingTable table(
        {"file", "name"},
        std::vector<std::vector<SheetCell>>{
            {{SheetCell::Type::Text, "r1", 0}, {SheetCell::Type::Text, "alpha", 0}},
            {{SheetCell::Type::Text, "r2", 0}, {SheetCell::Type::Text, "Beta", 0}},
            {{SheetCell::Type::Text, "r3", 0}, {SheetCell::Type::Text, "Gamma", 0}}});
    SheetSamples sheet;
    // All three table rows find a file.
    EXPECT_EQ(applyMapping(list, table, 0, 1, LocaleFormat{}, {}, &sheet), 3);
    const TraceCheck check = checkTraces(list, sheet);
    setCoreLanguage(Language::Chinese);
    EXPECT_EQ(check.words[1], "");
    EXPECT_EQ(check.words[2], "same well B3 as another trace");
    EXPECT_EQ(check.words[3], "same well B3 as another trace");
    EXPECT_TRUE(check.stopsRun);
    const std::string summary = check.summaryText();
    EXPECT_NE(summary.find("2 traces with the same well B3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("traces from 2 plates (CTNM): Plate-1_Sequencing (2), Plate 7 (1)"),
              std::string::npos)
        << summary;
}

// The Well column makes the table a plate. "B02" is read as B2, and "b3" counts as a second B3. r9
// matches no file, so only 2 rows are applied, but its well still counts toward the duplicate that
// stops the run.
TEST(TraceCheck, MappingTableWithAWellColumnIsAPlateAndAWellTwiceStops) {
    setCoreLanguage(Language::English);
    TracePlate plate;
    plate.addTrace("r1.ab1", "Alpha", "B4"); // the sheet says B2
    plate.addTrace("r2.ab1", "Beta", "B3");
    RenameList list = plate.list();
    const auto text = [](const char* value) { return SheetCell{SheetCell::Type::Text, value, 0}; };
    const MappingTable table(
        {"file", "name", "Well"},
        std::vector<std::vector<SheetCell>>{{text("r1"), text("Alpha"), text("B02")},
                                            {text("r2"), text("Beta"), text("B3")},
                                            {text("r9"), text("Gamma"), text("b3")}});
    SheetSamples sheet;
    EXPECT_EQ(applyMapping(list, table, 0, 1, LocaleFormat{}, {}, &sheet), 2);
    const TraceCheck check = checkTraces(list, sheet);
    setCoreLanguage(Language::Chinese);
    ASSERT_TRUE(sheet.plate());
    EXPECT_EQ(sheet.plate()->columns, 12);
    EXPECT_EQ(check.words[1], "well differs: sheet B2, trace B4; well B4 is empty on the sheet");
    EXPECT_EQ(check.words[2], "");
    const std::string summary = check.summaryText();
    EXPECT_NE(summary.find("the sheet names well B3 twice"), std::string::npos) << summary;
    EXPECT_TRUE(check.stopsRun);
}

// Row 1's new name is typed by hand and notes.txt is not a trace, so only row 2 is checked. An
// empty SheetSamples checks nothing.
TEST(TraceCheck, RowsRenamedOtherwiseAndOtherFilesAreLeftOut) {
    TracePlate plate;
    plate.addTrace("a.ab1", "S1", "A1");
    plate.addTrace("b.ab1", "S2", "A2");
    plate.add("notes.txt", "A3");
    RenameList list = plate.list();
    SheetSamples sheet;
    applyPlate(list, plateOf({{"A1", "other"}, {"A2", "S2"}}), LocaleFormat{},
               PlateWells::InsideTrace, {}, &sheet);
    list.setCell(RenameList::NewName, 1, "typed by hand");
    const TraceCheck check = checkTraces(list, sheet);
    EXPECT_EQ(check.checked, 1);
    EXPECT_EQ(check.differing, 0);
    EXPECT_EQ(checkTraces(list, SheetSamples{}).checked, 0);
}

// Reads sample, well and plate from the 3730 fixture's bytes, and reports a missing file as
// Unreadable. The extension check ignores case and accepts only whole extensions, so "" and
// ".ab12" fail.
TEST(TraceIdentity, ReadsTheRealTracesEntries) {
    const std::string real = test::realTrace("3730.ab1", fixtures);
    const TraceIdentity identity =
        traceIdentityFromBytes(reinterpret_cast<const unsigned char*>(real.data()), real.size());
    ASSERT_EQ(identity.status, TraceIdentity::Status::Read);
    EXPECT_EQ(identity.sample, "226032_C-ME-18_pCAGseqF");
    EXPECT_EQ(identity.well, "B9");
    EXPECT_EQ(identity.plate, "Run4582");
    EXPECT_EQ(readTraceIdentity("/nonexistent/x.ab1").status, TraceIdentity::Status::Unreadable);
    for (const char* ext : {".ab1", ".AB1", ".abi", ".fsa"})
        EXPECT_TRUE(isTraceExtension(ext)) << ext;
    for (const char* ext : {".seq", "", ".ab", ".ab12"})
        EXPECT_FALSE(isTraceExtension(ext)) << ext;
}

} // namespace
} // namespace quorbel
