/*
 * Tests the defaults and copying of CAdjustInfo and CCalibInfo. It also tests how StoreInputRange
 * and StoreOutputRange read a device reply of two integers into one channel's zero and full
 * values. Models 1 and 2 convert their input values according to the temperature unit argument,
 * while other models and all outputs store what was read. A reply that lacks a readable number
 * makes the store return false and keeps the old value.
 */
#include "device/adjust_info.h"
#include "device/calib_info.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(AdjustInfoTest, ANewRecord)
{
    const CAdjustInfo info;
    EXPECT_EQ(info.m_nInputChannels, 1);
    EXPECT_EQ(info.m_nOutputChannels, 1);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(info.m_nInputZero[c], 0);
        EXPECT_EQ(info.m_nInputSpan[c], 1000000);
        EXPECT_EQ(info.m_nInputZeroMin[c], -150000);
        EXPECT_EQ(info.m_nInputZeroMax[c], 150000);
        EXPECT_EQ(info.m_nInputSpanMin[c], 850000);
        EXPECT_EQ(info.m_nInputSpanMax[c], 1150000);
        EXPECT_EQ(info.m_nOutputZero[c], 0);
        EXPECT_EQ(info.m_nOutputSpan[c], 1000000);
        EXPECT_EQ(info.m_strInputUnit[c], "");
    }
    EXPECT_EQ(info.m_strOutputUnit, "%");
    EXPECT_FALSE(info.m_bValid);
    EXPECT_EQ(info.m_nModelType, 0);
}

TEST(AdjustInfoTest, ACopyKeepsEveryField)
{
    CAdjustInfo info;
    info.m_bValid = true;
    info.m_nModelType = 12;
    info.m_nInputChannels = 2;
    info.m_nInputZero = {-300, 400};
    info.m_nOutputSpan[1] = 999000;
    info.m_strInputUnit[1] = "\x80";
    // The copy is checked field by field, including the flag, model, channel count, arrays and a
    // unit string.
    const CAdjustInfo copy = info;
    EXPECT_TRUE(copy.m_bValid);
    EXPECT_EQ(copy.m_nModelType, 12);
    EXPECT_EQ(copy.m_nInputChannels, 2);
    EXPECT_EQ(copy.m_nInputZero, (std::array<int, 2>{-300, 400}));
    EXPECT_EQ(copy.m_nOutputSpan[1], 999000);
    EXPECT_EQ(copy.m_strInputUnit[1], "\x80");
}

TEST(CalibInfoTest, ANewRecordHoldsZerosAndIsNotValid)
{
    const CCalibInfo info;
    EXPECT_EQ(info.m_nInputChannels, 1);
    EXPECT_EQ(info.m_nOutputChannels, 1);
    EXPECT_FALSE(info.m_bInputValid);
    EXPECT_FALSE(info.m_bOutputValid);
    EXPECT_EQ(info.m_nModelType, 0);
    for (const auto* field : {&info.m_nStatus, &info.m_nInput0, &info.m_nInput100, &info.m_nInputDecimals,
                              &info.m_nInputLow, &info.m_nInputHigh, &info.m_nInputMinSpan, &info.m_nOutput0,
                              &info.m_nOutput100, &info.m_nOutputDecimals, &info.m_nOutputLow,
                              &info.m_nOutputHigh, &info.m_nOutputMinSpan})
        EXPECT_EQ(*field, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(info.m_strInputUnit, (std::array<std::string, 2>{}));
    EXPECT_EQ(info.m_strOutputUnit, (std::array<std::string, 2>{}));
}

// One input reply, with the model type, the temperature unit and the expected channel 1 zero and
// full values.
struct InputRangeCase {
    int modelType;
    int temperatureUnit;
    const char* reply;
    int expected0;
    int expected100;
};

// Values arrive in °C × 10000 from thermocouple (1) and RTD (2) devices.
const InputRangeCase kInputRangeCases[] = {
    {0, 1, "-1000 1000000", -1000, 1000000},          // DC input: no conversion whatever the unit
    {3, 2, "0 500000", 0, 500000},                    // model M
    {12, 1, "-250000 250000", -250000, 250000},       // model S
    {1, 0, "-2000000 13720000", -2000000, 13720000},  // °C stays
    {1, 1, "0 1000000", 320000, 2120000},             // °F: × 1.8 + 32
    {2, 1, "-1000 -3", 318200, 319995},               // °F rounds to the nearest: -5.4 → -5
    {2, 1, "-2500 1", 315500, 320002},                // 1.8 → 2
    {2, 2, "0 -2000000", 2731500, 731500},            // K: + 273.15
    {1, 2, "  100   200", 2731600, 2731700},          // blanks before and between the numbers
};

class InputRangeTest : public ::testing::TestWithParam<InputRangeCase> {};

// For unit 1, a value v becomes v × 1.8 + 320000, rounded to the nearest. So -1000 gives -1800 +
// 320000 = 318200, and -3 gives -5.4 → -5 → 319995. For unit 2, 2731500 is added, so -2000000
// gives 731500.
TEST_P(InputRangeTest, ConvertsTemperaturesIntoTheChannelUnit)
{
    const InputRangeCase& c = GetParam();
    CCalibInfo info;
    info.m_nModelType = c.modelType;
    // Channel 1 is stored while channel 0 must stay at its default of 0.
    EXPECT_TRUE(info.StoreInputRange(1, c.reply, c.temperatureUnit));
    EXPECT_EQ(info.m_nInput0[1], c.expected0);
    EXPECT_EQ(info.m_nInput100[1], c.expected100);
    EXPECT_EQ(info.m_nInput0[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputRangeTest, ::testing::ValuesIn(kInputRangeCases));

TEST(CalibInfoTest, OutputValuesAreNeverConverted)
{
    CCalibInfo info;
    info.m_nModelType = 1;
    // Model 1 would convert an input, but the output values 40000 and 200000 are stored unchanged.
    EXPECT_TRUE(info.StoreOutputRange(0, "40000 200000"));
    EXPECT_EQ(info.m_nOutput0[0], 40000);
    EXPECT_EQ(info.m_nOutput100[0], 200000);
}

struct PartialReplyCase {
    const char* reply;
    int expected0;
    int expected100;
};

// Reading stops at the first number that cannot be read. An out-of-range first number leaves both
// values alone, even though 3 follows.
const PartialReplyCase kPartialReplies[] = {
    {"", 11, 22},
    {"abc", 11, 22},
    {"5", 5, 22},
    {"5 x", 5, 22},
    {"99999999999 3", 11, 22},  // out of range for an int: not read
};

class PartialReplyTest : public ::testing::TestWithParam<PartialReplyCase> {};

TEST_P(PartialReplyTest, NumbersMissingFromTheReplyKeepTheirValue)
{
    const PartialReplyCase& c = GetParam();
    CCalibInfo info;
    // Model 2 with unit 0 applies no conversion, so a read 5 is stored as 5.
    info.m_nModelType = 2;
    info.m_nInput0[0] = info.m_nOutput0[0] = 11;
    info.m_nInput100[0] = info.m_nOutput100[0] = 22;
    EXPECT_FALSE(info.StoreInputRange(0, c.reply, 0));
    EXPECT_FALSE(info.StoreOutputRange(0, c.reply));
    EXPECT_EQ(info.m_nInput0[0], c.expected0);
    EXPECT_EQ(info.m_nInput100[0], c.expected100);
    EXPECT_EQ(info.m_nOutput0[0], c.expected0);
    EXPECT_EQ(info.m_nOutput100[0], c.expected100);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartialReplyTest, ::testing::ValuesIn(kPartialReplies));

}  // namespace
