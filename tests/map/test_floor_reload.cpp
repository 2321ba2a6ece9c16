// A floor built on an all-wall template, saved whole and laid again from its
// files comes back as it was: pouch, worn equipment, floor items, actors,
// explored cells, rooms, shop and monster house, music and the layers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/SceneStage.h"
#include "app/GameGlobals.h"
#include "hud/Dump.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "map/RunSave.h"
#include "map/SaveManifest.h"
#include "map/SaveRecords.h"

namespace {

using nlohmann::json;

json cellOf(TilePos p) {
    return json::array({p.x, p.y});
}

// Compares items by value, because a reload makes new Item objects and pointers could never match.
// It calls itself for whatever a pot holds, so pots are compared as a tree, contents in order.
json itemState(const Item* item) {
    json j = {{"itemId", item->itemId},
              {"plusValue", item->plusValue},
              {"quantity", item->quantity},
              {"usedCount", item->usedCount},
              {"identifyState", item->identifyState},
              {"curseState", item->curseState},
              {"isShopGoods", item->isShopGoods},
              {"isEquipped", item->isEquipped},
              {"isHiddenOnMap", item->isHiddenOnMap},
              {"itemTilePos", cellOf(item->itemTilePos)}};
    json inside = json::array();
    for (const Item* c : item->potContents) inside.push_back(itemState(c));
    j["potContents"] = inside;
    return j;
}

// The sprite position is part of the state, so an actor whose cell came back right but whose
// picture stands elsewhere still fails the comparison.
json actorState(const Enemy* unit) {
    return {{"monsterKind", unit->monsterKind},
            {"unitLevel", unit->unitLevel},
            {"hitPoints", unit->hitPoints},
            {"facing", unit->facing},
            {"tilePos", cellOf(unit->tilePos)},
            {"nextTilePos", cellOf(unit->nextTilePos)},
            {"isFriend", unit->isFriend},
            {"sleepTurns", unit->sleepTurns},
            {"sprite", {unit->getPositionX(), unit->getPositionY()}}};
}

// Scans the recorded audio calls from oldest to newest and keeps the latest one that starts with
// "music ". The result is empty when no music was started since the calls were last cleared.
std::string lastMusic() {
    std::string last;
    for (const std::string& c : engine::AudioEngine::getInstance().calls()) {
        if (c.rfind("music ", 0) == 0) last = c;
    }
    return last;
}

// Walls are drawn with one of four inner tiles at random; the class is what counts.
uint32_t wallClass(uint32_t gid) {
    // Gids 37 to 40 all become 37 and any other gid passes unchanged, so 39 gives 37 while 41
    // stays 41. Without this, two layings of the same floor would differ by chance.
    return gid >= 37 && gid <= 40 ? 37 : gid;
}

}  // namespace

// Drives a floor through its life: buildAndSave lays and saves it, state() and layers() take
// comparable snapshots, and forgetFloor wipes the live objects so that what a later load shows
// must come from the files. The player stays at index 0 of hud->floorMonsters throughout, so
// monsters count from index 1 in creation order.
class FloorReload : public testing_support::MapFloorStage {
protected:
    void SetUp() override {
        MapFloorStage::SetUp();
        isStart = true;
        // state() reads the "play" section of the dump, so this has to run before any test body.
        MapTile::registerPlayDump();
    }
    void TearDown() override {
        // Put back before the base teardown, so the flag set in SetUp does not stay true past the
        // test.
        isStart = false;
        MapFloorStage::TearDown();
    }

    // A fresh all-wall floor map and minimap in the layer, lists empty.
    void freshTemplate() {
        map->shokika();
        map->useFloorMap(engine::TileMap::create("map_63x41_1_1.tmx"), -22);
        // A failed ASSERT returns from this helper alone. The minimap setup below is skipped, but
        // the caller carries on.
        ASSERT_NE(map->floorMap, nullptr);
        map->useMinimap(*hud);
        map->mapHudload();
    }

    // Builds the floor the way the generator lays one, puts its items and
    // actors, and saves it whole.
    void buildAndSave(int shopRoom, int houseRoom) {
        // Starting from a wiped floor lets the music test call this once per case without rooms,
        // items or actors of the previous case mixing in.
        forgetFloor();
        hud->tilesetNumber = 1;
        // A room is {x, y, width, height}: {6, 6, 8, 6} covers columns 6 to 13 and rows 6 to 11.
        // The all-zero record is an empty room slot, which has to survive the round trip too.
        map->rooms = {{6, 6, 8, 6}, {26, 5, 8, 7}, {5, 20, 10, 8}, {45, 28, 10, 8}, {0, 0, 0, 0}};
        map->roomBlocks = map->rooms;
        for (size_t i = 0; i < map->rooms.size(); ++i) map->roomStates.emplace_back(static_cast<float>(i), 0);
        // The corridors join the rooms edge to edge. This one fills columns 14 to 25 on row 8,
        // from just right of the first room to just left of the second, which starts at column 26.
        // The next drops from the first room to the third, and the last two form one bent way from
        // the second room to the fourth.
        for (int x = 14; x <= 25; ++x) map->wayCells.emplace_back(x, 8);
        for (int y = 12; y <= 19; ++y) map->wayCells.emplace_back(9, y);
        for (int y = 12; y <= 31; ++y) map->wayCells.emplace_back(30, y);
        for (int x = 31; x <= 44; ++x) map->wayCells.emplace_back(x, 31);
        for (int step : {1, 2}) map->mapMakeLoad(step);
        // The marked cells all lie in the third room, {5, 20, 10, 8}. This column runs through its
        // full height, rows 20 to 27, and the three single cells below it use other kinds, so
        // several kinds of record go through the files.
        for (int y = 20; y < 28; ++y) map->mapMetaAdd(255, TilePos(12, y), engine::Rect(), true);
        map->mapMetaAdd(251, TilePos(7, 22), engine::Rect(), true);
        map->mapMetaAdd(252, TilePos(8, 24), engine::Rect(), true);
        map->mapMetaAdd(249, TilePos(10, 25), engine::Rect(), true);
        for (int step : {3, 4, 10}) map->mapMakeLoad(step);

        ASSERT_TRUE(map->createItem(1100, TilePos(7, 7), false));
        ASSERT_TRUE(map->createItem(1502, TilePos(27, 6), true));
        ASSERT_TRUE(map->createEnemy(5, TilePos(28, 9)));
        ASSERT_TRUE(map->createEnemy(9, TilePos(46, 30)));
        // createEnemy appends to the list, so back() is the monster just made. The sleep and
        // effect calls must come before the next createEnemy.
        hud->floorMonsters.back()->sleepTurns = 9999;
        map->enemyStatusEffect(hud->floorMonsters.back(), 17);
        ASSERT_TRUE(map->createEnemy(3, TilePos(11, 7)));
        Enemy* friendly = hud->floorMonsters.back();
        friendly->isFriend = true;
        friendly->friendTag = 1;
        map->enemyStatusEffect(friendly, 32);
        map->enemyStatusEffect(friendly, 22);
        // A monster caught in the middle of its step.
        Enemy* walker = hud->floorMonsters.at(1);
        // tilePos stays at (28, 9) while the next cell, the step target and the sprite are already
        // at (29, 9). That disagreement is the state to be saved.
        walker->nextTilePos = TilePos(29, 9);
        walker->stepTargetPos = map->tileCoordDecoord(walker->nextTilePos, false, true);
        walker->setPosition(walker->stepTargetPos.toVec2());

        // The pouch order decides what gets worn: the cursed 1501 comes before 1502 and is passed
        // over, and the arrows in the pot come before the wand and take the shot slot. So the save
        // holds a worn item that lies inside a pot.
        Item* cursed = Item::createItem(1501, {});
        cursed->curseState = RevealState::Hidden;
        Item* sword = Item::createItem(1502, {});
        Item* shield = Item::createItem(1600, {});
        Item* pot = Item::createItem(2000, {});
        Item* arrows = Item::createItem(1800, {});
        arrows->quantity = 12;
        pot->potContents.pushBack(arrows);
        Item* wand = Item::createItem(1400, {});
        // Identify state and used count are given distinct values so that losing either in the
        // files shows up in the comparison.
        wand->identifyState = IdentifyState::Unidentified;
        wand->usedCount = 2;
        Item* goods = Item::createItem(1200, {});
        goods->isShopGoods = true;
        for (Item* i : {cursed, sword, shield, pot, wand, goods}) hud->pouch.pushBack(i);
        map->autoEquip(true);

        putPlayer({10, 8});
        hud->playerStartPos = map->tileCoordDecoord(TilePos(10, 8), false, true);
        hud->shopRoom = shopRoom;
        hud->monsterHouseRoom = houseRoom;
        hud->bgmNumber = 2;
        hud->exploredFrontCells = {TilePos(10, 8), TilePos(11, 8), TilePos(14, 8)};
        hud->exploredBackCells = {TilePos(10, 8)};
        // No cell counts as dug here. A changed cell is relaid as bare corridor, which would make
        // the relaid layers differ from the built ones.
        hud->changedCells = {};
        hud->saveLoadVecSave(true, -1, 0, engine::Rect());
        map->saveMap0();
        // What the play shows: the explored cells on the minimap.
        for (TilePos c : hud->exploredFrontCells) map->hudFrontLayer->setTileVisible({c.x, c.y}, true);
        for (TilePos c : hud->exploredBackCells) map->hudBackLayer->setTileVisible({c.x, c.y}, true);
        // The run save keeps the floor as play left it.
        map->saveMap(false);
    }

    // Joins two views of the same floor: fields read straight from the objects, and chosen keys of
    // the game's own dump. Both are plain values, so a snapshot taken before forgetFloor stays
    // valid after the objects are gone.
    json state() const {
        json j;
        json pouch = json::array();
        for (const Item* i : hud->pouch) pouch.push_back(itemState(i));
        j["pouch"] = pouch;
        json items = json::array();
        for (const Item* i : hud->floorItems) items.push_back(itemState(i));
        j["floorItems"] = items;
        json actors = json::array();
        for (const Enemy* a : hud->floorMonsters) actors.push_back(actorState(a));
        j["actors"] = actors;
        json play = dump::dumpState()["play"];
        for (const char* key : {"floorItems", "actors", "exploredFrontCells", "exploredBackCells", "shop",
                                "monsterHouseRoom", "roomStates"}) {
            j["play"][key] = play[key];
        }
        json shown = json::array();
        for (TilePos c : hud->exploredFrontCells)
            shown.push_back(map->hudFrontLayer->isTileVisible({c.x, c.y}));
        j["exploredShown"] = shown;
        j["music"] = lastMusic();
        // A missing icon or label reads as an empty string, so the snapshot can be taken whether
        // or not the HUD has them.
        j["shotIcon"] = hud->shotIcon ? hud->shotIcon->getSpriteFrameName() : "";
        j["shotCount"] = hud->shotCountLabel ? hud->shotCountLabel->getString() : "";
        j["abilityFlags"] = std::vector<bool>(hud->abilityFlags.begin(), hud->abilityFlags.end());
        return j;
    }

    // The layers cell by cell, walls by their class.
    std::vector<uint32_t> layers() const {
        // The result is one flat list: layer * 63 * 41 + y * 63 + x, with the layers in the order
        // of the loop below. The reload test depends on both that order and row-by-row storage, so
        // a change here must be carried over there.
        std::vector<uint32_t> out;
        for (engine::TileLayer* l :
             {map->frontLayer, map->backLayer, map->metaLayer, map->overLayer, map->hudFrontLayer}) {
            for (float y = 0; y < 41; ++y) {
                for (float x = 0; x < 63; ++x)
                    out.push_back(wallClass(static_cast<uint32_t>(l->getTileGIDAt({x, y}))));
            }
        }
        return out;
    }

    // The app stops: the layer keeps only the player, every list and field the
    // reload sets goes back to nothing.
    void forgetFloor() {
        // Stops at one entry because the first is the player. The node is detached before popBack,
        // since afterwards back() would already name the actor before it.
        while (hud->floorMonsters.size() > 1) {
            hud->floorMonsters.back()->removeFromParent();
            hud->floorMonsters.popBack();
        }
        // Clearing the list does not by itself take the sprites out of the scene, so they are
        // detached while the list still reaches them.
        for (Item* i : hud->floorItems) i->removeFromParent();
        hud->floorItems.clear();
        hud->pouch.clear();
        hud->abilityFlags.fill(false);
        if (hud->shotIcon) hud->shotIcon->setSpriteFrame("empty.png");
        if (hud->shotCountLabel) hud->shotCountLabel->setString("");
        hud->shopRoom = -1;
        hud->monsterHouseRoom = -1;
        hud->playerStartPos = PixelPos();
        hud->identifyTable.clear();
        freshTemplate();
        // Comes last so that lastMusic() afterwards reports what the reload started and not what
        // was playing while the floor was built.
        engine::AudioEngine::getInstance().clearCalls();
    }
};

// One row of the reload test: the two room numbers to save and the audio call expected once the
// floor is loaded again.
struct MusicCase {
    const char* name;
    int shopRoom;
    int houseRoom;
    const char* music;
};
// A room number of -1 means there is none and -2 marks the robbed or woken state, while 1 in the
// last row is an ordinary room index. The quiet row's track carries the 2 that buildAndSave puts
// into bgmNumber.
constexpr MusicCase kMusic[] = {
    {"a quiet floor plays its dungeon music", -1, -1, "music bgm_dungeon_2.mp3 loop"},
    {"a robbed shop plays the thief music", -2, -1, "music bgm_thief.mp3 loop"},
    {"a woken monster house plays its alarm", 1, -2, "music bgm_monster_1.mp3 loop"},
};

// Takes a snapshot of the built floor, corrects it for the few things a reload changes on purpose,
// wipes everything, loads, and compares. A new intended difference between built and relaid floors
// belongs among those corrections.
TEST_F(FloorReload, ASavedFloorComesBackAsItWasLeft) {
    for (const MusicCase& c : kMusic) {
        SCOPED_TRACE(c.name);
        buildAndSave(c.shopRoom, c.houseRoom);
        json before = state();
        // The expected track comes from the table, because building a floor need not have started
        // the music that a load must choose from the saved rooms.
        before["music"] = c.music;
        // The monster caught mid-step stands on the cell it was stepping into.
        before["actors"][1]["tilePos"] = before["actors"][1]["nextTilePos"];
        // The same actor appears in both views of the snapshot, so both are corrected. Its sprite
        // needs no change, as it already stood on the target cell.
        before["play"]["actors"][1]["tilePos"] = before["actors"][1]["nextTilePos"];
        // The one corrected entry is in layer 3, overLayer, at cell (7, 22): 3 * 2583 + 22 * 63 +
        // 7 = 9142. It gets 192 because 7 + 22 is odd, the same rule the flooded room test checks.
        std::vector<uint32_t> laid = layers();
        // A water record is drawn with its surface when it is laid again.
        laid[3 * 63 * 41 + 22 * 63 + 7] = 192;
        // Copied by value before the wipe, as the reload fills these same members again. Comparing
        // whole vectors also checks the order and catches cells listed twice.
        const std::vector<TilePos> ways = map->wayCells;
        const std::vector<TilePos> floors = map->floorCells;
        const std::vector<TilePos> spawns = map->spawnCells;

        forgetFloor();
        map->mapLoad();
        const json after = state();
        // Both snapshots come from state(), so every key asked for exists in after. That matters
        // because operator[] on a const json cannot add a missing key.
        for (const auto& [key, value] : before.items()) EXPECT_EQ(after[key], value) << key;
        const std::vector<uint32_t> relaid = layers();
        // Has to be an ASSERT: the loop below indexes both lists with the same i.
        ASSERT_EQ(relaid.size(), laid.size());
        int shown = 0;
        // Stops after ten mismatches, since a layer shifted by one cell would otherwise print
        // thousands of lines.
        for (size_t i = 0; i < laid.size() && shown < 10; ++i) {
            if (relaid[i] == laid[i]) continue;
            ++shown;
            // Undoes the flat index. For 9142, 9142 / 2583 gives layer 3, 9142 % 63 gives column
            // 7, and 145 % 41 gives row 22.
            ADD_FAILURE() << "layer " << i / (63 * 41) << " cell " << i % 63 << "," << (i / 63) % 41
                          << ": built " << laid[i] << ", relaid " << relaid[i];
        }
        EXPECT_EQ(map->wayCells, ways) << "relaid corridors are listed once";
        EXPECT_EQ(map->floorCells, floors);
        EXPECT_EQ(map->spawnCells, spawns);
        EXPECT_GE(hud->userLoad(userkeys::kFloorBuildMark), 50) << "a load under way";
    }
}

// Runs the same rooms once without a flooded room and once with the third one flooded, which shows
// that flooding one room leaves the carving of the first alone.
TEST_F(FloorReload, TheFloodedRoomComesBackAsWaterAndEveryOtherRoomCarved) {
    for (int flooded : {-1, 2}) {
        SCOPED_TRACE(flooded);
        forgetFloor();
        map->rooms = {{6, 6, 8, 6}, {0, 0, 0, 0}, {5, 20, 10, 8}};
        // The flooded room's index is the first number of the second record: -1 for none, 2 for
        // the third room. It counts the empty slot in between, so skipping empty rooms while
        // counting would flood the wrong one.
        hud->floorStateRecords = {{}, {static_cast<float>(flooded), -1, -1, 0}};
        map->layStoredGeometry({8, 4});
        for (const Record4& r : {map->rooms[0], map->rooms[2]}) {
            // The third room is recognised by its left edge, 5, as the other one starts at 6.
            const bool water = r.x == 5 && flooded == 2;
            for (float y = r.y; y < r.y + r.w; ++y) {
                for (float x = r.x; x < r.x + r.z; ++x) {
                    const engine::Vec2 c(x, y);
                    if (water) {
                        ASSERT_EQ(map->metaLayer->getTileGIDAt(c), 251) << x << "," << y;
                        // The water surface is a checkerboard: (5, 20) sums to 25, which is odd,
                        // and shows 192, while (6, 20) sums to 26 and stays empty.
                        ASSERT_EQ(map->overLayer->getTileGIDAt(c), (static_cast<int>(x + y) % 2) ? 192 : 0);
                    } else {
                        ASSERT_EQ(map->metaLayer->getTileGIDAt(c), 0) << x << "," << y;
                        ASSERT_EQ(map->frontLayer->getTileGIDAt(c), 0) << x << "," << y;
                    }
                }
            }
        }
        EXPECT_NE(map->frontLayer->getTileGIDAt({4, 4}), 0) << "the empty room slot carves nothing";
    }
}

TEST_F(FloorReload, AFloodedRoomNamingNoRoomFloodsNothingAndIsLogged) {
    // Covers one past the last index, far past it, a negative other than the -1 that means none,
    // and a float too large for an int, for which a plain cast would be undefined.
    for (float flooded : {3.0f, 40.0f, -5.0f, 1e30f}) {
        SCOPED_TRACE(flooded);
        forgetFloor();
        map->rooms = {{6, 6, 8, 6}, {0, 0, 0, 0}, {5, 20, 10, 8}};
        hud->floorStateRecords = {{}, {flooded, -1, -1, 0}};
        engine::clearLogLines();
        map->layStoredGeometry({8, 4});
        for (const Record4& r : {map->rooms[0], map->rooms[2]}) {
            // A bad flood index must cost the flooding and nothing else, so both real rooms are
            // still expected to be carved.
            EXPECT_EQ(map->metaLayer->getTileGIDAt({r.x, r.y}), 0) << "every room is carved";
            EXPECT_EQ(map->frontLayer->getTileGIDAt({r.x + 1, r.y}), 0);
        }
        bool logged = false;
        for (const std::string& line : engine::logLines())
            logged = logged || line.find("names none of the 3 rooms") != std::string::npos;
        EXPECT_TRUE(logged);
    }
    // No flooded room is the ordinary case and says nothing.
    forgetFloor();
    map->rooms = {{6, 6, 8, 6}};
    hud->floorStateRecords = {{}, {-1, -1, -1, 0}};
    engine::clearLogLines();
    map->layStoredGeometry({8, 4});
    for (const std::string& line : engine::logLines()) EXPECT_EQ(line.find("flooded room"), std::string::npos);
}

// The dug cell has a back record and a meta record as well, so this settles which wins: the entry
// in changedCells. The neighbouring cells show that other records are still laid.
TEST_F(FloorReload, ADugCellComesBackAsBareCorridorWithoutItsBackRecord) {
    forgetFloor();
    const TilePos dug(20, 15);
    // The last two numbers do not go to the same layers for every record: 61 and 253 end up in
    // backLayer and hudFrontLayer, while 235 and 249 end up in overLayer and metaLayer.
    map->backRecords = {{20, 15, 60, 252}, {21, 15, 61, 253}, {22, 15, 235, 249}};
    map->metaRecords = {{20, 15, 251, 0}};
    hud->changedCells = {dug};
    map->layStoredGeometry({9, 7, 4, 10});
    const engine::Vec2 c(dug.x, dug.y);
    EXPECT_EQ(map->frontLayer->getTileGIDAt(c), 0);
    EXPECT_EQ(map->metaLayer->getTileGIDAt(c), 0);
    EXPECT_EQ(map->overLayer->getTileGIDAt(c), 0);
    EXPECT_EQ(map->backLayer->getTileGIDAt(c), 62) << "corridor floor, not the ice of its record";
    EXPECT_EQ(map->backLayer->getTileGIDAt({21, 15}), 61);
    EXPECT_EQ(map->hudFrontLayer->getTileGIDAt({21, 15}), 253);
    EXPECT_EQ(map->overLayer->getTileGIDAt({22, 15}), 235);
    EXPECT_EQ(map->metaLayer->getTileGIDAt({22, 15}), 249);
    // The cell must be listed as a corridor, and exactly once even though several laying steps run
    // over it.
    EXPECT_EQ(std::count(map->wayCells.begin(), map->wayCells.end(), dug), 1);
}

TEST_F(FloorReload, StepsOutsideTheTableLayNothing) {
    forgetFloor();
    map->rooms = {{6, 6, 8, 6}};
    for (int step : {0, 11, -1}) map->mapMakeLoad(step);
    // Cell (7, 7) lies inside the stored room, so it would be empty if one of these steps had
    // carved anything.
    EXPECT_NE(map->frontLayer->getTileGIDAt({7, 7}), 0);
    EXPECT_TRUE(map->floorCells.empty());
}

// cursed holds ids as they are written in pouch, and worn holds the plain item ids expected, in
// the order the items were created.
struct ChooseCase {
    const char* name;
    std::vector<int> pouch;  // item ids; 10000 + id: inside the pot before it
    std::vector<int> cursed;
    std::vector<int> worn;
};

TEST_F(FloorReload, ChoosingEquipmentWearsTheFirstFittingItemOfEachSlot) {
    // In the second row 11800 becomes item 1800 and waits, 2000 is made and takes it in, then 1400
    // follows, so the pouch holds the pot and the wand. In the last row 1501 and 1601 stay unworn
    // because 1500 and 1600 already fill their slots.
    const ChooseCase cases[] = {
        {"a cursed sword is passed over for the next", {1501, 1502}, {1501}, {1502}},
        {"arrows in a pot before a wand take the shot slot", {11800, 2000, 1400}, {}, {1800}},
        {"one of each slot", {1500, 1600, 1700, 1800, 1501, 1601}, {}, {1500, 1600, 1700, 1800}},
    };
    for (const ChooseCase& c : cases) {
        SCOPED_TRACE(c.name);
        forgetFloor();
        Item* pending = nullptr;
        // Keeps every item made, including those inside pots, because a walk over the pouch alone
        // would miss worn arrows in a pot.
        std::vector<Item*> all;
        for (int id : c.pouch) {
            Item* item = Item::createItem(id % 10000, {});
            item->curseState = std::count(c.cursed.begin(), c.cursed.end(), id) ? RevealState::Hidden : 0;
            all.push_back(item);
            if (id >= 10000) {
                // The item is held back until the pot after it exists. There is room for one, so a
                // case can put a single item into a pot.
                pending = item;
                continue;
            }
            if (pending) {
                item->potContents.pushBack(pending);
                pending = nullptr;
            }
            hud->pouch.pushBack(item);
        }
        map->autoEquip(true);
        std::vector<int> worn;
        for (Item* item : all) {
            if (item->isEquipped) worn.push_back(item->itemId);
        }
        EXPECT_EQ(worn, c.worn);
    }
}

// With false, autoEquip keeps the isEquipped flags as they are and brings the icons in line with
// them. The idle sword lies first in the pouch, so choosing afresh would have picked it over the
// worn one.
TEST_F(FloorReload, RestoringShowsWhatTheWornItemsShowed) {
    forgetFloor();
    Item* wand = Item::createItem(1400, {});
    wand->identifyState = IdentifyState::Unidentified;
    wand->isEquipped = true;
    Item* sword = Item::createItem(1502, {});
    sword->isEquipped = true;
    Item* idle = Item::createItem(1500, {});
    hud->pouch.pushBack(idle);
    hud->pouch.pushBack(sword);
    hud->pouch.pushBack(wand);
    map->autoEquip(false);
    EXPECT_EQ(hud->shotIcon->getSpriteFrameName(), "item_1400_siki.png");
    EXPECT_EQ(hud->shotCountLabel->getString(), "[?]");
    EXPECT_EQ(hud->weaponIcon->getSpriteFrameName(), "item_1502.png");
    EXPECT_EQ(map->playerActor->getChildByTag<engine::Sprite>(0)->getSpriteFrameName(), "item_1502.png");
    EXPECT_FALSE(idle->isEquipped);
}

// One row of the shot count test: the wand's identify state, charges and used count, and the label
// they should give.
struct CountCase {
    int identify;
    int quantity;
    int used;
    const char* text;
};

TEST_F(FloorReload, TheShotCountSaysWhatIsKnownOfTheCharges) {
    // State 0 shows the quantity. In the other states a used count of 0 shows a question mark, a
    // positive one shows how many were used, as in [-3], and -1 shows [0].
    const CountCase cases[] = {
        {0, 7, 0, "[7]"},
        {1, 7, 0, "[?]"},
        {2, 7, 3, "[-3]"},
        {1, 7, -1, "[0]"},
    };
    for (const CountCase& c : cases) {
        Item* wand = Item::createItem(1400, {});
        wand->identifyState = c.identify;
        wand->quantity = c.quantity;
        wand->usedCount = c.used;
        // A marker text that the count never produces, so a write to the label by an unworn wand
        // would be noticed.
        hud->shotCountLabel->setString("x");
        hud->wandYaCount(wand);
        EXPECT_EQ(hud->shotCountLabel->getString(), "x") << "a wand not worn writes nothing";
        wand->isEquipped = true;
        hud->wandYaCount(wand);
        EXPECT_EQ(hud->shotCountLabel->getString(), c.text);
    }
}

// The pot and the 1100 item are the player's own and add nothing, yet the goods inside the pot
// count. The sum is both returned and kept in unpaidTotal, so the two are checked together.
TEST_F(FloorReload, TheUnpaidTotalCountsGoodsCarriedAndInsidePots) {
    forgetFloor();
    Item* pot = Item::createItem(2000, {});
    Item* inside = Item::createItem(1200, {});
    inside->isShopGoods = true;
    pot->potContents.pushBack(inside);
    Item* carried = Item::createItem(1300, {});
    carried->isShopGoods = true;
    Item* own = Item::createItem(1100, {});
    for (Item* i : {pot, carried, own}) hud->pouch.pushBack(i);
    const int expected = inside->basePrice + carried->basePrice;
    EXPECT_EQ(hud->shopPouchRePrice(), expected);
    EXPECT_EQ(hud->unpaidTotal, expected);
}

struct PriceCase {
    const char* name;
    int itemId;
    int basePrice;
    int plusValue;
    int quantity;
    int held;  // items inside it (a pot's used count follows)
    int filledSlots;  // ability slots filled from the first
    int price;
};

TEST_F(FloorReload, UnpaidGoodsAreCountedAtTheirShopPrice) {
    // The expected prices follow the item type. The swords change by 5 percent per plus: 300 at +3
    // is 345, at -2 it is 270. Pot 2001 gains 5 percent per free place, 4 - 1 = 3, giving 1725,
    // while pot 2000 counts all four and gives 1800. Arrows multiply by quantity, and the herb
    // ignores it.
    const PriceCase cases[] = {
        {"a sword at +3", 1502, 300, 3, 1, 0, 0, 345},
        {"a sword at -2", 1502, 300, -2, 1, 0, 0, 270},
        {"twelve arrows", 1800, 30, 0, 12, 0, 0, 360},
        {"a pot of four places holding one", 2001, 1500, 0, 4, 1, 0, 1725},
        {"the storage pot by its capacity", 2000, 1500, 0, 4, 1, 0, 1800},
        {"a wand by its charges", 1400, 400, 0, 5, 0, 0, 500},
        {"a shield with three slots filled", 1600, 500, 0, 1, 0, 3, 2500},
        {"a shield with all ten slots filled", 1600, 500, 0, 1, 0, 10, 25500},
        {"a herb", 1200, 50, 0, 3, 0, 0, 50},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        forgetFloor();
        Item* item = Item::createItem(c.itemId, {});
        item->basePrice = c.basePrice;
        item->plusValue = c.plusValue;
        item->quantity = c.quantity;
        item->usedCount = c.held;
        for (int n = 0; n < c.held; ++n) item->potContents.pushBack(Item::createItem(1100, {}));
        // Writes every slot, with zeros after the filled ones, so nothing createItem may have put
        // there affects the price.
        for (int s = 0; s < Item::kAbilitySlotCount; ++s) item->abilitySlots[s] = s < c.filledSlots ? 1700 + s : 0;
        item->isShopGoods = true;
        hud->pouch.pushBack(item);
        EXPECT_EQ(hud->shopPouchRePrice(), c.price);
        // The same item inside a paid pot counts alike.
        hud->pouch.clear();
        Item* pot = Item::createItem(2000, {});
        pot->potContents.pushBack(item);
        hud->pouch.pushBack(pot);
        EXPECT_EQ(hud->shopPouchRePrice(), c.price);
        EXPECT_EQ(hud->unpaidTotal, c.price);
    }
}

// Collects the file names in the order they are written. It outlives a single test, so the test
// clears it before installing the hook.
std::vector<std::string> gWrites;
void recordWrite(const std::string& key) {
    gWrites.push_back(key);
}

TEST_F(FloorReload, ANewFloorIsSavedWholeWithTheRunAndOneRecordLast) {
    buildAndSave(-1, -1);
    gWrites.clear();
    // Installed after buildAndSave, so the list holds the writes of one saveMap0 and not the
    // earlier saves. It is removed right after, before the checks below touch the save files.
    runsave::setWriteHook(recordWrite);
    map->saveMap0();
    runsave::setWriteHook(nullptr);
    // One transaction: the files reach the disk in any order, before the record.
    const std::vector<int> slots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 19};
    // Strictly more, because the user file and the closing record are written besides the listed
    // geometry files.
    ASSERT_GT(gWrites.size(), slots.size());
    for (int slot : slots) {
        const std::string key = runsave::geometryFileOfSlot(slot)->fileKey;
        EXPECT_EQ(std::count(gWrites.begin(), gWrites.end(), key), 1) << slot;
    }
    EXPECT_EQ(std::count(gWrites.begin(), gWrites.end(), std::string(savefiles::kUserFile)), 1);
    EXPECT_EQ(gWrites.back(), runsave::kManifestFile) << "one record, after every file";
    EXPECT_EQ(std::count(gWrites.begin(), gWrites.end(), std::string(runsave::kManifestFile)), 1);
    EXPECT_TRUE(runsave::checkRunFiles(*hud).sound());
    EXPECT_EQ(map->playerActor->stepTargetPos, hud->playerStartPos);
    // The corridor file, slot 3, must hold one entry per corridor cell, which a file written
    // before the list was complete would not.
    EXPECT_EQ(hud->saveFileRead(runsave::geometryFileOfSlot(3)->fileKey).size(), map->wayCells.size());
}

// Setting up the companions at (1, 1), outside the room, means that their cell, next cell, goal,
// room index and sprite all have to be set by setFriendPos to pass.
TEST_F(FloorReload, CompanionsStandBesideThePlayerAndFaceUpOnTheBossFloor) {
    forgetFloor();
    map->rooms = {{6, 6, 20, 12}};
    map->layStoredGeometry({1, 4});
    putPlayer({24, 15});
    for (int i = 0; i < 4; ++i) {
        Enemy* c = addMonster(3, TilePos(1, 1), 0);
        c->isFriend = true;
    }
    addMonster(5, TilePos(8, 8), 0);
    hud->dungeonId = 5;
    hud->floorNumber = -31;
    map->setFriendPos();
    // The seats lie two rows above the player at (24, 15), one column to each side. All are inside
    // the room, which covers columns 6 to 25 and rows 6 to 17.
    const TilePos seats[] = {{23, 13}, {24, 13}, {25, 13}};
    for (int i = 0; i < 4; ++i) {
        // Index 0 is the player, so the four companions are at 1 to 4 and the ordinary monster is
        // at 5.
        const Enemy* c = hud->floorMonsters.at(static_cast<size_t>(1 + i));
        EXPECT_EQ(c->facing, 2);
        if (i < 3) {
            EXPECT_EQ(c->tilePos, seats[i]);
        }
        EXPECT_EQ(c->nextTilePos, c->tilePos);
        EXPECT_EQ(c->chaseGoal, c->tilePos);
        EXPECT_EQ(c->roomIndex, 0);
        EXPECT_EQ(c->getPosition(), map->tileCoordDecoord(c->tilePos, false, true).toVec2());
    }
    const Enemy* fourth = hud->floorMonsters.at(4);
    EXPECT_LE(std::abs(fourth->tilePos.x - 24), 2) << "a fourth keeps the cell found beside the player";
    EXPECT_EQ(hud->floorMonsters.at(5)->tilePos, TilePos(8, 8)) << "a monster is no companion";

    hud->dungeonId = 2;
    hud->floorNumber = -3;
    map->setFriendPos();
    for (int i = 1; i <= 4; ++i) {
        const TilePos p = hud->floorMonsters.at(static_cast<size_t>(i))->tilePos;
        // Away from the boss floor there are no fixed seats. The larger of the two axis distances
        // is limited, so any cell in the 5 by 5 square around the player passes.
        EXPECT_LE(std::max(std::abs(p.x - 24), std::abs(p.y - 15)), 2) << i;
    }
}

TEST_F(FloorReload, RecordsNamingNoTileFromADamagedFileLayNothing) {
    forgetFloor();
    // 2147483647 has no exact float and becomes 2147483648, one more than an int can hold, so the
    // range has to be checked before the number is converted.
    map->metaRecords = {{20, 15, 251, 0}, {21, 15, 99999, 0}, {22, 15, -7, 0}, {23, 15, 2147483647.0f, 0}};
    // The last record has a usable first tile and an impossible second one, and counts as passed
    // over too. With three bad meta records and two bad back records the log must say 5.
    map->backRecords = {{20, 16, 60, 252}, {21, 16, 70000, 252}, {22, 16, 61, 1 << 30}};
    engine::clearLogLines();
    map->layStoredGeometry({9, 10});
    EXPECT_EQ(map->metaLayer->getTileGIDAt({20, 15}), 251);
    EXPECT_EQ(map->metaLayer->getTileGIDAt({21, 15}), 256) << "the wall of the template stays";
    EXPECT_EQ(map->metaLayer->getTileGIDAt({22, 15}), 256);
    EXPECT_EQ(map->metaLayer->getTileGIDAt({23, 15}), 256) << "a kind past every whole number";
    EXPECT_EQ(map->backLayer->getTileGIDAt({20, 16}), 60);
    EXPECT_NE(map->backLayer->getTileGIDAt({21, 16}), 70000);
    EXPECT_NE(map->hudFrontLayer->getTileGIDAt({22, 16}), 1 << 30);
    bool logged = false;
    for (const std::string& line : engine::logLines())
        logged = logged || line.find("5 passed over") != std::string::npos;
    EXPECT_TRUE(logged);
}
