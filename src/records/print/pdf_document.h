#pragma once

#include "records/certificate.h"
#include "records/report_contents.h"

#include <QtGlobal>

class QPagedPaintDevice;

#include <memory>
#include <string>

// The report and the certificate as PDF (A4), through Qt's own text layout and PDF writer. A
// Japanese text gets a font with its glyphs. Needs a QGuiApplication; CPdfRendering makes one
// for a program that has none.
std::string ReportPdf(const ReportContents& report);
std::string CertificatePdf(const LoopCertificate& certificate);
// The report laid out the same way onto a printer (or any paged device) the caller set up.
void PrintReport(const ReportContents& report, QPagedPaintDevice& device);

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
