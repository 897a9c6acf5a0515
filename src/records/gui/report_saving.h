#pragma once

#include "records/certificate.h"
#include "records/certificate_log.h"
#include "records/report_contents.h"

#include <optional>
#include <string>

class CParBase;
class QWidget;

// Asks for a file (PDF or HTML) and saves the set's report there; a file that cannot be written
// is told in a box on window. False when the user cancelled or the save failed.
bool SaveReport(QWidget* window, const CParBase& set, const ReportSource& source);

// Prints the set's report through the system's print dialog (where a printer is chosen).
void PrintReportWithDialog(QWidget* window, const CParBase& set, const ReportSource& source);

// Asks for a PDF file and saves the certificate there, its record beside it (the same name,
// .json) and inside it; path receives the name chosen. What was written, or nothing when the
// user cancelled or a file could not be written.
std::optional<CertificateFiles> SaveCertificate(QWidget* window, const LoopCertificate& certificate, std::string& path);
