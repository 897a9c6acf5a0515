#pragma once

#include "device/change_entry.h"

#include <optional>
#include <string>
#include <vector>

// What the change log keeps of an issued certificate, so that it can be checked later.
struct CertificateFiles {
    std::string number;
    std::string pdfPath;
    std::string recordPath;
    std::string pdfSha256;
    std::string recordSha256;
};

// The items of the log's certificate entry: the PDF with the outcome, the number and both hashes.
std::vector<ChangeItem> CertificateChangeItems(const CertificateFiles& files, bool passed);

// The certificates the log holds under number, as their items tell them, oldest first.
std::vector<CertificateFiles> LoggedCertificates(const std::vector<ChangeEntry>& entries, const std::string& number);

// The record's name beside the PDF: "CERT.pdf" → "CERT.json".
std::string RecordPathFor(const std::string& pdfPath);
