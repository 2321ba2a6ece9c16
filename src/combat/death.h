#pragma once
// The rules of an actor's death that only compute: the companion record it
// leaves, whether a woken monster house calms down, and what it drops.

#include <cstdint>
#include <functional>
#include <vector>

#include "catalogue/GridTypes.h"

namespace death {

using Draw = std::function<uint32_t()>;

constexpr int kBossKind = 46;
constexpr int kVanishStyle = 99;
constexpr int kSmokeBanished = 29;  // heldItem of a monster the smoke blow sent away
constexpr int kNoDropDungeon = 70;
constexpr int kGold = 2300;
constexpr int kGoldRare = 2303;
constexpr int kSealJar = 1224;  // keeps the monster's kind in its first slot
constexpr int kRareSwapFrom = 1521;
constexpr int kRareSwapTo = 1615;
constexpr int kDoubleDropAccessory = 1715;
constexpr int kGoldDropAccessory = 1714;
constexpr int kCalmDistance = 6;
constexpr int kCalmMaxLeft = 5;
constexpr int kCalmFloorLimit = 10;

// Frees the companion's party slot in the records; false when no row names it.
bool releaseRecord(std::vector<Record4>& records, int friendTag);

// Whether a woken monster house calms: at most five living monsters left,
// none of them heading within six cells of the hero (the straight line
// between the two cells).
bool houseCalms(const std::vector<TilePos>& livingHeadings, TilePos hero);

struct DropInput {
    int dungeonId = 0;
    int floorNumber = 0;
    bool doubleChance = false;  // accessory 1715
    bool allGold = false;       // accessory 1714
    int dropChance = 0;
    int heldItem = 0;
    int rareDropItem = 0;
    int markedMonsterKind = 0;
};

struct DropPlan {
    bool drops = false;
    int itemId = 0;
    bool mimic = false;     // a hidden mimic
    bool keepKind = false;  // the seal jar keeps the monster's kind
};

// `floorItem(goldChance)` picks a random floor item. Draws in order: the
// chance, the rare roll (with a rare item), the gold roll (with accessory 1714).
DropPlan planDrop(const DropInput& in, const Draw& draw, const std::function<int(bool)>& floorItem);

}  // namespace death
