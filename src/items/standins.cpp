// Stand-ins for item effects until their own files replace this one: the
// transformation only changes the form, most bolts do nothing yet, and the
// floor's water and items stay put.

#include <algorithm>
#include <cmath>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "hud/ItemLedger.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/PlacingRules.h"
#include "platform/Random.h"
#include "hud/Hud.h"
#include "items/blast_rules.h"
#include "items/effect_call.h"
#include "map/MapTile.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

void GameScene::henge(bool silent, bool toMonster, int monsterKind) {
    Enemy* hero = player;
    if (!hero) return;
    hero->monsterKind = toMonster ? monsterKind : 0;
    // A new form brings its borrowed special and lifts the seal.
    if (toMonster) {
        const Enemy* form = Enemy::createEnemy(monsterKind);
        hero->unitName = form->unitName;
        hero->specialKind = form->specialKind;
        hero->critChance = form->critChance;
        hero->specialSeal = 0;
    }
    if (!silent && !toMonster && monsterKind == 0) turnNext();
}

namespace {

constexpr int kWarpWand = 1415;
constexpr int kKnockBackWand = 1402;

}  // namespace

// The bolts that move, change or make things act once their own code comes;
// until then they do nothing, but the warp bolt puts its unit on a free cell
// and the knock-back bolt flies it, as the turn relies on.
itemeffect::Ending itemeffect::stillToCome(Call& c) {
    if (c.item.itemId == kWarpWand) {
        c.scene.enemyRePos(&c.unit, TilePos());
        return Ending::Common;
    }
    if (c.item.itemId == kKnockBackWand) {
        c.scene.enemyHukitoba(&c.unit, 0, c.item.flightDir);
        return Ending::OwnContinuation;
    }
    c.scene.failedMessage();
    return Ending::Common;
}

// The screen fade around them goes on with the turn.
void GameScene::mizuGare() {}
void GameScene::hikiyoseBook() {}
