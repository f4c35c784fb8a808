// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/filefields.h"

#include "fields/audiofields.h"
#include "fields/picturefields.h"
#include "fields/tracefields.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>

namespace quorbel {
namespace {

// The last part of the directory; a relative one ("", "./", "../x/") is
// named as the folder it stands for.
std::string folderName(const std::string& directory) {
    // The error_code overload keeps absolute() from throwing; on failure the result is empty and
    // readFileFields leaves folder out.
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(directory.empty() ? "." : directory, error);
    if (error)
        return {};
    // lexically_normal resolves "." and ".." as text: "/home/u/./x/../" becomes "/home/u/",
    // trimming gives "/home/u", and the part after the last slash is "u". For the root, text stays
    // "/" and the result is empty.
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// localtime_r uses the process's time zone; tm_year counts from 1900 and tm_mon from 0, hence the
// offsets.
std::optional<TakenTime> localTime(std::time_t when) {
    std::tm parts{};
    if (::localtime_r(&when, &parts) == nullptr)
        return std::nullopt;
    return TakenTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

} // namespace

void readFileFields(const FileLocation& file, FieldMap& fields) {
    // name is set even when stat fails below.
    fields["name"] = FieldValue{file.name, {}, {}};
    const std::string folder = folderName(file.directory);
    if (!folder.empty() && folder != "/")
        fields["folder"] = FieldValue{folder, {}, {}};
    // stat follows symbolic links, so size and mtime are those of the target.
    struct stat status {};
    if (::stat(file.path().c_str(), &status) != 0)
        return;
    const auto size = static_cast<long long>(status.st_size);
    fields["size"] = FieldValue{std::to_string(size), {}, size};
    // Years above 9999 are left out, so the date text keeps its four-digit year.
    if (const auto time = localTime(status.st_mtime); time && time->year <= 9999) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time->year, time->month,
                      time->day, time->hour, time->minute, time->second);
        fields["mtime"] = FieldValue{text, time, {}};
    }
}

FieldMap readFields(const FileLocation& file, const FieldSources& sources,
                    const FieldRequest& request) {
    // Only the readers marked in sources run; the rest are never called.
    FieldMap fields;
    const std::string path = file.path();
    if (sources.file)
        readFileFields(file, fields);
    if (sources.trace)
        readTraceFields(path, request, fields);
    if (sources.picture)
        readPictureFields(path, request, fields);
    if (sources.audio)
        readAudioFields(path, request, fields);
    return fields;
}

FieldMap readEveryField(const FileLocation& file) {
    // everyName already defaults to true; everyKey also asks the picture and trace readers for all
    // of a file's own keys.
    FieldRequest everything;
    everything.everyKey = true;
    return readFields(file, {true, true, true, true}, everything);
}

} // namespace quorbel
