// Specials that take something or move units about: theft, the warp away,
// the leap, the split and the summoning bell. Each ends the attack through its
// own timed continuation; actors waited on are held by handle.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/combat_rules.h"
#include "combat/special_handlers.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Plays the specials that move loot or units. The game state is changed at once, and a timer later
// tells the outcome and ends the attack; a successful theft of kind 16 or 17 adds a warp in
// between, and then the warp does the ending. Each path must reach attackEnd exactly once, or the
// turn would stall or be closed twice. A cell whose x is 0 stands for "no cell" throughout: a
// search that found none, or a request for a random landing place.
constexpr int kTheftGuard = 1716;
constexpr int kPouchLimit = 20;
constexpr int kFloorActorLimit = 50;
constexpr int kResultMessageKind = 150;
constexpr int kBlankLineKind = 136;
constexpr int kTheftPopupKind = 19;
constexpr int kWarpSeconds100 = 30;  // the copy's flight up, in hundredths

enum TheftResult { Nothing = 0, Taken = 1, Guarded = 2, PouchFull = 3 };

// The loot's name is used only for Taken; the default case is the theft that found nothing.
std::string resultLine(int result, const std::string& thief, const std::string& action, const std::string& victim,
                       const std::string& loot) {
    switch (result) {
        case Taken: return textf("text_195", thief, action, victim, loot);
        case Guarded: return textf("text_199", thief, action, victim);
        case PouchFull: return textf("text_204", thief, action, victim);
        default: return textf("text_196", thief, action, victim);
    }
}

void stopMoving(Enemy& unit) {
    unit.attackMotion = 0;
    unit.stepVelocityX = 0;
    unit.stepVelocityY = 0;
}

// Works from the unit's present tilePos, so it has to be called before the unit is moved;
// afterwards the old marker would stay on the map.
void removeMarker(GameScene& scene, const Enemy& unit) {
    if (scene.mapLayer && scene.mapLayer->hudEnemyLayer) {
        scene.mapLayer->hudEnemyLayer->removeTileAt(engine::Vec2(unit.tilePos.x, unit.tilePos.y));
    }
}

// The warp-out picture, then the unit lands on `cell` ((0,0): a random free
// cell) and the attack ends, even when the unit left the floor meanwhile.
void warpOut(GameScene& scene, Enemy* unit, TilePos cell) {
    removeMarker(scene, *unit);
    scene.warpEffect(unit);
    const ActorHandle held(unit);
    GameScene* owner = &scene;
    // Dividing by a float gives 0.3 seconds; whole-number division would give 0 and cut the
    // picture short.
    scene.after("warpOut", kWarpSeconds100 / 100.0f, [owner, held, cell] {
        if (Enemy* u = held) {
            // Made visible again before it lands, so that the unit cannot stay hidden once the
            // warp picture is over.
            u->setVisible(true);
            owner->enemyRePos(u, cell);
        }
        owner->attackEnd();
    });
}

// A leap or jump: the unit is put on the cell at once, the picture glides
// from where it stood, and the attack ends shortly after.
void leapTo(GameScene& scene, Enemy* unit, TilePos cell, Enemy* target) {
    Hud& hud = *Hud::getInstance();
    removeMarker(scene, *unit);
    // Read before enemyRePos, because the gliding picture needs the place the unit has just left.
    const engine::Vec2 from = unit->getPosition();
    scene.enemyRePos(unit, cell);
    scene.effectMake(45, from, 0, unit);
    const ActorHandle attacker(unit);
    const ActorHandle faced(target);
    const bool turnTarget = target != nullptr;
    GameScene* owner = &scene;
    scene.after("leapEnd", hud.baseWaitSeconds / 4 + 0.1f, [owner, attacker, faced, turnTarget] {
        // The target is turned to face the attacker only after the attack has closed, and only if
        // both are still there. leapAhead passes no target, so nobody turns.
        owner->attackEnd();
        if (turnTarget && attacker && faced) owner->flipsetTarget(attacker, faced);
    });
}

void closeAfter(GameScene& scene, const char* name, float seconds) {
    GameScene* owner = &scene;
    scene.after(name, seconds, [owner] { owner->attackEnd(); });
}

// Lays a copy of the loot on the floor at `cell`; false when none was laid.
bool layLootCopy(GameScene& scene, Hud& hud, const Item& loot, TilePos cell) {
    Item* copy = Item::cloneItem(&loot);
    if (!copy) return false;
    copy->itemTilePos = cell;
    copy->containerIndex = -1;
    if (scene.mapLayer) copy->setPosition(scene.mapLayer->tileCoordDecoord(cell, false, false).toVec2());
    // The copy goes to the end of the list, and theft relies on that: it books floorItems.back()
    // in the ledger right after this call.
    hud.floorItems.pushBack(copy);
    // The floor picture and the small map are separate layers, and each is drawn only if it
    // exists. The copy lies on the floor even when neither does.
    if (scene.mapLayer && scene.mapLayer->frontLayer) {
        scene.mapLayer->frontLayer->setTileGID(static_cast<uint32_t>(copy->itemTileGid), engine::Vec2(cell.x, cell.y));
    }
    if (scene.mapLayer && scene.mapLayer->hudItemLayer) {
        scene.mapLayer->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(copy->itemTileGid)),
                                                 engine::Vec2(cell.x, cell.y));
    }
    return true;
}

}  // namespace

namespace combat {

// The hero as victim loses a real item from his pouch. When the hero or a companion steals from
// another unit, the loot is newly made and the victim loses nothing. A monster stealing from
// anyone but the hero gets Nothing. Kind 15 stays where it is, 16 warps to a random cell, and 17
// puts the loot on the floor unless the hero is the thief.
Announcement theft(GameScene& scene, Enemy* thief, Enemy* victim, int kind) {
    Hud& hud = *Hud::getInstance();
    hud.soundEffect("se_thief.wav");
    victim->hitTimer = 0;
    victim->hurtTimer = -16;
    TilePos dropCell;
    engine::RefPtr<Item> loot;
    int result = Nothing;
    scene.labelPopUp(LocalizedString("word_146"), thief->getPosition() + engine::Vec2(0, 30), kTheftPopupKind);

    const bool victimIsPlayer = scene.player.names(victim);
    const bool thiefIsPlayer = scene.player.names(thief);
    const bool thiefIsFriend = thiefIsPlayer || thief->isFriend;
    if (victimIsPlayer) {
        // The guard is tested before an item is picked, so a guarded pouch is never touched.
        if (hud.abilityFlags[accessoryFlag(kTheftGuard)]) {
            result = Guarded;
        } else {
            if (kind == 17) {
                dropCell = scene.mapLayer ? scene.mapLayer->pointRandom(true, false, true) : TilePos();
                // With no random cell found, or no map layer, the loot falls where the thief
                // stands.
                if (dropCell.x == 0) dropCell = thief->tilePos;
            }
            loot = scene.randomPouch(kind == 17 ? 4 : 3);
        }
    } else if (thiefIsFriend) {
        int itemId = hud.floorItem(false);
        if (victim->rareDropItem != 0) {
            int roll = platform::roll(100);
            // Kind 17 gets the rare item far more often: a roll of 25 becomes 5 and passes, while
            // the other kinds need 9 or less on the roll itself.
            if (kind == 17) roll -= 20;
            if (roll <= 9) itemId = victim->rareDropItem;
        }
        loot = Item::createItem(itemId, thief->getPosition());
        if (kind == 17) {
            // The hero keeps the loot in his pouch and warps at random; a
            // companion lays it where it stands and stays there.
            dropCell = thiefIsPlayer ? TilePos() : thief->tilePos;
        }
    }
    if (thiefIsPlayer && loot) {
        // With 19 items the loot still fits, with 20 it does not. Emptying `loot` then skips the
        // whole success block below, so PouchFull stands and nothing is carried, sealed or logged.
        if (static_cast<int>(hud.pouch.size()) < kPouchLimit) {
            hud.pouch.pushBack(loot.get());
            itemledger::added(itemledger::Reason::Theft, *loot);
        } else {
            loot.reset();
            result = PouchFull;
        }
    }
    std::string lootName;
    // Holding loot is the one test of success. An empty pick from the pouch leaves the result at
    // Nothing.
    if (loot) {
        result = Taken;
        lootName = hud.nameItem(loot.get());
        if (!thiefIsPlayer) thief->aiMode = kind == 15 ? 1 : kind == 16 ? 2 : 5;
        bool laid = false;
        if (kind == 17 && !thiefIsPlayer) laid = layLootCopy(scene, hud, *loot, dropCell);
        if (!thiefIsPlayer) {
            // A thief other than the hero keeps only the item's id and is certain to drop it. For
            // kind 17 both values are 0, because the loot already lies on the floor and would
            // otherwise exist twice.
            thief->heldItem = kind == 17 ? 0 : loot->itemId;
            thief->dropChance = kind == 17 ? 0 : 100;
        }
        thief->specialSeal = 1;
        scene.effectMake(15, victim->getPosition(), loot->itemCategory, thief);
        if (victimIsPlayer) {
            // Taken out of the pouch only after the name, the copy and the effect have been made
            // from it. `loot` still holds a reference, so the item can be logged after its
            // removal.
            hud.itemRemoveHeld(loot.get());
            // A monster's loot lives on only as the kind it carries; kind 17's
            // lies on the floor, where its copy is.
            itemledger::removed(itemledger::Reason::Theft, *loot);
            if (laid) itemledger::added(itemledger::Reason::Theft, *hud.floorItems.back());
        } else if (laid) {
            itemledger::added(itemledger::Reason::Theft, *hud.floorItems.back());
        }
    }

    const ActorHandle heldThief(thief);
    const ActorHandle heldVictim(victim);
    // Kept by value, since attackKind may belong to another attack when the timer fires.
    const int action = scene.attackKind;
    GameScene* owner = &scene;
    scene.after("theftEnd", hud.baseWaitSeconds / 2 + 0.25f,
                [owner, heldThief, heldVictim, result, kind, dropCell, lootName, action] {
                    Hud& h = *Hud::getInstance();
                    Enemy* t = heldThief;
                    Enemy* v = heldVictim;
                    const std::string name = LocalizedString(stringf("spe_%d", action));
                    const std::string thiefName = t ? t->unitName : std::string();
                    const std::string victimName = v ? v->unitName : std::string();
                    h.labelMake(resultLine(result, thiefName, name, victimName, lootName), kResultMessageKind);
                    // Only a successful thief of kind 16 or 17 warps away; a failed one stays and
                    // the attack ends at once. warpOut calls attackEnd itself, hence the return.
                    if (t && result == Taken && (kind == 16 || kind == 17)) {
                        t->stepVelocityX = 0;
                        t->stepVelocityY = 0;
                        // For kind 17 the cell depends on the thief: a monster that robbed the
                        // hero lands on the dropped loot, a companion on its own cell, and the
                        // hero, whose dropCell is (0,0), at random.
                        warpOut(*owner, t, kind == 16 ? TilePos() : dropCell);
                        return;
                    }
                    owner->attackEnd();
                });
    return {1, true};
}

void warpAway(GameScene& scene, Enemy* unit) {
    stopMoving(*unit);
    Hud::getInstance()->labelMake(textf("text_29", unit->unitName), 0);
    warpOut(scene, unit, TilePos());
}

// Lands next to the target without striking it: the blow's countdown is cleared whether or not a
// cell is found. A leap costs one action, while a failed one costs all that are left.
Announcement leapToTarget(GameScene& scene, Enemy* attacker, Enemy* target) {
    Hud& hud = *Hud::getInstance();
    const TilePos cell = scene.mapLayer ? scene.mapLayer->pointPutEnemy(target->tilePos, attacker) : TilePos();
    target->hitTimer = 0;
    if (cell.x != 0) {
        // No lunge plays, so none would zero its velocity: the unit would look
        // as if it were still stepping.
        stopMoving(*attacker);
        attacker->actionsLeft -= 1;
        leapTo(scene, attacker, cell, target);
        return {99, false};
    }
    stopMoving(*attacker);
    attacker->actionsLeft = 0;
    hud.messageTimer = 1;
    hud.labelMake("\u3000", kBlankLineKind);
    hud.labelMake(textf("text_198", attacker->unitName), kResultMessageKind);
    closeAfter(scene, "leapFailed", hud.baseWaitSeconds / 3);
    return {99, false};
}

void leapAhead(GameScene& scene, Enemy* attacker) {
    Hud& hud = *Hud::getInstance();
    stopMoving(*attacker);
    const TilePos step = MapTile::flipAddPoint(attacker->facing, 0);
    const TilePos cell = attacker->tilePos + step + step;
    // Only the landing cell, two steps ahead, is tested, so whatever is in the cell between is
    // jumped over. From (4,5) facing (1,0) that is (6,5).
    if (scene.mapLayer && scene.mapLayer->collisionMap(attacker, cell, 0, false, false, false) == 0) {
        leapTo(scene, attacker, cell, nullptr);
        return;
    }
    hud.labelMake(textf("text_198", attacker->unitName), kResultMessageKind);
    closeAfter(scene, "leapFailed", hud.baseWaitSeconds / 3);
}

void split(GameScene& scene, Enemy* attacker) {
    Hud& hud = *Hud::getInstance();
    stopMoving(*attacker);
    // With 49 units on the floor the split is tried, with 50 it fails with a message. The attack
    // is closed either way.
    if (static_cast<int>(hud.floorMonsters.size()) < kFloorActorLimit) {
        scene.bunretuCall(attacker, false);
    } else {
        scene.failedMessage();
    }
    closeAfter(scene, "splitEnd", hud.baseWaitSeconds + 0.1f);
}

void ringBell(GameScene& scene, Enemy* attacker) {
    Hud& hud = *Hud::getInstance();
    stopMoving(*attacker);
    // A unit with an attack ban loses all its remaining actions by ringing, whether or not anyone
    // comes.
    if (attacker->attackBan != 0) attacker->actionsLeft = 0;
    hud.soundEffect("se_bell.wav");
    scene.effectMake(46, attacker->getPosition(), 0, attacker);
    const bool came = scene.bunretuCall(attacker, true);
    hud.labelMake(textf("text_338", attacker->unitName), came ? 0 : 149);
    if (!came) {
        // The line beside the close is no continuation of the turn.
        const std::string name = attacker->unitName;
        scene.afterDraw(&scene, hud.baseWaitSeconds,
                        [name] { Hud::getInstance()->labelMake(textf("text_339", name), 0); });
    }
    closeAfter(scene, "bellEnd", hud.baseWaitSeconds / 2 + 0.4f);
}

}  // namespace combat
