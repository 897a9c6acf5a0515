/*
 * Builds a settings report from each model's prototype parameter set and checks both its shape and
 * its HTML. Rows keep the order of the saved list items, and table cells appear only as points.
 * The page names the model and file, draws an svg only when there are tables, and fetches nothing
 * over http. Two further tests check escaping and the facts a device-side report carries in
 * Japanese.
 */
#include "model/device_type.h"
#include "model/par_base.h"
#include "records/report_contents.h"
#include "records/report_html.h"

#include "records_test_support.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

class ReportTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { LoadTexts(); }

    // Clones the registry's prototype for the model code under test; an unknown code gives
    // nullptr, which the test asserts against.
    std::unique_ptr<CParBase> Set()
    {
        const CParBase* prototype = m_registry.PrototypeForModelCode(GetParam());
        return prototype ? prototype->Clone() : nullptr;
    }

    CDeviceType m_registry;
};

// Ids of the set's rows that the configuration file holds, in list order.
std::vector<std::string> SavedKeys(const CParBase& set)
{
    std::vector<std::string> keys;
    // Groups are walked from 0 until one has no items; ids from PAR_FIRST_HEADING_ID up are
    // headings, which the file does not hold.
    for (int group = 0; set.GetItemCount(group) > 0; ++group)
        for (int index = 0; index < set.GetItemCount(group); ++index)
            if (const int id = set.GetItemId(group, index); id < PAR_FIRST_HEADING_ID)
                keys.push_back(ItemKey(id));
    return keys;
}

TEST_P(ReportTest, HoldsEverySettingGroupedAsInTheListsAndTheTablesAsPoints)
{
    const std::unique_ptr<CParBase> set = Set();
    ASSERT_NE(set, nullptr);
    const ReportContents report = BuildReport(*set, {"bench.cfg", "", "", "2026-12-14T12:00:00+09:00"});
    EXPECT_EQ(report.modelCode, GetParam());
    std::vector<std::string> keys;
    for (const ReportSection& section : report.sections) {
        EXPECT_FALSE(section.title.empty());
        for (const ReportRow& row : section.rows)
            if (!row.heading)
                keys.push_back(row.key);
    }
    // Rows keep the lists' order; the table cells are in the points, not in the rows.
    std::vector<std::string> listed = SavedKeys(*set);
    const std::size_t savedRows = listed.size();
    // Dropping the saved keys that the report leaves out must leave exactly the report's keys, so
    // rows may omit keys but never add or reorder them.
    std::erase_if(listed, [&](const std::string& key) { return std::find(keys.begin(), keys.end(), key) == keys.end(); });
    EXPECT_EQ(listed, keys);
    std::size_t cellRows = 0;
    for (std::size_t k = 0; k < report.tables.size(); ++k) {
        // Three items of each table group are counted as not being cells, and the rest as cells.
        cellRows += static_cast<std::size_t>(set->GetItemCount(PAR_GROUP_TABLE1 + static_cast<int>(k)) - 3);
        EXPECT_EQ(report.tables[k].points.size(), report.tables[k].texts.size());
    }
    // The saved rows missing from the report must be exactly those cells.
    EXPECT_EQ(savedRows - keys.size(), cellRows);
    const std::string html = ReportHtml(report);
    EXPECT_NE(html.find(GetParam()), std::string::npos);
    EXPECT_NE(html.find("bench.cfg"), std::string::npos);
    EXPECT_EQ(html.find("<svg") != std::string::npos, !report.tables.empty());
    EXPECT_EQ(html.find("src=\"http"), std::string::npos) << "self-contained";
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ReportTest,
                         ::testing::Values("Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ReportHtml, EscapesWhatItQuotes)
{
    EXPECT_EQ(HtmlEscape(R"(<a href="x">&</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
    ReportContents report;
    report.title = "T";
    report.modelCode = "Z9RXV";
    report.facts = {{"File", "<evil>.cfg"}};
    const std::string html = ReportHtml(report);
    EXPECT_EQ(html.find("<evil>"), std::string::npos);
    EXPECT_NE(html.find("&lt;evil&gt;.cfg"), std::string::npos);
}

TEST(ReportHtml, TheDeviceSideNamesItsPortAndIdentification)
{
    LoadTexts("Japanese.lng");
    CDeviceType registry;
    const ReportContents report =
        BuildReport(*registry.PrototypeForModelCode("Z9RXT"), {"", "sim:Z9RXT", "Z9RXT 1.00", "2026-12-14T12:00:00+09:00"});
    const std::string html = ReportHtml(report);
    for (const char* text : {"sim:Z9RXT", "Z9RXT 1.00", "設定レポート"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    // The identification names the model: it is not named twice.
    for (const auto& [label, value] : report.facts)
        EXPECT_NE(label, g_pResourceDatabase->GetText("IDS_REPORT_MODEL")) << value;
    // The text database is global, so English is loaded back for the tests that follow.
    LoadTexts();
}

}  // namespace
