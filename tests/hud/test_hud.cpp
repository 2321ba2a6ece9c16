// The Hud layer: one per process, its constructor defaults, re-attachment to
// new scenes, the run state in the driver's dump, and the shared utilities.
#include <gtest/gtest.h>

#include <map>

#include "HudFixture.h"
#include "hud/Dump.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "text/LocalizedString.h"

namespace {

// Tests the Hud as a singleton: one instance with fixed defaults that moves between scenes and
// keeps its state, is written out in the driver's dump, and offers helpers for frames, cursors,
// animation, sound and searching the pouch. Most cases build on HudFixture, which discards the Hud
// before and after, and fetch a new one through makeHud. Where time matters, a sprite is added to
// a running scene and the Director's loop is stepped by hand, so results can be stated in exact
// frame counts.
void runFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(false);
}

// A running scene, so that actions and updates of its children advance.
engine::Scene* runScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    // One frame is run before the scene is handed back, so tests start counting in a scene that is
    // already running.
    runFrames(1);
    return scene;
}

// The category is overwritten after creation, so a test can have any kind of item under the one id
// 1000. What the id itself would give doesn't matter to these tests.
Item* makeItem(int category) {
    Item* item = Item::createItem(1000, engine::Vec2());
    item->itemCategory = category;
    return item;
}

}  // namespace

class HudLayer : public HudFixture {};

TEST_F(HudLayer, GetInstanceMakesOneHudAndBuildsItOnce) {
    Hud* first = Hud::getInstance();
    // Counted before the next getInstance call; building the Hud a second time would add children
    // and show up as a different count.
    const size_t children = first->getChildrenCount();
    EXPECT_EQ(Hud::getInstance(), first);
    EXPECT_EQ(Hud::hud_Singleton, first);
    EXPECT_EQ(first->getChildrenCount(), children);
    EXPECT_TRUE(first->isUpdateScheduled());
}

TEST_F(HudLayer, ConstructorDefaultsHoldAfterAFirstStart) {
    Hud& h = makeHud();
    struct IntDefault {
        const char* name;
        int value;
        int expected;
    };
    // The table holds copies taken before any frame runs. Checking them in a loop with EXPECT
    // reports each wrong default by name instead of stopping at the first.
    const IntDefault ints[] = {
        {"currentRoom", h.currentRoom, -1},        {"footItemIndex", h.footItemIndex, -1},
        {"shopRoom", h.shopRoom, -1},              {"monsterHouseRoom", h.monsterHouseRoom, -1},
        {"floorTurnLimit", h.floorTurnLimit, 1500}, {"itemListPage", h.itemListPage, 1},
        {"clockTick", h.clockTick, 1},             {"companionLimit", h.companionLimit, 1},
        {"tilesetNumber", h.tilesetNumber, 1},     {"uiMode", h.uiMode, UiMode::Free},
        {"menuState", h.menuState, MenuState::None}, {"strength", h.strength, 8},
        {"strengthMax", h.strengthMax, 8},         {"defense", h.defense, 8},
        {"defenseMax", h.defenseMax, 8},           {"setMapType", h.setMapType, 2},
        {"setMapSize", h.setMapSize, 3},           {"setDashSpeed", h.setDashSpeed, 3},
        {"setMapRoom", h.setMapRoom, 3},           {"setMapWay", h.setMapWay, 3},
        {"setGameSpeed", h.setGameSpeed, 1},       {"setCursorType", h.setCursorType, 1},
        {"setTidyType", h.setTidyType, 1},         {"autoTurnFlip", h.autoTurnFlip, 1},
        {"dungeonId", h.dungeonId, 0},             {"floorNumber", h.floorNumber, 0},
        {"messageTimer", h.messageTimer, 0},       {"talkTargetIndex", h.talkTargetIndex, 0},
    };
    for (const IntDefault& d : ints) EXPECT_EQ(d.value, d.expected) << d.name;
    EXPECT_TRUE(h.inTown);
    EXPECT_EQ(h.saveSlotPrefix, "S1");
    EXPECT_EQ(h.windowColor, engine::Color4B(0, 0, 30, 150));
    EXPECT_EQ(h.frameColor, engine::Color3B::WHITE);
    EXPECT_FLOAT_EQ(h.baseWaitSeconds, 0.2f);
    EXPECT_EQ(h.setVolBGM, 10.0f);
    EXPECT_TRUE(h.floorMonsters.empty());
    EXPECT_EQ(h.exitCover, nullptr);
    // These named modes must keep their numbers, because uiMode and menuState are compared with
    // and dumped as plain integers.
    EXPECT_EQ(UiMode::ResumeDialog, 79);
    EXPECT_EQ(MenuState::PouchToBox, 30);
}

TEST_F(HudLayer, EachNewSceneHoldsTheHudOnceAndTheOldSceneLetsItGo) {
    Hud& hud = makeHud();
    // The Director never runs these two scenes, so the RefPtr holders keep them alive for the
    // length of the test.
    engine::RefPtr<engine::Scene> first = engine::Scene::create();
    engine::RefPtr<engine::Scene> second = engine::Scene::create();
    hud.attachToScene(first);
    // Attaching to the scene it is already in must change nothing: the count below stays at one.
    hud.attachToScene(first);
    EXPECT_EQ(first->getChildrenCount(), 1u);
    // Set between the two moves, so that the final check shows the same Hud arriving with its
    // state rather than a new one.
    hud.townGold = 77;
    hud.attachToScene(second);
    EXPECT_EQ(first->getChildrenCount(), 0u);
    EXPECT_EQ(second->getChildrenCount(), 1u);
    EXPECT_EQ(hud.getParent(), second.get());
    EXPECT_EQ(hud.getLocalZOrder(), 1);
    EXPECT_EQ(Hud::getInstance()->townGold, 77);
}

TEST_F(HudLayer, ReadersOfThePlayerDoNothingWhileThereIsNoActor) {
    // The Hud exists on the title, before the map layer makes the player.
    Hud& hud = makeHud();
    ASSERT_TRUE(hud.floorMonsters.empty());
    // With no unit in the list, these calls must return without reaching for a first element. The
    // first three have no result to check, so getting past them is the test.
    hud.labelMake("line", 0);
    hud.refleshHud(0);
    hud.closeSentaku(true);
    hud.pageIndex = 0;
    EXPECT_EQ(hud.retFriend(), nullptr);
    EXPECT_FALSE(hud.isEnemyCollision(TilePos(0, 0)));
    runFrames(3);
}

TEST(HudDump, TheDriverDumpShowsTheRunStateUnderHud) {
    // This test has no HudFixture to discard a Hud left by an earlier test, so it does so itself
    // before the harness starts.
    Hud::resetForTests();
    {
        // The inner block bounds the harness's life: the reset at its end runs while the harness
        // still exists.
        testing_support::Harness harness;
        Hud& hud = *Hud::getInstance();
        nlohmann::json h = harness.dump()["hud"];
        ASSERT_TRUE(h.is_object()) << harness.dump().dump();
        EXPECT_EQ(h["uiMode"], 0);
        EXPECT_EQ(h["menuState"], 0);
        EXPECT_EQ(h["dungeonId"], 0);
        EXPECT_EQ(h["floorNumber"], 0);
        EXPECT_EQ(h["townGold"], 0);
        EXPECT_EQ(h["killCount"], 0);
        EXPECT_EQ(h["floorTurnLimit"], 1500);
        EXPECT_EQ(h["shopRoom"], -1);
        EXPECT_EQ(h["inTown"], true);
        EXPECT_EQ(h["setMapType"], 2);
        EXPECT_EQ(h["setVolBGM"], 10.0);
        EXPECT_EQ(h["windowColor"], nlohmann::json::array({0, 0, 30, 150}));
        EXPECT_EQ(h["saveSlotPrefix"], "S1");
        EXPECT_EQ(h["floorEffects"], nlohmann::json::array({0, 0, 0, 0, 0}));
        EXPECT_TRUE(h["floorMonsters"].empty());
        EXPECT_TRUE(h["pouch"].empty());

        // The rest fills the lists by hand to see how units and items are written: tile positions
        // as [x, y] pairs, and a pot with its contents nested inside it.
        Enemy* player = Enemy::createEnemy(0);
        player->tilePos = TilePos(5, 6);
        hud.floorMonsters.pushBack(player);
        Item* pot = makeItem(ItemCategory::Pot);
        pot->itemTilePos = TilePos(7, 8);
        pot->potContents.pushBack(makeItem(ItemCategory::Food));
        hud.floorItems.pushBack(pot);
        hud.uiMode = UiMode::ItemList;
        // The earlier json is a snapshot, so the dump has to be taken again to show the added
        // objects. ItemList appears as its number, 11.
        h = harness.dump()["hud"];
        EXPECT_EQ(h["uiMode"], 11);
        ASSERT_EQ(h["floorMonsters"].size(), 1u);
        EXPECT_EQ(h["floorMonsters"][0]["monsterKind"], 0);
        EXPECT_EQ(h["floorMonsters"][0]["tilePos"], nlohmann::json::array({5, 6}));
        ASSERT_EQ(h["floorItems"].size(), 1u);
        EXPECT_EQ(h["floorItems"][0]["itemId"], 1000);
        EXPECT_EQ(h["floorItems"][0]["itemTilePos"], nlohmann::json::array({7, 8}));
        EXPECT_EQ(h["floorItems"][0]["potContents"].size(), 1u);
        Hud::resetForTests();
    }
}

class HudUtils : public HudFixture {};

TEST_F(HudUtils, AWindowFrameHasEightPiecesAroundTheWindow) {
    Hud& hud = makeHud();
    hud.frameColor = engine::Color3B(255, 200, 80);
    // The width has a fraction on purpose: the pieces below are laid out for 580, not 580.7.
    engine::RefPtr<engine::ColorLayer> window =
        engine::ColorLayer::create(engine::Color4B(0, 0, 30, 150), 580.7f, 110.0f);
    hud.textBoxWaku(window);
    struct Piece {
        int tag;
        engine::Vec2 position;
        engine::Size size;
    };
    // Tags 80 to 83 are the edges, 4 thick and lying just outside the window: left at x -4, top at
    // y 110, right at x 580, bottom at y -4. Tags 84 to 87 are 4 by 4 corner squares inside it,
    // hence 580 - 4 = 576 and 110 - 4 = 106.
    const Piece pieces[] = {
        {80, {-4, 0}, {4, 110}},   {81, {0, 110}, {580, 4}},  {82, {580, 0}, {4, 110}},
        {83, {0, -4}, {580, 4}},   {84, {0, 106}, {4, 4}},    {85, {576, 106}, {4, 4}},
        {86, {576, 0}, {4, 4}},    {87, {0, 0}, {4, 4}},
    };
    EXPECT_EQ(window->getChildrenCount(), 8u);
    for (const Piece& p : pieces) {
        engine::Node* piece = window->getChildByTag(p.tag);
        ASSERT_NE(piece, nullptr) << p.tag;
        EXPECT_EQ(piece->getPosition(), p.position) << p.tag;
        EXPECT_EQ(piece->getContentSize(), p.size) << p.tag;
        EXPECT_EQ(piece->getColor(), hud.frameColor) << p.tag;
        EXPECT_EQ(piece->getOpacity(), 255) << p.tag;
        EXPECT_EQ(piece->getLocalZOrder(), 1) << p.tag;
    }
}

TEST_F(HudUtils, TheCursorStyleChoosesStillBlinkingOrAlternating) {
    Hud& hud = makeHud();
    engine::Scene* scene = runScene();
    struct Case {
        int style;
        std::map<std::string, int> framesPerCycle;  // 44 frames: four pictures of 0.18 s
    };
    // Each of the four pictures in a cycle lasts 11 frames. Styles 1 and 2 show select_1.png for
    // three of them, 33 frames, and another picture for the fourth, 11 frames; style 0 shows the
    // same picture for all 44.
    const Case cases[] = {
        {0, {{"select_1.png", 44}}},
        {1, {{"select_1.png", 33}, {"empty.png", 11}}},
        {2, {{"select_1.png", 33}, {"select_2.png", 11}}},
    };
    for (const Case& c : cases) {
        // The style is set before the cursor is made, and each cursor is removed after its count,
        // so the styles don't mix.
        hud.setCursorType = c.style;
        engine::Sprite* cursor = hud.spSelectMake();
        scene->addChild(cursor);
        std::map<std::string, int> seen;
        for (int i = 0; i < 44; ++i) {
            // The frame runs before the picture is read, so the count starts with the state after
            // the first update.
            runFrames(1);
            ++seen[cursor->getSpriteFrameName()];
        }
        EXPECT_EQ(seen, c.framesPerCycle) << c.style;
        cursor->removeFromParent();
    }
}

TEST_F(HudUtils, AnAnimationThatEndsRemovesItsSpriteAndAForeverOneStays) {
    Hud& hud = makeHud();
    engine::Scene* scene = runScene();
    engine::Sprite* once = engine::Sprite::create();
    engine::Sprite* forever = engine::Sprite::create();
    scene->addChild(once);
    scene->addChild(forever);
    // The last argument is the number of rounds: 1 plays the two pictures once, -1 repeats them
    // without end. One round of two pictures at 0.1 s takes 12 frames here.
    hud.animeSprite(once, {"effect_1_1.png", "effect_1_2.png"}, 0.1f, 1);
    hud.animeSprite(forever, {"effect_1_1.png", "effect_1_2.png"}, 0.1f, -1);
    runFrames(6);
    EXPECT_EQ(once->getSpriteFrameName(), "effect_1_1.png");
    runFrames(6);
    // The finished sprite has been taken out of the scene and may be gone, so its pointer isn't
    // used again; the child count tells instead.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(forever->getParent(), scene);
    // Another 120 frames are ten more rounds, enough to show that the repeating sprite isn't
    // removed at the end of one.
    runFrames(120);
    EXPECT_EQ(forever->getParent(), scene);
    hud.changeSprite("select_2.png", forever);
    EXPECT_EQ(forever->getSpriteFrameName(), "select_2.png");
}

TEST_F(HudUtils, MusicLoopsAndEffectsPlayOnce) {
    Hud& hud = makeHud();
    auto& audio = engine::AudioEngine::getInstance();
    // Cleared first, so that entries 0 and 1 of the record are the music and the effect started
    // below.
    audio.clearCalls();
    hud.soundBGM("bgm_town.mp3");
    hud.soundEffect("se_enter.wav");
    EXPECT_EQ(audio.getBackgroundMusicName(), "bgm_town.mp3");
    ASSERT_EQ(audio.calls().size(), 2u);
    EXPECT_NE(audio.calls()[0].find("loop"), std::string::npos) << audio.calls()[0];
    EXPECT_NE(audio.calls()[1].find("se_enter.wav"), std::string::npos);
}

TEST_F(HudUtils, AShotItemInsideAPotRecordsThePotsPageAndRow) {
    Hud& hud = makeHud();
    for (int i = 0; i < 13; ++i) hud.pouch.pushBack(makeItem(ItemCategory::Food));
    Item* pot = makeItem(ItemCategory::Pot);
    Item* arrows = makeItem(ItemCategory::Arrow);
    arrows->isEquipped = true;
    pot->potContents.pushBack(makeItem(ItemCategory::Food));
    pot->potContents.pushBack(arrows);
    // The pot takes the place of the last of 13 items, at index 12, and the worn arrows are second
    // inside it. That puts the find beyond the first page and inside a container at once.
    hud.pouch.replace(12, pot);

    EXPECT_EQ(hud.retWandYa(nullptr, true), arrows);
    EXPECT_EQ(hud.itemListPage, 1);  // keepCursor leaves the cursor alone
    // The same search with false also moves the cursor: a shot found in a pot sets itemListPage to
    // 4, while one found in the pouch itself sets it to 1, as the wand below shows.
    EXPECT_EQ(hud.retWandYa(nullptr, false), arrows);
    EXPECT_EQ(hud.doreRow, 2);
    EXPECT_EQ(hud.dorePage, 2);
    EXPECT_EQ(hud.potPage, 2);
    EXPECT_EQ(hud.potRow, 2);
    EXPECT_EQ(hud.itemListPage, 4);

    Item* wand = makeItem(ItemCategory::Wand);
    wand->isEquipped = true;
    // The arrows in the pot are still worn, yet the wand at index 3 of the pouch is returned
    // instead.
    hud.pouch.replace(3, wand);
    EXPECT_EQ(hud.retWandYa(nullptr, false), wand);
    EXPECT_EQ(hud.itemListPage, 1);
    Item* given = makeItem(ItemCategory::Food);
    // An item passed in comes straight back, even though this one is food and not worn: the search
    // is just for a null argument.
    EXPECT_EQ(hud.retWandYa(given, false), given);
}

// A pot early in the pouch must not win over the pouch's own worn wand further
// down, and a worn item that is no wand or arrows inside a pot is no shot.
TEST_F(HudUtils, ThePouchsOwnWornShotComesBeforeOneInAPotAndOnlyShotsCount) {
    Hud& hud = makeHud();
    Item* pot = makeItem(ItemCategory::Pot);
    Item* wornFood = makeItem(ItemCategory::Food);
    wornFood->isEquipped = true;
    pot->potContents.pushBack(wornFood);
    hud.pouch.pushBack(pot);
    // Worn food in a pot doesn't count as a shot, so the search ends with null rather than with
    // the first worn item it meets.
    EXPECT_EQ(hud.retWandYa(nullptr, false), nullptr);

    Item* inPot = makeItem(ItemCategory::Arrow);
    inPot->isEquipped = true;
    pot->potContents.pushBack(inPot);
    Item* wand = makeItem(ItemCategory::Wand);
    wand->isEquipped = true;
    hud.pouch.pushBack(wand);
    // Given another value first, so that the 1 checked below must come from the search.
    hud.itemListPage = 3;
    EXPECT_EQ(hud.retWandYa(nullptr, false), wand);
    EXPECT_EQ(hud.itemListPage, 1);
}

TEST_F(HudUtils, OnlyDungeonThreeLimitsThePouchToFifteenCountingPots) {
    Hud& hud = makeHud();
    Item* pot = makeItem(ItemCategory::Pot);
    // The six items inside count in addition to the pot that holds them.
    for (int i = 0; i < 6; ++i) pot->potContents.pushBack(makeItem(ItemCategory::Food));
    hud.pouch.pushBack(pot);
    for (int i = 0; i < 9; ++i) hud.pouch.pushBack(makeItem(ItemCategory::Food));
    // dialogValue carries the number of the dungeon to enter; the result says whether the pouch is
    // allowed there.
    hud.dialogValue = 3;
    EXPECT_FALSE(hud.dungeonEnter());  // 10 + 6 = 16
    // One item fewer leaves 9 + 6 = 15, which is still let in: the limit itself is allowed.
    hud.pouch.popBack();
    EXPECT_TRUE(hud.dungeonEnter());  // 15
    // Back to 16 items, so that dungeon 2 is tried with the very load that dungeon 3 refused.
    hud.pouch.pushBack(makeItem(ItemCategory::Food));
    hud.dialogValue = 2;
    EXPECT_TRUE(hud.dungeonEnter());
}

TEST_F(HudUtils, UnitsOnTilesAndTheCompanionUnderTheCursor) {
    Hud& hud = makeHud();
    Enemy* player = Enemy::createEnemy(0);
    player->tilePos = TilePos(10, 10);
    Enemy* monster = Enemy::createEnemy(3);
    monster->tilePos = TilePos(11, 10);
    Enemy* friendA = Enemy::createEnemy(4);
    friendA->friendTag = 2;
    Enemy* friendB = Enemy::createEnemy(5);
    friendB->friendTag = 5;
    for (Enemy* e : {player, monster, friendA, friendB}) hud.floorMonsters.pushBack(e);

    // The player's own tile counts as occupied, just like a monster's.
    EXPECT_TRUE(hud.isEnemyCollision(TilePos(10, 10)));
    EXPECT_TRUE(hud.isEnemyCollision(TilePos(11, 10)));
    EXPECT_FALSE(hud.isEnemyCollision(TilePos(12, 10)));

    // On page 0 the cursor counts the companions on the floor, passing over the player and the
    // monster, which were given no friendTag. Index 0 is thus friendA, index 1 friendB, and index
    // 2 lies past the end.
    hud.pageIndex = 0;
    hud.cursorIndex = 1;
    EXPECT_EQ(hud.retFriend(), friendB);
    hud.cursorIndex = 2;
    EXPECT_EQ(hud.retFriend(), nullptr);

    // Stored companions: the tag is the z of the first of their three records.
    for (int i = 0; i < 12; ++i) hud.companionRecords.push_back(Record4{});
    // With three records to a companion, entry 3 is the first record of companion 1. Its z of 5
    // matches the friendTag of friendB, so cursor 1 on page 1 leads to that unit on the floor.
    hud.companionRecords[3].z = 5;
    hud.pageIndex = 1;
    hud.cursorIndex = 1;
    EXPECT_EQ(hud.retFriend(), friendB);
    hud.cursorIndex = 0;
    EXPECT_EQ(hud.retFriend(), nullptr);  // tag 0: a free slot
    // Companion 9 would start at entry 27, while there are just 12 records, so the index has to be
    // checked before the read.
    hud.cursorIndex = 9;
    EXPECT_EQ(hud.retFriend(), nullptr);  // past the records
}

TEST_F(HudUtils, GrowthNamesCoverTheEightCurvesOnly) {
    Hud& hud = makeHud();
    // The keys run on from the curve number: 0 gives word_158 and 7 gives word_165. Numbers on
    // either side of that range give an empty name instead of a neighbouring text.
    EXPECT_EQ(hud.nameGrowth(0), testing_support::packText("word_158"));
    EXPECT_EQ(hud.nameGrowth(7), testing_support::packText("word_165"));
    EXPECT_EQ(hud.nameGrowth(8), "");
    EXPECT_EQ(hud.nameGrowth(-1), "");
}
