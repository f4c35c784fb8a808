// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/platerecord.h"

#include "global/coretext.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

// Sample names become file names on the instrument's Windows computer, with
// the well, capillary and run folder around them inside the 240 characters a
// path may have there; 50 leaves room for every file name convention.
constexpr size_t maxNameLength = 50;
// What Windows refuses in a file name, and the blank and apostrophe that
// laboratory systems writing these records replace as well.
constexpr std::string_view refusedCharacters = "\\/:*?\"<>|' ";

namespace text {
// %1 is the refused character itself.
constexpr CoreText badCharacter{"含有仪器不接受的字符“%1”",
                                "holds \"%1\", a character the instrument does not take"};
// %1 is the byte as hexByte writes it, such as 0x09.
constexpr CoreText controlCharacter{"含有控制字符 %1,仪器不接受",
                                    "holds the control character %1, which the instrument "
                                    "does not take"};
constexpr CoreText notAscii{"含有 ASCII 字母、数字和标点以外的字符,仪器不接受",
                            "holds characters other than ASCII letters, digits and punctuation, "
                            "which the instrument does not take"};
constexpr CoreText tooLong{"有 %1 个字符,仪器最多接受 %2 个",
                           "has %1 characters; the instrument takes at most %2"};
// %1 and %2 are the sources of the two samples, the earlier in loading order first.
constexpr CoreText wellTwice{"这个孔给了两次:%1 和 %2", "the well is given twice: %1 and %2"};
constexpr CoreText offPlate{"这个孔不在 %1 孔板上", "the well is not on a %1-well plate"};
constexpr CoreText noSamples{"板上没有样品", "the plate holds no sample"};
constexpr CoreText missing{"必须填写", "must be given"};
constexpr CoreText notNumber{"必须是整数(厘米)", "must be a whole number of centimetres"};
constexpr CoreText plate{"板", "Plate"};
constexpr CoreText cannotSave{"无法保存文件“%1”:%2", "Cannot save the file “%1”: %2"};
} // namespace text

// The header fields by the names the dialog and the command line give them.
namespace field {
// Each field's text becomes the where of its problem, so messages name fields as the user sees
// them.
constexpr CoreText containerName{"容器名称", "Container name"};
constexpr CoreText owner{"所有者", "Owner"};
constexpr CoreText operatorName{"操作者", "Operator"};
constexpr CoreText resultsGroup{"结果组", "Results group"};
constexpr CoreText instrumentProtocol{"仪器协议", "Instrument protocol"};
constexpr CoreText assay{"检测(Assay)", "Assay"};
constexpr CoreText analysisProtocol{"分析协议", "Analysis protocol"};
constexpr CoreText plateId{"板 ID", "Plate ID"};
constexpr CoreText capillaryLength{"毛细管长度", "Capillary length"};
constexpr CoreText polymer{"聚合物", "Polymer"};
} // namespace field

// Two upper-case hex digits: 9 gives "0x09" and 127 gives "0x7F".
std::string hexByte(unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

// Why the instrument would not take the text, or nothing.
std::optional<std::string> characterProblem(std::string_view value, bool fileNameRules) {
    // The first offending byte decides, so a UTF-8 letter is reported as non-ASCII at its lead
    // byte, before any later control character.
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return std::string(text::notAscii.text());
        if (byte < 0x20 || byte == 0x7F)
            return text::controlCharacter.fill({hexByte(byte)});
        // Blanks, apostrophes and path characters are refused only in values that name files or
        // folders; an owner may hold a blank.
        if (fileNameRules && refusedCharacters.find(c) != std::string_view::npos)
            return text::badCharacter.fill({std::string_view(&c, 1)});
    }
    // Reached only when every byte is printable ASCII, so the byte count is the character count;
    // 51 gives "has 51 characters; the instrument takes at most 50".
    if (value.size() > maxNameLength)
        return text::tooLong.fill({std::to_string(value.size()), std::to_string(maxNameLength)});
    return std::nullopt;
}

// Problems keep the order they are added in, which plateRecordProblems sets: unread rows, then
// samples, then header fields.
class ProblemList {
public:
    void add(std::string where, std::string reason) {
        problems_.push_back({std::move(where), std::move(reason)});
    }
    // fileNameRules: the value names files or folders on the instrument.
    void checkField(const CoreText& name, const std::string& value, bool required,
                    bool fileNameRules) {
        // An empty optional field is accepted without further checks.
        if (value.empty()) {
            if (required)
                add(name.text(), text::missing.text());
            return;
        }
        if (auto problem = characterProblem(value, fileNameRules))
            add(name.text(), std::move(*problem));
    }
    std::vector<PlateRecordProblem> take() { return std::move(problems_); }

private:
    std::vector<PlateRecordProblem> problems_;
};

bool onPlate(const Well& well, const PlateContents& plate) {
    return well.row >= 0 && well.row < plate.rows && well.column >= 1 &&
           well.column <= plate.columns;
}

// The instrument loads down each column: A01, B01, ..., H01, A02.
bool loadedBefore(const PlateSample& a, const PlateSample& b) {
    // Column first: B01 (row 1, column 1) comes before A02 (row 0, column 2).
    return a.well.column != b.well.column ? a.well.column < b.well.column : a.well.row < b.well.row;
}

// Pointers into plate.samples, valid while the plate is unchanged; the stable sort keeps two
// samples of one well in the order given.
std::vector<const PlateSample*> inLoadingOrder(const PlateContents& plate) {
    std::vector<const PlateSample*> order;
    order.reserve(plate.samples.size());
    for (const PlateSample& sample : plate.samples)
        order.push_back(&sample);
    std::stable_sort(order.begin(), order.end(), [](const PlateSample* a, const PlateSample* b) {
        return loadedBefore(*a, *b);
    });
    return order;
}

void checkSamples(const PlateContents& plate, ProblemList& problems) {
    // The plate size for the off-plate message, such as 96.
    const std::string wells = std::to_string(plate.rows * plate.columns);
    std::map<std::pair<int, int>, const PlateSample*> seen;
    for (const PlateSample* sample : inLoadingOrder(plate)) {
        const std::string where = instrumentWellName(sample->well);
        // A well off the plate gets only that problem; its name is not checked.
        if (!onPlate(sample->well, plate)) {
            problems.add(where, text::offPlate.fill({wells}));
            continue;
        }
        // Keyed by column then row; the first sample in loading order keeps the well, and each
        // later one is reported with both sources while its name is still checked.
        const auto [first, added] =
            seen.emplace(std::pair(sample->well.column, sample->well.row), sample);
        if (!added)
            problems.add(where, text::wellTwice.fill({first->second->source, sample->source}));
        if (sample->name.empty())
            problems.add(where, text::missing.text());
        else if (auto problem = characterProblem(sample->name, true))
            problems.add(where, std::move(*problem));
    }
    // An empty plate is reported only when no row went unread, as the unread rows already account
    // for it.
    if (plate.samples.empty() && plate.unread.empty())
        problems.add(text::plate.text(), text::noSamples.text());
}

// Empty text fails, so a capillary length must be given; "36" passes and "36.0" does not.
bool allDigits(const std::string& value) {
    return !value.empty() &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void checkHeader(const PlateRecordHeader& h, PlateRecordFormat format, ProblemList& problems) {
    // For the is3500 formats the owner and results group are optional and no operator is asked
    // for; the instrument protocol is shown as the assay, and the analysis protocol is required
    // only for Sequencing3730.
    const bool on3500 = is3500(format);
    // Container name and plate ID name files on the instrument, so only they follow the file-name
    // rules.
    problems.checkField(field::containerName, h.containerName, true, true);
    problems.checkField(field::plateId, h.plateId, false, true);
    problems.checkField(field::owner, h.owner, !on3500, false);
    if (!on3500)
        problems.checkField(field::operatorName, h.operatorName, true, false);
    problems.checkField(field::resultsGroup, h.resultsGroup, !on3500, false);
    problems.checkField(on3500 ? field::assay : field::instrumentProtocol, h.instrumentProtocol,
                        true, false);
    problems.checkField(field::analysisProtocol, h.analysisProtocol,
                        format == PlateRecordFormat::Sequencing3730, false);
    if (on3500) {
        if (!allDigits(h.capillaryLength))
            problems.add(field::capillaryLength.text(), text::notNumber.text());
        problems.checkField(field::polymer, h.polymer, true, false);
    }
}

// Builds tab-separated lines ending in CR LF.
class RecordLines {
public:
    // Each argument must be something std::string::append takes; the fold puts a tab before each
    // argument after the first.
    template <typename First, typename... Rest> void line(const First& first, const Rest&... rest) {
        text_.append(first);
        ((text_.append(1, '\t').append(rest)), ...);
        text_.append("\r\n");
    }
    void blank() { text_.append("\r\n"); }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// Returns a reference to one of its arguments, so both must outlive its use; a blank plate ID
// becomes the container name.
const std::string& orName(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

void write3730Header(RecordLines& out, const PlateContents& plate, const PlateRecordHeader& h,
                     PlateRecordFormat format) {
    // From the plate's size: 8 × 12 gives "96-Well", 16 × 24 gives "384-Well".
    const std::string containerType = std::to_string(plate.rows * plate.columns) + "-Well";
    out.line("Container Name", "Plate ID", "Description", "ContainerType", "AppType", "Owner",
             "Operator", "PlateSealing", "SchedulingPref");
    out.line(h.containerName, orName(h.plateId, h.containerName), "", containerType, "Regular",
             h.owner, h.operatorName, "Septa", "1234");
    out.line("AppServer", "AppInstance");
    // The application lines differ by format: sequencing names one server, fragment analysis names
    // a server and its instance.
    if (format == PlateRecordFormat::Sequencing3730)
        out.line("SequencingAnalysis");
    else
        out.line("GeneMapper", "GeneMapper_Generic_Instance");
}

void write3730Wells(RecordLines& out, const PlateContents& plate, const PlateRecordHeader& h,
                    PlateRecordFormat format) {
    if (format == PlateRecordFormat::Sequencing3730) {
        out.line("Well", "Sample Name", "Comment", "Results Group 1", "Instrument Protocol 1",
                 "Analysis Protocol 1");
        for (const PlateSample* s : inLoadingOrder(plate))
            out.line(instrumentWellName(s->well), s->name, "", h.resultsGroup, h.instrumentProtocol,
                     h.analysisProtocol);
        return;
    }
    out.line("Well", "Sample Name", "Comment", "Size Standard", "Snp Set", "User-Defined 3",
             "User-Defined 2", "User-Defined 1", "Panel", "Study", "Sample Type", "Analysis Method",
             "Results Group 1", "Instrument Protocol 1");
    // Fragment rows leave the size standard, panel and user fields blank and mark each well as a
    // plain sample.
    for (const PlateSample* s : inLoadingOrder(plate))
        out.line(instrumentWellName(s->well), s->name, "", "", "", "", "", "", "", "", "Sample",
                 h.analysisProtocol, h.resultsGroup, h.instrumentProtocol);
}

void write3500(RecordLines& out, const PlateContents& plate, const PlateRecordHeader& h,
               PlateRecordFormat format) {
    const char* application =
        format == PlateRecordFormat::Sequencing3500 ? "Sequencing" : "Fragment";
    out.line("3500 Plate Layout File Version 1.0");
    out.blank();
    out.line("Plate Name", "Application Type", "Capillary Length (cm)", "Polymer",
             "Number of Wells", "Owner Name", "Barcode Number", "Comments");
    // The plate ID goes in as the barcode; below, the instrument protocol field fills the Assay
    // column and the analysis protocol fills the file name convention.
    out.line(h.containerName, application, h.capillaryLength, h.polymer,
             std::to_string(plate.rows * plate.columns), h.owner, h.plateId, "");
    out.blank();
    out.line("Well", "Sample Name", "Assay", "File Name Convention", "Results Group", "Sample Type",
             "User Defined Field 1", "User Defined Field 2", "User Defined Field 3",
             "User Defined Field 4", "User Defined Field 5", "Comments");
    for (const PlateSample* s : inLoadingOrder(plate))
        out.line(instrumentWellName(s->well), s->name, h.instrumentProtocol, h.analysisProtocol,
                 h.resultsGroup, "Sample", "", "", "", "", "", "");
}

// Both lookups below walk this table; names compare exactly, case included.
constexpr std::array<std::pair<std::string_view, PlateRecordFormat>, 4> formatNames{{
    {"3730", PlateRecordFormat::Sequencing3730},
    {"3730-fragments", PlateRecordFormat::Fragments3730},
    {"3500", PlateRecordFormat::Sequencing3500},
    {"3500-fragments", PlateRecordFormat::Fragments3500},
}};

// "out/plate.txt" gives "out", "plate.txt" gives "." and "/plate.txt" gives "/".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void cannotSave(const std::string& path, int error) {
    throw PlateRecordError(text::cannotSave.fill({path, std::strerror(error)}));
}

// Loops over partial writes and retries a write cut short by a signal; a write returning 0 or
// failing otherwise ends with false.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The new file gets everyone's read and write bits less the umask, as open(2)
// gives them; a replaced file keeps its own.
mode_t modeFor(const std::string& path) {
    // An existing regular file keeps its permission bits, setuid, setgid and sticky included.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

// Exact match; an unknown name gives nothing.
std::optional<PlateRecordFormat> plateRecordFormatNamed(std::string_view name) {
    for (const auto& [known, format] : formatNames)
        if (known == name)
            return format;
    return std::nullopt;
}

// An unlisted format gives an empty view.
std::string_view plateRecordFormatName(PlateRecordFormat format) {
    for (const auto& [name, known] : formatNames)
        if (known == format)
            return name;
    return {};
}

bool is3500(PlateRecordFormat format) {
    return format == PlateRecordFormat::Sequencing3500 ||
           format == PlateRecordFormat::Fragments3500;
}

std::string instrumentWellName(const Well& well) {
    // Clamped so the name is always three characters: (0, 1) gives "A01" and (15, 24) gives "P24".
    const int column = std::clamp(well.column, 0, 99);
    std::string name(1, static_cast<char>('A' + std::clamp(well.row, 0, 25)));
    name += static_cast<char>('0' + column / 10);
    name += static_cast<char>('0' + column % 10);
    return name;
}

std::vector<PlateRecordProblem> plateRecordProblems(const PlateContents& plate,
                                                    const PlateRecordHeader& header,
                                                    PlateRecordFormat format) {
    ProblemList problems;
    // Rows the reader could not turn into wells come first, with their own where and reason.
    for (const PlateRecordProblem& problem : plate.unread)
        problems.add(problem.where, problem.reason);
    checkSamples(plate, problems);
    checkHeader(header, format, problems);
    return problems.take();
}

std::string plateRecordText(const PlateContents& plate, const PlateRecordHeader& header,
                            PlateRecordFormat format) {
    // Builds the text without checking it; writePlateRecord runs plateRecordProblems first.
    RecordLines out;
    if (is3500(format)) {
        write3500(out, plate, header, format);
    } else {
        write3730Header(out, plate, header, format);
        write3730Wells(out, plate, header, format);
    }
    return out.take();
}

std::string plateRecordProblemText(const std::vector<PlateRecordProblem>& problems) {
    // One "where: reason" line per problem, ending in LF rather than the record's CR LF.
    std::string lines;
    for (const PlateRecordProblem& problem : problems)
        lines.append(problem.where).append(": ").append(problem.reason).append("\n");
    return lines;
}

void writePlateRecord(const std::string& path, const PlateContents& plate,
                      const PlateRecordHeader& header, PlateRecordFormat format) {
    const std::vector<PlateRecordProblem> problems = plateRecordProblems(plate, header, format);
    // All problems go out in one error, so nothing is written unless both plate and header pass.
    if (!problems.empty())
        throw PlateRecordError(plateRecordProblemText(problems));
    const std::string bytes = plateRecordText(plate, header, format);
    // Read before the temporary file exists, so an existing file's own mode is kept.
    const mode_t mode = modeFor(path);
    // The temporary file lives in the target's directory so the final rename stays within one file
    // system and replaces the old file in one step.
    std::string temporary = directoryOf(path) + "/.quorbel-plate-XXXXXX";
    // mkstemp fills in the XXXXXX in place and creates the file with mode 0600, hence the fchmod
    // below.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        cannotSave(path, errno);
    // fsync before the rename makes the new contents durable before they replace the old file; the
    // && chain stops at the first failure.
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Saved at once, since close may change errno.
    const int error = errno;
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // A failed write, fchmod or fsync reports its own error; otherwise the error is that of
        // close or rename. The temporary file is removed either way.
        const int cause = written ? errno : error;
        ::unlink(temporary.c_str());
        cannotSave(path, cause);
    }
}

} // namespace quorbel
