// The certificate command exists where the CLI has Qt's PDF writer.
#ifndef _WIN32

#include "cli_runner.h"
#include "file_text.h"
#include "pdf_words.h"
#include "records/certificate_record.h"
#include "records/change_log.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Renders a certificate record through the CLI into the test's scratch folder, then checks the
// PDF's extracted text and the exit statuses of the verify subcommand.
class CertificateCommandsTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // Each test starts without the change log file, so a log left by an earlier test cannot
        // carry over.
        fs::remove(ChangeLogPath());
    }

    // The CLI takes its file arguments as strings, so paths inside the scratch folder are handed
    // over in that form.
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    // PdfWords runs pdftotext and spells out ligatures, so a search for a word such as
    // "Certificate" matches however the layout drew it.
    std::string PdfText(const std::string& name) const { return PdfWords(File(name)); }

    // A record as the window writes it, rendered by the CLI.
    void Issue(const std::string& due)
    {
        LoopCertificate c;
        c.number = "LC-BENCH1-2026-0042";
        c.organisation = "Orvessa Service";
        c.model = "Z9RXT";
        c.version = "1.02";
        c.tag = "TT-7";
        c.range = {4, 20, "mA"};
        // The due argument fills the reference instrument's fifth field, so one test can render an
        // expired reference and another a current one.
        c.reference = {"Bench meter", "A-17", "CAL-7781", "Kanto Metrology", due, 0.01, 0.002, 2};
        c.rule = DecisionRule::GuardBand;
        c.time = "2026-12-14 19:05:00 +09:00";
        c.technician = "R. Ito";
        // Each as-found point reads 0.001 above the reading expected at its loop check step.
        for (int percent : kLoopCheckSteps)
            c.asFound.push_back({percent, ExpectedReading(c.range, percent), ExpectedReading(c.range, percent) + 0.001, 0.00625, true});
        std::ofstream(File("c.json"), std::ios::binary) << CertificateRecordText(c);
        // An ASSERT failure inside this helper ends only Issue, not the test that called it.
        const CliRun run = RunTool({"certificate", File("c.json"), "-o", File("c.pdf")});
        ASSERT_EQ(run.status, 0) << run.err;
    }
};

TEST_F(CertificateCommandsTest, ARenderedCertificateSaysWhatAnAuditorChecksOnNumberedPages)
{
    // A due date of 2026-06-30 lies before the record's time of 2026-12-14, and the rendered text
    // is expected to say EXPIRED.
    Issue("2026-06-30");
    const std::string text = PdfText("c.pdf");
    for (const char* expected : {"Certificate No.: LC-BENCH1-2026-0042", "Page 1 of ", "2026-06-30", "EXPIRED", "Decision rule",
                                 "Guard band", "As found", "As left", "Approved by", "Z9RXT", "End of certificate"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 400);
}

TEST_F(CertificateCommandsTest, VerifyTellsAChangedPdfOrRecord)
{
    // This due date lies after the record's time; the test is about verification, not expiry.
    Issue("2027-06-30");
    const CliRun good = RunTool({"certificate", "--verify", File("c.pdf"), File("c.json")});
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("LC-BENCH1-2026-0042"), std::string::npos) << good.out;

    // A changed record: another technician.
    std::string record = ReadFileText(m_dir / "c.json");
    // "R. Ito" and "K. Abe" are both 6 characters, so only the technician changes and nothing else
    // in the record shifts.
    record.replace(record.find("R. Ito"), 6, "K. Abe");
    std::ofstream(File("changed.json"), std::ios::binary) << record;
    EXPECT_EQ(RunTool({"certificate", "--verify", File("c.pdf"), File("changed.json")}).status, 1);

    // A changed PDF: still readable, but not the one issued.
    fs::copy_file(File("c.pdf"), File("changed.pdf"));
    // An appended PDF comment leaves the file readable but changes its bytes; verifying the PDF on
    // its own must then give status 1.
    std::ofstream(File("changed.pdf"), std::ios::binary | std::ios::app) << "\n% edited\n";
    const CliRun changed = RunTool({"certificate", "--verify", File("changed.pdf")});
    EXPECT_EQ(changed.status, 1) << changed.out;

    // Rendered again from its record: the same number, and the new PDF checks too.
    ASSERT_EQ(RunTool({"certificate", File("c.json"), "-o", File("again.pdf")}).status, 0);
    EXPECT_NE(PdfText("again.pdf").find("LC-BENCH1-2026-0042"), std::string::npos);
    // Rendering the record again must give a PDF that verifies against the same record.
    EXPECT_EQ(RunTool({"certificate", "--verify", File("again.pdf"), File("c.json")}).status, 0);

    // Status 4 when only a record is given and no PDF.
    EXPECT_EQ(RunTool({"certificate", "--verify", File("c.json")}).status, 4);  // no PDF
}

}  // namespace

#endif
