#pragma once

#include "records/certificate.h"
#include "records/report_contents.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The report and the certificate as self-contained HTML (no outside files), which the window and
// the CLI save as it is and render to PDF.

std::string HtmlEscape(std::string_view text);

// The markup that shows a table's curve; the HTML file carries an inline SVG drawing, a renderer
// without SVG can put an image of its own in its place.
using CurveMarkup = std::function<std::string(std::size_t tableIndex, const ReportTable& table)>;
std::string SvgCurve(std::size_t tableIndex, const ReportTable& table);

std::string ReportHtml(const ReportContents& report, const CurveMarkup& curve = SvgCurve);
// The certificate; recordSha256 is the hash of its record (CertificateRecordText) as printed.
std::string CertificateHtml(const LoopCertificate& certificate, const std::string& recordSha256);
