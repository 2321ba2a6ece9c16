#pragma once
// The rules of zaps, bolts, pulls and knock-backs that only compute: how far
// from the hero a bolt still shows and waits, what wand 1417 makes of an item,
// what a zap of unpaid goods costs, how many cells a knock-back may still fly
// and whether a mover can stay on the cell it stopped on.

#include "catalogue/GridTypes.h"

namespace wandrules {

// Wands whose bolt or blast acts at once around the zapper.
constexpr int kTwoAhead = 1408;
constexpr int kThreeAhead = 1409;
constexpr int kBackfire = 1425;
constexpr int kMakeObject = 1426;
constexpr int kHealRing = 1438;
constexpr int kBlast = 1439;
constexpr int kHerbOnSelf = 1440;
constexpr int kHerbBolt = 1441;
// Wands that act on an item lying in the bolt's way.
constexpr int kIntoFood = 1417;
constexpr int kPullItem = 1421;
// The bolt effects the knock-back and the fall use.
constexpr int kKnockBack = 1402;
constexpr int kWarp = 1415;
constexpr int kWarpTrap = 1906;
constexpr int kSpeedHerb = 1221;

// Slots of the shot item that carry markers.
constexpr int kHerbAbilitySlot = 0;
constexpr int kHerbIdSlot = 1;
constexpr int kNoFeedSlot = 2;
constexpr int kOneTileSlot = 3;
constexpr int kSpecialSlot = 4;
constexpr int kBreathSpecial = 37;

// Actors that send a fresh bolt back.
constexpr int kReflectingSpecial = 36;
constexpr int kReflectingRank = 4;  // a resist rank above this reflects

constexpr int kFloorActorLimit = 50;
constexpr int kObjectKind = 28;

// Seconds a bolt step takes near the hero, and the ranges in tiles.
constexpr float kBoltStepSeconds = 0.06f;
constexpr double kBoltShowRange = 5.0;
constexpr double kBoltAtOnceRange = 6.0;
// The waits after an ending, beyond the base wait.
constexpr float kItemBoltExtraWait = 0.2f;
constexpr float kObjectExtraWait = 0.1f;
constexpr float kMimicExtraWait = 0.3f;

// Knock-back: cells a flight may take in all, the step time near the hero and
// the range beyond which a step takes no time.
constexpr int kKnockLimit = 9;
constexpr float kKnockStepSeconds = 0.1f;
constexpr double kKnockShowRange = 4.0;

// Pulls: the unit's slide and the item's flight.
constexpr float kPullUnitSeconds = 0.3f;
constexpr float kPullItemSeconds = 0.2f;

// Euclidean distance of two tiles.
double tileDistance(TilePos a, TilePos b);

// A bolt on a tile this far from the hero shows its frames.
bool boltShows(double distance);
// Farther than this, the step resolves in the same call.
bool boltAtOnce(double distance);
float boltStepSeconds(double distance);

// The food wand 1417 makes of an item, by random % 20.
int foodFor(int roll20);

// What one wave of a wand adds to the shop bill: a twentieth of the price
// while the wand is unpaid and the zap left a charge in it.
int zapFee(bool shopGoods, int chargesLeft, int basePrice);

// The knock-back's step count after its raise on entry: the flight goes on.
bool knockGoesOn(int stepsTaken);
// Cells a free knock-back started at `stepsTaken` moves.
int knockCells(int stepsTaken);
float knockStepSeconds(double distanceFromHero);

struct Mover {
    bool isPlayer = false;
    bool canFly = false;
    bool canSwim = false;
    bool passWalls = false;
    bool crossesRivers = false;  // accessory 1713 (the player only)
    bool crossesFalls = false;   // accessory 1728 (the player only)
};
// The terrain kind under a unit whose flight is over keeps it there.
bool staysOn(int terrainKind, const Mover& mover);

// A floor item a pull or a food bolt can take: items below the traps, pots and gold.
bool takesItem(int category, int itemId);

// The wand kinds that fly a bolt (all but the ones acting at once).
bool fliesBolt(int wandId);

}  // namespace wandrules
