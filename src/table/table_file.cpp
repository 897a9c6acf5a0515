/*
 * Reads and writes linearisation tables as text. Read goes through the file line by line and
 * ignores blanks and comments. It records lines before "{" as skipped, turns each "X, Y" line
 * inside into a point in fixed-point units, and stops at "}", after which SkipRest records any
 * further content. A malformed line is only recorded in Skipped, while a missing end, too few or
 * too many points, an out-of-range value or too many decimals throws. Write formats the same
 * points through Text and replaces the file atomically.
 */
#include "table/table_file.h"

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

std::string_view WithoutLeadingBlanks(std::string_view line)
{
    // Only spaces and tabs count as blanks here.
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// What a line of the file says: "" for blank lines and comments ("/" first).
std::string_view Content(std::string& raw)
{
    // getline on a CR LF file leaves the CR at the end of the line; kept, it would follow each Y
    // value, and ParseFixed refuses it.
    if (!raw.empty() && raw.back() == '\r')
        raw.pop_back();
    const std::string_view line = WithoutLeadingBlanks(raw);
    return line.starts_with('/') ? std::string_view() : line;
}

// A line's percent value in fixed-point units, every digit the line carries; nothing when it
// does not parse. More non-zero decimals than that are refused, naming the line.
std::optional<long long> ParsePercent(std::string_view text, int number)
{
    // HasDigitsBeyond counts only non-zero digits, so trailing zeros are allowed: "1.500000"
    // passes.
    if (HasDigitsBeyond(WithoutLeadingBlanks(text), kLineDecimals)) {
        const std::string line = FormatInserts(g_pResourceDatabase->GetMessageText("IDS_TFE_LINE"), {std::to_string(number)});
        throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_TOO_MANY_DECIMALS"),
                                              {line, std::string(WithoutLeadingBlanks(text))}));
    }
    bool ok = false;
    // Parsed twice: at two decimals to check that the text is a number and to have a fallback,
    // then at the full precision for the value itself.
    const long long hundredths = ParseFixed(text, false, 2, &ok);
    if (!ok)
        return std::nullopt;
    // A number too large for four decimals still reaches the range check, as a plain one.
    const int fixed = ParseFixed(text, false, kLineDecimals, &ok);
    // 12.5 gives 125000 either way; only an overflowing finer parse falls back to the hundredths.
    return ok ? fixed : hundredths * 100;
}

bool InRange(long long fixed)
{
    return fixed >= CTableFile::kLowest && fixed <= CTableFile::kHighest;
}

std::string FormatPoint(double value)
{
    return FormatFixedExact(static_cast<int>(std::trunc(value)), 2);
}

} // namespace

void CTableFile::Read(const std::string& path)
{
    // Cleared first, so no old points survive; a throw in mid-file leaves the points read so far.
    X.clear();
    Y.clear();
    Skipped.clear();
    const std::optional<std::string> text = ReadRegularFile(path, kMaxTableFileBytes);
    if (!text)
        ThrowMessage("IDS_TFE_MSG01");
    std::istringstream file(*text);
    bool inTable = false;
    std::string raw;
    // number counts every line from 1, blank and comment lines included, so Skipped and the
    // messages name real file lines.
    for (int number = 1; std::getline(file, raw); ++number) {
        const std::string_view line = Content(raw);
        if (line.empty())
            continue;
        if (!inTable) {
            // The first content line starting with "{" opens the table; anything after the brace
            // on that line is ignored.
            inTable = line.front() == '{';
            if (!inTable)
                Skipped.push_back({number, SkipReason::BeforeTable});
            continue;
        }
        if (line.front() == '}') {
            // A table needs at least kMinPoints points, so "{", "0, 0", "}" throws.
            if (X.size() < kMinPoints)
                ThrowMessage("IDS_TFE_MSG03");
            SkipRest(file, number);
            return;
        }
        // Only the first comma splits the line; a second comma stays in Y's text, which then fails
        // to parse and is skipped as NotANumber.
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            Skipped.push_back({number, SkipReason::NoComma});
            continue;
        }
        const std::optional<long long> x = ParsePercent(line.substr(0, comma), number);
        const std::optional<long long> y = ParsePercent(line.substr(comma + 1), number);
        if (!x || !y) {
            Skipped.push_back({number, SkipReason::NotANumber});
            continue;
        }
        // Checked before adding, so 111 valid points are accepted and the 112th throws.
        if (X.size() == kMaxPoints)
            ThrowMessage("IDS_TFE_MSG04");
        const long long xFixed = *x;
        const long long yFixed = *y;
        // The range is inclusive, -5.00 % to 105.00 %; 105.01 throws.
        if (!InRange(xFixed) || !InRange(yFixed))
            ThrowMessage("IDS_TFE_MSG03");
        X.push_back(static_cast<double>(xFixed));
        Y.push_back(static_cast<double>(yFixed));
    }
    // Reaching the end of the file means no closing "}" was found, or no "{" at all; it throws the
    // same message as too few points.
    ThrowMessage("IDS_TFE_MSG03");
}

void CTableFile::SkipRest(std::istream& file, int number)
{
    std::string raw;
    // number goes on from the "}" line, so AfterTable entries carry real file line numbers.
    while (std::getline(file, raw)) {
        ++number;
        if (!Content(raw).empty())
            Skipped.push_back({number, SkipReason::AfterTable});
    }
}

std::string CTableFile::Text() const
{
    // Each point gets at least two decimals, and more only when its value needs them: 125050 is
    // written as 12.505.
    std::string text = "{\r\n";
    for (std::size_t i = 0; i < X.size() && i < Y.size(); ++i)
        text += FormatPoint(X[i]) + ", " + FormatPoint(Y[i]) + "\r\n";
    return text + "}\r\n";
}

void CTableFile::Write(const std::string& path) const
{
    try {
        WriteFileAtomically(path, Text());
    } catch (const CFileWriteError& error) {
        const char* key = error.Writing() ? "IDS_TFE_MSG02" : "IDS_TFE_MSG01";
        throw CPrivateException(g_pResourceDatabase->GetMessageText(key) + "\n" + error.what());
    }
}
