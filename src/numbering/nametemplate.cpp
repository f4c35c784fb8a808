// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/nametemplate.h"

#include "global/coretext.h"
#include "mapping/platewell.h"

#include <algorithm>
#include <charconv>

namespace quorbel {
namespace {

// Every template error goes through fail(), which fills %1 with the place placeOf() gives for the
// offset and %2 with the problem, so all messages share this one frame.
constexpr CoreText badTemplate{"模板%1有误：%2", "The template is wrong %1: %2"};
// What a date field writes without a format: the date rule's first pattern.
constexpr std::string_view defaultDateFormat = "%Y%m%d_%H%M%S";
// The largest plate, so any well a trace may name is read.
constexpr int plateRows = 16;
// These bounds go to wellInName(), so a well is read up to row 16 and column 24; a smaller plate's
// wells fall inside them.
constexpr int plateColumns = 24;

// fail() never returns, which is why the FieldFormat::None case in readFormat() needs no return or
// break after it.
[[noreturn]] void fail(std::string_view text, std::size_t at, std::string_view problem) {
    throw TemplateError(badTemplate.fill({placeOf(text, at), problem}));
}

// Only bytes 0 to 31 and DEL count; bytes from 0x80 up, such as UTF-8 sequences, are left alone.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Zeros go after the sign, and the sign counts toward the width: -5 at width 3 gives digits "5",
// length 2, one zero, so "-05". A width of 0, or one the number already fills (1234 at width 2),
// adds nothing.
std::string paddedLong(long long value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const std::size_t length = digits.size() + (value < 0 ? 1 : 0);
    if (length < width)
        digits.insert(0, width - length, '0');
    return value < 0 ? "-" + digits : digits;
}

// The row is an offset from 'A' and the column is padded only to two places: row 0, column 3 gives
// "A03" with pad and "A3" without.
std::string wellText(const Well& well, bool pad) {
    std::string text(1, static_cast<char>('A' + well.row));
    return text + (pad ? paddedLong(well.column, 2) : std::to_string(well.column));
}

// at is the offset of the format text in the whole template, used only for the error's place; each
// case either stores the parsed format in the field or fails.
void readFormat(std::string_view whole, std::size_t at, TemplateField& field) {
    const std::string quoted = "{" + field.name + "}";
    switch (fieldFormat(field.name)) {
    case FieldFormat::None:
        fail(whole, at, CoreText{"%1 不接受格式", "%1 takes no format"}.fill({quoted}));
    case FieldFormat::Date:
        // DatePattern's constructor parses the format and throws DatePatternError; its message is
        // passed on as a TemplateError at the format's place.
        try {
            field.datePattern.emplace(field.format);
        } catch (const DatePatternError& error) {
            fail(whole, at, error.what());
        }
        return;
    case FieldFormat::Width: {
        const std::string& digits = field.format;
        unsigned width = 0;
        // The whole format must be decimal digits: "03" gives 3, while "", "-1", "3x" and "21" all
        // fail. A width of 20 already holds any long long with its sign.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), width);
        if (error != std::errc() || end != digits.data() + digits.size() || width > 20)
            fail(whole, at,
                 CoreText{"%1 的格式是宽度，如 03", "the format of %1 is a width, such as 03"}.fill(
                     {quoted}));
        field.width = width;
        return;
    }
    case FieldFormat::Well:
        if (field.format != "A01" && field.format != "A1")
            fail(whole, at,
                 CoreText{"%1 的格式是 A01 或 A1", "the format of %1 is A01 or A1"}.fill({quoted}));
        // Only the two spellings get this far, so padWell is false exactly for "A1".
        field.padWell = field.format == "A01";
        return;
    }
}

} // namespace

// A blank is any byte up to the space, so the ends lose spaces and control bytes but keep DEL and
// bytes from 0x80 up. Inside, spaces stay, while "/", control bytes and DEL become "_". For
// example, " a/b\t" gives "a_b".
std::string safeNamePart(std::string_view value) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    std::string safe(value);
    for (char& c : safe)
        if (c == '/' || isControl(static_cast<unsigned char>(c)))
            c = '_';
    return safe;
}

// One pass over the bytes. Literal text collects until a field starts, then becomes its own Piece
// ahead of the field, so pieces_ keeps the template's order. For example, "{{x}}_{n:03}" gives the
// literal "{x}_" and then field n.
NameTemplate::NameTemplate(std::string_view text) {
    if (text.empty())
        throw TemplateError(CoreText{"模板不能为空", "The template cannot be empty"}.text());
    std::string literal;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool doubled = at + 1 < text.size() && text[at + 1] == c;
        if ((c == '{' || c == '}') && doubled) {
            literal += c;
            ++at;
        } else if (c == '{') {
            // The next brace of either kind must be a "}": a "{" first means a nested or unclosed
            // field, so a field's text never holds a brace.
            const std::size_t close = text.find_first_of("{}", at + 1);
            if (close == std::string_view::npos || text[close] == '{')
                fail(text, at, CoreText{"{ 没有对应的 }", "a { has no }"}.text());
            if (!literal.empty())
                pieces_.push_back({std::move(literal), -1});
            literal.clear();
            addField(text, at, close);
            // The loop's ++at then steps past the "}".
            at = close;
        } else if (c == '}') {
            fail(text, at,
                 CoreText{"} 前面没有 {（写 }} 表示 }）", "a } has no { (write }} for })"}.text());
        } else if (c == '/' || c == '\0') {
            fail(text, at,
                 c == '/' ? CoreText{"名称里不能有 /", "a name cannot hold /"}.text()
                          : CoreText{"名称里不能有空字符", "a name cannot hold a NUL"}.text());
        } else {
            literal += c;
        }
    }
    if (!literal.empty())
        pieces_.push_back({std::move(literal), -1});
}

// The first "|" splits off the fallback, which may itself hold ":" or "|"; the first ":" of the
// rest splits the name from the format. For example, "{date:%Y|none}" gives name date, format %Y
// and fallback none.
void NameTemplate::addField(std::string_view whole, std::size_t open, std::size_t close) {
    const std::string_view inner = whole.substr(open + 1, close - open - 1);
    TemplateField field;
    const std::size_t bar = inner.find('|');
    const std::string_view head = inner.substr(0, bar);
    if (bar != std::string_view::npos)
        field.fallback = std::string(inner.substr(bar + 1));
    const std::size_t colon = head.find(':');
    field.name = std::string(head.substr(0, colon));
    if (field.name.empty())
        fail(whole, open, CoreText{"{} 里缺少字段名", "a field name is missing in {}"}.text());
    if (fieldSource(field.name) == FieldSource::Unknown)
        fail(whole, open + 1,
             CoreText{"不认识字段 %1", "the field %1 is unknown"}.fill({field.name}));
    if (colon != std::string_view::npos) {
        field.format = std::string(head.substr(colon + 1));
        // open + 1 + colon + 1 is the first character after the ":", so a bad format is reported
        // where the format starts.
        readFormat(whole, open + 1 + colon + 1, field);
    } else if (fieldFormat(field.name) == FieldFormat::Date) {
        field.datePattern.emplace(defaultDateFormat);
    }
    // The piece takes the index the field is about to get in fields_, so it must be pushed before
    // the field.
    pieces_.push_back({{}, static_cast<int>(fields_.size())});
    fields_.push_back(std::move(field));
}

// sources() and request() each rebuild the whole plan on every call.
FieldSources NameTemplate::sources() const {
    return plan().sources;
}

FieldRequest NameTemplate::request() const {
    return plan().request;
}

FieldPlan NameTemplate::plan() const {
    FieldPlan plan;
    for (const TemplateField& field : fields_)
        plan.add(field.name);
    return plan;
}

// The counter "n" ignores the map and the fallback, and paddedLong() always writes a digit, so {n}
// is never missing. For other fields, the first that applies wins: the date pattern for a time,
// the width for a number, the well spelling when wellInName() finds a well, else the raw text.
std::optional<std::string> NameTemplate::valueOf(const TemplateField& field, const FieldMap& values,
                                                 std::int32_t counter) const {
    if (field.name == "n")
        return paddedLong(counter, field.width);
    std::string text;
    if (const auto found = values.find(field.name); found != values.end()) {
        const FieldValue& value = found->second;
        text = value.text;
        if (field.datePattern && value.time)
            text = field.datePattern->format(*value.time);
        else if (field.width > 0 && value.number)
            text = paddedLong(*value.number, field.width);
        else if (fieldFormat(field.name) == FieldFormat::Well && !field.format.empty())
            if (const auto well = wellInName(value.text, plateRows, plateColumns))
                text = wellText(*well, field.padWell);
        text = safeNamePart(text);
    }
    // The fallback is used both when the field is absent and when its value cleans to nothing: "
    // " becomes "" and then the fallback.
    if (text.empty() && field.fallback)
        text = safeNamePart(*field.fallback);
    if (text.empty())
        return std::nullopt;
    return text;
}

// One field without a value gives up the whole name rather than leaving a gap. "." and ".." are
// refused because they name directories, not files.
std::optional<std::string> NameTemplate::expand(const FieldMap& values,
                                                std::int32_t counter) const {
    std::string name;
    for (const Piece& piece : pieces_) {
        if (piece.field < 0) {
            name += piece.text;
            continue;
        }
        const auto value = valueOf(fields_[static_cast<std::size_t>(piece.field)], values, counter);
        if (!value)
            return std::nullopt;
        name += *value;
    }
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return name;
}

} // namespace quorbel
