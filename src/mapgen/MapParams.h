#pragma once
// Reading the generation parameters: one key at a time with fresh rolls, and
// the whole set a floor reads, in its order, adjusted by the block layout.

#include "mapgen/FloorModel.h"

namespace mapgen {

namespace MapParam {
enum Value : int32_t {
    MapVariant = 0,
    Restarts = 1,
    MaxEdges = 2,
    Layout = 3,
    BandedRooms = 4,
    ExtraCorridors = 5,
    Rivers = 6,
    Falls = 7,
    Vault = 8,
    FloodedRoom = 9,
    JunctionRooms = 10,
    IceCells = 11,
    Objects = 12,
    DamageCells = 13,
    Items = 14,
    Traps = 15,
    Monsters = 16,
    Decoration = 17,
    ShopChance = 18,
    LakeType = 19,
    WaterChance = 20,
    WaterWalk = 21,
    TurnLimit = 22,
    BandTerrain = 23,
    HouseChance = 24,
    FixedFloor = 25,
    Tileset = 26,
    RevealLevel = 27,
    Maze = 28,
    FogScroll = 29,
    FogMap = 30,
    DarkRed = 31,
    DarkGreen = 32,
    DarkBlue = 33,
    DarkOpacity = 34,
};
}  // namespace MapParam

// The value of one key on the given dungeon and floor, drawing its rolls now.
// Key 29 returns 1 and stores the fog speed through clipScrollSpeed (when given).
int mapValue(int key, int dungeonId, int floorNumber, float* clipScrollSpeed = nullptr);

// The block size of a layout.
int layoutBlockWidth(int layout);
int layoutBlockHeight(int layout);

// Step one of a build: every key in the floor's order, then the tileset's and
// the layout's changes. Writes the plan's params, layout, block size, link
// bonus and junction-maze flag, and the model's reservedBlocks.
void readFloorParams(FloorBuild& build);

}  // namespace mapgen
