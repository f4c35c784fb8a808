// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/companionrules.h"

#include <algorithm>

namespace quorbel {
namespace {

// Returned by reference from companionsOf when nothing travels, so the caller's reference never
// dangles.
const std::vector<std::string> noExtensions;
const std::vector<std::string> traceExtensions{".ab1", ".abi", ".ab", ".fsa", ".hid"};

// A function, not a constant: byKind takes two copies and grows them apart, the photo files
// gaining .tif, .tiff and .png, the companions gaining .xmp.
std::vector<std::string> photoTwins() {
    return {".jpg", ".jpeg", ".cr2", ".cr3", ".crw", ".nef", ".nrw", ".arw", ".srf",
            ".sr2", ".dng",  ".orf", ".rw2", ".raf", ".pef", ".srw", ".x3f", ".3fr",
            ".iiq", ".rwl",  ".erf", ".kdc", ".dcr", ".mrw", ".heic"};
}

// Appends each extension that to lacks, keeping first-seen order; a repeat inside extensions is
// dropped too, since to grows as it goes.
void addOnce(std::vector<std::string>& to, const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions)
        if (std::find(to.begin(), to.end(), extension) == to.end())
            to.push_back(extension);
}

} // namespace

// Only A to Z change and every other byte stays, so ".JPG" gives ".jpg" and non-ASCII letters keep
// their case.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return lower;
}

bool isBaseCalledTraceExtension(std::string_view extension) {
    const std::string lower = lowerAscii(extension);
    return std::find(traceExtensions.begin(), traceExtensions.end(), lower) !=
           traceExtensions.end();
}

CompanionRules CompanionRules::byKind() {
    CompanionRules rules;
    rules.on_ = true;
    rules.byKind_ = true;
    // Order matters: companionsOf answers with the first kind whose files hold the extension.
    rules.kinds_.push_back({traceExtensions, {".seq", ".pdf", ".phd.1", ".scf", ".qual", ".txt"}});
    std::vector<std::string> photos = photoTwins();
    addOnce(photos, {".tif", ".tiff", ".png"});
    std::vector<std::string> photoCompanions = photoTwins();
    photoCompanions.push_back(".xmp");
    rules.kinds_.push_back({photos, photoCompanions});
    rules.kinds_.push_back(
        {{".mp3", ".flac", ".m4a", ".ogg", ".opus", ".wav", ".ape", ".wma", ".aac", ".wv", ".aiff"},
         {".lrc", ".cue"}});
    // The union without repeats: .jpg, both a photo file and a photo companion, is listed once.
    for (const Kind& kind : rules.kinds_)
        addOnce(rules.all_, kind.companions);
    return rules;
}

std::optional<CompanionRules> CompanionRules::named(std::string_view list) {
    CompanionRules rules;
    rules.on_ = true;
    std::vector<std::string> extensions;
    // Running while start equals the size reads the entry after the last comma. For "seq, .PDF",
    // the entries are "seq" and ".PDF", giving ".seq" and ".pdf", and start becomes 10 past a size
    // of 9. An empty list or a trailing comma yields an empty entry and so nullopt.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string_view entry = list.substr(start, comma - start);
        while (!entry.empty() && entry.front() == ' ')
            entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ')
            entry.remove_suffix(1);
        if (!entry.empty() && entry.front() == '.')
            entry.remove_prefix(1);
        if (entry.empty() || entry.find_first_of("/ \\") != std::string_view::npos ||
            entry.find('\0') != std::string_view::npos)
            return std::nullopt;
        addOnce(extensions, {"." + lowerAscii(entry)});
        start = comma + 1;
    }
    // files stays empty because byKind_ is false: companionsOf gives this list for every extension
    // without reading files.
    rules.kinds_.push_back({{}, extensions});
    rules.all_ = extensions;
    return rules;
}

const std::vector<std::string>& CompanionRules::companionsOf(std::string_view extension) const {
    if (!on_ || kinds_.empty())
        return noExtensions;
    if (!byKind_)
        return kinds_.front().companions;
    const std::string lower = lowerAscii(extension);
    for (const Kind& kind : kinds_)
        if (std::find(kind.files.begin(), kind.files.end(), lower) != kind.files.end())
            return kind.companions;
    return noExtensions;
}

} // namespace quorbel
