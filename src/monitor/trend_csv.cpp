#include "monitor/trend_csv.h"

#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <cmath>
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

}  // namespace

std::string IsoLocalTime(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(ms));
    const std::tm local = fmt::localtime(seconds);
    std::string offset = fmt::format("{:%z}", local);  // "+0900"
    if (offset.size() == 5)
        offset.insert(3, ":");
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}{}", local, (ms.time_since_epoch() % 1000).count(), offset);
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
