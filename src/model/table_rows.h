#pragma once

class CParBase;

// The rows of a linearisation table group: heading, switch, point count, then X and Y of each point.
inline constexpr int kTableSwitchRow = 1;
inline constexpr int kTableSizeRow = 2;
inline constexpr int kTableFirstCellRow = 3;

bool IsTableGroup(int group);
// The number of points the table holds, within what its rows can carry.
int TablePointCount(const CParBase& set, int group);
// A cell row past the table's points: it carries nothing the device uses.
bool IsUnusedTableCell(const CParBase& set, int group, int index);
