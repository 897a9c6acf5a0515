/*
 * Tests CheckCapturedRange, which checks the zero and full values captured for one channel of a
 * CCalibInfo. When it refuses them, it throws CPrivateException with a formatted resource message.
 * Record fills only channel 1, and Check turns the exception into its message text, or an empty
 * string when the values are accepted. Message builds the expected text from the English
 * resources, which are loaded once for the suite.
 */
#include "maintenance/calib_check.h"

#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CalibCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }

    // A DC input channel 1 with low 0, high 20 mA and a minimum span of 1 mA (3 decimals).
    static CCalibInfo Record(CalibDirection direction, int cap0, int cap100)
    {
        CCalibInfo r;
        // One fill serves both directions, so input and output share one case table. Values are in
        // units of 1/10000, so 200000 is 20.000 with 3 decimals.
        auto fill = [&](auto& v0, auto& v100, auto& low, auto& high, auto& minSpan, auto& decimals) {
            v0[1] = cap0;
            v100[1] = cap100;
            low[1] = 0;
            high[1] = 200000;
            minSpan[1] = 10000;
            decimals[1] = 3;
        };
        if (direction == CalibDirection::Input)
            fill(r.m_nInput0, r.m_nInput100, r.m_nInputLow, r.m_nInputHigh, r.m_nInputMinSpan, r.m_nInputDecimals);
        else
            fill(r.m_nOutput0, r.m_nOutput100, r.m_nOutputLow, r.m_nOutputHigh, r.m_nOutputMinSpan,
                 r.m_nOutputDecimals);
        return r;
    }

    static std::string Check(const CCalibInfo& r, CalibDirection direction)
    {
        try {
            CheckCapturedRange(r, direction, 1, "Zero", "Full");
        } catch (const CPrivateException& e) {
            return e.Message();
        }
        return "";
    }

    static std::string Message(const char* key, std::string_view a, std::string_view b, std::string_view c)
    {
        return FormatInserts(g_pResourceDatabase->GetMessageText(key), {a, b, c});
    }
};

struct RangeCase {
    int cap0;
    int cap100;
    const char* key;  // null: accepted
    const char* inserts[3];
};

const RangeCase kRangeCases[] = {
    {0, 10000, nullptr, {}},             // at low, exactly the minimum span
    {190000, 200000, nullptr, {}},       // at high − minimum span and at high
    {0, 200000, nullptr, {}},
    {-1, 200000, "IDS_MSG_OVER_RANGE", {"Zero", "0.000", "19.000"}},
    {190001, 200000, "IDS_MSG_OVER_RANGE", {"Zero", "0.000", "19.000"}},
    {0, 9999, "IDS_MSG_OVER_RANGE", {"Full", "1.000", "20.000"}},
    {0, 200001, "IDS_MSG_OVER_RANGE", {"Full", "1.000", "20.000"}},
    {50000, 59999, "IDS_MSG_INVALID_0_100_VAL", {"Zero", "Full", "1.000"}},
    {100000, 20000, "IDS_MSG_INVALID_0_100_VAL", {"Zero", "Full", "1.000"}},
};

TEST_F(CalibCheckTest, InputAndOutputRulesWithInclusiveBounds)
{
    for (const CalibDirection direction : {CalibDirection::Input, CalibDirection::Output})
        for (const RangeCase& c : kRangeCases) {
            const std::string expected =
                c.key ? Message(c.key, c.inserts[0], c.inserts[1], c.inserts[2]) : std::string();
            EXPECT_EQ(Check(Record(direction, c.cap0, c.cap100), direction), expected)
                << c.cap0 << " " << c.cap100;
        }
}

TEST_F(CalibCheckTest, TheAngleInputChecksOnlyTheTurnToTheFullPosition)
{
    // Model 12 accepts a zero of 3000000, far beyond high, and a full of exactly the minimum span.
    // One less is refused with the angle message.
    CCalibInfo r = Record(CalibDirection::Input, 3000000, 10000);
    r.m_nModelType = 12;
    EXPECT_EQ(Check(r, CalibDirection::Input), "");
    r.m_nInput100[1] = 9999;
    EXPECT_EQ(Check(r, CalibDirection::Input), Message("IDS_MSG_INVALID_0_100_DEG", "Zero", "Full", "1.000"));
    // Its output keeps the ordinary rules.
    CCalibInfo out = Record(CalibDirection::Output, -1, 200000);
    out.m_nModelType = 12;
    EXPECT_EQ(Check(out, CalibDirection::Output), Message("IDS_MSG_OVER_RANGE", "Zero", "0.000", "19.000"));
}

TEST_F(CalibCheckTest, ExtremeDeviceNumbersAreCheckedWithoutOverflow)
{
    // Both values are out of range, and the zero message is expected, so zero is checked before
    // full.
    const CCalibInfo r = Record(CalibDirection::Input, -2147483647 - 1, 2147483647);
    EXPECT_EQ(Check(r, CalibDirection::Input), Message("IDS_MSG_OVER_RANGE", "Zero", "0.000", "19.000"));
    // Wide limits and a reversed pair whose difference, full − zero, does not fit in an int. The
    // check must still refuse the pair.
    CCalibInfo wide = r;
    wide.m_nInputLow[1] = -2147483647 - 1;
    wide.m_nInputHigh[1] = 2147483647;
    wide.m_nInputMinSpan[1] = 0;
    wide.m_nInput0[1] = 2147483647;
    wide.m_nInput100[1] = -2147483647 - 1;
    EXPECT_EQ(Check(wide, CalibDirection::Input).empty(), false);
}

}  // namespace
