#pragma once

#include <string>

struct ReportContents;

// A report's file must be .pdf, .html or .htm (any case) and writable; else a refusal says so.
void CheckReportPath(const std::string& path);

// Writes report as HTML or, where the build has Qt's PDF writer, as PDF, by the path's extension.
void WriteReportFile(const ReportContents& report, const std::string& path);
