/*
 * Drives the simulated DC-input device through SimHost, comparing each reply line whole. Item
 * takes a channel, an item and the data sent after "D", while Ask sends one raw line to whatever
 * channel and item are still selected, so a bare "D" reads back a write. Cases cover defaults,
 * per-channel writes, shared device items, raw unit bytes, refusals that answer "E" and change
 * nothing, table points committed by W, and identification of other codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_host.h"

namespace {

struct ItemCase {
    int item;
    std::string data;      // sent after "D"
    std::string expected;  // whole reply line
};

// Lets a failing parameter show as its item and data line instead of raw bytes.
void PrintTo(const ItemCase& c, std::ostream* os)
{
    *os << "item " << c.item << " D" << c.data;
}

class DcInputDefaults : public ::testing::TestWithParam<ItemCase> {};

TEST_P(DcInputDefaults, EachChannelAnswersItsDefault)
{
    SimHost host;
    for (int channel : {1, 2})
        EXPECT_EQ(host.Item(channel, GetParam().item, GetParam().data), GetParam().expected) << "channel " << channel;
}

// Item 90 answers with the model code for data 0 and with code and version for data 2; items 80
// and 83 are read with a selecting letter.
INSTANTIATE_TEST_SUITE_P(
    Items, DcInputDefaults,
    ::testing::Values(ItemCase{1, "", "D0"}, ItemCase{11, "", "D0"}, ItemCase{12, "", "D40000 200000"},
                      ItemCase{14, "", "D0 1000000"}, ItemCase{16, "", "D2"}, ItemCase{17, "", "D63"},
                      ItemCase{18, "", "D0"}, ItemCase{19, "", "D40000 200000"}, ItemCase{79, "", "D0"},
                      ItemCase{80, "Z", "D 0 0 1000000"}, ItemCase{82, "", "D 0"}, ItemCase{83, "S", "D 1000000"},
                      ItemCase{84, "", "D\xD0"}, ItemCase{88, "", "D0"}, ItemCase{90, "0", "DZ9RXV"},
                      ItemCase{90, "2", "DZ9RXV 1.00"}, ItemCase{91, "", "D0"}, ItemCase{92, "", "D4"},
                      ItemCase{93, "", "D10"}, ItemCase{94, "", "D4"}, ItemCase{95, "", "D0"},
                      ItemCase{98, "", "D40000 200000"}, ItemCase{99, "", "D40000 200000"}));

struct WriteCase {
    int item;
    std::string write;  // sent after "D"
    std::string read;   // sent after "D" to read back
    std::string expected;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << "item " << c.item << " D" << c.write;
}

class DcInputWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DcInputWrites, ChannelTwoKeepsWhatWasWrittenAndChannelOneItsDefault)
{
    const WriteCase& c = GetParam();
    SimHost host;
    std::string before = host.Item(1, c.item, c.read);
    EXPECT_EQ(host.Item(2, c.item, c.write), "D");
    // The bare read reaches channel 2's item, which the write left selected; channel 1 is then
    // checked against its value from before the write.
    EXPECT_EQ(host.Ask("D" + c.read), c.expected);
    EXPECT_EQ(host.Item(1, c.item, c.read), before);
}

// Item 80 holds three numbers: a Z write sets the first two and leaves 1000000, and an S write
// sets only the third, e.g. S950000 reads back as 0 0 950000.
INSTANTIATE_TEST_SUITE_P(
    Items, DcInputWrites,
    ::testing::Values(WriteCase{11, "1", "", "D1"}, WriteCase{12, "-100000 100000", "", "D-100000 100000"},
                      WriteCase{14, "-500 99900", "", "D-500 99900"}, WriteCase{16, "5", "", "D5"},
                      WriteCase{17, "67", "", "D67"}, WriteCase{18, "2", "", "D2"},
                      WriteCase{19, "-50000 50000", "", "D-50000 50000"}, WriteCase{79, "30", "", "D30"},
                      WriteCase{80, "ZZ-500 7", "Z", "D -500 7 1000000"}, WriteCase{80, "S950000", "Z", "D 0 0 950000"},
                      WriteCase{82, "-1234", "", "D -1234"}, WriteCase{83, "S1050000", "S", "D 1050000"},
                      WriteCase{84, "kg/h", "", "Dkg/h"}, WriteCase{95, "1", "", "D1"}));

TEST(DcInputProtocol, ChannelSelectionAnswersEnterItem)
{
    SimHost host;
    // The channel number is accepted with one to three digits, leading zeros included.
    EXPECT_EQ(host.Ask("G01"), "Denter item");
    EXPECT_EQ(host.Ask("G2"), "Denter item");
    EXPECT_EQ(host.Ask("G002"), "Denter item");
}

TEST(DcInputProtocol, DeviceItemsAreSharedByBothChannelSpaces)
{
    SimHost host;
    // Writing these items on channel 2 and reading them on channel 1 shows that one value serves
    // both.
    for (int item : {1, 88, 91, 92, 93, 94})
        ASSERT_EQ(host.Item(2, item, "3"), "D") << item;
    for (int item : {1, 88, 91, 92, 93, 94})
        EXPECT_EQ(host.Item(1, item), "D3") << item;
}

TEST(DcInputProtocol, UserUnitKeepsSpecialBytes)
{
    SimHost host;
    // Bytes above 0x7F and a backslash are stored and returned untouched; link index 0 is channel
    // 1.
    const std::string unit = "\x80m\x87\xD0\\x";
    EXPECT_EQ(host.Item(1, 84, unit), "D");
    EXPECT_EQ(host.Ask("D"), "D" + unit);
    EXPECT_EQ(host.link.Text(0, 84), unit);
}

TEST(DcInputProtocol, WriteAcknowledgesWithALoneD)
{
    SimHost host;
    EXPECT_EQ(host.Item(1, 12, "50000 150000"), "D");
    EXPECT_EQ(host.link.Numbers(0, 12), (std::vector<int>{50000, 150000}));
}

struct RefusedCase {
    std::string name;
    std::vector<std::string> commands;  // the last one is refused
};

class DcInputRefusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DcInputRefusals, AnswerEAndChangeNothing)
{
    SimHost host;
    const auto& commands = GetParam().commands;
    // Every command before the last must be accepted, so the "E" comes from the last one alone.
    for (std::size_t i = 0; i + 1 < commands.size(); ++i)
        ASSERT_NE(host.Ask(commands[i]), "E") << commands[i];
    EXPECT_EQ(host.Ask(commands.back()), "E");
    EXPECT_EQ(host.link.Numbers(0, 12), (std::vector<int>{40000, 200000}));
    EXPECT_EQ(host.link.Text(0, 84), "\xD0");
}

// Selecting a channel again forgets the selected item; 2147483648 is one past the largest int; a
// plus sign, a double blank or a trailing letter breaks a number pair.
INSTANTIATE_TEST_SUITE_P(
    Commands, DcInputRefusals,
    ::testing::Values(RefusedCase{"ChannelThree", {"G03"}}, RefusedCase{"ChannelZero", {"G00"}},
                      RefusedCase{"ChannelNotANumber", {"Gx"}}, RefusedCase{"EmptyLine", {""}},
                      RefusedCase{"UnknownCommand", {"X12"}}, RefusedCase{"ItemOfOtherModels", {"G01", "I09"}},
                      RefusedCase{"ItemNotANumber", {"G01", "I1x"}}, RefusedCase{"DataWithoutItem", {"G01", "D"}},
                      RefusedCase{"ItemForgottenByChannelSelection", {"G01", "I12", "G01", "D"}},
                      RefusedCase{"OneNumberForAPair", {"G01", "I12", "D5"}},
                      RefusedCase{"ThreeNumbersForAPair", {"G01", "I12", "D1 2 3"}},
                      RefusedCase{"DoubleBlank", {"G01", "I12", "D1  2"}},
                      RefusedCase{"TrailingLetter", {"G01", "I12", "D1 2x"}},
                      RefusedCase{"PlusSign", {"G01", "I12", "D+1 2"}},
                      RefusedCase{"BeyondInt", {"G01", "I12", "D1 2147483648"}},
                      RefusedCase{"WriteToStatus", {"G01", "I00", "D5"}},
                      RefusedCase{"WriteToLiveInput", {"G01", "I04", "D5"}},
                      RefusedCase{"IdentificationOther", {"G01", "I90", "D1"}},
                      RefusedCase{"UnitOfFourteen", {"G01", "I84", "D12345678901234"}},
                      RefusedCase{"AdjustUnknownLetter", {"G01", "I80", "DQ"}},
                      RefusedCase{"OutputSpanWithoutS", {"G01", "I83", "D1000000"}}),
    [](const auto& info) { return info.param.name; });

TEST(DcInputTable, WrittenPointsAreStoredOnlyByW)
{
    SimHost host;
    // Z3 sets a pending point count for channel 2's table; the stored table keeps its two points
    // until W.
    ASSERT_EQ(host.Item(2, 97, "Z3"), "D");
    EXPECT_EQ(host.Ask("DX2D500000"), "D");
    EXPECT_EQ(host.Ask("DY2D-50000"), "D");
    EXPECT_EQ(host.link.TableSize(1), 2);
    EXPECT_EQ(host.link.TablePoint(1, 2, false), 0);
    // W commits the count and the pending point 2 together; channel 1's table stays at two points.
    EXPECT_EQ(host.Ask("DW"), "D");
    EXPECT_EQ(host.link.TableSize(1), 3);
    EXPECT_EQ(host.link.TablePoint(1, 2, false), 500000);
    EXPECT_EQ(host.link.TablePoint(1, 2, true), -50000);
    EXPECT_EQ(host.link.TableSize(0), 2);
}

TEST(DcInputTable, ReadSequenceReturnsTheStoredTable)
{
    SimHost host;
    // Z5 and point 110 are committed together by the first W.
    host.Item(1, 97, "Z5");
    host.Ask("DX110D1050000");
    host.Ask("DW");
    host.Ask("DZ7");  // not stored: R discards it
    EXPECT_EQ(host.Ask("DR"), "D");
    EXPECT_EQ(host.Ask("DZ"), "D5");
    EXPECT_EQ(host.Ask("DR"), "D");
    // Points 0 and 1 were never written; point 110 holds the written X value and a zero Y.
    EXPECT_EQ(host.Ask("DX0"), "D-50000");
    EXPECT_EQ(host.Ask("DY1"), "D1050000");
    EXPECT_EQ(host.Ask("DX110"), "D1050000");
    EXPECT_EQ(host.Ask("DY110"), "D0");
}

TEST(DcInputTable, PointsOutsideTheTableAreRefused)
{
    SimHost host;
    host.Item(1, 97, "R");
    // After R, indices past 110, negative, missing or non-numeric indices, an X with an empty
    // value, and an unknown letter are all refused.
    for (const char* command : {"DX111", "DX-1", "DY111D5", "DX", "DXaD5", "DX1D", "DQ"})
        EXPECT_EQ(host.Ask(command), "E") << command;
}

TEST(DcInputIdentification, TheMinusTwoFormReportsItself)
{
    SimHost host(z9sim::SimOptions{.modelCode = "Z9RXV-2", .faults = {}, .log = nullptr});
    EXPECT_EQ(host.Item(1, 90, "2"), "DZ9RXV-2 1.00");
    EXPECT_EQ(host.Ask("D0"), "DZ9RXV-2");
}

TEST(DcInputIdentification, AnUnknownCodeIsReportedWithDcInputItems)
{
    // A code the simulator does not know is still reported as given and answers with the DC-input
    // defaults.
    SimHost host(z9sim::SimOptions{.modelCode = "Z9RXQ", .faults = {}, .log = nullptr});
    EXPECT_FALSE(z9sim::IsKnownModel("Z9RXQ"));
    EXPECT_EQ(host.link.ModelCode(), "Z9RXQ");
    EXPECT_EQ(host.Item(1, 90, "2"), "DZ9RXQ 1.00");
    EXPECT_EQ(host.Item(1, 12), "D40000 200000");
}

}  // namespace
