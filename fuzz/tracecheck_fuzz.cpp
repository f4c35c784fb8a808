// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/traceidentity.h"
#include "mapping/loosename.h"
#include "mapping/platemistakes.h"
#include "mapping/platewell.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The plate from the input: each byte pair puts a short sample on the sheet
// or a trace in a well, so every mix of agreeing, moved, doubled and missing
// wells is reached. Two bytes a well of the largest plate are enough.
void checkPlate(const std::uint8_t* data, size_t size) {
    size = std::min<size_t>(size, 1 + 2 * 2 * 384);
    const quorbel::PlateShape shape =
        size > 0 && data[0] & 1 ? quorbel::PlateShape{16, 24} : quorbel::PlateShape{8, 12};
    std::vector<std::string> sheet(static_cast<size_t>(shape.wellCount()));
    std::vector<quorbel::TraceAtWell> traces;
    for (size_t at = 1; at + 1 < size; at += 2) {
        const int well = data[at] % shape.wellCount();
        const std::string sample(1, static_cast<char>('a' + data[at + 1] % 8));
        if (data[at + 1] & 0x80)
            traces.push_back({shape.wellAt(well), sample});
        else
            sheet[static_cast<size_t>(well)] = sample;
    }
    const quorbel::PlateFindings found = quorbel::findPlateMistakes(shape, sheet, traces);
    if (found.differs.size() != traces.size() || found.explainedBy.size() != traces.size())
        std::abort();
    for (size_t i = 0; i < traces.size(); ++i) {
        const int by = found.explainedBy[i];
        if (by >= static_cast<int>(found.mistakes.size()) || (by >= 0 && found.differs[i]))
            std::abort();
    }
}

} // namespace

// The trace identity reader, the loose compare and the plate mistakes: the
// input is a whole ABIF file and, read another way, a plate.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const quorbel::TraceIdentity identity = quorbel::traceIdentityFromBytes(data, size);
    for (const auto* field : {&identity.sample, &identity.well, &identity.plate}) {
        if (!*field)
            continue;
        if ((*field)->size() > 4096 || quorbel::looseName(**field).size() > (*field)->size())
            std::abort();
        (void)quorbel::wellInName(**field, 16, 24);
    }
    checkPlate(data, size);
    return 0;
}
