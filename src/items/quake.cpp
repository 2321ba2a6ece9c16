// The floor's quake when the hero stays past its time limit: two warnings,
// then the last stage, in which the ground rumbles and caves in under him,
// takes half his hit points and some of his things, and drops him to the next
// floor.

#include <algorithm>
#include <cmath>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/quake_table.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kRumbleEffect = 6;
constexpr int kRumbleParam = 18;
constexpr int kHurtFlash = -11;
constexpr int kFallMessageKind = 50;
constexpr int kLostSpriteZ = 5;
constexpr float kSpriteScale = 2.5f;
constexpr float kJumpHeight = 25.0f;

bool heldByStatus(const Enemy& hero) {
    return hero.paralysisTurns != 0 || hero.frozenTurns != 0 || hero.sleepTurns != 0 || hero.berserkTurns != 0;
}

void freePad(GameScene& scene, Hud& hud) {
    scene.inputLocked = false;
    scene.changeBtn(engine::Vec2(), 2);
    hud.btnONOFF(true);
}

// The whole shake in frames: each move lasts its own whole number of frames,
// so the quake's next step comes when the last move ends.
float shakeSeconds(float moveSeconds) {
    const float frames = std::round(moveSeconds * 60.0f);
    return 8.0f * frames / 60.0f;
}

void shake(GameScene& scene, int stage, float t) {
    const engine::Vec2 p = scene.getPosition();
    const float s = static_cast<float>(stage);
    std::vector<engine::Action*> moves;
    for (float dy : quaketable::kShakeDrops) {
        moves.push_back(engine::MoveTo::create(t, p + engine::Vec2(0, dy * s)));
        moves.push_back(engine::MoveTo::create(t, p));
    }
    scene.runAction(engine::Sequence::create(moves));
}

void rumble(GameScene& scene, Hud& hud, Enemy& hero) {
    hero.hurtTimer = kHurtFlash;
    const int rx = platform::roll(30);
    const int ry = platform::roll(30);
    const engine::Vec2 at = hero.getPosition() + engine::Vec2(static_cast<float>(rx - 14), static_cast<float>(ry - 14));
    scene.effectMake(kRumbleEffect, at, kRumbleParam, nullptr);
    hud.soundEffect("se_break_3.wav");
    GameScene* s = &scene;
    scene.after("quakeMap2", quaketable::kRumbleSeconds, [s] { s->quakeMap2(); });
}

// The ground gives way under the hero: half his hit points, and the shop
// takes back what he has not paid for. True when that pause takes this step.
bool caveIn(GameScene& scene, Hud& hud, Enemy& hero) {
    if (MapTile* map = scene.mapLayer) {
        for (const quaketable::CaveInRow& row : quaketable::kCaveIn) {
            const engine::Vec2 at = maprules::layerCell(hero.tilePos + MapTile::flipAddPoint(row.direction, 0));
            if (map->backLayer) map->backLayer->setTileGID(static_cast<uint32_t>(row.gid), at);
            if (map->frontLayer) map->frontLayer->removeTileAt(at);
            if (map->overLayer) map->overLayer->removeTileAt(at);
        }
    }
    hud.soundEffect("se_explosion.wav");
    const int d = hero.hitPoints / 2;
    if (d > 0) scene.enemyDamage(&hero, d, 0);
    hud.auxValue = d;
    hero.hurtTimer = kHurtFlash;
    scene.shopItemBoshu();
    // The take-back marks the topic: its message gets a pause of its own.
    if (hud.dialogTopic == 0) return false;
    hud.labelMake(LocalizedString("text_182"), 0);
    GameScene* s = &scene;
    scene.after("quakeMap2", quaketable::kCaveInPauseSeconds, [s] { s->quakeMap2(); });
    return true;
}

// One unworn thing falls away into the cracks; false when none is left.
bool loseOne(GameScene& scene, Hud& hud, Enemy& hero) {
    hero.hurtTimer = kHurtFlash;
    Item* picked = scene.randomPouch(1);
    if (!picked) return false;
    const engine::RefPtr<Item> item(picked);
    // Whatever is worn inside it stays the hero's to wear no longer.
    for (Item* inside : item->potContents) {
        if (inside->isEquipped) hud.itemReEquip(inside);
    }
    hud.soundEffect("se_put.wav");
    hud.labelMake(textf("text_183", hud.nameItem(item.get())), 0);
    hud.itemRemove(item.get());
    itemledger::removed(itemledger::Reason::Lost, *item);
    if (MapTile* map = scene.mapLayer) {
        engine::Sprite* falling = engine::Sprite::createWithSpriteFrameName(Item::groupFrameName(item->itemCategory));
        falling->setPosition(hero.getPosition());
        falling->setScale(kSpriteScale);
        falling->setAliased(true);
        map->addChild(falling, kLostSpriteZ);
        const engine::Vec2 below = map->tileCoordDecoord(hero.tilePos + TilePos(0, 1), false, false).toVec2();
        falling->runAction(engine::Sequence::create(
            engine::JumpTo::create(quaketable::kLostItemJumpSeconds, below, kJumpHeight, 1),
            engine::RemoveSelf::create(true)));
    }
    GameScene* s = &scene;
    scene.after("quakeMap2", quaketable::kLostItemJumpSeconds, [s] { s->quakeMap2(); });
    return true;
}

}  // namespace

void GameScene::quakeMap() {
    Hud& hud = *Hud::getInstance();
    pendingPrompt = 0;
    pendingFootMenu = 0;
    pendingPouchReopen = 0;
    hud.dialogTopic = 0;
    hud.auxValue = 0;
    hud.oneShotFlag = 0;
    hud.soundEffect("se_quake.wav");
    hud.quakeStage = std::min(hud.quakeStage + 1, quaketable::kLastStage);
    hud.uiMode = UiMode::FloorQuake;
    touchedButton = 0;
    heldCommand = 0;
    dashStop();
    if (const Enemy* hero = player; hero && !heldByStatus(*hero)) freePad(*this, hud);
    const quaketable::StageRow& row = quaketable::kStages[hud.quakeStage - 1];
    hud.labelMake(LocalizedString(row.message), 0);
    shake(*this, row.stage, row.moveSeconds);
    after("quakeMap2", shakeSeconds(row.moveSeconds), [this] { quakeMap2(); });
}

void GameScene::quakeMap2() {
    Hud& hud = *Hud::getInstance();
    if (hud.quakeStage < quaketable::kLastStage) {
        hud.uiMode = UiMode::Free;
        // The quake trap began it mid-turn: the turn it held goes on, once.
        if (turnHeld()) {
            hud.uiMode = UiMode::TurnRunning;
            releaseHold(0);
        }
        return;
    }
    Enemy* hero = player;
    if (!hero) return;
    const int n = hud.oneShotFlag + 1;
    hud.oneShotFlag = n;
    if (n <= quaketable::kLastRumble) {
        rumble(*this, hud, *hero);
        return;
    }
    if (n == quaketable::kCaveInStep && caveIn(*this, hud, *hero)) return;
    if (n <= quaketable::kLastLossStep && loseOne(*this, hud, *hero)) return;
    after("quakeMap3", quaketable::kFallSeconds, [this] { quakeMap3(); });
}

void GameScene::quakeMap3() {
    Hud& hud = *Hud::getInstance();
    freePad(*this, hud);
    // The floor change takes the turn: nothing of this floor's turn goes on.
    waitHundredths = 0;
    pendingContinuation = 0;
    hud.uiMode = UiMode::StairPrompt43;
    stairDownUp(false);
    hud.labelMake(textf("text_185", hud.auxValue), kFallMessageKind);
    hud.soundEffect("se_pitfall.wav");
}
