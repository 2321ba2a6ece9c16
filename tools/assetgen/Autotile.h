#pragma once
// The 47 edge classes of the floor's wall and terrain tiles: which tile index
// a cell shows for the pattern of its eight neighbours. The maps drawn by hand
// use it to pick wall tiles, the tile pictures use the reverse to draw each
// class's edges.

#include <optional>

namespace assetgen {

// Sides and corners of a cell, as bits.
enum Side : int { SideUp = 1, SideRight = 2, SideDown = 4, SideLeft = 8 };
enum Corner : int { CornerUpLeft = 1, CornerUpRight = 2, CornerDownRight = 4, CornerDownLeft = 8 };

struct EdgeClass {
    int sides = 0;    // sides whose neighbour differs
    int corners = 0;  // corners that differ while both sides beside them match
};

// Tile index 1..58 of a class; 37 (the plain interior) for no difference.
int edgeClassTile(const EdgeClass& cls);
// The class of neighbour flags given clockwise from the upper left (upper
// left, up, upper right, right, lower right, down, lower left, left).
EdgeClass classOfNeighbours(const bool differs[8]);
// Reverse: the class a tile index 1..58 shows; nothing for 41..48 (no class)
// and for indices outside 1..58. 38..40 are variants of 37.
std::optional<EdgeClass> classOfTile(int tile);

}  // namespace assetgen
