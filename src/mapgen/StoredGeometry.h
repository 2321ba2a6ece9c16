#pragma once
// Laying a floor's listed geometry into the layers again: the ten steps that a
// generated floor, a hand-made floor and the reload of a saved floor each run
// a selection of. Carving here never lists a cell twice: the reload lays lists
// that already hold the cells it carves.

#include <vector>

#include "mapgen/FloorModel.h"

namespace mapgen {

// What the steps read beyond the model: the cells dug or drained in play
// (step 7, and step 10 skips their records) and the flooded room of step 8
// (-1 none).
struct StoredState {
    std::vector<Cell> changedCells;
    int floodedRoom = -1;
};

// 1 rooms carved with their rings queued, 2 corridor cells carved with their
// rings, 3 terrain records queued, 4 the queue retiled as wall then rivers and
// falls retiled, 5 rivers and falls laid, 6 water laid where terrain remains,
// 7 changed cells opened, 8 the flooded room laid as water and the other rooms
// carved, 9 terrain records laid, 10 back-layer records laid. Any other step
// does nothing. Returns how many records were passed over because they name a
// tile no tileset holds.
int layStoredGeometry(FloorModel& m, int step, const StoredState& state);

}  // namespace mapgen
