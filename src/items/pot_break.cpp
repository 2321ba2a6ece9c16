// A pot that breaks, thrown or where it lies: its contents fly out one by one
// onto free cells around the break, unpaid goods are billed, a few kinds do
// more (a blast, a trap left behind, monsters let out), and the turn goes on.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/effect_call.h"
#include "items/throw_end.h"
#include "items/throw_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "map/PlacingRules.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using throwrules::PotEnd;

constexpr int kWakeMark = 17;
constexpr int kConfusedMark = 18;
constexpr int kConfusedTurns = 11;
constexpr int kHeldInPot = 9999;
constexpr int kHeldOnFloor = 9998;
constexpr int kReleaseEffect = 3;
constexpr int kReleaseTint = 7;
constexpr int kBlastEffect = 23;
constexpr int kThrownBlast = 1420;
constexpr int kFloorBlast = 1907;
constexpr int kLeftTrap = 1900;
constexpr int kTrapOnMinimap = 246;
constexpr int kBlastPhase = 3;
constexpr int kIdentifiedKind = 149;
constexpr int kFloorPage = 3;
constexpr float kJumpHeight = 25.0f;
constexpr float kSpriteScale = 2.5f;
constexpr int kSpriteZ = 5;

// Runs when the flight ends. The content stays in the pot's list until this moment, so a pot being
// emptied still holds whatever is in the air. A clone is laid on the cell, and the ledger gets one
// entry for the clone and one against the content, which keeps its count even. Erasing drops the
// list's hold on the content while billing still reads it, so the caller must keep its own
// reference.
void contentLands(GameScene& scene, Hud& hud, Item& pot, Item& content, TilePos cell) {
    MapTile& map = *scene.mapLayer;
    hud.soundEffect("se_tubo2.wav");
    Item* clone = itemeffect::layClone(map, hud, content, cell);
    itemledger::added(itemledger::Reason::Break, *clone);
    itemledger::removed(itemledger::Reason::Break, content);
    pot.potContents.eraseObject(&content);
    itemeffect::billLanding(hud, map, scene, content, *clone);
}

// A content with nowhere to land is lost; unpaid, it goes on the bill.
void contentLost(Hud& hud, Item& pot, Item& content) {
    hud.labelMake(textf("text_26", hud.nameItem(&content)), 0);
    if (content.isShopGoods) {
        throwend::bill(hud, content, hud.shopItemPrice(&content, false, false));
        itemeffect::showShopLine(hud);
    }
    // The ledger entry and the erase come last because the message and the price above still read
    // the content. The erase also lets the caller's loop move on to the next one.
    itemledger::removed(itemledger::Reason::Lost, content);
    pot.potContents.eraseObject(&content);
}

// The first content flies out; false when it was lost at once.
bool scatterOne(GameScene& scene, Hud& hud, Item& pot, bool brokenOnFloor, PixelPos start) {
    MapTile& map = *scene.mapLayer;
    // Both ways out erase the content from the pot's list, so this reference keeps it alive until
    // the end of the call, or of the callback that copies it.
    const engine::RefPtr<Item> content(pot.potContents.at(0));
    content->setPosition(map.tileCoordDecoord(scene.impactTile, false, false).toVec2());
    TilePos cell = map.pointPut(scene.impactTile, false, false, true);
    // A full floor is treated like having no free cell, so the content is lost even if a cell was
    // found.
    if (placing::floorItemsFull(hud.floorItems.size())) cell = TilePos();
    if (cell == TilePos()) {
        contentLost(hud, pot, *content);
        return false;
    }
    // Only a picture of the category flies; the item itself is laid on the map at landing.
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(Item::groupFrameName(content->itemCategory));
    picture->setScale(kSpriteScale);
    picture->setAliased(true);
    picture->setPosition(start.toVec2());
    map.addChild(picture, kSpriteZ);
    picture->runAction(engine::JumpTo::create(throwrules::kContentSeconds,
                                              map.tileCoordDecoord(cell, false, false).toVec2(), kJumpHeight, 1));
    // The callback runs after this call has returned, so it holds the pot, the content and the
    // picture itself.
    const engine::RefPtr<Item> held(&pot);
    const engine::RefPtr<engine::Sprite> shown(picture);
    GameScene* s = &scene;
    scene.after("itemTuboWare", throwrules::kContentSeconds, [s, held, content, shown, cell, brokenOnFloor] {
        shown->removeFromParent();
        Hud& h = *Hud::getInstance();
        contentLands(*s, h, *held, *content, cell);
        // Starts the next pass only after this content has left the list, so at(0) is then the
        // next one.
        s->itemTuboWare(held.get(), brokenOnFloor);
    });
    return true;
}

// Leaves nothing in town, or when no cell is found or the item can't be created. The ledger entry
// reads the new trap as the last of floorItems, so createItem has to append there.
void leaveTrap(GameScene& scene, Hud& hud) {
    if (hud.inTown) return;
    MapTile& map = *scene.mapLayer;
    const TilePos cell = map.pointPut(scene.impactTile, false, false, false);
    if (cell == TilePos() || !map.createItem(kLeftTrap, cell, false)) return;
    itemledger::added(itemledger::Reason::Break, *hud.floorItems.back());
    if (map.hudItemLayer) map.hudItemLayer->setTileGID(kTrapOnMinimap, maprules::layerCell(cell));
}

// The pot's quantity is the number of tries, not a promised number of monsters. A try without a
// cell, at the actor cap or with a failed creation is skipped and the loop goes on. With quantity
// 3 and room for one more actor, one monster comes out and the other two tries pass. The sound
// plays once, and only if something came out.
void releaseMonsters(GameScene& scene, Hud& hud, const Item& pot, bool brokenOnFloor) {
    MapTile& map = *scene.mapLayer;
    bool any = false;
    for (int n = 0; n < pot.quantity; ++n) {
        const TilePos cell = map.pointPutEnemy(scene.impactTile, nullptr);
        // The cap is tested on each try because every monster created can bring the list closer to
        // it.
        if (cell == TilePos() || hud.floorMonsters.size() >= static_cast<size_t>(throwrules::kMostActors)) continue;
        const int kind = hud.floorEnemy();
        if (!map.createEnemy(kind, cell)) continue;
        Enemy* monster = hud.floorMonsters.back();
        monster->actionsLeft = 1;
        monster->paralysisTurns = brokenOnFloor ? kHeldOnFloor : kHeldInPot;
        monster->confusedTurns = kConfusedTurns;
        map.enemyStatusEffect(monster, kConfusedMark);
        scene.gameCountZero(monster);
        scene.effectMake(kReleaseEffect, monster->getPosition(), kReleaseTint, nullptr);
        any = true;
    }
    if (any) hud.soundEffect("se_mamono.wav");
}

void explode(GameScene& scene, Hud& hud, Item& pot, bool brokenOnFloor) {
    if (pot.identifyState == IdentifyState::Known) {
        hud.labelMake(textf("text_46", hud.nameItem(&pot)), kIdentifiedKind);
    } else {
        // The line is built before sikiBetu runs, so it carries the name the pot had until now.
        hud.labelMake(textf("text_335", hud.nameItem(&pot)), 0);
        hud.sikiBetu(pot.itemId);
    }
    // The pot is let go before the delay, so the callback takes only the flag and builds the blast
    // from impactTile.
    throwend::letGo(hud, pot, itemledger::Reason::Break);
    GameScene* s = &scene;
    scene.after("itemTuboWare", throwrules::blastDelay(hud.baseWaitSeconds), [s, brokenOnFloor] {
        MapTile& map = *s->mapLayer;
        const engine::RefPtr<Item> blast(
            Item::createItem(brokenOnFloor ? kFloorBlast : kThrownBlast,
                             map.tileCoordDecoord(s->impactTile, false, false).toVec2()));
        // The blast is an item made just for trapStart2, held by the local reference while the
        // callback runs.
        blast->isTemporaryItem = true;
        blast->itemTilePos = s->impactTile;
        s->effectMake(kBlastEffect, blast->getPosition(), 0, nullptr);
        s->trapStart2(nullptr, blast.get(), kBlastPhase, 0, 0);
    });
}

// Reached once the contents are gone. The pot is billed before letGo, while its shop state can
// still be read.
void potEmpty(GameScene& scene, Hud& hud, Item& pot, bool brokenOnFloor) {
    if (brokenOnFloor) hud.itemListPage = kFloorPage;
    if (pot.isShopGoods) {
        throwend::bill(hud, pot, hud.shopItemPrice(&pot, false, true));
        itemeffect::showShopLine(hud);
    }
    switch (throwrules::potEnd(pot.itemId, false)) {
    case PotEnd::LeavesTrap: leaveTrap(scene, hud); break;
    case PotEnd::ReleasesMonsters: releaseMonsters(scene, hud, pot, brokenOnFloor); break;
    // Returns at once because explode has already let the pot go and scheduled its own follow-up;
    // going on would let it go twice and also schedule trapStart3 or turnNext.
    case PotEnd::Explodes: explode(scene, hud, pot, brokenOnFloor); return;
    case PotEnd::Scatter:
    case PotEnd::Unbreakable: break;
    }
    throwend::letGo(hud, pot, itemledger::Reason::Break);
    GameScene* s = &scene;
    scene.after("itemTuboWare", hud.baseWaitSeconds, [s, brokenOnFloor] {
        if (brokenOnFloor) s->trapStart3();
        else s->turnNext();
    });
}

}  // namespace

// Runs once per content that lands, plus a last pass that finds the list empty. With three
// contents that all find a cell, it is entered four times, and the fourth calls potEmpty.
void GameScene::itemTuboWare(Item* pot, bool brokenOnFloor) {
    if (!pot || !mapLayer) return;
    Hud& hud = *Hud::getInstance();
    // potEmpty lets the pot go while still inside this call, so a reference is held to the end.
    const engine::RefPtr<Item> keep(pot);
    if (Enemy* target = actionTarget; target && target->sleepTurns != 0) {
        target->sleepTurns = 0;
        enemyNormal(target, kWakeMark);
    }
    // The first pass takes the pot's own cell, say (12, 7), as the impact and clears it below.
    // Later passes then leave impactTile alone, so every content scatters around the same cell.
    if (pot->itemTilePos.x != 0) impactTile = pot->itemTilePos;
    // Only the picture starts here, one step from the impact along the flight direction; landing
    // cells are searched from impactTile.
    const TilePos start = impactTile + MapTile::flipAddPoint(pot->flightDir, 0);
    const PixelPos startPixel = mapLayer->tileCoordDecoord(start, false, false);
    pot->itemTilePos = TilePos();
    pot->flightPos = PixelPos();
    // Goes round again only after a content was lost, which also shortens the list. Once one is in
    // the air the call ends, and its landing resumes the work.
    while (!pot->potContents.empty()) {
        if (scatterOne(*this, hud, *pot, brokenOnFloor, startPixel)) return;
    }
    potEmpty(*this, hud, *pot, brokenOnFloor);
}
