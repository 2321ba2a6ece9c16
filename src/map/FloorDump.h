#pragma once

class MapTile;
namespace engine {
class Node;
}

// Adds the "floor" section to the driver's dump: where the run is, the floor
// map's file and size, the player's cell, pixel position and facing, and each
// actor's kind and cell. Registering again is harmless.
void registerFloorDumpSection();

// The map layer under a node (a scene, usually); null outside a dungeon or
// town scene.
const MapTile* findMapLayer(const engine::Node* node);
