/*
 * Builds the HTML of the configuration report and of the loop-check certificate as strings. Both
 * go through Document, which adds the title, a small style sheet and an h1, while rows and cells
 * come from Row, HeaderRow and Number. ReportHtml writes the facts, one three-column table per
 * section and then each table's points, asking the CurveMarkup callback for the curve so a caller
 * can supply inline SVG through SvgCurve or an image tag. CertificateHtml writes the certificate's
 * facts, the reference instrument, the as-found and as-left step tables, the verdict, signature
 * lines and the record hash.
 */
#include "records/report_html.h"

#include "model/device_type.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

namespace {

// Resource texts are escaped once here, so callers insert the result directly as markup.
std::string Text(std::string_view key)
{
    return HtmlEscape(g_pResourceDatabase->GetText(key));
}

// The title is escaped for both the title element and the h1; body must already be markup.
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

// Each cell is inserted as it is, so callers escape text first, and the tag "th" makes a header
// row. For example, Row({"a","b"}) gives <tr><td>a</td><td>b</td></tr>.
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
    // Placed inside thead so that the layout takes the row as the table's header.
    return "<thead>" + Row(cells, "th") + "</thead>\n";
}

// Border attributes too, for renderers that take no CSS on tables.
constexpr const char* kTableStart = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
constexpr const char* kWideTableStart = "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";

// A cell of a number, right-aligned.
std::string Number(const std::string& text)
{
    // Alignment is set by attribute, and the text is inserted unescaped, so callers pass numbers
    // or text they have already escaped.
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
    // The table has three columns: key, caption and value. A heading row spans all three as a
    // header cell holding only its caption.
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
    // A table without points gets only its heading and a note, with neither a curve nor point
    // rows.
    if (table.points.empty())
        return html + "<p>" + Text("IDS_REPORT_NO_POINTS") + "</p>\n";
    // index is the table's position in report.tables, which the PDF uses as the key for its curve
    // image.
    html += curve(index, table);
    html += kTableStart + HeaderRow({"#", Text("IDS_REPORT_TABLE_X"), Text("IDS_REPORT_TABLE_Y")});
    // Rows are numbered from 1 and show the formatted texts rather than the numeric points.
    for (std::size_t k = 0; k < table.texts.size(); ++k)
        html += Row({std::to_string(k + 1), HtmlEscape(table.texts[k].first), HtmlEscape(table.texts[k].second)});
    return html + "</table>\n";
}

// NotRead, a point without a reading, shows a dash; Conditional is styled like Fail.
std::string VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass: return "<span class=\"pass\">" + Text("IDS_LOOPCHECK_PASS") + "</span>";
    case Verdict::Fail: return "<span class=\"fail\">" + Text("IDS_LOOPCHECK_FAIL") + "</span>";
    case Verdict::Conditional: return "<span class=\"fail\">" + Text("IDS_LOOPCHECK_CONDITIONAL") + "</span>";
    case Verdict::NotRead: break;
    }
    return "—";
}

// The steps of a pass: readings and errors in the unit and in percent of span; with the
// reference's accuracy, its uncertainty and the test uncertainty ratio per point.
std::string StepsTable(const LoopCertificate& c, const std::vector<LoopCheckPoint>& points)
{
    // The unit, escaped and in brackets, follows each column heading measured in it; an empty unit
    // adds nothing.
    const std::string inUnit = c.range.unit.empty() ? "" : " (" + HtmlEscape(c.range.unit) + ")";
    // The uncertainty and TUR columns appear, in the header and in every row alike, only when the
    // reference has an accuracy, so the columns stay aligned.
    const bool uncertain = c.reference.HasAccuracy();
    std::string html = kWideTableStart;
    html += "<thead><tr><th>" + Text("IDS_LOOPCHECK_COL_STEP") + "</th><th>" + Text("IDS_LOOPCHECK_COL_SET") + inUnit
        + "</th><th>" + Text("IDS_LOOPCHECK_COL_READ") + inUnit + "</th><th>" + Text("IDS_LOOPCHECK_COL_ERROR_UNIT") + inUnit
        + "</th><th>" + Text("IDS_LOOPCHECK_COL_ERROR") + "</th>"
        + (uncertain ? "<th>" + Text("IDS_LOOPCHECK_COL_UNCERTAINTY") + "</th><th>" + Text("IDS_LOOPCHECK_COL_TUR") + "</th>" : "")
        + "<th>" + Text("IDS_LOOPCHECK_COL_RESULT") + "</th></tr></thead>\n";
    for (const LoopCheckPoint& point : points) {
        // An unread point shows dashes in every measured cell. The error in the unit is formatted
        // with a sign and four decimals, and adding 0.0 turns a negative zero into a positive one:
        // a reading of 12.004 against 12 shows +0.0040, and an exact reading shows +0.0000 rather
        // than -0.0000.
        const bool read = point.reading.has_value();
        html += "<tr>" + Number(std::to_string(point.percent) + " %") + Number(ReadingText(point.expected))
            + Number(read ? ReadingText(*point.reading) : "—")
            + Number(read ? fmt::format("{:+.4f}", *point.reading - point.expected + 0.0) : "—")
            + Number(read ? ErrorText(point.error) : "—");
        if (uncertain) {
            // When the certificate gives no ratio, the cell shows a dash.
            const std::optional<double> ratio = c.TestUncertaintyRatio(point);
            html += Number(fmt::format("{:.3f} %", c.Uncertainty(point))) + Number(ratio ? fmt::format("{:.1f} : 1", *ratio) : "—");
        }
        html += "<td align=\"center\">" + VerdictText(c.PointVerdict(point)) + "</td></tr>\n";
    }
    html += "</table>\n";
    // The largest-error line appears only when LargestError returns a value.
    if (const std::optional<double> largest = LargestError(points))
        html += "<p>" + Text("IDS_LOOPCHECK_LARGEST_ERROR") + ": " + ErrorText(*largest) + "</p>\n";
    return html;
}

std::string Heading(const std::string& text)
{
    // The text is inserted unescaped, so callers pass Text() results or escape their parts
    // themselves.
    return "<h2>" + text + "</h2>\n";
}

// The device once: its model's name (with the code where the name does not start with it) and version.
std::string DeviceName(const std::string& code, const std::string& version)
{
    // Looks the code up in the registry. With no prototype, the code alone is shown; a name
    // starting with the code is shown as it is, and any other name as code, dash, name. A nonempty
    // version follows after a space.
    CDeviceType registry;
    const CParBase* prototype = registry.PrototypeForModelCode(code);
    const std::string name = prototype != nullptr ? CDeviceType::ModelNameForId(prototype->DeviceId()) : std::string();
    const std::string model = name.empty() ? code : name.starts_with(code) ? name : code + " — " + name;
    return version.empty() ? model : model + " " + version;
}

std::string AccuracyText(const ReferenceInstrument& r, const std::string& unit)
{
    // Without an accuracy, the plain resource text is returned.
    if (!r.HasAccuracy())
        return g_pResourceDatabase->GetText("IDS_LOOPCHECK_ACCURACY_NONE");
    // Inserts the percent of reading, the in-unit part, the unit and the coverage, with any
    // missing part given as 0. The {:g} format drops trailing zeros, so 0.05 stays 0.05 and 2.0
    // becomes 2. The result is unescaped, and Fact escapes it.
    return FormatInserts(g_pResourceDatabase->GetText("IDS_LOOPCHECK_ACCURACY_TEXT"),
                         {fmt::format("{:g}", r.percentOfReading.value_or(0)), fmt::format("{:g}", r.inUnit.value_or(0)), unit,
                          fmt::format("{:g}", r.coverage)});
}

std::string RuleText(const LoopCertificate& c)
{
    // Picks the guard-band or the simple acceptance text according to the rule and inserts the
    // tolerance; CertificateHtml escapes the result.
    return FormatInserts(g_pResourceDatabase->GetText(c.rule == DecisionRule::GuardBand ? "IDS_LOOPCHECK_RULE_GUARD_TEXT"
                                                                                        : "IDS_LOOPCHECK_RULE_SIMPLE_TEXT"),
                         {fmt::format("{:g}", c.tolerance)});
}

std::string OutcomeText(Verdict outcome)
{
    // Fail and NotRead both lead to the fail verdict, so an outcome with unread points is shown as
    // a fail, not a pass.
    switch (outcome) {
    case Verdict::Pass: return "<span class=\"pass\">" + Text("IDS_LOOPCHECK_VERDICT_PASS") + "</span>";
    case Verdict::Conditional: return "<span class=\"fail\">" + Text("IDS_LOOPCHECK_VERDICT_CONDITIONAL") + "</span>";
    case Verdict::Fail:
    case Verdict::NotRead: break;
    }
    return "<span class=\"fail\">" + Text("IDS_LOOPCHECK_VERDICT_FAIL") + "</span>";
}

std::string Fact(const char* key, const std::string& value)
{
    // key is a resource key whose text Text escapes; value is escaped here.
    return Row({Text(key), HtmlEscape(value)});
}

std::string Signatures(const LoopCertificate& c)
{
    // Two half-width cells, each holding a name, a line to sign on and the date label.
    const std::string line = "<br><br>______________________________";
    return std::string(kWideTableStart) + "<tr><td width=\"50%\">" + Text("IDS_LOOPCHECK_PERFORMED_BY") + ": "
        + HtmlEscape(c.technician) + line + "<br>" + Text("IDS_LOOPCHECK_SIGNATURE_DATE")
        + "</td><td width=\"50%\">" + Text("IDS_LOOPCHECK_APPROVED_BY") + ": " + HtmlEscape(c.approver) + line + "<br>"
        + Text("IDS_LOOPCHECK_SIGNATURE_DATE") + "</td></tr></table>\n";
}

}  // namespace

// Escapes the four characters that matter in element text and in double-quoted attributes, so
// "a<b" becomes "a&lt;b". Other bytes pass unchanged, so UTF-8 text stays intact.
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

// The inline-SVG counterpart of the PDF's image curve, 240 units square with y flipped; the index
// is ignored. Each point becomes "x,y " with one decimal; for example, at the default view an
// input of 50 % gives scale(50) = 55/110·240 = 120.0.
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

// Writes the facts first, then every section, then every table's points in the same order as
// report.tables.
std::string ReportHtml(const ReportContents& report, const CurveMarkup& curve)
{
    std::string body = Facts(report.facts);
    for (const ReportSection& section : report.sections)
        body += Section(section);
    for (std::size_t k = 0; k < report.tables.size(); ++k)
        body += TablePoints(k, report.tables[k], curve);
    return Document(report.title + " — " + report.modelCode, body);
}

std::string CertificateHtml(const LoopCertificate& c, const std::string& recordSha256)
{
    const std::string unit = c.range.unit;
    const ReferenceInstrument& r = c.reference;
    // The reference's expiry is judged on the date part of the check time, which is its first ten
    // characters.
    const bool expired = r.IsExpiredOn(c.time.substr(0, 10));
    std::string body = "<p><b>" + Text("IDS_LOOPCHECK_NUMBER") + ": " + HtmlEscape(c.number) + "</b></p>\n";
    // Channels are counted from 0 and shown from 1, so channel 0 with a port gives "Ch1", a dash
    // and the port. The tolerance line reads, for example, "± 0.1 %" followed by its unit text.
    body += kWideTableStart + Fact("IDS_LOOPCHECK_ORGANISATION", c.organisation) + Fact("IDS_LOOPCHECK_SITE", c.site)
        + Fact("IDS_REPORT_DEVICE", DeviceName(c.model, c.version)) + Fact("IDS_LOOPCHECK_TAG", c.tag)
        + Fact("IDS_LOOPCHECK_SERIAL", c.serial) + Fact("IDS_LOOPCHECK_INPUT", c.inputSetup)
        + Fact("IDS_LOOPCHECK_CHANNEL", "Ch" + std::to_string(c.channel + 1) + (c.port.empty() ? "" : " — " + c.port))
        + Fact("IDS_LOOPCHECK_RANGE", ReadingText(c.range.low) + " … " + ReadingText(c.range.high) + " " + unit)
        + Fact("IDS_LOOPCHECK_TOLERANCE", fmt::format("± {:g} %", c.tolerance) + " " + g_pResourceDatabase->GetText("IDS_LOOPCHECK_TOLERANCE_UNIT"))
        + Row({Text("IDS_LOOPCHECK_DECISION_RULE"), HtmlEscape(RuleText(c))})
        + Fact("IDS_LOOPCHECK_AMBIENT", c.ambient.empty() ? "—" : c.ambient) + Fact("IDS_REPORT_DATE", c.time) + "</table>\n";
    body += Heading(Text("IDS_LOOPCHECK_REFERENCE")) + kWideTableStart + Fact("IDS_LOOPCHECK_REF_NAME", r.name)
        + Fact("IDS_LOOPCHECK_REF_SERIAL", r.serial) + Fact("IDS_LOOPCHECK_REF_CERTIFICATE", r.certificate)
        + Fact("IDS_LOOPCHECK_REF_ISSUER", r.issuer)
        + Row({Text("IDS_LOOPCHECK_REF_DUE"), HtmlEscape(r.due.empty() ? "—" : r.due)
                  + (expired ? " <span class=\"fail\">" + Text("IDS_LOOPCHECK_REF_EXPIRED") + "</span>" : "")})
        + Fact("IDS_LOOPCHECK_REF_ACCURACY", AccuracyText(r, unit)) + "</table>\n";
    body += Heading(Text("IDS_LOOPCHECK_AS_FOUND") + (c.foundTime.empty() ? "" : " — " + HtmlEscape(c.foundTime)));
    // A first calibration has nothing found to record, so its as-found table is replaced by a
    // note, and the as-left heading below carries no "adjusted" mark.
    body += c.firstCalibration ? "<p>" + Text("IDS_LOOPCHECK_FOUND_NOT_APPLICABLE") + "</p>\n" : StepsTable(c, c.asFound);
    if (c.asLeft) {
        const std::string mark = c.firstCalibration ? "" : " — " + Text("IDS_LOOPCHECK_ADJUSTED");
        body += Heading(Text("IDS_LOOPCHECK_AS_LEFT") + mark + (c.leftTime.empty() ? "" : " — " + HtmlEscape(c.leftTime)));
        body += StepsTable(c, *c.asLeft);
    } else {
        // Without an as-left pass, only a note that nothing was adjusted follows the heading.
        body += Heading(Text("IDS_LOOPCHECK_AS_LEFT")) + "<p>" + Text("IDS_LOOPCHECK_NOT_ADJUSTED") + "</p>\n";
    }
    body += Heading(Text("IDS_LOOPCHECK_VERDICT")) + "<p>" + OutcomeText(c.Outcome()) + "</p>\n";
    body += "<p>" + Text("IDS_LOOPCHECK_RELATES_ONLY") + "</p>\n" + Signatures(c);
    // The record's hash and the program text close the document in small print, so the attached
    // record can be matched to the printed certificate.
    body += "<p><small>" + Text("IDS_LOOPCHECK_RECORD_HASH") + ": " + HtmlEscape(recordSha256) + "<br>"
        + HtmlEscape(c.program) + "</small></p>\n";
    body += "<p align=\"center\">" + Text("IDS_LOOPCHECK_END") + "</p>\n";
    // The title text goes in unescaped because Document escapes it.
    return Document(g_pResourceDatabase->GetText("IDS_LOOPCHECK_CERTIFICATE_TITLE"), body);
}
