// The Hud's floor captions, music, floor-state rows and actor resets: thin
// members over the generator's plain rules.

#include <cstdlib>
#include <vector>

#include "catalogue/Enemy.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "map/ActorMarks.h"
#include "mapgen/Captions.h"
#include "mapgen/FloorLaying.h"
#include "mapgen/Population.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "Hud";
constexpr int kQuestDungeon = 70;

// Indexed by townNumber - 1, so the order of the rows is what counts: town 3 is word_189, out of
// numeric order.
constexpr const char* kTownNames[] = {
    "word_184",
    "word_185",
    "word_189",
    "word_186",
    "word_187",
};

// Status marks an actor carries as children, by tag.
namespace Mark {
enum : int {
    Paralysis = 14,
    Slow = 15,
    Fast = 16,
    Sleep = 17,
    Confusion = 18,
    Berserk = 19,
    Frozen = 20,
    Blind = 21,
    Invisible = 23,
    Seal = 42,
};
}  // namespace Mark

// Each timed status and the mark that shows it, cleared together by a reset.
struct TimedMark {
    // A pointer to a member, so that one loop can zero a different counter of the actor for each
    // row.
    int32_t Enemy::*turns;
    int tag;
};
// Slow, Fast and Seal are missing here on purpose of the reset's order: enemyResetValue takes Slow
// and Fast off later, and not in mode 2, while Seal goes with specialSeal.
constexpr TimedMark kTimedMarks[] = {
    {&Enemy::invisibleTurns, Mark::Invisible},
    {&Enemy::blindTurns, Mark::Blind},
    {&Enemy::confusedTurns, Mark::Confusion},
    {&Enemy::frozenTurns, Mark::Frozen},
    {&Enemy::paralysisTurns, Mark::Paralysis},
    {&Enemy::sleepTurns, Mark::Sleep},
    {&Enemy::berserkTurns, Mark::Berserk},
};

// Companion records come in groups of three: z of the first holds the friend tag, x and y of the
// third hold attack and defence.
constexpr size_t kCompanionRows = 3;

mapgen::PixelPoint point(PixelPos p) { return {p.x, p.y}; }
PixelPos pixel(mapgen::PixelPoint p) { return PixelPos(p.x, p.y); }

void clearMark(Enemy* actor, int tag) { actor->removeChildByTag(tag); }

// Accepts null, because an actor may have no weapon or shield child to look up.
void opaque(engine::Node* node) {
    if (node) node->setOpacity(255);
}

}  // namespace

// A name for the area of the floor comes first; without one the key is made from the dungeon
// number, so dungeon 3 asks for dungeon_3.
std::string Hud::kaiString() {
    const char* key = mapgen::areaNameKey(dungeonId, floorNumber);
    if (key) return LocalizedString(key);
    return LocalizedString(stringf("dungeon_%d", dungeonId));
}

// Town numbers 1 to 5 have names of their own and others share one text. Outside towns the sign is
// dropped: floors 3 and -3 both read 3F, and floor 0 gives an empty label.
std::string Hud::kaiRet() {
    if (inTown) {
        if (townNumber >= 1 && townNumber <= 5) return LocalizedString(kTownNames[townNumber - 1]);
        return LocalizedString("word_138");
    }
    // Quest floors count upwards from 1: the label shows the floor's number either way.
    if (dungeonId == kQuestDungeon) return textf("text_217", std::llabs(static_cast<long long>(floorNumber)));
    if (floorNumber >= 1) return stringf("%dF", floorNumber);
    if (floorNumber == 0) return {};
    return stringf("%dF", -static_cast<long long>(floorNumber));
}

int Hud::bgmDungeon() { return mapgen::dungeonMusic(dungeonId, floorNumber); }

// Saving turns the Hud's fields into rows and adds them behind whatever floorStateRecords already
// holds. Loading reads the whole list back. The flooded room and its rectangle matter for saving
// alone; a load neither uses nor returns them.
void Hud::saveLoadVecSave(bool save, int floodedRoom, int ignored, const engine::Rect& floodedRect) {
    (void)ignored;
    mapgen::FloorStateFields f;
    if (save) {
        f.playerStartPos = point(playerStartPos);
        f.shopRoom = shopRoom;
        f.monsterHouseRoom = monsterHouseRoom;
        f.quakeStage = quakeStage;
        f.shopDoorCell = mapgen::cellOf(shopDoorCell);
        f.shopKeeperCell = mapgen::cellOf(shopKeeperCell);
        f.dungeonId = dungeonId;
        f.townNumber = townNumber;
        f.savedPlayerPos = {savedPlayerPos.x, savedPlayerPos.y};
        f.floorTurnLimit = floorTurnLimit;
        f.fixedMapType = fixedMapType;
        f.stairsPos = point(stairsPos);
        for (const mapgen::FloorRow& row : mapgen::floorStateRows(f, floodedRoom, mapgen::areaOf(floodedRect)))
            floorStateRecords.push_back(Record4(row.x, row.y, row.z, row.w));
        return;
    }
    std::vector<mapgen::FloorRow> rows;
    for (const Record4& r : floorStateRecords) rows.push_back({r.x, r.y, r.z, r.w});
    // Loading is all or nothing: the rows go into f first, and the Hud's fields are touched only
    // once the read has succeeded, so bad rows cannot leave a half-loaded floor.
    if (!mapgen::readFloorStateRows(rows, f)) {
        engine::logWarn(kTag, "floor state: " + std::to_string(rows.size()) +
                                  " rows or a number out of range; the floor keeps the Hud's fields");
        return;
    }
    playerStartPos = pixel(f.playerStartPos);
    shopRoom = f.shopRoom;
    monsterHouseRoom = f.monsterHouseRoom;
    quakeStage = f.quakeStage;
    shopDoorCell = mapgen::tileOf(f.shopDoorCell);
    shopKeeperCell = mapgen::tileOf(f.shopKeeperCell);
    savedPlayerPos = TilePos(f.savedPlayerPos.x, f.savedPlayerPos.y);
    dungeonId = f.dungeonId;
    townNumber = f.townNumber;
    floorTurnLimit = f.floorTurnLimit;
    fixedMapType = f.fixedMapType;
    stairsPos = pixel(f.stairsPos);
}

// The modes nest. Mode 2 clears the statuses and restores a companion's attack and defence; mode 1
// goes on to speed, motion and the Hud's floor counters; any other mode also puts the actor and
// the Hud's strength and defence back to starting values. A null actor changes nothing.
void Hud::enemyResetValue(Enemy* actor, int mode) {
    if (!actor) return;
    // The player is the unit in slot 0. With an empty list nobody counts as the player.
    const bool isPlayer = !floorMonsters.empty() && floorMonsters.at(0) == actor;
    actor->invisibleLook = false;
    actor->setOpacity(255);
    for (const TimedMark& m : kTimedMarks) {
        actor->*m.turns = 0;
        clearMark(actor, m.tag);
    }
    // The companion order's ban on specials outlasts every reset.
    if (isPlayer || actor->specialSeal != SpecialSeal::Forbidden) actor->specialSeal = SpecialSeal::Allowed;
    clearMark(actor, Mark::Seal);
    if (!isPlayer) {
        // Adding to i instead of subtracting from size() avoids unsigned wrap-around on a short
        // list. An incomplete last group is skipped: with 7 records, i takes 0 and 3, and stops at
        // 6 because 6 + 2 is not below 7.
        for (size_t i = 0; i + kCompanionRows - 1 < companionRecords.size(); i += kCompanionRows) {
            // The first group with the actor's tag wins; an actor without one keeps its present
            // attack and defence.
            if (companionRecords[i].z != static_cast<float>(actor->friendTag)) continue;
            actor->attackPower = static_cast<int32_t>(companionRecords[i + 2].x);
            actor->defencePower = static_cast<int32_t>(companionRecords[i + 2].y);
            break;
        }
    }
    if (mode == 2) return;

    clearMark(actor, Mark::Slow);
    clearMark(actor, Mark::Fast);
    opaque(actor->getChildByTag(maprules::kWeaponTag));
    opaque(actor->getChildByTag(maprules::kShieldTag));
    actor->speedState = SpeedState::Normal;
    actor->actionsPerTurn = 1;
    actor->animDelayBias = 0;
    actor->attackMotion = 0;
    actor->hitTimer = 0;
    actor->hurtTimer = 0;
    actor->stepFlag = false;
    actor->trappedTurns = 0;
    // From here to fixedMapType the fields belong to the Hud, not to the actor, so resetting even
    // a single monster in a mode other than 2 clears them for the whole floor.
    turnCounter = 0;
    quakeStage = 0;
    dialogValue = 0;
    dialogPageCount = 0;
    dialogTopic = 0;
    auxValue = 0;
    oneShotFlag = 0;
    playerDead = 0;
    fixedMapType = 0;
    if (mode == 1) return;

    actor->maxHitPoints = 15;
    actor->hitPoints = 15;
    actor->maxSatiety = 1009;
    actor->satiety = 1009;
    actor->unitLevel = 1;
    actor->expReward = 0;
    actor->expPoints = 0;
    actor->resistRank = 0;
    // These too are the Hud's own fields, whichever actor was passed in.
    strength = 8;
    strengthMax = 8;
    defense = 8;
    defenseMax = 8;
    boostTurns = 0;
}
