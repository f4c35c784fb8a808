// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/fieldcatalog.h"

#include <array>
#include <charconv>

namespace quorbel {
namespace {

// One row of the catalogue: a fixed field name, the reader that supplies it, and how its format
// text is parsed.
struct Entry {
    std::string_view name;
    FieldSource source;
    FieldFormat format;
};

// Order matters: listedFields shows fixed fields in this order, and entryOf returns the first
// match, so a second row with the same name would never be found.
constexpr std::array<Entry, 27> entries{{
    {"name", FieldSource::File, FieldFormat::None},
    {"folder", FieldSource::File, FieldFormat::None},
    {"mtime", FieldSource::File, FieldFormat::Date},
    {"size", FieldSource::File, FieldFormat::Width},
    {"n", FieldSource::Counter, FieldFormat::Width},
    {"taken", FieldSource::Picture, FieldFormat::Date},
    {"make", FieldSource::Picture, FieldFormat::None},
    {"model", FieldSource::Picture, FieldFormat::None},
    {"lens", FieldSource::Picture, FieldFormat::None},
    {"iso", FieldSource::Picture, FieldFormat::Width},
    {"fnumber", FieldSource::Picture, FieldFormat::None},
    {"exposure", FieldSource::Picture, FieldFormat::None},
    {"focal", FieldSource::Picture, FieldFormat::Width},
    {"width", FieldSource::Picture, FieldFormat::Width},
    {"height", FieldSource::Picture, FieldFormat::Width},
    {"artist", FieldSource::Audio, FieldFormat::None},
    {"albumartist", FieldSource::Audio, FieldFormat::None},
    {"album", FieldSource::Audio, FieldFormat::None},
    {"title", FieldSource::Audio, FieldFormat::None},
    {"track", FieldSource::Audio, FieldFormat::Width},
    {"disc", FieldSource::Audio, FieldFormat::Width},
    {"year", FieldSource::Audio, FieldFormat::Width},
    {"genre", FieldSource::Audio, FieldFormat::None},
    {"sample", FieldSource::Trace, FieldFormat::None},
    {"well", FieldSource::Trace, FieldFormat::Well},
    {"run", FieldSource::Trace, FieldFormat::Date},
    {"instrument", FieldSource::Trace, FieldFormat::None},
}};

// Linear scan of the table; nullptr for any name outside it, including exiv2 and abif keys.
const Entry* entryOf(std::string_view name) {
    for (const Entry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// "Exif.Photo.FNumber" passes: after "Exif." the rest "Photo.FNumber" has its first dot at 5,
// neither first nor last. "Exif.Photo." and "Exif..X" fail. Only the first dot is checked, and the
// first family whose prefix matches decides.
bool isExivKey(std::string_view name) {
    for (std::string_view family : {"Exif.", "Xmp.", "Iptc."}) {
        // exiv2's keys have three parts: family, group, tag.
        if (name.starts_with(family) && name.size() > family.size()) {
            const std::string_view rest = name.substr(family.size());
            const std::size_t dot = rest.find('.');
            return dot != std::string_view::npos && dot > 0 && dot + 1 < rest.size();
        }
    }
    return false;
}

} // namespace

bool splitAbifKey(std::string_view name, std::string& tag, int& number) {
    constexpr std::string_view prefix = "abif.";
    // The least name allowed is prefix, four tag characters and one digit: "abif.CTNM1" is 10
    // characters.
    if (!name.starts_with(prefix) || name.size() < prefix.size() + 5)
        return false;
    // The digits begin after the four tag characters and must be consumed whole. "abif.CTNM12"
    // gives "CTNM" and 12, "abif.CTNM1x" fails on the trailing x, "abif.CTNM-1" parses -1 and is
    // rejected, and a number too large for int is an error.
    const std::string_view digits = name.substr(prefix.size() + 4);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits[0] == '+' ||
        value < 0)
        return false;
    tag = std::string(name.substr(prefix.size(), 4));
    number = value;
    return true;
}

// The fixed table is checked first, then exiv2's key form, then abif's; anything else is Unknown.
// No fixed name contains a dot, so the forms cannot overlap.
FieldSource fieldSource(std::string_view name) {
    if (const Entry* entry = entryOf(name))
        return entry->source;
    if (isExivKey(name))
        return FieldSource::Picture;
    std::string tag;
    int number = 0;
    // tag and number are scratch outputs here; only whether the split succeeds matters.
    return splitAbifKey(name, tag, number) ? FieldSource::Trace : FieldSource::Unknown;
}

std::vector<std::pair<std::string, std::string>> listedFields(const FieldMap& fields) {
    std::vector<std::pair<std::string, std::string>> listed;
    // Two passes: the fixed names in catalogue order, then every other name in the map's sorted
    // order. A map with "title", "Exif.Image.Make" and "artist" lists artist, title,
    // Exif.Image.Make.
    for (const Entry& entry : entries)
        if (const auto found = fields.find(std::string(entry.name)); found != fields.end())
            listed.emplace_back(found->first, found->second.text);
    for (const auto& [name, value] : fields)
        if (!entryOf(name))
            listed.emplace_back(name, value.text);
    return listed;
}

FieldFormat fieldFormat(std::string_view name) {
    const Entry* entry = entryOf(name);
    // Names outside the table, such as exiv2 and abif keys, take no format.
    return entry ? entry->format : FieldFormat::None;
}

void FieldPlan::add(const std::string& name) {
    // Counter and Unknown return before the request is touched, so they mark no reader and enter
    // neither names nor keys.
    switch (fieldSource(name)) {
    case FieldSource::File:
        sources.file = true;
        break;
    case FieldSource::Picture:
        sources.picture = true;
        break;
    case FieldSource::Audio:
        sources.audio = true;
        break;
    case FieldSource::Trace:
        sources.trace = true;
        break;
    case FieldSource::Counter:
    case FieldSource::Unknown:
        return;
    }
    // A dotted name is one of a file's own keys ("Exif.Photo.FNumber", "abif.CTNM1") and goes in
    // keys; a fixed name such as "taken" goes in names, which wants() consults.
    if (name.find('.') != std::string::npos)
        request.keys.insert(name);
    else
        request.names.insert(name);
}

// Each call gets exactly one flag set, in the fixed order file, picture, audio, trace, so read
// runs at most four times.
void forEachSource(const FieldSources& wanted,
                   const std::function<void(const FieldSources& one)>& read) {
    if (wanted.file)
        read({true, false, false, false});
    if (wanted.picture)
        read({false, true, false, false});
    if (wanted.audio)
        read({false, false, true, false});
    if (wanted.trace)
        read({false, false, false, true});
}

} // namespace quorbel
