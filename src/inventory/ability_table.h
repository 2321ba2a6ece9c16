#pragma once
// The percentage one ability slot gives, by ability id; ids outside every row
// give 0. Then the flag each switchable ability sets while it is worn.

namespace inventory {

struct AbilityRow {
    int first;
    int last;
    int percent;
};

inline constexpr AbilityRow kAbilityPercents[] = {
    {1400, 1406, 100},
    {1407, 1407, 2},
    {1408, 1409, 100},
    {1410, 1410, 25},
    {1411, 1413, 10},
    {1414, 1414, 100},
    {1415, 1416, 10},
    {1417, 1417, 5},
    {1418, 1420, 20},
    {1421, 1421, 100},
    {1422, 1422, 20},
    {1423, 1423, 10},
    {1424, 1424, 20},
    {1425, 1425, 100},
    {1426, 1429, 20},
    {1430, 1430, 15},
    {1431, 1431, 5},
    {1432, 1432, 25},
    {1433, 1433, 7},
    {1434, 1434, 100},
    {1435, 1435, 2},
    {1436, 1436, 3},
    {1437, 1437, 100},
    {1438, 1438, 5},
    {1439, 1439, 100},
    {1519, 1519, 100},
    {1599, 1599, 100},
    {1612, 1613, 100},
};

// The switchable abilities: which of the hero's ability flags each id sets.
struct AbilityFlagRow {
    int first;
    int last;
    int firstFlag;
};
inline constexpr AbilityFlagRow kAbilityFlagRows[] = {
    {1611, 1611, 0},
    {1700, 1731, 1},
};

}  // namespace inventory
