/*
 * Loads a fleet download plan from a CSV file and checks every row before anything runs. Lines are
 * read with CR and byte-order mark removed. The first line that is not skipped is the header,
 * mapping lower-cased column names to positions. Each later line is split, filled into a PlanRow
 * and checked by CheckRow, which loads its model and settings file through the caller's readers.
 * Faults from all rows are gathered into one CBadPlan, and PlanText and RetryPlanPath build the
 * plan of rows to retry.
 */
#include "fleet/fleet_plan.h"

#include "device/com_port_list.h"
#include "fleet/inventory.h"
#include "model/par_base.h"
#include "text/ascii_case.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace {

// Strips spaces, tabs and CR at both ends; all-blank text gives "".
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The fields of one CSV line; nothing when a quote is left open.
std::optional<std::vector<std::string>> CsvFields(const std::string& line)
{
    // Starts with one empty field, so an empty line gives one field and "a," gives two. Inside
    // quotes a doubled quote adds one quote, so a,"b ""c""",d gives a, b "c" and d. Any other
    // quote toggles quoting wherever it stands, and fields are trimmed only after splitting.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (quoted && c == '"' && k + 1 < line.size() && line[k + 1] == '"')
            fields.back() += line[++k];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (quoted)
        return std::nullopt;
    for (std::string& field : fields)
        field = Trimmed(field);
    return fields;
}

std::string Message(const char* key, std::initializer_list<std::string_view> inserts)
{
    return FormatInserts(g_pResourceDatabase->GetMessageText(key), inserts);
}

// Column name → position, from the header.
using Columns = std::map<std::string, std::size_t>;

std::string Field(const std::vector<std::string>& fields, const Columns& columns, const char* name)
{
    const auto column = columns.find(name);
    // A column absent from the header, or past the end of a short line, gives "".
    return column == columns.end() || column->second >= fields.size() ? std::string() : fields[column->second];
}

bool IsFingerprint(const std::string& text)
{
    return text.size() == 64
           && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Checks a row; returns why it is wrong, or "" when it is not.
std::string CheckRow(PlanRow& row, const std::filesystem::path& folder, const PlanReaders& readers)
{
    // Returns the first fault in this order: missing field, unknown model, unreadable file, file
    // that will not load, file of another model, malformed expect.
    if (row.strPort.empty() || row.strModel.empty() || row.strFile.empty())
        return Message("IDS_FLEET_PLAN_FIELD_MISSING", {});
    try {
        row.pModel = readers.setForModel(row.strModel);
    } catch (const CPrivateException& error) {
        return error.m_strMessage;
    }
    const std::filesystem::path file = folder / row.strFile;
    // The loader would only say that nothing names a model.
    if (!std::ifstream(file))
        return Message("IDS_FLEET_PLAN_FILE_UNREADABLE", {file.string()});
    try {
        row.pSet = readers.openFile(file.string());
    } catch (const CPrivateException& error) {
        return error.m_strMessage;
    }
    if (row.pSet->DeviceId() != row.pModel->DeviceId())
        return Message("IDS_FLEET_PLAN_FILE_MODEL", {row.strFile, row.pSet->ModelCode(), row.strModel});
    if (!row.strExpect.empty() && !IsFingerprint(row.strExpect))
        return Message("IDS_FLEET_PLAN_BAD_EXPECT", {row.strExpect});
    row.strExpect = LowerAscii(row.strExpect);
    return {};
}

// What a port is once links are followed, for finding a port named twice.
std::string Resolved(const std::string& port)
{
    // Only the exact prefixes "sim:" and "SIM:" are upper-cased, so sim:1 and SIM:1 resolve alike.
    // NamesOfPort then gives the node compared for duplicates.
    const std::string simulated = port.starts_with("sim:") || port.starts_with("SIM:") ? UpperAscii(port) : port;
    return NamesOfPort(simulated).strNode;
}

Columns ReadHeader(const std::string& line, const std::string& path)
{
    const auto fields = CsvFields(line);
    Columns columns;
    // A header with an open quote yields no columns. If a name appears twice, emplace keeps its
    // first position.
    for (std::size_t k = 0; fields && k < fields->size(); ++k)
        columns.emplace(LowerAscii((*fields)[k]), k);
    for (const char* required : {"port", "model", "file"})
        if (!columns.contains(required))
            throw CBadPlan(Message("IDS_FLEET_PLAN_COLUMN_MISSING", {path, required}));
    return columns;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CBadPlan(Message("IDS_FLEET_PLAN_UNREADABLE", {path}));
    std::vector<std::string> lines;
    // Cuts each trailing CR so CRLF and LF files split the same.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    // A byte-order mark some editors put before UTF-8.
    if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF"))
        lines.front().erase(0, 3);
    return lines;
}

bool IsSkipped(const std::string& line)
{
    const std::string text = Trimmed(line);
    return text.empty() || text.front() == '#';
}

} // namespace

// Matches names such as /dev/ttyUSB0, /dev/ttyACM3 or /dev/ttyS1, or whatever ComPortNumber
// recognises.
bool IsBarePortName(const std::string& port)
{
    static const std::regex kBare(R"(/dev/tty(USB|ACM|S)[0-9]+)");
    return std::regex_match(port, kBare) || ComPortNumber(port).has_value();
}

FleetPlan LoadPlan(const std::string& path, const PlanReaders& readers)
{
    const std::vector<std::string> lines = ReadLines(path);
    // The header is the first line that is neither blank nor a comment. A file without one is
    // reported as missing the port column.
    const auto header = std::find_if_not(lines.begin(), lines.end(), IsSkipped);
    if (header == lines.end())
        throw CBadPlan(Message("IDS_FLEET_PLAN_COLUMN_MISSING", {path, "port"}));
    FleetPlan plan;
    plan.strPath = path;
    plan.strHeader = *header;
    const Columns columns = ReadHeader(*header, path);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<std::string> faults;
    std::map<std::string, int> firstLineOfPort;
    for (auto line = header + 1; line != lines.end(); ++line) {
        if (IsSkipped(*line))
            continue;
        const int number = static_cast<int>(line - lines.begin()) + 1;
        const auto fields = CsvFields(*line);
        PlanRow row;
        row.nLine = number;
        row.strText = *line;
        if (fields) {
            row.strPort = Field(*fields, columns, "port");
            row.strModel = Field(*fields, columns, "model");
            row.strFile = Field(*fields, columns, "file");
            row.strTag = Field(*fields, columns, "tag");
            row.strExpect = Field(*fields, columns, "expect");
        }
        std::string fault = fields ? CheckRow(row, folder, readers) : Message("IDS_FLEET_PLAN_OPEN_QUOTE", {});
        if (fault.empty()) {
            // Only rows that passed CheckRow enter the duplicate check. A second row for the same
            // resolved port is faulted, naming the line of the first. Bare-name warnings likewise
            // go only to faultless rows.
            const auto [first, isNew] = firstLineOfPort.emplace(Resolved(row.strPort), number);
            if (!isNew)
                fault = Message("IDS_FLEET_PLAN_PORT_TWICE", {row.strPort, std::to_string(first->second)});
        }
        if (!fault.empty())
            faults.push_back(Message("IDS_FLEET_PLAN_ROW", {path, std::to_string(number), fault}));
        else if (IsBarePortName(row.strPort))
            plan.warnings.push_back(Message("IDS_FLEET_PLAN_BARE_PORT", {path, std::to_string(number), row.strPort}));
        // Faulty rows are kept too, but any fault makes the plan throw below.
        plan.rows.push_back(std::move(row));
    }
    if (!faults.empty()) {
        std::ostringstream text;
        for (std::size_t k = 0; k < faults.size(); ++k)
            text << (k > 0 ? "\n" : "") << faults[k];
        throw CBadPlan(text.str());
    }
    return plan;
}

std::string PlanText(const FleetPlan& plan, const std::vector<const PlanRow*>& rows)
{
    // Rows appear in the order given, each as its original text ending in LF.
    std::string text = plan.strHeader + "\n";
    for (const PlanRow* row : rows)
        text += row->strText + "\n";
    return text;
}

std::string RetryPlanPath(const std::string& path)
{
    std::filesystem::path retry(path);
    const std::string stem = retry.stem().string();
    // A retry of a retry keeps one suffix.
    const std::string base = stem.ends_with(".retry") ? stem.substr(0, stem.size() - 6) : stem;
    return retry.replace_filename(base + ".retry.csv").string();
}
