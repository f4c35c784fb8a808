// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorbel {

// When a picture was taken, to the second, as the camera's clock read.
struct TakenTime {
    int year = 0; // 1 to 9999
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0; // 0 to 59, or 60 for a leap second
    bool operator==(const TakenTime&) const = default;
};

// An EXIF date text, "YYYY:MM:DD HH:MM:SS". Cameras also write "-" or "/"
// between the date's parts and "T" before the time; the blank or zero texts
// of a camera whose clock was never set, and dates that do not exist, are no
// date.
std::optional<TakenTime> readExifDateTime(std::string_view text);

} // namespace quorbel
