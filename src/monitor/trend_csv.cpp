/*
 * Builds the CSV of a recording fully in memory and writes it in one go. The row time is the start
 * time plus each sample's x in seconds; a failed write throws CPrivateException with the localized
 * message and the path, through ThrowCannotWriteExport.
 */
#include "monitor/trend_csv.h"

#include "text/csv_field.h"
#include "text/iso_time.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "text/utf8_path.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>

std::string TrendCsvText(const std::vector<GraphSample>& samples, const std::string& unit,
                         std::chrono::system_clock::time_point start)
{
    std::string text = "time,seconds,value,unit\n";
    // The unit is made a CSV field once and repeated in every row.
    const std::string unitField = CsvField(unit);
    for (const GraphSample& sample : samples) {
        // Seconds to whole milliseconds, e.g. x 2.5 gives 2500 ms after start.
        const auto offset = std::chrono::milliseconds(std::llround(sample.x * 1000.0));
        // Seconds are written with three decimals; fmt formats the value independent of the
        // locale.
        text += fmt::format("{},{:.3f},{},{}\n", IsoLocalTime(start + offset), sample.x, sample.y, unitField);
    }
    return text;
}

void WriteTrendCsv(const std::string& path, const std::vector<GraphSample>& samples, const std::string& unit,
                   std::chrono::system_clock::time_point start)
{
    const std::string text = TrendCsvText(samples, unit, start);
    // Binary mode keeps the "\n" line ends unchanged; trunc replaces any earlier content.
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    file << text;
    // Closing first flushes the buffer, so a failed flush also shows in the stream state checked
    // next.
    file.close();
    if (!file)
        ThrowCannotWriteExport(path);
}

void ThrowCannotWriteExport(const std::string& path)
{
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_CANNOT_WRITE_EXPORT"), {path}));
}
