/*
 * Checks the loop-check arithmetic and how it builds up. An expected reading and a span error in
 * percent feed an inclusive tolerance test. A pass of five steps passes only when every step's
 * reading is within, and a certificate, decided by its as-left points, renders as HTML with its
 * text escaped.
 */
#include "records/certificate.h"
#include "records/loop_check.h"
#include "records/report_html.h"

#include "records_test_support.h"

#include <gtest/gtest.h>

namespace {

const LoopRange kMilliamps{4, 20, "mA"};

TEST(LoopCheck, ExpectedReadingsAndErrorsInPercentOfSpan)
{
    struct Case {
        LoopRange range;
        int percent;
        double reading;
        double expected;
        double error;
    };
    // Span error is the deviation as a percent of the span. On 4 … 20 mA the span is 16 mA, so
    // 8.016 at 25 % gives 0.016 / 16 = 0.1 % and 20.32 at 100 % gives 2 %. On 10 … 0 V, 25 % is 10
    // - 2.5 = 7.5 V.
    const Case cases[] = {
        {kMilliamps, 0, 4.0, 4.0, 0.0},
        {kMilliamps, 25, 8.016, 8.0, 0.1},
        {kMilliamps, 50, 11.984, 12.0, -0.1},
        {kMilliamps, 100, 20.32, 20.0, 2.0},
        {{0, 10, "V"}, 75, 7.49, 7.5, -0.1},
        {{10, 0, "V"}, 25, 7.5, 7.5, 0.0},  // a falling range
        {{-10, 10, "V"}, 50, 0.02, 0.0, 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ExpectedReading(c.range, c.percent), c.expected) << c.percent;
        EXPECT_NEAR(SpanError(c.range, c.percent, c.reading), c.error, 1e-9) << c.percent << " " << c.reading;
    }
    // A range whose ends are equal has no span to take a percent of, so it is refused.
    EXPECT_THROW(SpanError({5, 5, "mA"}, 50, 5), std::invalid_argument);
}

TEST(LoopCheck, TheToleranceEdgePassesAndAnythingBeyondFails)
{
    struct Case {
        double reading;  // at 0 % of 4 … 20 mA; 0.016 mA is 0.1 % of span
        bool pass;
    };
    // These cases hold only with kDefaultLoopTolerance at 0.1 % and an inclusive limit: exactly
    // ±0.016 mA passes, and a ten-millionth more fails.
    const Case cases[] = {{4.016, true}, {3.984, true}, {4.0160001, false}, {3.9839999, false}, {4.0, true}, {4.1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(WithinTolerance(SpanError(kMilliamps, 0, c.reading), kDefaultLoopTolerance), c.pass) << c.reading;
    EXPECT_TRUE(WithinTolerance(0.0, 0.0));
    EXPECT_FALSE(WithinTolerance(1e-6, 0.0));
}

TEST(LoopCheck, APassWalksTheFiveStepsAndPassesOnlyWhenEveryStepIsWithin)
{
    CLoopCheckPass pass(kMilliamps, kDefaultLoopTolerance);
    ASSERT_EQ(pass.Points().size(), 5u);
    EXPECT_EQ(pass.NextStep(), 0u);
    const double readings[] = {4.001, 8.0, 12.016, 15.99, 20.0};
    for (std::size_t step = 0; step < 5; ++step) {
        EXPECT_FALSE(pass.Passed());
        pass.EnterReading(step, readings[step]);
    }
    EXPECT_TRUE(pass.IsComplete());
    EXPECT_TRUE(pass.Passed());
    // Entering a step again replaces its reading: 15.9 against 16 is -0.625 %, so that point and
    // the whole pass now fail.
    pass.EnterReading(3, 15.9);
    EXPECT_FALSE(pass.Points()[3].pass);
    EXPECT_FALSE(pass.Passed());
    EXPECT_THROW(CLoopCheckPass({4, 4, "mA"}, 0.1), std::invalid_argument);
}

TEST(LoopCheck, ReadingsAreTypedNumbersWithAPoint)
{
    // Surrounding blanks and a leading plus are accepted; a decimal comma, empty text, letters, an
    // exponent and nan all give no value.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"12.016", 12.016}, {" -0.5 ", -0.5}, {"+4", 4.0}, {"4,016", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1e3", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseReading(text), expected) << text;
}

TEST(LoopCertificate, TheLastPassDecidesAndTheDocumentSaysWhatWasChecked)
{
    LoadTexts();
    CLoopCheckPass found(kMilliamps, 0.1);
    CLoopCheckPass left(kMilliamps, 0.1);
    for (std::size_t step = 0; step < 5; ++step) {
        // Only as-found step 2 is off: 0.048 mA of a 16 mA span is 0.3 %, beyond the 0.1 %
        // tolerance, so that pass fails.
        found.EnterReading(step, found.Points()[step].expected + (step == 2 ? 0.048 : 0.0));
        left.EnterReading(step, left.Points()[step].expected);
    }
    LoopCertificate certificate;
    certificate.model = "Z9RXV";
    certificate.version = "1.00";
    certificate.range = kMilliamps;
    certificate.reference.name = "Bench meter <A-17>";
    certificate.technician = "R. Ito";
    certificate.asFound = found.Points();
    EXPECT_FALSE(certificate.Passed());
    certificate.asLeft = left.Points();
    EXPECT_TRUE(certificate.Passed());
    const std::string html = CertificateHtml(certificate, "");
    // The document must show the reference name escaped, the 0.3 % error signed with three
    // decimals, and the 50 % expected value with four.
    for (const char* text : {"Z9RXV (DC input) 1.00", "Bench meter &lt;A-17&gt;", "R. Ito", "As found", "As left",
                             "+0.300 %", "12.0000", "PASS"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
}

}  // namespace
