// A unit splitting or ringing up company beside itself, and the failure line
// of an effect that could not act.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kFloorActorLimit = 50;
constexpr int kSmoke = 3;
constexpr float kSlideSeconds = 0.2f;

// Free for a new unit: open ground and nobody standing or stepping there.
bool freeForNewUnit(MapTile& map, const Hud& hud, TilePos cell) {
    if (map.collisionMap(nullptr, cell, 0, false, false, true) != 0) return false;
    for (const Enemy* unit : hud.floorMonsters) {
        if (unit->tilePos == cell || unit->nextTilePos == cell) return false;
    }
    return true;
}

}  // namespace

bool GameScene::bunretuCall(Enemy* unit, bool summon) {
    if (!unit || !mapLayer) return false;
    Hud& hud = *Hud::getInstance();
    bool made = false;
    for (int n = 0; n < 8; ++n) {
        // A bell that already rang up company says so, limit or not.
        if (hud.floorMonsters.size() >= kFloorActorLimit) return made;
        const TilePos cell = unit->tilePos + MapTile::flipAddPoint(flipAttackSet(unit->facing, n), 0);
        if (!freeForNewUnit(*mapLayer, hud, cell)) continue;
        const int kind = summon ? hud.floorEnemy() : unit->monsterKind;
        const size_t before = hud.floorMonsters.size();
        if (!mapLayer->createEnemy(kind, cell) || hud.floorMonsters.size() <= before) continue;
        Enemy* born = hud.floorMonsters.at(hud.floorMonsters.size() - 1);
        made = true;
        born->sleepTurns = 0;
        hakkakuEnemy(born);
        if (summon) {
            born->actionsLeft = 0;
            effectMake(kSmoke, born->getPosition(), 0, nullptr);
            const int roll = platform::roll(10);
            if (roll <= 7) return true;
            continue;
        }
        const engine::Vec2 home = born->getPosition();
        born->setPosition(unit->getPosition());
        born->runAction(engine::MoveTo::create(kSlideSeconds, home));
        hud.soundEffect("se_division.wav");
        hud.labelMake(textf("text_286", unit->unitName), 0);
        return true;
    }
    return made;
}

void GameScene::failedMessage() {
    Hud& hud = *Hud::getInstance();
    hud.soundEffect("se_failed.wav");
    hud.labelMake(LocalizedString("text_98"), 0);
}
