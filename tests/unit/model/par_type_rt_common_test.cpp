// The temperature rules that the RTD and the thermocouple sets share.
#include "model_set_test.h"

#include "model/par_type_r.h"
#include "model/par_type_t.h"
#include "platform/ini_file.h"

#include <vector>

namespace {

// Unit names by index, 0 °C, 1 °F and 2 K, the order in which the per-unit arrays below are
// indexed.
std::string UnitName(int unit)
{
    return g_pResourceDatabase->GetParameterListText("TEMPSENSOR", "UNIT", unit);
}

// What the tests need to know of each model beyond the shared rules.
struct RtdModel {
    using Set = CParTypeR;
    // Model code written to [HEAD] MODEL and required when a file is opened.
    static constexpr const char* kCode = "Z9RXR";
    static constexpr const char* kOtherCode = "Z9RXT";
    // Number of entries in the ITYPE list named by kTypeList; valid types run from 0 to one less.
    static constexpr int kSensorTypes = 8;
    static constexpr const char* kTypeList = "RTD";
    // Display list entries shown in place of entries 1 and 5.
    static constexpr int kDisplayEntry1 = 9;
    static constexpr int kDisplayEntry5 = 10;
    // The default type spans 0 … 100 °C; its lowest value is -200 °C (73.15 K).
    static constexpr const char* kDefaultScale100[3] = {"100.0", "212.0", "373.1"};
    static constexpr int kLowestKelvinType = 2;  // -200 °C: 73.15 K
    // Scale 0 % in K at 0, 1 and 2 decimals: the lowest accepted and the highest refused.
    static constexpr const char* kKelvinLowest[3] = {"73", "73.1", "73.15"};
    static constexpr const char* kKelvinBelow[3] = {"72", "73.0", "73.14"};
    // Scale 100 % that a file-side change to type 4 resets channel 1 to.
    static constexpr const char* kType4Scale100 = "100.0";
    static constexpr int kSensorValueId = 104;           // reset with the input defaults
    // The sensor value after a reset, indexed by unit: 0.000 in every unit.
    static constexpr const char* kResetSensorValue[3] = {"0.000", "0.000", "0.000"};
    static constexpr const char* kSensorValueEdited = "12.500";
    // Item 104 can only be edited once wiring choice 106 is 0.
    static void EnableSensorValue(CParBase& set) { set.SetValueText(106, "0", true); }
};

struct ThermocoupleModel {
    using Set = CParTypeT;
    static constexpr const char* kCode = "Z9RXT";
    static constexpr const char* kOtherCode = "Z9RXR";
    static constexpr int kSensorTypes = 13;
    static constexpr const char* kTypeList = "TC";
    static constexpr int kDisplayEntry1 = 11;
    static constexpr int kDisplayEntry5 = 12;
    // The default type spans 0 … 1000 °C.
    static constexpr const char* kDefaultScale100[3] = {"1000.0", "1832.0", "1273.1"};
    static constexpr int kLowestKelvinType = 1;  // -270 °C: 3.15 K
    static constexpr const char* kKelvinLowest[3] = {"3", "3.1", "3.15"};
    static constexpr const char* kKelvinBelow[3] = {"2", "3.0", "3.14"};
    // 300.0 after a reset to type 4, against 100.0 for the RTD.
    static constexpr const char* kType4Scale100 = "300.0";
    static constexpr int kSensorValueId = 110;
    // 0 °C in each unit: 0.00 °C, 32.00 °F and 273.15 K.
    static constexpr const char* kResetSensorValue[3] = {"0.00", "32.00", "273.15"};
    static constexpr const char* kSensorValueEdited = "25.00";
    // Sets item 108 to 1 before the sensor value is edited, as the RTD does with 106.
    static void EnableSensorValue(CParBase& set) { set.SetValueText(108, "1", true); }
};

template <typename Model>
class TemperatureSetTest : public ModelSetTest<Model> {};

using Models = ::testing::Types<RtdModel, ThermocoupleModel>;
TYPED_TEST_SUITE(TemperatureSetTest, Models);

// Ids of the rows the configuration file holds: groups 0, 1 and 2 of the item table.
std::vector<int> SavedIds(const CParBase& set)
{
    // Stops at the row with an empty caption key, which ends the table, and keeps groups up to
    // PAR_GROUP_DISPLAY in table order.
    std::vector<int> ids;
    for (const PAR_ITEM* row = set.Items(); !row->strCaptionKey.empty(); ++row)
        if (row->nGroup <= PAR_GROUP_DISPLAY)
            ids.push_back(row->nId);
    return ids;
}

TYPED_TEST(TemperatureSetTest, FileHoldsExactlyTheRowsOfTheTableAndNoTables)
{
    this->m_set.SaveToFile(this->PathOf("set.cfg"));
    const std::string text = ReadFile(this->PathOf("set.cfg"));
    std::vector<std::string> expected;
    for (const int id : SavedIds(this->m_set))
        expected.push_back(ItemKey(id));
    // The same keys in table order; the loop below then rules out any linearisation table id.
    EXPECT_EQ(FileKeys(text), expected);
    for (const std::string& key : FileKeys(text)) {
        const int id = std::stoi(key.substr(1));
        EXPECT_FALSE(id >= 20000 && id < 22000) << key;  // no linearisation table keys
    }
    EXPECT_EQ(CIniFile::Parse(text).GetString("HEAD", "MODEL", ""), TypeParam::kCode);
    // Both table groups hold no items for the temperature models, unlike the percent and angle
    // sets.
    EXPECT_EQ(this->m_set.GetItemCount(PAR_GROUP_TABLE1), 0);
    EXPECT_EQ(this->m_set.GetItemCount(PAR_GROUP_TABLE2), 0);
}

// Edits that move every stored text away from its default, in an order the checks accept.
template <typename Model>
void EditEverything(CParBase& set)
{
    Model::EnableSensorValue(set);
    set.SetValueText(Model::kSensorValueId, Model::kSensorValueEdited, true);
    set.SetValueText(101, "1", true);   // channel 2 in °F
    // Type 3 in °F spans -328.0 … 1200.2 °F, so 40.55 and 300.25 fit. Item 55 is set to 2 before
    // them so that their two decimals can be entered.
    set.SetValueText(50, "3", true);
    set.SetValueText(55, "2", true);
    set.SetValueText(51, "40.55", true);
    set.SetValueText(52, "300.25", true);
    // Channel 1 goes to 0 decimals before its scales, so -20 and 150 are whole numbers.
    set.SetValueText(5, "0", true);
    set.SetValueText(1, "-20", true);
    set.SetValueText(2, "150", true);
    set.SetValueText(102, "1", true);
    // Adjustments stay inside their limits: ±10.00 on channel 1 in °C and ±18.00 on channel 2 in
    // °F, with 10003 at 17.99.
    set.SetValueText(10000, "-1.25", true);
    set.SetValueText(10003, "17.99", true);
    set.SetValueText(1050, "1", true);
    set.SetValueText(1052, "4.500", true);
    set.SetValueText(8, "12", true);
    set.SetValueText(10006, "-2.500", true);
    set.SetValueText(23001, "8", true);
    set.SetValueText(23003, "0", true);
}

TYPED_TEST(TemperatureSetTest, SavedSetsOpenIntoAFreshSetWithEveryText)
{
    this->ExpectSavedSetsReopen(EditEverything<TypeParam>);
}

// Every listed code is refused: the other temperature model, further model codes, an empty code
// and the lower-case own code. A file lacking P65010= is refused too.
TYPED_TEST(TemperatureSetTest, FilesOfOtherModelsAreRefusedAndChangeNothing)
{
    // An empty heading key is still required.
    this->ExpectOtherModelFilesRefused(EditEverything<TypeParam>,
                                       {TypeParam::kOtherCode, "Z9RXM", "Z9RXS", "Z9RXV", "", "z9rxr"}, {"P65010="});
}

// Scale 0 % is the sensor's lowest whole kelvin, 73 for the RTD and 3 for the thermocouple, and
// scale 100 % is 20 above it, the narrowest span. The load must check each line against the type,
// unit and decimals that the file itself sets, not against the fresh set's.
TYPED_TEST(TemperatureSetTest, AFileIsCheckedAgainstItsOwnTypesUnitsAndDecimals)
{
    // The narrowest scales at the sensor's lowest whole kelvin: a fresh set (default type, °C,
    // 1 decimal) would refuse both.
    const std::string lowest = TypeParam::kKelvinLowest[0];
    typename TypeParam::Set saved;
    saved.SetValueText(0, std::to_string(TypeParam::kLowestKelvinType), true);
    // Unit 2 is K, and 0 decimals let the whole-kelvin text be entered.
    saved.SetValueText(100, "2", true);
    saved.SetValueText(5, "0", true);
    saved.SetValueText(1, lowest, true);
    saved.SetValueText(2, std::to_string(std::stoi(lowest) + 20), true);
    saved.SaveToFile(this->PathOf("kelvin.cfg"));
    this->m_set.LoadFromFile(this->PathOf("kelvin.cfg"));
    EXPECT_EQ(Snapshot(this->m_set), Snapshot(saved));
    EXPECT_EQ(this->m_set.GetValueText(1), lowest);
}

// The scale 0 % text and the adjustment limit expected after switching channel 1 to a unit.
struct UnitCase {
    int unit;
    const char* scale0;
    int adjustLimit;
};

// Unit 1 gives 0 °C as 32.0 °F and a limit of 180000 (18.00 °F = 10.00 °C × 1.8). Unit 2 gives
// 273.15 K cut to 273.1 and the same limit as °C. Ending on unit 0 checks the reset on the way
// back too.
const UnitCase kUnitCases[] = {
    {1, "32.0", 180000},
    {2, "273.1", 100000},
    {0, "0.0", 100000},
};

TYPED_TEST(TemperatureSetTest, AUnitChangeOnTheFileSideResetsTheInputToTheUnitsDefaults)
{
    auto& set = this->m_set;
    TypeParam::EnableSensorValue(set);
    // Each pass changes the adjustments and writes the sensor value unchecked, then makes a
    // checked unit change, which must put all of them back to the new unit's defaults.
    for (const UnitCase& c : kUnitCases) {
        set.SetValueText(10000, "1.50", true);
        set.SetValueText(10001, "-2.00", true);
        set.SetValue(TypeParam::kSensorValueId, 125000, false);
        set.SetValueText(100, std::to_string(c.unit), true);
        EXPECT_EQ(set.GetValueText(1), c.scale0) << c.unit;
        EXPECT_EQ(set.GetValueText(2), TypeParam::kDefaultScale100[c.unit]) << c.unit;
        EXPECT_EQ(set.GetValueText(10000), "0.00");
        EXPECT_EQ(set.GetValueText(10001), "0.00");
        EXPECT_EQ(set.GetValueText(TypeParam::kSensorValueId), TypeParam::kResetSensorValue[c.unit]);
        EXPECT_EQ(set.GetInputUnitText(0), UnitName(c.unit));
        EXPECT_EQ(set.GetUnitText(0), UnitName(c.unit));
        EXPECT_EQ(set.GetTemperatureUnit(0), c.unit);
        // Only channel 1 changes; channel 2 keeps unit 0.
        EXPECT_EQ(set.GetTemperatureUnit(1), 0);
        int zeroMin = 0, zeroMax = 0, spanMin = 0, spanMax = 0;
        set.GetAdjustLimits(0, zeroMin, zeroMax, spanMin, spanMax);
        EXPECT_EQ(std::vector<int>({zeroMin, zeroMax, spanMin, spanMax}),
                  std::vector<int>({-c.adjustLimit, c.adjustLimit, -c.adjustLimit, c.adjustLimit}));
    }
    EXPECT_EQ(set.GetValueText(51), "0.0");  // channel 2 untouched
}

TYPED_TEST(TemperatureSetTest, AUnitChangeOnADeviceBoundSetSwitchesTablesButKeepsValues)
{
    auto& set = this->m_set;
    // A device-bound set keeps its values on a checked unit change and only switches the limit
    // tables.
    set.SetDeviceBound(true);
    set.SetValueText(10000, "1.50", true);
    const std::string before = Snapshot(set);
    set.SetValueText(100, "1", true);
    std::string expected = before;
    // The snapshot differs only in item 100's line; the replaced text is 7 characters, from
    // newline to newline.
    expected.replace(expected.find("\n100=0\n"), 7, "\n100=1\n");
    EXPECT_EQ(Snapshot(set), expected);
    int low = 0, high = 0, span = 0;
    ASSERT_TRUE(set.GetInputCalibLimits(0, low, high, span));
    EXPECT_EQ(span, 360000);  // 20 °C as °F
    // A value read from a device never resets either.
    set.SetDeviceBound(false);
    // Entered unchecked, as from a device, unit 2 switches the tables to K while 10000 keeps 1.50.
    // The K span of 200000 equals the °C one.
    set.SetValueText(100, "2", false);
    EXPECT_EQ(set.GetValueText(10000), "1.50");
    ASSERT_TRUE(set.GetInputCalibLimits(0, low, high, span));
    EXPECT_EQ(span, 200000);
}

TYPED_TEST(TemperatureSetTest, AnUnknownUnitKeepsTheTablesAndShowsAsCelsius)
{
    auto& set = this->m_set;
    // Unit 1 first puts the tables in °F. Unit 7 then arrives unchecked and leaves them so, which
    // gives span 360000, while the unit name falls back to °C and value 7 formats as empty.
    set.SetValueText(100, "1", true);
    set.SetValueText(100, "7", false);
    int low = 0, high = 0, span = 0;
    ASSERT_TRUE(set.GetInputCalibLimits(0, low, high, span));
    EXPECT_EQ(span, 360000);
    EXPECT_EQ(set.GetInputUnitText(0), UnitName(0));
    EXPECT_EQ(set.FormatValue(100, 7, false), "");
}

TYPED_TEST(TemperatureSetTest, ATypeChangeResetsTheInputOnlyOnTheFileSide)
{
    auto& set = this->m_set;
    TypeParam::EnableSensorValue(set);
    // Works on a copy in each pass so both start from the same enabled set. Only the file-side
    // copy resets scale 100 %, the span adjustment and the sensor value to the defaults of type 4
    // in unit 0.
    for (const bool deviceBound : {true, false}) {
        typename TypeParam::Set changed = set;
        changed.SetDeviceBound(deviceBound);
        changed.SetValueText(2, "90.0", true);
        changed.SetValueText(10001, "3.00", true);
        changed.SetValueText(TypeParam::kSensorValueId, TypeParam::kSensorValueEdited, true);
        changed.SetValueText(0, "4", true);
        EXPECT_EQ(changed.GetValueText(2), deviceBound ? "90.0" : TypeParam::kType4Scale100);
        EXPECT_EQ(changed.GetValueText(10001), deviceBound ? "3.00" : "0.00");
        EXPECT_EQ(changed.GetValueText(TypeParam::kSensorValueId),
                  deviceBound ? TypeParam::kSensorValueEdited : TypeParam::kResetSensorValue[0]);
    }
}

TYPED_TEST(TemperatureSetTest, SensorTypesOutsideTheTablesAreRefused)
{
    auto& set = this->m_set;
    const auto typeName = [](int index) {
        return g_pResourceDatabase->GetParameterListText("ITYPE", TypeParam::kTypeList, index);
    };
    // Both -1 and the count itself, one past the last index, are refused. The message names index
    // 0 and the last index together with their list texts.
    for (const int type : {-1, TypeParam::kSensorTypes})
        EXPECT_EQ(ErrorOf([&] { set.SetValue(50, type, true); }),
                  NotInList(Caption("IDS_CAP_INPUT_TYPE"), std::to_string(type), typeName(0), TypeParam::kSensorTypes - 1,
                            typeName(TypeParam::kSensorTypes - 1)))
            << type;
    // From a device the value is kept; the limits then are those of type 0.
    set.SetValue(0, TypeParam::kSensorTypes, false);
    EXPECT_EQ(set.GetValue(0), TypeParam::kSensorTypes);
    EXPECT_EQ(set.FormatValue(0, TypeParam::kSensorTypes, false), "");
    int low = 0, high = 0, span = 0;
    EXPECT_TRUE(set.GetInputCalibLimits(0, low, high, span));
    int low0 = 0, high0 = 0, span0 = 0;
    // Type 0 on channel 2 gives the reference limits that the out-of-list type on channel 1 must
    // match.
    set.SetValue(50, 0, true);
    set.GetInputCalibLimits(1, low0, high0, span0);
    EXPECT_EQ(std::vector<int>({low, high, span}), std::vector<int>({low0, high0, span0}));
}

TYPED_TEST(TemperatureSetTest, KelvinBoundsAreCutToTheDecimalsThatCanBeEntered)
{
    // A new set for each decimals count, with the lowest-kelvin type in K. The top of the accepted
    // range is scale 100 % less 200000, the 20.0000 minimum span, formatted at the same decimals.
    // The lowest bound is the sensor's lowest kelvin cut to those decimals: 73.15 K gives 73, 73.1
    // and 73.15 for the RTD.
    for (int decimals = 0; decimals <= 2; ++decimals) {
        typename TypeParam::Set set;
        set.SetValueText(0, std::to_string(TypeParam::kLowestKelvinType), true);
        set.SetValueText(100, "2", true);
        set.SetValueText(5, std::to_string(decimals), true);
        const std::string top = set.FormatValue(1, set.GetValue(2) - 200000, false);
        EXPECT_EQ(ErrorOf([&] { set.SetValueText(1, TypeParam::kKelvinBelow[decimals], true); }),
                  OverRange(Caption("IDS_CAP_INPUT_SCALE0"), TypeParam::kKelvinLowest[decimals], top))
            << decimals;
        EXPECT_EQ(ErrorOf([&] { set.SetValueText(1, TypeParam::kKelvinLowest[decimals], true); }), "<no error>");
        EXPECT_EQ(set.GetValueText(1), TypeParam::kKelvinLowest[decimals]);
    }
}

TYPED_TEST(TemperatureSetTest, TheDecimalPointCutsTheScalesAndKeepsKelvinScalesReachable)
{
    auto& set = this->m_set;
    set.SetValueText(5, "2", true);
    set.SetValueText(1, "-12.34", true);
    set.SetValueText(2, "56.78", true);
    // Fewer decimals drop digits rather than round: -12.34 becomes -12.3 and 56.78 becomes 56.7.
    set.SetValueText(5, "1", true);
    EXPECT_EQ(set.GetValueText(1), "-12.3");
    EXPECT_EQ(set.GetValueText(2), "56.7");
    set.SetValueText(5, "0", true);
    EXPECT_EQ(set.GetValueText(1), "-12");  // toward zero
    EXPECT_EQ(set.GetValueText(2), "56");
    EXPECT_EQ(set.GetInputDecimals(0), 0);

    // In K a scale cut below the sensor's lowest value is raised to it, and the span kept.
    set.SetValueText(0, std::to_string(TypeParam::kLowestKelvinType), true);
    set.SetValueText(100, "2", true);
    // Unchecked values put scale 0 % at 0 K, below the sensor's lowest, and scale 100 % at 5.0000
    // K. The checked change of decimals then lifts scale 0 % to the lowest accepted value and puts
    // scale 100 % 200000 above it.
    set.SetValue(1, 0, false);
    set.SetValue(2, 50000, false);
    set.SetValueText(5, "2", true);
    const int lowest = set.GetValue(1);
    EXPECT_GT(lowest, 0);
    EXPECT_EQ(set.GetValue(2), lowest + 200000);
    int low = 0, high = 0, span = 0;
    set.GetInputCalibLimits(0, low, high, span);
    EXPECT_EQ(lowest, low);
}

TYPED_TEST(TemperatureSetTest, InputDecimalsFollowTheDecimalPointItem)
{
    // Pairs of an item-55 value and the expected decimals; 3 and -1 lie outside the list and give
    // 1, the same as channel 1's default.
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {-1, 1}};
    for (const auto& c : cases) {
        this->m_set.SetValue(55, c[0], false);
        EXPECT_EQ(this->m_set.GetInputDecimals(1), c[1]) << c[0];
    }
    EXPECT_EQ(this->m_set.GetInputDecimals(0), 1);
}

TYPED_TEST(TemperatureSetTest, AdjustmentsAreSignedOffsetsInTheChannelsUnit)
{
    auto& set = this->m_set;
    // Channel 2 is in °F, so 10002 and 10003 show °F, while 10000 and 10001, on channel 1, show
    // °C.
    set.SetValueText(101, "1", true);
    const struct {
        int id;
        int value;
        const char* text;
        const char* withUnit;
    } cases[] = {
        {10000, -5000, "-0.50", "-0.50 (°C)"},
        {10000, 0, "0.00", "+0.00 (°C)"},
        {10001, 12500, "1.25", "+1.25 (°C)"},
        {10002, 179999, "17.9999", "+17.9999 (°F)"},
        {10002, 179900, "17.99", "+17.99 (°F)"},
        {10003, -180000, "-18.00", "-18.00 (°F)"},
    };
    // Texts keep up to four decimals but show at least two, so 179999 is 17.9999 and 179900 is
    // 17.99. With the unit, a sign is added, + for zero too.
    for (const auto& c : cases) {
        set.SetValue(c.id, c.value, true);
        EXPECT_EQ(set.GetValueText(c.id), c.text);
        EXPECT_EQ(set.FormatValue(c.id, c.value, false), c.text);
        EXPECT_EQ(set.FormatValue(c.id, c.value, true), c.withUnit);
    }
    // Limits follow the channel's unit: ±10.00 °C on channel 1 and ±18.00 °F on channel 2.
    EXPECT_EQ(ErrorOf([&] { set.SetValueText(10001, "10.01", true); }),
              OverRange(Caption("IDS_CAP_INPUT_SPAN"), "-10.00", "10.00"));
    EXPECT_EQ(ErrorOf([&] { set.SetValueText(10002, "-18.01", true); }),
              OverRange(Caption("IDS_CAP_INPUT_ZERO"), "-18.00", "18.00"));
    set.SetValueText(10000, "1.239", true);  // kept: the line carries four decimals
    EXPECT_EQ(set.GetValue(10000), 12390);
}

// Values are stored at four decimals, so -100000 is -10.00 % and 1100000 is 110.00 %. One step
// beyond either is refused, and the caption names output 1 or output 2 by channel.
TYPED_TEST(TemperatureSetTest, LoopTestValuesAreBoundedByMinusTenAndHundredTenPercent)
{
    const struct {
        int value;
        int channel;
        const char* captionKey;
    } refused[] = {{-100001, 0, "IDS_DEVINFO_OUTPUT1_VALUE"}, {1100001, 1, "IDS_DEVINFO_OUTPUT2_VALUE"}};
    for (const auto& c : refused)
        EXPECT_EQ(ErrorOf([&] { this->m_set.CheckLoopTestValue(c.value, c.channel); }),
                  OverRange(Caption(c.captionKey), "-10.00", "110.00"));
    for (const int accepted : {-100000, 0, 1100000})
        EXPECT_EQ(ErrorOf([&] { this->m_set.CheckLoopTestValue(accepted, 1); }), "<no error>");
}

TYPED_TEST(TemperatureSetTest, ListsEndWhereTheirEntriesEnd)
{
    const auto& set = this->m_set;
    const struct {
        int id;
        int entries;
        const char* parameter;
        const char* list;
    } lists[] = {
        {0, TypeParam::kSensorTypes, "ITYPE", TypeParam::kTypeList},
        {55, 3, "TEMPSENSOR", "decimal"},
        {101, 3, "TEMPSENSOR", "UNIT"},
        {102, 3, "TEMPSENSOR", "BOTYPE"},
    };
    // Every index below the count formats as the resource list text; the count itself and -1
    // format as empty.
    for (const auto& l : lists) {
        for (int value = 0; value < l.entries; ++value)
            EXPECT_EQ(set.FormatValue(l.id, value, true),
                      g_pResourceDatabase->GetParameterListText(l.parameter, l.list, value));
        EXPECT_EQ(set.FormatValue(l.id, l.entries, false), "") << l.id;
        EXPECT_EQ(set.FormatValue(l.id, -1, false), "") << l.id;
    }
}

TYPED_TEST(TemperatureSetTest, TheDisplayShowsTheModelsMeasurementsForValuesOneAndFive)
{
    const auto entry = [](int index) { return g_pResourceDatabase->GetParameterListText("DISPLAY", "item", index); };
    for (const int id : {23000, 23001}) {
        // 23000 has 8 entries and 23001 has 9. Values 1 and 5 map to the model's own entries and
        // every other value to its own index.
        const int entries = id == 23000 ? 8 : 9;
        for (int value = 0; value < entries; ++value) {
            const int shown = value == 1 ? TypeParam::kDisplayEntry1 : value == 5 ? TypeParam::kDisplayEntry5 : value;
            EXPECT_EQ(this->m_set.FormatValue(id, value, false), entry(shown)) << id << " " << value;
        }
        EXPECT_EQ(this->m_set.FormatValue(id, entries, false), "");
    }
}

TYPED_TEST(TemperatureSetTest, ClonesCarryTheTablesAndTheModelsMembers)
{
    // The helper hands back the clone, so its limit tables can be read and not only its values.
    const std::unique_ptr<CParBase> pClone = this->ExpectCloneCarriesEveryValue(EditEverything<TypeParam>);
    int low = 0, high = 0, span = 0;
    pClone->GetInputCalibLimits(1, low, high, span);
    EXPECT_EQ(span, 360000);  // channel 2 is in °F
}

} // namespace
