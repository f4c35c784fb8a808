// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/namereplacer.h"

#include "global/utf8encode.h"

#include "global/coretext.h"

#include "renamelist/renamelist.h"

// Must come before pcre2.h so that the generic names such as pcre2_compile select the 8-bit code
// unit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <utility>

namespace quorbel {
namespace {

// Deleters that let unique_ptr free PCRE2 objects with their own free functions.
struct CodeRelease {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataRelease {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeRelease>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataRelease>;

// PCRE2 takes 8-bit units as unsigned bytes; the text is passed with its length, not as a
// NUL-terminated string.
PCRE2_SPTR units(std::string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data());
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// "第 n 个字符处" for a byte offset into a UTF-8 text; "末尾" past its end.
std::string placeOf(std::string_view text, std::size_t offset) {
    // An offset at or past the end reads as "at the end" rather than as a character number.
    if (offset >= text.size())
        return CoreText{"末尾", "at the end"}.text();
    std::size_t characters = 0;
    for (std::size_t i = 0; i < offset; ++i)
        characters += isContinuation(static_cast<unsigned char>(text[i])) ? 0 : 1;
    static constexpr CoreText place{"第 %1 个字符处", "at character %1"};
    return place.count(static_cast<long long>(characters + 1));
}

// Asks PCRE2 for the text of code, written into 256 units. A negative length falls back to showing
// the bare code number.
std::string pcre2Message(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (length < 0)
        return CoreText{"错误 %1", "error %1"}.fill({std::to_string(code)});
    return std::string(reinterpret_cast<const char*>(buffer.data()),
                       static_cast<std::size_t>(length));
}

// The mistakes people make most, in their words; PCRE2's own text otherwise.
std::string compileProblem(int code) {
    switch (code) {
    case PCRE2_ERROR_END_BACKSLASH:
        return CoreText{"\\ 后面缺少字符", "a character is missing after \\"}.text();
    case PCRE2_ERROR_UNKNOWN_ESCAPE:
        return CoreText{"\\ 后面是不认识的字符", "unknown character after \\"}.text();
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
        return CoreText{"{} 里的数字前大后小", "the numbers in {} are in the wrong order"}.text();
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return CoreText{"{} 里的数字太大", "a number in {} is too large"}.text();
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return CoreText{"缺少 ]", "] is missing"}.text();
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
        return CoreText{"[] 里的范围前大后小", "a range in [] is in the wrong order"}.text();
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        return CoreText{"重复符号前面没有可以重复的内容",
                        "nothing to repeat before the repeat sign"}
            .text();
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
        return CoreText{"缺少 )", ") is missing"}.text();
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        return CoreText{"引用了不存在的组", "a reference to a group that does not exist"}.text();
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        return CoreText{"多了一个 )", "one ) too many"}.text();
    case PCRE2_ERROR_DUPLICATE_SUBPATTERN_NAME:
        return CoreText{"两个组同名", "two groups have the same name"}.text();
    default:
        return pcre2Message(code);
    }
}

// ASCII letters, digits and "_": the bytes a group name may hold here.
bool isWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks the group references of a replacement as pcre2_substitute reads them
// ($$, $n, ${n}, $name, ${name}, $*MARK), so that a wrong one is reported
// before any name is touched, whether or not some name matches.
class ReplacementCheck {
public:
    ReplacementCheck(const pcre2_code& code, std::string_view replacement)
        : code_(code), text_(replacement) {}

    // Each "$" found starts a reference, and the scan resumes at the offset checkReference
    // returns. So "$$" is consumed whole, and its second "$" is never taken for a reference.
    void run() const {
        for (std::size_t at = text_.find('$'); at != std::string_view::npos;
             at = text_.find('$', at))
            at = checkReference(at);
    }

private:
    // Returns the offset after the reference that starts with the "$" at "at".
    std::size_t checkReference(std::size_t at) const {
        const std::size_t next = at + 1;
        if (next < text_.size() && text_[next] == '$')
            return next + 1;
        // A braced reference takes everything up to the first "}", checked as braced; a "{" with
        // no "}" after it fails at the "$".
        if (next < text_.size() && text_[next] == '{') {
            const std::size_t close = text_.find('}', next);
            if (close == std::string_view::npos)
                fail(at, CoreText{"缺少 }", "} is missing"}.text());
            checkGroup(at, text_.substr(next + 1, close - next - 1), true);
            return close + 1;
        }
        // A number ends at the first byte that is not a digit ("$1a" is group
        // 1, then "a"); a name, or the name of a mark after "*", at the
        // first byte that cannot be part of a name.
        std::size_t end = next;
        const bool number = next < text_.size() && isDigits(text_.substr(next, 1));
        // A "*" opens a mark name, so "$*MARK" yields the group "*MARK", which checkGroup accepts.
        if (!number && end < text_.size() && text_[end] == '*')
            ++end;
        while (end < text_.size() &&
               (number ? isDigits(text_.substr(end, 1)) : isWordByte(text_[end])))
            ++end;
        // A "$" at the end or before a byte that can start nothing yields an empty group, which
        // checkGroup rejects.
        checkGroup(at, text_.substr(next, end - next), false);
        return end;
    }

    void checkGroup(std::size_t at, std::string_view group, bool braced) const {
        // A lone "*" is not skipped here; it falls through and fails as not a word.
        if (group.starts_with('*') && group.size() > 1)
            return; // the name of a (*MARK), empty when there is none
        // At most 32 word bytes, whether number or name.
        if (group.empty() || group.size() > 32 ||
            !std::all_of(group.begin(), group.end(), isWordByte))
            fail(at,
                 braced
                     ? CoreText{"{} 里应是组号或组名", "{} must hold a group number or name"}.text()
                     : CoreText{"$ 后面应是组号、组名或 $",
                                "$ must be followed by a group number, a name or $"}
                           .text());
        if (isDigits(group)) {
            std::uint32_t groups = 0;
            pcre2_pattern_info(&code_, PCRE2_INFO_CAPTURECOUNT, &groups);
            // More than nine digits is rejected before stoul so the value stays within range. "$0"
            // passes, since 0 never exceeds the capture count, and group 0 is the whole match.
            if (group.size() > 9 || std::stoul(std::string(group)) > groups)
                fail(at, CoreText{"没有第 %1 组", "there is no group %1"}.fill({group}));
            return;
        }
        const std::string name(group);
        const int number = pcre2_substring_number_from_name(&code_, units(name));
        // PCRE2_ERROR_NOUNIQUESUBSTRING means the name exists but several groups share it, so it
        // counts as an existing group.
        if (number < 0 && number != PCRE2_ERROR_NOUNIQUESUBSTRING)
            fail(at, CoreText{"没有名为 %1 的组", "there is no group named %1"}.fill({name}));
    }

    [[noreturn]] void fail(std::size_t at, const std::string& problem) const {
        throw ReplaceRuleError(
            CoreText{"替换内容%1有误：%2", "The replacement is wrong %1: %2"}.fill(
                {placeOf(text_, at), problem}));
    }

    const pcre2_code& code_;
    std::string_view text_;
};

} // namespace

// The compiled pattern, match data sized for it, the replacement, the substitute options, and
// output. output is a buffer kept across replace calls and grown only when a name needs more room.
struct NameReplacer::Compiled {
    CodePtr code;
    MatchDataPtr match;
    std::string replacement;
    std::uint32_t substituteOptions = 0;
    std::string output;
};

// Checks run before compiling, in this order: an empty find, then find and replacement as UTF-8.
// Any failure throws before anything is built.
NameReplacer::NameReplacer(const ReplaceRule& rule) : compiled_(std::make_unique<Compiled>()) {
    if (rule.find.empty())
        throw ReplaceRuleError(CoreText{"查找内容不能为空", "Find cannot be empty"}.text());
    if (!isValidUtf8(rule.find))
        throw ReplaceRuleError(
            CoreText{"查找内容不是有效的 UTF-8 文本", "Find is not valid UTF-8 text"}.text());
    if (!isValidUtf8(rule.replacement))
        throw ReplaceRuleError(
            CoreText{"替换内容不是有效的 UTF-8 文本", "The replacement is not valid UTF-8 text"}
                .text());
    // PCRE2_MATCH_INVALID_UTF lets names with invalid UTF-8 be matched instead of rejected. A
    // plain find gets PCRE2_LITERAL so its metacharacters match themselves. Only a regex gets
    // PCRE2_UCP, which makes \d, \w and similar classes use Unicode properties.
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    options |= rule.regex ? PCRE2_UCP : PCRE2_LITERAL;
    if (rule.ignoreCase)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // On failure pcre2_compile returns null and fills error and errorOffset, which the message
    // turns into a place and a problem.
    compiled_->code.reset(
        pcre2_compile(units(rule.find), rule.find.size(), options, &error, &errorOffset, nullptr));
    if (!compiled_->code)
        throw ReplaceRuleError(
            CoreText{"正则表达式%1有误：%2", "The regular expression is wrong %1: %2"}.fill(
                {placeOf(rule.find, errorOffset), compileProblem(error)}));
    // Without machine code (no JIT on this processor) the interpreter matches the same.
    pcre2_jit_compile(compiled_->code.get(), PCRE2_JIT_COMPLETE);
    // Runs after compiling because the check asks the compiled pattern about its groups. A literal
    // replacement is not checked, since PCRE2_SUBSTITUTE_LITERAL below makes its "$" plain text.
    if (rule.regex)
        ReplacementCheck(*compiled_->code, rule.replacement).run();
    // Sized from the pattern, created once and reused by every replace call; a null result means
    // no memory.
    compiled_->match.reset(pcre2_match_data_create_from_pattern(compiled_->code.get(), nullptr));
    if (!compiled_->match)
        throw std::bad_alloc();
    compiled_->replacement = rule.replacement;
    // GLOBAL replaces every match. OVERFLOW_LENGTH makes a buffer that is too small report the
    // length it needs. UNSET_EMPTY turns unset groups into empty text, and NO_UTF_CHECK leaves out
    // UTF-8 validation on each call.
    compiled_->substituteOptions = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH |
                                   PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_NO_UTF_CHECK;
    if (!rule.regex)
        compiled_->substituteOptions |= PCRE2_SUBSTITUTE_LITERAL;
}

NameReplacer::~NameReplacer() = default;
NameReplacer::NameReplacer(NameReplacer&&) noexcept = default;
NameReplacer& NameReplacer::operator=(NameReplacer&&) noexcept = default;

// Returns nothing when the name has no match (count 0), else the name with every match replaced.
// The result may be empty.
std::optional<std::string> NameReplacer::replace(std::string_view name) {
    Compiled& c = *compiled_;
    std::string& out = c.output;
    // Starts the buffer at the name's size plus 64 bytes. Since output is kept, a later shorter
    // name reuses the larger buffer.
    if (out.size() < name.size() + 64)
        out.resize(name.size() + 64);
    for (;;) {
        PCRE2_SIZE length = out.size();
        // The subject is never checked as UTF-8 (the pattern takes invalid
        // UTF-8 as it comes); the replacement was checked once above.
        const int count =
            pcre2_substitute(c.code.get(), units(name), name.size(), 0, c.substituteOptions,
                             c.match.get(), nullptr, units(c.replacement), c.replacement.size(),
                             reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (count == PCRE2_ERROR_NOMEMORY) {
            // With OVERFLOW_LENGTH, length now holds the size needed, so the buffer is grown to it
            // plus one and the call is retried.
            out.resize(length + 1);
            continue;
        }
        if (count < 0)
            throw ReplaceRuleError(CoreText{"正则表达式无法处理名称 %1：%2",
                                            "The regular expression cannot handle the name %1: %2"}
                                       .fill({name, pcre2Message(count)}));
        if (count == 0)
            return std::nullopt;
        // On success length holds the number of units written, so the copy takes exactly the new
        // name.
        return std::string(out.data(), length);
    }
}

// A row whose old name has no match is left out and counted nowhere. emptied counts rows whose
// whole name was replaced away.
ReplacedNames replaceNames(const RenameList& list, NameReplacer& replacer, int lastRow,
                           const RowWatch& watch) {
    ReplacedNames result;
    lastRow = std::min(lastRow, list.RowCount() - 1);
    for (int row = 1; row <= lastRow; ++row) {
        if (watch && !watch(row))
            break;
        std::optional<std::string> name = replacer.replace(list.getCell(RenameList::OldName, row));
        if (!name)
            continue;
        result.emptied += name->empty() ? 1 : 0;
        result.names.push_back({row, std::move(*name)});
    }
    return result;
}

ReplacedNames replaceNames(const RenameList& list, NameReplacer& replacer, const RowWatch& watch) {
    return replaceNames(list, replacer, list.RowCount() - 1, watch);
}

std::string replacedStatusText(const ReplacedNames& result) {
    static constexpr CoreText replaced{"查找替换 %1 个文件", "Find and replace changed %1 files",
                                       "Find and replace changed 1 file"};
    static constexpr CoreText emptied{", 其中 %1 个新名称为空", ", %1 of them to an empty name",
                                      ", 1 of them to an empty name"};
    std::string text = replaced.count(static_cast<long long>(result.names.size()));
    if (result.emptied > 0)
        text += emptied.count(result.emptied);
    return text;
}

} // namespace quorbel
