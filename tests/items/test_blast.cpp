// Blasts as rules: who is caught, what is smashed and destroyed, and what
// each unit loses.

#include <gtest/gtest.h>

#include "items/blast_rules.h"

namespace br = blastrules;

namespace {

// Each row feeds one set of inputs to hurtBy. An ordinary monster loses the blast's fixed damage
// and a boss loses 99 from either size. A companion or the hero loses a share of the hit points he
// has left: half for a small blast, all but one for a big one, so 41 gives 20 or 40.
TEST(BlastRules, WhatEachUnitLoses) {
    struct Case {
        int kind;
        bool isFriend, isHero;
        // The shield is a percentage and matters only for the hero. With 50, the half of 80 hit
        // points is 40, and 40 divided by 5 gives 8. With 60, the half of 9 is 4, and 4 divided by
        // 6 gives 0, still reported as shielded.
        int hitPoints, monsterKind, shield;
        int damage;
        bool shielded;
    } cases[] = {
        {br::kSmallShot, false, false, 500, 7, 0, 100, false},
        {br::kSmallTrap, false, false, 30, 7, 0, 100, false},
        {br::kBigShot, false, false, 5000, 7, 0, 999, false},
        {br::kBigTrap, false, false, 5000, br::kBoss, 0, 99, false},
        {br::kSmallShot, false, false, 500, br::kBoss, 0, 99, false},
        {br::kSmallShot, true, false, 41, 7, 0, 20, false},   // a companion: half, rounded down
        {br::kBigTrap, true, false, 41, 7, 0, 40, false},     // left at 1
        {br::kSmallShot, true, true, 80, 0, 0, 40, false},
        {br::kSmallShot, true, true, 80, 0, 50, 8, true},     // the shield divides by a tenth of its percentage
        {br::kSmallShot, true, false, 80, 7, 50, 40, false},  // only the hero's shield counts
        {br::kSmallShot, true, true, 1, 0, 0, 0, false},      // his last point is never taken
        {br::kBigShot, true, true, 1, 0, 0, 0, false},
        {br::kSmallShot, true, true, 9, 0, 60, 0, true},      // below 1 after the shield gives 0
    };
    for (const Case& c : cases) {
        // The damage is not cut to the hit points left: the row with 30 hit points still expects
        // 100. Code that uses the result must cope with a loss larger than what the unit has.
        const br::Hurt h = br::hurtBy(c.kind, c.isFriend, c.isHero, c.hitPoints, c.monsterKind, c.shield);
        EXPECT_EQ(h.damage, c.damage) << c.kind << " hp " << c.hitPoints << " shield " << c.shield;
        EXPECT_EQ(h.shielded, c.shielded) << c.kind << " hp " << c.hitPoints;
    }
}

TEST(BlastRules, TheThreeByThreeCellsAndWhatTheyLose) {
    const TilePos c(10, 8);
    for (const TilePos p : {TilePos(9, 7), TilePos(10, 8), TilePos(11, 9), TilePos(9, 9)}) EXPECT_TRUE(br::caught(c, p));
    // Each of these lies two cells off along one axis, which is enough to escape even when the
    // other axis matches.
    for (const TilePos p : {TilePos(12, 8), TilePos(8, 8), TilePos(10, 10), TilePos(10, 6)}) EXPECT_FALSE(br::caught(c, p));

    EXPECT_TRUE(br::destroys(1));
    EXPECT_TRUE(br::destroys(8));
    EXPECT_TRUE(br::destroys(10)) << "pots";
    EXPECT_FALSE(br::destroys(9)) << "traps";
    for (int other : {11, 12, 13, 14}) EXPECT_FALSE(br::destroys(other)) << other;

    EXPECT_EQ(br::smashes(br::kObject, br::kSmallShot, false, 0), br::Smash::Object);
    EXPECT_EQ(br::smashes(br::kWall, br::kSmallShot, false, 0), br::Smash::Nothing) << "a small blast keeps walls";
    EXPECT_EQ(br::smashes(br::kWall, br::kSmallTrap, false, 0), br::Smash::Nothing);
    EXPECT_EQ(br::smashes(br::kWall, br::kBigShot, false, 0), br::Smash::Wall);
    EXPECT_EQ(br::smashes(br::kWall, br::kBigTrap, false, 0), br::Smash::Wall);
    // The town flag and the fixed-map value each override the kind of blast, so even the big trap
    // smashes nothing here.
    EXPECT_EQ(br::smashes(br::kObject, br::kBigTrap, true, 0), br::Smash::Nothing) << "never in a town";
    EXPECT_EQ(br::smashes(br::kWall, br::kBigTrap, false, br::kFixedNoBreak), br::Smash::Nothing);
    EXPECT_EQ(br::smashes(1, br::kBigTrap, false, 0), br::Smash::Nothing) << "the border stays";
    EXPECT_TRUE(br::clearsFloor(br::kIceFloor));
    EXPECT_TRUE(br::clearsFloor(br::kDamageFloor));
    EXPECT_FALSE(br::clearsFloor(0));
}

TEST(BlastRules, OnlyTheTwoTrapsAndTheTwoShotsExplode) {
    for (int k : {br::kSmallTrap, br::kBigTrap, br::kSmallShot, br::kBigShot}) EXPECT_TRUE(br::isBlast(k));
    for (int k : {0, 1409, 1906, 999}) EXPECT_FALSE(br::isBlast(k));
}

}  // namespace
