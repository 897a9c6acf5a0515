/*
 * Checks the comparison of two parameter sets built from a Z9RXV set and its clone: how many rows
 * it yields, which row ids it marks as differing, how a value differing only in its last digit is
 * shown, and the summary text it builds. English texts are loaded first, so summaries and section
 * names can be checked against the resource database's own messages.
 */
#include "cli/config_file_io.h"
#include "model/par_compare.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CompareSetsTest : public ::testing::Test {
protected:
    // The comparison takes its section names and summary texts from the global resource database,
    // so English is loaded before each test.
    void SetUp() override
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }
};

TEST_F(CompareSetsTest, IdenticalSetsHaveNoDifferences)
{
    const auto first = CreateSetForModel("Z9RXV");
    const auto second = first->Clone();
    const auto rows = CompareSets(*first, *second);
    // 2 × 16 + 5 + 2 × 224 gives 485 rows for a set compared with an identical clone.
    EXPECT_EQ(rows.size(), 2u * 16 + 5 + 2u * 224);  // saved rows without their headings
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const CCompareRow& r) { return r.bDiffers; }));
    EXPECT_EQ(CompareSummary(rows), g_pResourceDatabase->GetMessageText("IDS_CMP_MSG01"));
    EXPECT_EQ(rows.front().strSection, g_pResourceDatabase->GetText("IDS_SEC1"));
    EXPECT_EQ(rows.back().strSection, g_pResourceDatabase->GetText("IDS_SEC9"));
}

TEST_F(CompareSetsTest, StoredTextsDecide)
{
    const auto first = CreateSetForModel("Z9RXV");
    const auto second = first->Clone();
    // Only ids 1 and 23003 are changed, so exactly those two rows must differ, and the summary
    // fills the count 2 into its message.
    second->SetValueText(1, "2.5", true);
    second->SetValueText(23003, "1", true);
    const auto rows = CompareSets(*first, *second);
    std::vector<int> differing;
    for (const auto& row : rows)
        if (row.bDiffers)
            differing.push_back(row.nId);
    EXPECT_EQ(differing, (std::vector<int>{1, 23003}));
    EXPECT_EQ(CompareSummary(rows), FormatPrintf(g_pResourceDatabase->GetMessageText("IDS_CMP_MSG02"), 2));
}

TEST_F(CompareSetsTest, ALastDigitDifferenceDiffersAndShowsTheDigit)
{
    const auto file = CreateSetForModel("Z9RXV");
    const auto device = file->Clone();
    // 4.0001 mA from a device against the file's 4.00 mA.
    device->SetValue(1, file->GetValue(1) + 1, false);
    const auto rows = CompareSets(*device, *file);
    const auto row = std::find_if(rows.begin(), rows.end(), [](const CCompareRow& r) { return r.nId == 1; });
    ASSERT_NE(row, rows.end());
    EXPECT_TRUE(row->bDiffers);
    // strFirst comes from the first set passed (the device), strSecond from the file; only their
    // prefixes are checked, "4.0001" against "4.00 " with its trailing space.
    EXPECT_EQ(row->strFirst.substr(0, 6), "4.0001");
    EXPECT_EQ(row->strSecond.substr(0, 5), "4.00 ");
}

} // namespace
