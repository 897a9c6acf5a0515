/*
 * Answers questions about linearisation table groups from a parameter set: which groups are
 * tables, how many points are in use, and which cell rows lie past them.
 */
#include "model/table_rows.h"

#include "model/par_base.h"

#include <algorithm>

bool IsTableGroup(int group)
{
    return group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2;
}

int TablePointCount(const CParBase& set, int group)
{
    // For example, 23 items allow (23 - 3) / 2 = 10 points.
    const int maxPoints = (set.GetItemCount(group) - kTableFirstCellRow) / 2;
    return std::clamp(set.GetValue(set.GetItemId(group, kTableSizeRow)), 0, maxPoints);
}

bool IsUnusedTableCell(const CParBase& set, int group, int index)
{
    return IsTableGroup(group) && index >= kTableFirstCellRow + 2 * TablePointCount(set, group);
}
