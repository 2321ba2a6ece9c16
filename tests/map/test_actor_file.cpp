// The actor file: the player first, then every other actor, 54 numbers each.
#include "SaveFixture.h"

#include "engine/ClippingNode.h"

using engine::ValueMap;
using engine::ValueVector;

// Tests save the actor list with saveEnemy, some edit the written file, and reload then drops the
// added actors and reads them back. Record "0" and list entry 0 are the player, so added actors
// return from index 1 in the order they were added, closing up where a record is skipped.
class ActorFile : public SaveFixture {
protected:
    Enemy* player() { return hud().floorMonsters.at(0); }
    Enemy* add(int kind) {
        Enemy* e = Enemy::createEnemy(kind);
        hud().floorMonsters.pushBack(e);
        return e;
    }
    // Reload as a fresh start would: only the player's actor exists.
    void reload(bool playerOnly) {
        while (hud().floorMonsters.size() > 1) hud().floorMonsters.popBack();
        // The player's actor stays alive and has its record read into it, while the others are
        // created anew.
        layer().loadEnemy(playerOnly);
    }
};

TEST_F(ActorFile, AFloorWithOnlyThePlayerWritesOneKeyAndCreatesNoActor) {
    MapTile::saveEnemy();
    ValueMap map = readMap(savefiles::kFloorMonstersFile);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map["0"].asValueVector().size(), 54u);
    reload(false);
    EXPECT_EQ(hud().floorMonsters.size(), 1u);
}

TEST_F(ActorFile, EveryStoredFieldRoundTripsAndTheKindsValuesFillTheRest) {
    Enemy* m = add(12);
    for (size_t j = 1; j < runsave::kActorFieldCount; ++j) {
        if (runsave::kActorFields[j].form == runsave::Form::Flag) continue;
        // Every field gets its own number, from -17 for field 1 upwards in steps of 3, so two
        // fields that change places are noticed. None of the numbers is 0, as 20 is no multiple of
        // 3.
        runsave::kActorFields[j].set(*m, static_cast<int>(j) * 3 - 20);
    }
    m->stepTargetPos = {440.5f, -39.5f};  // fractions are dropped toward zero
    // Set after the loop, so that none of its filler numbers stands in these three.
    m->isFriend = false;
    m->speedState = 0;
    m->invisibleTurns = 0;
    MapTile::saveEnemy();
    const ValueVector saved = readMap(savefiles::kFloorMonstersFile)["1"].asValueVector();
    // The file still holds the fraction; it is the load that cuts 440.5 to 440 and -39.5 to -39,
    // not -40.
    EXPECT_EQ(Hud::hukugou(saved[12].asString()), "440.500000");
    reload(false);
    ASSERT_EQ(hud().floorMonsters.size(), 2u);
    Enemy* r = hud().floorMonsters.at(1);
    EXPECT_EQ(r->monsterKind, 12);
    for (size_t j = 1; j < runsave::kActorFieldCount; ++j) {
        // These two hold the step target, whose fractions differ between file and actor; it is
        // compared by itself below.
        if (j == 12 || j == 13) continue;
        EXPECT_EQ(runsave::kActorFields[j].get(*r), field(saved, j)) << runsave::kActorFields[j].name;
    }
    EXPECT_EQ(r->stepTargetPos, PixelPos(440, -39));
    // A loaded actor is placed at its saved step target.
    EXPECT_EQ(r->getPosition(), engine::Vec2(440, -39));
}

TEST_F(ActorFile, ARemovedActorLeavesNoStaleKey) {
    add(3);
    add(4);
    MapTile::saveEnemy();
    EXPECT_EQ(readMap(savefiles::kFloorMonstersFile).size(), 3u);
    hud().floorMonsters.popBack();
    // The second save has to replace the file as a whole: merged into the old one, key "2" would
    // survive and bring the removed actor back.
    MapTile::saveEnemy();
    EXPECT_EQ(readMap(savefiles::kFloorMonstersFile).size(), 2u);
}

TEST_F(ActorFile, ACompanionReloadsWithExactlyOneStar) {
    Enemy* c = add(5);
    c->isFriend = true;
    c->unitName = "*" + c->unitName;
    // The expected name comes from a fresh actor of the kind, so a star added twice, or lost,
    // makes the comparison fail.
    const std::string name = Enemy::createEnemy(5)->unitName;
    MapTile::saveEnemy();
    reload(false);
    Enemy* r = hud().floorMonsters.at(1);
    EXPECT_EQ(r->unitName, "*" + name);
    EXPECT_EQ(r->mapMarker, 1);
    EXPECT_TRUE(r->isFriend);
}

TEST_F(ActorFile, WalkBiasIsDerivedAgainFromSpeedAndFrames) {
    const int speeds[] = {SpeedState::Normal, SpeedState::Slow, SpeedState::Fast};
    for (int kind = 1; kind <= 46; ++kind) {
        // Only the speed is changed here. The bias keeps the kind's value until the load works it
        // out.
        for (int speed : speeds) add(kind)->speedState = speed;
    }
    MapTile::saveEnemy();
    reload(false);
    ASSERT_EQ(hud().floorMonsters.size(), 1u + 46 * 3);
    size_t i = 1;
    for (int kind = 1; kind <= 46; ++kind) {
        Enemy* fresh = Enemy::createEnemy(kind);
        for (int speed : speeds) {
            // Walks the list in the order it was filled: kind 2 at Slow is entry 1 + 3 + 1 = 5.
            Enemy* r = hud().floorMonsters.at(i++);
            int bias = fresh->animDelayBias;
            // Fast changes the bias only for kinds with two frames; the others keep their own
            // value, as at Normal speed.
            if (speed == SpeedState::Fast && fresh->animFrameCount == 2) bias = -4;
            if (speed == SpeedState::Slow) bias = fresh->animFrameCount == 2 ? -8 : -7;
            EXPECT_EQ(r->animDelayBias, bias) << "kind " << kind << " speed " << speed;
        }
    }
}

TEST_F(ActorFile, LoadingThePlayerOnlyLeavesTheOthersUnread) {
    player()->hitPoints = 7;
    player()->stepTargetPos = {120, 200};
    player()->isFriend = false;
    add(3);
    MapTile::saveEnemy();
    // Differs from the saved 7, so finding 7 afterwards proves that the player's record was read.
    player()->hitPoints = 15;
    reload(true);
    EXPECT_EQ(hud().floorMonsters.size(), 1u);
    EXPECT_EQ(player()->hitPoints, 7);
    // False was saved, yet the player comes back as a friend.
    EXPECT_TRUE(player()->isFriend);
    EXPECT_EQ(hud().playerStartPos, PixelPos(120, 200));
}

TEST_F(ActorFile, RecordsThatCannotMakeAnActorAreSkippedWithALogLine) {
    add(3);
    add(4);
    add(5);
    MapTile::saveEnemy();
    ValueMap map = readMap(savefiles::kFloorMonstersFile);
    // Field 0 is the kind, stored encoded like the other numbers.
    map["1"].asValueVector()[0] = Hud::angou("47");
    map["2"] = ValueVector{};
    writeMap(savefiles::kFloorMonstersFile, map);
    reload(false);
    ASSERT_EQ(hud().floorMonsters.size(), 2u);
    // The third added actor moves up to entry 1, as the two bad records leave no gap.
    EXPECT_EQ(hud().floorMonsters.at(1)->monsterKind, 5);
    EXPECT_TRUE(logHas("record 1 has monster kind 47"));
    EXPECT_TRUE(logHas("record 2 is missing or empty"));
}

TEST_F(ActorFile, AShortRecordLeavesTheKindsValues) {
    add(9);
    MapTile::saveEnemy();
    ValueMap map = readMap(savefiles::kFloorMonstersFile);
    ValueVector& record = map["1"].asValueVector();
    // Keeps fields 0 to 2, of which the last is the hit points. The fields cut off must fall back
    // to what createEnemy gave.
    record.resize(3);
    record[2] = Hud::angou("1");
    writeMap(savefiles::kFloorMonstersFile, map);
    reload(false);
    Enemy* fresh = Enemy::createEnemy(9);
    Enemy* r = hud().floorMonsters.at(1);
    EXPECT_EQ(r->hitPoints, 1);
    EXPECT_EQ(r->maxHitPoints, fresh->maxHitPoints);
}

TEST_F(ActorFile, MarksComeBackFromTheSavedCounters) {
    Enemy* dozing = add(3);
    dozing->sleepTurns = 40;
    Enemy* sleeper = add(3);
    sleeper->sleepTurns = 9999;
    Enemy* blind = add(3);
    blind->blindTurns = 5;
    blind->unitLevel = 4;
    Enemy* friendly = add(5);
    friendly->isFriend = true;
    MapTile::saveEnemy();
    reload(false);
    ASSERT_EQ(hud().floorMonsters.size(), 5u);
    // A sleep of 40 turns returns as a counter without child 17; the 9999 of the next actor brings
    // that child as well.
    EXPECT_EQ(hud().floorMonsters.at(1)->getChildByTag(17), nullptr);
    EXPECT_EQ(hud().floorMonsters.at(1)->sleepTurns, 40);
    EXPECT_NE(hud().floorMonsters.at(2)->getChildByTag(17), nullptr);
    EXPECT_NE(hud().floorMonsters.at(3)->getChildByTag(21), nullptr);
    EXPECT_NE(hud().floorMonsters.at(3)->getChildByTag(22), nullptr);
    EXPECT_NE(hud().floorMonsters.at(4)->getChildByTag(32), nullptr);
    // Each actor is drawn inside the light.
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(hud().floorMonsters.at(i)->getParent(), layer().sightClip);
}
