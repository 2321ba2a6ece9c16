// Area damage in the running game on the play floor: the units gathered are
// hit front to back with a pause between, by the kind of hit; the chain ends
// the attack or stops at the hero's fall, and lets go of the item made for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "items/PlayFloorItems.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using namespace playfloor;
using testing_support::packTextf;

long countSaid(const std::string& text) {
    const auto& a = hud().messageHistory;
    const auto& b = hud().messageQueue;
    return std::count(a.begin(), a.end(), text) + std::count(b.begin(), b.end(), text);
}

class AreaDamage : public PlayFloorItems {
protected:
    // An item made only to carry the hit, as the area scrolls and the shots make it.
    static engine::RefPtr<Item> carrier(int id) {
        engine::RefPtr<Item> item(Item::createItem(id, engine::Vec2()));
        item->isTemporaryItem = true;
        item->itemTilePos = hero().tilePos;
        return item;
    }
    void aim(std::initializer_list<Enemy*> units) {
        scene().areaTargets.clear();
        for (Enemy* u : units) scene().areaTargets.emplace_back(u);
        scene().actingUnit = &hero();
        hud().uiMode = UiMode::Attack;
        hud().inputWait = 0;
    }
};

TEST_F(AreaDamage, TheConfusionScrollConfusesEachUnitInTurnAPauseApart) {
    ASSERT_FLOAT_EQ(hud().baseWaitSeconds, 0.4f) << "game speed 1";
    Enemy* a = monster({12, 8});
    Enemy* b = monster({12, 9});
    aim({a, b});
    int frameA = -1;
    int frameB = -1;
    {
        const engine::RefPtr<Item> scroll = carrier(1320);
        scene().rangeDamage(scroll.get(), 1320);
    }
    for (int n = 0; n < 200 && (frameA < 0 || frameB < 0); ++n) {
        if (frameA < 0 && a->confusedTurns > 0) frameA = n;
        if (frameB < 0 && b->confusedTurns > 0) frameB = n;
        h_->step(1);
        EXPECT_LE(scene().liveContinuations(), 1);
    }
    EXPECT_EQ(frameA, 0) << "the first at once";
    EXPECT_EQ(frameB - frameA, 24) << "the next after base / 2 + 0.2 s";
    EXPECT_EQ(countSaid(packTextf("text_49", a->unitName)), 2);
    untilIdle();
    EXPECT_EQ(Item::temporaryCount(), 0) << "no effect item outlives its chain";
}

// A kind without a row hits nobody, with an item that is no weapon: the
// chain ends at once as for an empty list.
TEST_F(AreaDamage, AKindTheTableDoesNotNameHitsNobodyAndEndsTheAttack) {
    Enemy* a = monster({11, 8});
    Enemy* b = monster({11, 9});
    a->paralysisTurns = b->paralysisTurns = 99;
    const int hpA = a->hitPoints;
    const int hpB = b->hitPoints;
    aim({a, b});
    {
        const engine::RefPtr<Item> odd = carrier(1100);
        scene().rangeDamage(odd.get(), 1100);
    }
    EXPECT_TRUE(scene().areaTargets.empty());
    EXPECT_EQ(scene().liveContinuationNames(), std::vector<std::string>{"attackEnd"});
    untilIdle();
    EXPECT_EQ(a->hitPoints, hpA);
    EXPECT_EQ(b->hitPoints, hpB);
    EXPECT_EQ(Item::temporaryCount(), 0);
}

// Once the hero has fallen no further unit is hit and the item made for the
// blast goes; the blast marks the fall as its own, unless a boss's lock holds.
TEST_F(AreaDamage, AFallStopsTheBlastWhichMarksTheLockAndLetsGoOfItsItem) {
    struct Case {
        const char* what;
        int lockBefore;
        int lockAfter;
    } cases[] = {{"the hero's fall", 1, 2}, {"a boss's fall", 99, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* first = monster({11, 8});
        Enemy* second = monster({11, 9});
        first->maxHitPoints = first->hitPoints = 500;
        second->maxHitPoints = second->hitPoints = 500;
        aim({first, second});
        scene().sceneLock = c.lockBefore;
        {
            const engine::RefPtr<Item> shot = carrier(1420);
            scene().rangeDamage(shot.get(), 1420);
        }
        EXPECT_EQ(scene().sceneLock, c.lockAfter);
        EXPECT_EQ(first->hitPoints, 400);
        EXPECT_EQ(second->hitPoints, 500) << "no unit after the fall";
        EXPECT_EQ(scene().liveContinuations(), 0);
        h_->step(1);
        EXPECT_EQ(Item::temporaryCount(), 0);
        scene().sceneLock = 0;
        scene().areaTargets.clear();
    }
}

// The board's cause of the end, by the kind that felled the hero.
TEST_F(AreaDamage, TheHeroFelledByAnAreaHitGetsThatHitsCause) {
    struct Case {
        int kind;
        const char* cause;
    } cases[] = {{1408, "text_255"}, {1313, "text_255"}, {1315, "text_255"}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        freshFloorUnlessFirst(first);
        Enemy* brute = monster({11, 8});
        brute->attackPower = 999;
        hero().hitPoints = 1;
        aim({&hero()});
        scene().actingUnit = brute;
        {
            const engine::RefPtr<Item> hit = carrier(c.kind);
            scene().rangeDamage(hit.get(), c.kind);
        }
        ASSERT_EQ(scene().sceneLock, 1);
        EXPECT_EQ(hud().runEndCause, testing_support::packText(c.cause));
        const std::vector<std::string> live = scene().liveContinuationNames();
        EXPECT_EQ(std::count(live.begin(), live.end(), "rangeDamage"), 0) << "the fall takes over";
    }
}

}  // namespace
