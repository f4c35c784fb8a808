// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/diagnostics.h"

#include "cli/clitexts.h"
#include "global/utf8encode.h"
#include "renamelist/renamejournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorbel {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Writes one byte as four characters, high nibble first and in lower-case hex: 0x1b becomes
// "\x1b".
void appendEscaped(std::string& out, unsigned char byte) {
    out.append("\\x").append(1, hexDigits[byte >> 4]).append(1, hexDigits[byte & 15]);
}

// C0 controls but the line break, DEL, and the C1 controls that some
// terminals read as escapes (U+0080 to U+009F, written C2 80 to C2 9F).
std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The loop walks by UTF-8 sequence, so the bytes of a valid multibyte character are copied
    // together; a length of 0 marks a byte that starts no valid sequence, which is escaped alone
    // before the loop steps on by one byte.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8SequenceLength(text, i);
        // U+0085 arrives as C2 85: a two-byte sequence led by 0xC2 whose second byte is below 0xA0
        // is a C1 control, and both of its bytes are escaped, giving "\xc2\x85".
        const bool control =
            (byte < 0x20 && byte != '\n') || byte == 0x7f ||
            (byte == 0xc2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xa0);
        if (length == 0 || control) {
            for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
                appendEscaped(out, static_cast<unsigned char>(text[i + k]));
            i += std::max<std::size_t>(length, 1);
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

} // namespace

// The name is escaped before it is quoted, so the quote marks themselves are never escaped.
std::string quotedName(std::string_view name) {
    return clitext::quoted.fill({escapeJournalPath(name)});
}

std::string reasonText(int error) {
    switch (error) {
    case ENOENT:
        return clitext::noSuchFile.text();
    case EACCES:
    case EPERM:
        return clitext::permissionDenied.text();
    case ENOTDIR:
        return clitext::notADirectoryOnTheWay.text();
    case EISDIR:
        return clitext::isAFolder.text();
    case ELOOP:
        return clitext::symlinkLoop.text();
    case ENAMETOOLONG:
        return clitext::nameTooLong.text();
    case EIO:
        return clitext::inputOutputError.text();
    // Any other errno gets std::strerror's text for it.
    default:
        return std::strerror(error);
    }
}

std::string cannotOpenText(std::string_view name, int error) {
    return clitext::cannotOpen.fill({quotedName(name), reasonText(error)});
}

void printDiagnostic(std::string_view text) {
    const std::string safe = terminalSafe(text);
    std::fwrite(safe.data(), 1, safe.size(), stderr);
}

// The prefix and the break are added before the escaping, and the break survives it because a line
// break is never escaped.
void printErrorLine(std::string_view text) {
    printDiagnostic("quorbel-cli: " + std::string(text) + "\n");
}

} // namespace quorbel
