/*
 * Writes a monitor run's CSV. The header is written with the first reading, using the units that
 * reading's set gives. Failed polls before it wait in m_waiting, and Finish writes a header
 * without units when no reading ever came. Each row is flushed at once.
 */
#include "cli/monitor_csv.h"

#include "cli/device_json.h"
#include "model/device_info_ids.h"
#include "model/par_base.h"
#include "text/csv_field.h"
#include "text/number_text.h"

#include <array>

namespace {

constexpr std::array<const char*, 4> kLiveValueNames = {"ch1_input", "ch1_output", "ch2_input", "ch2_output"};

// Unknown values stay empty rather than looking like a measured 0.
std::string NumberField(int value, int decimals)
{
    return value == PAR_VALUE_UNKNOWN ? std::string() : FormatFixed(value, decimals);
}

std::string StatusField(int status)
{
    return status == PAR_VALUE_UNKNOWN ? std::string() : std::to_string(status);
}

}  // namespace

// Truncates any existing file.
CMonitorCsv::CMonitorCsv(const std::string& path) : m_file(path, std::ios::trunc) {}

void CMonitorCsv::AddReading(const std::string& time, const CParBase& set)
{
    if (!m_bHeaderWritten)
        WriteHeader(&set);
    std::string row = CsvField(time);
    for (int id = kFirstLiveValueId; id <= kLastLiveValueId; ++id)
        row += ',' + NumberField(set.GetValue(id), 4);
    // The trailing comma leaves the error column empty.
    row += ',' + StatusField(set.GetStatus(0)) + ',' + StatusField(set.GetStatus(1)) + ',';
    AddRow(row);
}

void CMonitorCsv::AddFailure(const std::string& time, const std::string& error)
{
    // Time, six empty fields and the error make the header's eight columns.
    const std::string row = CsvField(time) + ",,,,,,," + CsvField(error);
    if (m_bHeaderWritten)
        AddRow(row);
    else
        m_waiting.push_back(row);
}

void CMonitorCsv::Finish()
{
    if (!m_bHeaderWritten)
        WriteHeader(nullptr);
}

void CMonitorCsv::WriteHeader(const CParBase* pSet)
{
    std::string header = "time";
    for (std::size_t index = 0; index < kLiveValueNames.size(); ++index) {
        std::string name = kLiveValueNames[index];
        if (pSet != nullptr)
            name += " (" + LiveUnitText(*pSet, kFirstLiveValueId + static_cast<int>(index)) + ")";
        header += ',' + CsvField(name);
    }
    m_bHeaderWritten = true;
    AddRow(header + ",status1,status2,error");
    for (const std::string& row : m_waiting)
        AddRow(row);
    m_waiting.clear();
}

void CMonitorCsv::AddRow(const std::string& row)
{
    // Flushed per row, so the file stays current during a long run and Good() reflects every
    // write.
    m_file << row << '\n' << std::flush;
}
