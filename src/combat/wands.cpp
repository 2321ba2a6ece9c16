// The hero's shot command, the wave of a wand, and the bolt: its start, the
// wands that act at once around the zapper, its flight tile by tile and what
// it meets. Every ending hands the turn on exactly once.

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/wand_rules.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using namespace wandrules;

constexpr int kWeaponOverlayTag = 0;
constexpr int kSmokeMarkedKind = 29;  // while marked, nothing is a mimic
constexpr int kBoltZ = 5;
constexpr float kBoltScale = 2.5f;
constexpr float kFirstBoltScale = 2.0f;
constexpr float kBoltGrowSeconds = 0.05f;
constexpr float kBoltFrameSeconds = 0.02f;
constexpr float kUnitOffset = 16.0f;
constexpr float kWaveScale = 3.0f;
constexpr float kWaveFrameSeconds = 0.05f;
constexpr float kWaveTiltSeconds = 0.02f;
constexpr float kObjectJumpSeconds = 0.2f;
constexpr float kObjectJumpHeight = 25.0f;
constexpr int kNoFeedMark = 1;

// Effects of the wands that act at once.
constexpr int kTwoAheadEffect = 19;
constexpr int kThreeAheadEffect = 18;
constexpr int kBackfireEffect = 30;
constexpr int kHealEffect = 22;
constexpr int kBlastEffect = 24;
constexpr int kHerbEffect = 40;
constexpr int kSmokeEffect = 3;
constexpr int kFoodTint = 1908;

// Only reports the failure; the caller still has to schedule the end of the action.
void failed(Hud& hud) {
    hud.soundEffect("se_failed.wav");
    hud.labelMake(LocalizedString("text_98"), 0);
}

bool living(const Enemy* a) { return a && a->hitPoints != 0; }

}  // namespace

// ------------------------------------------------------------ the command

void GameScene::playerWandYa(Item* item) {
    // Turns the command into one of several endings: a question first, the unit's special, a mimic
    // revealed, nothing to shoot, an empty wand waved, a wand's bolt or a thrown shot. The last
    // two take one charge from the stack and send a separate temporary item out.
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero) return;
    // With no item given and the button state at 1, the first call only asks and moves the state
    // to 2, so the call that follows the answer gets past this block.
    if (!item && hero->monsterKind == 0 && hud.setWandBtn == 1) {
        if (Item* asked = hud.retWandYa(nullptr, true)) {
            hud.setWandBtn = 2;
            hud.uiMode = UiMode::ZapConfirm;
            const std::string line = asked->itemCategory == ItemCategory::Wand
                                         ? textf("text_343", hud.nameItem(asked))
                                         : textf("text_344", asked->itemName);
            hud.labelMake(line, 9999);
            hud.openSentaku();
            return;
        }
    }
    if (hud.setWandBtn != 0) hud.setWandBtn = 1;
    pendingFootMenu = 0;
    if (hero->speedState == SpeedState::Fast && hero->actionsLeft == 0) fastTurnOver = true;
    if (hero->monsterKind != 0) {
        playerSpecial();
        return;
    }
    // Held across the removal below: the pouch may hold its last reference.
    engine::RefPtr<Item> used(hud.retWandYa(item, false));
    // A mimic posing as the item comes out in place of the shot; an equipped one goes through
    // itemReEquip before itemToMimic gets it. The turn is still spent, with 0.3 seconds added to
    // the base wait.
    if (used && used->mimicState != 0 && hud.markedMonsterKind != kSmokeMarkedKind) {
        if (used->isEquipped) hud.itemReEquip(used);
        itemToMimic(false, hero->tilePos, used);
        hud.uiMode = UiMode::FloorChange;
        after("turnNext", hud.baseWaitSeconds + kMimicExtraWait, [this] { turnNext(); });
        return;
    }
    // Nothing to shoot costs no turn: control goes back to Free without scheduling turnNext.
    if (!used) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_27"), 0);
        hud.uiMode = UiMode::Free;
        return;
    }
    // Waving an empty wand still spends the turn. No charge is taken and no bolt starts; the
    // acting unit and target are cleared, so nobody from an earlier action is left in them.
    if (used->quantity <= 0) {
        used->usedCount = -1;
        if (used->identifyState == IdentifyState::KindKnown) used->identifyState = IdentifyState::Known;
        hud.wandYaCount(used);
        hud.changeWand(used);
        hud.uiMode = UiMode::EmptyWandWave;
        hud.labelMake(textf("text_30", hud.nameItem(used)), 0);
        actingUnit.reset();
        actionTarget.reset();
        huruWand(hero, used);
        after("turnNext", hud.baseWaitSeconds, [this] { turnNext(); });
        return;
    }
    const bool wand = used->itemCategory == ItemCategory::Wand;
    if (wand) {
        hud.changeWand(used);
        hud.uiMode = UiMode::SpecialAttack;
        hud.labelMake(textf("text_28", hud.nameItem(used)), 0);
    } else {
        if (auto* hand = dynamic_cast<engine::Sprite*>(hero->getChildByTag(kWeaponOverlayTag))) {
            changeSprite("yumi.png", hand);
        }
        hud.uiMode = UiMode::Throwing;
    }
    // The flight writes position, direction, steps and slots into its item, so a fresh one is sent
    // out and the stack in the pouch stays free of that state.
    engine::RefPtr<Item> shot(Item::createItem(used->itemId, used->getPosition()));
    shot->isTemporaryItem = true;
    shot->isShopGoods = used->isShopGoods;
    used->quantity -= 1;
    used->usedCount += 1;
    hud.wandYaCount(used);
    if (wand) {
        // Copied after the decrement: huruWand bills by the charges left, so a wand that had 3
        // flies with 2, and one on its last charge flies with 0 and adds no fee.
        shot->quantity = used->quantity;
        actingUnit = hero;
        actionTarget.reset();
        enemyWand(hero, shot);
        return;
    }
    shot->quantity = 1;
    itemledger::note(itemledger::Reason::Shot, used->itemId, {.arrows = -1});
    if (used->quantity <= 0) {
        // The last arrow: the stack is gone before it flies.
        used->quantity = 0;
        if (used->isEquipped) hud.itemReEquip(used);
        hud.itemRemove(used);
        itemledger::removed(itemledger::Reason::Shot, *used);
    }
    enemyThrow(hero, shot, false);
}

void GameScene::huruWand(Enemy* unit, Item* item) {
    // Plays the wave: tilts the hero's weapon, bills an unpaid wand, makes the sound and shows the
    // swish ahead of the unit. It hands no turn on, so callers schedule that themselves.
    Hud& hud = *Hud::getInstance();
    if (!unit || !item) return;
    const bool rightSide = unit->facing >= 3 && unit->facing <= 6;
    if (player.names(unit)) {
        unit->animTick = 0;
        if (auto* hand = dynamic_cast<engine::Sprite*>(unit->getChildByTag(kWeaponOverlayTag))) {
            hand->setRotation(rightSide ? 25.0f : -25.0f);
            afterDraw(hand, kWaveTiltSeconds, [hand, rightSide] { hand->setRotation(rightSide ? 12.0f : -12.0f); });
        }
    }
    // Odd facings are the diagonals, at 45 degrees per facing; the shorter factor gives 45 pixels
    // on each axis there, against 60 on a straight line.
    const float factor = unit->facing % 2 == 1 ? 1.5f : 2.0f;
    if (item->isShopGoods && item->quantity != 0) {
        const int fee = zapFee(item->isShopGoods, item->quantity, item->basePrice);
        hud.shopDebt += fee;
        itemledger::debt(itemledger::Reason::Bill, fee);
        if (hud.goldLabel) {
            std::string line = stringf("%s %s G", LocalizedString("word_200"),
                                       Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice()));
            line += "\u3000";
            line += stringf("%s %s G", LocalizedString("word_201"), Hud::convertCommaSeparatedNumber(hud.dungeonGold));
            hud.goldLabel->setString(line);
        }
    }
    hud.soundEffect("se_wand_1.wav");
    if (!mapLayer) return;
    const TilePos o = MapTile::flipAddPoint(unit->facing, 0);
    engine::Sprite* wave = engine::Sprite::createWithSpriteFrameName("empty.png");
    wave->setPosition(unit->getPosition() + engine::Vec2(o.x * 30.0f * factor, -o.y * 30.0f * factor));
    wave->setRotation(45.0f * static_cast<float>(unit->facing) - 90.0f);
    wave->setScale(kWaveScale);
    mapLayer->addChild(wave, kBoltZ);
    hud.animeSprite(wave, {"effect_22_1.png", "effect_22_2.png", "effect_22_3.png"}, kWaveFrameSeconds, 1);
}

// ------------------------------------------------------------- the bolt

namespace {

// The living actors standing on any of the cells, in list order.
std::vector<ActorHandle> livingOn(const std::vector<ActorHandle>& actors, const std::vector<TilePos>& cells) {
    // Each actor enters once, however many of the cells match it, since the inner loop breaks on
    // the first hit.
    std::vector<ActorHandle> out;
    for (const ActorHandle& h : actors) {
        const Enemy* a = h;
        if (!living(a)) continue;
        for (const TilePos& c : cells) {
            if (a->tilePos == c) {
                out.push_back(h);
                break;
            }
        }
    }
    return out;
}

}  // namespace

void GameScene::enemyWand(Enemy* zapper, Item* shot) {
    // Sets a fresh bolt up, then moves it tile by tile. Near the hero each step is drawn and
    // enemyWand2 finishes it on a timer, then calls back here for the next; farther off the loop
    // takes the steps itself. On both paths boltArrives decides whether the flight goes on.
    Hud& hud = *Hud::getInstance();
    engine::RefPtr<Item> keep(shot);
    if (!shot || !mapLayer) return;
    if (!zapper) {
        after("turnNext", hud.baseWaitSeconds, [this] { turnNext(); });
        return;
    }
    // A flightPos.x of 0 marks an item not yet launched. Later steps find it set and skip the
    // setup, so the wave, the fee and the choice of the herb happen once per bolt.
    if (shot->flightPos.x == 0) {
        shot->flightPos = PixelPos(zapper->getPosition() + engine::Vec2(0, -kUnitOffset));
        shot->itemTilePos = zapper->tilePos;
        shot->flightSteps = 0;
        shot->flightDir = zapper->facing;
        if (shot->abilitySlots[kSpecialSlot] == 0) huruWand(zapper, shot);
        if (!fliesBolt(shot->itemId)) {
            zapAtOnce(zapper, shot);
            return;
        }
        if (shot->itemId == kHerbBolt) {
            for (Item* lying : hud.floorItems) {
                // The first herb under the zapper lends its id and ability to the bolt through the
                // slots; it is not taken from floorItems here.
                if (lying->itemTilePos != zapper->tilePos || lying->itemCategory != ItemCategory::Herb) continue;
                shot->abilitySlots[kHerbAbilitySlot] = lying->abilitySlots[0];
                shot->abilitySlots[kHerbIdSlot] = lying->itemId;
                break;
            }
        }
    }
    ActorHandle by(zapper);
    // Far from the hero the steps resolve here, one after the other, until
    // the bolt comes near enough to be seen or stops.
    for (;;) {
        // Counted up before the move, so the first step reads 1 and gets the growing bolt.
        shot->flightSteps += 1;
        const Enemy* hero = player;
        // Measured from the tile the bolt is leaving. Without a hero the distance counts as 0,
        // which takes the drawn path and never the loop.
        const double distance = hero ? tileDistance(shot->itemTilePos, hero->tilePos) : 0.0;
        const TilePos here = mapLayer->tileCoordDecoord(shot->flightPos, false, false);
        const TilePos next = here + MapTile::flipAddPoint(shot->flightDir, 0);
        const PixelPos nextPixel = mapLayer->tileCoordDecoord(next, false, false);
        if (boltAtOnce(distance)) {
            // False means the flight has ended and its ending is already taken care of, so
            // returning without another turnNext keeps the turn from passing on twice.
            if (!boltArrives(by, shot, next, nextPixel)) return;
            // The last step may have left the handle empty; a bolt without its zapper stops and
            // only the turn is handed on.
            if (!by) {
                after("turnNext", hud.baseWaitSeconds, [this] { turnNext(); });
                return;
            }
            continue;
        }
        const float seconds = boltStepSeconds(distance);
        engine::Sprite* bolt = engine::Sprite::createWithSpriteFrameName("empty.png");
        bolt->setPosition(shot->flightPos.toVec2());
        bolt->setColor(color3Ret(shot->itemId == kHerbBolt ? 1 : shot->itemId));
        bolt->setAliased(true);
        if (shot->flightSteps == 1) {
            bolt->setScale(0);
            bolt->runAction(engine::ScaleTo::create(kBoltGrowSeconds, kFirstBoltScale));
        } else {
            bolt->setScale(kBoltScale);
        }
        mapLayer->addChild(bolt, kBoltZ);
        if (boltShows(distance)) {
            const bool breath = shot->abilitySlots[kSpecialSlot] == kBreathSpecial;
            const std::vector<std::string> frames =
                breath ? std::vector<std::string>{"zokusei_1_1.png", "zokusei_1_2.png"}
                       : std::vector<std::string>{"exp2_3.png", "exp2_2.png", "exp2_1.png"};
            hud.animeSprite(bolt, frames, kBoltFrameSeconds, -1);
        }
        // The sprite's move and the timer below run for the same seconds, so the picture vanishes
        // as the shot reaches the tile; the next step makes a new one.
        bolt->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, nextPixel.toVec2()),
                                                 engine::RemoveSelf::create(true)));
        engine::RefPtr<Item> flying(shot);
        after("enemyWand2", seconds, [this, by, flying, next, nextPixel] {
            enemyWand2(by, flying, next, nextPixel);
        });
        return;
    }
}

void GameScene::enemyWand2(Enemy* zapper, Item* shot, TilePos tile, PixelPos pixel) {
    // The timed half of a step: lands the shot on the tile worked out when the step began, then
    // starts the next through enemyWand if the flight goes on.
    engine::RefPtr<Item> keep(shot);
    if (!shot) return;
    ActorHandle by(zapper);
    if (!boltArrives(by, shot, tile, pixel)) return;
    if (!by) {
        after("turnNext", Hud::getInstance()->baseWaitSeconds, [this] { turnNext(); });
        return;
    }
    enemyWand(by, shot);
}

// ------------------------------------------------- what the bolt meets

bool GameScene::boltArrives(const ActorHandle& zapper, Item* shot, TilePos tile, PixelPos pixel) {
    // Puts the shot on the tile, then checks in order: terrain, actors, floor items, the one-tile
    // limit. True means the flight goes on; false means it has ended, and the caller must schedule
    // nothing more.
    Hud& hud = *Hud::getInstance();
    shot->itemTilePos = tile;
    shot->flightPos = pixel;
    const int terrain = mapLayer->collisionMap(nullptr, tile, 0, false, true, false);
    // The shot already stands on the object's tile, so the next step leads from there back the way
    // it came. A bolt that has been reflected once falls through to the fizzle below instead.
    if (terrain == TerrainKind::Object && !shot->isReflected) {
        reflectBolt(shot);
        return true;
    }
    if (terrain != TerrainKind::Floor && terrain != TerrainKind::ItemObject) {
        boltFizzles();
        return false;
    }
    for (const ActorHandle& h : actorsNow()) {
        Enemy* it = h;
        if (!living(it) || it->tilePos != tile) continue;
        // A resist rank of 5 or more reflects, 4 does not; a bolt already reflected strikes even
        // these.
        const bool reflects = it->specialKind == kReflectingSpecial || it->resistRank > kReflectingRank;
        if (reflects && !shot->isReflected) {
            reflectBolt(shot);
            return true;
        }
        flipsetTarget(zapper, it);
        actionTarget = h;
        // A herb bolt strikes with a new temporary herb built from the slots and marked in
        // kNoFeedSlot. With no herb id in its slots, the shot itself is passed on.
        if (shot->itemId == kHerbBolt && shot->abilitySlots[kHerbIdSlot] != 0) {
            engine::RefPtr<Item> herb(Item::createItem(shot->abilitySlots[kHerbIdSlot], shot->getPosition()));
            herb->isTemporaryItem = true;
            herb->isShopGoods = shot->isShopGoods;
            herb->abilitySlots[0] = shot->abilitySlots[kHerbAbilitySlot];
            herb->abilitySlots[kNoFeedSlot] = kNoFeedMark;
            throwHuriwake(herb);
        } else {
            throwHuriwake(shot);
        }
        return false;
    }
    // An item counts only while the front layer has a tile there, and only for wands 1417 and
    // 1421; other bolts fly over it.
    const bool shown = mapLayer->frontLayer && mapLayer->frontLayer->getTileGIDAt(maprules::layerCell(tile)) != 0;
    if (shown && (shot->itemId == kIntoFood || shot->itemId == kPullItem)) {
        for (Item* lying : hud.floorItems) {
            if (lying->itemTilePos != tile || !takesItem(lying->itemCategory, lying->itemId)) continue;
            if (shot->itemId == kIntoFood) {
                boltMakesFood(lying, tile, pixel);
            } else {
                hikiyose(nullptr, tile, false);
            }
            // The loop must end here, because boltMakesFood erases from and adds to floorItems,
            // the list being walked.
            after("turnNext", hud.baseWaitSeconds + kItemBoltExtraWait, [this] { turnNext(); });
            return false;
        }
    }
    // Tested last, so a one-tile shot still strikes an actor or item on that tile.
    if (shot->abilitySlots[kOneTileSlot] == 1) {
        after("turnNext", hud.baseWaitSeconds, [this] { turnNext(); });
        return false;
    }
    return true;
}

void GameScene::reflectBolt(Item* shot) {
    // Four of the eight facings is half a turn: 1 becomes 5. The flag lets a bolt be sent back
    // just once, so it cannot bounce between two reflectors.
    shot->isReflected = true;
    shot->flightDir = MapTile::flipOverSet(shot->flightDir + 4);
    Hud::getInstance()->soundEffect("se_reflec.wav");
}

void GameScene::boltFizzles() {
    // Picks what follows when a bolt dies on terrain. A non-zero attackKind is cleared and costs
    // the acting unit one action; if that unit is not the player, turnStart2 comes next, otherwise
    // turnNext.
    Hud& hud = *Hud::getInstance();
    // Read before it is cleared, since the choice below still needs it.
    const int special = attackKind;
    if (special != 0) {
        attackKind = 0;
        if (Enemy* acting = actingUnit) acting->actionsLeft -= 1;
    }
    const Enemy* acting = actingUnit;
    const bool monsterGoesOn = special != 0 && acting && !player.names(acting);
    if (monsterGoesOn) {
        after("turnStart2", hud.baseWaitSeconds, [this] { turnStart2(); });
    } else {
        after("turnNext", hud.baseWaitSeconds, [this] { turnNext(); });
    }
}

void GameScene::boltMakesFood(Item* old, TilePos tile, PixelPos pixel) {
    // Swaps the floor item for food: bills or reports an unpaid ware, takes the old item off map
    // and list, then tries to create the new one. The old item is gone even if no food can be
    // made.
    Hud& hud = *Hud::getInstance();
    // Erasing from floorItems may drop the last reference, and the ledger still reads the item
    // after that.
    engine::RefPtr<Item> keep(old);
    const int r = platform::roll(20);
    const int food = foodFor(r);
    effectMake(kSmokeEffect, pixel.toVec2(), kFoodTint, nullptr);
    hud.soundEffect("se_smoke.wav");
    if (old->isShopGoods) {
        if (hud.currentRoom != hud.shopRoom) {
            mapLayer->dorobou();
            // Changed outside the shop, the ware is stolen.
            itemledger::note(itemledger::Reason::Theft, old->itemId, {.unpaid = -1});
            old->isShopGoods = false;
        } else {
            const int price = hud.shopItemPrice(old, false, false);
            hud.shopDebt += price;
            itemledger::billed(*old, price);
        }
    }
    // The old item's tiles go first, so a floor too full for the food shows nothing there.
    if (mapLayer->frontLayer) mapLayer->frontLayer->removeTileAt(maprules::layerCell(tile));
    if (mapLayer->hudItemLayer) mapLayer->hudItemLayer->removeTileAt(maprules::layerCell(tile));
    const std::string oldName = hud.nameItem(old);
    if (old->isHiddenOnMap) old->removeFromParent();
    hud.floorItems.eraseObject(old);
    itemledger::removed(itemledger::Reason::Transform, *old);
    const size_t before = hud.floorItems.size();
    // The list must really have grown before back() is sure to be the new food.
    if (mapLayer->createItem(food, tile, false) && hud.floorItems.size() > before) {
        Item* made = hud.floorItems.back();
        itemledger::added(itemledger::Reason::Transform, *made);
        if (mapLayer->hudItemLayer && !made->isHiddenOnMap) {
            mapLayer->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(made->itemTileGid)), maprules::layerCell(tile));
        }
        hud.labelMake(textf("text_293", oldName, hud.nameItem(made)), 0);
    }
}

// The wands that act around the zapper without flying.
namespace {

engine::Vec2 actorPixel(const GameScene& scene, TilePos cell) {
    return scene.mapLayer->tileCoordDecoord(cell, false, true).toVec2();
}

// 1408 strikes the two cells ahead, 1409 the cell ahead and its two
// neighbours on the circle; the living there take the wand's blow in turn.
void strikeAhead(GameScene& scene, Enemy& zapper, Item* shot) {
    const int id = shot->itemId;
    const int facing = zapper.facing;
    const TilePos step = MapTile::flipAddPoint(facing, 0);
    const TilePos front = zapper.tilePos + step;
    std::vector<TilePos> cells;
    if (id == kTwoAhead) {
        cells = {front, front + step};
        // Half a step beyond the front cell is the middle of the two, so one effect covers both.
        const engine::Vec2 halfway = maprules::layerCell(front) + maprules::layerCell(step) * 0.5f;
        scene.effectMake(kTwoAheadEffect, scene.mapLayer->tileCoordDecoord(true, halfway, false, true), 0, nullptr);
    } else {
        cells = {front, zapper.tilePos + MapTile::flipAddPoint(MapTile::flipOverSet(facing + 1), 0),
                 zapper.tilePos + MapTile::flipAddPoint(MapTile::flipOverSet(facing - 1), 0)};
        for (const TilePos& c : cells) scene.effectMake(kThreeAheadEffect, actorPixel(scene, c), 0, nullptr);
    }
    // The targets are fixed now, before the wait; an actor that steps in later is not among them.
    scene.areaTargets = livingOn(scene.actorsNow(), cells);
    GameScene* s = &scene;
    const engine::RefPtr<Item> keep(shot);
    scene.after("rangeDamage", Hud::getInstance()->baseWaitSeconds, [s, keep, id] { s->rangeDamage(keep, id); });
}

// The zapper takes half its hit points, rounded down; its hit timer ends the action.
void backfire(GameScene& scene, Enemy& zapper) {
    Hud& hud = *Hud::getInstance();
    scene.effectMake(kBackfireEffect, zapper.getPosition(), MapTile::flipOverSet(zapper.facing + 4), nullptr);
    zapper.hitTimer = -16;
    // 17 hit points lose 8 and 1 loses 0, so the amount stays below what a living zapper has.
    const int amount = zapper.hitPoints / 2;
    scene.enemyDamage(&zapper, amount, 0);
    hud.labelMake(textf("text_31", zapper.unitName, amount), 0);
}

// An object on the free cell ahead, jumping out of the zapper.
void makeObject(GameScene& scene, Enemy& zapper) {
    Hud& hud = *Hud::getInstance();
    const TilePos front = zapper.tilePos + MapTile::flipAddPoint(zapper.facing, 0);
    const int placed = scene.mapLayer->collisionMap(nullptr, front, 0, false, false, true);
    const bool free = placed == TerrainKind::Floor || placed == TerrainKind::River;
    const size_t before = hud.floorMonsters.size();
    // The checks run left to right, so createEnemy is not reached for a blocked cell or with 50
    // actors already on the floor. The size test then confirms that back() is the new object.
    if (free && static_cast<int>(before) < kFloorActorLimit && !hud.isEnemyCollision(front) &&
        scene.mapLayer->createEnemy(kObjectKind, front) && hud.floorMonsters.size() > before) {
        Enemy* made = hud.floorMonsters.back();
        const engine::Vec2 own = made->getPosition();
        made->setPosition(zapper.getPosition());
        made->runAction(engine::JumpTo::create(kObjectJumpSeconds, own, kObjectJumpHeight, 1));
        hud.soundEffect("se_division.wav");
        hud.labelMake(LocalizedString("text_285"), 0);
    } else {
        failed(hud);
    }
    // Runs after a failure too, so a blocked zap still ends the action.
    GameScene* s = &scene;
    scene.after("attackEnd", hud.baseWaitSeconds + kObjectExtraWait, [s] { s->attackEnd(); });
}

// Everybody living within reach of the zapper, the zapper too, friend or foe.
void healRing(GameScene& scene, Enemy& zapper) {
    Hud& hud = *Hud::getInstance();
    for (const ActorHandle& h : scene.actorsNow()) {
        Enemy* a = h;
        // Below 2.0 takes in the zapper at 0, straight neighbours at 1 and diagonal ones at about
        // 1.41, but not a cell two tiles away.
        if (!living(a) || tileDistance(a->tilePos, zapper.tilePos) >= 2.0) continue;
        // A negative amount heals: a maximum of 25 gives 12.5, cut to 12 and passed as -12.
        scene.enemyDamage(a, -static_cast<int>(a->maxHitPoints * 0.5), 2);
    }
    scene.effectMake(kHealEffect, zapper.getPosition(), 0, nullptr);
    hud.soundEffect("se_life_up.wav");
    GameScene* s = &scene;
    scene.after("attackEnd", hud.baseWaitSeconds, [s] { s->attackEnd(); });
}

// The herb lying under the zapper acts on it; the herb itself stays.
void herbOnSelf(GameScene& scene, Enemy& zapper) {
    Hud& hud = *Hud::getInstance();
    int herbId = 0;
    for (Item* lying : hud.floorItems) {
        if (lying->itemTilePos != zapper.tilePos || lying->itemCategory != ItemCategory::Herb || lying->itemPower != 0)
            continue;
        engine::RefPtr<Item> herb(Item::createItem(lying->itemId, lying->getPosition()));
        herb->abilitySlots[0] = lying->abilitySlots[0];
        // A copy made for the effect: the dispatcher must not take it for a list item.
        herb->isTemporaryItem = true;
        herbId = herb->itemId;
        scene.itemKouka2(&zapper, herb, false, false, false, true);
        break;
    }
    if (herbId == 0) failed(hud);
    scene.effectMake(kHerbEffect, zapper.getPosition(), 0, nullptr);
    // The speed herb's effect starts the turn again itself.
    GameScene* s = &scene;
    if (herbId != kSpeedHerb) scene.after("attackEnd", hud.baseWaitSeconds, [s] { s->attackEnd(); });
}

}  // namespace

void GameScene::zapAtOnce(Enemy* zapper, Item* shot) {
    // Held for the call: every ending below releases it, or hands it on.
    const engine::RefPtr<Item> keep(shot);
    // The cases must match the wands for which fliesBolt says false: one listed there but not here
    // would reach default and end without scheduling anything.
    switch (shot->itemId) {
        case kTwoAhead:
        case kThreeAhead: strikeAhead(*this, *zapper, shot); return;
        case kBackfire: backfire(*this, *zapper); return;
        case kMakeObject: makeObject(*this, *zapper); return;
        case kHealRing: healRing(*this, *zapper); return;
        case kBlast:
            effectMake(kBlastEffect, zapper->getPosition(), 0, nullptr);
            trapStart2(nullptr, shot, 3, shot->itemId, 0);
            return;
        case kHerbOnSelf: herbOnSelf(*this, *zapper); return;
        default: return;
    }
}
