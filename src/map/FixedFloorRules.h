#pragma once
// What the marker tiles of a hand-made floor or a town mean: marker m is the
// MakeLayer gid 256 + m. Which pass of the scan acts on it, and whether it acts
// again when a saved floor is reloaded (what it makes is not in the save files).

#include <array>

namespace fixedfloor {

inline constexpr int kFirstMarkerGid = 256;
// The MetaLayer terrain that also marks the player's start.
inline constexpr int kStartTerrain = 247;
inline constexpr int kBorder = 4;

enum class Marker : int {
    None,
    Gate,        // opens once the story reaches its "key"
    Start,       // "flip"
    Item,        // "item", "shop", "count", "siki", "mimic"
    Room,        // top-left cell; "w", "h"
    Corridor,
    River,       // terrain 255
    Fall,        // terrain 254
    MagicCircle,
    Stairs,
    Wall,        // terrain 256
    Water,       // terrain 251
    Monster,     // kind 257 - m; "ene", "flip", "sleep"
};

struct MarkerRow {
    int lowest, highest;  // marker numbers
    Marker marker;
    int pass;             // 1 the floor pass, 2 the item pass
    bool onReload;
};

inline constexpr std::array<MarkerRow, 13> kMarkerRows = {{
    {81, 95, Marker::Gate, 1, true},
    {96, 96, Marker::Start, 1, false},
    {97, 112, Marker::Item, 2, false},
    {113, 127, Marker::Room, 1, false},
    {129, 129, Marker::Corridor, 1, false},
    {130, 130, Marker::River, 1, false},
    {131, 131, Marker::Fall, 1, false},
    {132, 132, Marker::MagicCircle, 1, true},
    {133, 133, Marker::Stairs, 1, true},
    {134, 134, Marker::Wall, 1, false},
    {135, 135, Marker::Item, 2, false},
    {136, 136, Marker::Water, 1, false},
    {230, 256, Marker::Monster, 1, false},
}};

constexpr const MarkerRow* markerRow(int m) {
    for (const MarkerRow& row : kMarkerRows) {
        if (m >= row.lowest && m <= row.highest) return &row;
    }
    return nullptr;
}

// Does marker m act in this pass of the scan?
constexpr bool markerActs(int m, bool reload, bool itemPass) {
    const MarkerRow* row = markerRow(m);
    if (!row) return false;
    if (row->pass != (itemPass ? 2 : 1)) return false;
    return !reload || row->onReload;
}

constexpr int monsterKindOf(int m) { return 257 - m; }

// Markers that do nothing without their tile properties.
constexpr bool needsProperties(Marker marker) {
    return marker == Marker::Gate || marker == Marker::Room || marker == Marker::Item;
}

}  // namespace fixedfloor
