// Who attacks this turn, whom, and with what: the actors are asked in list
// order, each scanning its eight neighbours from the one it faces outwards,
// and the first one that attacks leaves the pending attack for the turn.

#include <cmath>
#include <vector>

#include "catalogue/Enemy.h"
#include "combat/combat_rules.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"

namespace {

constexpr int kScanShift[8] = {0, 1, -1, 2, -2, 3, -3, 4};
constexpr int kCorridorKeeper = 9;
constexpr int kHalfHearted = 7;
constexpr int kHarmless = 1;
constexpr int kBreakableFixture = 28;
constexpr int kLineReach = 100;

float distance(const TilePos& a, const TilePos& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool helpless(const Enemy& e) { return e.sleepTurns > 0 || e.paralysisTurns > 0 || e.frozenTurns > 0; }

bool restingSlow(const Enemy& e) { return e.speedState == SpeedState::Slow && e.slowToggle == 1; }

// Walks `reach` cells from `from` (itself included) along dir looking for `to`.
bool meets(TilePos from, int dir, int reach, const TilePos& to) {
    const TilePos step = MapTile::flipAddPoint(dir, 0);
    for (int i = 0; i < reach; ++i) {
        if (from == to) return true;
        from = from + step;
    }
    return false;
}

bool isThrowKind(int kind) { return (kind >= 3 && kind <= 14) || kind == 25 || kind == 30 || kind == 35; }

}  // namespace

namespace combat {

int lineDirection(int dx, int dy) {
    if (!onStraightLine(dx, dy)) return 0;
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    // The same cell reads as angle 0, to the right, where the walk never meets it.
    return maprules::flipSet(4, sx, sy);
}

bool lineClear(TilePos from, const TilePos& to, int dir, const std::function<bool(const TilePos&)>& blocked) {
    const TilePos step = MapTile::flipAddPoint(dir, 0);
    for (int i = 0; i < kLineReach; ++i) {
        from = from + step;
        if (from == to) return true;
        if (blocked(from)) return false;
    }
    return false;
}

}  // namespace combat

int GameScene::flipAttackSet(int dir, int n) {
    const int shift = n >= 0 && n < 8 ? kScanShift[n] : 0;
    return MapTile::flipOverSet(dir + shift);
}

bool GameScene::flipThrow(int a, int b) {
    const int d = ((b - a) % 8 + 8) % 8;
    return d == 0 || d == 1 || d == 7;
}

bool GameScene::isRinsetuCheck(Enemy* actor, bool side) {
    if (!actor) return false;
    for (Enemy* other : Hud::getInstance()->floorMonsters) {
        if (other->isFriend != side && distance(other->tilePos, actor->tilePos) < 2.0f) return true;
    }
    return false;
}

void GameScene::enemyAttackSet(bool allDone, bool secondStep) {
    attackPending = false;
    actingUnit.reset();
    actionTarget.reset();
    Enemy* hero = player;
    for (const ActorHandle& handle : actorsNow()) {
        Enemy* actor = handle;
        if (!actor) continue;
        if (actor->orderMode == OrderMode::Inert || actor->actionsLeft == 0) continue;
        if (actor->aiMode == AiMode::Shopkeeper || (actor->isFriend && !allDone) || actor->hitPoints == 0) continue;
        if ((secondStep && actor->actionsLeft <= 1) || helpless(*actor) || actor->isFixture) continue;
        if (hero && hero->actionsLeft == 2 && actor->speedState != SpeedState::Fast) continue;
        if (restingSlow(*actor)) continue;
        enemyAttackSet2(actor, false, allDone, allDone, true);
        if (attackPending) break;
    }
}

void GameScene::enemyAttackSetFriend() {
    Enemy* hero = player;
    for (const ActorHandle& handle : actorsNow()) {
        Enemy* c = handle;
        if (!c || !c->isFriend || player.names(c) || c->moveAtOnce) continue;
        c->actedThisRound = 0;
        if (c->actionsLeft <= 0 || c->hitPoints == 0 || helpless(*c)) continue;
        if (hero && hero->actionsLeft == 2 && c->speedState != SpeedState::Fast) continue;
        if (restingSlow(*c)) continue;
        enemyAttackSet2(c, false, true, false, true);
    }
}

namespace {

// One actor's choice: its one roll of the call and what it is in.
struct Chooser {
    Enemy* actor = nullptr;
    bool probeOnly = false;
    bool friendSide = false;
    bool attackNow = false;
    int d = 0;           // the call's roll, 0..99
    bool healer = false;  // a kind-34 healer that rolled its chance
    bool confused = false;
    bool wild = false;    // confused or berserk
    bool blind = false;
    bool decoyChased = false;
};

enum class Candidate { Passed, Taken, CallEnds };
enum class Special { None, Fired, CallEnds };

// No attack in a town, nor from a corridor keeper outside its room.
bool staysPeaceful(const Hud& hud, const Enemy& actor) {
    return hud.inTown || (actor.aiMode == kCorridorKeeper && actor.roomIndex == -1);
}

// Whether u may be gone for at all: a monster only goes for the hero's side or
// a decoy, and a companion leaves shopkeepers, decoys, fixtures and friends alone.
bool worthConsidering(const Chooser& c, const Enemy& u, bool chased) {
    const Enemy& actor = *c.actor;
    const bool eligible = (&u != &actor && u.hitPoints != 0 && !u.invisibleLook && actor.aiMode != kHarmless);
    if (!eligible && !c.healer) return false;
    if (u.orderMode == OrderMode::Inert) return false;
    if (!(u.isFriend || c.wild || c.blind || c.friendSide || chased || c.healer)) return false;
    if (c.friendSide && !c.healer) {
        if (u.aiMode == AiMode::Shopkeeper && !c.wild) return false;
        if (u.decoyState != 0 || u.monsterKind == kBreakableFixture) return false;
        if (u.isFriend && !c.wild) return false;
    }
    return true;
}

// Kind 37 breathes along an exact straight or diagonal line with nothing in between.
bool breathLineClear(const GameScene& scene, const Enemy& actor, const Enemy& u, int& dir) {
    const int dx = static_cast<int>(u.nextTilePos.x - actor.tilePos.x);
    const int dy = static_cast<int>(u.nextTilePos.y - actor.tilePos.y);
    const int line = combat::lineDirection(dx, dy);
    MapTile* map = scene.mapLayer;
    auto blocked = [map](const TilePos& c) { return map && map->collisionMap(nullptr, c, 0, false, true, false) != 0; };
    if (line == 0 || !combat::lineClear(actor.tilePos, u.nextTilePos, line, blocked)) return false;
    dir = line;
    return true;
}

// Throws, knives and bones fly along the scanned direction within 45 degrees
// of the facing; kind 28 strikes from behind when the cell beyond u is free.
bool closeSpecialFires(const GameScene& scene, const Chooser& c, const Enemy& u, TilePos cell, int scanDir, float range) {
    const Enemy& actor = *c.actor;
    const int sk = actor.specialKind;
    if ((sk == 2 || sk == 27) && GameScene::flipThrow(actor.facing, scanDir)) {
        return meets(cell, scanDir, sk == 2 ? 10 : 2, u.nextTilePos) && range > 1.0f;
    }
    if (isThrowKind(sk) && !(sk == 25 && u.sleepTurns > 0) && GameScene::flipThrow(actor.facing, scanDir)) {
        return meets(cell, scanDir, 10, u.nextTilePos) && c.d <= (sk == 30 ? 17 : 49);
    }
    if (sk == 28 && range < 2.0f && scene.mapLayer) {
        const TilePos step = u.nextTilePos - actor.nextTilePos;
        const int r = MapTile::flipSet(actor.facing, static_cast<int>(step.x), static_cast<int>(step.y));
        const TilePos beyond = u.nextTilePos + MapTile::flipAddPoint(r, 0);
        return scene.mapLayer->collisionMap(c.actor, beyond, 0, false, false, false) == 0;
    }
    return false;
}

// A special that reaches u from where the actor stands; sets attackKind and,
// for the breath, the direction. A healer beside someone it may not heal
// gives up the whole call.
Special specialAtRange(GameScene& scene, const Chooser& c, Enemy& u, TilePos cell, int scanDir, int& dir) {
    Enemy& actor = *c.actor;
    if (actor.specialSeal != 0 || c.wild || c.blind) return Special::None;
    const float range = distance(actor.tilePos, u.nextTilePos);
    const bool sameRoom = actor.roomIndex >= 0 && actor.roomIndex == u.roomIndex;
    const int sk = actor.specialKind;
    Special fired = Special::None;
    if (sk == 37 && (range < 11 || sameRoom) && c.d > 49 && breathLineClear(scene, actor, u, dir)) {
        scene.attackKind = 37;
        fired = Special::Fired;
    }
    if (sk == 32 && range >= 2.0f && range < 2.5f && !scene.isRinsetuCheck(&actor, actor.isFriend)) {
        scene.attackKind = 32;
        fired = Special::Fired;
    }
    if (sk == 34 && range < 2.0f && c.healer) {
        if (u.hitPoints >= u.maxHitPoints || u.isFriend != actor.isFriend) return Special::CallEnds;
        scene.attackKind = 34;
        fired = Special::Fired;
    }
    if ((sameRoom || range < 2.0f) && closeSpecialFires(scene, c, u, cell, scanDir, range)) {
        scene.attackKind = sk;
        fired = Special::Fired;
    }
    return fired;
}

// An ordinary blow needs u on the neighbouring cell and no wall corner between.
bool blowReaches(const GameScene& scene, Enemy& actor, const Enemy& u, TilePos cell, int scanDir) {
    if (!(u.nextTilePos == cell)) return false;
    return !(scene.mapLayer && scene.mapLayer->collisionMap(&actor, actor.tilePos, scanDir, true, true, false) != 0);
}

// The blind strike only ahead, a decoy keeps monsters off the hero's side,
// and the confused mostly let a target go.
bool passesOver(const Chooser& c, const Enemy& u, int dir) {
    bool skip = (c.blind && dir != c.actor->facing) || (c.decoyChased && u.isFriend);
    if (!skip && c.confused) skip = platform::roll(100) <= 69;
    return skip;
}

// A companion not yet allowed to strike holds its place instead of walking.
void holdPlace(GameScene& scene, Enemy& actor) {
    actor.nextTilePos = actor.tilePos;
    actor.chaseGoal = actor.tilePos;
    if (scene.mapLayer) actor.stepTargetPos = scene.mapLayer->tileCoordDecoord(actor.tilePos, false, true);
    actor.actedThisRound = 1;
    scene.stayDecided = true;
}

// Records the attack and keeps the slow and fast actors' count of it; true
// when a fast actor's probe ends the call.
bool settleTaken(GameScene& scene, const Chooser& c, Enemy& u) {
    Enemy& actor = *c.actor;
    if (!c.probeOnly) {
        scene.attackJustDecided = true;
        scene.attackPending = true;
        scene.actingUnit = &actor;
        scene.actionTarget = &u;
    }
    if (actor.speedState == SpeedState::Slow) actor.slowToggle += 1;
    if (actor.speedState == SpeedState::Fast && c.probeOnly) {
        actor.attackedThisRound = 1;
        return true;
    }
    return false;
}

Candidate weighCandidate(GameScene& scene, const Chooser& c, Enemy* u, int scanDir, TilePos cell) {
    if (!u || !worthConsidering(c, *u, scene.chaseTarget.names(u))) return Candidate::Passed;
    Enemy& actor = *c.actor;
    const int kindBefore = scene.attackKind;
    int dir = scanDir;
    const Special special = specialAtRange(scene, c, *u, cell, scanDir, dir);
    if (special == Special::CallEnds) return Candidate::CallEnds;
    if (special == Special::None && !blowReaches(scene, actor, *u, cell, scanDir)) return Candidate::Passed;
    if (passesOver(c, *u, dir)) {
        // A special aimed at someone passed over is not kept for the next one.
        scene.attackKind = kindBefore;
        return Candidate::Passed;
    }
    actor.facing = dir;
    if (c.friendSide && !c.attackNow && !c.healer) {
        holdPlace(scene, actor);
        return Candidate::CallEnds;
    }
    if (scene.player.names(&actor) && !scene.player.names(u)) {
        scene.playerAttack();
        return Candidate::CallEnds;
    }
    if (actor.specialSeal <= 1 && !c.wild && !c.blind) {
        scene.attackKind = combat::blowSpecial(actor.specialKind, actor.specialSeal, c.d, actor.critChance,
                                               u->paralysisTurns != 0, scene.attackKind);
    }
    return settleTaken(scene, c, *u) ? Candidate::CallEnds : Candidate::Taken;
}

// The dash gives way to the fight: everybody stands on his cell first.
void dashGivesWay(GameScene& scene, Hud& hud) {
    scene.stepFramesNow = scene.stepFrames;
    MapTile* map = scene.mapLayer;
    for (Enemy* unit : hud.floorMonsters) {
        if (map) unit->setPosition(map->tileCoordDecoord(unit->tilePos, false, true).toVec2());
    }
    Enemy* hero = scene.player;
    if (!hero || !map) return;
    map->updateBack(PixelPos(hero->getPosition()), false);
    map->updateClipper(true);
    const float frames = static_cast<float>(scene.stepFramesNow - 1);
    if (frames > 0) {
        hero->stepVelocityX = (hero->stepTargetPos.x - hero->getPosition().x) / frames;
        hero->stepVelocityY = (hero->stepTargetPos.y - hero->getPosition().y) / frames;
    }
}

}  // namespace

namespace combat {

int blowSpecial(int specialKind, int specialSeal, int d, int critChance, bool targetParalysed, int attackKind) {
    switch (specialKind) {
        case 15:
        case 16:
        case 17:
            if (d > 49 && specialSeal == 0) return specialKind;
            return specialKind == 15 ? 18 : attackKind;
        case 18: return 18;
        case 19:
        case 26: return d <= 49 && critChance == 0 ? specialKind : attackKind;
        case 22:
        case 24: return d <= 19 ? specialKind : attackKind;
        case 31: return !targetParalysed && d <= 24 ? specialKind : attackKind;
        case 33: return d <= 32 ? specialKind : attackKind;
        case 38: return d <= 49 ? specialKind : attackKind;
        default: return attackKind;
    }
}

}  // namespace combat

void GameScene::enemyAttackSet2(Enemy* actor, bool probeOnly, bool friendSide, bool attackNow, bool resetKind) {
    if (!actor) return;
    Hud& hud = *Hud::getInstance();
    if (resetKind) attackKind = 0;
    if (staysPeaceful(hud, *actor)) return;
    const int d = platform::roll(100);
    if (actor->aiMode == kHalfHearted && d <= 49) return;
    Chooser c{actor, probeOnly, friendSide, attackNow, d};
    c.healer = actor->specialKind == 34 && d <= 19;
    c.confused = actor->confusedTurns != 0;
    c.wild = c.confused || actor->berserkTurns != 0;
    c.blind = actor->blindTurns != 0;
    Enemy* decoy = chaseTarget;
    c.decoyChased = decoy && decoy != actor && !player.names(decoy);

    const std::vector<ActorHandle> units = actorsNow();
    for (int n = 0; n < 8; ++n) {
        const int scanDir = flipAttackSet(actor->facing, n);
        const TilePos cell = actor->tilePos + MapTile::flipAddPoint(scanDir, 0);
        bool taken = false;
        for (const ActorHandle& handle : units) {
            const Candidate verdict = weighCandidate(*this, c, handle, scanDir, cell);
            if (verdict == Candidate::CallEnds) return;
            taken = verdict == Candidate::Taken;
            if (taken) break;
        }
        if (taken && attackPending && !probeOnly) break;
    }

    if (!attackPending) {
        actor->attackedThisRound = 0;
        if (friendSide && attackNow) actor->actedThisRound = 0;
    }
    if (attackPending && dashMode) dashGivesWay(*this, hud);
}
