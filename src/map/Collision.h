#pragma once
// May an actor step onto a cell, does a line pass it, may something be put
// there: the floor's terrain, the closed border, the corner rule of diagonal
// steps and the actors that hold cells.

#include <vector>

#include "catalogue/GridTypes.h"
#include "engine/Ref.h"

namespace engine {
class TileLayer;
}
class Enemy;

// The meta-layer tile of a cell; an empty cell is plain floor.
namespace TerrainKind {
enum : int {
    Floor = 0,
    StartMarker = 247,  // blocks placement on town map 2 only
    ItemObject = 248,   // a map object an item made
    Object = 249,       // an over-layer top stands on it
    WaterLaid = 250,    // asks the laying call for water with a surface; stored as 251
    Water = 251,
    Ice = 252,          // back-layer tile 60, reported by collisionFloor
    DamageFloor = 253,  // back-layer tile 61
    Fall = 254,
    River = 255,
    Wall = 256,
};
}  // namespace TerrainKind

// What collisionMap answers: 0 free, 1 the border, a blocking TerrainKind, or
// an occupant code.
namespace CollisionResult {
enum : int {
    Free = 0,
    Border = 1,
    Decided = 242,    // held by an actor that has already chosen its step
    Companion = 998,  // the player swaps places with it
    Occupied = 999,
};
}  // namespace CollisionResult

// Back-layer tiles of the special floors.
inline constexpr int kIceBackTile = 60;
inline constexpr int kDamageBackTile = 61;

namespace maprules {

// The tile of a layer at a cell; a missing layer reads empty.
int gidAt(const engine::TileLayer* layer, TilePos cell);

// A read-only view of the floor map's layers; a missing layer reads empty.
struct FloorView {
    float widthTiles = 0;
    float heightTiles = 0;
    const engine::TileLayer* meta = nullptr;
    const engine::TileLayer* front = nullptr;
    const engine::TileLayer* back = nullptr;

    int metaAt(TilePos cell) const;
    int frontAt(TilePos cell) const;
    int backAt(TilePos cell) const;
    bool inBorder(TilePos cell) const;
};

// Who else is on the floor and what the floor is.
struct CollisionWorld {
    FloorView floor;
    const engine::RefVector<Enemy>* actors = nullptr;  // element 0 is the player
    const Enemy* player = nullptr;
    bool inTown = false;
    int townNumber = 0;
};

struct CollisionAnswer {
    int result = CollisionResult::Free;
    int occupantIndex = -1;  // index in the actor list when an actor holds the cell
};

// mover may be null (a pure cell test); dir a direction code, 0 none.
CollisionAnswer collide(const CollisionWorld& world, const Enemy* mover, TilePos from, int dir, bool step,
                        bool lineTest, bool placeTest);

// 252 on ice, 253 on a damage floor, else 0.
int specialFloorAt(const FloorView& floor, TilePos cell);

}  // namespace maprules
