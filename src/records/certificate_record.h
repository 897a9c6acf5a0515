#pragma once

#include "records/certificate.h"

#include <string>
#include <vector>

class IUserSettings;

// The record behind a certificate: every field and reading as JSON with fixed English keys,
// kept beside the PDF and inside it, so the certificate can be checked and rendered again.
std::string CertificateRecordText(const LoopCertificate& certificate);
// Throws std::runtime_error for a text that is no such record.
LoopCertificate CertificateFromRecord(const std::string& text);

// What the certificates of this workstation share, kept in the per-user settings.
struct CertificateSettings {
    std::string organisation;
    std::string site;
    std::string prefix;  // names the workstation or site in the numbers
    DecisionRule rule = DecisionRule::Simple;
    std::vector<ReferenceInstrument> references;
    int chosenReference = -1;
    std::string approver;
};
CertificateSettings LoadCertificateSettings(const IUserSettings& settings);
void SaveCertificateSettings(IUserSettings& settings, const CertificateSettings& values);
