/*
 * Implements the certificate subcommand. Render reads a record file, turns it into a certificate,
 * writes the PDF and appends a certificate entry with both files' SHA-256 hashes to the change
 * log. Verify reads a PDF with poppler, takes the JSON files attached to it and every 64-hex-digit
 * string in its page text. It checks the attached record against the printed hashes, an optional
 * record file and the hashes logged under the certificate's number. Both run inside RunGuarded, so
 * a CPrivateException becomes CLI_EXIT_REFUSED.
 */
#include "cli/cli_commands.h"

#include "cli/cli_refusal.h"
#include "cli/device_command_support.h"
#include "cli/output_check.h"
#include "platform/atomic_file.h"
#include "records/certificate_log.h"
#include "records/certificate_record.h"
#include "records/change_log.h"
#include "records/change_log_writer.h"
#include "records/print/pdf_document.h"
#include "text/resource_database.h"
#include "text/sha256.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>
#include <poppler-document.h>
#include <poppler-embedded-file.h>
#include <poppler-page.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

namespace {

// Filled by CLI11 while parsing: files holds one or two positionals, strOutput the --output path,
// bVerify the --verify flag.
struct CertificateArguments {
    std::vector<std::string> files;
    std::string strOutput;
    bool bVerify = false;
};

std::string ReadWhole(const std::string& path)
{
    // Binary mode, so the bytes are hashed exactly as stored, with no line-ending translation on
    // Windows.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        Refuse("IDS_CLI_CERT_UNREADABLE", {path});
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What a reader finds in a certificate PDF: the records attached and the hashes printed.
struct PdfFindings {
    std::vector<std::string> records;
    std::vector<std::string> printedHashes;
};

PdfFindings ReadCertificatePdf(const std::string& path, const std::string& bytes)
{
    // Parsed from the bytes already read, so the PDF's hash and what poppler sees come from the
    // same bytes; a password-locked document counts as no PDF.
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document || document->is_locked())
        Refuse("IDS_CLI_CERT_NOT_PDF", {path});
    PdfFindings findings;
    for (poppler::embedded_file* file : document->embedded_files())
        if (file != nullptr && file->is_valid() && file->name().ends_with(".json")) {
            const poppler::byte_array data = file->data();
            findings.records.emplace_back(data.begin(), data.end());
        }
    // Every run of 64 lower-case hex digits on any page is collected; only whether the record's
    // hash is among them matters, not where it was printed.
    static const std::regex kHash("[0-9a-f]{64}");
    for (int index = 0; index < document->pages(); ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        const poppler::byte_array utf8 = page ? page->text().to_utf8() : poppler::byte_array();
        const std::string text(utf8.begin(), utf8.end());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kHash); it != std::sregex_iterator(); ++it)
            findings.printedHashes.push_back(it->str());
    }
    return findings;
}

// Prints one check as "text: yes/NO" and says whether it held.
bool Check(CliContext& context, const char* key, bool holds)
{
    context.out << g_pResourceDatabase->GetText(key) << ": "
                << g_pResourceDatabase->GetText(holds ? "IDS_CERT_YES" : "IDS_CERT_NO") << '\n';
    return holds;
}

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

int Verify(CliContext& context, const CertificateArguments& args)
{
    const std::string& pdfPath = args.files.at(0);
    const std::string pdf = ReadWhole(pdfPath);
    const PdfFindings findings = ReadCertificatePdf(pdfPath, pdf);
    // Check is called before "&& good" each time, so every check is printed even after one fails,
    // and good stays false once any has failed.
    bool good = Check(context, "IDS_CERT_CHECK_EMBEDDED", findings.records.size() == 1);
    // With several attachments only the first is examined; with none, embedded stays empty and the
    // printed-hash and record-file checks fail outright.
    const std::string embedded = findings.records.empty() ? std::string() : findings.records.front();
    const std::string recordHash = Sha256Hex(embedded);
    std::string number;
    if (!embedded.empty()) {
        try {
            number = CertificateFromRecord(embedded).number;
        } catch (const std::exception&) {
            good = false;  // the embedded record is no record: it cannot be logged either
        }
    }
    good = Check(context, "IDS_CERT_CHECK_PRINTED", !embedded.empty() && Contains(findings.printedHashes, recordHash)) && good;
    if (args.files.size() > 1)
        good = Check(context, "IDS_CERT_CHECK_RECORD", Sha256Hex(ReadWhole(args.files[1])) == recordHash && !embedded.empty()) && good;
    // The certificate files logged under this number; the record and the PDF each pass if any such
    // entry holds its hash.
    const std::vector<CertificateFiles> logged = LoggedCertificates(ReadChangeLog(ChangeLogPath()).entries, number);
    const std::string pdfHash = Sha256Hex(pdf);
    good = Check(context, "IDS_CERT_CHECK_LOG_RECORD",
                 std::any_of(logged.begin(), logged.end(), [&](const CertificateFiles& f) { return f.recordSha256 == recordHash; }))
        && good;
    good = Check(context, "IDS_CERT_CHECK_LOG_PDF",
                 std::any_of(logged.begin(), logged.end(), [&](const CertificateFiles& f) { return f.pdfSha256 == pdfHash; }))
        && good;
    context.out << FormatInserts(g_pResourceDatabase->GetText(good ? "IDS_CERT_VERIFIED" : "IDS_CERT_CHANGED"),
                                 {number.empty() ? pdfPath : number})
                << '\n';
    return good ? CLI_EXIT_OK : CLI_EXIT_DIFFERENT;
}

int Render(CliContext& context, const CertificateArguments& args)
{
    if (args.strOutput.empty() || args.files.size() != 1)
        Refuse("IDS_CLI_CERT_ARGUMENTS");
    CheckOutputFile(args.strOutput);
    const std::string record = ReadWhole(args.files[0]);
    LoopCertificate certificate;
    try {
        certificate = CertificateFromRecord(record);
    } catch (const std::exception& error) {
        Refuse("IDS_CLI_CERT_NOT_RECORD", {args.files[0], error.what()});
    }
    const CPdfRendering rendering;
    const std::string pdf = CertificatePdf(certificate, record);
    WriteFileAtomically(args.strOutput, pdf);
    // The new PDF is logged like the first, so that it too can be checked.
    ChangeEntry entry;
    entry.model = certificate.model;
    entry.kind = ChangeKind::Certificate;
    // The entry carries both files' SHA-256 hashes, the values Verify later compares with
    // recordSha256 and pdfSha256.
    entry.items = CertificateChangeItems({certificate.number, args.strOutput, args.files[0], Sha256Hex(pdf), Sha256Hex(record)},
                                         certificate.Passed());
    // The callback ignores failures; the first is read after Flush and printed as a warning, and
    // the command still ends with CLI_EXIT_OK since the PDF is already written.
    CChangeLogWriter log(CChangeLogFile(ChangeLogPath()), [](const std::string&) {});
    log.Record(std::move(entry));
    log.Flush();
    if (const std::string failure = log.FirstFailure(); !failure.empty())
        context.err << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_LOG_WRITE_FAILED"), {failure}) << '\n';
    context.out << certificate.number << '\n';
    return CLI_EXIT_OK;
}

}  // namespace

void AddCertificateCommands(CLI::App& app, CliAction& chosen)
{
    // Shared by the option bindings and the action, so the parsed values outlive this function and
    // are read when the action runs.
    auto args = std::make_shared<CertificateArguments>();
    CLI::App* command = app.add_subcommand("certificate", "Render a loop-check certificate again from its record, or verify one");
    command->add_option("FILES", args->files, "RECORD.json to render; with --verify CERT.pdf [RECORD.json]")->required()->expected(1, 2);
    command->add_option("--output,-o", args->strOutput, "Certificate to write (.pdf)");
    command->add_flag("--verify", args->bVerify,
                      "Check the PDF against its embedded record, the printed SHA-256, the record file and the change log");
    // Runs only when this subcommand is parsed; it stores the work in chosen rather than doing it,
    // so the work runs after the whole parse.
    command->callback([&chosen, args] {
        chosen = [args](CliContext& context) {
            return RunGuarded(context, CLI_EXIT_REFUSED, [&] { return args->bVerify ? Verify(context, *args) : Render(context, *args); });
        };
    });
}
