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

void GameScene::enemyAttackSet2(Enemy* actor, bool probeOnly, bool friendSide, bool attackNow, bool resetKind) {
    if (!actor) return;
    Hud& hud = *Hud::getInstance();
    if (resetKind) attackKind = 0;
    if (hud.inTown) return;
    if (actor->aiMode == kCorridorKeeper && actor->roomIndex == -1) return;
    const int d = platform::roll(100);
    if (actor->aiMode == kHalfHearted && d <= 49) return;
    const bool h34 = actor->specialKind == 34 && d <= 19;
    const bool confused = actor->confusedTurns != 0;
    const bool berserk = actor->berserkTurns != 0;
    const bool blind = actor->blindTurns != 0;
    const bool wild = confused || berserk;
    const std::vector<ActorHandle> units = actorsNow();
    Enemy* decoy = chaseTarget;
    const bool decoyChased = decoy && decoy != actor && !player.names(decoy);

    for (int n = 0; n < 8; ++n) {
        const int scanDir = flipAttackSet(actor->facing, n);
        const TilePos cell = actor->tilePos + MapTile::flipAddPoint(scanDir, 0);
        bool taken = false;
        for (const ActorHandle& handle : units) {
            Enemy* u = handle;
            if (!u) continue;
            const bool eligible = (u != actor && u->hitPoints != 0 && !u->invisibleLook && actor->aiMode != kHarmless);
            if (!eligible && !h34) continue;
            if (u->orderMode == OrderMode::Inert) continue;
            if (!(u->isFriend || wild || blind || friendSide || chaseTarget.names(u) || h34)) continue;
            if (friendSide && !h34) {
                if (u->aiMode == AiMode::Shopkeeper && !wild) continue;
                if (u->decoyState != 0 || u->monsterKind == kBreakableFixture) continue;
                if (u->isFriend && !wild) continue;
            }
            const int kindBefore = attackKind;
            int dir = scanDir;
            bool special = false;
            const float range = distance(actor->tilePos, u->nextTilePos);
            const bool sameRoom = actor->roomIndex >= 0 && actor->roomIndex == u->roomIndex;
            const int sk = actor->specialKind;
            if (actor->specialSeal == 0 && !wild && !blind) {
                if (sk == 37 && (range < 11 || sameRoom) && d > 49) {
                    const int dx = static_cast<int>(u->nextTilePos.x - actor->tilePos.x);
                    const int dy = static_cast<int>(u->nextTilePos.y - actor->tilePos.y);
                    const int line = combat::lineDirection(dx, dy);
                    MapTile* map = mapLayer;
                    auto blocked = [map](const TilePos& c) {
                        return map && map->collisionMap(nullptr, c, 0, false, true, false) != 0;
                    };
                    if (line != 0 && combat::lineClear(actor->tilePos, u->nextTilePos, line, blocked)) {
                        dir = line;
                        attackKind = 37;
                        special = true;
                    }
                }
                if (sk == 32 && range >= 2.0f && range < 2.5f && !isRinsetuCheck(actor, actor->isFriend)) {
                    attackKind = 32;
                    special = true;
                }
                if (sk == 34 && range < 2.0f && h34) {
                    if (u->hitPoints < u->maxHitPoints && u->isFriend == actor->isFriend) {
                        attackKind = 34;
                        special = true;
                    } else {
                        return;
                    }
                }
                if (sameRoom || range < 2.0f) {
                    if ((sk == 2 || sk == 27) && flipThrow(actor->facing, scanDir)) {
                        if (meets(cell, scanDir, sk == 2 ? 10 : 2, u->nextTilePos) && range > 1.0f) {
                            attackKind = sk;
                            special = true;
                        }
                    } else if (isThrowKind(sk) && !(sk == 25 && u->sleepTurns > 0) &&
                               flipThrow(actor->facing, scanDir)) {
                        if (meets(cell, scanDir, 10, u->nextTilePos) && d <= (sk == 30 ? 17 : 49)) {
                            attackKind = sk;
                            special = true;
                        }
                    } else if (sk == 28 && range < 2.0f && mapLayer) {
                        const TilePos step = u->nextTilePos - actor->nextTilePos;
                        const int r = MapTile::flipSet(actor->facing, static_cast<int>(step.x), static_cast<int>(step.y));
                        const TilePos beyond = u->nextTilePos + MapTile::flipAddPoint(r, 0);
                        if (mapLayer->collisionMap(actor, beyond, 0, false, false, false) == 0) {
                            attackKind = 28;
                            special = true;
                        }
                    }
                }
            }
            if (!special) {
                if (!(u->nextTilePos == cell)) continue;
                // No blow past a wall corner.
                if (mapLayer && mapLayer->collisionMap(actor, actor->tilePos, scanDir, true, true, false) != 0) continue;
            }
            bool skip = (blind && dir != actor->facing) || (decoyChased && u->isFriend);
            if (!skip && confused) skip = platform::roll(100) <= 69;
            if (skip) {
                // A special aimed at someone passed over is not kept for the next one.
                attackKind = kindBefore;
                continue;
            }
            actor->facing = dir;
            if (friendSide && !attackNow && !h34) {
                actor->nextTilePos = actor->tilePos;
                actor->chaseGoal = actor->tilePos;
                if (mapLayer) actor->stepTargetPos = mapLayer->tileCoordDecoord(actor->tilePos, false, true);
                actor->actedThisRound = 1;
                stayDecided = true;
                return;
            }
            if (player.names(actor) && !player.names(u)) {
                playerAttack();
                return;
            }
            if (actor->specialSeal <= 1 && !wild && !blind) {
                switch (sk) {
                    case 15:
                    case 16:
                    case 17:
                        if (d > 49 && actor->specialSeal == 0) {
                            attackKind = sk;
                        } else if (sk == 15) {
                            attackKind = 18;
                        }
                        break;
                    case 18: attackKind = 18; break;
                    case 19:
                    case 26:
                        if (d <= 49 && actor->critChance == 0) attackKind = sk;
                        break;
                    case 22:
                    case 24:
                        if (d <= 19) attackKind = sk;
                        break;
                    case 31:
                        if (u->paralysisTurns == 0 && d <= 24) attackKind = sk;
                        break;
                    case 33:
                        if (d <= 32) attackKind = sk;
                        break;
                    case 38:
                        if (d <= 49) attackKind = sk;
                        break;
                    default: break;
                }
            }
            if (!probeOnly) {
                attackJustDecided = true;
                attackPending = true;
                actingUnit = actor;
                actionTarget = u;
            }
            if (actor->speedState == SpeedState::Slow) actor->slowToggle += 1;
            if (actor->speedState == SpeedState::Fast && probeOnly) {
                actor->attackedThisRound = 1;
                return;
            }
            taken = true;
            break;
        }
        if (taken && attackPending && !probeOnly) break;
    }

    if (!attackPending) {
        actor->attackedThisRound = 0;
        if (friendSide && attackNow) actor->actedThisRound = 0;
    }
    if (attackPending && dashMode) {
        // The dash gives way to the fight: everybody stands on his cell first.
        stepFramesNow = stepFrames;
        for (Enemy* unit : hud.floorMonsters) {
            if (mapLayer) unit->setPosition(mapLayer->tileCoordDecoord(unit->tilePos, false, true).toVec2());
        }
        if (Enemy* hero = player; hero && mapLayer) {
            mapLayer->updateBack(PixelPos(hero->getPosition()), false);
            mapLayer->updateClipper(true);
            const float frames = static_cast<float>(stepFramesNow - 1);
            if (frames > 0) {
                hero->stepVelocityX = (hero->stepTargetPos.x - hero->getPosition().x) / frames;
                hero->stepVelocityY = (hero->stepTargetPos.y - hero->getPosition().y) / frames;
            }
        }
    }
}
