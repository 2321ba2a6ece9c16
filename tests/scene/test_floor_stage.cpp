// The staged test floor keeps nothing of the generated floor it replaced:
// every staged case starts from the same floor whatever the seed built first.

#include <gtest/gtest.h>

#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "support/FloorStage.h"

namespace {

// Builds a generated dungeon floor from each of several seeds, lays the test floor over it and
// checks that the hero alone remains. Leftovers are looked for both in the map's child nodes and
// in the hud's lists, since an actor or item could linger in one after leaving the other.
class StagedFloor : public testing_support::FloorStage {};

TEST_F(StagedFloor, LeavesNoActorItemOrRoomOfTheGeneratedFloorBehind) {
    for (unsigned seed : {1234u, 5u, 31u}) {
        SCOPED_TRACE(seed);
        testing_support::HarnessOptions options;
        options.seed = seed;
        enterDungeon(options);
        ASSERT_FALSE(HasFatalFailure());
        // The hero counts as one entry, so more than one means there was something to clear away.
        ASSERT_GT(hud().floorItems.size() + hud().floorMonsters.size(), 1u) << "the generated floor had something on it";
        layPlayFloor();
        ASSERT_FALSE(HasFatalFailure());
        int actors = 0;
        for (engine::Node* child : map().sightClip->getChildren()) {
            EXPECT_EQ(dynamic_cast<Item*>(child), nullptr) << "an item sprite of the old floor";
            if (dynamic_cast<Enemy*>(child)) ++actors;
        }
        EXPECT_EQ(actors, 1) << "only the hero";
        ASSERT_EQ(hud().floorMonsters.size(), 1u);
        EXPECT_EQ(hud().floorMonsters.at(0), &hero());
        EXPECT_TRUE(hud().floorItems.empty());
        EXPECT_TRUE(hud().pouch.empty());
        EXPECT_EQ(hud().shopRoom, -1);
        EXPECT_EQ(hud().monsterHouseRoom, -1);
        EXPECT_EQ(hero().tilePos, TilePos(10, 8));
        EXPECT_EQ(hud().currentRoom, 0);
        EXPECT_EQ(map().roomExits.size(), 6u);
        // The harness and then the Hud are dropped, so the next seed starts without this one's
        // state.
        h_.reset();
        Hud::resetForTests();
    }
}

}  // namespace
