/*
 * Tests the shared parameter-set behaviour through CParTypeV: which editor BeginEdit opens and
 * where, the row order of the five item tables, row lookup and captions, and the table command.
 * That command hands a table to a dialog hook and writes back what a confirmed dialog returns. The
 * fakes of IParEditors and ITableDialogHook record what they were given, so the tests can assert
 * on it. The table hook is static, so TableCommandTest installs it in SetUp and removes it in
 * TearDown, before the fake dialog is destroyed.
 */
#include "model_test_support.h"

#include "model/par_items.h"
#include "model/par_type_v.h"

#include <vector>

namespace {

class ParBaseTest : public ModelTest {};

// Records what the set asks the editors to do.
class CFakeEditors : public IParEditors {
public:
    // Records the call and its arguments and answers nothing.
    void OpenTextEditor(const CRect& cell, const std::string& text, char32_t firstChar) override
    {
        calls.push_back("text");
        rect = cell;
        this->text = text;
        this->firstChar = firstChar;
    }
    void OpenChoiceEditor(const CRect& cell, const std::vector<std::string>& entries, int selected) override
    {
        calls.push_back("choice");
        rect = cell;
        this->entries = entries;
        this->selected = selected;
    }

    std::vector<std::string> calls;
    CRect rect;
    std::string text;
    char32_t firstChar = 0;
    std::vector<std::string> entries;
    // Starts at -2, so a choice editor opened with no selection (-1) differs from no call at all.
    int selected = -2;
};

class BeginEditTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Editors must be set before BeginEdit; a CParEdit without them opens nothing.
        m_edit.SetEditors(&m_editors);
        // A cell 200 wide and 18 high, with its top-left corner at (100, 40).
        m_edit.CellRect = {100, 40, 300, 58};
    }

    CParTypeV m_set;
    CFakeEditors m_editors;
    CParEdit m_edit;
};

TEST_F(BeginEditTest, TextItemOpensTheTextEditorOnTheCell)
{
    // The typed character is passed on to the text editor together with the item's current
    // formatted value.
    m_set.BeginEdit(2, m_edit, U'5');
    ASSERT_EQ(m_editors.calls, std::vector<std::string>{"text"});
    EXPECT_EQ(m_editors.text, "20.00");
    EXPECT_EQ(m_editors.firstChar, U'5');
    EXPECT_EQ(m_editors.rect.left, 100);
    EXPECT_EQ(m_editors.rect.top, 40);
    EXPECT_EQ(m_edit.CellRect.right, 300);
}

TEST_F(BeginEditTest, ListItemOpensTheDropDownWithEveryEntryAndTheCurrentOne)
{
    // Sets value 2, so the drop-down must select index 2 rather than the default.
    m_set.SetValue(23003, 2, true);
    m_set.BeginEdit(23003, m_edit, 0);
    ASSERT_EQ(m_editors.calls, std::vector<std::string>{"choice"});
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(g_pResourceDatabase->GetParameterListText("BRIGHTNESS", "level", i));
    EXPECT_EQ(m_editors.entries, expected);
    EXPECT_EQ(m_editors.selected, 2);
    // Widened by 2 to each side and raised by 4.
    EXPECT_EQ(m_edit.CellRect.left, 98);
    EXPECT_EQ(m_edit.CellRect.right, 302);
    EXPECT_EQ(m_edit.CellRect.top, 36);
    // The bottom stays at 58, so the cell grows from 18 to 22 high and the drop-down opens at the
    // raised top.
    EXPECT_EQ(m_edit.CellRect.bottom, 58);
    EXPECT_EQ(m_editors.rect.top, 36);
}

TEST_F(BeginEditTest, ListLongerThanItsFirstEntriesStopsAtTheItemsRange)
{
    // Item 56 gets 68 entries, and its current value selects entry 63.
    m_set.BeginEdit(56, m_edit, 0);
    EXPECT_EQ(m_editors.entries.size(), 68u);
    EXPECT_EQ(m_editors.selected, 63);
}

TEST_F(BeginEditTest, ValueWithoutEntrySelectsTheFirst)
{
    // Stores 9, which has no entry in this three-entry list, so the drop-down falls back to index
    // 0.
    m_set.SetValueText(23002, "9", false);
    m_set.BeginEdit(23002, m_edit, 0);
    EXPECT_EQ(m_editors.entries.size(), 3u);
    EXPECT_EQ(m_editors.selected, 0);
}

// A list item whose first entry has no text.
class CEmptyListSet : public CParTypeV {
public:
    // An empty text for every value of 23003 makes that list look entry-less to the set.
    std::string FormatValue(int id, int value, bool withUnit) const override
    {
        return id == 23003 ? std::string() : CParTypeV::FormatValue(id, value, withUnit);
    }
};

TEST_F(BeginEditTest, ListWithoutEntriesShowsAnEmptyDropDown)
{
    const CEmptyListSet set;
    set.BeginEdit(23003, m_edit, 0);
    ASSERT_EQ(m_editors.calls, std::vector<std::string>{"choice"});
    EXPECT_TRUE(m_editors.entries.empty());
    // The drop-down still opens, empty, with -1 as its selection.
    EXPECT_EQ(m_editors.selected, -1);
}

TEST_F(BeginEditTest, HeadingsAndReadOnlyItemsOpenNothing)
{
    // Headings, rows of group 10 and read-only items open no editor and leave the cell rect at its
    // original top of 40.
    for (const int id : {65000, 65006, 60000, 61003, 20001, 57})
        m_set.BeginEdit(id, m_edit, U'1');
    EXPECT_TRUE(m_editors.calls.empty());
    EXPECT_EQ(m_edit.CellRect.top, 40);
}

TEST_F(BeginEditTest, WithoutEditorsNothingHappens)
{
    CParEdit edit;
    m_set.BeginEdit(0, edit, 0);
    m_set.BeginEdit(1, edit, 0);
    // Nothing is widened either: the rect stays at its default.
    EXPECT_EQ(edit.CellRect.top, 0);
}

// The expected row ids of one model's table: channel 1's group, the rows of group 10, and whether
// groups 3 and 4 are filled.
struct TableShape {
    const char* name;
    const PAR_ITEM* (*table)();
    std::vector<int> group0;
    std::vector<int> group10;
    bool hasTables;
};

const TableShape kTables[] = {
    {"V", ItemTableV,
     {65000, 0, 1, 2, 3, 4, 5, 6, 7, 65002, 1000, 1001, 1002, 65004, 8, 10000, 10001, 10004, 10005},
     {60000, 60001, 61001, 60002, 60003, 61002, 61000, 61003, 61004}, true},
    {"M", ItemTableM,
     {65000, 1, 2, 3, 4, 5, 6, 7, 65002, 1000, 1001, 1002, 65004, 8, 10004, 10005},
     {60000, 60001, 61001, 60002, 60003, 61002, 61000, 61003, 61004}, true},
    {"R", ItemTableR,
     {65009, 100, 65000, 0, 1, 2, 5, 102, 106, 104, 65002, 1000, 1001, 1002, 65004, 8, 10000, 10001, 10004, 10005},
     {60000, 60004, 60001, 61001, 60002, 60005, 60003, 61002, 61000, 61003, 61004}, false},
    {"T", ItemTableT,
     {65009, 100, 65000, 0, 1, 2, 5, 102, 108, 110, 65002, 1000, 1001, 1002, 65004, 8, 10000, 10001, 10004, 10005},
     {60000, 60006, 60008, 60001, 61001, 60002, 60007, 60009, 60003, 61002, 61000, 61003, 61004}, false},
    {"S", ItemTableS,
     {65000, 150, 152, 158, 3, 4, 5, 6, 7, 65002, 1000, 1001, 1002, 160, 162, 65004, 8, 10004, 10005},
     {60000, 60001, 61001, 60002, 60003, 61002, 61000, 61003, 61004}, true},
};

// Channel 2's id of a channel-1 row.
int Channel2Id(int id)
{
    // Heading ids add 1, ids from 10000 add 2, ids from 100 to 199 add 1 and the rest add 50:
    // 65000 becomes 65001, 10004 becomes 10006, 102 becomes 103 and 5 becomes 55.
    if (id >= 65000)
        return id + 1;
    if (id >= 10000)
        return id + 2;
    if (id >= 100 && id < 200)
        return id + 1;
    return id + 50;
}

std::vector<int> GroupIds(const CParBase& set, int group)
{
    std::vector<int> ids;
    // The rows in display order, as the base's navigation reports them.
    for (int n = 0; n < set.CountGroupRows(group); ++n)
        ids.push_back(set.RowId(group, n));
    return ids;
}

constexpr CInputTypeRange kTestInputType[] = {{0, 10000, 100, 0, 10000, 2, 7}};

// Any model's table seen through the base's navigation.
class CTableView : public CParTypeV {
public:
    // Builds a V set over any model's table, so the R, T, M and S tables can be navigated through
    // the same base code.
    explicit CTableView(const PAR_ITEM* pItems) : CParTypeV(pItems, "TEST", kTestInputType) {}
};

TEST_F(ParBaseTest, TheFiveItemTables)
{
    for (const TableShape& shape : kTables) {
        const CTableView view(shape.table());
        std::vector<int> group1;
        // Channel 2's group is channel 1's, with each id mapped by Channel2Id.
        for (const int id : shape.group0)
            group1.push_back(Channel2Id(id));
        EXPECT_EQ(GroupIds(view, 0), shape.group0) << shape.name;
        EXPECT_EQ(GroupIds(view, 1), group1) << shape.name;
        // Group 2 is the same for all five tables, and groups 3 and 4 are empty for R and T.
        EXPECT_EQ(GroupIds(view, 2), (std::vector<int>{65008, 23000, 23001, 23002, 23003, 23004})) << shape.name;
        EXPECT_EQ(GroupIds(view, 3), shape.hasTables ? (std::vector<int>{65006, 20000, 20001}) : std::vector<int>{})
            << shape.name;
        EXPECT_EQ(GroupIds(view, 4), shape.hasTables ? (std::vector<int>{65007, 21000, 21001}) : std::vector<int>{})
            << shape.name;
        EXPECT_EQ(GroupIds(view, 10), shape.group10) << shape.name;
        // Past a group's last row, and in groups without rows, RowId gives -1 and the row count is
        // 0.
        EXPECT_EQ(view.CountGroupRows(5), 0) << shape.name;
        EXPECT_EQ(view.RowId(2, 6), -1) << shape.name;
        EXPECT_EQ(view.RowId(7, 0), -1) << shape.name;
    }
}

TEST_F(ParBaseTest, FindRowKindAndCaption)
{
    const CParTypeV set;
    EXPECT_EQ(set.FindRow(65000), 0);
    // Ids map to their index in Items(): the heading 65000 is at 0, item 0 at 1 and channel 2's
    // item 50 at 20, while an id absent from the table gives -1.
    EXPECT_EQ(set.FindRow(50), 20);
    EXPECT_EQ(set.FindRow(61004), set.FindRow(61003) + 1);
    EXPECT_EQ(set.FindRow(20002), -1);
    EXPECT_EQ(set.FindRow(0), 1);
    EXPECT_EQ(set.Items()[set.FindRow(5)].strCaptionKey, "IDS_CAP_INPUT_DECIMAL_POINT");
    EXPECT_EQ(set.TableCaption(65006), Caption("IDS_CAP_XY_LINEA"));
    EXPECT_FALSE(set.TableCaption(65006).empty());
    EXPECT_EQ(set.TableCaption(12345), "");
    const CTableView rtd(ItemTableR());
    // The R table has its own decimal-point caption, and its item 104 is a text item.
    EXPECT_EQ(rtd.Items()[rtd.FindRow(55)].strCaptionKey, "IDS_CAP_INPUT_DECIMAL_POINT_R");
    EXPECT_EQ(rtd.Items()[rtd.FindRow(104)].nKind, PAR_KIND_TEXT);
}

// A stand-in for the table dialog: records what it was given and answers as told.
class CFakeTableDialog : public ITableDialogHook {
public:
    // Always records the parent and the tables it was given, and overwrites the tables with
    // returnX and returnY only when confirm is set.
    bool EditTable(void* pParent, std::vector<double>& x, std::vector<double>& y) override
    {
        parent = pParent;
        givenX = x;
        givenY = y;
        if (confirm) {
            x = returnX;
            y = returnY;
        }
        return confirm;
    }

    void* parent = nullptr;
    std::vector<double> givenX, givenY, returnX, returnY;
    bool confirm = true;
};

class TableCommandTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The hook is static and shared by every set.
        CParBase::SetTableDialogHook(&m_dialog);
    }
    void TearDown() override
    {
        // Cleared so that no later test reaches this fixture's dialog after it is destroyed.
        CParBase::SetTableDialogHook(nullptr);
        ModelTest::TearDown();
    }

    CParTypeV m_set;
    CFakeTableDialog m_dialog;
};

TEST_F(TableCommandTest, OfferedForTheTablesWhileLinearised)
{
    // Only command 0 of groups 3 and 4 has a text; other commands and groups give empty text.
    EXPECT_EQ(m_set.GetGroupCommandText(3, 0), g_pResourceDatabase->GetText("IDS_UTILITY_TABLE_FILE"));
    EXPECT_FALSE(m_set.GetGroupCommandText(4, 0).empty());
    EXPECT_EQ(m_set.GetGroupCommandText(4, 1), "");
    EXPECT_EQ(m_set.GetGroupCommandText(0, 0), "");
    EXPECT_FALSE(m_set.IsGroupCommandEnabled(3, 0));
    // Setting 20000 enables group 3's command only; group 4 stays disabled, as do command 1 and
    // group 0.
    m_set.SetValue(20000, 1, true);
    EXPECT_TRUE(m_set.IsGroupCommandEnabled(3, 0));
    EXPECT_FALSE(m_set.IsGroupCommandEnabled(4, 0));
    EXPECT_FALSE(m_set.IsGroupCommandEnabled(3, 1));
    EXPECT_FALSE(m_set.IsGroupCommandEnabled(0, 0));
}

TEST_F(TableCommandTest, ConfirmedDialogReplacesTheTable)
{
    int parent = 0;
    // Group 4's table gets 3 points, so the dialog receives x values -50000, 1050000, 500000 and y
    // values -50000, 1050000, 0.
    m_set.SetValueText(21001, "3", false);
    m_set.SetValueText(21006, "50.00", false);
    m_dialog.returnX = {-60000.0, 123.9, 2e12, -0.5};
    m_dialog.returnY = {1.0, 2.0, 3.0};
    m_set.RunGroupCommand(&parent, 4, 0);
    EXPECT_EQ(m_dialog.parent, &parent);
    EXPECT_EQ(m_dialog.givenX, (std::vector<double>{-50000, 1050000, 500000}));
    EXPECT_EQ(m_dialog.givenY, (std::vector<double>{-50000, 1050000, 0}));
    // The point count stays 3 although four x values came back. -60000 and 2e12 are stored as
    // -50000 and 1050000, 123.9 as 123, and the third y as 3.
    EXPECT_EQ(m_set.GetValue(21001), 3);
    EXPECT_EQ(m_set.GetValue(21002), -50000);
    EXPECT_EQ(m_set.GetValue(21004), 123);
    EXPECT_EQ(m_set.GetValue(21006), 1050000);
    EXPECT_EQ(m_set.GetValue(21007), 3);
    EXPECT_EQ(m_set.GetValue(21008), 0);
    EXPECT_EQ(m_set.GetValue(20002), -50000);  // channel 1 untouched
}

TEST_F(TableCommandTest, CancelledDialogChangesNothing)
{
    // A cancelled dialog still receives the table, here with two points, but nothing is written
    // back.
    m_dialog.confirm = false;
    m_dialog.returnX = {1.0, 2.0};
    m_dialog.returnY = {1.0, 2.0};
    const std::string before = Snapshot(m_set);
    m_set.RunGroupCommand(nullptr, 3, 0);
    EXPECT_EQ(m_dialog.givenX.size(), 2u);
    EXPECT_EQ(Snapshot(m_set), before);
}

TEST_F(TableCommandTest, TableSizeFromADeviceIsBoundedToTheTable)
{
    // A size stored without checks is bounded: 500 gives the dialog 111 points and -4 gives none.
    m_set.SetValueText(20001, "500", false);
    m_dialog.confirm = false;
    m_set.RunGroupCommand(nullptr, 3, 0);
    EXPECT_EQ(m_dialog.givenX.size(), 111u);
    m_set.SetValueText(20001, "-4", false);
    m_set.RunGroupCommand(nullptr, 3, 0);
    EXPECT_TRUE(m_dialog.givenX.empty());
}

TEST_F(TableCommandTest, OtherGroupsRunNothing)
{
    // Command 1 and group 0 never reach the dialog.
    m_set.RunGroupCommand(nullptr, 3, 1);
    m_set.RunGroupCommand(nullptr, 0, 0);
    EXPECT_TRUE(m_dialog.givenX.empty());
    EXPECT_EQ(m_dialog.parent, nullptr);
}

} // namespace
