#include "records/report_html.h"

#include "text/resource_database.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

namespace {

std::string Text(std::string_view key)
{
    return HtmlEscape(g_pResourceDatabase->GetText(key));
}

std::string Document(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title)
        + "</title>\n<style>\n"
          "body { font-family: sans-serif; font-size: 10pt; }\n"
          "h1 { font-size: 16pt; } h2 { font-size: 12pt; margin-top: 12pt; }\n"
          "table { border-collapse: collapse; }\n"
          "td, th { border: 1px solid #888; padding: 2px 6px; text-align: left; }\n"
          "th { background: #e8e8e8; } td.num { text-align: right; }\n"
          ".pass { color: #060; } .fail { color: #b00; font-weight: bold; }\n"
          "</style></head>\n<body>\n<h1>"
        + HtmlEscape(title) + "</h1>\n" + body + "</body></html>\n";
}

std::string Row(std::initializer_list<std::string> cells, const char* tag = "td")
{
    std::string row = "<tr>";
    for (const std::string& cell : cells)
        row += fmt::format("<{0}>{1}</{0}>", tag, cell);
    return row + "</tr>\n";
}

// A table's header row, which a table split over pages repeats.
std::string HeaderRow(std::initializer_list<std::string> cells)
{
    return "<thead>" + Row(cells, "th") + "</thead>\n";
}

// Border attributes too, for renderers that take no CSS on tables.
constexpr const char* kTableStart = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
constexpr const char* kWideTableStart = "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";

// A cell of a number, right-aligned.
std::string Number(const std::string& text)
{
    return "<td align=\"right\">" + text + "</td>";
}

std::string Facts(const std::vector<std::pair<std::string, std::string>>& facts)
{
    std::string html = kTableStart;
    for (const auto& [label, value] : facts)
        html += Row({HtmlEscape(label), HtmlEscape(value)});
    return html + "</table>\n";
}

std::string Section(const ReportSection& section)
{
    std::string html = "<h2>" + HtmlEscape(section.title) + "</h2>\n" + kWideTableStart;
    html += HeaderRow({Text("IDS_CLI_ID"), Text("IDS_CLI_ITEM"), Text("IDS_CLI_VALUE")});
    for (const ReportRow& row : section.rows)
        html += row.heading ? "<tr><th colspan=\"3\">" + HtmlEscape(row.caption) + "</th></tr>\n"
                            : Row({HtmlEscape(row.key), HtmlEscape(row.caption), HtmlEscape(row.value)});
    return html + "</table>\n";
}

std::string TablePoints(std::size_t index, const ReportTable& table, const CurveMarkup& curve)
{
    std::string html = "<h2>" + HtmlEscape(table.title) + " — " + Text("IDS_REPORT_TABLE_POINTS") + "</h2>\n";
    if (table.points.empty())
        return html + "<p>" + Text("IDS_REPORT_NO_POINTS") + "</p>\n";
    html += curve(index, table);
    html += kTableStart + HeaderRow({"#", Text("IDS_REPORT_TABLE_X"), Text("IDS_REPORT_TABLE_Y")});
    for (std::size_t k = 0; k < table.texts.size(); ++k)
        html += Row({std::to_string(k + 1), HtmlEscape(table.texts[k].first), HtmlEscape(table.texts[k].second)});
    return html + "</table>\n";
}

std::string StepsTable(const std::vector<LoopCheckPoint>& points, const std::string& unit)
{
    const std::string inUnit = unit.empty() ? "" : " (" + HtmlEscape(unit) + ")";
    std::string html = kWideTableStart;
    html += Row({Text("IDS_LOOPCHECK_COL_STEP"), Text("IDS_LOOPCHECK_COL_SET") + inUnit,
                 Text("IDS_LOOPCHECK_COL_READ") + inUnit, Text("IDS_LOOPCHECK_COL_ERROR"),
                 Text("IDS_LOOPCHECK_COL_RESULT")},
                "th");
    for (const LoopCheckPoint& point : points) {
        const bool read = point.reading.has_value();
        const std::string verdict = !read ? "—"
            : point.pass                  ? "<span class=\"pass\">" + Text("IDS_LOOPCHECK_PASS") + "</span>"
                                          : "<span class=\"fail\">" + Text("IDS_LOOPCHECK_FAIL") + "</span>";
        html += "<tr>" + Number(std::to_string(point.percent) + " %") + Number(ReadingText(point.expected))
            + Number(read ? ReadingText(*point.reading) : "—") + Number(read ? ErrorText(point.error) : "—")
            + "<td align=\"center\">" + verdict + "</td></tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace

std::string HtmlEscape(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string SvgCurve(std::size_t, const ReportTable& table)
{
    // Input and output both in percent; the drawing keeps -5 … 105 % in view at least.
    double low = -5;
    double high = 105;
    for (const auto& [x, y] : table.points) {
        low = std::min({low, x, y});
        high = std::max({high, x, y});
    }
    constexpr int kSize = 240;
    const auto scale = [&](double v) { return (v - low) / (high - low) * kSize; };
    std::string path;
    for (const auto& [x, y] : table.points)
        path += fmt::format("{:.1f},{:.1f} ", scale(x), kSize - scale(y));
    return fmt::format("<p><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" "
                       "viewBox=\"0 0 {0} {0}\"><rect width=\"{0}\" height=\"{0}\" fill=\"white\" stroke=\"#888\"/>"
                       "<line x1=\"{1:.1f}\" y1=\"{2:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"#ccc\"/>"
                       "<polyline points=\"{3}\" fill=\"none\" stroke=\"#06c\" stroke-width=\"2\"/></svg></p>\n",
                       kSize, scale(0), kSize - scale(0), path);
}

std::string ReportHtml(const ReportContents& report, const CurveMarkup& curve)
{
    std::string body = Facts(report.facts);
    for (const ReportSection& section : report.sections)
        body += Section(section);
    for (std::size_t k = 0; k < report.tables.size(); ++k)
        body += TablePoints(k, report.tables[k], curve);
    return Document(report.title + " — " + report.modelCode, body);
}

std::string CertificateHtml(const LoopCertificate& c)
{
    const std::string unit = c.range.unit;
    const std::vector<std::pair<std::string, std::string>> facts{
        {g_pResourceDatabase->GetText("IDS_REPORT_MODEL"), c.model},
        {g_pResourceDatabase->GetText("IDS_REPORT_DEVICE"), c.identification},
        {g_pResourceDatabase->GetText("IDS_REPORT_PORT"), c.port},
        {g_pResourceDatabase->GetText("IDS_LOOPCHECK_CHANNEL"), "Ch" + std::to_string(c.channel + 1)},
        {g_pResourceDatabase->GetText("IDS_LOOPCHECK_RANGE"),
         ReadingText(c.range.low) + " … " + ReadingText(c.range.high) + " " + unit},
        {g_pResourceDatabase->GetText("IDS_LOOPCHECK_TOLERANCE"), fmt::format("± {:g} %", c.tolerance)},
        {g_pResourceDatabase->GetText("IDS_LOOPCHECK_REFERENCE"), c.reference},
        {g_pResourceDatabase->GetText("IDS_LOOPCHECK_TECHNICIAN"), c.technician},
        {g_pResourceDatabase->GetText("IDS_REPORT_DATE"), c.time},
    };
    std::string body = Facts(facts);
    body += "<h2>" + Text("IDS_LOOPCHECK_AS_FOUND") + "</h2>\n" + StepsTable(c.asFound, unit);
    if (c.asLeft)
        body += "<h2>" + Text("IDS_LOOPCHECK_AS_LEFT") + "</h2>\n" + StepsTable(*c.asLeft, unit);
    body += "<h2>" + Text("IDS_LOOPCHECK_VERDICT") + "</h2>\n<p>"
        + (c.Passed() ? "<span class=\"pass\">" + Text("IDS_LOOPCHECK_VERDICT_PASS") + "</span>"
                      : "<span class=\"fail\">" + Text("IDS_LOOPCHECK_VERDICT_FAIL") + "</span>")
        + "</p>\n";
    return Document(g_pResourceDatabase->GetText("IDS_LOOPCHECK_CERTIFICATE_TITLE"), body);
}
