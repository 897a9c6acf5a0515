/*
 * Turns an issued certificate into change-log items and reads them back. Each item carries a fixed
 * id from CertificateItem, and LoggedCertificates uses that id to map items back to fields, so the
 * ids must keep their values for older logs to read. Captions come from the resource database and
 * are never read back.
 */
#include "records/certificate_log.h"

#include "text/resource_database.h"

namespace {

// Item ids of a certificate entry: no setting has them.
enum CertificateItem : int { kFileItem = 0, kNumberItem = 1, kRecordHashItem = 2, kPdfHashItem = 3 };

ChangeItem Item(int id, const char* captionKey, const std::string& text)
{
    ChangeItem item;
    item.id = id;
    // g_pResourceDatabase must be set before any item is built.
    item.caption = g_pResourceDatabase->GetText(captionKey);
    item.newText = text;
    item.newStored = text;
    return item;
}

}  // namespace

std::vector<ChangeItem> CertificateChangeItems(const CertificateFiles& files, bool passed)
{
    ChangeItem file = Item(kFileItem, "IDS_LOG_CERTIFICATE_ITEM", files.pdfPath);
    // The shown text gets the translated outcome, while the stored value is the fixed word "pass"
    // or "fail", so the outcome can be read in any language.
    file.newText += " (" + g_pResourceDatabase->GetText(passed ? "IDS_LOOPCHECK_PASS" : "IDS_LOOPCHECK_FAIL") + ")";
    file.newStored = passed ? "pass" : "fail";
    return {file, Item(kNumberItem, "IDS_LOG_CERTIFICATE_NUMBER", files.number),
            Item(kRecordHashItem, "IDS_LOG_CERTIFICATE_RECORD_HASH", files.recordSha256),
            Item(kPdfHashItem, "IDS_LOG_CERTIFICATE_PDF_HASH", files.pdfSha256)};
}

std::vector<CertificateFiles> LoggedCertificates(const std::vector<ChangeEntry>& entries, const std::string& number)
{
    std::vector<CertificateFiles> found;
    for (const ChangeEntry& entry : entries) {
        if (entry.kind != ChangeKind::Certificate)
            continue;
        CertificateFiles files;
        for (const ChangeItem& item : entry.items) {
            switch (item.id) {
            case kFileItem: files.pdfPath = item.newText; break;
            case kNumberItem: files.number = item.newStored; break;
            case kRecordHashItem: files.recordSha256 = item.newStored; break;
            case kPdfHashItem: files.pdfSha256 = item.newStored; break;
            default: break;
            }
        }
        // An empty number matches nothing. Matches stay in log order, and recordPath is left empty
        // here.
        if (!number.empty() && files.number == number)
            found.push_back(files);
    }
    return found;
}

std::string RecordPathFor(const std::string& pdfPath)
{
    const std::size_t dot = pdfPath.find_last_of('.');
    const std::size_t slash = pdfPath.find_last_of("/\\");
    // A dot counts only after the last separator, so "C:\a.b\CERT" becomes "C:\a.b\CERT.json" and
    // is not cut at the folder's dot.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? pdfPath.substr(0, dot) : pdfPath) + ".json";
}
