#include "monitor/trend_csv.h"

#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

// A field with a comma, quote or line break is quoted, quotes doubled.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

long long CalendarSeconds(const std::tm& time)
{
    using namespace std::chrono;
    const sys_days date = year(time.tm_year + 1900) / month(static_cast<unsigned>(time.tm_mon + 1)) /
                          day(static_cast<unsigned>(time.tm_mday));
    return date.time_since_epoch().count() * 86400LL + time.tm_hour * 3600LL + time.tm_min * 60LL + time.tm_sec;
}

// "+09:00": the two calendars' difference, since strftime's %z gives the zone's name on Windows.
std::string UtcOffset(const std::tm& local, const std::tm& utc)
{
    const long long minutes = (CalendarSeconds(local) - CalendarSeconds(utc)) / 60;
    return fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', std::llabs(minutes) / 60, std::llabs(minutes) % 60);
}

}  // namespace

std::string IsoLocalTime(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(ms));
    const std::tm local = fmt::localtime(seconds);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}{}", local, (ms.time_since_epoch() % 1000).count(),
                       UtcOffset(local, fmt::gmtime(seconds)));
}

std::string TrendCsvText(const std::vector<GraphSample>& samples, const std::string& unit,
                         std::chrono::system_clock::time_point start)
{
    std::string text = "time,seconds,value,unit\n";
    const std::string unitField = CsvField(unit);
    for (const GraphSample& sample : samples) {
        const auto offset = std::chrono::milliseconds(std::llround(sample.x * 1000.0));
        text += fmt::format("{},{:.3f},{},{}\n", IsoLocalTime(start + offset), sample.x, sample.y, unitField);
    }
    return text;
}

void WriteTrendCsv(const std::string& path, const std::vector<GraphSample>& samples, const std::string& unit,
                   std::chrono::system_clock::time_point start)
{
    const std::string text = TrendCsvText(samples, unit, start);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        ThrowCannotWriteExport(path);
}

void ThrowCannotWriteExport(const std::string& path)
{
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_CANNOT_WRITE_EXPORT"), {path}));
}
