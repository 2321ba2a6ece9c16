// Noticing between two steps: who the player sees, sleepers waking beside
// him, the dash that stops when someone turns up, monsters noticing the one
// they chase and turning to it; the choice of that chased actor, and putting
// an actor on a cell at once or cancelling its step.

#include <cmath>

#include "catalogue/Enemy.h"
#include "combat/floor_actors.h"
#include "combat/monster_rules.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/TurnRules.h"

namespace combatrules {

namespace {

// Sleeps of this length or more do not count down: notice() neither shortens them nor rolls to end
// them, so 9998 runs down while 9999 stays.
constexpr int kDeepSleep = 9999;
constexpr int kSleepCharmEffect = 2;

bool countingSleep(int sleepTurns) { return sleepTurns >= 1 && sleepTurns < kDeepSleep; }

// The player's room and the ring of walls and doorways around it.
bool inPlayersRoomView(const Enemy& actor, const FloorActors& view) {
    const int room = view.run.currentRoom;
    if (room < 0 || !view.rooms || room >= static_cast<int>(view.rooms->size())) return false;
    if (view.player->blindTurns != 0) return false;
    const Record4& r = (*view.rooms)[static_cast<size_t>(room)];
    if (r.z == 0) return false;
    // The tenth of a cell keeps the far edge exact. With r.x 5 and r.z 4 the test accepts columns
    // 4 to 9, the room's own 5 to 8 and one on either side; column 10 becomes 10.1 and falls just
    // over the limit of 10.
    const float px = actor.tilePos.x + 0.1f;
    const float py = actor.tilePos.y + 0.1f;
    return px >= r.x - 1 && px <= r.x - 1 + r.z + 2 && py >= r.y - 1 && py <= r.y - 1 + r.w + 2;
}

// The player dashes past an actor that stands beside where he is going.
void dashStop(const Enemy& actor, const FloorActors& view, NoticeResult& result) {
    const Enemy& hero = *view.player;
    const RunFacts& run = view.run;
    if (actor.isFriend || actor.aiMode == AiMode::Shopkeeper || actor.extraRoundDone) return;
    // An actor facing the same way as the hero does not stop him, and once a stop has been
    // requested further actors leave his facing alone.
    if (!run.dashMode || run.dashStopRequest || actor.facing == hero.facing) return;
    for (int code = 1; code <= 8; ++code) {
        if (actor.tilePos + maprules::flipAddPoint(code, 0) != hero.nextTilePos) continue;
        if (actor.tilePos == hero.nextTilePos + maprules::flipMinusPoint(hero.facing)) return;
        result.stopDash = true;
        // The stop is already recorded here; what follows decides only whether the hero also turns
        // towards the actor.
        if (!run.flipAuto || !run.dashFlip || actor.invisibleTurns != 0) return;
        const int dx = static_cast<int>(actor.tilePos.x - hero.tilePos.x);
        const int dy = static_cast<int>(actor.tilePos.y - hero.tilePos.y);
        const int f = maprules::flipSet(hero.facing, dx, dy);
        // An orthogonal facing is taken untested, a diagonal one only when collide returns 0 for a
        // step that way.
        if (maprules::isOrthogonal(f) || view.collide(&hero, hero.tilePos, f, true, true, false) == 0) {
            result.playerFacing = f;
        }
        return;
    }
}

// Tries three ways in order: a shared room, standing beside the cell the target is stepping to,
// then the cells straight ahead up to sightRange. Only the second sets chaseGoal, and that stays
// set even if notice() then discards the answer.
bool noticesTarget(Enemy& actor, const Enemy& t) {
    if (actor.roomIndex >= 0 && actor.roomIndex == t.roomIndex) return true;
    if (besideCell(actor.tilePos, t.nextTilePos)) {
        actor.chaseGoal = t.nextTilePos;
        return true;
    }
    const TilePos ahead = maprules::flipAddPoint(actor.facing, 0);
    for (int k = 1; k <= actor.sightRange; ++k) {
        if (actor.tilePos + ahead * static_cast<float>(k) == t.tilePos) return true;
    }
    return false;
}

}  // namespace

// Straight-line distance: a diagonal neighbour is about 1.41 away and a cell two columns off is 2,
// so the "less than 2" test in notice() reaches direct neighbours only.
float cellDistance(TilePos a, TilePos b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool besideCell(TilePos cell, TilePos other) {
    for (int code = 1; code <= 8; ++code) {
        if (cell + maprules::flipAddPoint(code, 0) == other) return true;
    }
    return false;
}

// Half of the eight facings is four codes; flipOverSet brings the sum back into range, so 6
// becomes 10 and then 2.
int reverseFacing(int facing) { return maprules::flipOverSet(facing + 4); }

// Needs view.player and view.chaseTarget set, as both are dereferenced unchecked. It changes the
// actor directly, but hands back what concerns the player and the map markers for the caller to
// apply.
NoticeResult notice(Enemy& actor, const FloorActors& view, const Roll& roll) {
    NoticeResult result;
    const Enemy& hero = *view.player;
    actor.inSight = false;
    bool noticed = false;

    if (inPlayersRoomView(actor, view)) actor.inSight = true;
    if (besideCell(actor.tilePos, hero.nextTilePos)) {
        actor.inSight = true;
        if (countingSleep(actor.sleepTurns) && !view.run.sleepersStayAsleep) {
            const int r = roll(100);
            // The -1 marks a sleeper woken by this roll; it is turned into 0, meaning awake, a few
            // lines below.
            if (r <= 69) actor.sleepTurns = -1;
        }
    }
    // Sleep runs down only while the actor is out of sight. A count of 1 reaches 0 here, so that
    // actor can already notice its target in this same call.
    if (!actor.inSight && countingSleep(actor.sleepTurns)) actor.sleepTurns -= 1;
    if (actor.sleepTurns < 0) actor.sleepTurns = 0;
    // Invisibility clears inSight only after the sleep count has used it; done earlier, an unseen
    // sleeper near the player would start counting down.
    if (!actor.isFriend && actor.invisibleTurns != 0) actor.inSight = false;

    dashStop(actor, view, result);

    const Enemy& t = *view.chaseTarget;
    noticed = noticesTarget(actor, t);
    // A helpless or blind actor, or a target with invisibleLook, overrules whatever
    // noticesTarget() found.
    if (actor.sleepTurns != 0 || actor.paralysisTurns != 0 || actor.frozenTurns != 0 || actor.blindTurns != 0 ||
        t.invisibleLook) {
        noticed = false;
    }
    if (noticed) {
        if (actor.awareness <= 9) actor.awareness = 10;
        // Unlike noticesTarget(), this also matches two actors that share a negative room index,
        // outside any room. An actor that sees its target further off along its line of sight is
        // already facing it and needs no turn.
        if (actor.roomIndex == t.roomIndex || cellDistance(actor.tilePos, t.tilePos) < 2) {
            const TilePos step = maprules::nextPointSet(actor.tilePos, t.tilePos);
            actor.facing = maprules::flipSet(actor.facing, static_cast<int>(step.x), static_cast<int>(step.y));
        }
    }
    if (actor.mapMarker != 0 || actor.inSight) result.markerTile = turnrules::markerTile(actor.isFriend, actor.mapMarker);
    return result;
}

// The first living actor with decoyState 1 is kept, but any with state 2 replaces it, the last one
// winning. States 1, 2, 1, 2 in list order give the fourth actor; null means there is no decoy.
Enemy* chooseChaseTarget(const engine::RefVector<Enemy>& actors) {
    Enemy* chosen = nullptr;
    for (Enemy* actor : actors) {
        if (actor->hitPoints == 0 || !actor->onFloor()) continue;
        if (actor->decoyState == 1 && !chosen) chosen = actor;
        if (actor->decoyState == 2) chosen = actor;
    }
    return chosen;
}

// ------------------------------------------------------------ the scene's view

int platformRoll(int n) { return platform::roll(n); }

// A missing or dead target is chosen anew before use. The result is null only when there is no
// player either.
Enemy* chasedActor(GameScene& scene) {
    Enemy* t = scene.chaseTarget;
    if (!t || t->hitPoints == 0) {
        scene.enemyReMigawari(false);
        t = scene.chaseTarget;
    }
    return t ? t : static_cast<Enemy*>(scene.player);
}

// The view points into the map and the HUD, so it must not outlive them, while the run facts are
// copied at this moment. Without a map, collide and rooms stay unset.
FloorActors floorActorsOf(GameScene& scene, Hud& hud) {
    FloorActors view;
    MapTile* map = scene.mapLayer;
    if (map) {
        view.collide = [map](const Enemy* mover, TilePos from, int dir, bool step, bool lineTest, bool placeTest) {
            return map->collisionMap(const_cast<Enemy*>(mover), from, dir, step, lineTest, placeTest);
        };
        view.rooms = &map->rooms;
        view.roomExits = &map->roomExits;
    }
    view.actors = &hud.floorMonsters;
    view.player = scene.player;
    view.chaseTarget = chasedActor(scene);
    RunFacts& run = view.run;
    run.currentRoom = hud.currentRoom;
    run.tilesetNumber = hud.tilesetNumber;
    run.inTown = hud.inTown;
    run.fixedMapType = hud.fixedMapType;
    run.roomLeaveCell = hud.roomLeaveCell;
    run.shopRoom = hud.shopRoom;
    run.shopDoorCell = hud.shopDoorCell;
    run.shopKeeperCell = hud.shopKeeperCell;
    run.shopDebt = hud.shopDebt;
    run.unpaidTotal = hud.unpaidTotal;
    run.dashMode = scene.dashMode;
    run.dashStopRequest = hud.dashStopRequest;
    run.flipAuto = hud.setFlipAuto != 0;
    run.dashFlip = hud.setDashFlip != 0;
    // Either source alone stops the waking roll beside the player; the countdown out of sight goes
    // on.
    run.sleepersStayAsleep = hud.abilityFlags[roomrules::abilityFlagIndex(roomrules::kQuietStepAccessory)] ||
                             hud.floorEffects[kSleepCharmEffect] != 0;
    return view;
}

}  // namespace combatrules

// ---------------------------------------------------------------- the members

void GameScene::hakkakuEnemy(Enemy* actor) {
    if (!actor || !player || !mapLayer) return;
    Hud& hud = *Hud::getInstance();
    const combatrules::FloorActors view = combatrules::floorActorsOf(*this, hud);
    if (!view.chaseTarget) return;
    const combatrules::NoticeResult result = combatrules::notice(*actor, view, combatrules::platformRoll);
    if (result.stopDash) hud.dashStopRequest = true;
    // Zero means no turn was decided, so the facing is kept.
    if (result.playerFacing != 0) player->facing = result.playerFacing;
    if (engine::TileLayer* markers = mapLayer->hudEnemyLayer) {
        // The marker goes on the cell the actor is stepping to, not the one it is leaving.
        const engine::Vec2 cell(actor->nextTilePos.x, actor->nextTilePos.y);
        if (result.markerTile != 0) {
            markers->setTileGID(static_cast<uint32_t>(result.markerTile), cell);
        } else {
            markers->removeTileAt(cell);
        }
    }
}

bool GameScene::hakkakuFlip8(TilePos cell, bool againstPlayer) {
    Enemy* other = againstPlayer ? static_cast<Enemy*>(player) : combatrules::chasedActor(*this);
    return other && combatrules::besideCell(cell, other->nextTilePos);
}

void GameScene::enemyReMigawari(bool redraw) {
    Hud& hud = *Hud::getInstance();
    chaseTarget.reset();
    if (redraw) {
        for (const ActorHandle& handle : actorsNow()) {
            Enemy* actor = handle;
            if (actor && actor->hitPoints != 0 && (actor->decoyState == 1 || actor->decoyState == 2)) {
                changeSprite("obj_000_6_1.png", actor);
            }
        }
    }
    // With no decoy on the floor the chase falls back to the player.
    Enemy* decoy = combatrules::chooseChaseTarget(hud.floorMonsters);
    chaseTarget = decoy ? decoy : static_cast<Enemy*>(player);
}

void GameScene::enemyRePos(Enemy* actor, TilePos cell) {
    if (!actor || !mapLayer) return;
    // A column of 0 stands for "no cell given": a random cell is drawn, and if that also gives 0
    // the actor stays where it is.
    if (cell.x == 0) cell = mapLayer->pointRandom(false, false, true);
    if (cell.x == 0) cell = actor->tilePos;
    actor->tilePos = cell;
    actor->nextTilePos = cell;
    actor->chaseGoal = cell;
    actor->stepTargetPos = mapLayer->tileCoordDecoord(cell, false, true);
    actor->setPosition(actor->stepTargetPos.toVec2());
    // The room must be updated before the branch below, because both the map update and
    // hakkakuEnemy() depend on it.
    actor->roomIndex = mapLayer->roomNumber(cell);
    if (player.names(actor)) {
        const bool inRoom = actor->roomIndex >= 0;
        mapLayer->isRoomInOut(cell);
        mapLayer->updateBack(PixelPos(actor->getPosition()), false);
        mapLayer->updateClipper(true);
        mapLayer->hudMapUpdate(cell, inRoom, 1, actor->facing);
    } else {
        hakkakuEnemy(actor);
    }
}

void GameScene::enemyStop(Enemy* actor) {
    if (!actor) return;
    actor->nextTilePos = actor->tilePos;
    actor->chaseGoal = actor->tilePos;
    if (mapLayer) {
        actor->stepTargetPos = mapLayer->tileCoordDecoord(actor->tilePos, false, true);
        actor->setPosition(actor->stepTargetPos.toVec2());
    }
    // A pending attack that has this actor as striker or target is dropped together with its wait;
    // attacks between others go on.
    if (attackPending && (actingUnit.names(actor) || actionTarget.names(actor))) {
        actingUnit.reset();
        actionTarget.reset();
        attackPending = false;
        waitHundredths = 0;
    }
}
