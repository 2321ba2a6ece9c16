// Stand-ins for item effects until their own files replace this one: the
// transformation only changes the form, and worn equipment reveals nothing and
// never starts a knock-back.

#include "catalogue/Enemy.h"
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
