#pragma once

#include "records/certificate.h"
#include "records/report_contents.h"

#include <string>

class CParBase;
class QWidget;

// Asks for a file (PDF or HTML) and saves the set's report there; a file that cannot be written
// is told in a box on window. False when the user cancelled or the save failed.
bool SaveReport(QWidget* window, const CParBase& set, const ReportSource& source);

// Prints the set's report through the system's print dialog (where a printer is chosen).
void PrintReportWithDialog(QWidget* window, const CParBase& set, const ReportSource& source);

// Asks for a PDF file and saves the certificate there; path receives the name chosen.
bool SaveCertificate(QWidget* window, const LoopCertificate& certificate, std::string& path);
