// The bolts that move a unit: knocked back, swapped with its zapper, warped
// to a random cell, put to sleep beside the stairs, pulled in front of the
// hero. A unit on its way is hidden until its picture arrives, and only that
// sequence hands the turn on.

#include <functional>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "items/bolt_handlers.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace itemeffect {

namespace {

constexpr int kKnockBack = 1402;
constexpr int kFarKnockBack = 1422;
constexpr int kSwap = 1413;
constexpr int kWarp = 1415;
constexpr int kStairsSleep = 1423;
constexpr int kRiverRing = 1713;
constexpr int kFallRing = 1728;
constexpr int kSleepMark = 17;
constexpr int kFixturePose = 6;
constexpr int kCopyZ = 10;
constexpr float kCopyScale = 2.5f;
constexpr float kSwapSeconds = 0.2f;
constexpr float kWarpOutSeconds = 0.3f;
constexpr float kDropInSeconds = 0.38f;
constexpr float kDropInRest = 0.2f;
constexpr float kDropInHeight = 600.0f;
constexpr float kDropInRate = 30.0f;
constexpr float kKillEndExtra = 0.22f;
constexpr float kPullEnd = 0.4f;
constexpr int kCheckOnly = 10;  // a knock-back that only judges the ground
constexpr int kLongestPull = 9;

// Finds the minimap tile by the unit's present cell, so it has to run before `enemyRePos` changes
// that cell; afterwards the old marker would stay behind.
void clearMarker(GameScene& scene, const Enemy& unit) {
    if (scene.mapLayer && scene.mapLayer->hudEnemyLayer)
        scene.mapLayer->hudEnemyLayer->removeTileAt(maprules::layerCell(unit.tilePos));
}

// The unit's picture on the map, above the actors.
engine::Sprite* copyOf(GameScene& scene, const Enemy& unit) {
    // A fixture has one pose whatever its facing. The map layer must exist, and it owns the
    // returned picture: a caller that needs the picture later holds its own reference.
    const int pose = unit.isFixture ? kFixturePose : unit.facing;
    engine::Sprite* copy =
        engine::Sprite::createWithSpriteFrameName(Enemy::frameName(GameScene::nameFile(&unit), pose, 1));
    copy->setPosition(unit.stepTargetPos.toVec2());
    copy->setScale(kCopyScale);
    copy->setAliased(true);
    scene.mapLayer->addChild(copy, kCopyZ);
    return copy;
}

// The unit comes down from above onto the cell it was put on, shows again
// and `then` hands the turn on.
void dropIn(GameScene& scene, Enemy& unit, const std::function<void()>& then) {
    unit.setVisible(false);
    engine::RefPtr<engine::Sprite> copy(copyOf(scene, unit));
    // The target is read straight away, so the unit must have been put on its new cell before this
    // function is called.
    const engine::Vec2 target = unit.stepTargetPos.toVec2();
    copy->setPosition(target + engine::Vec2(0, kDropInHeight));
    copy->runAction(engine::EaseOut::create(engine::MoveTo::create(kDropInSeconds, target), kDropInRate));
    const ActorHandle landing(&unit);
    // The wait is 0.38 seconds of fall plus 0.2 of rest, 0.58 in all. `then` runs even if the unit
    // has gone meanwhile; otherwise the turn would stop here.
    scene.after("dropIn", kDropInSeconds + kDropInRest, [copy, landing, then] {
        copy->removeFromParent();
        if (Enemy* u = landing) u->setVisible(true);
        then();
    });
}

}  // namespace

// ------------------------------------------------------------- knock-back

Ending knockBack(Call& c) {
    Enemy& u = c.unit;
    const bool far = c.item.itemId == kFarKnockBack;
    // Both stay 0 for anyone but the hero, so a monster gets neither the halved damage nor the
    // hold further down.
    int near = 0;
    int wide = 0;
    if (c.onHero()) {
        u.stepFlag = true;
        near = c.hud.abilityPercent(1, kKnockBack);
        wide = c.hud.abilityPercent(1, kFarKnockBack);
    }
    const int cells = far ? 0 : 8;
    int damage = far ? 5 : 10;
    int kind = 6;
    if (!far && u.element1 == kKnockBack) {
        damage = 25;
        kind = 11;
    }
    // Only the resistance that matches the bolt halves the damage, rounded down: 10 becomes 5, the
    // far bolt's 5 becomes 2, and 25 becomes 12.
    const int guard = far ? wide : near;
    if (guard != 0) {
        damage /= 2;
        c.scene.effectMake(EffectId::Resisted, u.getPosition(), c.item.itemId, nullptr);
    }
    c.scene.enemyDamage(&u, damage, kind);
    // Damage comes before the flight, so a unit killed by it is not thrown as well.
    if (u.hitPoints == 0) {
        // The fall is played by the frame loop; the turn waits for it.
        c.endDelay = c.hud.baseWaitSeconds + kKillEndExtra;
        return Ending::Common;
    }
    // Either resistance keeps the hero in place, even the one that does not match this bolt and so
    // left the damage whole.
    const bool held = near != 0 || wide != 0;
    if (!c.onHero()) {
        say(c, textf("text_61", c.name(), damage));
    } else if (held) {
        say(c, textf("text_294", c.name(), damage));
    } else {
        say(c, textf("text_62", c.name(), damage));
    }
    c.scene.enemyStop(&u);
    if (!held) {
        c.scene.enemyHukitoba(&u, cells, c.item.flightDir);
        // The flight goes on with the turn by itself; the common ending on top of it would advance
        // the turn twice.
        return Ending::OwnContinuation;
    }
    // Only a held hero gets here. The step flag raised at the start is taken back, as no flight
    // follows.
    u.stepFlag = false;
    return Ending::Common;
}

// --------------------------------------------------------- swapping places

namespace {

// The hero who took part stands on what holds him up, or the landing rules
// move him off it; either way one call goes on with the turn.
void afterSwap(GameScene& scene, bool heroTookPart) {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = scene.player;
    if (heroTookPart && hero && scene.mapLayer) {
        // Tested as his own mover, or he would count as the cell's occupant.
        const int ground = scene.mapLayer->collisionMap(hero, hero->tilePos, 0, false, false, false);
        const bool stands = ground == CollisionResult::Free || ground == TerrainKind::ItemObject;
        // Either ring lets him stay on ground that would not hold him otherwise. The landing check
        // takes over the turn, so the `return` keeps `turnNext` from being scheduled too.
        if (!stands && !heroGuarded(hud, 0, kRiverRing) && !heroGuarded(hud, 0, kFallRing)) {
            scene.enemyHukitoba(hero, kCheckOnly, 1);
            return;
        }
    }
    scene.after("turnNext", hud.baseWaitSeconds, [&scene] { scene.turnNext(); });
}

}  // namespace

Ending swap(Call& c) {
    if (c.onHero() && heroGuarded(c.hud, kSwap, 0)) return resist(c, kSwap, textf("text_280", c.name()));
    Enemy* other = c.scene.actingUnit;
    // A swap needs two different units and a map to draw on; a unit hit by its own bolt counts as
    // a failure.
    if (!other || other == &c.unit || !c.scene.mapLayer) {
        c.scene.failedMessage();
        return Ending::Common;
    }
    Enemy& u = c.unit;
    say(c, textf("text_39", other->unitName, u.unitName));
    const bool heroTookPart = c.onHero() || c.scene.player.names(other);
    // The hero leaves his cell, so being trapped there ends, whether he zapped or was hit.
    if (Enemy* hero = c.scene.player; hero && heroTookPart) hero->trappedTurns = 0;
    u.setVisible(false);
    other->setVisible(false);
    clearMarker(c.scene, u);
    c.hud.soundEffect("se_warp.wav");
    // This picture is removed by the delayed call and therefore needs a reference. The other one
    // removes itself at the end of its own sequence.
    engine::RefPtr<engine::Sprite> unitCopy(copyOf(c.scene, u));
    engine::Sprite* otherCopy = copyOf(c.scene, *other);
    unitCopy->runAction(engine::MoveTo::create(kSwapSeconds, other->stepTargetPos.toVec2()));
    otherCopy->runAction(engine::Sequence::create(engine::MoveTo::create(kSwapSeconds, u.stepTargetPos.toVec2()),
                                                  engine::RemoveSelf::create(true)));
    c.hud.oneShotFlag = 1;
    GameScene& scene = c.scene;
    const ActorHandle a(&u);
    const ActorHandle b(other);
    // Both units are held by handle because either may vanish during the flight. Places are
    // exchanged only if both are left; a lone survivor just becomes visible again where it was.
    scene.after("swapPlaces", kSwapSeconds, [&scene, unitCopy, a, b, heroTookPart] {
        unitCopy->removeFromParent();
        Enemy* unit = a;
        Enemy* zapper = b;
        if (unit && zapper) {
            // Saved first because the first `enemyRePos` overwrites it. Without the copy the
            // zapper would be sent to the cell it already stands on.
            const TilePos former = unit->tilePos;
            unit->setVisible(true);
            zapper->setVisible(true);
            scene.enemyRePos(unit, zapper->tilePos);
            scene.enemyRePos(zapper, former);
        } else if (unit || zapper) {
            (unit ? unit : zapper)->setVisible(true);
        }
        // Called whatever became of the two units, as nothing else carries the turn on after a
        // swap.
        afterSwap(scene, heroTookPart);
    });
    return Ending::OwnContinuation;
}

// ----------------------------------------------------------------- warping

namespace {

// After the warp of the hero or a monster: the hero's own zap, or nobody's
// (a fall at the end of a knock-back), ends the turn; a monster's zap goes on
// with the monsters' round.
void afterWarp(GameScene& scene, bool endsTurn) {
    if (endsTurn) {
        scene.turnNext();
    } else {
        scene.turnStart2();
    }
}

}  // namespace

Ending warp(Call& c) {
    // On a fixed map the bolt fails for everyone, before any guard is looked at.
    if (c.hud.fixedMapType != 0) {
        c.scene.failedMessage();
        return Ending::Common;
    }
    if (c.onHero() && heroGuarded(c.hud, kWarp, 0)) return resist(c, kWarp, textf("text_278", c.name()));
    // Who zapped is read here because `actingUnit` is reset below, before the delayed steps that
    // need the answer.
    Enemy* acting = c.scene.actingUnit;
    const bool byHero = acting && c.scene.player.names(acting);
    const bool bySomebody = acting != nullptr;
    Enemy& u = c.unit;
    if (!c.item.warpsQuietly) say(c, textf("text_29", c.name()));
    c.hud.uiMode = UiMode::TurnRunning;
    c.scene.enemyStop(&u);
    c.scene.actingUnit.reset();
    GameScene& scene = c.scene;
    const ActorHandle who(&u);
    if (c.onHero()) {
        scene.pendingPrompt = 0;
        scene.pendingFootMenu = 0;
        c.hud.dashStopRequest = true;
        u.trappedTurns = 0;
        scene.warpEffect(&u);
        // True for the hero's own zap and when nobody is acting, false for a monster's: only then
        // does the round go on with `turnStart2`.
        const bool endsTurn = byHero || !bySomebody;
        scene.after("warpOut", kWarpOutSeconds, [&scene, who, endsTurn] {
            Enemy* hero = who;
            // If the hero is gone the turn is still handed on, without the drop.
            if (!hero) {
                afterWarp(scene, endsTurn);
                return;
            }
            // An empty position asks for a random cell. The move comes before `dropIn`, which
            // reads the landing point from the unit.
            scene.enemyRePos(hero, TilePos());
            Hud::getInstance()->soundEffect("se_warp.wav");
            dropIn(scene, *hero, [&scene, endsTurn] { afterWarp(scene, endsTurn); });
        });
        return Ending::OwnContinuation;
    }
    // A monster gets no drop from above: its marker goes, and after 0.3 seconds it simply appears
    // on its new cell.
    clearMarker(scene, u);
    scene.warpEffect(&u);
    const bool endsTurn = byHero || !bySomebody;
    scene.after("warpOut", kWarpOutSeconds, [&scene, who, endsTurn] {
        if (Enemy* unit = who) {
            unit->setVisible(true);
            scene.enemyRePos(unit, TilePos());
        }
        afterWarp(scene, endsTurn);
    });
    return Ending::OwnContinuation;
}

// ------------------------------------------------- asleep beside the stairs

Ending stairsSleep(Call& c) {
    if (c.onHero() && heroGuarded(c.hud, kStairsSleep, 0)) return resist(c, kWarp, textf("text_279", c.name()));
    say(c, textf("text_45", c.name()));
    // Without a map the message is all that happens.
    if (!c.scene.mapLayer) return Ending::Common;
    Enemy& u = c.unit;
    GameScene& scene = c.scene;
    MapTile& map = *scene.mapLayer;
    const TilePos stairs = map.tileCoordDecoord(c.hud.stairsPos, false, false);
    const ActorHandle who(&u);
    if (c.onHero()) {
        // The hero sleeps 15 turns, a monster 9999, which in practice lasts until something wakes
        // it.
        mark(c, kSleepMark);
        u.sleepTurns = 15;
        Enemy* acting = scene.actingUnit;
        const bool ownZap = acting && scene.player.names(acting);
        scene.actingUnit.reset();
        u.trappedTurns = 0;
        scene.warpEffect(&u);
        scene.after("warpOut", kWarpOutSeconds, [&scene, who, stairs, ownZap] {
            Enemy* hero = who;
            if (!hero || !scene.mapLayer) {
                afterWarp(scene, ownZap);
                return;
            }
            // The hero's cell is chosen only now, after the wait, so it reflects the floor as it
            // is then. A monster's is chosen before the wait.
            scene.enemyRePos(hero, scene.mapLayer->pointPutEnemy(stairs, hero));
            Hud::getInstance()->soundEffect("se_warp.wav");
            dropIn(scene, *hero, [&scene, ownZap] { afterWarp(scene, ownZap); });
        });
        return Ending::OwnContinuation;
    }
    scene.warpEffect(&u);
    mark(c, kSleepMark);
    u.sleepTurns = 9999;
    scene.enemyStop(&u);
    scene.gameCountZero(&u);
    clearMarker(scene, u);
    const TilePos bed = map.pointPutEnemy(stairs, &u);
    scene.after("warpOut", kWarpOutSeconds, [&scene, who, bed] {
        if (Enemy* unit = who) {
            unit->setVisible(true);
            scene.enemyRePos(unit, bed);
        }
        // Unlike the hero's branch, this one goes to `turnNext` whoever zapped.
        scene.turnNext();
    });
    return Ending::OwnContinuation;
}

// ------------------------------------------------------------------ pulling

// The cell in front of the hero where the unit may stand, or the nearest one
// beyond it on the same line; (0, 0) when a wall or the unit comes first.
TilePos pullCell(GameScene& scene, const Enemy& unit) {
    const Enemy* hero = scene.player;
    if (!hero || !scene.mapLayer) return TilePos();
    MapTile& map = *scene.mapLayer;
    // The line follows the hero's facing and not the direction to the unit. With him at (5, 5) and
    // a step of (1, 0), the cells tried are (6, 5), (7, 5) and on to (14, 5).
    const TilePos step = MapTile::flipAddPoint(hero->facing, 0);
    TilePos cell = hero->tilePos;
    for (int k = 0; k < kLongestPull; ++k) {
        cell = cell + step;
        // Reaching the unit before any free cell gives its own cell, so it stays put and the pull
        // still counts as done.
        if (cell == unit.tilePos) return cell;
        // Two separate tests: a cell that fails this one ends the search, while one that fails the
        // next, or holds a unit, is merely passed over for the cell behind it.
        if (map.collisionMap(nullptr, cell, 0, false, true, false) != CollisionResult::Free) return TilePos();
        const bool open = map.collisionMap(nullptr, cell, 0, false, false, true) == CollisionResult::Free;
        if (open && !Hud::getInstance()->isEnemyCollision(cell)) return cell;
    }
    return TilePos();
}

Ending pullUnit(Call& c) {
    if (c.onHero()) {
        c.scene.failedMessage();
        return Ending::Common;
    }
    const TilePos cell = pullCell(c.scene, c.unit);
    // An x of 0 is the sign for no cell, so the unit is left untouched.
    if (cell.x == 0) {
        c.scene.failedMessage();
        return Ending::Common;
    }
    // The common ending is held back 0.4 seconds to give the pull time to play.
    c.endDelay = kPullEnd;
    c.scene.hikiyose(&c.unit, cell, false);
    say(c, textf("text_281", c.name()));
    return Ending::Common;
}

}  // namespace itemeffect
