/*
 * Formats time points as ISO 8601 strings with milliseconds. Split breaks a time point into whole
 * seconds and milliseconds, and fmt's gmtime or localtime turns the seconds into calendar fields.
 * The local form adds an offset found by comparing the local and UTC fields of the same instant.
 */
#include "text/iso_time.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <cstdlib>
#include <ctime>

namespace {

using std::chrono::system_clock;

struct WholeSeconds {
    std::time_t seconds;
    long long milliseconds;
};

// floor keeps times before 1970 on the right second.
WholeSeconds Split(system_clock::time_point when)
{
    // 1.5 s before the epoch floors to second -2 plus 500 ms, where truncation would give -1 and
    // -500.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(when);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(ms);
    return {system_clock::to_time_t(seconds), (ms - seconds).count()};
}

long long CalendarSeconds(const std::tm& time)
{
    using namespace std::chrono;
    const sys_days date = year(time.tm_year + 1900) / month(static_cast<unsigned>(time.tm_mon + 1)) /
                          day(static_cast<unsigned>(time.tm_mday));
    // Counts days from the epoch through sys_days, so the local and UTC fields of one instant can
    // be subtracted directly.
    return date.time_since_epoch().count() * 86400LL + time.tm_hour * 3600LL + time.tm_min * 60LL + time.tm_sec;
}

// "+09:00": the two calendars' difference, since strftime's %z gives the zone's name on Windows.
std::string UtcOffset(const std::tm& local, const std::tm& utc)
{
    // Local 12:55 and UTC 03:55 on the same day differ by 540 minutes, giving "+09:00"; across
    // midnight, the date part keeps the difference right.
    const long long minutes = (CalendarSeconds(local) - CalendarSeconds(utc)) / 60;
    return fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', std::llabs(minutes) / 60, std::llabs(minutes) % 60);
}

}  // namespace

std::string IsoUtcTime(system_clock::time_point when)
{
    const WholeSeconds time = Split(when);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(time.seconds), time.milliseconds);
}

std::string IsoLocalTime(system_clock::time_point when)
{
    const WholeSeconds time = Split(when);
    const std::tm local = fmt::localtime(time.seconds);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}{}", local, time.milliseconds,
                       UtcOffset(local, fmt::gmtime(time.seconds)));
}
