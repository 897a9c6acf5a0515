/*
 * Checks, for every model, that each list item refuses a number past its last entry. The entry
 * count is found by calling FormatValue until it returns empty text. Values count, -1 and INT_MAX
 * must raise IDS_MSG_OVER_RANGE_LIST, filled with the caption, the typed number, the first entry,
 * the last index and the last entry, and must leave the set as it was, while the last index itself
 * is accepted.
 */
#include "model_test_support.h"

#include "model/device_type.h"

#include <climits>
#include <memory>

namespace {

class ListEntriesTest : public ModelTest {};

// The entries of a list row: 0 up to the first number without a text.
int EntryCount(const CParBase& set, int id)
{
    // With entries "a", "b" and "c", values 0 to 2 have text and 3 does not, so the count is 3; a
    // gap in the middle ends the count there.
    int count = 0;
    while (!set.FormatValue(id, count, false).empty())
        ++count;
    return count;
}

TEST_F(ListEntriesTest, EveryListRowRefusesNumbersWithoutAnEntry)
{
    for (const char* code : {"Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS"}) {
        CDeviceType registry;
        const std::unique_ptr<CParBase> fresh = registry.PrototypeForModelCode(code)->Clone();
        int lists = 0;
        // Groups are walked from 0 up to the first one without items.
        for (int group = 0; fresh->GetItemCount(group) > 0; ++group)
            for (int index = 0; index < fresh->GetItemCount(group); ++index) {
                const int id = fresh->GetItemId(group, index);
                const int row = fresh->FindRow(id);
                // Ids without a table row, and rows of other kinds, are skipped.
                if (row < 0 || fresh->Items()[row].nKind != PAR_KIND_LIST)
                    continue;
                ++lists;
                const int count = EntryCount(*fresh, id);
                ASSERT_GT(count, 1) << code << " " << id;
                const std::string expectedRange[] = {fresh->FormatValue(id, 0, false), std::to_string(count - 1),
                                                     fresh->FormatValue(id, count - 1, false)};
                for (const int value : {count, -1, INT_MAX}) {
                    // A new clone for each refused value, so every comparison is against the
                    // untouched fresh set.
                    const std::unique_ptr<CParBase> set = fresh->Clone();
                    const std::string number = std::to_string(value);
                    EXPECT_EQ(ErrorOf([&] { set->SetValueText(id, number, true); }),
                              FormatInserts(Message("IDS_MSG_OVER_RANGE_LIST"),
                                            {set->GetItemCaption(id), number, expectedRange[0], expectedRange[1],
                                             expectedRange[2]}))
                        << code << " " << id << "=" << value;
                    EXPECT_EQ(Snapshot(*set), Snapshot(*fresh)) << code << " " << id << "=" << value;
                }
                const std::unique_ptr<CParBase> set = fresh->Clone();
                // count - 1 is the last entry and must pass.
                EXPECT_EQ(ErrorOf([&] { set->SetValueText(id, expectedRange[1], true); }), "<no error>")
                    << code << " " << id;
            }
        // Requiring at least 10 list items per model keeps the check from passing on an empty
        // walk.
        EXPECT_GE(lists, 10) << code;
    }
}

} // namespace
