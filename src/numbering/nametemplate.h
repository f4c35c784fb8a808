// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldcatalog.h"
#include "fields/fieldvalue.h"
#include "numbering/datepattern.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// A template that cannot be used, in the words shown to the user.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A field as the template writes it: {name}, {name:format}, {name|default}.
struct TemplateField {
    std::string name;
    std::string format;                  // empty when none was given
    std::optional<std::string> fallback; // the text after "|"
    std::optional<DatePattern> datePattern;
    std::size_t width = 0; // for numbers, the width the format asks for
    bool padWell = true;   // for wells: "A01" rather than "A1"
};

// A new name made of literal text and fields in braces, "{sample}_{well}".
// "{{" and "}}" stand for one brace. Values are made safe for a name: blanks
// at both ends are cut, and "/" and control bytes become "_".
class NameTemplate {
public:
    // Throws TemplateError for an empty template, an unknown field, a format
    // the field does not take, an unclosed or unopened brace and a "/"
    // outside the fields; the message says where, counted in characters.
    explicit NameTemplate(std::string_view text);

    const std::vector<TemplateField>& fields() const { return fields_; }
    // The readers the fields need, and the keys of the file's own they name.
    FieldSources sources() const;
    FieldRequest request() const;
    FieldPlan plan() const;

    // The name for one file: nothing when a field has neither a value nor a
    // default, or the name comes out empty, "." or "..".
    std::optional<std::string> expand(const FieldMap& values, std::int32_t counter) const;

private:
    // Literal text, or (when field is set) the index of a field.
    struct Piece {
        std::string text;
        int field = -1;
    };

    void addField(std::string_view whole, std::size_t open, std::size_t close);
    std::optional<std::string> valueOf(const TemplateField& field, const FieldMap& values,
                                       std::int32_t counter) const;

    std::vector<Piece> pieces_;
    std::vector<TemplateField> fields_;
};

// A value as a name may hold it: blanks and control bytes at both ends cut,
// "/" and the control bytes inside turned into "_".
std::string safeNamePart(std::string_view value);

} // namespace quorbel
