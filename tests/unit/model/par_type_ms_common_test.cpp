// The rules that the percent-input and the rotation-angle sets share: files, registry, and the
// whole-set transfers against the simulated conditioner.
#include "model_set_test.h"
#include "sim_device.h"

#include "model/par_type_m.h"
#include "model/par_type_s.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <vector>

namespace {

// Edits of the items both models take from the DC-input set, away from every default.
void EditSharedItems(CParBase& set)
{
    // Each pair is an item id and the text entered for it, applied in this order; 21001 set to 111
    // is what the download test later reads back as the size of table 1.
    const std::pair<int, const char*> edits[] = {
        {3, "-500"},     {4, "2000"},      {54, "123456"},   {5, "0"},        {55, "3"},
        {6, "67"},       {7, "kPa"},       {56, "67"},       {57, "m/s^2"},   {1000, "1"},
        {1001, "-4.000"}, {1002, "4.500"}, {1050, "2"},      {1051, "-10.000"}, {1052, "9.000"},
        {8, "12"},       {58, "30"},       {10004, "-1.250"}, {10005, "104.000"}, {10006, "2.000"},
        {10007, "95.500"}, {23000, "5"},   {23001, "8"},     {23002, "1"},    {23003, "0"},
        {23004, "60"},   {20000, "1"},     {20001, "4"},     {20006, "50.00"}, {20007, "40.00"},
        {20008, "60.00"}, {20009, "70.00"}, {21000, "1"},    {21001, "111"},  {21223, "99.99"},
    };
    // Every edit passes true, so each text must get through the same checks as a user entry.
    for (const auto& [id, text] : edits)
        set.SetValueText(id, text, true);
}

// Traits the typed tests read for the percent-input set: its type, the code that files and the
// device must carry, and the counts and item lists that differ from the angle set.
struct PercentModel {
    using Set = CParTypeM;
    static constexpr const char* kCode = "Z9RXM";
    static constexpr const char* kOtherCode = "Z9RXS";
    // Number of keys in this model's file, and so the number of progress steps in a full transfer.
    static constexpr int kProgressTotal = 488;
    // Ids of a DC-input file that this model's file never holds.
    static constexpr int kAbsentIds[] = {0, 50, 10000, 10001, 10002, 10003};
    // Device items a full upload never selects, and items that only this model's upload selects.
    static constexpr int kUnaskedItems[] = {11, 80};
    // Device items that a full upload of this model must select.
    static constexpr int kOwnItems[] = {12};
    // Ids 52 and 51, fifty above 2 and 1, are entered in the same high-then-low order.
    static void EditInput(CParBase& set)
    {
        // Scale 100 % first: 96 % at 0 % is refused while 100 % is at 100 %.
        for (const auto& [id, text] : {std::pair{2, "105.00"}, {1, "96.00"}, {52, "50.00"}, {51, "-5.00"}})
            set.SetValueText(id, text, true);
    }
};

// The absent ids add 1, 2, 51 and 52 to the percent set's, so this file carries none of those
// items, and item 12 joins the unselected ones.
struct AngleModel {
    using Set = CParTypeS;
    static constexpr const char* kCode = "Z9RXS";
    static constexpr const char* kOtherCode = "Z9RXM";
    static constexpr int kProgressTotal = 494;
    static constexpr int kAbsentIds[] = {0, 1, 2, 50, 51, 52, 10000, 10001, 10002, 10003};
    static constexpr int kUnaskedItems[] = {11, 12, 80};
    static constexpr int kOwnItems[] = {6, 8, 28, 29};
    static void EditInput(CParBase& set)
    {
        // Ids 150 to 163 of the rotation-angle input, each text checked as it is entered.
        const std::pair<int, const char*> edits[] = {
            {150, "300.00"}, {152, "90.00"}, {158, "1"},  {160, "-0.01"}, {162, "100.00"},
            {151, "12.34"},  {153, "60.00"}, {159, "1"},  {161, "-2.50"}, {163, "101.25"},
        };
        for (const auto& [id, text] : edits)
            set.SetValueText(id, text, true);
    }
};

// Applies the model's own input edits before the shared ones, giving one editor that the save,
// refusal and clone helpers can call for either model.
template <typename Model>
void EditEverything(CParBase& set)
{
    Model::EditInput(set);
    EditSharedItems(set);
}

template <typename Model>
class PercentAngleSetTest : public ModelSetTest<Model> {};

using Models = ::testing::Types<PercentModel, AngleModel>;
// Each TYPED_TEST below runs once for PercentModel and once for AngleModel, with TypeParam naming
// the traits.
TYPED_TEST_SUITE(PercentAngleSetTest, Models);

// Keys of the rows of groups 0 … 4 of the item table, each table group followed by its 222 cells.
std::vector<std::string> TableKeys(const CParBase& set)
{
    std::vector<std::string> keys;
    // The row with an empty caption key ends the table; rows of groups past PAR_GROUP_TABLE2 are
    // skipped.
    for (const PAR_ITEM* row = set.Items(); !row->strCaptionKey.empty(); ++row) {
        if (row->nGroup > PAR_GROUP_TABLE2)
            continue;
        keys.push_back(ItemKey(row->nId));
        // The two table heads are followed by their cells: 20001 adds 20002 … 20223 and 21001 adds
        // 21002 … 21223, so P21223 is the last key of the file.
        if (row->nId == 20001 || row->nId == 21001)
            for (int cell = row->nId + 1; cell <= row->nId + 222; ++cell)
                keys.push_back(ItemKey(cell));
    }
    return keys;
}

TYPED_TEST(PercentAngleSetTest, FileHoldsExactlyTheKeysOfItsTables)
{
    this->m_set.SaveToFile(this->PathOf("set.cfg"));
    const std::string text = ReadFile(this->PathOf("set.cfg"));
    const std::vector<std::string> keys = FileKeys(text);
    // Compared as vectors, so the order of the keys must match the table, not only the set of
    // keys.
    EXPECT_EQ(keys, TableKeys(this->m_set));
    // A transfer steps once per row of the file, so both count the same.
    EXPECT_EQ(keys.size(), std::size_t{TypeParam::kProgressTotal});
    for (const int id : TypeParam::kAbsentIds)
        EXPECT_EQ(std::count(keys.begin(), keys.end(), ItemKey(id)), 0) << id;
    const CIniFile ini = CIniFile::Parse(text);
    EXPECT_EQ(ini.GetString("HEAD", "MODEL", ""), TypeParam::kCode);
    // A fresh set writes the last cell of the second table as 0.00.
    EXPECT_EQ(ini.Find("SETTING", "P21223"), "0.00");
}

TYPED_TEST(PercentAngleSetTest, SavedSetsOpenIntoAFreshSetWithEveryText)
{
    this->ExpectSavedSetsReopen(EditEverything<TypeParam>);
}

// Every listed code must be refused: the other model's, further model codes, an empty code and
// lower-case forms of both codes. The lower-case entries show that the code comparison is
// case-sensitive.
TYPED_TEST(PercentAngleSetTest, FilesOfOtherModelsAreRefusedAndChangeNothing)
{
    // The dropped keys are an empty heading and the last cell.
    this->ExpectOtherModelFilesRefused(EditEverything<TypeParam>,
                                       {TypeParam::kOtherCode, "Z9RXV", "Z9RXR", "", "z9rxm", "z9rxs"},
                                       {"P65006=", "P21223="});
}

TYPED_TEST(PercentAngleSetTest, ClonesCarryEveryValue)
{
    this->ExpectCloneCarriesEveryValue(EditEverything<TypeParam>);
}

// ---- Against the simulated conditioner ----

TYPED_TEST(PercentAngleSetTest, UploadDownloadAndUploadAgainGiveTheSameSet)
{
    using Set = typename TypeParam::Set;
    // The simulated conditioner answers as the model under test, so an upload reads that code back
    // as item 61003.
    CSimDevice device(TypeParam::kCode);
    // Held until the end of the test, around every transfer below.
    const auto lock = device.Comm().Lock();
    const Set fresh = Uploaded<Set>(device.Comm());
    EXPECT_EQ(Snapshot(fresh), Snapshot(this->m_set));  // a new conditioner holds the new set's values
    EXPECT_EQ(fresh.GetValueText(61003), TypeParam::kCode);

    EditEverything<TypeParam>(this->m_set);
    Downloaded(device.Comm(), this->m_set);
    EXPECT_EQ(device.Link().Mode(), 0);
    // Item 21001 was edited to 111, which is the size the device now reports for table 1.
    EXPECT_EQ(device.Link().TableSize(1), 111);
    // These equal the edited texts -4.000 and 4.500 of ids 1001 and 1002 at the stored scale of
    // 10000.
    EXPECT_EQ(device.Link().Numbers(0, 19), (std::vector<int>{-40000, 45000}));

    // A second upload must reproduce every edited value, closing the round trip.
    EXPECT_EQ(Snapshot(Uploaded<Set>(device.Comm())), Snapshot(this->m_set));
}

TYPED_TEST(PercentAngleSetTest, TransfersAskOnlyForItemsTheModelHas)
{
    CSimDevice device(TypeParam::kCode);
    {
        const auto lock = device.Comm().Lock();
        Uploaded<typename TypeParam::Set>(device.Comm());
        // Writes for groups 0 and 1 follow a full upload, so the selections checked below cover
        // both directions.
        this->m_set.WriteToDevice(device.Comm(), 0);
        this->m_set.WriteToDevice(device.Comm(), 1);
    }
    for (const int item : TypeParam::kUnaskedItems)
        EXPECT_FALSE(device.SelectedItem(item)) << item;
    for (const int item : TypeParam::kOwnItems)
        EXPECT_TRUE(device.SelectedItem(item)) << item;
    // No exchange may carry the reply "E"; the streamed command names the one that did.
    for (const z9sim::Exchange& exchange : device.Link().History())
        EXPECT_NE(exchange.reply, "E") << exchange.command;
}

TYPED_TEST(PercentAngleSetTest, ProgressCountsEveryRowAndBothWholeTables)
{
    CSimDevice device(TypeParam::kCode);
    const auto lock = device.Comm().Lock();
    // Progress starts from zero, so the value below comes only from the table read.
    this->m_set.ResetProgress();
    this->m_set.ReadFromDevice(device.Comm(), PAR_GROUP_TABLE1);
    // The first table group takes 225 steps: 22500 / 488 gives 46 for the percent set and 22500 /
    // 494 gives 45 for the angle set, with integer division dropping the remainder.
    EXPECT_EQ(this->m_set.GetProgress(), 225 * 100 / TypeParam::kProgressTotal);
    this->m_set.ReadFromDevice(device.Comm(), PAR_GROUP_DEVICE_INFO);  // no steps
    EXPECT_EQ(this->m_set.GetProgress(), 225 * 100 / TypeParam::kProgressTotal);
}

} // namespace
