/*
 * Translates between the neighbours that differ around a cell and the tile index it shows, in both
 * directions, through one table. classOfNeighbours reduces eight flags to sides and corners,
 * edgeClassTile looks up their row, and classOfTile reads the same rows backwards. Both searches
 * stop at the first match, so a class or a tile must not stand in two rows.
 */
#include "Autotile.h"

#include <array>

namespace assetgen {

namespace {

// Sides and corners are separate bit sets that share values: U and UL are both 1, so the first two
// columns of a row must not be swapped.
constexpr int U = SideUp, R = SideRight, D = SideDown, L = SideLeft;
constexpr int UL = CornerUpLeft, UR = CornerUpRight, DR = CornerDownRight, DL = CornerDownLeft;

struct ClassRow {
    int sides;
    int corners;
    int tile;
};

// One row per class, grouped by the sides that differ.
constexpr ClassRow kClasses[] = {
    {0, 0, 37},
    {0, UL, 5},
    {0, UR, 6},
    {0, UL | UR, 13},
    {0, DR, 22},
    {0, UL | DR, 57},
    {0, UR | DR, 14},
    {0, UL | UR | DR, 54},
    {0, DL, 21},
    {0, UL | DL, 29},
    {0, UR | DL, 58},
    {0, UL | UR | DL, 53},
    {0, DR | DL, 30},
    {0, UL | DR | DL, 55},
    {0, UR | DR | DL, 56},
    {0, UL | UR | DR | DL, 7},
    {U, 0, 3},
    {U, DR, 28},
    {U, DL, 27},
    {U, DR | DL, 52},
    {R, 0, 4},
    {R, UL, 16},
    {R, DL, 32},
    {R, UL | DL, 51},
    {U | R, 0, 2},
    {U | R, DL, 34},
    {D, 0, 20},
    {D, UL, 11},
    {D, UR, 12},
    {D, UL | UR, 35},
    {U | D, 0, 9},
    {R | D, 0, 18},
    {R | D, UL, 50},
    {U | R | D, 0, 10},
    {L, 0, 19},
    {L, UR, 15},
    {L, DR, 31},
    {L, UR | DR, 36},
    {U | L, 0, 1},
    {U | L, DR, 33},
    {R | L, 0, 25},
    {U | R | L, 0, 24},
    {D | L, 0, 17},
    {D | L, UR, 49},
    {U | D | L, 0, 8},
    {R | D | L, 0, 26},
    {U | R | D | L, 0, 23},
};
// The 256 neighbour patterns fall into 47 classes. An added or lost row stops the build; a wrong
// value in a row does not.
static_assert(std::size(kClasses) == 47);

}  // namespace

// A pair without a row, such as U with UL, gives the plain interior; classOfNeighbours never
// produces one.
int edgeClassTile(const EdgeClass& cls) {
    for (const ClassRow& row : kClasses) {
        if (row.sides == cls.sides && row.corners == cls.corners) return row.tile;
    }
    return 37;
}

// With flags 0 and 1 set, up is a side and hides the corner beside it, so the result is {U, 0},
// tile 3.
EdgeClass classOfNeighbours(const bool differs[8]) {
    EdgeClass cls;
    if (differs[1]) cls.sides |= SideUp;
    if (differs[3]) cls.sides |= SideRight;
    if (differs[5]) cls.sides |= SideDown;
    if (differs[7]) cls.sides |= SideLeft;
    // A corner counts only when both sides beside it match.
    if (differs[0] && !differs[1] && !differs[7]) cls.corners |= CornerUpLeft;
    if (differs[2] && !differs[1] && !differs[3]) cls.corners |= CornerUpRight;
    if (differs[4] && !differs[3] && !differs[5]) cls.corners |= CornerDownRight;
    if (differs[6] && !differs[5] && !differs[7]) cls.corners |= CornerDownLeft;
    return cls;
}

std::optional<EdgeClass> classOfTile(int tile) {
    if (tile >= 38 && tile <= 40) tile = 37;
    for (const ClassRow& row : kClasses) {
        if (row.tile == tile) return EdgeClass{row.sides, row.corners};
    }
    return std::nullopt;
}

}  // namespace assetgen
