// Floor captions and music, the floor-state rows both ways, the three levels
// of actor reset, the pouch pass and the companion points of a floor change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/FloorBuild.h"
#include "support/Harness.h"
#include "mapgen/Captions.h"
#include "mapgen/Population.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Gives each test a fresh Hud, a temporary save folder and the real asset pack. The folder is made
// before the Hud is fetched and released last, after the Hud is reset and the autorelease pool is
// cleared, so it is there for as long as either might need it.
class FloorState : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        saves_ = std::make_unique<testing_support::TempSaveFolder>("floor-state");
        Hud::resetForTests();
        hud = Hud::getInstance();
        // Names and labels are read from the pack.
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
    }
    void TearDown() override {
        Hud::resetForTests();
        engine::AutoreleasePool::getInstance().clear();
        saves_.reset();
    }
    std::unique_ptr<testing_support::TempSaveFolder> saves_;
    Hud* hud = nullptr;
};

// Each row is multiplied by its position, counted from 1, so moving a row changes the total as
// well as editing one. A deliberate change to either table needs a new total here.
TEST(FloorCaptions, TablesMatchTheirChecksums) {
    long long music = 0;
    int i = 0;
    for (const mapgen::MusicRow& r : mapgen::kDeepMusic)
        music += ++i * (r.dungeonId * 1000003LL + r.top * 101LL + r.bottom * 7LL + r.number);
    EXPECT_EQ(music, 218818321);
    long long names = 0;
    i = 0;
    // Skipping five characters leaves the number of a key such as "word_231", which counts as 231.
    // A row with a null key adds 0 for that part.
    for (const mapgen::AreaNameRow& r : mapgen::kDeepAreaNames)
        names += ++i * (r.top * 101LL + r.bottom * 7LL + (r.key ? std::atoi(r.key + 5) : 0));
    EXPECT_EQ(names, -183085);
}

TEST(FloorCaptions, MusicByDungeonAndDepth) {
    struct Case {
        int dungeon, floor, music;
    };
    // The cases sit on both sides of the depths where the music changes: dungeon 4 plays its own
    // number at -3, 43 from -4 to -9, 42 from -10 to -15 and 40 from -16 down. Dungeons 0, 1, 3
    // and 70 give their own number at the floors tried.
    for (const Case c : {Case{4, -3, 4}, Case{4, -4, 43}, Case{4, -9, 43}, Case{4, -10, 42}, Case{4, -15, 42},
                         Case{4, -16, 40}, Case{4, -60, 40}, Case{5, -5, 5}, Case{5, -6, 49}, Case{5, -14, 49},
                         Case{5, -15, 44}, Case{5, -20, 48}, Case{5, -25, 50}, Case{5, -26, 45}, Case{5, -29, 45},
                         Case{5, -30, 50}, Case{5, -31, 50}, Case{5, -1000, 50}, Case{0, 0, 0}, Case{70, -12, 70},
                         Case{1, -40, 1}, Case{3, -20, 3}})
        EXPECT_EQ(mapgen::dungeonMusic(c.dungeon, c.floor), c.music) << c.dungeon << " " << c.floor;
}

TEST_F(FloorState, AreaNamesAndLabels) {
    struct Name {
        int dungeon, floor;
        const char* key;
    };
    // Dungeon 5 keeps its plain dungeon name at -4 and switches to area names at -5, while dungeon
    // 4 still has its plain name at -20.
    for (const Name c : {Name{5, -4, "dungeon_5"}, Name{5, -5, "word_231"}, Name{5, -14, "word_226"},
                         Name{5, -16, "word_227"}, Name{5, -17, "word_225"}, Name{5, -20, "word_228"},
                         Name{5, -24, "word_224"}, Name{5, -25, "word_229"}, Name{5, -29, "word_223"},
                         Name{5, -30, "word_232"}, Name{5, -31, "word_232"}, Name{4, -20, "dungeon_4"},
                         Name{0, 0, "dungeon_0"}}) {
        hud->dungeonId = c.dungeon;
        hud->floorNumber = c.floor;
        EXPECT_EQ(hud->kaiString(), testing_support::packText(c.key)) << c.dungeon << " " << c.floor;
    }
    // The town flag has to be off here, because a town's name takes the place of the floor label.
    hud->inTown = false;
    struct Label {
        int dungeon, floor;
        std::string text;
    };
    // The label drops the sign, so -3 gives "3F" and 2 gives "2F", and floor 0 has an empty label.
    for (const Label& c : {Label{1, -3, "3F"}, Label{2, 2, "2F"}, Label{1, 0, ""}, Label{5, -31, "31F"}}) {
        hud->dungeonId = c.dungeon;
        hud->floorNumber = c.floor;
        EXPECT_EQ(hud->kaiRet(), c.text);
    }
    hud->dungeonId = 70;
    hud->floorNumber = -12;
    EXPECT_EQ(hud->kaiRet(), testing_support::packTextf("text_217", 12));
    hud->floorNumber = 3;  // quests are numbered upwards from 1
    EXPECT_EQ(hud->kaiRet(), testing_support::packTextf("text_217", 3));
    // The dungeon is still 70 and the floor still 3, so these checks also show that the town flag
    // wins over the quest label. Towns 0 and 6 share one name.
    hud->inTown = true;
    const char* towns[] = {"word_138", "word_184", "word_185", "word_189", "word_186", "word_187", "word_138"};
    for (int town = 0; town <= 6; ++town) {
        hud->townNumber = town;
        EXPECT_EQ(hud->kaiRet(), testing_support::packText(towns[town])) << town;
    }
}

TEST_F(FloorState, RowsCarryEveryFieldAndReadBackTruncated) {
    // The fields get values that are mostly different from each other, so two fields written in
    // each other's place show up in the comparison below.
    hud->playerStartPos = PixelPos(1240, 2376);
    hud->shopRoom = 3;
    hud->monsterHouseRoom = 5;
    hud->quakeStage = 2;
    hud->shopDoorCell = TilePos(12, 9);
    hud->shopKeeperCell = TilePos(13, 10);
    hud->dungeonId = 4;
    hud->townNumber = 2;
    hud->savedPlayerPos = TilePos(30, 20);
    hud->floorTurnLimit = 1200;
    hud->fixedMapType = 7;
    hud->stairsPos = PixelPos(440, 1960);
    hud->floorStateRecords.clear();
    // The 6 is stored at the start of the second row and the rectangle fills the third. The other
    // values are read from the Hud's own fields.
    hud->saveLoadVecSave(true, 6, 0, engine::Rect(10, 11, 6, 5));
    ASSERT_EQ(hud->floorStateRecords.size(), 7u);
    // By row: the start position; the passed number, shop room, monster house room and quake
    // stage; the passed rectangle; the shop's door and keeper cells; dungeon, town and saved
    // player cell; turn limit, fixed map type and stairs position; and a row of zeros. Loading
    // depends on the same order, so a change to one direction needs the same change in the other.
    const std::vector<Record4> want = {{1240, 2376, 0, 0},  {6, 3, 5, 2},     {10, 11, 6, 5},      {12, 9, 13, 10},
                                       {4, 2, 30, 20},      {1200, 7, 440, 1960}, {0, 0, 0, 0}};
    EXPECT_EQ(hud->floorStateRecords, want);

    // A new Hud makes sure that the values checked below come from the rows and not from the
    // assignments above. The pointer must be fetched again after the reset.
    Hud::resetForTests();
    hud = Hud::getInstance();
    hud->floorStateRecords = want;
    // 3.9 becomes 3 where rounding would give 4, and -1.5 becomes -1 where rounding down would
    // give -2.
    hud->floorStateRecords[1] = {6, 3.9f, -1.5f, 2};  // stored floats come back truncated toward zero
    hud->saveLoadVecSave(false, 0, 0, engine::Rect());
    EXPECT_EQ(hud->playerStartPos, PixelPos(1240, 2376));
    EXPECT_EQ(hud->shopRoom, 3);
    EXPECT_EQ(hud->monsterHouseRoom, -1);
    EXPECT_EQ(hud->quakeStage, 2);
    EXPECT_EQ(hud->shopDoorCell, TilePos(12, 9));
    EXPECT_EQ(hud->shopKeeperCell, TilePos(13, 10));
    EXPECT_EQ(hud->dungeonId, 4);
    EXPECT_EQ(hud->townNumber, 2);
    EXPECT_EQ(hud->savedPlayerPos, TilePos(30, 20));
    EXPECT_EQ(hud->floorTurnLimit, 1200);
    EXPECT_EQ(hud->fixedMapType, 7);
    EXPECT_EQ(hud->stairsPos, PixelPos(440, 1960));

    // Rows appended, never replaced: the caller empties the list first.
    hud->saveLoadVecSave(true, -1, 0, engine::Rect());
    // Saving again without clearing leaves the seven old rows in front of the seven new ones.
    EXPECT_EQ(hud->floorStateRecords.size(), 14u);
}

TEST_F(FloorState, ShortOrDamagedRowsLeaveTheFields) {
    hud->shopRoom = 4;
    // The second row carries 9 for the shop room, so a load that accepted this short list would
    // change the 4 set above.
    hud->floorStateRecords = {{1, 2, 0, 0}, {0, 9, 9, 9}, {}, {}, {}};
    hud->saveLoadVecSave(false, 0, 0, engine::Rect());
    EXPECT_EQ(hud->shopRoom, 4) << "five rows are not a floor";
    // None of these fits an int: 3e9 is above 2147483647, and NaN and infinity have no integer
    // value. Converting such a float is undefined in C++, so the loader has to test the value
    // before it casts.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), 3e9f, std::numeric_limits<float>::infinity()}) {
        // Seven rows get past the length check, which leaves the bad value in the shop room's
        // place as the reason for keeping the 4.
        hud->floorStateRecords = {{1, 2, 0, 0}, {0, bad, 9, 9}, {}, {}, {1, 0, 0, 0}, {}, {}};
        hud->saveLoadVecSave(false, 0, 0, engine::Rect());
        EXPECT_EQ(hud->shopRoom, 4) << bad;
    }
}

// The lower the level, the more is reset: 2 clears conditions and their marks, 1 also clears
// speed, traps and floor counters, and 0 also puts the actor back to starting values. The flag
// picks the player or a companion as the actor.
struct ResetCase {
    int level;
    bool player;
};

class ActorReset : public FloorState, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ActorReset, ClearsWhatItsLevelClears) {
    const ResetCase c = GetParam();
    Enemy* hero = Enemy::createEnemy(0);
    // The player goes into the list first in both cases, so a companion is always tested as a
    // later entry.
    hud->floorMonsters.pushBack(hero);
    Enemy* actor = c.player ? hero : Enemy::createEnemy(7);
    if (!c.player) hud->floorMonsters.pushBack(actor);
    // Children stand in for the marks an actor can carry. Their opacity of 10 shows whether a
    // child that survives was restored to 255 or left alone.
    for (int tag : {14, 15, 16, 17, 18, 19, 20, 21, 23, 42, 0, 1}) {
        engine::Sprite* mark = engine::Sprite::create();
        mark->setOpacity(10);
        actor->addChild(mark, 0, tag);
    }
    actor->invisibleTurns = actor->blindTurns = actor->confusedTurns = actor->frozenTurns = 4;
    actor->paralysisTurns = actor->sleepTurns = actor->berserkTurns = 4;
    actor->invisibleLook = true;
    actor->setOpacity(0);
    actor->specialSeal = SpecialSeal::Forbidden;
    actor->friendTag = 3;
    actor->attackPower = 1;
    actor->defencePower = 1;
    // A companion takes three rows: its tag is in the third value of the first row, and its attack
    // and defence are the first two values of the third. Tag 3 matches the second group, giving 70
    // and 80; the 50 and 60 belong to tag 2 and would reveal a lookup that took the first group.
    hud->companionRecords = {{0, 0, 2, 0}, {}, {50, 60, 0, 0}, {0, 0, 3, 0}, {}, {70, 80, 0, 0}};
    actor->speedState = SpeedState::Fast;
    actor->actionsPerTurn = 2;
    actor->trappedTurns = 5;
    actor->hitPoints = 40;
    actor->maxHitPoints = 50;
    actor->unitLevel = 9;
    actor->satiety = 300;
    hud->turnCounter = 77;
    hud->fixedMapType = 3;
    hud->strength = 12;

    hud->enemyResetValue(actor, c.level);

    EXPECT_EQ(actor->invisibleTurns + actor->blindTurns + actor->confusedTurns + actor->frozenTurns +
                  actor->paralysisTurns + actor->sleepTurns + actor->berserkTurns,
              0);
    EXPECT_FALSE(actor->invisibleLook);
    EXPECT_EQ(actor->getOpacity(), 255);
    // These marks go at every level, while 15 and 16 stay on at level 2.
    for (int tag : {14, 17, 18, 19, 20, 21, 23, 42}) EXPECT_EQ(actor->getChildByTag(tag), nullptr) << tag;
    // The player's ban is lifted but a companion's is kept, so the reset must tell the two apart.
    EXPECT_EQ(actor->specialSeal, c.player ? SpecialSeal::Allowed : SpecialSeal::Forbidden)
        << "the companion order's ban outlasts the reset";
    // The player also has friend tag 3 here, yet keeps an attack of 1, so a matching tag alone
    // must not bring saved powers back.
    EXPECT_EQ(actor->attackPower, c.player ? 1 : 70) << "the companion's saved attack comes back";
    EXPECT_EQ(actor->defencePower, c.player ? 1 : 80);

    // Levels 0 and 1 clear these; at level 2 each must still hold the value set before the call,
    // including the Hud's turn counter and fixed map type.
    const bool deep = c.level <= 1;
    EXPECT_EQ(actor->getChildByTag(15) == nullptr, deep);
    EXPECT_EQ(actor->getChildByTag(16) == nullptr, deep);
    EXPECT_EQ(actor->getChildByTag(0)->getOpacity(), deep ? 255 : 10);
    EXPECT_EQ(actor->speedState, deep ? SpeedState::Normal : SpeedState::Fast);
    EXPECT_EQ(actor->actionsPerTurn, deep ? 1 : 2);
    EXPECT_EQ(actor->trappedTurns, deep ? 0 : 5);
    EXPECT_EQ(hud->turnCounter, deep ? 0 : 77);
    EXPECT_EQ(hud->fixedMapType, deep ? 0 : 3);

    // Only level 0 replaces the actor's growth and the Hud's strength. Level 1 must leave 40 of 50
    // hit points, level 9 and satiety 300 as they were.
    const bool fresh = c.level == 0;
    EXPECT_EQ(actor->hitPoints, fresh ? 15 : 40);
    EXPECT_EQ(actor->maxHitPoints, fresh ? 15 : 50);
    EXPECT_EQ(actor->unitLevel, fresh ? 1 : 9);
    EXPECT_EQ(actor->satiety, fresh ? 1009 : 300);
    EXPECT_EQ(hud->strength, fresh ? 8 : 12);
}

// Level 0 is run for the player only, so the starting values are not checked for a companion.
INSTANTIATE_TEST_SUITE_P(Levels, ActorReset,
                         ::testing::Values(ResetCase{0, true}, ResetCase{1, true}, ResetCase{2, true},
                                           ResetCase{1, false}, ResetCase{2, false}));

TEST_F(FloorState, AnActorWithoutACompanionRecordKeepsItsPowers) {
    hud->floorMonsters.pushBack(Enemy::createEnemy(0));
    Enemy* actor = Enemy::createEnemy(7);
    hud->floorMonsters.pushBack(actor);
    actor->friendTag = 9;
    actor->attackPower = 33;
    // Tag 9 is found in the fourth row, but its powers would be two rows further on, past the end
    // of the list. The lookup has to see that the group is incomplete and leave the attack at 33.
    hud->companionRecords = {{0, 0, 3, 0}, {}, {70, 80, 0, 0}, {0, 0, 9, 0}};  // a torn last group
    hud->enemyResetValue(actor, 2);
    EXPECT_EQ(actor->attackPower, 33);
}

// Category and quantity are written after creation, so a test gets the values it asks for whatever
// the id would have given.
Item* item(int id, int category, int quantity = 1) {
    Item* it = Item::createItem(id, {0, 0});
    it->itemCategory = category;
    it->quantity = quantity;
    return it;
}

TEST_F(FloorState, PotsRefillAndShrinkBelowTheFirstFloor) {
    // The same pouch is built anew for each floor, because the pass changes the items in place. On
    // floor -1 the pots do nothing; on -2 they work.
    for (int floor : {-1, -2}) {
        engine::RefVector<Item> pouch;
        Item* refill = item(floorbuild::kRefillPot, ItemCategory::Pot);
        // The wand is one short of 10 and should gain a charge, with its used count going from -1
        // to 0. The full wand and the sword already stand at 10 and must not go past it, while the
        // shield rises from 3 to 4.
        Item* wand = item(1400, ItemCategory::Wand, 9);
        wand->usedCount = -1;
        Item* fullWand = item(1401, ItemCategory::Wand, 10);
        Item* sword = item(1500, ItemCategory::Weapon);
        sword->plusValue = 10;
        Item* shield = item(1600, ItemCategory::Shield);
        shield->isShopGoods = true;
        shield->plusValue = 3;
        for (Item* it : {wand, fullWand, sword, shield}) refill->potContents.pushBack(it);
        // The pot's size, used count and contents all start at 3 and have to go down to 2
        // together, or the pot would claim a different number of items than it holds.
        Item* shrink = item(floorbuild::kShrinkingPot, ItemCategory::Pot, 3);
        shrink->usedCount = 3;
        Item* first = item(1101, ItemCategory::Food);
        for (Item* it : {first, item(1102, ItemCategory::Food), item(1103, ItemCategory::Food)})
            shrink->potContents.pushBack(it);
        // A pot already at size 0 must stay there and not become negative or lose an item it does
        // not have.
        Item* empty = item(floorbuild::kShrinkingPot, ItemCategory::Pot, 0);
        pouch.pushBack(refill);
        pouch.pushBack(shrink);
        pouch.pushBack(empty);
        // The shop mark is cleared on both floors, on the pot itself and on the shield inside it,
        // so that part of the pass does not depend on depth.
        refill->isShopGoods = true;

        floorbuild::pouchPass(pouch, floor);

        const bool deep = floor == -2;
        EXPECT_FALSE(refill->isShopGoods);
        EXPECT_FALSE(shield->isShopGoods);
        EXPECT_EQ(wand->quantity, deep ? 10 : 9);
        EXPECT_EQ(wand->usedCount, deep ? 0 : -1);
        EXPECT_EQ(fullWand->quantity, 10);
        EXPECT_EQ(sword->plusValue, 10);
        EXPECT_EQ(shield->plusValue, deep ? 4 : 3);
        EXPECT_EQ(shrink->quantity, deep ? 2 : 3);
        EXPECT_EQ(shrink->usedCount, deep ? 2 : 3);
        EXPECT_EQ(shrink->potContents.size(), deep ? 2u : 3u);
        EXPECT_EQ(shrink->potContents.at(0) == first, !deep) << "the first item is lost";
        EXPECT_EQ(empty->quantity, 0);
    }
}

TEST(FloorChange, CompanionPoints) {
    struct Case {
        int old, dungeon, now;
        bool rose;
    };
    // The dungeon number is added to the points: 985 in dungeon 3 gives 988. Dungeon 70 gives 5
    // and not 70, and the total stops at 987654, so 987652 plus 5 ends there. Going from 9 to 12
    // or from 8 to 10 counts as a rise, but going from 997 to 1000 does not.
    for (const Case c : {Case{985, 3, 988, false}, Case{997, 3, 1000, false}, Case{9, 3, 12, true},
                         Case{0, 70, 5, false}, Case{987652, 5, 987654, false}, Case{5, 1, 6, false},
                         Case{8, 2, 10, true}}) {
        EXPECT_EQ(floorbuild::companionPoints(c.old, c.dungeon), c.now) << c.old;
        EXPECT_EQ(floorbuild::companionRose(c.old, c.now), c.rose) << c.old;
    }
}

}  // namespace
