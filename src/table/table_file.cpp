#include "table/table_file.h"

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

std::string_view WithoutLeadingBlanks(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// A line's percent value × 100, i.e. fixed-point units; nothing when it does not parse.
std::optional<int> ParsePercent(std::string_view text)
{
    bool ok = false;
    const int hundredths = ParseFixed(text, false, 2, &ok);
    if (!ok)
        return std::nullopt;
    return hundredths;
}

bool InRange(long long fixed)
{
    return fixed >= CTableFile::kLowest && fixed <= CTableFile::kHighest;
}

std::string FormatPoint(double value)
{
    return FormatFixed(static_cast<int>(std::trunc(value)), 2);
}

} // namespace

void CTableFile::Read(const std::string& path)
{
    X.clear();
    Y.clear();
    const std::optional<std::string> text = ReadRegularFile(path, kMaxTableFileBytes);
    if (!text)
        ThrowMessage("IDS_TFE_MSG01");
    std::istringstream file(*text);
    bool inTable = false;
    std::string raw;
    while (std::getline(file, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string_view line = WithoutLeadingBlanks(raw);
        if (line.empty() || line.front() == '/')
            continue;
        if (!inTable) {
            inTable = line.front() == '{';
            continue;
        }
        if (line.front() == '}') {
            if (X.size() < kMinPoints)
                ThrowMessage("IDS_TFE_MSG03");
            return;
        }
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            continue;
        const std::optional<int> x = ParsePercent(line.substr(0, comma));
        const std::optional<int> y = ParsePercent(line.substr(comma + 1));
        if (!x || !y)
            continue;
        if (X.size() == kMaxPoints)
            ThrowMessage("IDS_TFE_MSG04");
        const long long xFixed = *x * 100LL;
        const long long yFixed = *y * 100LL;
        if (!InRange(xFixed) || !InRange(yFixed))
            ThrowMessage("IDS_TFE_MSG03");
        X.push_back(static_cast<double>(xFixed));
        Y.push_back(static_cast<double>(yFixed));
    }
    ThrowMessage("IDS_TFE_MSG03");
}

void CTableFile::Write(const std::string& path) const
{
    std::string text = "{\r\n";
    for (std::size_t i = 0; i < X.size() && i < Y.size(); ++i)
        text += FormatPoint(X[i]) + ", " + FormatPoint(Y[i]) + "\r\n";
    text += "}\r\n";
    try {
        WriteFileAtomically(path, text);
    } catch (const CFileWriteError& error) {
        const char* key = error.Writing() ? "IDS_TFE_MSG02" : "IDS_TFE_MSG01";
        throw CPrivateException(g_pResourceDatabase->GetMessageText(key) + "\n" + error.what());
    }
}
