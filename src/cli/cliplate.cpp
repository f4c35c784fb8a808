// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cliplate.h"

#include "cli/clioptions.h"
#include "cli/clitexts.h"
#include "cli/diagnostics.h"
#include "cli/recordreader.h"
#include "mapping/applyplate.h"
#include "mapping/mappingchoice.h"
#include "mapping/platefinder.h"
#include "numbering/integerreading.h"
#include "renamelist/renamelist.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace quorbel {
namespace {

// %1 is the quoted workbook, %2 the sheet and %3 the reason given by noPlateMessage for the sheet.
constexpr CoreText noPlateOnSheet{"%1: 工作表“%2”: %3", "%1: sheet \"%2\": %3"};
constexpr CoreText usingFirstBlock{
    "quorbel-cli: 工作表“%2”中有 %1 块板;使用位于 %3 的第 1 块(用 --block 选择其他块)\n",
    "quorbel-cli: sheet \"%2\" holds %1 plate blocks; using block 1 at %3 (choose another with "
    "--block)\n"};
// The third text is the wording used for a count of one block.
constexpr CoreText blockNotThere{"--block %2: %4 的工作表“%3”只有 %1 块板",
                                 "--block %2: sheet \"%3\" of %4 holds %1 plate blocks",
                                 "--block %2: sheet \"%3\" of %4 holds 1 plate block"};

// Workbook and mapping-choice errors are turned into UsageError, prefixed with the quoted file
// name. A sheet without any plate block is refused as well, so the caller always gets at least one
// block.
std::vector<PlateBlock> blocksOf(const CliOptions& o) {
    checkReadableFile(o.plate);
    try {
        const std::unique_ptr<WorkbookReader> reader = openWorkbook(o.plate);
        const MappingTable sheet = readNamedSheet(*reader, o.sheet);
        std::vector<PlateBlock> blocks = findPlateBlocks(sheet);
        if (blocks.empty())
            throw UsageError(
                noPlateOnSheet.fill({quotedName(o.plate), o.sheet, noPlateMessage(sheet)}));
        return blocks;
    } catch (const WorkbookError& error) {
        throw UsageError(quotedName(o.plate) + ": " + error.what());
    } catch (const MappingChoiceError& error) {
        throw UsageError(quotedName(o.plate) + ": " + error.what());
    }
}

// Block 1 unless --block names another; several blocks and no --block are
// worth a word, since the others are easily meant.
const PlateBlock& chosenBlock(const std::vector<PlateBlock>& blocks, const CliOptions& o) {
    // When --block is not given, the first block is used. A note is printed only when the sheet
    // holds more than one block.
    if (o.block.empty()) {
        if (blocks.size() > 1)
            printDiagnostic(usingFirstBlock.count(static_cast<long long>(blocks.size()),
                                                  {o.sheet, blocks.front().cornerName()}));
        return blocks.front();
    }
    // --block is read by the same integer rule as the other numeric options. For example, with 3
    // blocks "--block 2" gives blocks[1], while "0", "4" or "x" are refused.
    const std::optional<std::int32_t> number = readInteger(o.block);
    if (!number)
        throw UsageError(clitext::notAnInteger.fill({"--block", o.block}));
    if (*number < 1 || static_cast<size_t>(*number) > blocks.size())
        throw UsageError(blockNotThere.count(static_cast<long long>(blocks.size()),
                                             {o.block, o.sheet, quotedName(o.plate)}));
    return blocks[static_cast<size_t>(*number - 1)];
}

} // namespace

// PlateBlock is returned by value, so the chosen block is copied before the local vector of blocks
// is destroyed.
PlateBlock plateBlockOf(const CliOptions& o) {
    const std::vector<PlateBlock> blocks = blocksOf(o);
    return chosenBlock(blocks, o);
}

std::string applyPlateLayout(RenameList& list, const CliOptions& o, SheetSamples* record) {
    const PlateBlock block = plateBlockOf(o);
    // --well-from-file takes each well from inside the trace instead of from its file name.
    const PlateWells wells = o.wellFromFile ? PlateWells::InsideTrace : PlateWells::InName;
    // The plate is applied with the list's locale, and the samples are written into record when
    // one is passed. The result is turned into the status text that the caller prints.
    return mappedStatusText(applyPlate(list, block, list.locale(), wells, {}, record));
}

} // namespace quorbel
