// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clirun.h"

#include "cli/clilocale.h"
#include "cli/clioptions.h"
#include "cli/cliplate.h"
#include "cli/clirecipe.h"
#include "cli/clitemplate.h"
#include "cli/clitexts.h"
#include "cli/diagnostics.h"
#include "cli/parseerrortext.h"
#include "cli/progressbar.h"
#include "cli/recordreader.h"
#include "cli/stopsignals.h"
#include "export/exportlist.h"
#include "global/collation.h"
#include "global/pathsplit.h"
#include "intake/directoryscan.h"
#include "intake/recordstream.h"
#include "mapping/applymapping.h"
#include "mapping/mappingchoice.h"
#include "mapping/sheetsamples.h"
#include "mapping/tracecheck.h"
#include "mapping/workbookreader.h"
#include "numbering/datenamer.h"
#include "numbering/integerreading.h"
#include "numbering/namegenerator.h"
#include "numbering/namereplacer.h"
#include "platform/posixfilesystem.h"
#include "renamelist/companionrun.h"
#include "renamelist/journaledrun.h"
#include "renamelist/journalstore.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamerun.h"
#include "renamelist/runcheck.h"
#include "renamelist/runundo.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

#include <unistd.h>

namespace quorbel {
namespace {

constexpr int exitAllDone = 0;
constexpr int exitSomeFailed = 1;
constexpr int exitBadInput = 2;
constexpr int exitBusy = 3;
constexpr int exitOutputLost = 4;
constexpr int exitNothingToUndo = 5;
// --undo met a run cut short before it renamed anything: nothing moved.
constexpr int exitInterruptedRun = 6;

// Another run or undo holds the history: nothing was done, and a script may
// try again later.
class HistoryBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first error met writing standard output; 0 while every write went
// through. Once the reader is gone nothing more is printed, but the run goes
// on to its end and the exit status tells.
int outputError = 0;

void writeOut(std::string_view text) {
    if (outputError != 0 || text.empty())
        return;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        outputError = errno != 0 ? errno : EIO;
}

// A write made some other way (the help's) leaves its failure in the
// stream's error mark.
void flushOut() {
    if (outputError == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        outputError = errno != 0 ? errno : EIO;
}

// Asked before the run, so a mistyped name stops everything instead of
// leaving renamed files without their list.
std::optional<ExportFormat> exportFormatFor(const CliOptions& o) {
    if (o.exportPath.empty())
        return std::nullopt;
    const std::optional<ExportFormat> format = exportFormatOf(o.exportPath);
    if (!format)
        throw UsageError(clitext::exportExtension.fill({quotedName(o.exportPath)}));
    return format;
}

CompanionRules companionRulesOf(const CliOptions& o) {
    if (o.companions.empty())
        return {};
    // A bare --companions reads as "true".
    if (o.companions == "true" || o.companions == "all")
        return CompanionRules::byKind();
    const std::optional<CompanionRules> named = CompanionRules::named(o.companions);
    if (!named)
        throw UsageError(clitext::badCompanions.fill({quotedName(o.companions)}));
    return *named;
}

// The files are renamed by now, so a failed export is a failure of the run
// (status 1), not bad input.
// With companions, the export names each row's as they stand after the run.
int exportAfterRun(const RenameList& list, const std::string& path, ExportFormat format,
                   const CompanionRules& rules) {
    try {
        const CompanionSet companions = findCompanions(list, posixFileSystem(), rules);
        const ExportResult result = exportList(list, path, format, &companions);
        if (result.replacedCells > 0)
            printDiagnostic(
                clitext::replacedCells.count(static_cast<long long>(result.replacedCells)));
        return exitAllDone;
    } catch (const ExportError& error) {
        printErrorLine(error.what());
        return exitSomeFailed;
    }
}

void refuseTwoReadersOfStandardInput(const CliOptions& o) {
    if (o.filesFrom == "-" && o.names == "-")
        throw UsageError(clitext::twoStdinReaders);
}

JournalStore journalStore() {
    return JournalStore(defaultJournalDirectory());
}

// The directory import's scan, sorted in the user's collation. The collation
// is taken from the environment for the sort alone: setting the process's
// locale would also change how numbers read from workbooks are written.
std::vector<std::string> scanFolder(const CliOptions& o) {
    struct stat folder {};
    if (::stat(o.dir.c_str(), &folder) != 0)
        throw UsageError(clitext::cannotOpenFolder.fill({quotedName(o.dir), reasonText(errno)}));
    if (!S_ISDIR(folder.st_mode))
        throw UsageError(clitext::notAFolder.fill({quotedName(o.dir)}));
    std::unique_ptr<CaseBlindCollation> collation;
    try {
        collation = std::make_unique<CaseBlindCollation>("");
    } catch (const std::runtime_error&) {
        collation = std::make_unique<CaseBlindCollation>("C.UTF-8");
    }
    return scanDirectory(o.dir, o.type, *collation);
}

// An empty record names no file: a blank line, or the end of "-print0" output.
template <typename Paths> void fillWith(RenameList& list, Paths& paths) {
    std::erase(paths, typename Paths::value_type());
    if (paths.empty())
        throw UsageError(clitext::noFiles);
    if constexpr (std::is_same_v<typename Paths::value_type, std::string_view>)
        list.fillViews(paths, posixPathRule);
    else
        list.fill(paths, posixPathRule);
}

// An empty line names no file; an empty NUL-separated record is refused, as
// no tool writes one and a stream of NUL bytes would be read for nothing.
bool nextPath(RecordStream& stream, std::string_view& path, bool nulSeparated,
              const std::string& listPath) {
    while (stream.next(path)) {
        if (!path.empty())
            return true;
        if (nulSeparated)
            refuseEmptyRecord(listPath, stream.records());
    }
    return false;
}

// A list file read twice through a small buffer, counting its paths, then
// filling the list with them: a million paths never stand in memory beside the
// list they fill.
void fillFromFile(RenameList& list, RecordStream& stream, const std::string& path,
                  bool nulSeparated) {
    const auto next = [&](std::string_view& record) {
        return nextPath(stream, record, nulSeparated, path);
    };
    std::size_t count = 0;
    std::string_view record;
    while (next(record))
        ++count;
    checkStream(stream, path);
    if (!stream.rewind())
        throw UsageError(
            clitext::cannotRead.fill({shownListName(path), reasonText(stream.error())}));
    if (count == 0)
        throw UsageError(clitext::noFiles);
    const std::size_t filled = list.fillSequence(count, next, posixPathRule);
    checkStream(stream, path);
    if (filled != count || next(record))
        throw UsageError(clitext::listChanged.fill({shownListName(path)}));
}

void fillList(RenameList& list, const CliOptions& o) {
    if (!o.dir.empty()) {
        std::vector<std::string> paths = scanFolder(o);
        fillWith(list, paths);
    } else if (o.filesFrom.empty()) {
        std::vector<std::string> paths = o.files;
        fillWith(list, paths);
    } else {
        // A regular file is read twice through a small buffer; standard input,
        // pipes and devices can be read only once: kept as one block while
        // the list is filled, then let go.
        ListInput input = openListInput(o.filesFrom, o.nulSeparated, {true});
        if (input.stream)
            fillFromFile(list, *input.stream, o.filesFrom, o.nulSeparated);
        else
            fillWith(list, input.block.records);
    }
}

std::int32_t readNumberOption(const std::string& option, const std::string& text) {
    const std::optional<std::int32_t> value = readInteger(text);
    if (!value)
        throw UsageError(clitext::notAnInteger.fill({option, text}));
    return *value;
}

void applyNumbering(RenameList& list, const CliOptions& o) {
    const std::int32_t lastFileRow = list.RowCount() - 1;
    NumberingRequest request;
    request.prefix = o.prefix;
    request.startText = o.start;
    request.increment = readNumberOption("--step", o.step);
    request.firstRow = o.first.empty() ? 1 : readNumberOption("--first", o.first);
    request.lastRow = o.last.empty() ? lastFileRow : readNumberOption("--last", o.last);
    std::optional<std::vector<NumberedName>> names = numberRows(request, lastFileRow);
    if (!names)
        throw UsageError(clitext::startNotInteger.fill({startNotIntegerMessage.text(), o.start}));
    writeNewNames(list, std::move(*names));
}

std::string namesSource(const CliOptions& o) {
    return o.names == "-" ? std::string(clitext::standardInput.text()) : quotedName(o.names);
}

// A names source is read no further than it must be to know it holds too
// many: two records past the files (the one past them may be an editor's
// empty last line). "yes x | quorbel-cli --names - a.jpg" ends at once.
std::size_t namesToRead(const RenameList& list) {
    return static_cast<std::size_t>(list.RowCount() - 1) + 2;
}

// counted is what was read, complete unless the reading stopped at
// namesToRead.
void checkNameCount(const RenameList& list, const CliOptions& o, std::size_t counted,
                    bool complete) {
    const int files = list.RowCount() - 1;
    if (!complete)
        throw UsageError(clitext::tooManyNames.count(files, {namesSource(o)}));
    if (static_cast<long long>(counted) != files)
        throw UsageError(clitext::namesCount.count(static_cast<long long>(counted),
                                                   {std::to_string(files), namesSource(o)}));
}

// The names as a list file gives them: an empty line at the very end is the
// habit of a text editor, not a name; with -0 every record is a name, the
// empty last one too (it leaves the last file as it is). Counts no further
// than most; complete tells whether the stream ended there.
std::size_t countNames(RecordStream& stream, bool nulSeparated, std::size_t most, bool& complete) {
    std::size_t count = 0;
    bool lastEmpty = false;
    std::string_view record;
    complete = true;
    while (stream.next(record)) {
        if (count == most) {
            complete = false;
            return count;
        }
        ++count;
        lastEmpty = record.empty();
    }
    return lastEmpty && !nulSeparated ? count - 1 : count;
}

// A names file is read twice through a small buffer, as a list file is: once
// to count, then into the list.
void applyNamesFromFile(RenameList& list, const CliOptions& o, RecordStream& stream) {
    bool complete = true;
    const std::size_t count = countNames(stream, o.nulSeparated, namesToRead(list), complete);
    checkStream(stream, o.names);
    if (complete && !stream.rewind())
        throw UsageError(clitext::cannotRead.fill({namesSource(o), reasonText(stream.error())}));
    checkNameCount(list, o, count, complete);
    std::string_view name;
    std::size_t given = 0;
    list.beginUpdate();
    for (int row = 1; row < list.RowCount() && stream.next(name); ++row, ++given)
        list.setCell(RenameList::NewName, row, std::string(name));
    list.endUpdate();
    checkStream(stream, o.names);
    bool restComplete = true;
    if (given != count || countNames(stream, o.nulSeparated, 1, restComplete) != 0 ||
        stream.error())
        throw UsageError(clitext::listChanged.fill({namesSource(o)}));
}

void applyNameList(RenameList& list, const CliOptions& o) {
    ReadOnce once;
    once.keep = namesToRead(list);
    once.stopAfter = namesToRead(list);
    const ListInput input = openListInput(o.names, o.nulSeparated, once);
    if (input.stream)
        return applyNamesFromFile(list, o, *input.stream);
    const std::vector<std::string_view>& names = input.block.records;
    checkNameCount(list, o, input.count, !input.stopped);
    list.beginUpdate();
    for (int row = 1; row < list.RowCount(); ++row)
        list.setCell(RenameList::NewName, row, std::string(names[static_cast<size_t>(row - 1)]));
    list.endUpdate();
}

std::string applyMappingTable(RenameList& list, const CliOptions& o, SheetSamples& record) {
    checkReadableFile(o.map);
    try {
        const std::unique_ptr<WorkbookReader> reader = openWorkbook(o.map);
        const MappingChoice choice = chooseMapping(*reader, o.sheet, o.key, o.value);
        const int matches = applyMapping(list, choice.table, choice.keyColumn, choice.valueColumn,
                                         list.locale(), {}, &record);
        return mappedStatusText(matches);
    } catch (const WorkbookError& error) {
        throw UsageError(quotedName(o.map) + ": " + error.what());
    } catch (const MappingChoiceError& error) {
        throw UsageError(quotedName(o.map) + ": " + error.what());
    }
}

std::string applyReplace(RenameList& list, const CliOptions& o) {
    try {
        NameReplacer replacer({o.replace.at(0), o.replace.at(1), o.regex, o.ignoreCase});
        ReplacedNames result = replaceNames(list, replacer);
        std::string status = replacedStatusText(result);
        writeRuleNames(list, std::move(result.names));
        return status;
    } catch (const ReplaceRuleError& error) {
        throw UsageError(std::string("--replace: ") + error.what());
    }
}

std::string applyDateNames(RenameList& list, const CliOptions& o) {
    std::optional<DatePattern> pattern;
    try {
        pattern.emplace(o.date);
    } catch (const DatePatternError& error) {
        throw UsageError(std::string("--date: ") + error.what());
    }
    DateNamer namer(list, posixFileSystem());
    DateNames result = namer.names(*pattern);
    std::string status = dateNamedStatusText(result);
    writeRuleNames(list, std::move(result.names));
    return status;
}

// Returns the status text of the step, if it has one. A sheet's samples go
// to record.
std::string giveNewNames(RenameList& list, const CliOptions& o, SheetSamples& record) {
    if (!o.replace.empty())
        return applyReplace(list, o);
    if (o.dateGiven)
        return applyDateNames(list, o);
    if (o.templateGiven)
        return applyTemplate(list, o);
    if (!o.map.empty())
        return applyMappingTable(list, o, record);
    if (!o.plate.empty())
        return applyPlateLayout(list, o, &record);
    if (o.number) {
        applyNumbering(list, o);
        return {};
    }
    if (!o.names.empty()) {
        applyNameList(list, o);
        return {};
    }
    throw UsageError(clitext::noNewNames);
}

// Without -0 a name holding a tab or a line break would break its line, so
// paths are escaped as the journal escapes them; with -0 they stay as they are.
class RowPrinter {
public:
    RowPrinter(bool quiet, bool nulSeparated)
        : quiet_(quiet), raw_(nulSeparated), end_(nulSeparated ? '\0' : '\n') {
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    }

    // With -q only the rows that failed (or were never tried) are printed.
    bool wants(bool failed) const { return !quiet_ || failed; }

    // Row, old path, new path (empty when the row has no new name), word,
    // with the row's paths as the list names them now.
    void print(const RenameList& list, int row, std::string_view word, bool failed) {
        if (!wants(failed))
            return;
        const std::string& newName = list.getCell(RenameList::NewName, row);
        write(row, list.oldPath(row), newName.empty() ? std::string() : list.newPath(row), word);
    }

    void write(int row, std::string_view oldPath, std::string_view newPath, std::string_view word) {
        if (!hold_)
            line_.clear();
        line_.append(std::to_string(row)).append(1, '\t');
        appendPath(oldPath);
        line_.append(1, '\t');
        appendPath(newPath);
        line_.append(1, '\t').append(word).append(1, end_);
        if (!hold_)
            writeOut(line_);
    }

    void holdUntilFlush(bool hold) { hold_ = hold; }
    void flush() {
        if (hold_)
            writeOut(line_);
        line_.clear();
        flushOut();
    }

private:
    void appendPath(std::string_view path) {
        if (raw_)
            line_.append(path);
        else
            line_.append(escapeJournalPath(path));
    }

    bool quiet_;
    bool raw_;
    char end_;
    bool hold_ = false;
    std::string line_; // one line, or every line while they are held
};

// A run cut short stays in the history; the user hears of it once per run.
void mentionUnfinishedRun(const JournalStore& store, const CliOptions& o) {
    if (o.quiet)
        return;
    const LatestRun latest = latestRunToUndo(store, true);
    if (latest.read.status != JournalReadStatus::Ok)
        return;
    const JournalContents& contents = latest.read.contents;
    if (!contents.finished && !contents.closed)
        printDiagnostic(clitext::earlierRunCutShort.text());
}

// Each row's word from the check of the traces goes after its result word.
std::string traceWordOf(const TraceCheck& traces, int row) {
    const auto at = static_cast<std::size_t>(row);
    return at < traces.words.size() ? traces.words[at] : std::string();
}

int renameAndReport(RenameList& list, const CliOptions& o, const TraceCheck& traces) {
    const JournalStore store = journalStore();
    RowPrinter printer(o.quiet, o.nulSeparated);
    // Lines written during the run would cut through the progress bar on a
    // terminal; there they wait for the run's end.
    printer.holdUntilFlush(::isatty(STDOUT_FILENO) != 0);
    JournaledRunHooks hooks;
    hooks.locked = [&store, &o] { mentionUnfinishedRun(store, o); };
    hooks.stopRequested = stopSignalled;
    // Each row is printed as it is done, from the paths it named before the
    // run; only a row that was renamed has changed its old name.
    hooks.rowDone = [&](int row, const RowPlan& plan, RowOutcome outcome) {
        const bool failed = isFailure(outcome);
        if (!printer.wants(failed))
            return;
        // The row's own word: with companions it names the one that failed.
        const std::string word =
            withTraceWord(list.getCell(RenameList::Result, row), traceWordOf(traces, row));
        if (outcome == RowOutcome::Renamed)
            printer.write(row, plan.oldPath, plan.newPath, word);
        else
            printer.print(list, row, word, failed);
    };
    JournaledRunResult ran;
    // Until now a signal ends the program, with nothing renamed; from here it
    // asks the run to stop at its next batch.
    catchStopSignals();
    {
        ProgressBar progress(list.RowCount() - 1);
        hooks.progress = [&progress](int rowsDone) { progress.advance(rowsDone); };
        ran = runWithCompanions(store, list, posixFileSystem(), companionRulesOf(o), hooks);
    }
    if (ran.status == JournaledRunStatus::Busy)
        throw HistoryBusy(historyBusyText());
    if (ran.status == JournaledRunStatus::NoJournal)
        throw UsageError(clitext::noJournal.fill({ran.error}));
    const RenameRunSummary& summary = ran.summary;
    // Rows below a stop of the run were never tried: they keep their names and
    // the word they had, and count as not done.
    for (int row = summary.stoppedAtRow > 0 ? summary.stoppedAtRow : list.RowCount();
         row < list.RowCount(); ++row)
        printer.print(list, row, list.getCell(RenameList::Result, row), true);
    printer.flush();
    if (!o.quiet)
        printDiagnostic((summary.stopRequested ? stoppedStatusText(summary.renamed)
                                               : renamedStatusText(summary.renamed)) +
                        "\n");
    if (summary.stoppedAtRow > 0) {
        const CoreText& why =
            summary.stopRequested ? clitext::stoppedBySignal : clitext::journalStopped;
        printDiagnostic(why.fill({std::to_string(summary.stoppedAtRow)}));
        return exitSomeFailed;
    }
    return summary.failed > 0 ? exitSomeFailed : exitAllDone;
}

// " (+2: a.seq, a.pdf)": the files that would go with the row.
std::string companionNote(const CompanionSet& companions, int row) {
    std::string note;
    for (const Companion& companion : companions.of(row))
        note.append(note.empty() ? " (+" + std::to_string(companions.count(row)) + ": " : ", ")
            .append(companion.oldName);
    return note.empty() ? note : note + ")";
}

// The run's own prediction, printed as the run prints its rows, each word
// marked "Expected: " as the window marks it, so a check's rows are never
// taken for a run's.
// A systematic mistake between the traces and the sheet fails the check too.
int checkAndReport(const RenameList& list, const CliOptions& o, const TraceCheck& traces) {
    const CompanionPrediction check =
        predictWithCompanions(list, posixFileSystem(), companionRulesOf(o));
    const RunPrediction& prediction = check.prediction;
    RowPrinter printer(o.quiet, o.nulSeparated);
    for (int row = 1; row < list.RowCount(); ++row)
        printer.print(list, row,
                      withTraceWord(predictedWord(check.words[static_cast<std::size_t>(row)]) +
                                        companionNote(check.companions, row),
                                    traceWordOf(traces, row)),
                      isFailure(prediction.outcomes[static_cast<std::size_t>(row)]));
    printer.flush();
    if (!o.quiet)
        printDiagnostic(precheckStatusText(prediction) + "\n");
    if (!o.quiet || traces.stopsRun)
        printDiagnostic(traces.summaryText());
    return prediction.failed > 0 || traces.stopsRun ? exitSomeFailed : exitAllDone;
}

// A systematic mistake stops the run before anything is renamed unless the
// user said to go on.
void refuseMismatchedSheet(const TraceCheck& traces, const CliOptions& o) {
    if (!traces.stopsRun || o.acceptSampleMismatch) {
        if (!o.quiet)
            printDiagnostic(traces.summaryText());
        return;
    }
    printDiagnostic(traces.summaryText());
    throw UsageError(clitext::sampleMismatch.text());
}

std::string localTime(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "?";
    if (::localtime_r(&time, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::string historyLine(const RunSummaryLine& run) {
    const CoreText& state = run.status != JournalReadStatus::Ok ? clitext::runDamaged
                            : run.undone                        ? clitext::runUndone
                            : run.interrupted                   ? clitext::runInterrupted
                            : run.finished                      ? clitext::runDone
                                                                : clitext::runCutShort;
    std::string stateText = state.text();
    if (run.status == JournalReadStatus::Ok && run.partlyUndone)
        stateText = clitext::runPartlyUndone.count(run.undoneLeft);
    std::string folder = escapeJournalPath(run.folder);
    if (run.folders > 1)
        folder += clitext::moreFolders.count(run.folders - 1);
    std::string files = clitext::filesRenamed.count(run.renamed);
    if (run.unknown > 0)
        files += clitext::notRecorded.count(run.unknown);
    return std::to_string(run.number) + "\t" + localTime(run.startedAt) + "\t" + folder + "\t" +
           files + "\t" + stateText + "\n";
}

int historyAndReport() {
    for (const RunSummaryLine& run : describeHistory(journalStore()))
        writeOut(historyLine(run));
    flushOut();
    return exitAllDone;
}

// Each file the undo moved back or left, as the run prints its rows: the
// rename's number in the journal, where the file is, where it goes back to.
int undoAndReport(const CliOptions& o) {
    const JournalStore store = journalStore();
    RowPrinter printer(o.quiet, o.nulSeparated);
    UndoHooks hooks;
    hooks.stopRequested = stopSignalled;
    hooks.rowDone = [&printer](std::size_t number, const JournalEntry& entry,
                               const CoreText& word) {
        if (printer.wants(&word != &resultword::undone))
            printer.write(static_cast<int>(number), entry.newPath, entry.oldPath, word.text());
    };
    catchStopSignals();
    const LastRunUndoResult result = undoLastRun(store, posixFileSystem(), nullptr, hooks);
    printer.flush();
    for (const std::string& journal : result.passedOver)
        printDiagnostic(clitext::passedOver.fill({quotedName(journal)}));
    switch (result.status) {
    case LastRunUndo::Nothing:
        if (!o.quiet)
            printDiagnostic(clitext::nothingToUndo.text());
        return exitNothingToUndo;
    case LastRunUndo::Busy:
        throw HistoryBusy(historyBusyText());
    case LastRunUndo::Unusable:
        throw UsageError(
            clitext::journalUnusable.fill({quotedName(result.journal), result.read.problem}) +
            (result.setAsidePath.empty()
                 ? ""
                 : clitext::keptAs.fill({quotedName(result.setAsidePath)})));
    case LastRunUndo::Interrupted:
        if (!o.quiet)
            printDiagnostic(clitext::lastRunInterrupted.fill({quotedName(result.journal)}));
        if (!result.journalUpdated)
            printDiagnostic(clitext::journalNotMarked.fill({quotedName(result.journal)}));
        return exitInterruptedRun;
    case LastRunUndo::Undone:
        break;
    }
    const UndoSummary& summary = result.summary;
    if (!o.quiet)
        printDiagnostic(undoneStatusText(summary.undone, summary.stopped) + "\n");
    if (result.allBack && !o.quiet)
        printDiagnostic(clitext::allBack.fill({quotedName(result.journal)}));
    if (summary.left > 0)
        printDiagnostic(clitext::undoLeftFiles.text());
    if (summary.stopped)
        printDiagnostic(clitext::undoStoppedBySignal.text());
    if (!result.journalUpdated)
        printDiagnostic(clitext::journalNotMarked.fill({quotedName(result.journal)}));
    return summary.failures.empty() && result.journalUpdated && !summary.stopped ? exitAllDone
                                                                                 : exitSomeFailed;
}

// Everything an export could be refused for is known before the run, so a
// refused export renames nothing.
void checkExport(const RenameList& list, const CliOptions& o, ExportFormat format) {
    try {
        checkExportTarget(list, o.exportPath, format);
    } catch (const ExportError& error) {
        throw UsageError(clitext::exportRefused.fill({error.what()}));
    }
}

int execute(const CliOptions& o, const std::optional<Recipe>& recipe) {
    if (recipe && !o.saveRecipe.empty())
        return saveRecipe(o, *recipe);
    if (o.undo)
        return undoAndReport(o);
    if (o.history)
        return historyAndReport();
    refuseTwoReadersOfStandardInput(o);
    refuseCounterWithoutRule(o);
    companionRulesOf(o); // a bad list is refused before anything is read
    if (!o.sheet.empty() && o.map.empty() && o.plate.empty())
        throw UsageError(clitext::sheetWithoutWorkbook);
    if (!o.plateRecord.path.empty())
        return writePlateRecordFile(o);
    const std::optional<ExportFormat> exportFormat = exportFormatFor(o);
    RenameList list;
    list.setLocale(environmentLocaleFormat());
    fillList(list, o);
    if (o.fields)
        return printFields(list);
    SheetSamples sheet;
    const std::string status = recipe ? applyRecipe(list, *recipe) : giveNewNames(list, o, sheet);
    if (!status.empty() && !o.quiet)
        printDiagnostic(status + "\n");
    const TraceCheck traces = checkTraces(list, sheet);
    if (o.check)
        return checkAndReport(list, o, traces);
    refuseMismatchedSheet(traces, o);
    if (exportFormat)
        checkExport(list, o, *exportFormat);
    const int runStatus = renameAndReport(list, o, traces);
    if (!exportFormat)
        return runStatus;
    return std::max(runStatus,
                    exportAfterRun(list, o.exportPath, *exportFormat, companionRulesOf(o)));
}

// CLI11 reads "--save-recipe=" as the option still waiting for its value and
// takes the next word for it, so "--save-recipe= photo.jpg" wrote the recipe
// over the photo and "--prefix= a.jpg" numbered from "a.jpg". The words are
// read up to such an option, which then lacks its value as it would at the
// end of the line. Returns how many words to read.
int wordsUpToEmptyValue(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--")
            break;
        if (!word.starts_with("--") || word.size() < 4 || word.find('=') != word.size() - 1)
            continue;
        const CLI::Option* option =
            app.get_option_no_throw(std::string(word.substr(0, word.size() - 1)));
        if (option && option->get_items_expected_min() > 0)
            return i + 1;
    }
    return argc;
}

// An empty name of a file or folder reads as the option not given: an empty
// --save-recipe ran the chain it was to save, an empty --export renamed and
// wrote no list, and both ended with status 0.
void refuseEmptyPaths(const CLI::App& app) {
    for (const char* name : {"--save-recipe", "--export", "--plate-record", "--recipe", "--map",
                             "--plate", "--files-from", "--names", "--dir"}) {
        const CLI::Option* option = app.get_option_no_throw(name);
        if (!option || option->count() == 0)
            continue;
        for (const std::string& value : option->results())
            if (value.empty())
                throw UsageError(clitext::emptyPath.fill({name}));
    }
}

// Standard output is gone or full: the renames stand, the status says so.
int withOutputChecked(int status) {
    flushOut();
    if (outputError == 0 || status == exitBadInput || status == exitBusy)
        return status;
    printDiagnostic(clitext::outputLost.fill({reasonText(outputError)}));
    return exitOutputLost;
}

} // namespace

int runCli(int argc, char** argv) {
    // A reader that goes away (| head) must not stop a run part way.
    std::signal(SIGPIPE, SIG_IGN);
    setCoreLanguage(environmentLanguage());
    CliOptions options;
    const std::unique_ptr<CLI::App> app = buildCli(options);
    const int words = wordsUpToEmptyValue(*app, argc, argv);
    try {
        app->parse(words, argv);
        if (words < argc)
            throw CLI::ArgumentMismatch::AtLeast(argv[words - 1], 1, 0);
    } catch (const CLI::Success& done) {
        return withOutputChecked(app->exit(done));
    } catch (const CLI::ParseError& error) {
        printErrorLine(parseErrorText(*app, error, words > 1 ? argv[words - 1] : ""));
        printDiagnostic(clitext::seeHelp.text());
        return exitBadInput;
    }
    try {
        refuseEmptyPaths(*app);
        return withOutputChecked(execute(options, recipeOfLine(*app, options)));
    } catch (const UsageError& error) {
        printErrorLine(error.what());
        return exitBadInput;
    } catch (const HistoryBusy& error) {
        printErrorLine(error.what());
        return exitBusy;
    }
}

} // namespace quorbel
