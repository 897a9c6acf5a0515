#pragma once

#include <fstream>
#include <string>
#include <vector>

class CParBase;

// The CSV of a monitor run: a row per poll with its time, the four measured values in the units
// the header names, the two status words and, for a failed poll, its error. The units are known
// only once a poll has read the device, so rows before that wait for the header.
class CMonitorCsv {
public:
    // Opens path for writing from its start; Good() tells whether that worked.
    explicit CMonitorCsv(const std::string& path);

    void AddReading(const std::string& time, const CParBase& set);
    void AddFailure(const std::string& time, const std::string& error);
    // Writes what still waits for the header (then without units).
    void Finish();
    // False once anything could not be written (disk full, file refused).
    bool Good() const { return static_cast<bool>(m_file); }

private:
    void WriteHeader(const CParBase* pSet);
    void AddRow(const std::string& row);

    std::ofstream m_file;
    bool m_bHeaderWritten = false;
    std::vector<std::string> m_waiting;  // rows of failed polls before the first reading
};
