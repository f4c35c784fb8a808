// SPDX-License-Identifier: GPL-3.0-or-later
#include "abifwriter.h"
#include "fields/audiofields.h"
#include "fields/filefields.h"
#include "fields/picturefields.h"
#include "fields/tracefields.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorbel {
namespace {

namespace fs = std::filesystem;

// QUORBEL_FIXTURES is a path macro supplied to the build. Because the folder is named "fields",
// the "folder" rows below expect "fields".
const fs::path fixtures = fs::path(QUORBEL_FIXTURES) / "fields";
const fs::path realTraces = fs::path(QUORBEL_FIXTURES) / "traces";

// Turns every character that is not a letter or digit into '_' so the text can serve as a gtest
// parameter name, for example "photo.jpg_make" becomes "photo_jpg_make". The cast to unsigned char
// keeps std::isalnum defined for bytes above 127.
std::string testName(const std::string& text) {
    std::string name = text;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives "-" for a field that is absent, so one string comparison checks both a value and its
// absence.
std::string valueOr(const FieldMap& fields, const std::string& name, const char* otherwise = "-") {
    const auto found = fields.find(name);
    return found == fields.end() ? otherwise : found->second.text;
}

// Splits the path the way readEveryField takes it: the folder with a trailing "/", the stem and
// the extension with its dot. For example, fields/photo.jpg becomes ".../fields/", "photo" and
// ".jpg", which is why the "name" rows expect "photo".
FieldMap everyFieldOf(const fs::path& path) {
    return readEveryField(
        {path.parent_path().string() + "/", path.stem().string(), path.extension().string()});
}

struct FixtureCase {
    std::string file;
    std::string field;
    std::string expected; // "-" for none
};

// Friendly names and raw metadata keys are read side by side. "fnumber" is 2.8 while
// "Exif.Photo.FNumber" keeps the stored rational 14/5, and 14 / 5 = 2.8. Each file and field pair
// must stay unique once punctuation becomes '_', because the pairs also name the tests.
const FixtureCase fixtureCases[] = {
    {"photo.jpg", "make", "Quorbel"},
    {"photo.jpg", "model", "Test Camera"},
    {"photo.jpg", "lens", "Zoom 24-70mm"},
    {"photo.jpg", "iso", "200"},
    {"photo.jpg", "fnumber", "2.8"},
    {"photo.jpg", "exposure", "1/125"},
    {"photo.jpg", "focal", "50"},
    {"photo.jpg", "width", "16"},
    {"photo.jpg", "height", "12"},
    {"photo.jpg", "taken", "2025-07-14 09:30:05"},
    {"photo.jpg", "Exif.Photo.FNumber", "14/5"},
    {"photo.jpg", "Xmp.dc.title", "lang=\"x-default\" Harbour/Evening"},
    {"photo.jpg", "Iptc.Application2.City", "Basel"},
    {"photo.jpg", "artist", "-"},
    {"photo.jpg", "name", "photo"},
    {"photo.jpg", "folder", "fields"},
    {"photo.jpg", "size", "3564"},
    {"photo.tif", "model", "Tiff Camera"},
    {"photo.tif", "taken", "2024-01-02 03:04:05"},
    {"photo.dng", "model", "Raw Camera"},
    {"photo.dng", "taken", "2023-05-06 07:08:09"},
    // exiv2's BMFF reader is switched on: the size is read, and the EXIF
    // item that libheif writes as a phone does; 0.27 finds no EXIF in the
    // layout exiftool adds to a HEIC that had none.
    {"photo.heic", "width", "64"},
    {"camera.heic", "taken", "2024-05-06 07:08:09"},
    {"camera.heic", "model", "TestCam"},
    {"song.mp3", "artist", "The Band"},
    {"song.mp3", "albumartist", "Various"},
    {"song.mp3", "album", "Live"},
    {"song.mp3", "title", "Intro/Outro"},
    {"song.mp3", "track", "3"},
    {"song.mp3", "disc", "1"},
    {"song.mp3", "year", "2019"},
    {"song.mp3", "genre", "Jazz"},
    {"song.mp3", "make", "-"},
    {"v1.mp3", "artist", "Old Band"},
    {"v1.mp3", "title", "Old Song"},
    {"v1.mp3", "track", "7"},
    {"v1.mp3", "year", "1999"},
    {"song.flac", "title", "Intro"},
    {"song.flac", "albumartist", "Various"},
    {"song.flac", "disc", "1"},
    {"song.ogg", "artist", "The Band"},
    {"song.ogg", "track", "3"},
    {"song.m4a", "artist", "The Band"},
    {"song.m4a", "track", "3"},
    {"song.m4a", "year", "2019"},
    // Damaged and truncated files lack the fields, and nothing else goes wrong.
    {"truncated.jpg", "taken", "-"},
    {"truncated.jpg", "width", "-"},
    {"truncated.mp3", "title", "-"},
    {"truncated.mp3", "name", "truncated"},
    // A damaged video on which exiv2's ASF reader spent minutes and gigabytes:
    // videos are not asked for picture fields.
    {"damaged.asf", "width", "-"},
    {"damaged.asf", "name", "damaged"},
};

class FieldFixture : public ::testing::TestWithParam<FixtureCase> {};

// Each case reads its file afresh, so no case depends on another case's result.
TEST_P(FieldFixture, ReadsWhatTheToolWrote) {
    const FieldMap fields = everyFieldOf(fixtures / GetParam().file);
    EXPECT_EQ(valueOr(fields, GetParam().field), GetParam().expected);
}

// Builds names such as "photo_jpg_Exif_Photo_FNumber" from the file and field.
INSTANTIATE_TEST_SUITE_P(Files, FieldFixture, ::testing::ValuesIn(fixtureCases),
                         [](const auto& info) {
                             return testName(info.param.file + "_" + info.param.field);
                         });

// With an empty request the named fields carry parsed parts as well as text (a TakenTime for
// "taken", a number for "iso"), but raw keys are left out.
TEST(PictureFields, TakenKeepsItsPartsForAFormat) {
    FieldMap fields;
    readPictureFields((fixtures / "photo.jpg").string(), {}, fields);
    ASSERT_TRUE(fields.contains("taken"));
    EXPECT_EQ(fields.at("taken").time, (TakenTime{2025, 7, 14, 9, 30, 5}));
    EXPECT_EQ(fields.at("iso").number, 200);
    EXPECT_FALSE(fields.contains("Exif.Photo.FNumber")) << "keys only when asked for";
}

// A JPEG with damaged EXIF or with none gives nullopt, never a guessed date.
TEST(PictureFields, TheDateRuleReadsRawAndTiffToo) {
    EXPECT_EQ(readPictureDateTaken((fixtures / "photo.tif").string()),
              (TakenTime{2024, 1, 2, 3, 4, 5}));
    EXPECT_EQ(readPictureDateTaken((fixtures / "photo.dng").string()),
              (TakenTime{2023, 5, 6, 7, 8, 9}));
    const fs::path dates = fs::path(QUORBEL_FIXTURES) / "datenames";
    EXPECT_EQ(readPictureDateTaken((dates / "damaged-exif.jpg").string()), std::nullopt);
    EXPECT_EQ(readPictureDateTaken((dates / "no-exif.jpg").string()), std::nullopt);
}

// The JPEGs at hand, cameras' maker notes among them.
std::vector<fs::path> jpegsAtHand() {
    // The extension match is case-sensitive, so ".JPG" files are not collected, and the directory
    // order is unspecified.
    std::vector<fs::path> jpegs{fixtures / "photo.jpg", fixtures / "truncated.jpg"};
    for (const fs::path& folder :
         {fs::path(QUORBEL_FIXTURES) / "datenames", fs::path(QUORBEL_FIXTURES) / "photo"})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".jpg")
                jpegs.push_back(entry.path());
    return jpegs;
}

// A template's picture fields that no maker note answers are read from the
// EXIF directories alone, without decoding the maker note: they equal what
// exiv2 gives from the whole file, on every JPEG at hand.
TEST(PictureFields, WithoutTheMakerNoteTheFieldsAreTheSame) {
    // With everyName false, only the listed names and keys are asked for, so both the name path
    // and the key path are compared between the two readers.
    FieldRequest request;
    request.everyName = false;
    request.names = {"taken", "make", "model", "fnumber", "exposure", "focal", "sample"};
    request.keys = {"Exif.Photo.ExposureProgram", "Exif.Image.Orientation",
                    "Exif.GPSInfo.GPSLatitude", "Exif.Photo.FNumber", "Exif.Image.0x9999"};
    // Requiring at least two files with a model and an ExposureProgram keeps the equality check
    // from passing only on files that have no camera EXIF.
    int cameras = 0;
    for (const fs::path& jpeg : jpegsAtHand()) {
        SCOPED_TRACE(jpeg.string());
        FieldMap light;
        // The light read goes through the file path, while the whole read parses the bytes already
        // in memory. EXPECT_EQ then compares the two maps entry by entry.
        readPictureFields(jpeg.string(), request, light);
        const std::string bytes = bytesOf(jpeg);
        FieldMap whole;
        pictureFieldsFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                               request, whole);
        EXPECT_EQ(light, whole);
        cameras += light.contains("model") && light.contains("Exif.Photo.ExposureProgram");
    }
    EXPECT_GE(cameras, 2);
}

// A template naming a key of a camera's maker note still finds it: such a
// request reads the whole block.
TEST(PictureFields, AMakerNoteKeyIsStillRead) {
    const fs::path photos = fs::path(QUORBEL_FIXTURES) / "photo";
    // For each photo, both the maker-note key and the named field "model" must come back from a
    // single request.
    for (const auto& [file, key] : {std::pair{"Canon1DmkIII.jpg", "Exif.Canon.ModelID"},
                                    std::pair{"NikonD70.jpg", "Exif.Nikon3.Quality"}}) {
        FieldRequest request;
        request.everyName = false;
        request.names = {"model"};
        request.keys = {key};
        FieldMap fields;
        readPictureFields((photos / file).string(), request, fields);
        EXPECT_TRUE(fields.contains(key)) << file;
        EXPECT_TRUE(fields.contains("model")) << file;
    }
}

// Every cut of a file's head is a file without some fields, never a crash or
// a value the whole file does not hold.
TEST(FieldReaders, EveryCutGivesNoValueOrTheWholeFilesValue) {
    // Every file is fed to both the picture parser and the audio parser. Sizes step by 7 from 0
    // (0, 7, 14, …) and always stay below the full size. Any remaining field must be absent from
    // the cut or match the whole file's text.
    for (const char* file : {"photo.jpg", "song.mp3", "song.flac", "photo.heic"}) {
        const std::string bytes = bytesOf(fixtures / file);
        const FieldMap whole = everyFieldOf(fixtures / file);
        for (std::size_t size = 0; size < bytes.size(); size += 7) {
            FieldRequest everything;
            // everyKey asks for all raw keys, so any key that a cut could produce is checked.
            everything.everyKey = true;
            FieldMap cut;
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
            pictureFieldsFromBytes(data, size, everything, cut);
            audioFieldsFromBytes(data, size, cut);
            for (const auto& [name, value] : cut) {
                if (name.starts_with("Exif.Thumbnail") || name.starts_with("Exif.Photo.") ||
                    name.starts_with("Exif.Image.") || name == "width" || name == "height")
                    continue; // a cut block may still list a tag the rest no longer holds
                EXPECT_EQ(valueOr(whole, name), value.text) << file << " cut at " << size;
            }
        }
    }
}

TEST(TraceFields, TheRealTracesGiveSampleWellRunAndInstrument) {
    // The expected strings are the values stored in the real instrument files. Raw entries appear
    // as "abif." followed by the tag and its number.
    const FieldMap a = everyFieldOf(realTraces / "3730.ab1");
    EXPECT_EQ(valueOr(a, "sample"), "226032_C-ME-18_pCAGseqF");
    EXPECT_EQ(valueOr(a, "well"), "B9");
    EXPECT_EQ(valueOr(a, "instrument"), "ABI-3730-XL-1404-021");
    EXPECT_EQ(valueOr(a, "run"), "2009-12-12 09:56:53");
    EXPECT_EQ(valueOr(a, "abif.CTNM1"), "Run4582");
    EXPECT_EQ(valueOr(a, "abif.MODL1"), "3730");
    EXPECT_EQ(valueOr(a, "abif.DATA1"), "-") << "trace data is no value";
    const FieldMap b = everyFieldOf(realTraces / "3100.ab1");
    EXPECT_EQ(valueOr(b, "sample"), "16S_S2_1387R");
    EXPECT_EQ(valueOr(b, "well"), "H3");
    EXPECT_EQ(valueOr(b, "abif.CTNM1"), "Plate-1_Sequencing");
}

TEST(TraceFields, ReadsTheDirectoryAndTheEntriesAskedForOnly) {
    test::TempDir dir;
    // The third argument, 1 << 20 (1048576), makes the file large. The bound of 400 bytes checked
    // below shows that the header, the directory and the asked-for entry are read, not the bulk.
    dir.write("big.ab1", test::abifTrace("S1", "C7", 1 << 20));
    FieldRequest request;
    request.keys = {"abif.CTNM1"};
    FieldMap fields;
    std::size_t bytesRead = 0;
    readTraceFields(dir.prefix() + "big.ab1", request, fields, &bytesRead);
    EXPECT_EQ(valueOr(fields, "sample"), "S1");
    EXPECT_EQ(valueOr(fields, "abif.CTNM1"), "Plate42");
    EXPECT_LT(bytesRead, 400u);
    // The field map from the first read is reused here; only bytesRead is checked. The bound
    // allows a 34-byte header, 123 entries of 28 bytes and 100 more: 34 + 3444 + 100 = 3578 bytes.
    readTraceFields((realTraces / "3730.ab1").string(), {}, fields, &bytesRead);
    EXPECT_LT(bytesRead, 34u + 123u * 28u + 100u);
}

struct DamagedTrace {
    const char* name;
    std::string bytes;
    std::string sample; // "-" for none
};

// Overwrites with.size() bytes starting at `at`, so the length stays the same.
// std::string::replace throws if `at` is past the end.
std::string patched(std::string bytes, std::size_t at, const std::string& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

// A trace of one entry whose data offset (bytes 20 to 23 of the last
// directory entry, the file's last 28 bytes) is replaced.
std::string withLastOffset(const std::string& offset) {
    // With 28-byte entries, offset 20 of the last entry lies 28 − 20 = 8 bytes before the end, so
    // the patch lands at bytes.size() − 8.
    const std::string bytes = test::abifFile({test::abifPString("SMPL", "Sample name")});
    return patched(bytes, bytes.size() - 8, offset);
}

const std::string goodTrace = test::abifTrace("S1", "C7");

// The patches follow the ABIF header's directory entry: the element size sits at byte 16, the
// entry count at 18 and the directory offset at 26, all big-endian. 0x000F4240 is 1000000 and
// 0x0010 is 16 instead of 28. Strings holding "\0" are built with an explicit length so the NUL is
// kept. In the pString row, "\x09" and "ab" are separate literals so that "ab" is not read into
// the hex escape; the length byte 9 then precedes only 2 characters, and "ab" is expected.
const DamagedTrace damagedTraces[] = {
    {"whole", goodTrace, "S1"},
    {"no magic", patched(goodTrace, 0, "ABIX"), "-"},
    {"directory past the end", patched(goodTrace, 26, "\x7f\xff\xff\xff"), "-"},
    {"directory of a million entries", patched(goodTrace, 18, std::string("\0\x0f\x42\x40", 4)),
     "-"},
    {"entries of the wrong size", patched(goodTrace, 16, std::string("\0\x10", 2)), "-"},
    {"only the header", goodTrace.substr(0, 34), "-"},
    {"empty", "", "-"},
    {"a pString longer than its data",
     test::abifFile({{"SMPL", 1, 18, 1, 3,
                      std::string("\x09"
                                  "ab",
                                  3)}}),
     "ab"},
    {"string data past the end", withLastOffset("\x7f\xff\xff\x00"), "-"},
    {"a huge string", test::abifFile({{"SMPL", 1, 19, 1, 100000, std::string(100000, 'x')}}), "-"},
};

class TraceDamage : public ::testing::TestWithParam<DamagedTrace> {};

TEST_P(TraceDamage, GivesNoValueRatherThanAWrongOne) {
    FieldMap fields;
    // An empty request still yields "sample", since the named fields are read without being asked
    // for.
    traceFieldsFromBytes(reinterpret_cast<const unsigned char*>(GetParam().bytes.data()),
                         GetParam().bytes.size(), {}, fields);
    EXPECT_EQ(valueOr(fields, "sample"), GetParam().sample);
}

INSTANTIATE_TEST_SUITE_P(Cases, TraceDamage, ::testing::ValuesIn(damagedTraces),
                         [](const auto& info) { return testName(info.param.name); });

TEST(TraceFields, EveryCutOfATraceGivesNoValueOrTheRightOne) {
    const std::string bytes = test::abifTrace("Sample 1", "A12");
    // Unlike the cut test above, every size from 0 up to and including the full length is tried.
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        FieldMap fields;
        traceFieldsFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), size, {},
                             fields);
        // A cut trace may lose a field but must never yield a partial or altered value.
        EXPECT_TRUE(valueOr(fields, "sample") == "-" || valueOr(fields, "sample") == "Sample 1");
        EXPECT_TRUE(valueOr(fields, "well") == "-" || valueOr(fields, "well") == "A12");
    }
}

TEST(TraceFields, TheWellForThePlate) {
    test::TempDir dir;
    // The well is returned exactly as written, lower-case "h11" included. Text that is not a trace
    // and a missing file both give nullopt.
    dir.write("x.ab1", test::abifTrace("S1", "h11"));
    dir.write("none.ab1", "not a trace");
    EXPECT_EQ(traceWell(dir.prefix() + "x.ab1"), "h11");
    EXPECT_EQ(traceWell(dir.prefix() + "none.ab1"), std::nullopt);
    EXPECT_EQ(traceWell(dir.prefix() + "missing.ab1"), std::nullopt);
}

} // namespace
} // namespace quorbel
