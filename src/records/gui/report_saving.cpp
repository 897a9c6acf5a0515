/*
 * Saves and prints device reports and loop-check certificates. Each save asks for a path through
 * PromptSaveFile, renders the document and writes it through WriteOrTell. WriteOrTell writes the
 * file atomically under a wait cursor and turns a thrown exception into an error box naming the
 * path. A certificate writes its JSON record first, then the PDF built from that record, and
 * returns both files' hashes.
 */
#include "records/gui/report_saving.h"

#include "platform/atomic_file.h"
#include "records/certificate_record.h"
#include "records/print/pdf_document.h"
#include "records/report_html.h"
#include "text/ascii_case.h"
#include "text/resource_database.h"
#include "text/sha256.h"
#include "text/text_format.h"
#include "views/file_prompt.h"
#include "views/message_box.h"
#include "views/wait_cursor.h"

#include <QPrintDialog>
#include <QPrinter>

#include <exception>
#include <functional>

namespace {

std::string Text(const char* key)
{
    return g_pResourceDatabase->GetText(key);
}

// Writes what render makes; a failure becomes a box naming the file.
bool WriteOrTell(QWidget* window, const std::string& path, const std::function<std::string()>& render)
{
    try {
        // The wait cursor covers both rendering and writing; it is restored when the scope ends,
        // including when an exception leaves it.
        const CWaitCursor wait;
        WriteFileAtomically(path, render());
        return true;
    } catch (const std::exception& error) {
        ShowMessage(window, FormatInserts(Text("IDS_RECORDS_SAVE_FAILED"), {path}) + "\n" + error.what(),
                    MessageIcon::Error);
        return false;
    }
}

}  // namespace

bool SaveReport(QWidget* window, const CParBase& set, const ReportSource& source)
{
    const ReportContents report = BuildReport(set, source);
    std::string path = report.modelCode + ".pdf";
    if (!PromptSaveFile(Text("IDS_REPORT_SAVE_TITLE"), "pdf", Text("IDS_REPORT_FILTER"), window, path))
        return false;
    const std::string lower = LowerAscii(path);
    // The extension picks the format, ignoring case: "Report.HTM" gives HTML, and any other name,
    // including one without an extension, gives a PDF.
    const bool html = lower.ends_with(".html") || lower.ends_with(".htm");
    return WriteOrTell(window, path, [&] { return html ? ReportHtml(report) : ReportPdf(report); });
}

void PrintReportWithDialog(QWidget* window, const CParBase& set, const ReportSource& source)
{
    const ReportContents report = BuildReport(set, source);
    QPrinter printer;
    printer.setDocName(QString::fromStdString(report.modelCode));
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CWaitCursor wait;
    PrintReport(report, printer);
}

std::optional<CertificateFiles> SaveCertificate(QWidget* window, const LoopCertificate& certificate, std::string& path)
{
    // With no earlier choice the certificate number names the file: number "A-1" suggests
    // "A-1.pdf". A path kept from an earlier save is offered again.
    if (path.empty())
        path = certificate.number + ".pdf";
    if (!PromptSaveFile(Text("IDS_LOOPCHECK_SAVE_TITLE"), "pdf", Text("IDS_LOOPCHECK_SAVE_FILTER"), window, path))
        return std::nullopt;
    const std::string record = CertificateRecordText(certificate);
    std::string pdf;
    // The record's hash is known now. The PDF's hash stays empty until the PDF has been rendered
    // below.
    CertificateFiles files{certificate.number, path, RecordPathFor(path), "", Sha256Hex(record)};
    // The record is written first, and the PDF is only attempted once it succeeds. The PDF is
    // rendered inside the lambda and kept in pdf so that it can be hashed afterwards.
    if (!WriteOrTell(window, files.recordPath, [&] { return record; })
        || !WriteOrTell(window, path, [&] { return pdf = CertificatePdf(certificate, record); }))
        return std::nullopt;
    files.pdfSha256 = Sha256Hex(pdf);
    return files;
}
