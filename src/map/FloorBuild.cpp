// Every stair change and every resume ends here: the old floor goes, the fog,
// darkness and maps of the new one are set up, companions carry over, the floor
// is generated, made by hand or reloaded, and the player is placed, lit and
// shown on the minimap. The floor-build mark stays at 50 or more throughout,
// so a start after an app stopped mid-build rebuilds instead of resuming.

#include "map/FloorBuild.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "catalogue/ItemTable.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/MessageKind.h"
#include "hud/SaveCommit.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "text/TextFormat.h"

namespace floorbuild {

// Runs on every build, before the new map is loaded. On a load the changes to the pouch do not
// last, because mapLoad later clears it and calls loadItem, so pots refill and shrink for good
// only on a new floor.
void pouchPass(engine::RefVector<Item>& pouch, int floorNumber) {
    // Floor numbers can be negative, so depth is the absolute value: -1, 0 and 1 leave the pots
    // alone, while 2 and -2 count as deep.
    const bool deep = std::abs(floorNumber) > 1;
    for (Item* item : pouch) {
        // Unpaid goods carried off their floor are the player's: he got away with them.
        itemledger::settle(itemledger::Reason::Theft, *item);
        const bool refill = item->itemId == kRefillPot && deep;
        if (item->itemId == kShrinkingPot && deep && item->quantity != 0) {
            // The slot goes first and the contents are compared with the new size. A pot of 3
            // slots holding 3 items drops to 2, and since 3 > 2 its first item is lost; one
            // holding 2 items keeps both. At 0 slots the pot is left as it is.
            item->quantity -= 1;
            if (static_cast<int>(item->potContents.size()) > item->quantity) {
                item->usedCount -= 1;
                if (!item->potContents.empty()) {
                    // The ledger is told before the erase, while the item can still be reached
                    // through the pot.
                    itemledger::removed(itemledger::Reason::Lost, *item->potContents.at(0));
                    item->potContents.erase(0);
                }
            }
        }
        if (!refill) continue;
        for (Item* content : item->potContents) {
            if (content->itemCategory == ItemCategory::Wand) {
                // A usedCount of -1 is put back to 0 even when the wand is already at the cap and
                // gains no quantity.
                if (content->usedCount == -1) content->usedCount = 0;
                // The cap stops the gain but never lowers a value: 9 becomes 10, 10 stays, and a
                // wand that came in with 12 keeps 12.
                if (content->quantity < kPlusCap) content->quantity += 1;
            } else if (content->itemCategory == ItemCategory::Weapon || content->itemCategory == ItemCategory::Shield) {
                if (content->plusValue < kPlusCap) content->plusValue += 1;
            }
        }
    }
}

// In dungeon 3, 48 points become 51; in dungeon 8 the gain is limited to 5, giving 53. The cap
// applies to the sum, so a total at the cap no longer grows.
int companionPoints(int oldPoints, int dungeonId) {
    return std::min(oldPoints + std::min(dungeonId, 5), kCompanionPointsCap);
}

// Integer division finds the level: 48 to 51 goes from 4 to 5 and is a rise, 51 to 54 stays at 5
// and is not. 989 to 994 still counts as reaching 99, but from 990 on the second test refuses any
// rise.
bool companionRose(int oldPoints, int newPoints) {
    return newPoints / 10 > oldPoints / 10 && oldPoints / 10 < kTopCompanionLevel;
}

void showPlacePadButtons(Hud& hud, bool show) {
    for (engine::Sprite* button : {hud.padButton13, hud.padButton14, hud.padButton16, hud.padButton17}) {
        if (button) button->setVisible(show);
    }
}

}  // namespace floorbuild

namespace {

constexpr const char* kTag = "MapTile";
constexpr int kShadeTag = 1;
constexpr int kFogZ = 2;
// Sits between the back layer at -22 and the front and over layers at -20 and -19 that useFloorMap
// sets, so animated tiles are drawn over the ground but under the rest.
constexpr int kAnimZ = -21;
constexpr int kDungeonBackZ = -22;
constexpr float kAnimStep = 0.1f;
// The highest 32-bit unsigned count. At 0.4 seconds a cycle the animation in effect runs until
// clearOldFloor stops it.
constexpr unsigned kAnimRepeats = 4294967295u;
constexpr int kNoFloorMusic = 70;  // above every floor's number: thief and house tunes
constexpr int kBossDungeon = 5;
constexpr int kBossFloor = 31;
constexpr int kBossEventMode = 64;
constexpr int kBossGateTile = 63;
constexpr int kCompanionMessageKind = 200;
constexpr engine::Color3B kGoldColour{55, 255, 60};
constexpr engine::Color3B kCursorColour{255, 255, 0};

std::string mapName(const char* format, int a, int b) { return stringf(format, a, b); }

}  // namespace

// The steps depend on each other: the maps and minimap must exist before buildFloor draws into
// them, emptyFloor must clear the lists before buildFloor fills them, and settlePlayer needs the
// start position that the build leaves in the Hud.
void MapTile::mapReMake(bool load) {
    Hud& hud = *Hud::getInstance();
    // The whole build is one save: its marks, its files and the run save.
    savecommit::Batch batch(hud);
    // Declared after the batch and so destroyed before it, which means the floor change ends while
    // the batch is still open.
    const itemledger::FloorChange floor(hud);
    hud.userSave(userkeys::kFloorBuildMark, Hud::angou(std::to_string(50 + platform::roll(50))));

    clearOldFloor();
    const FloorTune tune = resetFloorHud(hud, load);
    // Needs the number of the floor being entered in hud.floorNumber, since that decides whether
    // the pots change.
    floorbuild::pouchPass(hud.pouch, hud.floorNumber);
    setUpFog(hud);
    const int fixed = loadFloorMap(hud);
    startTileAnimation();
    useMinimap(hud);
    emptyFloor(hud, load);
    buildFloor(hud, fixed, load);
    if (hud.dungeonId == kBossDungeon && fixed == kBossFloor) setUpBossFloor(hud, load);
    playFloorTune(hud, tune);
    settlePlayer(hud);
    floorbuild::showPlacePadButtons(hud, true);
    // Only now, with the new floor's maps holding their sheets: a sheet both
    // floors use stays decoded, and only what no floor needs is dropped.
    engine::TextureCache::getInstance().removeUnusedTextures();

    hud.userSave(userkeys::kFloorBuildMark, Hud::angou(std::to_string(platform::roll(50))));
}

// Actions stop before the maps go, because the tile animation holds plain pointers to layers of
// the old floor map. The layer and cursor pointers are cleared for the same reason: what they
// point to belongs to the removed maps.
void MapTile::clearOldFloor() {
    stopAllActions();
    if (floorMap) floorMap->removeFromParentAndCleanup(true);
    if (hudMap) hudMap->removeFromParentAndCleanup(true);
    floorMap = nullptr;
    hudMap = nullptr;
    makeLayer = overLayer = frontLayer = metaLayer = backLayer = nullptr;
    hudFrontLayer = hudBackLayer = hudEnemyLayer = hudItemLayer = hudOverLayer = nullptr;
    hudCursor = nullptr;
}

// Decides about the music before the build and returns it for playFloorTune, since the old tune
// number is overwritten here on a new floor. On a load the debt, the reveal level and the tune
// number are left alone.
MapTile::FloorTune MapTile::resetFloorHud(Hud& hud, bool load) {
    FloorTune tune;
    // Leaving by a shop's stairs asks for the floor's tune to start even when its number equals
    // the old one.
    tune.change = hud.stairsFromShop != 0;
    hud.showFloorCaption();
    // -1 stands for no such room on the floor. startMusic treats -2 as a different state, so the
    // two must not be mixed up.
    hud.shopRoom = -1;
    hud.monsterHouseRoom = -1;
    if (hud.goldLabel) {
        hud.goldLabel->setVisible(false);
        hud.goldLabel->setColor(kGoldColour);
    }
    hud.shopDoorCell = TilePos();
    hud.shopKeeperCell = TilePos();

    const int oldMusic = hud.bgmNumber;
    if (load) {
        // A number above 70 on a load means a special tune, which playFloorTune must not replace
        // with the floor's own.
        tune.keep = oldMusic > kNoFloorMusic;
    } else {
        hud.mapRevealLevel = 0;
        hud.persistentStatus = 0;
        // The bill of a shop left behind is never paid.
        itemledger::debt(itemledger::Reason::Theft, -hud.shopDebt);
        // Zeroed after the ledger call above, which takes the amount from this field.
        hud.shopDebt = 0;
        hud.unpaidTotal = 0;
        hud.bgmNumber = hud.bgmDungeon();
        // With old tune 3 and new tune 3 nothing changes and the music plays on without a break; 3
        // to 5, or any old number above 70, starts the new tune.
        tune.change = oldMusic > kNoFloorMusic || hud.bgmNumber != oldMusic || tune.change;
    }
    return tune;
}

void MapTile::setUpFog(Hud& hud) {
    mapValueType(29);
    const int fogMap = mapValueType(30);
    // The loop variable is a reference to the pointer, so setting it to null clears the array
    // entry itself. The old fog goes even when the new floor has none.
    for (engine::TileMap*& clip : clipMaps) {
        if (clip) clip->removeFromParentAndCleanup(true);
        clip = nullptr;
    }
    if (fogMap != 0 && fogClip) {
        for (size_t i = 0; i < clipMaps.size(); ++i) {
            clipMaps[i] = engine::TileMap::create(mapName("map_clip_%d_%d.tmx", hud.dungeonId, fogMap));
            if (!clipMaps[i]) continue;
            // The two copies lie side by side, the second 640 to the left of the first. A copy
            // whose file gives no map is skipped and its entry stays null.
            clipMaps[i]->setPosition({i == 0 ? 0.0f : -640.0f, 0.0f});
            fogClip->addChild(clipMaps[i], kFogZ);
        }
    }
    const int red = mapValueType(31);
    const int green = mapValueType(32);
    const int blue = mapValueType(33);
    const int opacity = mapValueType(34);
    if (engine::Node* shade = fogClip ? fogClip->getChildByTag(kShadeTag) : nullptr) {
        // The casts keep just the low eight bits, so the map values have to lie in 0 to 255; 256
        // would turn into 0.
        shade->setColor({static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)});
        shade->setOpacity(static_cast<uint8_t>(opacity));
    }
}

int MapTile::loadFloorMap(Hud& hud) {
    const int fixed = mapValueType(25);
    hud.tilesetNumber = mapValueType(26);
    // A level of 2 or more is kept over the map's own value. That can matter only on a load,
    // because resetFloorHud puts the level to 0 for a new floor.
    if (hud.mapRevealLevel < 2) hud.mapRevealLevel = mapValueType(27);
    const int variant = mapValueType(0);
    // A generated floor with tileset 2 and variant 1 uses map_63x41_2_1.tmx; hand-made floor 31 of
    // dungeon 5 uses map_5_31.tmx, where the variant plays no part.
    useFloorMap(engine::TileMap::create(fixed == 0 ? mapName("map_63x41_%d_%d.tmx", hud.tilesetNumber, variant)
                                                   : mapName("map_%d_%d.tmx", hud.dungeonId, fixed)),
                kDungeonBackZ);
    return fixed;
}

void MapTile::startTileAnimation() {
    // AnimLayer1 decides whether the map is animated. Layers 2 to 4 may be absent; a missing one
    // leaves its tenth of a second with no animated tiles showing.
    if (!floorMap || !floorMap->getLayer("AnimLayer1")) return;
    std::array<engine::TileLayer*, 4> frames{};
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i] = floorMap->getLayer("AnimLayer" + std::to_string(i + 1));
        if (frames[i]) floorMap->reorderChild(frames[i], kAnimZ);
    }
    std::vector<engine::Action*> cycle;
    for (size_t k = 0; k < frames.size(); ++k) {
        // The array of layer pointers is copied into each callback, as the local one is gone by
        // the time they run. Step k shows layer k and hides the others.
        cycle.push_back(engine::CallFunc::create([frames, k] {
            for (size_t i = 0; i < frames.size(); ++i)
                if (frames[i]) frames[i]->setVisible(i == k);
        }));
        cycle.push_back(engine::DelayTime::create(kAnimStep));
    }
    runAction(engine::Repeat::create(engine::Sequence::create(cycle), kAnimRepeats));
}

void MapTile::emptyFloor(Hud& hud, bool load) {
    // Must come before the build, which seats the companions left in floorMonsters after the old
    // floor's other monsters are gone.
    carryCompanions(hud, load);
    while (!hud.floorItems.empty()) {
        hud.floorItems.back()->removeFromParent();
        hud.floorItems.popBack();
    }
    shokika();
    hud.playerStartPos = PixelPos();
    hud.inTown = false;
    hud.setFloorItem();
}

void MapTile::buildFloor(Hud& hud, int fixed, bool load) {
    if (!load) {
        if (fixed == 0)
            mapMake();
        else
            mapMakeKotei(fixed);
        return;
    }
    mapLoad();
    if (hud.goldLabel) {
        // Written after mapLoad, which clears and reloads the pouch, so that the prices are worked
        // out from the restored state.
        hud.goldLabel->setString(stringf("%s %s G\u3000%s %s G", LocalizedString("word_200"),
                                         Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice()),
                                         LocalizedString("word_201"),
                                         Hud::convertCommaSeparatedNumber(hud.dungeonGold)));
    }
}

void MapTile::setUpBossFloor(Hud& hud, bool load) {
    roomStates.push_back(TilePos(0, 0));
    roomBlocks.push_back(Record4(21, 9, 8, 8));
    rooms.push_back(Record4(21, 9, 8, 8));
    hud.uiMode = kBossEventMode;
    // On a load the gate tiles are put back at cells (23, 10), (24, 10) and (25, 10); a new floor
    // does not get them here.
    if (load && backLayer)
        for (float x : {23.0f, 24.0f, 25.0f}) backLayer->setTileGID(kBossGateTile, {x, 10});
}

void MapTile::playFloorTune(Hud& hud, FloorTune tune) {
    // The number is read again because the build may have changed it since resetFloorHud. With
    // keep set nothing is started, so the tune startMusic chose during the load goes on.
    if ((hud.bgmNumber > kNoFloorMusic || tune.change) && !tune.keep) {
        hud.bgmNumber = hud.bgmDungeon();
        hud.soundBGM(stringf("bgm_dungeon_%d.mp3", hud.bgmNumber));
    }
}

void MapTile::settlePlayer(Hud& hud) {
    if (!playerActor) return;
    playerActor->setPosition(hud.playerStartPos.toVec2());
    playerActor->tilePos = tileCoordDecoord(hud.playerStartPos, false, true);
    playerActor->nextTilePos = playerActor->tilePos;
    playerActor->stepTargetPos = hud.playerStartPos;
    // One turn behind the counter, so the player's last act does not count as belonging to the
    // current turn.
    playerActor->lastActTurn = hud.turnCounter - 1;
    updateBack(hud.playerStartPos, false);
    const int roomResult = isRoomInOut(playerActor->tilePos);
    playerActor->roomIndex = hud.currentRoom;
    updateClipper(true);
    if (hudCursor) {
        hudCursor->setPosition(tileCoordDecoord(playerActor->tilePos, true, false).toVec2());
        hudCursor->setColor(kCursorColour);
        hud.animeSprite(hudCursor, {"spot_3.png", "spot_4.png"}, 0.4f, -1);
    }
    hudMapUpdate(playerActor->tilePos, roomResult != 0, 0, 0);
}

void MapTile::carryCompanions(Hud& hud, bool load) {
    bool soundPlayed = false;
    // Index 0 is the player and is skipped. An erase moves the next unit into place i, so i
    // advances only for units that stay.
    for (size_t i = 1; i < hud.floorMonsters.size();) {
        Enemy* unit = hud.floorMonsters.at(i);
        if (!unit->isFriend) {
            unit->removeFromParent();
            hud.floorMonsters.erase(i);
            continue;
        }
        ++i;
        if (load) continue;
        // A new unit of the same kind serves just as a source of starting values, which undo what
        // the old floor did to the companion's speed, mode and berserk state.
        Enemy* fresh = Enemy::createEnemy(unit->monsterKind);
        unit->berserkTurns = fresh->berserkTurns;
        unit->actionsPerTurn = fresh->actionsPerTurn;
        unit->aiMode = fresh->aiMode;
        unit->animDelayBias = fresh->animDelayBias;
        unit->speedTurns = fresh->speedTurns;
        hud.enemyResetValue(unit, 2);
        if (std::abs(hud.floorNumber) <= 1) continue;
        const int old = hud.monsterRecordPoints(unit->monsterKind);
        const int points = floorbuild::companionPoints(old, hud.dungeonId);
        // Stored whether or not a level is reached. Points are kept by kind, so two companions of
        // one kind add to the same record: 48, then 51, then 54 in dungeon 3, with one message.
        hud.monsterRecordStore(unit->monsterKind, points);
        if (!floorbuild::companionRose(old, points)) continue;
        if (!soundPlayed) hud.soundEffect("se_nakamaire.wav");
        soundPlayed = true;
        hud.labelMake(textf("text_327", unit->unitName), kCompanionMessageKind);
    }
}
