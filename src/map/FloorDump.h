#pragma once

// Adds the "floor" section to the driver's dump: where the run is, the floor
// map's file and size, the player's cell, pixel position and facing, and each
// actor's kind and cell. Registering again is harmless.
void registerFloorDumpSection();
