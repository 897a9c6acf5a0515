/*
 * Builds the parameter item tables of five models at compile time and returns a pointer to each.
 * Per-channel items are written once as ChannelRow pairs that hold both channel ids. BuildTable
 * expands a model's row list into all channel-1 records, then all channel-2 records. It then
 * appends the shared display, table and device-info groups in argument order and closes the table
 * with a terminator record. Nothing is built at run time: each accessor only hands out the start
 * of a constant array.
 */
#include "model/par_items.h"

#include <array>

namespace {

// A row of the channel groups: group 1 repeats group 0 with the channel-2 ids.
struct ChannelRow {
    // Id used for the PAR_GROUP_CHANNEL1 record. The channel-2 id in nId2 is not always nId1 + 1:
    // the zero and span rows step by 2, for example 10000 pairs with 10002.
    int nId1;
    int nId2;
    // Key of the caption text. Several rows can share ids and differ only here.
    std::string_view strCaptionKey;
    int nKind;
};

constexpr ChannelRow kUnitHeading{65009, 65010, "IDS_CAP_UNIT", PAR_KIND_HEADING};
constexpr ChannelRow kInputUnit{100, 101, "IDS_CAP_INPUT_UNIT", PAR_KIND_LIST};
constexpr ChannelRow kInputHeading{65000, 65001, "IDS_CAP_INPUT", PAR_KIND_HEADING};
constexpr ChannelRow kInputType{0, 50, "IDS_CAP_INPUT_TYPE", PAR_KIND_LIST};
constexpr ChannelRow kPosition0{150, 151, "IDS_CAP_INPUT_POSITION0", PAR_KIND_TEXT};
constexpr ChannelRow kPosition100{152, 153, "IDS_CAP_INPUT_POSITION100", PAR_KIND_TEXT};
constexpr ChannelRow kRotatingDirection{158, 159, "IDS_CAP_ROTATING_DIRECTION", PAR_KIND_LIST};
constexpr ChannelRow kInputScale0{1, 51, "IDS_CAP_INPUT_SCALE0", PAR_KIND_TEXT};
constexpr ChannelRow kInputScale100{2, 52, "IDS_CAP_INPUT_SCALE100", PAR_KIND_TEXT};
constexpr ChannelRow kDisplayScale0{3, 53, "IDS_CAP_INPUT_DISPLAY_SCALE0", PAR_KIND_TEXT};
constexpr ChannelRow kDisplayScale100{4, 54, "IDS_CAP_INPUT_DISPLAY_SCALE100", PAR_KIND_TEXT};
constexpr ChannelRow kDecimalPoint{5, 55, "IDS_CAP_INPUT_DECIMAL_POINT", PAR_KIND_LIST};
// Shares ids 5/55 with kDecimalPoint and differs only in caption key. The R and T tables list this
// row, while V, M and S list kDecimalPoint, so the same ids get a different caption per model.
constexpr ChannelRow kDecimalPointTemp{5, 55, "IDS_CAP_INPUT_DECIMAL_POINT_R", PAR_KIND_LIST};
constexpr ChannelRow kScalingUnit{6, 56, "IDS_CAP_INPUT_SCALLING_UNIT", PAR_KIND_LIST};
constexpr ChannelRow kUserUnit{7, 57, "IDS_CAP_INPUT_SCALLING_USER", PAR_KIND_TEXT};
constexpr ChannelRow kBurnoutType{102, 103, "IDS_CAP_BO_TYPE", PAR_KIND_LIST};
constexpr ChannelRow kWiring{106, 107, "IDS_CAP_INPUT_WIRE", PAR_KIND_LIST};
constexpr ChannelRow kWireResistance{104, 105, "IDS_CAP_WIRE_RESIST", PAR_KIND_TEXT};
constexpr ChannelRow kColdJunction{108, 109, "IDS_CAP_CJC", PAR_KIND_LIST};
constexpr ChannelRow kColdJunctionTemp{110, 111, "IDS_CAP_CJM_TEMP", PAR_KIND_TEXT};
constexpr ChannelRow kOutputHeading{65002, 65003, "IDS_CAP_OUTPUT", PAR_KIND_HEADING};
constexpr ChannelRow kOutputType{1000, 1050, "IDS_CAP_OUTPUT_TYPE", PAR_KIND_LIST};
constexpr ChannelRow kOutputScale0{1001, 1051, "IDS_CAP_OUTPUT_SCALE0", PAR_KIND_TEXT};
constexpr ChannelRow kOutputScale100{1002, 1052, "IDS_CAP_OUTPUT_SCALE100", PAR_KIND_TEXT};
constexpr ChannelRow kOverrange0{160, 161, "IDS_CAP_OVERRANGE_OUTPUT0", PAR_KIND_TEXT};
constexpr ChannelRow kOverrange100{162, 163, "IDS_CAP_OVERRANGE_OUTPUT100", PAR_KIND_TEXT};
constexpr ChannelRow kAdjustHeading{65004, 65005, "IDS_CAP_ADJUST", PAR_KIND_HEADING};
constexpr ChannelRow kFilterTime{8, 58, "IDS_CAP_FILTER_TIME", PAR_KIND_TEXT};
// The input and output zero and span ids are interleaved: channel 1 takes 10000, 10001, 10004 and
// 10005, and channel 2 takes the same ids plus 2.
constexpr ChannelRow kInputZero{10000, 10002, "IDS_CAP_INPUT_ZERO", PAR_KIND_TEXT};
constexpr ChannelRow kInputSpan{10001, 10003, "IDS_CAP_INPUT_SPAN", PAR_KIND_TEXT};
constexpr ChannelRow kOutputZero{10004, 10006, "IDS_CAP_OUTPUT_ZERO", PAR_KIND_TEXT};
constexpr ChannelRow kOutputSpan{10005, 10007, "IDS_CAP_OUTPUT_SPAN", PAR_KIND_TEXT};

// Display rows are single records rather than channel pairs. Every table appends them right after
// the channel-2 records.
constexpr std::array kDisplayGroup{
    PAR_ITEM{PAR_GROUP_DISPLAY, 65008, "IDS_CAP_DISPLAY", PAR_KIND_HEADING},
    PAR_ITEM{PAR_GROUP_DISPLAY, 23000, "IDS_CAP_DISPLAY_SETTING_UP", PAR_KIND_LIST},
    PAR_ITEM{PAR_GROUP_DISPLAY, 23001, "IDS_CAP_DISPLAY_SETTING_LOW", PAR_KIND_LIST},
    PAR_ITEM{PAR_GROUP_DISPLAY, 23002, "IDS_CAP_CHANNEL_ENABLE", PAR_KIND_LIST},
    PAR_ITEM{PAR_GROUP_DISPLAY, 23003, "IDS_CAP_BRIGHTNESS", PAR_KIND_LIST},
    PAR_ITEM{PAR_GROUP_DISPLAY, 23004, "IDS_CAP_DISPLAY_TIMEOUT", PAR_KIND_TEXT},
};

// Both groups repeat the same caption keys and differ only in group and ids. Only the V, M and S
// tables include them.
constexpr std::array kTableGroups{
    PAR_ITEM{PAR_GROUP_TABLE1, 65006, "IDS_CAP_XY_LINEA", PAR_KIND_HEADING},
    PAR_ITEM{PAR_GROUP_TABLE1, 20000, "IDS_CAP_LINEARIZER", PAR_KIND_LIST},
    PAR_ITEM{PAR_GROUP_TABLE1, 20001, "IDS_CAP_TABLE_SIZE", PAR_KIND_TEXT},
    PAR_ITEM{PAR_GROUP_TABLE2, 65007, "IDS_CAP_XY_LINEA", PAR_KIND_HEADING},
    PAR_ITEM{PAR_GROUP_TABLE2, 21000, "IDS_CAP_LINEARIZER", PAR_KIND_LIST},
    PAR_ITEM{PAR_GROUP_TABLE2, 21001, "IDS_CAP_TABLE_SIZE", PAR_KIND_TEXT},
};

// Every device-info record is read-only and in the device-info group; only the id and the caption
// key vary.
constexpr PAR_ITEM DeviceInfo(int id, std::string_view captionKey)
{
    return {PAR_GROUP_DEVICE_INFO, id, captionKey, PAR_KIND_READ_ONLY};
}

constexpr PAR_ITEM kInput1Value = DeviceInfo(60000, "IDS_DEVINFO_INPUT1_VALUE");
constexpr PAR_ITEM kOutput1Value = DeviceInfo(60001, "IDS_DEVINFO_OUTPUT1_VALUE");
constexpr PAR_ITEM kError1 = DeviceInfo(61001, "IDS_DEVINFO_ERROR1");
constexpr PAR_ITEM kInput2Value = DeviceInfo(60002, "IDS_DEVINFO_INPUT2_VALUE");
constexpr PAR_ITEM kOutput2Value = DeviceInfo(60003, "IDS_DEVINFO_OUTPUT2_VALUE");
constexpr PAR_ITEM kError2 = DeviceInfo(61002, "IDS_DEVINFO_ERROR2");
constexpr PAR_ITEM kStatus = DeviceInfo(61000, "IDS_DEVINFO_STATUS");
constexpr PAR_ITEM kModel = DeviceInfo(61003, "IDS_DEVINFO_MODEL");
constexpr PAR_ITEM kSoftVersion = DeviceInfo(61004, "IDS_DEVINFO_SOFT_VERSION");

// The group used by V, M and S. R and T use variants that insert extra readings after each
// channel's input value.
constexpr std::array kDeviceInfoGroup{
    kInput1Value, kOutput1Value, kError1, kInput2Value, kOutput2Value, kError2, kStatus, kModel, kSoftVersion,
};
// Adds the RTD resistance readings 60004 and 60005, one after each channel's input value, which
// gives 11 records.
constexpr std::array kDeviceInfoGroupR{
    kInput1Value, DeviceInfo(60004, "IDS_DEVINFO_RTD_RESIST1"), kOutput1Value, kError1,
    kInput2Value, DeviceInfo(60005, "IDS_DEVINFO_RTD_RESIST2"), kOutput2Value, kError2,
    kStatus,      kModel,                                       kSoftVersion,
};
// Adds the CJM and TC voltage readings per channel. The channel-2 ids are the channel-1 ids plus 1
// (60006/60007 and 60008/60009), which gives 13 records.
constexpr std::array kDeviceInfoGroupT{
    kInput1Value, DeviceInfo(60006, "IDS_DEVINFO_CJM1"), DeviceInfo(60008, "IDS_DEVINFO_TC_VOLTAGE1"),
    kOutput1Value, kError1,
    kInput2Value, DeviceInfo(60007, "IDS_DEVINFO_CJM2"), DeviceInfo(60009, "IDS_DEVINFO_TC_VOLTAGE2"),
    kOutput2Value, kError2,
    kStatus,      kModel,                                kSoftVersion,
};

// Groups 0 and 1 from the channel rows, then the other groups, then the terminator.
template <std::size_t NChannel, std::size_t... NTail>
constexpr auto BuildTable(const std::array<ChannelRow, NChannel>& channel, const std::array<PAR_ITEM, NTail>&... tails)
{
    // The size counts exactly what is written. For kTableV, 19 channel rows give 38 records and
    // the tails give 6 + 6 + 9 = 21, so with the terminator the table holds 60. The {}
    // value-initializes every element, as constexpr evaluation requires.
    std::array<PAR_ITEM, 2 * NChannel + (NTail + ... + 0) + 1> table{};
    std::size_t i = 0;
    // Groups form the outer loop, so every channel-1 record precedes every channel-2 record, each
    // with the id chosen for its group.
    for (int group : {PAR_GROUP_CHANNEL1, PAR_GROUP_CHANNEL2})
        for (const ChannelRow& row : channel)
            table[i++] = {group, group == PAR_GROUP_CHANNEL1 ? row.nId1 : row.nId2, row.strCaptionKey, row.nKind};
    (
        [&] {
            // The comma fold runs one lambda per tail, left to right, so the groups are appended
            // in the order the arguments are passed.
            for (const PAR_ITEM& row : tails)
                table[i++] = row;
        }(),
        ...);
    // Here i equals the last index, because the size added exactly one slot beyond the copied
    // records. The empty caption key marks the end of the table.
    table[i] = {0, 0, "", PAR_KIND_HEADING};
    return table;
}

// The DC-input list: 19 rows, giving 60 records.
constexpr auto kTableV = BuildTable(
    std::array{kInputHeading, kInputType, kInputScale0, kInputScale100, kDisplayScale0, kDisplayScale100,
               kDecimalPoint, kScalingUnit, kUserUnit, kOutputHeading, kOutputType, kOutputScale0,
               kOutputScale100, kAdjustHeading, kFilterTime, kInputZero, kInputSpan, kOutputZero, kOutputSpan},
    kDisplayGroup, kTableGroups, kDeviceInfoGroup);

// The same as V without the input type and input zero/span rows. That leaves 16 rows, giving 32 +
// 21 + 1 = 54 records.
constexpr auto kTableM = BuildTable(
    std::array{kInputHeading, kInputScale0, kInputScale100, kDisplayScale0, kDisplayScale100, kDecimalPoint,
               kScalingUnit, kUserUnit, kOutputHeading, kOutputType, kOutputScale0, kOutputScale100,
               kAdjustHeading, kFilterTime, kOutputZero, kOutputSpan},
    kDisplayGroup, kTableGroups, kDeviceInfoGroup);

// The unit heading and unit list come first, with wiring and wire resistance in place of display
// scaling. There are no table groups, giving 40 + 6 + 11 + 1 = 58 records.
constexpr auto kTableR = BuildTable(
    std::array{kUnitHeading, kInputUnit, kInputHeading, kInputType, kInputScale0, kInputScale100,
               kDecimalPointTemp, kBurnoutType, kWiring, kWireResistance, kOutputHeading, kOutputType,
               kOutputScale0, kOutputScale100, kAdjustHeading, kFilterTime, kInputZero, kInputSpan, kOutputZero,
               kOutputSpan},
    kDisplayGroup, kDeviceInfoGroupR);

// Matches R except that the cold-junction pair replaces the wiring pair, and the device-info group
// has 13 records, giving 60 records in total.
constexpr auto kTableT = BuildTable(
    std::array{kUnitHeading, kInputUnit, kInputHeading, kInputType, kInputScale0, kInputScale100,
               kDecimalPointTemp, kBurnoutType, kColdJunction, kColdJunctionTemp, kOutputHeading, kOutputType,
               kOutputScale0, kOutputScale100, kAdjustHeading, kFilterTime, kInputZero, kInputSpan, kOutputZero,
               kOutputSpan},
    kDisplayGroup, kDeviceInfoGroupT);

// Positions and rotating direction replace the input type and input scales, and the overrange rows
// follow the output scales. This gives 38 + 21 + 1 = 60 records.
constexpr auto kTableS = BuildTable(
    std::array{kInputHeading, kPosition0, kPosition100, kRotatingDirection, kDisplayScale0, kDisplayScale100,
               kDecimalPoint, kScalingUnit, kUserUnit, kOutputHeading, kOutputType, kOutputScale0,
               kOutputScale100, kOverrange0, kOverrange100, kAdjustHeading, kFilterTime, kOutputZero, kOutputSpan},
    kDisplayGroup, kTableGroups, kDeviceInfoGroup);

} // namespace

// The arrays have static storage, so the pointers stay valid for the whole program. No length is
// returned, so a reader must stop at the terminator record.
const PAR_ITEM* ItemTableV() { return kTableV.data(); }
const PAR_ITEM* ItemTableM() { return kTableM.data(); }
const PAR_ITEM* ItemTableR() { return kTableR.data(); }
const PAR_ITEM* ItemTableT() { return kTableT.data(); }
const PAR_ITEM* ItemTableS() { return kTableS.data(); }
