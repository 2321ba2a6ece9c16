#pragma once
// The autotiler: the queue of cells to retile and the tile of a cell chosen
// from its eight neighbours.

#include "mapgen/FloorModel.h"

namespace mapgen {

// Neighbour digits, clockwise from the upper left.
inline constexpr int kNeighbourWeights[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
inline constexpr Cell kNeighbourOffsets[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                              {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

// One of the 47 tile classes: the edges set (up 1, right 2, down 4, left 8),
// the corners that count (upper left 1, upper right 2, lower right 4, lower
// left 8) and the tile; edges none with no corner is the default.
struct TileClass {
    int32_t edges;
    int32_t corners;
    int32_t gid;
};
inline constexpr TileClass kTileClasses[] = {
    {0, 1, 5}, {0, 2, 6}, {0, 3, 13}, {0, 4, 22}, {0, 5, 57}, {0, 6, 14}, {0, 7, 54},
    {0, 8, 21}, {0, 9, 29}, {0, 10, 58}, {0, 11, 53}, {0, 12, 30}, {0, 13, 55}, {0, 14, 56},
    {0, 15, 7},
    {1, 0, 3}, {1, 4, 28}, {1, 8, 27}, {1, 12, 52},
    {2, 0, 4}, {2, 1, 16}, {2, 8, 32}, {2, 9, 51},
    {3, 0, 2}, {3, 8, 34},
    {4, 0, 20}, {4, 1, 11}, {4, 2, 12}, {4, 3, 35},
    {5, 0, 9},
    {6, 0, 18}, {6, 1, 50},
    {7, 0, 10},
    {8, 0, 19}, {8, 2, 15}, {8, 4, 31}, {8, 6, 36},
    {9, 0, 1}, {9, 4, 33},
    {10, 0, 25},
    {11, 0, 24},
    {12, 0, 17}, {12, 2, 49},
    {13, 0, 8},
    {14, 0, 26},
    {15, 0, 23},
};

void mapTileCheck(FloorModel& m, const Area& area);
void mapTile8(FloorModel& m, const Area& area);
// The tile of a neighbour code; the default (37, or 37 + r(4) for walls) when
// no neighbour differs or the code is no pattern of eight 0/1 digits.
int mapTileGidReturn(int code, int kind);
int edgeCode(const FloorModel& m, Cell cell, int kind);
int floorCode(const FloorModel& m, Cell cell);
void mapTileChangeID(FloorModel& m, Cell cell, int kind, bool keepFront);

}  // namespace mapgen
