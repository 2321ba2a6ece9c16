// The hero's blow as rules: weapon flags by facing, form and floor, what the
// struck cell makes of the blow, and who a wide blow strikes.

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "combat/player_attack.h"

namespace pa = playerattack;

namespace {

// Builds the ability lookup that weaponFlags asks: the listed value for an id, 0 for one that is
// not listed. The map is captured by value, so the function stays usable after the caller's
// temporary map is gone.
std::function<int(int)> weaponWith(std::map<int, int> abilities) {
    return [abilities](int id) {
        auto it = abilities.find(id);
        return it == abilities.end() ? 0 : it->second;
    };
}

// Even facings are straight and odd ones diagonal, and a wall breaks on the straight ones alone.
// With both breaking abilities on the weapon the ordinary one decides the wear, so noWear stays
// false.
TEST(PlayerBlow, WallBreakingOnlyStraightAhead) {
    struct Case {
        std::map<int, int> abilities;
        int facing;
        bool breaks, noWear;
    } cases[] = {
        {{{pa::kWallBreaker, 100}}, 2, true, false},
        {{{pa::kWallBreaker, 100}}, 3, false, false},
        {{{pa::kWallBreakerNoWear, 100}}, 8, true, true},
        {{{pa::kWallBreakerNoWear, 100}}, 1, false, false},
        {{{pa::kWallBreaker, 100}, {pa::kWallBreakerNoWear, 100}}, 4, true, false},
        {{}, 2, false, false},
    };
    for (const Case& c : cases) {
        const pa::Flags f = pa::weaponFlags(c.facing, weaponWith(c.abilities));
        EXPECT_EQ(f.breaksWalls, c.breaks) << "facing " << c.facing;
        EXPECT_EQ(f.noWear, c.noWear) << "facing " << c.facing;
    }
    // These three flags ignore the facing, here a diagonal, and values of 100, 50 and 1 all switch
    // them on.
    const pa::Flags wide = pa::weaponFlags(3, weaponWith({{pa::kSweep, 100}, {pa::kThrust, 50}, {pa::kPull, 1}}));
    EXPECT_TRUE(wide.sweep && wide.thrust && wide.pull);
}

// formAndFloor works on flags that are already filled in. The form can add breaking without wear;
// a town or a floor marked as fixed takes breaking away, even where it was set beforehand.
TEST(PlayerBlow, DiggingFormBreaksAndTownsKeepEveryWall) {
    pa::Flags f;
    pa::formAndFloor(f, 19, 6, false, 0);
    EXPECT_TRUE(f.breaksWalls && f.noWear);
    pa::Flags diagonal;
    pa::formAndFloor(diagonal, 1, 7, false, 0);
    EXPECT_FALSE(diagonal.breaksWalls);
    pa::Flags town{true, false, false, false, false};
    pa::formAndFloor(town, 1, 2, true, 0);
    EXPECT_FALSE(town.breaksWalls);
    // Starts with wall breaking and its no-wear flag on, to show that the fixed floor clears both
    // and not just the first.
    pa::Flags fixed{true, true, false, false, false};
    pa::formAndFloor(fixed, 0, 2, false, pa::kFixedNoBreak);
    EXPECT_FALSE(fixed.breaksWalls || fixed.noWear);
}

// A sweep gets past a wall when the third argument is open and stays stopped when that is a wall
// too. The last argument turns a struck wall into an open cell for any blow, but leaves water as
// water.
TEST(PlayerBlow, CornerAndWallPassing) {
    pa::Flags plain, sweep;
    sweep.sweep = true;
    EXPECT_EQ(pa::blowResult(pa::kWall, plain, -1, false), pa::kWall);
    EXPECT_EQ(pa::blowResult(pa::kWall, sweep, pa::kOpen, false), pa::kOpen);
    EXPECT_EQ(pa::blowResult(pa::kWall, sweep, pa::kWall, false), pa::kWall);
    EXPECT_EQ(pa::blowResult(pa::kWall, plain, -1, true), pa::kOpen);
    EXPECT_EQ(pa::blowResult(pa::kWater, plain, -1, true), pa::kWater);
}

TEST(PlayerBlow, WhatTheStruckCellMakesOfIt) {
    pa::Flags breaker;
    breaker.breaksWalls = true;
    // Copied from the breaker, so the two wall rows that use them differ in one flag and the
    // difference in wear must come from it.
    pa::Flags noWear = breaker;
    noWear.noWear = true;
    pa::Flags plain;
    // The columns after the flags are the ui mode, then whether the effect sits on the tile, is
    // water, wears the weapon, gives the cannot-break message and checks for a trap. The border
    // never breaks: a breaker gets the message and no wear. A cell value of 300 takes the open
    // cell's mode 2 but has no trap check.
    struct Case {
        int c;
        pa::Flags f;
        int mode;
        bool atTile, water, wear, msg, trap;
    } cases[] = {
        {pa::kOpen, plain, 2, false, false, false, false, true},
        {pa::kObject, plain, 6, true, false, false, false, false},
        {pa::kBorder, plain, 4, false, false, false, false, false},
        {pa::kBorder, breaker, 4, false, false, false, true, false},
        {pa::kWater, plain, 5, true, true, false, false, false},
        {pa::kWall, plain, 4, false, false, false, false, false},
        {pa::kWall, breaker, 5, true, false, true, false, false},
        {pa::kWall, noWear, 5, true, false, false, false, false},
        {300, plain, 2, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        const pa::Impact i = pa::impactOf(k.c, k.f);
        EXPECT_EQ(i.uiMode, k.mode) << k.c;
        EXPECT_EQ(i.atTile, k.atTile) << k.c;
        EXPECT_EQ(i.water, k.water) << k.c;
        EXPECT_EQ(i.wear, k.wear) << k.c;
        EXPECT_EQ(i.cannotBreak, k.msg) << k.c;
        EXPECT_EQ(i.trapCheck, k.trap) << k.c;
    }
}

TEST(PlayerBlow, SweepStrikesThreeCellsFrontOneDirect) {
    pa::Flags sweep;
    sweep.sweep = true;
    const TilePos hero{10, 10};
    const pa::Cells cells = pa::cellsOf(hero, 8, sweep);
    // Without thrust the cell behind is left at (0, 0), which therefore means that there is none.
    EXPECT_EQ(cells.behind, (TilePos{0, 0}));
    // The results are indices into this list, so its order matters. The fields are friend or not,
    // current cell, next cell.
    std::vector<pa::Candidate> actors = {
        {true, hero, hero},                  // the hero himself
        {false, cells.left, cells.left},
        {true, cells.right, cells.right},    // a friend is never swept
        {false, cells.front, cells.front},
        {false, {30, 30}, cells.front},      // still stepping in: a plain blow's business
    };
    // Index 3 stands in front and is the direct target; index 1 on the left is the one area
    // target. The friend at 2 and the actor at 4, whose current cell is still (30, 30), are both
    // left out.
    const pa::Struck s = pa::gather(actors, cells, true);
    EXPECT_EQ(s.direct, 3);
    EXPECT_EQ(s.area, std::vector<int>{1});

    const pa::Struck plain = pa::gather(actors, pa::cellsOf(hero, 8, {}), false);
    EXPECT_EQ(plain.direct, 3) << "the first whose next cell is the front cell";
    // With nobody standing in front, the plain blow finds the actor at index 1 through its next
    // cell, although it is still far away by its current one.
    std::vector<pa::Candidate> stepping = {{true, hero, hero}, {false, {30, 30}, cells.front}};
    EXPECT_EQ(pa::gather(stepping, pa::cellsOf(hero, 8, {}), false).direct, 1);
    std::vector<pa::Candidate> pal = {{true, hero, hero}, {true, cells.front, cells.front}};
    EXPECT_EQ(pa::gather(pal, pa::cellsOf(hero, 8, {}), false).direct, 1) << "a plain blow hits a friend";
}

TEST(PlayerBlow, ThrustReachesTheCellBehind) {
    pa::Flags thrust;
    thrust.thrust = true;
    const pa::Cells cells = pa::cellsOf({10, 10}, 6, thrust);
    // The cell behind lies as far past the front cell as that lies from the hero. With the front
    // cell at (10, 11), the sum gives (10, 11) + (0, 1) = (10, 12).
    EXPECT_EQ(cells.behind, cells.front + (cells.front + TilePos{-10, -10}));
    // The actor behind is listed first on purpose: the cell, not the place in the list, decides
    // who is the direct target.
    std::vector<pa::Candidate> actors = {{false, cells.behind, cells.behind}, {false, cells.front, cells.front}};
    const pa::Struck s = pa::gather(actors, cells, true);
    EXPECT_EQ(s.direct, 1);
    EXPECT_EQ(s.area, std::vector<int>{0});
}

}  // namespace
