// The actor file: every actor on the floor, the player first, one record of
// 54 scrambled numbers each.

#include <string>

#include "catalogue/Enemy.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "map/MapTile.h"
#include "map/SaveManifest.h"
#include "map/SaveRecords.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "save";

constexpr float kActorScale = 2.5f;
constexpr int kActorZ = 1;

// Overlay marks put back from the saved counters.
constexpr int kMarkBlind = 21;
constexpr int kMarkConfused = 18;
constexpr int kMarkFrozen = 20;
constexpr int kMarkParalysed = 14;
constexpr int kMarkAsleep = 17;
constexpr int kMarkSealed = 42;
constexpr int kMarkBerserk = 19;
constexpr int kMarkBoost = 43;
constexpr int kMarkNamePlate = 22;
constexpr int kMarkInertAura = 38;
constexpr int kMarkLifeGauge = 32;
// Only this exact count brings back the sleep mark; an actor with any other sleep count is loaded
// without one.
constexpr int kSleepUntilWoken = 9999;

constexpr int kWeaponOverlayTag = 0;
constexpr int kShieldOverlayTag = 1;
constexpr uint8_t kFriendInvisibleOpacity = 100;
constexpr engine::Color3B kFixtureDamaged1{170, 170, 170};
constexpr engine::Color3B kFixtureDamaged2{80, 80, 80};

void statusMark(MapTile& layer, Enemy* actor, int mark) { layer.enemyStatusEffect(actor, mark); }

// Rebuilds what is derived from an actor's saved fields: animation pace, opacity, marks, colour
// and name. It reads those fields straight from the actor, so it must run after all of them are
// set.
void fixUp(MapTile& layer, Hud& hud, Enemy* actor, bool isPlayer) {
    // The bias depends on the frame count: a fast actor gets one only with 2 frames, a slow one
    // gets -8 with 2 frames and -7 otherwise.
    if (actor->speedState == SpeedState::Fast && actor->animFrameCount == 2) actor->animDelayBias = -4;
    if (actor->speedState == SpeedState::Slow) actor->animDelayBias = actor->animFrameCount == 2 ? -8 : -7;

    if (actor->invisibleTurns != 0) {
        actor->invisibleLook = true;
        if (!actor->isFriend) {
            actor->setOpacity(0);
        } else {
            actor->setOpacity(kFriendInvisibleOpacity);
            if (isPlayer) {
                for (int tag : {kWeaponOverlayTag, kShieldOverlayTag}) {
                    // The overlays are separate children, so each gets the opacity itself; a
                    // missing one is skipped.
                    if (engine::Node* overlay = actor->getChildByTag(tag)) overlay->setOpacity(kFriendInvisibleOpacity);
                }
            }
        }
    }
    if (actor->blindTurns != 0) statusMark(layer, actor, kMarkBlind);
    if (actor->confusedTurns != 0) statusMark(layer, actor, kMarkConfused);
    if (actor->frozenTurns != 0) statusMark(layer, actor, kMarkFrozen);
    if (actor->paralysisTurns != 0) statusMark(layer, actor, kMarkParalysed);
    if (actor->sleepTurns == kSleepUntilWoken) statusMark(layer, actor, kMarkAsleep);
    if (actor->specialSeal == SpecialSeal::Sealed) statusMark(layer, actor, kMarkSealed);
    if (actor->berserkTurns != 0) statusMark(layer, actor, kMarkBerserk);

    // For a fixture expPoints holds the damage stage: 1 tints it grey, 2 darker, and other values
    // leave the colour alone.
    if (actor->monsterKind == MonsterKind::Fixture) {
        if (actor->expPoints == 1) actor->setColor(kFixtureDamaged1);
        if (actor->expPoints == 2) actor->setColor(kFixtureDamaged2);
    }

    if (isPlayer) {
        actor->isFriend = true;
        hud.playerStartPos = actor->stepTargetPos;
        if (hud.boostTurns != 0) statusMark(layer, actor, kMarkBoost);
        // The player leaves here, so the marks and the position below apply to the other actors
        // only. The player's place is handed on through playerStartPos.
        return;
    }
    if (!actor->isFriend) {
        if (actor->unitLevel > 1) statusMark(layer, actor, kMarkNamePlate);
        if (actor->orderMode == OrderMode::Inert) statusMark(layer, actor, kMarkInertAura);
    } else {
        statusMark(layer, actor, kMarkLifeGauge);
        actor->mapMarker = 1;
        statusMark(layer, actor, kMarkNamePlate);
        // The name is built from the monster kind and replaces whatever the actor had.
        std::string name = "*";
        name += LocalizedString(stringf("name_%d", actor->monsterKind));
        actor->unitName = std::move(name);
    }
    actor->setPosition(actor->stepTargetPos.toVec2());
}

}  // namespace

// Records are numbered by place in floorMonsters. loadEnemy takes record 0 for the player, so the
// player must be first in the list when this runs.
void MapTile::saveEnemy() {
    Hud& hud = *Hud::getInstance();
    engine::PlistWriter out;
    // Reserves room up front to spare regrowth: 20 actors ask for 60256 characters.
    out.reserve(hud.floorMonsters.size() * 3000 + 256);
    out.indexed(static_cast<int>(hud.floorMonsters.size()), [&](int i) {
        runsave::writeRecord(out, runsave::kActorFields, *hud.floorMonsters.at(static_cast<size_t>(i)));
    });
    runsave::writeGuardedText(hud, savefiles::kFloorMonstersFile, out.finish());
}

// Appends the new actor at the end of floorMonsters, where loadEnemy picks it up with back().
// Without a sight clip it is still listed, but not attached to the scene here.
void MapTile::createEnemyLoad(int kind) {
    Enemy* actor = Enemy::createEnemy(kind);
    actor->setScale(kActorScale);
    actor->setAliased(true);
    if (sightClip) sightClip->addChild(actor, kActorZ);
    Hud::getInstance()->floorMonsters.pushBack(actor);
}

// Loads record 0 into the player actor that already exists and creates a new actor for each
// further record. A bad record is logged and skipped, and later ones still load, so list places
// can then differ from record numbers. With playerOnly it ends after record 0, whether that loaded
// or not.
void MapTile::loadEnemy(bool playerOnly) {
    Hud& hud = *Hud::getInstance();
    const engine::ValueMap map = hud.saveFileRead(savefiles::kFloorMonstersFile);
    for (size_t i = 0; i < map.size(); ++i) {
        // Looks records up by number, as the map need not hold them in numeric order. Numbers must
        // run from 0 without gaps, because the loop ends at the map's size.
        auto it = map.find(std::to_string(i));
        const engine::ValueVector* strings = it == map.end() ? nullptr : &it->second.asValueVector();
        if (!strings || strings->empty()) {
            engine::logWarn(kTag, stringf("actor file record %d is missing or empty; skipped", static_cast<int>(i)));
            if (i == 0 && playerOnly) return;
            continue;
        }
        const int kind = runsave::storedValue((*strings)[runsave::kActorKindField]);
        if (!runsave::validMonsterKind(kind)) {
            engine::logWarn(kTag, stringf("actor file record %d has monster kind %d; skipped", static_cast<int>(i), kind));
            if (i == 0 && playerOnly) return;
            continue;
        }
        const bool isPlayer = i == 0;
        Enemy* actor = nullptr;
        if (isPlayer) {
            // The player is never created here; it must be in the list before loading.
            if (hud.floorMonsters.empty()) {
                engine::logWarn(kTag, "actor file: no player actor to load into; skipped");
                if (playerOnly) return;
                continue;
            }
            actor = hud.floorMonsters.at(0);
            actor->monsterKind = kind;
        } else {
            createEnemyLoad(kind);
            actor = hud.floorMonsters.back();
        }
        // Copes with records of another length: with 50 strings, fields 1 to 49 are set and the
        // rest keep their present values, while surplus strings are ignored.
        const size_t count = std::min(strings->size(), runsave::kActorFieldCount);
        for (size_t j = 1; j < count; ++j) runsave::kActorFields[j].set(*actor, runsave::storedValue((*strings)[j]));
        fixUp(*this, hud, actor, isPlayer);
        if (isPlayer && playerOnly) return;
    }
}
