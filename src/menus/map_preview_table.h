#pragma once
// The minimap's styles as the preview and the floor's minimap share them: the
// tile of each colour choice, the scale of each size choice, and the layers
// each style shows.

namespace menus {

struct ColourTile {
    int choice;
    int tile;
};

// The colour choices offered are 0 to 12; 13 is the minimap's own outline colour.
inline constexpr ColourTile kColourTiles[] = {
    {0, 239}, {1, 238}, {2, 230}, {3, 237},  {4, 231},  {5, 236},  {6, 240},
    {7, 234}, {8, 235}, {9, 232}, {10, 229}, {11, 228}, {12, 227}, {13, 209},
};
inline constexpr int kColourTileOther = 237;
// The minimap tile set holds each colour again one row of 16 lower for every
// transparency step.
inline constexpr int kTransparencyRow = 16;

struct SizeScale {
    int size;
    float scale;
};

inline constexpr SizeScale kSizeScales[] = {{0, 0.0f}, {1, 0.55f}, {2, 0.72f}};
inline constexpr float kSizeScaleOther = 1.0f;

struct StyleLayers {
    int style;
    bool front;    // "FrontLayer": the walls' outlines
    bool colours;  // "BackLayer" and "Back2Layer": rooms and corridors in their colours
    bool water;    // "RivLayer"
};

inline constexpr StyleLayers kStyleLayers[] = {
    {0, true, false, false},
    {1, false, true, false},
    {2, true, true, false},
    {3, true, true, true},
};

}  // namespace menus
