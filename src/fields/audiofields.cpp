// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/audiofields.h"

#include "fields/readguarded.h"

#include <fileref.h>
#include <tag.h>
#include <tbytevectorstream.h>
#include <tpropertymap.h>

#include <charconv>

namespace quorbel {
namespace {

// Converts to UTF-8, then trims bytes at or below space from both ends. The field is set only when
// something is left, so an all-blank tag adds no empty value and leaves an earlier value of the
// field untouched.
void addText(FieldMap& fields, const char* field, const TagLib::String& value) {
    std::string text = value.to8Bit(true);
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    if (start < text.size())
        fields[field] = FieldValue{text.substr(start), {}, {}};
}

// Zero and negative numbers are dropped, since TagLib's track and year give 0 when the tag has
// none; 0 therefore means absent here.
void addNumber(FieldMap& fields, const char* field, long long number) {
    if (number > 0)
        fields[field] = FieldValue{std::to_string(number), {}, number};
}

// "2/3" and "2" both give 2.
long long leadingNumber(const TagLib::String& value) {
    const std::string text = value.to8Bit(true);
    long long number = 0;
    // from_chars stops at the first non-digit, so "2/3" yields 2. A leading space or an empty
    // string is an error and gives 0, and "-1" parses to -1; addNumber drops both.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() ? number : 0;
}

void addFields(const TagLib::FileRef& file, const FieldRequest& request, FieldMap& fields) {
    // A file TagLib could not open, or one without a tag, adds nothing.
    if (file.isNull() || file.tag() == nullptr)
        return;
    const TagLib::Tag& tag = *file.tag();
    addText(fields, "artist", tag.artist());
    addText(fields, "album", tag.album());
    addText(fields, "title", tag.title());
    addText(fields, "genre", tag.genre());
    addNumber(fields, "track", tag.track());
    addNumber(fields, "year", tag.year());
    // The property map converts every frame of the tag; only these two need it.
    if (!request.wants("albumartist") && !request.wants("disc"))
        return;
    // Reached only when albumartist or disc is asked for; each key of the map holds a list of
    // values.
    const TagLib::PropertyMap properties = file.file()->properties();
    // Returns the first value of a key, or an empty String when the key is missing or its list is
    // empty; that empty String adds no text and parses to 0, so no disc.
    const auto first = [&](const char* key) -> TagLib::String {
        const auto found = properties.find(key);
        return found == properties.end() || found->second.isEmpty() ? TagLib::String()
                                                                    : found->second.front();
    };
    addText(fields, "albumartist", first("ALBUMARTIST"));
    addNumber(fields, "disc", leadingNumber(first("DISCNUMBER")));
}

} // namespace

void readAudioFields(const std::string& path, const FieldRequest& request, FieldMap& fields) {
    readGuarded(
        [&](FieldMap& found) {
            // Without the audio properties TagLib reads the tags alone.
            const TagLib::FileRef file(path.c_str(), false);
            addFields(file, request, found);
        },
        fields);
}

void audioFieldsFromBytes(const unsigned char* data, std::size_t size, FieldMap& fields) {
    readGuarded(
        [&](FieldMap& found) {
            TagLib::ByteVectorStream stream(TagLib::ByteVector(reinterpret_cast<const char*>(data),
                                                               static_cast<unsigned>(size)));
            const TagLib::FileRef file(&stream, false);
            // A default FieldRequest has everyName true, so albumartist and disc are read as well.
            addFields(file, FieldRequest{}, found);
        },
        fields);
}

} // namespace quorbel
