// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a 384-well plate of traces against its sheet: 384 copies of a
// real 300 KB trace (tests/fixtures/traces/3730.ab1) each told another sample
// and well, named by capillary as the instrument names them, the wells taken
// from inside the traces.
#include "core/abifrewriter.h"
#include "global/pathsplit.h"
#include "mapping/applyplate.h"
#include "mapping/sheetsamples.h"
#include "mapping/tracecheck.h"
#include "renamelist/renamelist.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace quorbel;

constexpr PlateShape plate{16, 24};

std::string sampleOf(int index) {
    return "Q" + std::to_string(index + 1);
}

class TracePlate {
public:
    TracePlate() {
        dir_ =
            fs::temp_directory_path() / ("quorbel-tracecheck-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string real = test::realTrace("3730.ab1", QUORBEL_FIXTURES);
        std::vector<std::string> paths;
        for (int i = 0; i < plate.wellCount(); ++i) {
            paths.push_back((dir_ / ("cap" + std::to_string(i + 1) + ".ab1")).string());
            std::ofstream(paths.back(), std::ios::binary)
                << test::traceOf(real, sampleOf(i), wellName(plate.wellAt(i)));
        }
        list_.fill(paths, posixPathRule);
    }
    ~TracePlate() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The list named from a plate whose sheet holds cell(index) in each well.
    template <typename Cell> const SheetSamples& nameFrom(Cell&& cell) {
        std::vector<SheetCell> cells(static_cast<std::size_t>(plate.wellCount()));
        for (int i = 0; i < plate.wellCount(); ++i)
            cells[static_cast<std::size_t>(i)] = {SheetCell::Type::Text, cell(i), 0};
        applyPlate(list_, PlateBlock(plate.rows, plate.columns, 0, 0, std::move(cells)),
                   LocaleFormat{}, PlateWells::InsideTrace, {}, &sheet_);
        return sheet_;
    }
    const RenameList& list() const { return list_; }

private:
    fs::path dir_;
    RenameList list_;
    SheetSamples sheet_;
};

void runCheck(benchmark::State& state, bool turned) {
    TracePlate traces;
    const SheetSamples& sheet = traces.nameFrom(
        [turned](int i) { return sampleOf(turned ? plate.wellCount() - 1 - i : i); });
    TraceCheck check;
    for (auto _ : state) {
        check = checkTraces(traces.list(), sheet);
        benchmark::DoNotOptimize(check);
    }
    if (check.checked != plate.wellCount() || check.stopsRun != turned)
        state.SkipWithError("the check did not see the plate as laid out");
}

// A plate that agrees with its sheet.
void BM_TraceCheck384(benchmark::State& state) {
    runCheck(state, false);
}
BENCHMARK(BM_TraceCheck384)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sheet turned 180°: every trace differs and the whole-plate moves are tried.
void BM_TraceCheck384Turned(benchmark::State& state) {
    runCheck(state, true);
}
BENCHMARK(BM_TraceCheck384Turned)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
