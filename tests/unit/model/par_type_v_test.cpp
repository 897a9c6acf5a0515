/*
 * Checks CParTypeV without a device. It covers each refused entry and its message, accepted
 * boundary values and their stored form, unchecked device texts and saturation of oversized
 * numbers. Further tests cover defaults after input and output type changes, formatting, edit
 * kinds that depend on other items, user-unit escapes, captions, group rows, status texts and
 * maintenance limits. Most tests run over static case tables whose expected texts come from
 * captureless lambdas. Those are called inside the test body, so resource lookups happen while the
 * test runs. Stored values are ten-thousandths, so 18.00 is 180000.
 */
#include "model_test_support.h"

#include "model/par_type_v.h"
#include "model/user_unit.h"

#include <limits>

namespace {

class ParTypeVTest : public ModelTest {
protected:
    CParTypeV m_set;
};

// List reads an entry of a named resource list; Unit reads the PARAMETER UNIT list through it.
std::string List(const char* parameter, const char* list, int index)
{
    return g_pResourceDatabase->GetParameterListText(parameter, list, index);
}

std::string Unit(int entry)
{
    return List("PARAMETER", "UNIT", entry);
}

// expected is a function, not a string, so each message is built only when its case runs. For n
// from 1, table point n's X is 20000 + 2n and its Y is 20001 + 2n. So 20006 is point 3's X, and
// 21003 is channel 2's point 1 Y.
struct RefusedEntry {
    int id;
    const char* text;
    std::string (*expected)();
};

// Values refused by the checks of a fresh set, with the message the user sees.
const RefusedEntry kRefused[] = {
    {1, "18.01", [] { return OverRange(Caption("IDS_CAP_INPUT_SCALE0"), "0.00", "18.00"); }},
    {1, "-0.01", [] { return OverRange(Caption("IDS_CAP_INPUT_SCALE0"), "0.00", "18.00"); }},
    {52, "5.99", [] { return OverRange(Caption("IDS_CAP_INPUT_SCALE100"), "6.00", "50.00"); }},
    {52, "50.01", [] { return OverRange(Caption("IDS_CAP_INPUT_SCALE100"), "6.00", "50.00"); }},
    {3, "1000000", [] { return OverRange(Caption("IDS_CAP_INPUT_DISPLAY_SCALE0"), "-99999", "999999"); }},
    {54, "-100000", [] { return OverRange(Caption("IDS_CAP_INPUT_DISPLAY_SCALE100"), "-99999", "999999"); }},
    {8, "31", [] { return Message("IDS_MSG_OVER_RANGE_FILTER"); }},
    {58, "-1", [] { return Message("IDS_MSG_OVER_RANGE_FILTER"); }},
    {1001, "19.001", [] { return OverRange(Caption("IDS_CAP_OUTPUT_SCALE0"), "0.000", "19.000"); }},
    {1052, "4.999", [] { return OverRange(Caption("IDS_CAP_OUTPUT_SCALE100"), "5.000", "20.000"); }},
    {10000, "5.001", [] { return OverRange(Caption("IDS_CAP_INPUT_ZERO"), "-5.000", "5.000"); }},
    {10003, "94.999", [] { return OverRange(Caption("IDS_CAP_INPUT_SPAN"), "95.000", "105.000"); }},
    {10006, "-5.001", [] { return OverRange(Caption("IDS_CAP_OUTPUT_ZERO"), "-5.000", "5.000"); }},
    {10005, "105.001", [] { return OverRange(Caption("IDS_CAP_OUTPUT_SPAN"), "95.000", "105.000"); }},
    {10008, "10000.01", [] { return OverRange("", "-10000.00", "10000.00"); }},
    {20001, "1", [] { return OverRange(Caption("IDS_CAP_TABLE_SIZE"), "2", "111"); }},
    {21001, "112", [] { return OverRange(Caption("IDS_CAP_TABLE_SIZE"), "2", "111"); }},
    {20006, "105.01",
     [] { return OverRange(FormatPrintf(Caption("IDS_CAP_TABLE_X"), 3), "-5.00", "105.00"); }},
    {21003, "-5.01",
     [] { return OverRange(FormatPrintf(Caption("IDS_CAP_TABLE_Y"), 1), "-5.00", "105.00"); }},
    {23004, "61", [] { return OverRange(Caption("IDS_CAP_DISPLAY_TIMEOUT"), "0", "60"); }},
    {0, "3",
     [] { return NotInList(Caption("IDS_CAP_INPUT_TYPE"), "3", List("ITYPE", "DC", 0), 2, List("ITYPE", "DC", 2)); }},
    {1050, "-1",
     [] { return NotInList(Caption("IDS_CAP_OUTPUT_TYPE"), "-1", List("OTYPE", "DC", 0), 2, List("OTYPE", "DC", 2)); }},
    {23003, "4",
     [] {
         // The not-in-list message names the refused text, the first entry, the last index and the
         // last entry: brightness runs 0 … 3 and the scaling unit list runs 0 … 67.
         return NotInList(Caption("IDS_CAP_BRIGHTNESS"), "4", List("BRIGHTNESS", "level", 0), 3,
                          List("BRIGHTNESS", "level", 3));
     }},
    {56, "68",
     [] { return NotInList(Caption("IDS_CAP_INPUT_SCALLING_UNIT"), "68", List("SCALING", "unit", 0), 67,
                           List("SCALING", "unit", 67)); }},
    {0, "x", [] { return Message("IDS_ERROR_INVALID_INPUT_INT_VALUE"); }},
    {23001, "", [] { return Message("IDS_ERROR_INVALID_INPUT_INT_VALUE"); }},
    {1, "4.x", [] { return Message("IDS_ERROR_INVALID_INPUT_VALUE"); }},
    {1, "99999999999", [] { return Message("IDS_ERROR_INVALID_INPUT_VALUE"); }},
    {10008, "1e3", [] { return Message("IDS_ERROR_INVALID_INPUT_VALUE"); }},
    {7, "a b",
     [] { return FormatPrintf(Message("IDS_MSG_INVALID_USER_UINT_CHR"), std::string(kUserUnitCharacters)); }},
    {57, "back\\slash",
     [] { return FormatPrintf(Message("IDS_MSG_INVALID_USER_UINT_CHR"), std::string(kUserUnitCharacters)); }},
    {7, "cr\\0d",
     [] { return FormatPrintf(Message("IDS_MSG_INVALID_USER_UINT_CHR"), std::string(kUserUnitCharacters)); }},
    {7, "abcdefghijklmn", [] { return Message("IDS_MSG_INVALID_CHARNUM_OVER"); }},
    {57, "\\88", [] { return Message("IDS_MSG_INVALID_USER_SPECIAL_CHR"); }},
};

TEST_F(ParTypeVTest, RefusedEntriesRaiseTheirMessageAndKeepTheValue)
{
    m_set.SetValueText(10009, "1.5", true);
    for (const RefusedEntry& entry : kRefused) {
        const std::string expected = entry.expected();
        // Guards against a message table that failed to load, where empty expected texts could
        // match vacuously.
        ASSERT_FALSE(Message("IDS_MSG_OVER_RANGE").empty());
        // The whole set's snapshot is compared, so a refused entry may change no item at all,
        // including any side effect of a type change.
        const std::string before = Snapshot(m_set);
        EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(entry.id, entry.text, true); }), expected)
            << entry.id << " " << entry.text;
        EXPECT_EQ(Snapshot(m_set), before) << entry.id << " " << entry.text;
    }
}

// value is the stored ten-thousandths or list index, and stored is the text read back. " 0"
// becomes 0.00, -5 on 10000 becomes -5.000, and 10009 keeps four decimals (-1.2346 is -12346).
// 21222 is channel 2's point 111 X (21000 + 2 × 111).
struct AcceptedEntry {
    int id;
    const char* text;
    int value;
    const char* stored;
};

// Boundary values that pass the checks of a fresh set, and how they are stored.
const AcceptedEntry kAccepted[] = {
    {1, "18.00", 180000, "18.00"},
    {1, " 0", 0, "0.00"},
    {52, "50", 500000, "50.00"},
    {2, "12.345", 123450, "12.345"},  // every digit the line carries is kept
    {3, "-99999", -99999, "-99999"},
    {8, "0", 0, "0"},
    {8, "30", 30, "30"},
    {1002, "5.000", 50000, "5.000"},
    {10000, "-5", -50000, "-5.000"},
    {10007, "95", 950000, "95.000"},
    {10009, "-1.2346", -12346, "-1.2346"},  // no row, but its text is kept in files when not 0
    {20001, "111", 111, "111"},
    {21222, "-5.00", -50000, "-5.00"},
    {23004, "0", 0, "0"},
    {23000, "7", 7, "7"},
    {6, "67", 67, "67"},
};

TEST_F(ParTypeVTest, BoundaryValuesAreStored)
{
    for (const AcceptedEntry& entry : kAccepted) {
        // A fresh set per case keeps one accepted boundary from moving the bounds of the next.
        CParTypeV set;
        EXPECT_EQ(ErrorOf([&] { set.SetValueText(entry.id, entry.text, true); }), "<no error>") << entry.id;
        EXPECT_EQ(set.GetValue(entry.id), entry.value) << entry.id;
        EXPECT_EQ(set.GetValueText(entry.id), entry.stored) << entry.id;
    }
}

TEST_F(ParTypeVTest, UncheckedTextsAreStoredAsTheyCome)
{
    // With checking off, range and character checks are skipped: 99 goes in past the filter limit
    // of 30, junk parses to 0, the invalid unit text is kept, and 600 becomes 6000000.
    m_set.SetValueText(8, "99", false);
    m_set.SetValueText(23004, "junk", false);
    m_set.SetValueText(7, "a b\\", false);
    m_set.SetValueText(1, "600", false);
    EXPECT_EQ(m_set.GetValue(8), 99);
    EXPECT_EQ(m_set.GetValue(23004), 0);
    EXPECT_EQ(m_set.GetValueText(7), "a b\\");
    EXPECT_EQ(m_set.GetValue(1), 6000000);
}

TEST_F(ParTypeVTest, ScaleHundredIsCheckedEvenWithoutCheck)
{
    // Item 2 is checked against 6.00 … 50.00 even without checking, and the refusal leaves 200000
    // in place.
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(2, "4.00", false); }),
              OverRange(Caption("IDS_CAP_INPUT_SCALE100"), "6.00", "50.00"));
    EXPECT_EQ(m_set.GetValue(2), 200000);
}

TEST_F(ParTypeVTest, OversizedNumbersSaturateInsteadOfOverflowing)
{
    // 21474836.47 would be 214748364700 ten-thousandths, past INT_MAX, so the store clamps to the
    // int limits in both directions.
    m_set.SetValueText(20002, "21474836.47", false);
    EXPECT_EQ(m_set.GetValue(20002), std::numeric_limits<int>::max());
    m_set.SetValueText(20003, "-21474836.48", false);
    EXPECT_EQ(m_set.GetValue(20003), std::numeric_limits<int>::min());
}

TEST_F(ParTypeVTest, InputTypeChangeSetsTheTypesDefaults)
{
    // Offsets set before the change must be reset. Type 1 brings scales -1000.0 … 1000.0, sets
    // 10000 and 10008 back to 0 and 10001 to 100.000, and gives one input decimal on channel 1
    // only.
    m_set.SetValueText(10000, "1.000", true);
    m_set.SetValueText(10001, "101.000", true);
    m_set.SetValueText(10008, "3.5", true);
    m_set.SetValue(0, 1, true);
    EXPECT_EQ(m_set.GetValue(1), -10000000);
    EXPECT_EQ(m_set.GetValue(2), 10000000);
    EXPECT_EQ(m_set.FormatValue(1, m_set.GetValue(1), false), "-1000.0");
    EXPECT_EQ(m_set.FormatValue(2, m_set.GetValue(2), true), "1000.0 (" + Unit(5) + ")");
    EXPECT_EQ(m_set.GetValue(10000), 0);
    EXPECT_EQ(m_set.GetValue(10008), 0);
    EXPECT_EQ(m_set.GetValue(10001), 1000000);
    EXPECT_EQ(m_set.GetInputDecimals(0), 1);
    EXPECT_EQ(m_set.GetInputDecimals(1), 2);  // the other channel keeps its type

    // 50 is channel 2's input type; type 2 gives it scales of -10.000 … 10.000.
    m_set.SetValue(50, 2, true);
    EXPECT_EQ(m_set.GetValueText(51), "-10.000");
    EXPECT_EQ(m_set.GetValueText(52), "10.000");
}

TEST_F(ParTypeVTest, SameTypeOrDeviceBoundSetKeepsTheScales)
{
    // Reselecting the type the channel already has keeps 5.00. A device-bound set keeps its scales
    // on input and output type changes, so output scale 40000 stays. Clone carries the device
    // binding.
    m_set.SetValueText(1, "5.00", true);
    m_set.SetValue(0, 0, true);
    EXPECT_EQ(m_set.GetValue(1), 50000);

    m_set.SetDeviceBound(true);
    m_set.SetValue(0, 1, true);
    m_set.SetValue(1050, 1, true);
    EXPECT_EQ(m_set.GetValue(1), 50000);
    EXPECT_EQ(m_set.GetValue(2), 200000);
    EXPECT_EQ(m_set.GetValue(1051), 40000);
    EXPECT_TRUE(m_set.Clone()->IsDeviceBound());
}

TEST_F(ParTypeVTest, OutputTypeChangeSetsTheTypesDefaults)
{
    // Output type 1 brings ±5.000 scales and resets output zero and span to 0 and 100.000.
    m_set.SetValueText(10004, "1.000", true);
    m_set.SetValueText(10005, "99.000", true);
    m_set.SetValue(1000, 1, true);
    EXPECT_EQ(m_set.GetValue(1001), -50000);
    EXPECT_EQ(m_set.GetValue(1002), 50000);
    EXPECT_EQ(m_set.GetValue(10004), 0);
    EXPECT_EQ(m_set.GetValue(10005), 1000000);
    EXPECT_EQ(m_set.FormatValue(1002, 50000, true), "5.000 (" + Unit(6) + ")");
}

TEST_F(ParTypeVTest, ScaleAtTheSpanLimitIsAcceptedAndOneUnitMoreRefused)
{
    m_set.SetValue(0, 2, true);  // scales -10.000 … 10.000, minimum span 1.000
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(1, "9.000", true); }), "<no error>");
    m_set.SetValueText(1, "-10.000", true);
    // Scale 0 may reach scale 100 minus the minimum span, 10.000 − 1.000 = 9.000. 9.001 is refused
    // with that upper bound.
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(1, "9.001", true); }),
              OverRange(Caption("IDS_CAP_INPUT_SCALE0"), "-10.000", "9.000"));
}

struct FormatCase {
    int id;
    int value;
    bool withUnit;
    std::string (*expected)();
};

// Zero offsets show a plus sign, and 10006 and 10009 show four decimals (1 is 0.0001). List
// indices past their list format empty, 23000 and 23001 draw on different lists, and a heading
// formats empty.
const FormatCase kFormats[] = {
    {10000, 0, true, [] { return "+0.000 (" + Unit(7) + ")"; }},
    {10000, -500, true, [] { return "-0.050 (" + Unit(7) + ")"; }},
    {10006, 1, false, [] { return std::string("0.0001"); }},
    {10001, 1000000, true, [] { return "100.000 (" + Unit(7) + ")"; }},
    {0, 3, false, [] { return std::string(); }},
    {0, -1, false, [] { return std::string(); }},
    {0, 2, true, [] { return List("ITYPE", "DC", 2); }},
    {5, 5, false, [] { return List("SCALING", "decimal", 5); }},
    {56, 67, false, [] { return List("SCALING", "unit", 67); }},
    {56, 68, false, [] { return std::string(); }},
    {23000, 8, false, [] { return std::string(); }},
    {23001, 8, false, [] { return List("DISPLAY", "item", 8); }},
    {23003, 3, false, [] { return List("BRIGHTNESS", "level", 3); }},
    {21000, 1, false, [] { return List("LINEARIZE", "enableflag", 1); }},
    {8, 5, true, [] { return "5 (" + Unit(10) + ")"; }},
    {23004, 10, true, [] { return "10 (" + Unit(15) + ")"; }},
    {20002, -50000, true, [] { return "-5.00 (" + Unit(7) + ")"; }},
    {1, 40000, true, [] { return "4.00 (" + Unit(4) + ")"; }},
    {10008, 12345, false, [] { return std::string("1.2345"); }},
    {10009, -5, false, [] { return std::string("-0.0005"); }},
    {65000, 1, true, [] { return std::string(); }},
    {3, -5, true, [] { return std::string("-5"); }},
};

TEST_F(ParTypeVTest, FormatsValuesWithTheirUnits)
{
    for (const FormatCase& c : kFormats)
        EXPECT_EQ(m_set.FormatValue(c.id, c.value, c.withUnit), c.expected()) << c.id << " " << c.value;
}

TEST_F(ParTypeVTest, FormatNumberGivesPlainNumbers)
{
    // FormatNumber leaves out units and list texts. 60000's 12345 cuts to 1.23, and 10008 shows
    // two decimals here although FormatValue gives it four.
    EXPECT_EQ(m_set.FormatNumber(0, 2), "2");
    EXPECT_EQ(m_set.FormatNumber(1, 40000), "4.00");
    EXPECT_EQ(m_set.FormatNumber(10005, 1000000), "100.000");
    EXPECT_EQ(m_set.FormatNumber(21004, 1050000), "105.00");
    EXPECT_EQ(m_set.FormatNumber(60000, 12345), "1.23");
    EXPECT_EQ(m_set.FormatNumber(10008, 5000), "0.50");
}

TEST_F(ParTypeVTest, EditKindsFollowTheirConditions)
{
    EXPECT_EQ(m_set.GetEditKind(65000), PAR_KIND_HEADING);
    EXPECT_EQ(m_set.GetEditKind(0), PAR_KIND_LIST);
    EXPECT_EQ(m_set.GetEditKind(1), PAR_KIND_TEXT);
    EXPECT_EQ(m_set.GetEditKind(60000), PAR_KIND_READ_ONLY);
    EXPECT_EQ(m_set.GetEditKind(61003), PAR_KIND_READ_ONLY);

    // 57 opens only when 56 picks the last scaling-unit entry 67, while channel 1's 7 stays
    // closed. Table rows open once 20000 is set, and only up to the table size.
    EXPECT_EQ(m_set.GetEditKind(57), PAR_KIND_READ_ONLY);
    m_set.SetValue(56, 67, true);
    EXPECT_EQ(m_set.GetEditKind(57), PAR_KIND_TEXT);
    EXPECT_EQ(m_set.GetEditKind(7), PAR_KIND_READ_ONLY);

    EXPECT_EQ(m_set.GetEditKind(20001), PAR_KIND_READ_ONLY);
    EXPECT_EQ(m_set.GetEditKind(20003), PAR_KIND_READ_ONLY);
    m_set.SetValue(20000, 1, true);
    EXPECT_EQ(m_set.GetEditKind(20001), PAR_KIND_TEXT);
    EXPECT_EQ(m_set.GetEditKind(20005), PAR_KIND_TEXT);   // point 2 Y
    EXPECT_EQ(m_set.GetEditKind(20006), PAR_KIND_READ_ONLY);  // point 3 X while the size is 2
    m_set.SetValueText(20001, "3", true);
    EXPECT_EQ(m_set.GetEditKind(20006), PAR_KIND_TEXT);
    EXPECT_EQ(m_set.GetEditKind(21006), PAR_KIND_READ_ONLY);  // channel 2 is not linearised
}

TEST_F(ParTypeVTest, UserUnitTextsAreStoredInEditForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc"},
        {"", ""},
        {"%/m3", "%/m3"},
        {"\\\\", "\\\\"},
        {"\\80\\8A", ""},  // checked below: 0x8A is no special character
        {"deg\\80C", "deg\\80C"},
        {"\\41\\42", "AB"},
        {"1234567890123", "1234567890123"},
        {"123456789012\\87", "123456789012\\87"},
    };
    for (const auto& [text, stored] : cases) {
        CParTypeV set;
        const std::string error = ErrorOf([&] { set.SetValueText(57, text, true); });
        // For this text the refusal message is the only check, since nothing was stored.
        if (std::string_view(text) == "\\80\\8A") {
            EXPECT_EQ(error, Message("IDS_MSG_INVALID_USER_SPECIAL_CHR"));
            continue;
        }
        EXPECT_EQ(error, "<no error>") << text;
        EXPECT_EQ(set.GetValueText(57), stored) << text;
        EXPECT_EQ(set.FormatValue(57, 0, true), stored) << text;
        EXPECT_EQ(UserUnitFromDevice(UserUnitToDevice(stored)), stored) << text;
    }
}

TEST_F(ParTypeVTest, CaptionsComeFromTheLanguageFile)
{
    EXPECT_EQ(m_set.GetItemCaption(0), Caption("IDS_CAP_INPUT_TYPE"));
    EXPECT_EQ(m_set.GetItemCaption(1052), Caption("IDS_CAP_OUTPUT_SCALE100"));
    // Table captions take the point number: 20002 is point 1 and 21223 is point 111.
    EXPECT_EQ(m_set.GetItemCaption(20002), FormatPrintf(Caption("IDS_CAP_TABLE_X"), 1));
    EXPECT_EQ(m_set.GetItemCaption(21223), FormatPrintf(Caption("IDS_CAP_TABLE_Y"), 111));
    EXPECT_FALSE(m_set.GetItemCaption(21223).empty());
    EXPECT_EQ(m_set.GetItemCaption(10008), "");
}

TEST_F(ParTypeVTest, RowsAndIdsOfTheGroups)
{
    // Groups 3 and 4 hold 225 rows, three leading rows plus 111 X/Y pairs, so row 3 is 20002 and
    // row 224 is 20223. A row past the end gives -1.
    const std::pair<int, int> counts[] = {{0, 19}, {1, 19}, {2, 6}, {3, 225}, {4, 225}, {10, 9}, {5, 0}};
    for (const auto& [group, count] : counts)
        EXPECT_EQ(m_set.GetItemCount(group), count) << group;
    EXPECT_EQ(m_set.GetItemId(0, 0), 65000);
    EXPECT_EQ(m_set.GetItemId(1, 18), 10007);
    EXPECT_EQ(m_set.GetItemId(3, 2), 20001);
    EXPECT_EQ(m_set.GetItemId(3, 3), 20002);
    EXPECT_EQ(m_set.GetItemId(3, 224), 20223);
    EXPECT_EQ(m_set.GetItemId(4, 3), 21002);
    EXPECT_EQ(m_set.GetItemId(4, 224), 21223);
    EXPECT_EQ(m_set.GetItemId(10, 8), 61004);
    EXPECT_EQ(m_set.GetItemId(2, 6), -1);
}

struct DeviceInfoCase {
    int status1;
    int status2;
    int id;
    std::string (*expected)();
};

std::string StatusKey(const char* key)
{
    return g_pResourceDatabase->GetParameterText("STATUS", key);
}

// Against the live values of CDeviceFilledSet, 123456 shows as 12.34, -5000 as -0.500 and 500000
// as 50.00 %, so extra digits are cut, not rounded. 0x8000 in status1 blanks channel 1's entries
// but not 60002, 0x10000 blanks channel 2's entries, and two scaling errors are joined with a
// comma.
const DeviceInfoCase kDeviceInfo[] = {
    {0, 0, 61000, [] { return StatusKey("IDS_STATUS_GOOD"); }},
    {0, 0, 61001, [] { return StatusKey("IDS_STATUS_NONE"); }},
    {0x2000 | 0x20000, 0, 61000, [] { return StatusKey("IDS_STATUS_AO_FIXED"); }},
    {0x20000, 0, 61000, [] { return StatusKey("IDS_STATUS_LOCK"); }},
    {0x400000 | 0x40000, 0, 61001, [] { return StatusKey("IDS_STATUS_BURNOUT_U"); }},
    {0x80000 | 0x100000, 0, 61001, [] { return StatusKey("IDS_STATUS_OVER_RANGE_D"); }},
    {0x100000 | 0x200000, 0, 61001,
     [] { return StatusKey("IDS_STATUS_SCALING_ERROR_U") + ", " + StatusKey("IDS_STATUS_SCALING_ERROR_D"); }},
    {0x400000, 0x800000, 61002, [] { return StatusKey("IDS_STATUS_BURNOUT_D"); }},
    {0x8000, 0, 60000, [] { return std::string(); }},
    {0x8000, 0, 60001, [] { return std::string(); }},
    {0x8000 | 0x400000, 0, 61001, [] { return std::string(); }},
    {0x8000, 0, 60002, [] { return "12.34" + Unit(4) + ", 50.00%"; }},
    {0x10000, 0, 60002, [] { return std::string(); }},
    {0x10000, 0, 60003, [] { return std::string(); }},
    {0x10000, 0x400000, 61002, [] { return std::string(); }},
    {0, 0, 60000, [] { return "4.00" + Unit(4) + ", 0.00%"; }},
    {0, 0, 60003, [] { return "-0.500" + Unit(4) + ", -12.34%"; }},
};

// Lets the test place device values the way the device read does.
class CDeviceFilledSet : public CParTypeV {
public:
    // Sets the members a device read fills, so status and live texts can be checked without a
    // link. Each pair holds channel 1 first, then channel 2.
    CDeviceFilledSet(int status1, int status2)
    {
        m_nStatus = {status1, status2};
        m_nLiveInput = {40000, 123456};
        m_nLiveInputPercent = {0, 500000};
        m_nLiveOutput = {0, -5000};
        m_nLiveOutputPercent = {0, -123456};
    }
};

TEST_F(ParTypeVTest, DeviceInformationTexts)
{
    for (const DeviceInfoCase& c : kDeviceInfo) {
        const CDeviceFilledSet set(c.status1, c.status2);
        EXPECT_EQ(set.GetValueText(c.id), c.expected()) << c.id << " " << std::hex << c.status1;
        EXPECT_EQ(set.FormatValue(c.id, 0, true), c.expected()) << c.id;
    }
    EXPECT_FALSE(StatusKey("IDS_STATUS_GOOD").empty());
}

TEST_F(ParTypeVTest, ModelTextIsTheOnlyWritableDeviceText)
{
    // Only the model code 61003 takes a text this way; 61004 stays empty.
    m_set.SetValueText(61003, "Z9RXV-2", false);
    m_set.SetValueText(61004, "V9.99", false);
    m_set.SetValueText(60000, "1", false);
    EXPECT_EQ(m_set.GetValueText(61003), "Z9RXV-2");
    EXPECT_EQ(m_set.GetValueText(61004), "");
}

TEST_F(ParTypeVTest, MaintenanceAnswers)
{
    int a = 0, b = 0, c = 0, d = 0;
    // Channel 2's zero adjusts by ±5.000 and its span from 95.000 to 105.000. Input type 1 gives
    // calibration limits of -1000.0 … 1000.0 with a 100.0 minimum span, and output type 2 gives
    // ±10.000 with 1.000.
    m_set.GetAdjustLimits(1, a, b, c, d);
    EXPECT_EQ((std::array{a, b, c, d}), (std::array{-50000, 50000, 950000, 1050000}));
    m_set.SetValue(50, 1, true);
    EXPECT_TRUE(m_set.GetInputCalibLimits(1, a, b, c));
    EXPECT_EQ((std::array{a, b, c}), (std::array{-10000000, 10000000, 1000000}));
    m_set.SetValue(1000, 2, true);
    EXPECT_TRUE(m_set.GetOutputCalibLimits(0, a, b, c));
    EXPECT_EQ((std::array{a, b, c}), (std::array{-100000, 100000, 10000}));
    EXPECT_EQ(m_set.GetUnitText(1), Unit(7));
    EXPECT_EQ(m_set.GetInputUnitText(1), Unit(5));
    EXPECT_EQ(m_set.GetOutputUnitText(0), Unit(6));
    EXPECT_EQ(m_set.GetOutputDecimals(), 3);
    EXPECT_EQ(m_set.GetTemperatureUnit(0), 0);

    // Loop-test values are ten-thousandths bounded to -5.00 … 105.00 %. One step beyond is refused
    // with that channel's output-value caption.
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(1050000, 0); }), "<no error>");
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(-50000, 1); }), "<no error>");
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(1050001, 0); }),
              OverRange(Caption("IDS_DEVINFO_OUTPUT1_VALUE"), "-5.00", "105.00"));
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(-50001, 1); }),
              OverRange(Caption("IDS_DEVINFO_OUTPUT2_VALUE"), "-5.00", "105.00"));
}

TEST_F(ParTypeVTest, UnknownTypesFromADeviceHaveNoUnitAndTypeZeroLimits)
{
    // A device-bound set takes the unknown types 7 and 9 unchecked. They have no unit or list
    // text, and the limits fall back to type 0's: two decimals and an upper calibration limit of
    // 50.00 (500000).
    m_set.SetDeviceBound(true);
    m_set.SetValueText(0, "7", false);
    m_set.SetValueText(1050, "9", false);
    EXPECT_EQ(m_set.GetInputUnitText(0), "");
    EXPECT_EQ(m_set.GetOutputUnitText(1), "");
    EXPECT_EQ(m_set.GetInputDecimals(0), 2);
    int low = 0, high = 0, span = 0;
    m_set.GetInputCalibLimits(0, low, high, span);
    EXPECT_EQ(high, 500000);
    EXPECT_EQ(m_set.FormatValue(0, m_set.GetValue(0), false), "");
}

TEST_F(ParTypeVTest, ApplyEditStoresTheEditorsResult)
{
    // ResultChoice stores ChoiceIndex, ResultText parses Text with checks, and ResultNone leaves
    // the value alone. A refused text keeps the earlier 12.
    CParEdit edit;
    edit.Result = CParEdit::ResultChoice;
    edit.ChoiceIndex = 2;
    m_set.ApplyEdit(23003, edit);
    EXPECT_EQ(m_set.GetValue(23003), 2);

    edit.Result = CParEdit::ResultText;
    edit.Text = "12";
    m_set.ApplyEdit(8, edit);
    EXPECT_EQ(m_set.GetValue(8), 12);

    edit.Result = CParEdit::ResultNone;
    edit.Text = "13";
    m_set.ApplyEdit(8, edit);
    EXPECT_EQ(m_set.GetValue(8), 12);

    edit.Result = CParEdit::ResultText;
    edit.Text = "31";
    EXPECT_EQ(ErrorOf([&] { m_set.ApplyEdit(8, edit); }), Message("IDS_MSG_OVER_RANGE_FILTER"));
    EXPECT_EQ(m_set.GetValue(8), 12);
}

TEST_F(ParTypeVTest, CloneCopiesEveryValue)
{
    // Clone must copy values of each kind, including the escaped user unit, 10009 and the model
    // code that ModelCode reports.
    m_set.SetValueText(50, "2", true);
    m_set.SetValueText(57, "x\\81", true);
    m_set.SetValueText(10009, "2.5", true);
    m_set.SetValueText(61003, "Z9RXV", true);
    const std::unique_ptr<CParBase> pCopy = m_set.Clone();
    EXPECT_EQ(Snapshot(*pCopy), Snapshot(m_set));
    EXPECT_EQ(pCopy->GetValueText(61003), "Z9RXV");
    EXPECT_EQ(pCopy->ModelCode(), "Z9RXV");
}

TEST_F(ParTypeVTest, ProgressStartsAtZero)
{
    // Neither the reset set nor its clone may report progress above zero.
    m_set.ResetProgress();
    EXPECT_EQ(m_set.GetProgress(), 0);
    EXPECT_EQ(m_set.Clone()->GetProgress(), 0);
}

} // namespace
