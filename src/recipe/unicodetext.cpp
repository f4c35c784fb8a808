// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/unicodetext.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace quorbel {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string asciiCase(std::string_view name, bool upper) {
    std::string out(name);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string utf8Of(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU's word breaks, made once per thread: made anew for every name they
// cost more than the case change itself.
icu::BreakIterator* wordBreaks() {
    thread_local const std::unique_ptr<icu::BreakIterator> words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return words.get();
}

// Lower case, then the first cased letter in title case.
icu::UnicodeString sentenceCase(icu::UnicodeString text) {
    text.toLower(icu::Locale::getRoot());
    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
        const UChar32 c = text.char32At(at);
        if (u_hasBinaryProperty(c, UCHAR_CASED)) {
            const icu::UnicodeString first(c);
            icu::UnicodeString titled = first;
            titled.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_NO_LOWERCASE);
            text.replace(at, first.length(), titled);
            break;
        }
        if (u_isalnum(c))
            break; // a name starting with a digit or a Han character keeps its case
    }
    return text;
}

// ICU's transliterators are costly to make and not to be used by two threads
// at once; one is made for the process and used under a lock.
struct AsciiFolder {
    std::unique_ptr<icu::Transliterator> transliterator;
    std::mutex lock;

    AsciiFolder() {
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(
            icu::Transliterator::createInstance("NFKC; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            transliterator.reset();
    }
};

} // namespace

std::string changeCase(std::string_view name, CaseMode mode) {
    if (isAscii(name) && (mode == CaseMode::Lower || mode == CaseMode::Upper))
        return asciiCase(name, mode == CaseMode::Upper);
    if (!isValidUtf8(name))
        return std::string(name);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    switch (mode) {
    case CaseMode::Lower:
        text.toLower(icu::Locale::getRoot());
        break;
    case CaseMode::Upper:
        text.toUpper(icu::Locale::getRoot());
        break;
    case CaseMode::Title:
        text.toTitle(wordBreaks(), icu::Locale::getRoot());
        break;
    case CaseMode::Sentence:
        text = sentenceCase(std::move(text));
        break;
    }
    return utf8Of(text);
}

std::string foldToAscii(std::string_view name) {
    if (isAscii(name) || !isValidUtf8(name))
        return std::string(name);
    static AsciiFolder folder;
    if (!folder.transliterator)
        return std::string(name);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    {
        const std::lock_guard<std::mutex> held(folder.lock);
        folder.transliterator->transliterate(text);
    }
    return utf8Of(text);
}

} // namespace quorbel
