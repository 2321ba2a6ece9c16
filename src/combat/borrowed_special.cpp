// The transformed hero's shot command: the special of the monster he has
// become, prepared as the attack choice prepares a monster's and played by the
// attack player, or thrown and fired directly. It costs 20 satiety.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/special_handlers.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace {

constexpr int kSpecialCost = 20;
constexpr int kFailedSpecial = 18;

// Cells searched along the facing for a target; 0: the special acts on the hero.
int reachOf(int kind, const Enemy& hero) {
    switch (kind) {
        // Inside a room the search runs ten cells ahead; with a negative roomIndex it tries just
        // the adjacent cell.
        case 2: return hero.roomIndex >= 0 ? 10 : 1;
        case 27: return 2;
        case 15:
        case 16:
        case 17:
        case 22:
        case 24:
        case 28:
        case 31:
        case 38: return 1;
        case 19:
        case 26:
        case 29:
        case 32:
        case 34:
        case 36: return 0;
        default: return -1;  // not a special the hero can borrow
    }
}

bool isBolt(int kind) { return kind == 30 || kind == 35 || kind == 37; }

}  // namespace

void GameScene::playerSpecial() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero) return;
    pendingFootMenu = 0;
    // The refusal is still played as an attack: with kind 18 and no target, enemyAttack goes to
    // failedSpecial, which cancels the lunge and schedules attackEnd. No satiety is taken.
    if (hero->satiety < kSpecialCost || hero->specialSeal != 0) {
        playerStepped = false;
        hud.uiMode = UiMode::Attack;
        actingUnit = hero;
        actionTarget.reset();
        attackKind = kFailedSpecial;
        hud.soundEffect("se_huuin.wav");
        enemyAttack();
        return;
    }
    const int kind = hero->specialKind;
    // Thrown kinds and bolts go straight to their own handlers and pay here, without the target
    // search or enemyAttack.
    if (combat::thrownItemOf(kind) != 0) {
        hud.uiMode = UiMode::Throwing;
        combat::throwItemSpecial(*this, hero, kind);
        attackKind = kind;
        hero->satiety -= kSpecialCost;
        return;
    }
    if (isBolt(kind)) {
        actingUnit = hero;
        hud.uiMode = UiMode::SpecialAttack;
        if (dashMode) hud.dashStopRequest = true;
        attackKind = kind;
        combat::boltSpecial(*this, hero, kind, true);
        hero->satiety -= kSpecialCost;
        return;
    }
    const TilePos step = MapTile::flipAddPoint(hero->facing, 0);
    const TilePos front = hero->tilePos + step;
    // Kind 28 also needs the cell beyond the front one: from (5,5) with step (1,0) it tests (7,5).
    // A nonzero collision gives an ordinary attack before any satiety is spent.
    if (kind == 28 && (!mapLayer || mapLayer->collisionMap(hero, front + step, 0, false, false, false) != 0)) {
        playerAttack();
        return;
    }
    const engine::Vec2 frontPixel = mapLayer ? mapLayer->tileCoordDecoord(front, false, true).toVec2() : hero->getPosition();
    if (kind == 22 || kind == 24) {
        hud.soundEffect("se_power_down_1.wav");
        effectMake(16, frontPixel, kind, nullptr);
    } else if (kind == 31) {
        effectMake(16, frontPixel, 2, nullptr);
        hud.soundEffect("se_para.wav");
    }
    const int reach = reachOf(kind, *hero);
    if (reach < 0) {
        playerAttack();
        return;
    }
    attackKind = kind;
    // The check at the top assures at least 20 satiety, so this cannot go negative.
    hero->satiety -= kSpecialCost;
    playerStepped = false;
    hud.uiMode = UiMode::Attack;
    actingUnit = hero;
    actionTarget.reset();
    TilePos cell = front;
    // The front cell is searched without a collision test, but each further cell must pass
    // collisionMap first, so an obstacle ends the search. Units are matched by nextTilePos, not
    // tilePos.
    for (int n = 0; n < reach && !actionTarget; ++n) {
        for (Enemy* unit : hud.floorMonsters) {
            if (unit->nextTilePos == cell && unit != hero) {
                actionTarget = unit;
                break;
            }
        }
        if (actionTarget) break;
        cell = cell + step;
        if (!mapLayer || mapLayer->collisionMap(hero, cell, 0, false, true, false) != 0) break;
    }
    if (hero->speedState == SpeedState::Fast && hero->actionsLeft <= 0) fastTurnOver = true;
    // With a reach but nobody found the cost comes back, 50 to 30 to 50, and enemyAttack plays
    // just the lunge. Kinds of reach 0 stay charged, because selfSpecial runs without a target.
    if (reach > 0 && !actionTarget) hero->satiety += kSpecialCost;
    enemyAttack();
}
