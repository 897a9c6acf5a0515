/*
 * Lines up two parameter sets of the same model for display. CompareSets walks the first set's
 * groups until the first empty one. A heading row becomes the current section name, and every
 * other item becomes a row with both display texts and a flag for whether they differ. The second
 * set is read by the first set's ids. CompareSummary turns the count of flagged rows into one of
 * two messages.
 */
#include "model/par_compare.h"

#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>

std::string SectionName(int group)
{
    // Each group maps to a section text key. A group not listed gives "".
    static const std::pair<int, const char*> kSections[] = {
        {0, "IDS_SEC1"}, {1, "IDS_SEC2"}, {2, "IDS_SEC8"}, {3, "IDS_SEC3"}, {4, "IDS_SEC9"}, {10, "IDS_SEC4"},
    };
    for (const auto& [number, key] : kSections)
        if (number == group)
            return g_pResourceDatabase->GetText(key);
    return {};
}

std::vector<CCompareRow> CompareSets(const CParBase& first, const CParBase& second)
{
    std::vector<CCompareRow> rows;
    std::string section;
    for (int group = 0; first.GetItemCount(group) > 0; ++group) {
        for (int index = 0; index < first.GetItemCount(group); ++index) {
            const int id = first.GetItemId(group, index);
            // A heading sets the section for the rows that follow. Rows before any heading get an
            // empty section.
            if (first.GetEditKind(id) == PAR_KIND_HEADING) {
                section = SectionName(group);
                continue;
            }
            CCompareRow row;
            row.nGroup = group;
            row.nId = id;
            row.strSection = section;
            row.strCaption = first.GetItemCaption(id);
            row.strFirst = first.FormatValue(id, first.GetValue(id), true);
            row.strSecond = second.FormatValue(id, second.GetValue(id), true);
            // Stored values, not their texts: a text shows only the decimals of the display.
            row.bDiffers = first.GetValue(id) != second.GetValue(id) || first.GetValueText(id) != second.GetValueText(id);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string CompareSummary(const std::vector<CCompareRow>& rows)
{
    // count_if yields a difference type, which is cast to int for the printf-style insert.
    const auto differing = std::count_if(rows.begin(), rows.end(), [](const CCompareRow& r) { return r.bDiffers; });
    if (differing == 0)
        return g_pResourceDatabase->GetMessageText("IDS_CMP_MSG01");
    return FormatPrintf(g_pResourceDatabase->GetMessageText("IDS_CMP_MSG02"), static_cast<int>(differing));
}
