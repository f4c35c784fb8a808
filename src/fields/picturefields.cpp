// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/picturefields.h"

#include "fields/exifsegment.h"
#include "fields/readguarded.h"

#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace quorbel {
namespace {

// A value longer than this is binary data (a maker note, a thumbnail), no name.
constexpr std::size_t longestValue = 256;

// call_once runs exiv2's global setup once per process, even with several threads, and every path
// that opens an image calls this first. Muting the log keeps exiv2's warnings about damaged files
// off the output.
void setUpExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
#ifdef EXV_ENABLE_BMFF
        // HEIC and CR3 are read only when asked for.
        Exiv2::enableBMFF(true);
#endif
    });
}

// Drops bytes at or below space from both ends: "  Canon \0" loses the trailing NUL and space and
// the leading spaces, giving "Canon".
std::string trimmedText(std::string text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// Null when the key is absent or its datum has no components, so callers can use toString or
// toRational(0) without an index check.
const Exiv2::Exifdatum* exifDatum(const Exiv2::ExifData& exif, const char* key) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() || found->count() == 0 ? nullptr : &*found;
}

// Text that is empty after trimming adds nothing.
void addText(FieldMap& fields, const char* field, std::string text) {
    text = trimmedText(std::move(text));
    if (!text.empty())
        fields[field] = FieldValue{std::move(text), {}, {}};
}

// Sets the field for any number; callers check that it is positive first.
void addNumber(FieldMap& fields, const char* field, long long number) {
    fields[field] = FieldValue{std::to_string(number), {}, number};
}

// "2.8", "8": one decimal at most, as lenses are marked.
std::string decimalText(double value) {
    // %.1f rounds to one decimal, then ".0" is cut: 2.8 gives "2.8", 8.0 gives "8", 4.04 gives
    // "4".
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string shown = text;
    if (shown.ends_with(".0"))
        shown.resize(shown.size() - 2);
    return shown;
}

std::optional<double> rationalValue(const Exiv2::Exifdatum& datum) {
    // Only the first component is read. A zero denominator or a negative part gives nothing, which
    // also avoids dividing by zero; a zero numerator gives 0, which callers reject.
    const Exiv2::Rational r = datum.toRational(0);
    if (r.second == 0 || r.first < 0 || r.second < 0)
        return std::nullopt;
    return static_cast<double>(r.first) / r.second;
}

// "1/125" below a second, "2" or "2.5" above.
std::optional<std::string> exposureText(const Exiv2::Exifdatum& datum) {
    // 1/250 gives "1/250", 10/1250 gives "1/125", 5/2 gives "2.5", 1/1 gives "1"; a zero or
    // negative part gives nothing.
    const Exiv2::Rational r = datum.toRational(0);
    if (r.first <= 0 || r.second <= 0)
        return std::nullopt;
    if (r.first >= r.second)
        return decimalText(static_cast<double>(r.first) / r.second);
    // The reciprocal is rounded: 3/1000 gives 333.3, so "1/333".
    return "1/" + std::to_string(std::lround(static_cast<double>(r.second) / r.first));
}

void addTaken(const Exiv2::ExifData& exif, FieldMap& fields) {
    // The keys are tried in this order and the first that parses wins; a present but unparsable
    // date falls through to the next key.
    for (const char* key :
         {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"}) {
        const Exiv2::Exifdatum* datum = exifDatum(exif, key);
        if (!datum)
            continue;
        if (const auto taken = readExifDateTime(datum->toString())) {
            char text[32];
            // The text is "YYYY-MM-DD HH:MM:SS"; time keeps the parts so a format can write them
            // another way.
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", taken->year,
                          taken->month, taken->day, taken->hour, taken->minute, taken->second);
            fields["taken"] = FieldValue{text, taken, {}};
            return;
        }
    }
}

void addLens(const Exiv2::ExifData& exif, FieldMap& fields) {
    // LensModel is tried first; exiv2's lensName lookup, which scans more tags, runs only when
    // that leaves no lens. print gives exiv2's interpreted text rather than the raw value.
    if (const auto* datum = exifDatum(exif, "Exif.Photo.LensModel"))
        addText(fields, "lens", datum->toString());
    if (!fields.contains("lens")) {
        const auto lens = Exiv2::lensName(exif);
        if (lens != exif.end() && lens->count() > 0)
            addText(fields, "lens", lens->print(&exif));
    }
}

// Only the fields asked for: exiv2's lens and ISO lookups scan many tags.
void addCamera(const Exiv2::ExifData& exif, const FieldRequest& request, FieldMap& fields) {
    if (request.wants("make"))
        if (const auto* datum = exifDatum(exif, "Exif.Image.Make"))
            addText(fields, "make", datum->toString());
    if (request.wants("model"))
        if (const auto* datum = exifDatum(exif, "Exif.Image.Model"))
            addText(fields, "model", datum->toString());
    if (request.wants("lens"))
        addLens(exif, fields);
    if (request.wants("iso")) {
        // exiv2's ISO lookup consults several tags; its result counts only when positive.
        const auto iso = Exiv2::isoSpeed(exif);
        if (iso != exif.end() && iso->count() > 0 && iso->toLong(0) > 0)
            addNumber(fields, "iso", iso->toLong(0));
    }
    // fnumber gets text only, no number, so a width format has nothing to pad.
    if (request.wants("fnumber"))
        if (const auto* datum = exifDatum(exif, "Exif.Photo.FNumber"))
            if (const auto value = rationalValue(*datum); value && *value > 0)
                fields["fnumber"] = FieldValue{decimalText(*value), {}, {}};
    if (request.wants("exposure"))
        if (const auto* datum = exifDatum(exif, "Exif.Photo.ExposureTime"))
            if (auto text = exposureText(*datum))
                fields["exposure"] = FieldValue{std::move(*text), {}, {}};
    // focal keeps the rounded number: 4.5 mm gives text "4.5" and number 5, since llround rounds
    // halves away from zero.
    if (request.wants("focal"))
        if (const auto* datum = exifDatum(exif, "Exif.Photo.FocalLength"))
            if (const auto value = rationalValue(*datum); value && *value > 0)
                fields["focal"] = FieldValue{decimalText(*value), {}, std::llround(*value)};
}

void addSize(const Exiv2::Image& image, const Exiv2::ExifData& exif, FieldMap& fields) {
    // The picture's own size is used first; when either side is not positive, both EXIF dimensions
    // are used instead, and both must be positive to add either field.
    long width = image.pixelWidth();
    long height = image.pixelHeight();
    if (width <= 0 || height <= 0) {
        const auto* x = exifDatum(exif, "Exif.Photo.PixelXDimension");
        const auto* y = exifDatum(exif, "Exif.Photo.PixelYDimension");
        width = x ? x->toLong(0) : 0;
        height = y ? y->toLong(0) : 0;
    }
    if (width > 0 && height > 0) {
        addNumber(fields, "width", width);
        addNumber(fields, "height", height);
    }
}

template <typename Data> void addEveryKey(const Data& data, FieldMap& fields) {
    // Each datum's full exiv2 key becomes the field name; values longer than longestValue are
    // skipped.
    for (const auto& datum : data) {
        std::string text = datum.toString();
        if (text.size() <= longestValue)
            addText(fields, datum.key().c_str(), std::move(text));
    }
}

template <typename Data, typename Key>
void addKey(const Data& data, const std::string& name, FieldMap& fields) {
    // Building a key exiv2 does not know throws; the catch turns that into an absent field.
    try {
        const auto found = data.findKey(Key(name));
        if (found != data.end() && found->count() > 0)
            addText(fields, name.c_str(), found->toString());
    } catch (const Exiv2::AnyError&) {
        // A key exiv2 does not know is a field this file lacks.
    }
}

void addKeys(Exiv2::Image& image, const FieldRequest& request, FieldMap& fields) {
    // everyKey reads all three families and ignores the keys list.
    if (request.everyKey) {
        addEveryKey(image.exifData(), fields);
        addEveryKey(image.iptcData(), fields);
        addEveryKey(image.xmpData(), fields);
        return;
    }
    // Keys with other prefixes, such as abif keys, are left to their own reader.
    for (const std::string& key : request.keys) {
        if (key.starts_with("Exif."))
            addKey<Exiv2::ExifData, Exiv2::ExifKey>(image.exifData(), key, fields);
        else if (key.starts_with("Iptc."))
            addKey<Exiv2::IptcData, Exiv2::IptcKey>(image.iptcData(), key, fields);
        else if (key.starts_with("Xmp."))
            addKey<Exiv2::XmpData, Exiv2::XmpKey>(image.xmpData(), key, fields);
    }
}

// exiv2 also reads videos (ASF, RIFF, Matroska, QuickTime), and its readers
// of those can spend minutes and gigabytes on a few damaged bytes. Only the
// picture formats are asked for their metadata.
bool isPicture(int imageType) {
    namespace type = Exiv2::ImageType;
    // A type missing from this list, videos included, has no metadata read.
    static constexpr std::array pictures{
        type::jpeg, type::crw, type::tiff, type::mrw, type::png, type::cr2,  type::raf,
        type::orf,  type::psd, type::jp2,  type::rw2, type::pgf, type::webp,
#ifdef EXV_ENABLE_BMFF
        type::bmff, // HEIC, AVIF, CR3
#endif
    };
    return std::find(pictures.begin(), pictures.end(), imageType) != pictures.end();
}

void addExifFields(const Exiv2::ExifData& exif, const FieldRequest& request, FieldMap& fields) {
    if (request.wants("taken"))
        addTaken(exif, fields);
    addCamera(exif, request, fields);
}

void addFields(Exiv2::Image& image, const FieldRequest& request, FieldMap& fields) {
    // The type is checked before readMetadata so other formats are never parsed.
    if (!isPicture(image.imageType()))
        return;
    image.readMetadata();
    const Exiv2::ExifData& exif = image.exifData();
    addExifFields(exif, request, fields);
    // Size is looked up only when asked for, after readMetadata has filled the EXIF data it may
    // fall back on.
    if (request.wants("width") || request.wants("height"))
        addSize(image, exif, fields);
    addKeys(image, request, fields);
}

// The same from a JPEG's EXIF block without its maker note: the fields and
// keys that the maker note never answers.
void addStandardFields(const std::string& block, const FieldRequest& request, FieldMap& fields) {
    // decode parses the bare TIFF block without an image; withoutMakerNote has already retagged
    // the maker note so it stays plain bytes.
    setUpExiv2();
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.data()),
                              static_cast<std::uint32_t>(block.size()));
    addExifFields(exif, request, fields);
    // Only EXIF keys can be answered from the block; answeredWithoutMakerNote lets a request
    // through only when each of its picture keys is a standard EXIF key.
    for (const std::string& key : request.keys)
        if (key.starts_with("Exif."))
            addKey<Exiv2::ExifData, Exiv2::ExifKey>(exif, key, fields);
}

// The picture fields that come from a JPEG's EXIF directories alone (lens
// and iso may come from a maker note; width and height from the picture).
constexpr std::array standardNames{"taken", "make", "model", "fnumber", "exposure", "focal"};
// Every picture name; a requested name here but not in standardNames (lens, iso, width, height)
// forces the full read.
constexpr std::array pictureNames{"taken",   "make",     "model", "lens",  "iso",
                                  "fnumber", "exposure", "focal", "width", "height"};
// The groups of exiv2's EXIF keys that are directories of the standard.
constexpr std::array standardGroups{"Exif.Image.", "Exif.Photo.", "Exif.GPSInfo.", "Exif.Iop."};

// The maker note itself and any key containing ".0x" are refused; the rest must lie in one of the
// standard groups.
bool isStandardKey(const std::string& key) {
    if (key == "Exif.Photo.MakerNote" || key.find(".0x") != std::string::npos)
        return false;
    return std::any_of(standardGroups.begin(), standardGroups.end(),
                       [&](const char* group) { return key.starts_with(group); });
}

// Whether the request can be answered without the maker note (the other
// readers' names and keys, "sample" or "abif.TUBE1", are none of its business).
bool answeredWithoutMakerNote(const FieldRequest& request) {
    // Every name or every key could include lens, iso or maker-note keys, so the full read is
    // needed.
    if (request.everyName || request.everyKey)
        return false;
    for (const std::string& name : request.names) {
        // Names {"taken", "sample"} pass: taken is in both arrays, sample in neither. Names
        // {"lens"} fail: it is only in pictureNames.
        const auto is = [&](const char* known) { return name == known; };
        if (std::any_of(pictureNames.begin(), pictureNames.end(), is) &&
            std::none_of(standardNames.begin(), standardNames.end(), is))
            return false;
    }
    // Other readers' keys pass, while Iptc and Xmp keys fail isStandardKey because the block holds
    // EXIF only. {"Exif.Photo.FNumber", "abif.TUBE1"} gives true; {"Xmp.dc.title"} gives false.
    return std::all_of(request.keys.begin(), request.keys.end(), [](const std::string& key) {
        const bool picture =
            key.starts_with("Exif.") || key.starts_with("Iptc.") || key.starts_with("Xmp.");
        return !picture || isStandardKey(key);
    });
}

} // namespace

void readPictureFields(const std::string& path, const FieldRequest& request, FieldMap& fields) {
    // The short path needs both a request the block can answer and a JPEG in which
    // readJpegExifBlock finds a block; otherwise, non-JPEG files included, the full exiv2 read
    // below runs.
    if (answeredWithoutMakerNote(request)) {
        // exiv2 decodes a camera's whole maker note, most of the work on such
        // a file, for any field; these fields never need it.
        if (std::optional<std::string> block = readJpegExifBlock(path)) {
            // Only the copy in memory changes, never the file.
            withoutMakerNote(*block);
            readGuarded([&](FieldMap& read) { addStandardFields(*block, request, read); }, fields);
            // The return skips the full read even when the block yielded no fields.
            return;
        }
    }
    readGuarded(
        [&](FieldMap& read) {
            setUpExiv2();
            // A null image, from an unreadable file or an unknown format, adds nothing.
            if (auto image = Exiv2::ImageFactory::open(path, false); image.get() != nullptr)
                addFields(*image, request, read);
        },
        fields);
}

void pictureFieldsFromBytes(const unsigned char* data, std::size_t size,
                            const FieldRequest& request, FieldMap& fields) {
    readGuarded(
        [&](FieldMap& read) {
            setUpExiv2();
            // Bytes in memory always take the full read; the maker-note shortcut needs a path.
            auto image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
            if (image.get() != nullptr)
                addFields(*image, request, read);
        },
        fields);
}

std::optional<TakenTime> readPictureDateTaken(const std::string& path) {
    // A request naming only "taken" lets readPictureFields take the JPEG shortcut when it can.
    FieldRequest takenOnly;
    takenOnly.everyName = false;
    takenOnly.names = {"taken"};
    FieldMap fields;
    readPictureFields(path, takenOnly, fields);
    const auto found = fields.find("taken");
    if (found == fields.end())
        return std::nullopt;
    // addTaken sets taken only together with its parsed time, so a found field always carries it.
    return found->second.time;
}

} // namespace quorbel
