/*
 * Checks and writes report files, choosing HTML or PDF by the path's extension compared in lower
 * case. The PDF path exists only in builds that define Z9_PDF_REPORTS.
 */
#include "cli/report_file.h"

#include "cli/device_command_support.h"
#include "cli/output_check.h"
#include "platform/atomic_file.h"
#include "records/report_contents.h"
#include "records/report_html.h"
#include "text/ascii_case.h"

#ifdef Z9_PDF_REPORTS
#include "records/print/pdf_document.h"
#endif

namespace {

bool EndsWith(const std::string& path, const char* extension)
{
    // The path is lowered first, so "REPORT.PDF" ends with ".pdf" too.
    return LowerAscii(path).ends_with(extension);
}

bool IsHtml(const std::string& path)
{
    return EndsWith(path, ".html") || EndsWith(path, ".htm");
}

} // namespace

void CheckReportPath(const std::string& path)
{
    // The format is refused before CheckOutputFile looks at the file system.
    if (!EndsWith(path, ".pdf") && !IsHtml(path))
        Refuse("IDS_CLI_REPORT_FORMAT", {path});
    CheckOutputFile(path);
}

void WriteReportFile(const ReportContents& report, const std::string& path)
{
    if (IsHtml(path)) {
        WriteFileAtomically(path, ReportHtml(report));
        return;
    }
#ifdef Z9_PDF_REPORTS
    // The CPdfRendering object is held while ReportPdf runs. Without this build option, any path
    // that is not HTML is refused here.
    const CPdfRendering rendering;
    WriteFileAtomically(path, ReportPdf(report));
#else
    Refuse("IDS_CLI_REPORT_NO_PDF");
#endif
}
