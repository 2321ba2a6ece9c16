/*
 * Turns the player's steps across room edges into changes of the run state: sleepers wake, music
 * and lines play, and leaving the shop with something unpaid becomes a theft. roomInOut drives it,
 * comparing the room of the new cell with hud.currentRoom and then calling wakeUp and shopOut,
 * which hands over to theft. The functions talk to each other through the Hud, so the order
 * matters: currentRoom is updated before wakeUp reads it. Setting shopRoom or monsterHouseRoom to
 * kGone retires that room, as no room index is negative.
 */
#include "map/RoomRules.h"

#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "platform/Random.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace roomrules {

namespace {

constexpr int kQuestDungeon = 70;

void showGoldLine(Hud& hud, bool show) {
    if (hud.goldLabel) hud.goldLabel->setVisible(show);
}

void say(Hud& hud, const char* key) { hud.labelMake(LocalizedString(key), 0); }

// Both ends matter: 0 and kJustWoken are awake already, and kDeepSleep lies just above the range.
bool sleeperWakesByEdge(const Enemy* unit) {
    return unit->sleepTurns >= 1 && unit->sleepTurns <= kHouseSleep;
}

}  // namespace

int roomAt(const std::vector<Record4>& rooms, TilePos cell) {
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Record4& r = rooms[i];
        if (r.z == 0.0f) continue;
        // The last column and row are inside, the next ones outside.
        const float right = r.x + r.z - 0.1f;
        // With y 4 and height 3 the limit is 6.9, so rows 4 to 6 are inside and 7 is outside.
        const float bottom = r.y + r.w - 0.1f;
        if (cell.x >= r.x && cell.x <= right && cell.y >= r.y && cell.y <= bottom) return static_cast<int>(i);
    }
    return kNoRoom;
}

bool keeperAtDoor(const Hud& hud) {
    for (const Enemy* unit : hud.floorMonsters) {
        if (unit->monsterKind != kShopkeeperKind) continue;
        // The first shopkeeper decides, even when a later one stands on the door.
        return unit->tilePos == hud.shopDoorCell;
    }
    return false;
}

void wakeUp(Hud& hud, int room) {
    // The accessory keeps sleepers asleep in ordinary rooms but has no effect in the monster
    // house.
    if (hud.abilityFlags[abilityFlagIndex(kQuietStepAccessory)] && room != hud.monsterHouseRoom) return;
    int count = 0;
    // Entry 0 of the list is left out.
    for (size_t i = 1; i < hud.floorMonsters.size(); ++i) {
        Enemy* unit = hud.floorMonsters.at(i);
        if (unit->roomIndex != room || !sleeperWakesByEdge(unit)) continue;
        int roll = platform::roll(100);
        // A roll of 0 always passes the test below, so on a fixed map each sleeper that got this
        // far wakes.
        if (hud.fixedMapType != 0) roll = 0;
        if (room == hud.monsterHouseRoom || hud.dungeonId == kQuestDungeon) {
            count += 1;
            roll = 0;
        }
        if (roll <= 49) unit->sleepTurns = kJustWoken;
    }
    // Leaving the house's room never sounds the alarm, only entering it.
    if (room == hud.monsterHouseRoom && hud.currentRoom >= 0) {
        // kGone matches no room index, so a second entry cannot sound the alarm. The count only
        // picks the music and line: four sleepers bring the alarm, three just the other line.
        hud.monsterHouseRoom = kGone;
        if (count > kAlarmSleepers) {
            hud.bgmNumber = kSpecialMusic;
            hud.soundBGM("bgm_monster_1.mp3");
            say(hud, "text_178");
        } else {
            say(hud, "text_189");
        }
    }
}

void theft(Hud& hud, const GuardSpawner& spawnGuard) {
    hud.shopRoom = kGone;
    // The saved floor remembers that the shop is gone.
    if (hud.floorStateRecords.size() > 1) hud.floorStateRecords[1].y = static_cast<float>(kGone);
    hud.bgmNumber = kSpecialMusic;
    hud.soundBGM("bgm_thief.mp3");
    say(hud, "text_92");
    for (int i = 0; i < kGuardsPerTheft; ++i) {
        // Calling an empty std::function would throw, so a caller without a spawner gets a theft
        // without guards.
        if (spawnGuard) spawnGuard();
    }
    for (Enemy* unit : hud.floorMonsters) {
        // The guards just placed have another kind, so this loop leaves them as they were spawned.
        if (unit->monsterKind != kShopkeeperKind) continue;
        unit->aiMode = AiMode::Plain;
        unit->speedState = SpeedState::Fast;
        unit->actionsPerTurn = 2;
        unit->animDelayBias = 0;
    }
    hud.shopBuy(true, itemledger::Reason::Theft);
}

void shopOut(Hud& hud, const GuardSpawner& spawnGuard) {
    if (hud.shopDebt != 0 || hud.unpaidTotal != 0) {
        theft(hud, spawnGuard);
    } else {
        if (hud.monsterHouseRoom == kGone) {
            hud.soundBGM("bgm_monster_1.mp3");
        } else {
            hud.soundBGM(stringf("bgm_dungeon_%d.mp3", hud.bgmNumber));
        }
        if (keeperAtDoor(hud)) say(hud, "text_84");
    }
    showGoldLine(hud, false);
}

int roomInOut(Hud& hud, const std::vector<Record4>& rooms, TilePos cell, const GuardSpawner& spawnGuard) {
    // Must be read before the reset below, as every later decision compares the old room with the
    // new one.
    const int prev = hud.currentRoom;
    hud.currentRoom = kNoRoom;
    const int i = roomAt(rooms, cell);
    if (i >= 0) {
        const Record4& r = rooms[static_cast<size_t>(i)];
        hud.currentRoom = i;
        hud.currentRoomRect = engine::Rect(r.x, r.y, r.z, r.w);
        // The rectangle is refreshed even without a change of room, but nobody is woken and no
        // music restarts.
        if (prev == i) return RoomMove::SameRoom;
        hud.roomLeaveCell = TilePos();
        wakeUp(hud, i);
        // Straight from the shop into another room.
        if (prev >= 0 && prev == hud.shopRoom) shopOut(hud, spawnGuard);
        if (i == hud.shopRoom) {
            if (prev != kWholeFloorRoom) hud.soundBGM("bgm_shop.mp3");
            if (keeperAtDoor(hud)) say(hud, "text_82");
            showGoldLine(hud, true);
        }
        return RoomMove::Entered;
    }
    if (hud.shopRoom >= 0 && !hud.inTown && hud.shopRoom == prev) {
        // The shop's sleepers are not rolled and the leave cell keeps its value.
        shopOut(hud, spawnGuard);
        return RoomMove::LeftShop;
    }
    if (prev >= 0) {
        // Set only on stepping from a room into a corridor; entering a room clears it again.
        hud.roomLeaveCell = cell;
        wakeUp(hud, prev);
    }
    hud.currentRoomRect = engine::Rect(0, 0, 0, 0);
    return RoomMove::Corridor;
}

}  // namespace roomrules
