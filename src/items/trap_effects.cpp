// What a trap does once it has gone off, phase by phase: how it shows, what
// it does to the unit, its aftermath, and a blast's damage on one unit. The
// trap holds the turn throughout; its chain ends in trapStart3 or hands the
// turn to whatever takes over (the floor change, the quake, the area damage,
// a pot breaking, a status that keeps the pad locked).

#include <algorithm>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/blast_rules.h"
#include "items/trap_rules.h"
#include "items/trap_table.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using traptable::Aftermath;
using traptable::Effect;
using traptable::Show;

constexpr int kOpenHoleGid = 228;
constexpr int kGasEffect = 0;
constexpr int kSmallBlastEffect = 23;
constexpr int kBigBlastEffect = 24;
constexpr int kResistedEffect = 26;
constexpr int kScorchEffect = 8;
constexpr int kRockEffect = 7;
constexpr int kSmokeEffect = 3;
constexpr int kPotBreakEffect = 1;
constexpr int kBlindMark = 21;
constexpr int kHurtFlash = -11;
constexpr int kFallMessageKind = 50;
constexpr int kIdentifiedMessageKind = 149;
constexpr int kShieldSlot = 1;
constexpr int kSpriteZ = 10;
constexpr float kSpriteScale = 2.5f;
constexpr float kPopUpRise = 50.0f;
constexpr int kPlainPopUp = 0;
constexpr int kCryPopUp = 19;

// The bell's monsters wait without a status mark while the turn engine
// counts their hold down: one turn longer when the trap was set off by
// command or a blow is pending.
constexpr int kBellHoldNow = 9999;
constexpr int kBellHoldLater = 9998;
// The bell checks this with a greater-than test before each monster, so a floor holding 49 still
// takes one more and a floor holding 50 takes none.
constexpr size_t kMostActors = 49;

constexpr int kWeakeningGuard = 1612;
constexpr int kWeakeningHalfGuard = 1424;
constexpr int kWeakeningAccessory = 1717;
constexpr int kDarknessGuard = 1429;
constexpr int kRockGuard = 1426;
constexpr int kBurntFood = 1107;
constexpr int kUnbreakablePot = 2004;
constexpr int kBlastPot = 2003;
constexpr int kBreakChance = 29;  // a pot flown out breaks at a roll of this or below
constexpr int kScatterCells = 9;
constexpr float kScatterFlight = 0.2f;
constexpr float kScatterCry = 0.5f;
// Longer than kScatterFlight (0.2 s), so the pot has reached its cell, and its picture has been
// drawn, before the break clears that cell.
constexpr float kPotBreakWait = 0.25f;
// Must stay below traptable::kLandingEndSeconds (0.4 s), or the trap would end while the unit is
// still dropping.
constexpr float kDropInSeconds = 0.38f;
constexpr float kDropInHeight = 600.0f;
constexpr float kDropInRate = 30.0f;
constexpr float kRockShake = 0.05f;
constexpr int kHungerLoss = 200;
constexpr int kCorrodeFloor = -99;

// Wait value meaning the effect ended the trap's chain (or handed it on).
constexpr float kChainHandedOn = -1.0f;

// The working set of one phase, built anew in each trapStart2 call. It holds plain references and
// pointers, so a delayed callback must not capture it; next() and endLater() copy out what they
// need in forms that survive the wait.
struct Trap {
    GameScene& scene;
    Hud& hud;
    Enemy* unit;  // null once the unit left the floor
    Item* item;   // may be null
    int kind;
};

// Needs scene.mapLayer to be set; the callers test it first.
engine::Vec2 cellPixel(const GameScene& scene, TilePos cell) {
    return scene.mapLayer->tileCoordDecoord(cell, false, false).toVec2();
}

// Draws a floor item on both layers that show it, the map itself and the HUD's small map.
// clearFromFloor() has to undo the same two layers, so a layer added here must be added there too.
void showOnFloor(MapTile& map, const Item& item, TilePos cell) {
    const engine::Vec2 at = maprules::layerCell(cell);
    if (map.frontLayer) map.frontLayer->setTileGID(static_cast<uint32_t>(item.itemTileGid), at);
    if (map.hudItemLayer) map.hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(item.itemTileGid)), at);
}

void clearFromFloor(MapTile& map, TilePos cell) {
    const engine::Vec2 at = maprules::layerCell(cell);
    if (map.hudItemLayer) map.hudItemLayer->removeTileAt(at);
    if (map.frontLayer) map.frontLayer->removeTileAt(at);
}

// Worn things inside a pot come off before the pot leaves the hero.
void takeOffInside(Hud& hud, Item& item) {
    // Only the contents are looked at, one level deep; the worn state of the item itself is not
    // touched here.
    for (Item* inside : item.potContents) {
        if (inside->isEquipped) hud.itemReEquip(inside);
    }
}

// Schedules a later phase of the same trap. The unit travels as a handle, because it may be gone
// when the wait is over, and the phase then gets null. The item is kept alive by a counted
// reference, and the kind is carried apart for a trap that has no item. The last argument is 0
// because only phase 1 reads a delay.
void next(Trap& t, int phase, float seconds) {
    GameScene* s = &t.scene;
    const ActorHandle who(t.unit);
    const engine::RefPtr<Item> keep(t.item);
    const int kind = t.kind;
    t.scene.after("trapStart2", seconds, [s, who, keep, kind, phase] { s->trapStart2(who, keep.get(), phase, kind, 0); });
}

// The ordinary end of the chain. A path that hands the turn on must not come through here, or
// trapStart3 would run on top of whatever took over.
void endLater(Trap& t, float seconds) {
    GameScene* s = &t.scene;
    t.scene.after("trapStart3", seconds, [s] { s->trapStart3(); });
}

// ------------------------------------------------------------- phase 1

// The hero cries out, a few of his things fly out onto the cells around, and
// one pot among them may break there. True when a pot breaks: its breaking
// ends the trap.
void crySprite(Trap& t, Enemy& u) {
    t.scene.labelPopUp("ワー", u.getPosition() + engine::Vec2(0, kPopUpRise), kCryPopUp);
    if (!t.scene.mapLayer) return;
    const TilePos offset = MapTile::flipAddPoint(u.facing, 0);
    // A separate picture stands in for the hero, set 15 pixels off his cell in the direction he
    // faces, while his own sprite is hidden.
    engine::Sprite* pose =
        engine::Sprite::createWithSpriteFrameName(stringf("obj_%03d_%d_9.png", u.monsterKind, u.facing));
    pose->setPosition(u.stepTargetPos.toVec2() + engine::Vec2(15 * offset.x, -15 * offset.y));
    pose->setScale(kSpriteScale);
    pose->setAliased(true);
    t.scene.mapLayer->addChild(pose, kSpriteZ);
    u.setVisible(false);
    // The hero may be gone before the half second is over, so the callback asks the handle again
    // instead of keeping the pointer. The pose is removed in either case.
    const ActorHandle who(&u);
    const engine::RefPtr<engine::Sprite> shown(pose);
    t.scene.afterDraw(&t.scene, kScatterCry, [who, shown] {
        shown->removeFromParent();
        if (Enemy* hero = who) hero->setVisible(true);
    });
}

// One item flies to its cell; the marked pot 2003 leaves no picture there.
void flyOut(Trap& t, Enemy& u, Item& item, TilePos cell, bool picture) {
    MapTile& map = *t.scene.mapLayer;
    engine::Sprite* flying = engine::Sprite::createWithSpriteFrameName(Item::groupFrameName(item.itemCategory));
    flying->setPosition(u.stepTargetPos.toVec2());
    flying->setScale(kSpriteScale);
    flying->setAliased(true);
    map.addChild(flying, kSpriteZ);
    // Both references must outlive the flight: the picture so that it can be removed, the item so
    // that its place in floorItems can still be looked up.
    const engine::RefPtr<engine::Sprite> shown(flying);
    const engine::RefPtr<Item> landed(&item);
    GameScene* s = &t.scene;
    flying->runAction(engine::MoveTo::create(kScatterFlight, cellPixel(t.scene, cell)));
    // The picture on the floor waits for the landing. The item already belongs to floorItems by
    // then, so the rules see it on its cell before the player does.
    t.scene.afterDraw(&t.scene, kScatterFlight, [s, shown, landed, cell, picture] {
        shown->removeFromParent();
        // Gone meanwhile (the pot broke, a blast): nothing to show.
        if (!picture || !s->mapLayer || !Hud::getInstance()->floorItems.contains(landed.get())) return;
        showOnFloor(*s->mapLayer, *landed, cell);
    });
}

bool breaksHere(const Item& item) {
    // The order matters: a starred pot never breaks, not even pot 2003, and pot 2003 breaks
    // without drawing a random number. Only the remaining pots use up a roll.
    if (item.itemCategory != ItemCategory::Pot || item.itemId == kUnbreakablePot || item.isStarred) return false;
    if (item.itemId == kBlastPot) return true;
    const int r = platform::roll(100);
    return r <= kBreakChance;
}

// Moves up to nine random pouch items to the floor around the unit and returns true only when one
// of them is a pot that breaks. The caller must then schedule nothing more, as itemTuboWare
// carries the turn on.
bool scatter(Trap& t) {
    Enemy* u = t.unit;
    if (!u || !t.scene.mapLayer) return false;
    if (u->monsterKind == 0) crySprite(t, *u);
    Item* broken = nullptr;
    for (int n = 0; n < kScatterCells; ++n) {
        const TilePos cell = t.scene.mapLayer->pointStone(u->tilePos, u->facing, n);
        // An x of 0 means there is no usable cell for this step; the step is skipped and costs no
        // item. An empty pick from the pouch, in contrast, ends the loop.
        if (cell.x == 0) continue;
        Item* picked = t.scene.randomPouch(1);
        if (!picked) break;
        // Holds the item through the move from pouch to floor, whatever the two lists do with
        // their own references.
        const engine::RefPtr<Item> item(picked);
        takeOffInside(t.hud, *item);
        t.hud.itemListPage = 1;
        item->itemTilePos = cell;
        item->isHiddenOnMap = 0;
        item->setPosition(cellPixel(t.scene, cell));
        t.hud.floorItems.pushBack(item.get());
        t.hud.itemRemove(item.get());
        itemledger::note(itemledger::Reason::Trap, item->itemId, {});
        bool picture = true;
        // Once a pot has been chosen the left side stops the test, so at most one pot breaks per
        // trap and later pots draw no roll.
        if (!broken && breaksHere(*item)) {
            broken = item.get();
            // The break effect is drawn from flightPos after the wait, so it is set to the landing
            // cell here.
            broken->flightPos = PixelPos(cellPixel(t.scene, cell));
            picture = broken->itemId != kBlastPot;
        }
        flyOut(t, *u, *item, cell, picture);
    }
    if (!broken) return false;
    t.hud.labelMake(textf("text_46", t.hud.nameItem(broken)), 0);
    GameScene* s = &t.scene;
    const engine::RefPtr<Item> pot(broken);
    // The pot is still in floorItems during this wait. Its tiles are cleared just before
    // itemTuboWare breaks it, so no picture of a whole pot stays behind.
    t.scene.after("itemTuboWare", kPotBreakWait, [s, pot] {
        s->effectMake(kPotBreakEffect, pot->flightPos.toVec2(), 0, nullptr);
        if (s->mapLayer) clearFromFloor(*s->mapLayer, pot->itemTilePos);
        s->itemTuboWare(pot.get(), true);
    });
    return true;
}

// Plays the sound, shows the trap and schedules phase 2. The given delay is used as it is except
// for a hole, which sets its own. A missing unit skips the picture but not the chain, so the turn
// is still released in the end.
void presentation(Trap& t, float delay) {
    t.scene.soundTrap(t.kind);
    Enemy* u = t.unit;
    switch (traptable::rowOf(t.kind).show) {
        case Show::Hole:
            delay = traptable::kHoleSeconds;
            if (!u) break;
            u->hurtTimer = kHurtFlash;
            if (t.scene.mapLayer && t.scene.mapLayer->frontLayer)
                t.scene.mapLayer->frontLayer->setTileGID(kOpenHoleGid, maprules::layerCell(u->tilePos));
            break;
        case Show::Gas:
            if (u) t.scene.effectMake(kGasEffect, u->getPosition(), t.kind, nullptr);
            break;
        case Show::Scatter:
            // A breaking pot has taken over the turn; going on to next() would run two chains at
            // once.
            if (scatter(t)) return;
            break;
        case Show::Nothing: break;
    }
    next(t, 2, delay);
}

// ------------------------------------------------------------- phase 2

float fall(Trap& t) {
    if (Enemy* u = t.unit) u->hurtTimer = kHurtFlash;
    GameScene& s = t.scene;
    s.inputLocked = false;
    s.changeBtn(engine::Vec2(), 2);
    t.hud.btnONOFF(true);
    // The floor change takes the turn: nothing of this floor's turn goes on.
    s.waitHundredths = 0;
    s.pendingContinuation = 0;
    t.hud.uiMode = UiMode::StairPrompt43;
    s.stairDownUp(false);
    t.hud.labelMake(LocalizedString("word_42"), kFallMessageKind);
    t.hud.soundEffect("se_pitfall.wav");
    return kChainHandedOn;
}

void resisted(Trap& t, Enemy& u, int param) { t.scene.effectMake(kResistedEffect, u.getPosition(), param, nullptr); }

void weaken(Trap& t, Enemy& u) {
    // The second guard is asked only when the first gives 0. Any percent other than 0, or the worn
    // accessory 1717, stops the loss; the percent itself only decides whether the message gets its
    // suffix.
    int percent = t.hud.abilityPercent(kShieldSlot, kWeakeningGuard);
    if (percent == 0) percent = t.hud.abilityPercent(kShieldSlot, kWeakeningHalfGuard);
    if (percent != 0 || traprules::wornAccessory(t.hud, kWeakeningAccessory)) {
        const std::string suffix = percent == 100 ? LocalizedString("word_210") : std::string();
        t.hud.labelMake(textf("text_324", u.unitName, suffix), 0);
        resisted(t, u, 0);
        return;
    }
    // Defence and strength belong to the run state in the Hud, not to the unit. Each stops at 0 on
    // its own, so one can still fall when the other is used up.
    if (t.hud.defense > 0) t.hud.defense -= 1;
    if (t.hud.strength > 0) t.hud.strength -= 1;
    t.hud.labelMake(textf("text_117", u.unitName, 1), 0);
    t.hud.soundEffect("se_power_down_1.wav");
}

// Works from the table alone: kind 1904 plays se_sleep.wav, shows mark 17 and sets sleepTurns to
// 15. A new status needs a row in kStatuses and no code here.
void status(Trap& t, Enemy& u) {
    const traptable::StatusRow* row = traptable::statusOf(t.kind);
    if (!row) return;
    t.hud.soundEffect(row->sound);
    if (t.scene.mapLayer) t.scene.mapLayer->enemyStatusEffect(&u, row->mark);
    // The counter is set, not added to: a unit with 3 turns of sleep left has 15 afterwards, not
    // 18.
    u.*(row->counter) = row->turns;
}

void hunger(Trap& t, Enemy& u) {
    t.hud.soundEffect("se_hung.wav");
    // Clamped at 0: a satiety of 150 becomes 0, while the pop-up text stays the same.
    u.satiety = std::max(0, u.satiety - kHungerLoss);
    t.hud.refleshHud(0);
    t.scene.labelPopUp("♡-20%", u.getPosition() + engine::Vec2(0, kPopUpRise), kPlainPopUp);
    t.hud.labelMake(LocalizedString("text_52"), 0);
}

// The bell itself goes once it has called somebody: this trap, not whatever
// else lies where the hero stands.
void bellGoes(Trap& t) {
    Item* bell = t.item;
    if (!bell || !t.hud.floorItems.contains(bell)) return;
    // Leaving floorItems may drop the last reference, and the ledger still reads the bell after
    // that.
    const engine::RefPtr<Item> keep(bell);
    if (t.scene.mapLayer) clearFromFloor(*t.scene.mapLayer, bell->itemTilePos);
    if (bell->getParent()) bell->removeFromParent();
    t.hud.floorItems.eraseObject(bell);
    itemledger::removed(itemledger::Reason::Trap, *bell);
}

void bell(Trap& t, Enemy& u) {
    MapTile* map = t.scene.mapLayer;
    if (!map) return;
    // This is the number of tries, not of monsters. A try without a free cell, on a full floor or
    // with a failed creation is lost and not repeated.
    const int n = platform::roll(3) + 3;
    // The condition covers both parts: either a command or a pending blow gives kBellHoldNow.
    const int hold = t.hud.dialogValue == 1 || t.scene.attackPending ? kBellHoldNow : kBellHoldLater;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const TilePos cell = map->pointPutEnemy(u.tilePos, nullptr);
        if (cell.x == 0 || t.hud.floorMonsters.size() > kMostActors) continue;
        const int kind = t.hud.floorEnemy();
        const size_t before = t.hud.floorMonsters.size();
        // The list must really have grown, because the next line takes its last entry as the new
        // monster; otherwise an older monster would be held instead.
        if (!map->createEnemy(kind, cell) || t.hud.floorMonsters.size() <= before) continue;
        Enemy* come = t.hud.floorMonsters.back();
        come->actionsLeft = 1;
        come->paralysisTurns = hold;
        come->sleepTurns = 0;
        t.scene.gameCountZero(come);
        t.scene.effectMake(kSmokeEffect, map->tileCoordDecoord(cell, false, true).toVec2(), 0, nullptr);
        any = true;
    }
    if (!any) {
        t.hud.labelMake(LocalizedString("text_98"), 0);
        return;
    }
    t.hud.soundEffect("se_mamono.wav");
    t.hud.labelMake(LocalizedString("text_99"), 0);
    bellGoes(t);
}

// Chooses its own wait in place of the table's: 0 when nothing is worn or the item is starred, so
// phase 3 follows at once, and half a second when the item loses a point.
float corrode(Trap& t, Enemy& u) {
    Item* worn = t.scene.randomPouch(2);
    if (!worn) {
        t.hud.labelMake(LocalizedString("text_54"), 0);
        return 0;
    }
    if (worn->isStarred) {
        t.hud.soundEffect("se_mekki.wav");
        t.hud.labelMake(textf("text_56", worn->itemName), 0);
        return 0;
    }
    t.scene.labelPopUp("-1", u.getPosition() + engine::Vec2(0, kPopUpRise), kPlainPopUp);
    t.hud.soundEffect("se_down_1.wav");
    t.hud.labelMake(textf("text_55", worn->itemName), 0);
    // A plus value of 0 becomes -1, and one of -99 stays there, though the message and pop-up
    // still appear.
    worn->plusValue = std::max(kCorrodeFloor, worn->plusValue - 1);
    return traptable::waitSeconds(traptable::Wait::Half, t.hud.baseWaitSeconds);
}

// Goes through the contents of each pouch item before the item itself. itemReEquip is called only
// on things worn at that moment, and the flag picks both the sound and the message.
void unequip(Trap& t) {
    bool any = false;
    for (Item* item : t.hud.pouch) {
        for (Item* inside : item->potContents) {
            if (!inside->isEquipped) continue;
            t.hud.itemReEquip(inside);
            any = true;
        }
        if (!item->isEquipped) continue;
        t.hud.itemReEquip(item);
        any = true;
    }
    if (any) t.hud.soundEffect("se_equip_2.wav");
    t.hud.labelMake(LocalizedString(any ? "text_50" : "text_51"), 0);
}

// The quake begins now, unless the floor's limit is past, the floor is fixed
// or a quake already began.
float quake(Trap& t) {
    if (t.hud.turnCounter < t.hud.floorTurnLimit && t.hud.fixedMapType == 0 && t.hud.quakeStage == 0) {
        // One past the limit, so the first test above fails from now on: with a limit of 1000 the
        // counter jumps to 1001.
        t.hud.turnCounter = t.hud.floorTurnLimit + 1;
        t.scene.quakeMap();
        return kChainHandedOn;
    }
    t.hud.labelMake(LocalizedString("text_98"), 0);
    return 0;
}

// The values are overwritten whatever the speed was before, so a unit already slowed has its count
// set back to 20 turns.
void slow(Trap& t, Enemy& u) {
    t.hud.soundEffect("se_speed_down.wav");
    u.actionsPerTurn = 1;
    u.speedTurns = 20;
    u.speedState = SpeedState::Slow;
    u.animDelayBias = u.animFrameCount == 2 ? -8 : -7;
    t.hud.labelMake(textf("text_64", u.unitName), 0);
}

void darkness(Trap& t, Enemy& u) {
    if (t.hud.abilityPercent(kShieldSlot, kDarknessGuard) != 0) {
        // The effect is shown on the player, while the message names the unit that set the trap
        // off.
        if (Enemy* hero = t.scene.player) resisted(t, *hero, kDarknessGuard);
        t.hud.labelMake(textf("text_273", u.unitName), 0);
        return;
    }
    t.hud.soundEffect("se_kurayami.wav");
    if (t.scene.mapLayer) t.scene.mapLayer->enemyStatusEffect(&u, kBlindMark);
    // A blindness already running is not lengthened.
    if (u.blindTurns < 1) u.blindTurns = 51;
    if (t.scene.mapLayer) t.scene.mapLayer->updateClipper(true);
    t.hud.labelMake(textf("text_60", u.unitName), 0);
}

void bearTrap(Trap& t, Enemy& u) {
    t.hud.soundEffect("se_torabasami.wav");
    t.hud.labelMake(LocalizedString("text_168"), 0);
    u.hurtTimer = kHurtFlash;
    u.trappedTurns = 5;
}

// Only the picture; the damage comes later through blastArea. Without an item the blast is drawn
// on the scene's impactTile.
void blastPicture(Trap& t) {
    if (!t.scene.mapLayer) return;
    const TilePos cell = t.item ? t.item->itemTilePos : t.scene.impactTile;
    t.scene.effectMake(blastrules::isBig(t.kind) ? kBigBlastEffect : kSmallBlastEffect, cellPixel(t.scene, cell), 0,
                       nullptr);
}

// The effect on the unit; the wait before the aftermath, or kChainHandedOn.
float effectOnUnit(Trap& t) {
    const traptable::Row& row = traptable::rowOf(t.kind);
    float wait = traptable::waitSeconds(row.wait, t.hud.baseWaitSeconds);
    Enemy* u = t.unit;
    // Two switches on purpose. The first handles effects that can run without a unit; the second
    // is reached only with one. An effect that uses the unit belongs in the second, after the null
    // test, unless it tests for itself as fall() does.
    switch (row.effect) {
        case Effect::Fall: return fall(t);
        case Effect::Quake: return quake(t);
        case Effect::Blast: blastPicture(t); return wait;
        case Effect::Unequip: unequip(t); return wait;
        case Effect::Nothing: return wait;
        default: break;
    }
    // The unit left the floor during the wait. The row's wait is still returned, so the chain goes
    // on to its aftermath and the turn is not left held.
    if (!u) return wait;
    switch (row.effect) {
        case Effect::Weaken: weaken(t, *u); break;
        case Effect::Status: status(t, *u); break;
        case Effect::WarpOut: t.scene.warpEffect(u); break;  // the hold lasts until the landing ends
        case Effect::Hunger: hunger(t, *u); break;
        case Effect::Bell: bell(t, *u); break;
        case Effect::Corrode: wait = corrode(t, *u); break;
        case Effect::Scorch:
            t.hud.soundEffect("se_koge.wav");
            t.scene.effectMake(kScorchEffect, u->getPosition(), 0, nullptr);
            break;
        case Effect::Rock:
            t.scene.effectMake(kRockEffect, u->getPosition(), 0, nullptr);
            t.hud.labelMake(LocalizedString("text_171"), kIdentifiedMessageKind);
            break;
        case Effect::Slow: slow(t, *u); break;
        case Effect::Darkness: darkness(t, *u); break;
        case Effect::BearTrap: bearTrap(t, *u); break;
        default: break;
    }
    return wait;
}

// ------------------------------------------------------------- phase 3

// The warped unit lands on a free cell, dropping in from above.
void dropIn(Trap& t, Enemy& u) {
    GameScene& s = t.scene;
    // Must come before the sprite copy is placed, since the target below is read from the unit's
    // position after the move.
    s.enemyRePos(&u, TilePos());
    t.hud.soundEffect("se_warp.wav");
    if (!s.mapLayer) return;
    const int pose = u.isFixture ? 6 : u.facing;
    engine::Sprite* copy =
        engine::Sprite::createWithSpriteFrameName(stringf("obj_%03d_%d_1.png", GameScene::nameFile(&u), pose));
    const engine::Vec2 target = u.stepTargetPos.toVec2();
    copy->setPosition(target + engine::Vec2(0, kDropInHeight));
    copy->setScale(kSpriteScale);
    copy->setAliased(true);
    s.mapLayer->addChild(copy, kSpriteZ);
    // The real unit already stands on its new cell, hidden, while the copy falls. The callback
    // shows it again through a handle, as it may be gone by then.
    u.setVisible(false);
    const ActorHandle landing(&u);
    copy->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(kDropInSeconds, target), kDropInRate),
        engine::CallFunc::create([landing] {
            if (Enemy* unit = landing) unit->setVisible(true);
        }),
        engine::RemoveSelf::create(true)));
}

// Burnt food is the burnt kind through and through: its price and power
// come from the table, while where it lies and whether it is paid for stay.
void burn(Hud& hud, Item& food) {
    // Order matters through this method: the ledger must note the old kind before itemId changes,
    // and sikiBetu must get the old id so that the original food becomes known. The matching
    // added() comes last, when the fields describe the new kind.
    itemledger::removed(itemledger::Reason::Transform, food);
    if (food.identifyState != IdentifyState::Known) hud.sikiBetu(food.itemId);
    food.itemId = kBurntFood;
    food.identifyState = IdentifyState::Known;
    food.mimicState = RevealState::None;
    food.curseState = RevealState::None;
    food.itemName = LocalizedString(stringf("item_%d", kBurntFood));
    food.itemCategory = Item::retItem(kBurntFood, ItemAttr::Category);
    food.itemPower = Item::retItem(kBurntFood, ItemAttr::Power);
    food.itemRank = Item::retItem(kBurntFood, ItemAttr::Rank);
    food.basePrice = Item::retItem(kBurntFood, ItemAttr::Price);
    food.floorRequirement = Item::retItem(kBurntFood, ItemAttr::Floor);
    itemledger::added(itemledger::Reason::Transform, food);
}

void scorch(Trap& t) {
    bool any = false;
    // Only items lying directly in the pouch are tested, so food inside a pot does not burn. Each
    // is changed in place, which leaves the pouch list alone during the loop.
    for (Item* item : t.hud.pouch) {
        if (item->itemCategory != ItemCategory::Food) continue;
        burn(t.hud, *item);
        any = true;
    }
    t.hud.labelMake(LocalizedString(any ? "text_176" : "text_177"), 0);
}

// The rock's damage; false when the hero fell of it and his fall takes over.
bool rockFalls(Trap& t) {
    GameScene& s = t.scene;
    Enemy* hero = s.player;
    const engine::Vec2 p = s.getPosition();
    s.runAction(engine::Sequence::create(engine::MoveTo::create(kRockShake, p + engine::Vec2(0, 6)),
                                         engine::MoveTo::create(kRockShake, p)));
    if (!hero) return true;
    // Three tenths of the maximum, cut down so that 1 hit point is left. With a maximum of 45 and
    // 10 left, 13 becomes 9; with 1 left the damage is 0.
    int d = static_cast<int>(hero->maxHitPoints * 0.3);
    if (hero->hitPoints - d < 1) d = hero->hitPoints - 1;
    const int p10 = t.hud.abilityPercent(kShieldSlot, kRockGuard);
    if (p10 != 0) {
        // The guard's value divides by its tenth: a value of 20 turns 9 damage into 4, as 4.5 is
        // cut to a whole number.
        d = static_cast<int>(d / (p10 / 10.0));
        resisted(t, *hero, kRockGuard);
        t.hud.labelMake(textf("text_276", d), 0);
    } else {
        t.hud.labelMake(textf("text_173", d), 0);
    }
    s.enemyDamage(hero, d, 7);
    // Read after enemyDamage, which may have started the hero's fall; a lock other than 0 means
    // that fall owns the turn, and the caller must not schedule the trap's end.
    if (s.sceneLock == 0) return true;
    t.hud.runEndCause = LocalizedString("text_172");
    return false;
}

// A status that keeps the pad locked: the turn goes on as it was recorded
// while the trap ran (a new turn after a command, else the pending blow or
// the round), and the status's end unlocks the pad.
void statusHolds(Trap& t) {
    GameScene& s = t.scene;
    // A continuation already recorded is left as it is. Otherwise 0 stands for a new turn, 2 for
    // the pending blow and 1 for the round, and a command wins over a blow.
    if (!s.continuationRecorded) {
        s.pendingContinuation = t.hud.dialogValue == 1 ? 0 : s.attackPending ? 2 : 1;
    }
    s.releaseHold(0);
}

// A case that returns has passed the turn on or scheduled its own end; a case that breaks falls
// through to the common end below. A new aftermath must do exactly one of the two.
void aftermath(Trap& t) {
    switch (traptable::rowOf(t.kind).aftermath) {
        case Aftermath::StatusHolds: statusHolds(t); return;
        case Aftermath::Landing:
            // Without a unit there is nothing to drop in, but the end is still scheduled.
            if (Enemy* u = t.unit) dropIn(t, *u);
            endLater(t, traptable::kLandingEndSeconds);
            return;
        case Aftermath::BlastArea: t.scene.blastArea(t.item, t.kind); return;
        case Aftermath::Burn: scorch(t); break;
        case Aftermath::RockFalls:
            if (!rockFalls(t)) return;
            break;
        case Aftermath::End: break;
    }
    endLater(t, traptable::kEndSeconds);
}

}  // namespace

// Entry point of every phase. Phase 1 leads to 2 and 2 to 3 through next(), each time as a fresh
// call, so nothing but the arguments is carried over. Phase 4 stands apart: it applies a blast to
// one unit and schedules nothing here.
void GameScene::trapStart2(Enemy* unit, Item* trap, int phase, int kind, float delay) {
    Hud& hud = *Hud::getInstance();
    // The item's own id wins over the kind passed in; the argument counts only when there is no
    // item.
    if (trap) kind = trap->itemId;
    Trap t{*this, hud, unit, trap, kind};
    switch (phase) {
        case 1: presentation(t, delay); return;
        case 2: {
            const float wait = effectOnUnit(t);
            // A wait of 0 still schedules phase 3. Only a negative one stops the chain, which is
            // how the fall and the quake keep the turn for themselves.
            if (wait >= 0) next(t, 3, wait);
            return;
        }
        case 3:
            // The blast items 1420 and 1439 explode as 1907 and 1910 do.
            if (blastrules::isBlast(kind)) {
                blastArea(trap, kind);
                return;
            }
            aftermath(t);
            return;
        case 4:
            if (blastrules::isBlast(kind)) blastHit(unit, kind);
            return;
        default: return;
    }
}
