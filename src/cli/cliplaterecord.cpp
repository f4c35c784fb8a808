// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cliplaterecord.h"

#include "cli/clilocale.h"
#include "cli/clioptions.h"
#include "cli/cliplate.h"
#include "cli/diagnostics.h"
#include "cli/recordreader.h"
#include "global/coretext.h"
#include "mapping/mappingchoice.h"
#include "mapping/platecontents.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace quorbel {
namespace {

// Filled with the text given to --record-format when plateRecordFormatNamed knows no format by
// that name; writePlateRecordFile checks this first, before it looks at the layout.
constexpr CoreText unknownFormat{
    "--record-format: 没有“%1”这种格式;可用 3730、3730-fragments、3500、3500-fragments",
    "--record-format: there is no format \"%1\"; the formats are 3730, 3730-fragments, 3500 "
    "and 3500-fragments"};
// Thrown when neither --plate nor --map gives the wells, since the record's samples can come from
// no other source.
constexpr CoreText needsLayout{"--plate-record 需要 --plate(板图)或 --map(孔和样品的列表)",
                               "--plate-record needs --plate (a layout) or --map (a list of "
                               "wells and samples)"};
// Covers plain file arguments, --files-from and --dir alike, because a plate record run reads no
// files to rename.
constexpr CoreText noFilesWanted{"--plate-record 不为文件换名,不接受文件",
                                 "--plate-record renames nothing and takes no files"};
// %1 receives the problem lines from plateRecordProblemText with their last character cut, so the
// message ends with the last problem.
constexpr CoreText refused{"--plate-record: 仪器不会接受这块板,没有写入文件:\n%1",
                           "--plate-record: the instrument would refuse this plate; nothing "
                           "written:\n%1"};
// count picks the text by the sample count: %1 is that count, %2 the well total (rows times
// columns, so 8 by 12 gives 96) and %3 the quoted path; the third text is worded for a single
// sample.
constexpr CoreText written{"quorbel-cli: 已写入 %2 孔的板记录 %3(%1 个样品)\n",
                           "quorbel-cli: wrote the plate record %3 of a %2-well plate (%1 "
                           "samples)\n",
                           "quorbel-cli: wrote the plate record %3 of a %2-well plate (1 "
                           "sample)\n"};

// Gives CLI11 the plain text of the words, as its help takes char strings.
const char* text(const CoreText& words) {
    return words.text();
}

// Adds a string option that writes straight into value and shows TEXT as its placeholder,
// returning the option so a caller can chain more settings.
CLI::Option* field(CLI::App& app, const char* name, std::string& value, const CoreText& help) {
    return app.add_option(name, value, text(help))->option_text("TEXT");
}

// Every header field is bound here with no default of its own; the defaults the help names (the
// container name for the plate ID, 50, POP7) are not set in this function.
void addHeaderOptions(CLI::App& app, PlateRecordHeader& h) {
    field(app, "--container-name", h.containerName,
          {"板记录的容器名称(3500: Plate Name),也是仪器的运行文件夹名。\n示例: --container-name "
           "Run42",
           "The record's container name (3500: Plate Name), which also names the\n"
           "instrument's run folder.  Example: --container-name Run42"});
    field(app, "--plate-id", h.plateId,
          {"板 ID 或条码(默认为容器名称)。  示例: --plate-id BC0042",
           "Plate ID or barcode (default: the container name).  Example: --plate-id BC0042"});
    field(app, "--owner", h.owner, {"所有者。  示例: --owner lab", "Owner.  Example: --owner lab"});
    field(app, "--operator", h.operatorName,
          {"操作者(3730)。  示例: --operator wei", "Operator (3730).  Example: --operator wei"});
    field(app, "--results-group", h.resultsGroup,
          {"每个孔的结果组。  示例: --results-group RG_seq",
           "Every well's results group.  Example: --results-group RG_seq"});
    field(app, "--instrument-protocol", h.instrumentProtocol,
          {"每个孔的仪器协议(3500: 检测 Assay)。\n示例: --instrument-protocol LongSeq50",
           "Every well's instrument protocol (3500: its assay).\n"
           "Example: --instrument-protocol LongSeq50"});
    field(app, "--analysis-protocol", h.analysisProtocol,
          {"每个孔的分析协议(3730 片段分析: Analysis Method;\n3500: File Name Convention)。  示例: "
           "--analysis-protocol Standard",
           "Every well's analysis protocol (3730 fragments: Analysis Method;\n"
           "3500: File Name Convention).  Example: --analysis-protocol Standard"});
    field(app, "--capillary-length", h.capillaryLength,
          {"3500 的毛细管长度,厘米(默认 50)。  示例: --capillary-length 36",
           "3500 capillary length in cm (default 50).  Example: --capillary-length 36"});
    field(app, "--polymer", h.polymer,
          {"3500 的聚合物(默认 POP7)。  示例: --polymer POP4",
           "3500 polymer (default POP7).  Example: --polymer POP4"});
}

// --plate wins when both --plate and --map are given. On the --map path, workbook and mapping
// errors become UsageError prefixed with the quoted file name, so the run reports them as bad
// input.
PlateContents contentsOf(const CliOptions& o) {
    if (!o.plate.empty())
        return plateContentsOf(plateBlockOf(o), environmentLocaleFormat());
    // Runs before the try, so its own error passes through unchanged.
    checkReadableFile(o.map);
    try {
        const std::unique_ptr<WorkbookReader> reader = openWorkbook(o.map);
        const MappingChoice choice = chooseMapping(*reader, o.sheet, o.key, o.value);
        return plateContentsOfTable(choice.table, choice.keyColumn, choice.valueColumn,
                                    environmentLocaleFormat());
    } catch (const WorkbookError& error) {
        throw UsageError(quotedName(o.map) + ": " + error.what());
    } catch (const MappingChoiceError& error) {
        throw UsageError(quotedName(o.map) + ": " + error.what());
    }
}

} // namespace

// r refers into o, so parsed values land in o.plateRecord as CLI11 reads the line.
void addPlateRecordOptions(CLI::App& app, CliOptions& o) {
    PlateRecordOptions& r = o.plateRecord;
    auto* path = app.add_option(
        "--plate-record", r.path,
        text({"不换名,而是为下一块板写仪器导入的板记录 FILE: 样品来自\n--plate 的板图,或 --map "
              "的列表(--key 为孔,--value 为样品)。\n仪器不接受的样品名(空格、\\ / : * ? \" < > | "
              "'、非 ASCII\n字符、超过 50 个字符)或重复的孔按孔列出,不写入文件。\n示例: --plate "
              "layout.xlsx --sheet 板图 --plate-record next.txt",
              "Rename nothing; write the plate record FILE the instrument imports\n"
              "for the next plate, its samples from the layout of --plate or the list\n"
              "of --map (--key the wells, --value the samples). Sample names the\n"
              "instrument refuses (a blank, \\ / : * ? \" < > | ', characters other\n"
              "than ASCII, more than 50 characters) and wells given twice are listed\n"
              "by well, and nothing is written.  Example: --plate layout.xlsx\n"
              "--sheet 板图 --plate-record next.txt"}));
    path->option_text("FILE");
    // These options must already be registered on app, since get_option finds only options that
    // exist.
    for (const char* other : {"--undo", "--history", "--check", "--export", "--fields"})
        path->excludes(app.get_option(other));
    // When --record-format is not given, the format stays "3730" from PlateRecordOptions, and it
    // is refused without --plate-record.
    app.add_option("--record-format", r.format,
                   text({"板记录的格式: 3730(测序,默认)、3730-fragments、\n3500、3500-fragments。  "
                         "示例: --record-format 3500",
                         "Format of the plate record: 3730 (sequencing, the default),\n"
                         "3730-fragments, 3500, 3500-fragments.  Example: --record-format 3500"}))
        ->option_text("FORMAT")
        ->needs(path);
    addHeaderOptions(app, r.header);
    // This list must name the same options addHeaderOptions registers, so that none of them is
    // accepted without --plate-record.
    for (const char* name :
         {"--container-name", "--plate-id", "--owner", "--operator", "--results-group",
          "--instrument-protocol", "--analysis-protocol", "--capillary-length", "--polymer"})
        app.get_option(name)->needs(path);
}

// Every check that can throw UsageError runs before writePlateRecord, so bad usage and a refused
// layout leave no file behind.
int writePlateRecordFile(const CliOptions& o) {
    const std::optional<PlateRecordFormat> format = plateRecordFormatNamed(o.plateRecord.format);
    if (!format)
        throw UsageError(unknownFormat.fill({o.plateRecord.format}));
    if (o.plate.empty() && o.map.empty())
        throw UsageError(needsLayout.text());
    if (!o.files.empty() || !o.filesFrom.empty() || !o.dir.empty())
        throw UsageError(noFilesWanted.text());
    // May itself throw UsageError for an unreadable workbook, sheet or block.
    const PlateContents plate = contentsOf(o);
    const std::vector<PlateRecordProblem> problems =
        plateRecordProblems(plate, o.plateRecord.header, *format);
    // Each problem the instrument would refuse is listed, not only the first one found.
    if (!problems.empty()) {
        std::string lines = plateRecordProblemText(problems);
        lines.pop_back();
        throw UsageError(refused.fill({lines}));
    }
    // A failure to write is not bad usage: it is printed and gives status 1, as the header
    // promises.
    try {
        writePlateRecord(o.plateRecord.path, plate, o.plateRecord.header, *format);
    } catch (const PlateRecordError& error) {
        printErrorLine(error.what());
        return 1;
    }
    // Quiet mode drops only this confirmation; errors are still printed.
    if (!o.quiet)
        printDiagnostic(written.count(
            static_cast<long long>(plate.samples.size()),
            {std::to_string(plate.rows * plate.columns), quotedName(o.plateRecord.path)}));
    return 0;
}

} // namespace quorbel
