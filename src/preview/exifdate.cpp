// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/exifdate.h"

#include <array>
#include <string_view>

namespace quorbel {
namespace {

// Reads exactly `digits` decimal digits at text[at].
std::optional<int> number(std::string_view text, std::size_t at, std::size_t digits) {
    // Callers must keep at + digits within text; readExifDateTime does so by checking for exactly
    // 19 characters first. Any non-digit fails, so a blank clock text is no date. "07" gives 0,
    // then 0 * 10 + 7 = 7.
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isLeapYear(int year) {
    // 1900 is no leap year but 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; exists checks that before it calls this.
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

bool isDateSeparator(char c) {
    return c == ':' || c == '-' || c == '/';
}

bool exists(const TakenTime& t) {
    // Month is range-checked before daysIn indexes its table. Hour, minute and second need no
    // lower bound because number never yields a negative value. An all-zero text fails on year 0.
    return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= daysIn(t.year, t.month) && t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

} // namespace

std::optional<TakenTime> readExifDateTime(std::string_view text) {
    // Some writers pad the text with blanks after the seconds.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The date's two separators must match, so "2021:03-04 05:06:07" is refused.
    if (text.size() != 19 || !isDateSeparator(text[4]) || text[7] != text[4] ||
        (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    // For "2021:03:04 05:06:07" the offsets give 2021, 3, 4, 5, 6 and 7.
    const auto year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
    const auto hour = number(text, 11, 2), minute = number(text, 14, 2),
               second = number(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const TakenTime taken{*year, *month, *day, *hour, *minute, *second};
    return exists(taken) ? std::optional(taken) : std::nullopt;
}

} // namespace quorbel
