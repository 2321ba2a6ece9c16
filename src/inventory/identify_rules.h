#pragma once
// Which kinds go unidentified in a run and what each looks like, as rules
// over plain data: the table of a run is dealt from one seeded generator, and
// a kind is looked up in it by its record.

#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/GridTypes.h"
#include "hud/KindRecord.h"

namespace inventory {

// How many shuffled kinds a run into the dungeon examines.
int unknownKindsExamined(int dungeonId);
// The kinds of the pool of `category` that can go unidentified, ascending.
std::vector<int> identifiableKinds(int category);
// Every kind of every pool, pool by pool (163 with the item table).
std::vector<int> allIdentifiableKinds();
// The table of a run: the looks of each pool shuffled, dealt to its kinds in
// id order, the candidates shuffled again, and the first `examined` taken
// unless carried (a carried kind still counts). One generator seeded by `seed`
// makes every shuffle.
std::vector<Record4> dealIdentifyTable(uint32_t seed, int examined, std::span<const int> carriedKinds);
// The first record of the kind; a damaged record names no kind.
KindRecord recordOf(std::span<const Record4> table, int itemId);

}  // namespace inventory
