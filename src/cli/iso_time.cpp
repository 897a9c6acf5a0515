/*
 * Formats a time as UTC seconds through gmtime, then appends the milliseconds left over from whole
 * seconds.
 */
#include "cli/iso_time.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

std::string IsoTime(std::chrono::system_clock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()) % 1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(when)),
                       ms.count());
}
