/*
 * Tests loop-check certificates for a 4…20 mA range. It covers how each check point is judged
 * under the simple and guard-band rules, and how the reference's accuracy feeds the uncertainty
 * and the test uncertainty ratio. It checks that a certificate survives a round trip through its
 * JSON record, and that the HTML names what an auditor looks for in both language files. It also
 * tests certificate numbering from a shared counter file, storage of certificate settings in the
 * user settings, and finding a certificate's hashes in the change log.
 */
#include "platform/user_settings.h"
#include "records/certificate.h"
#include "records/certificate_log.h"
#include "records/certificate_number.h"
#include "records/certificate_record.h"
#include "records/report_html.h"

#include "records_test_support.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

namespace {

// Span is 16 mA, so an error of 0.1 % of span is 0.016 mA.
const LoopRange kMilliamps{4, 20, "mA"};

// Builds a point whose reading is off by error, given as a percent of span. For example, Point(25,
// 0.2) reads 0.2 / 100 × 16 = 0.032 mA high, which the certificate prints as "+0.0320". The last
// field is whether that error is within ±0.1 %.
LoopCheckPoint Point(int percent, double error)
{
    const double expected = ExpectedReading(kMilliamps, percent);
    const double reading = expected + error / 100 * kMilliamps.Span();
    return {percent, expected, reading, SpanError(kMilliamps, percent, reading), WithinTolerance(error, 0.1)};
}

// A reference good to ±0.008 mA at every point: U = 0.05 % of the 16 mA span.
ReferenceInstrument Meter()
{
    return {"Bench meter", "A-17", "CAL-7781", "Kanto Metrology", "2027-03-31", std::nullopt, 0.008, 2};
}

TEST(LoopCertificateRule, SimpleAcceptanceAndAGuardBandJudgeEachPoint)
{
    // With U = 0.05 % and tolerance 0.1 %, the ratio is 0.1 / 0.05 = 2. The simple rule passes up
    // to |0.1| inclusive. The guard band passes up to |0.05|, is conditional up to |0.15|
    // inclusive, and fails beyond that (0.16).
    struct Case {
        DecisionRule rule;
        double error;
        Verdict verdict;
    } const cases[] = {
        {DecisionRule::Simple, 0.04, Verdict::Pass},       {DecisionRule::Simple, 0.1, Verdict::Pass},
        {DecisionRule::Simple, 0.12, Verdict::Fail},       {DecisionRule::GuardBand, 0.04, Verdict::Pass},
        {DecisionRule::GuardBand, -0.05, Verdict::Pass},   {DecisionRule::GuardBand, 0.07, Verdict::Conditional},
        {DecisionRule::GuardBand, -0.15, Verdict::Conditional}, {DecisionRule::GuardBand, 0.16, Verdict::Fail},
    };
    for (const Case& c : cases) {
        LoopCertificate certificate;
        certificate.range = kMilliamps;
        certificate.tolerance = 0.1;
        certificate.rule = c.rule;
        certificate.reference = Meter();
        const LoopCheckPoint point = Point(50, c.error);
        EXPECT_NEAR(certificate.Uncertainty(point), 0.05, 1e-9);
        EXPECT_NEAR(*certificate.TestUncertaintyRatio(point), 2.0, 1e-9);
        EXPECT_EQ(certificate.PointVerdict(point), c.verdict) << c.error;
    }
}

// Without a reference there is no accuracy, so the ratio is empty and U is 0. The 0.1 error at 25
// % then passes under the guard band. Once the meter supplies U = 0.05, the same 0.1 falls in the
// conditional zone.
TEST(LoopCertificateRule, AReferenceWithoutAccuracyGivesNoRatioAndAGuardBandOfNothing)
{
    LoopCertificate certificate;
    certificate.range = kMilliamps;
    certificate.rule = DecisionRule::GuardBand;
    certificate.asFound = {Point(0, 0.0), Point(25, 0.1), Point(50, 0.0), Point(75, 0.0), Point(100, 0.0)};
    EXPECT_FALSE(certificate.TestUncertaintyRatio(certificate.asFound[1]));
    EXPECT_EQ(certificate.Outcome(), Verdict::Pass);
    certificate.reference = Meter();
    EXPECT_EQ(certificate.Outcome(), Verdict::Conditional);
    certificate.asLeft = {Point(0, 0.0), Point(25, 0.0), Point(50, 0.0), Point(75, 0.3), Point(100, 0.0)};
    EXPECT_EQ(certificate.Outcome(), Verdict::Fail);  // the last pass decides
    // Largest error is taken over the as-left pass, where the 0.3 at 75 % dominates.
    EXPECT_NEAR(*LargestError(*certificate.asLeft), 0.3, 1e-9);
}

TEST(LoopCertificateRule, AReferenceExpiresTheDayAfterItsDueDate)
{
    const ReferenceInstrument meter = Meter();
    // A reference counts as expired only from the day after its due date. A reference with no due
    // date is never expired.
    EXPECT_FALSE(meter.IsExpiredOn("2027-03-31"));
    EXPECT_TRUE(meter.IsExpiredOn("2027-04-01"));
    EXPECT_FALSE(ReferenceInstrument{}.IsExpiredOn("2099-01-01"));
}

// Fills every certificate field with distinct text. It includes markup characters in the site,
// which must come out escaped, and as-left readings that differ from the as-found ones.
LoopCertificate Filled()
{
    LoopCertificate c;
    c.number = "LC-BENCH1-2026-0042";
    c.organisation = "Orvessa Service";
    c.site = "Plant 2 <north>";
    c.model = "Z9RXV";
    c.version = "1.00";
    c.tag = "FT-101";
    c.serial = "SN 4411";
    c.inputSetup = "0 … 10 V";
    c.port = "sim:Z9RXV";
    c.channel = 1;
    c.range = kMilliamps;
    c.rule = DecisionRule::GuardBand;
    c.reference = Meter();
    c.ambient = "23 °C";
    c.technician = "R. Ito";
    c.approver = "K. Sato";
    c.time = "2026-12-14 19:05:00 +09:00";
    c.foundTime = "2026-12-14 18:40:00 +09:00";
    c.leftTime = "2026-12-14 19:00:00 +09:00";
    c.asFound = {Point(0, 0.0), Point(25, 0.2), Point(50, 0.0), Point(75, 0.0), Point(100, 0.0)};
    c.asLeft = {Point(0, 0.0), Point(25, 0.01), Point(50, 0.0), Point(75, 0.0), Point(100, -0.02)};
    c.program = "Z9RCFG 1.0.0";
    return c;
}

TEST(LoopCertificateRecord, KeepsEveryFieldAndReading)
{
    const LoopCertificate c = Filled();
    // The record must give back an equal certificate, and the second case does the same for a
    // first calibration with no as-found or as-left readings. Empty text, an empty object, an
    // array, and an object holding only the format tag must all throw.
    EXPECT_EQ(CertificateFromRecord(CertificateRecordText(c)), c);
    LoopCertificate first = c;
    first.firstCalibration = true;
    first.asFound.clear();
    first.asLeft.reset();
    first.leftTime.clear();  // no as-left readings, no as-left time
    EXPECT_EQ(CertificateFromRecord(CertificateRecordText(first)), first);
    for (const char* text : {"", "{}", "[1]", R"({"format":"z9rcfg-loop-check"})"})
        EXPECT_THROW(CertificateFromRecord(text), std::runtime_error) << text;
}

TEST(LoopCertificateDocument, SaysWhatAnAuditorChecks)
{
    LoadTexts();
    LoopCertificate c = Filled();
    // The due date is set before the certificate's time, so the reference must show as EXPIRED.
    // Channel index 1 is printed as Ch2.
    c.reference.due = "2026-12-01";
    const std::string html = CertificateHtml(c, std::string(64, 'a'));
    for (const char* text : {"LC-BENCH1-2026-0042", "Orvessa Service", "Plant 2 &lt;north&gt;", "Z9RXV (DC input) 1.00", "FT-101",
                             "SN 4411", "Ch2", "CAL-7781", "Kanto Metrology", "2026-12-01", "EXPIRED", "Guard band",
                             "As found", "As left — adjusted", "18:40:00", "+0.0320", "2.0 : 1",
                             "Largest error", "23 °C", "Approved by", "K. Sato", "Performed by",
                             "The results relate only to the item calibrated.", "End of certificate"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    c.firstCalibration = true;
    c.asFound.clear();
    EXPECT_NE(CertificateHtml(c, "").find("Not applicable: first calibration."), std::string::npos);
    // Texts are global state. Switching to the Japanese file changes the input-type wording in the
    // model line, and the trailing LoadTexts() restores the default for later tests.
    LoadTexts("Japanese.lng");
    const std::string ja = CertificateHtml(c, "");
    EXPECT_NE(ja.find("Z9RXV (直流入力) 1.00"), std::string::npos);
    EXPECT_EQ(ja.find("DC input"), std::string::npos);
    LoadTexts();
}

class CertificateNumberTest : public ScratchDirTest {};

// Two threads take 20 numbers each from one counter file, and all 40 must differ. The prefix
// "bench 1" comes out as BENCH1. The 41st number, issued for a new year with no prefix, still
// continues the count as 0041. A counter file holding non-numeric text must throw rather than
// restart.
TEST_F(CertificateNumberTest, NumbersAreNeverIssuedTwiceEvenFromTwoThreads)
{
    const auto counter = m_dir / "state" / "certificates.counter";
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::thread other([&] {
        for (int k = 0; k < 20; ++k)
            b.push_back(AllocateCertificateNumber(counter, "bench 1", 2026));
    });
    for (int k = 0; k < 20; ++k)
        a.push_back(AllocateCertificateNumber(counter, "bench 1", 2026));
    other.join();
    std::set<std::string> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 40u);
    EXPECT_EQ(a.front().substr(0, 15), "LC-BENCH1-2026-");
    EXPECT_EQ(AllocateCertificateNumber(counter, "", 2027), "LC-2027-0041");
    std::ofstream(counter) << "spoilt";
    EXPECT_THROW(AllocateCertificateNumber(counter, "X", 2027), std::runtime_error);
}

TEST(CertificateSettings, AreKeptInTheUserSettings)
{
    CMemoryUserSettings store;
    CertificateSettings values;
    values.organisation = "Orvessa Service";
    values.site = "Plant 2";
    values.prefix = "BENCH1";
    values.rule = DecisionRule::GuardBand;
    // After a round trip, the reference list, the chosen index, the rule, the prefix and the
    // approver must come back equal.
    values.references = {Meter(), ReferenceInstrument{"Calibrator", "", "", "", "", 0.01, std::nullopt, 2}};
    values.chosenReference = 1;
    values.approver = "K. Sato";
    SaveCertificateSettings(store, values);
    const CertificateSettings read = LoadCertificateSettings(store);
    EXPECT_EQ(read.references, values.references);
    EXPECT_EQ(read.chosenReference, 1);
    EXPECT_EQ(read.rule, DecisionRule::GuardBand);
    EXPECT_EQ(read.prefix, "BENCH1");
    EXPECT_EQ(read.approver, "K. Sato");
    // Unreadable JSON for the reference list gives an empty list, and chosenReference falls back
    // to -1 instead of pointing past the list.
    store.WriteProfileString("Records", "References", "[spoilt");
    EXPECT_TRUE(LoadCertificateSettings(store).references.empty());
    EXPECT_EQ(LoadCertificateSettings(store).chosenReference, -1);
}

TEST(CertificateLog, TheEntryKeepsTheNumberAndBothHashes)
{
    LoadTexts();
    // Both hashes are 64 characters, the length of a hex SHA-256.
    const CertificateFiles files{"LC-2026-0007", "/tmp/c.pdf", "/tmp/c.json", std::string(64, 'b'), std::string(64, 'c')};
    ChangeEntry entry;
    entry.kind = ChangeKind::Certificate;
    // Passing true records "pass" as the first item's new value.
    entry.items = CertificateChangeItems(files, true);
    EXPECT_EQ(entry.items.at(0).newStored, "pass");
    ChangeEntry other = entry;
    other.kind = ChangeKind::Edit;
    // Only entries of kind Certificate whose number matches are returned. The Edit entry carries
    // the same items but is ignored.
    const std::vector<CertificateFiles> found = LoggedCertificates({other, entry}, "LC-2026-0007");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pdfSha256, files.pdfSha256);
    EXPECT_EQ(found[0].recordSha256, files.recordSha256);
    EXPECT_TRUE(LoggedCertificates({entry}, "LC-2026-0008").empty());
    // The record path swaps the extension for .json, or appends .json when there is none. A dot in
    // a folder name is not an extension.
    for (const auto& [pdf, json] : {std::pair{"a/c.pdf", "a/c.json"}, {"c", "c.json"}, {"a.b/c", "a.b/c.json"}})
        EXPECT_EQ(RecordPathFor(pdf), json);
}

}  // namespace
