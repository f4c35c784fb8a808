// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/tracefields.h"

#include "fields/abifdirectory.h"
#include "fields/fieldcatalog.h"
#include "global/openfile.h"

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorbel {
namespace {

// Both RUND 1 and RUNT 1 must hold exactly four inline bytes, or there is no run time. The date is
// a big-endian year in bytes 0 and 1, then month and day. The time is hour, minute and second in
// bytes 0 to 2, and byte 3 is not used.
std::optional<TakenTime> runTime(const AbifDirectory& directory) {
    const AbifEntry* date = directory.find("RUND", 1);
    const AbifEntry* time = directory.find("RUNT", 1);
    if (!date || !time || date->dataSize != 4 || time->dataSize != 4)
        return std::nullopt;
    const auto& d = date->inlineData;
    const auto& t = time->inlineData;
    // Two bytes allow a year up to 65535. Above 9999, %04d would print five digits, and the text
    // would no longer have the shape the date rule reads.
    const int year = d[0] << 8 | d[1];
    if (year > 9999)
        return std::nullopt;
    // Through the date rule's own reading, so a date that does not exist is none here too.
    char text[32];
    // The EXIF text form "YYYY:MM:DD HH:MM:SS" lets readExifDateTime reject impossible values such
    // as month 13 or day 31 of a 30-day month.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", year, d[2], d[3], t[0], t[1],
                  t[2]);
    return readExifDateTime(text);
}

// Only entry number 1 of the tag is used. An entry missing, or one that does not read as text,
// leaves the field out. A found one replaces whatever the map held under that name.
void addText(const AbifDirectory& directory, const char* tag, const char* field, FieldMap& fields) {
    if (const AbifEntry* entry = directory.find(tag, 1))
        if (auto text = directory.text(*entry))
            fields[field] = FieldValue{std::move(*text), {}, {}};
}

void addFields(const AbifDirectory& directory, const FieldRequest& request, FieldMap& fields) {
    addText(directory, "SMPL", "sample", fields);
    addText(directory, "TUBE", "well", fields);
    addText(directory, "MCHN", "instrument", fields);
    // "run" carries both a display text with dashes and the parsed TakenTime, so date sorting
    // needs no second parse.
    if (const auto run = runTime(directory)) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", run->year, run->month,
                      run->day, run->hour, run->minute, run->second);
        fields["run"] = FieldValue{text, run, {}};
    }
    // With every key asked for, each text entry is named "abif." + tag + number, for example TUBE
    // number 1 as "abif.TUBE1". The return skips the named keys, which this already covers.
    if (request.everyKey) {
        for (const AbifEntry& entry : directory.entries())
            if (auto text = directory.text(entry))
                fields["abif." + entry.tag + std::to_string(entry.number)] =
                    FieldValue{std::move(*text), {}, {}};
        return;
    }
    for (const std::string& key : request.keys) {
        std::string tag;
        int number = 0;
        // A key that splitAbifKey cannot take apart is skipped. A found entry is stored under the
        // key exactly as the request wrote it.
        if (!splitAbifKey(key, tag, number))
            continue;
        if (const AbifEntry* entry = directory.find(tag, number))
            if (auto text = directory.text(*entry))
                fields[key] = FieldValue{std::move(*text), {}, {}};
    }
}

} // namespace

void readTraceFields(const std::string& path, const FieldRequest& request, FieldMap& fields,
                     std::size_t* bytesRead) {
    // Counts what pread actually returned, short reads included, so bytesRead reports every byte
    // read even when the directory read fails.
    std::size_t counted = 0;
    const OpenFile file(path);
    struct stat status {};
    // Only regular files are read. A directory, a pipe or a path that cannot be opened adds no
    // fields and reports 0 bytes read.
    if (file.fd() >= 0 && ::fstat(file.fd(), &status) == 0 && S_ISREG(status.st_mode)) {
        const auto readAt = [&](std::uint64_t offset, std::size_t size, unsigned char* out) {
            const ssize_t got = ::pread(file.fd(), out, size, static_cast<off_t>(offset));
            if (got > 0)
                counted += static_cast<std::size_t>(got);
            // A short read counts as failure, so a truncated file makes AbifDirectory::read give
            // up instead of using partial data.
            return got == static_cast<ssize_t>(size);
        };
        if (auto directory =
                AbifDirectory::read(readAt, static_cast<std::uint64_t>(status.st_size)))
            addFields(*directory, request, fields);
    }
    if (bytesRead)
        *bytesRead = counted;
}

void traceFieldsFromBytes(const unsigned char* data, std::size_t size, const FieldRequest& request,
                          FieldMap& fields) {
    const auto readAt = [&](std::uint64_t offset, std::size_t length, unsigned char* out) {
        // Written as length > size - offset after offset <= size is checked, so a huge offset or
        // length cannot wrap around as offset + length could.
        if (offset > size || length > size - offset)
            return false;
        std::memcpy(out, data + offset, length);
        return true;
    };
    if (auto directory = AbifDirectory::read(readAt, size))
        addFields(*directory, request, fields);
}

std::optional<std::string> traceWell(const std::string& path) {
    FieldMap fields;
    // An empty request reads only the fixed fields, not any "abif." keys.
    readTraceFields(path, {}, fields);
    const auto found = fields.find("well");
    if (found == fields.end())
        return std::nullopt;
    return found->second.text;
}

} // namespace quorbel
