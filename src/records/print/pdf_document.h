#pragma once

#include "records/certificate.h"
#include "records/report_contents.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

class QPagedPaintDevice;
class QTextDocument;

#include <memory>
#include <string>

// The report and the certificate as PDF (A4), through Qt's own text layout and PDF writer. A
// Japanese text gets a font with its glyphs. Needs a QGuiApplication; CPdfRendering makes one
// for a program that has none.
std::string ReportPdf(const ReportContents& report);
// The certificate with its record (CertificateRecordText) attached, the record's hash printed.
std::string CertificatePdf(const LoopCertificate& certificate, const std::string& record);
// The report laid out the same way onto a printer (or any paged device) the caller set up.
void PrintReport(const ReportContents& report, QPagedPaintDevice& device);
// How the report falls on A4 pages: the number of headings left alone at a page's foot, and pages.
int ReportHeadingsAloneAtFoot(const ReportContents& report, int& pages);

// The name the record has beside the PDF and inside it.
std::string CertificateRecordName(const LoopCertificate& certificate);

// A document laid out page by page on a paged device: QTextDocument alone numbers no pages and
// lets a heading end a page. Each page gets a footer (footer on the left, "Page x of y" on the
// right); a heading whose paragraph, curve or first table row would start the next page
// starts it itself.
class CPagedDocument {
public:
    CPagedDocument(QTextDocument& document, QPagedPaintDevice& device, QString footer);

    int PageCount() const;
    int HeadingsAloneAtFoot() const;
    void Paint(QPagedPaintDevice& device) const;

private:
    double PageHeight() const;
    void KeepHeadingsWithWhatFollows();

    QTextDocument& m_document;
    QString m_footer;
    QRect m_body;
    double m_footerHeight = 0;
};

// Holds a QGuiApplication on the offscreen platform for as long as it lives, unless the program
// runs one already.
class CPdfRendering {
public:
    CPdfRendering();
    ~CPdfRendering();
    CPdfRendering(const CPdfRendering&) = delete;
    CPdfRendering& operator=(const CPdfRendering&) = delete;

private:
    struct CApp;
    std::unique_ptr<CApp> m_pApp;  // null when the program has its own
    QtMessageHandler m_previousHandler = nullptr;
};
