// Stand-ins for item effects until their own files replace this one: the
// transformation only changes the form, worn equipment reveals nothing and
// never starts a knock-back, and area damage knows only the wide weapon.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "scene/GameScene.h"

void GameScene::henge(bool silent, bool toMonster, int monsterKind) {
    Enemy* hero = player;
    if (!hero) return;
    hero->monsterKind = toMonster ? monsterKind : 0;
    if (!silent && !toMonster && monsterKind == 0) turnNext();
}

bool GameScene::soubi(bool, bool) { return false; }

// Item effects are not played yet; with byMonsterOrArea the caller goes on
// itself, otherwise the turn does.
void GameScene::itemKouka2(Enemy*, Item*, bool, bool, bool, bool byMonsterOrArea) {
    if (byMonsterOrArea) return;
    turnNext();
}

// The hero's wide weapon: one plain blow per gathered actor, front to back,
// a short pause between them, then the attack ends. The weapon stays worn.
void GameScene::rangeDamage(Item* item, int kind) {
    while (!areaTargets.empty() && !areaTargets.front()) areaTargets.erase(areaTargets.begin());
    if (areaTargets.empty()) {
        attackEnd();
        return;
    }
    const float pause = areaTargets.size() == 1 ? 0.11f : 0.2f;
    actionTarget = areaTargets.front();
    enemyAttackHit(0);
    areaTargets.erase(areaTargets.begin());
    if (sceneLock != 0) return;
    engine::RefPtr<Item> held(item);
    after("rangeDamage", Hud::getInstance()->baseWaitSeconds / 2 + pause,
          [this, held, kind] { rangeDamage(held.get(), kind); });
}

// Nothing is dropped yet; the turn goes on as after a put-down.
void GameScene::playerPut() { turnNext(); }
