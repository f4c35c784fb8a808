// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/pinyinwriter.h"

#include "global/utf8encode.h"
#include "recipe/unicodetext.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <memory>
#include <mutex>
#include <utility>

namespace quorbel {
namespace {

// One transliterator per kind of syllable for the process, used under a lock:
// they are costly to make and not for two threads at once.
class Transliterators {
public:
    // Built on first use and shared by every PinyinWriter in the process; C++ makes the
    // initialisation of a function-local static run once even when threads race to it.
    static Transliterators& instance() {
        static Transliterators made;
        return made;
    }

    // The one-character string is built before the lock is taken, so only the transliteration
    // itself is serialised; trim strips whitespace around the result.
    std::string reading(char32_t han, PinyinTones tones) {
        icu::UnicodeString text(static_cast<UChar32>(han));
        const std::lock_guard<std::mutex> held(lock_);
        // Marks is the fall-through branch: any tones value other than None and Numbers gets the
        // marked transliterator.
        icu::Transliterator* chosen = tones == PinyinTones::None      ? plain_.get()
                                      : tones == PinyinTones::Numbers ? numbered_.get()
                                                                      : marked_.get();
        // A transliterator that failed to build is null; the empty result makes syllable() keep
        // the Han character itself.
        if (!chosen)
            return {};
        chosen->transliterate(text);
        std::string out;
        text.trim().toUTF8String(out);
        return out;
    }

private:
    // All three are built together on first use; the compound IDs run Han-Latin first and then a
    // second pass that strips the marks to ASCII or turns them into tone digits.
    Transliterators()
        : marked_(make("Han-Latin")), plain_(make("Han-Latin; Latin-ASCII")),
          numbered_(make("Han-Latin; Latin-NumericPinyin")) {}

    // A failed ICU creation gives null instead of an exception, so only that tone kind is lost and
    // reading() falls back to keeping the character.
    static std::unique_ptr<icu::Transliterator> make(const char* id) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }

    std::mutex lock_;
    std::unique_ptr<icu::Transliterator> marked_;
    std::unique_ptr<icu::Transliterator> plain_;
    std::unique_ptr<icu::Transliterator> numbered_;
};

// Checks the status as well as the script, so a failed lookup counts as not Han and the code point
// is copied unchanged.
bool isHan(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// An ASCII first letter is raised in place; any other first byte, such as a tone-marked vowel,
// goes through changeCase so the multi-byte letter is upper-cased whole.
void capitalise(std::string& syllable) {
    if (!syllable.empty() && syllable[0] >= 'a' && syllable[0] <= 'z')
        syllable[0] = static_cast<char>(syllable[0] - 'a' + 'A');
    else if (!syllable.empty())
        syllable = changeCase(syllable, CaseMode::Sentence);
}

} // namespace

PinyinWriter::PinyinWriter(PinyinTones tones, std::string separator, bool capitals)
    : tones_(tones), separator_(std::move(separator)), capitals_(capitals) {}

// The cache is valid because tones_ and capitals_ never change after construction; the returned
// reference stays valid across later inserts, since unordered_map rehashing does not move its
// elements.
const std::string& PinyinWriter::syllable(char32_t han) {
    const auto found = syllables_.find(han);
    if (found != syllables_.end())
        return found->second;
    std::string reading = Transliterators::instance().reading(han, tones_);
    if (reading.empty()) // ICU knows no reading: the character stays
        appendUtf8(reading, han);
    else if (capitals_)
        capitalise(reading);
    // Stores the kept character too, so a character ICU cannot read is looked up only once.
    return syllables_.emplace(han, std::move(reading)).first->second;
}

// Validating first means U8_NEXT never yields a negative code point below. With separator "-",
// "北京abc上海" becomes "bei-jingabcshang-hai": any non-Han character, a space included, resets
// afterSyllable, so no separator is added next to it.
std::string PinyinWriter::write(std::string_view name) {
    if (!isValidUtf8(name))
        return std::string(name);
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    std::string out;
    out.reserve(name.size() * 2);
    bool afterSyllable = false;
    for (int32_t at = 0; at < length;) {
        const int32_t begin = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        // ASCII is skipped before the script lookup, since no Han character is below 0x80.
        if (c >= 0x80 && isHan(c)) {
            if (afterSyllable)
                out += separator_;
            out += syllable(static_cast<char32_t>(c));
            afterSyllable = true;
        } else {
            // Copies the original bytes of the code point, so non-Han text keeps its exact
            // encoding.
            out.append(
                name.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(at - begin)));
            afterSyllable = false;
        }
    }
    return out;
}

} // namespace quorbel
