// The bolts that change a unit or make something of it: experience, a split,
// a food drop, another form, a blast to come, half its life, a drain, a
// marker, or an item in its place. The table at the end sends each bolt id
// to its handler.

#include <iterator>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/bolt_handlers.h"
#include "items/bolt_rules.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace itemeffect {

namespace {

constexpr int kTransformHerb = 1224;
constexpr int kTransformWand = 1419;
constexpr int kDrainWand = 1430;
constexpr int kMimicWand = 1436;
constexpr int kMimicKind = 29;
constexpr int kSplitlessKind = 1;
constexpr int kFloorActorLimit = 50;
constexpr int kUntouchableOrder = 99;
constexpr int kStrongResist = 3;
constexpr int kKindRolls = 10;
constexpr int kFoodPopup = 1908;
// The two tests are independent: either the order mode or a resist rank of 3 and above is enough.
// `split` does not go through here and looks at the rank alone.
constexpr int kDrainerMark = 44;
constexpr int kDrainedMark = 45;
constexpr int kMarkedMinimapGid = 241 + 4;
constexpr int kBlastEffect = 23;
constexpr int kBlastPhase = 3;
constexpr int kUnrevealedItemGid = 193;
constexpr int kJumpZ = 5;
constexpr float kJumpSeconds = 0.2f;
constexpr float kJumpHeight = 25.0f;
constexpr float kPictureScale = 2.5f;
constexpr float kFormLeaves = 0.2f;

// Returns the same `Ending::Common` as a bolt that worked, so a caller needs no special path for a
// refusal: the only difference is the message shown here.
Ending failed(Call& c) {
    c.scene.failedMessage();
    return Ending::Common;
}

// A monster out of reach of the bolts that would end or change it.
bool untouchable(const Enemy& u) { return u.orderMode == kUntouchableOrder || u.resistRank >= kStrongResist; }

// The monster stops being one of the floor's: no death, no reward, no drop.
void endWithoutDeath(GameScene& scene, Enemy& old) {
    // Clearing the state comes with the scene's own call for it, so both are done together and
    // just for a monster that has one.
    if (old.decoyState != 0) {
        old.decoyState = 0;
        scene.enemyReMigawari(false);
    }
    scene.enemyStop(&old);
    old.actionsLeft = 0;
    // The fields are written directly, not through `enemyDamage` as in `halve` and `drain`. The
    // actor is stopped, emptied and hidden but still exists afterwards, so the caller has to
    // follow up with `retire` or `oldLeaves`.
    old.hitPoints = 0;
    scene.gameCountZero(&old);
    old.setVisible(false);
}

}  // namespace

// ------------------------------------------------------------- experience

Ending experience(Call& c) {
    Enemy& u = c.unit;
    if (c.onHero()) {
        const int32_t next = Enemy::valuLevel(u.expCurve, u.unitLevel + 1);
        const boltrules::ExpGain gain = boltrules::heroExp(u.unitLevel, u.expPoints, next);
        u.expPoints = gain.expPoints;
        if (gain.bonus) {
            say(c, textf("text_341", c.name()));
            c.hud.soundEffect("se_life_up.wav");
        }
        // Needed on both paths, since the bonus can reach the threshold too: with 1000 points and
        // a threshold of 1500 exactly 500 are missing, so `heroExp` grants the bonus and he stands
        // on 1500.
        c.scene.levelCheck(&u, true);
        return Ending::Common;
    }
    if (!u.isFriend) {
        c.scene.enemyLevelUpDown(&u, true, true);
    } else if (u.unitLevel < boltrules::kTopLevel && !c.fromCombat) {
        // A friend's points are raised to the next level's threshold first, so points and level
        // agree after the level-up. A friend at level 99, or one hit in combat, gets nothing and
        // no failure line is shown.
        u.expPoints = Enemy::valuLevel(u.expCurve, u.unitLevel + 1);
        c.scene.enemyLevelUpDown(&u, true, true);
    }
    return Ending::Common;
}

// ------------------------------------------------------------------ split

Ending split(Call& c) {
    const Enemy& u = c.unit;
    // All four conditions must hold. The size test is strict: with 49 actors on the floor a split
    // may go ahead, with 50 it is refused.
    const bool splits = !u.isFriend && u.monsterKind != kSplitlessKind && u.resistRank < kStrongResist &&
                        c.hud.floorMonsters.size() < kFloorActorLimit;
    if (!splits) return failed(c);
    c.scene.bunretuCall(&c.unit, false);
    return Ending::Common;
}

// -------------------------------------------------------------- food drop

Ending foodDrop(Call& c) {
    Enemy& u = c.unit;
    if (u.isFriend) return failed(c);
    // Nothing drops now. The bolt rewrites what the monster carries: a chance of 100, no rare
    // item, and the rolled food as the held item, replacing whatever was held before. A roll of 9
    // gives item 1101.
    u.dropChance = 100;
    u.rareDropItem = 0;
    const int roll = platform::roll(20);
    u.heldItem = boltrules::dropFood(roll);
    c.scene.labelPopUp(LocalizedString("word_203"), u.getPosition() + engine::Vec2(0, 10), kFoodPopup);
    // In combat this line is left out; the popup above the monster appears either way.
    if (!c.fromCombat) say(c, textf("text_289", c.name()));
    return Ending::Common;
}

// ---------------------------------------------------------- transformation

namespace {

int rollOtherKind(Hud& hud, int oldKind) {
    int kind = oldKind;
    // The limit of ten rolls keeps a floor that yields a single kind from looping without end. If
    // all ten give the old kind, that kind is returned, so a monster can be replaced by one of its
    // own sort.
    for (int n = 0; n < kKindRolls; ++n) {
        kind = hud.floorEnemy();
        if (kind != oldKind) break;
    }
    return kind;
}

// The old monster leaves: at once, or (from a blow) once the blow's end is
// due, so the blow still finds it meanwhile; then the blow's attack ends.
void oldLeaves(Call& c, Enemy& old) {
    if (!c.fromCombat) {
        c.scene.retire(&old);
        return;
    }
    // Both timers are cleared at once, although the monster itself stays until the delayed call
    // below.
    old.hitTimer = 0;
    old.hurtTimer = 0;
    GameScene& scene = c.scene;
    const ActorHandle leaving(&old);
    // The delay is half the base wait plus 0.2 seconds: a base wait of 0.4 gives 0.4. The monster
    // is held by handle, not by pointer, because it may be gone by then. It is retired before
    // `attackEnd` so that the attack closes without it.
    scene.after("attackEnd", c.hud.baseWaitSeconds / 2 + kFormLeaves, [&scene, leaving] {
        scene.retire(leaving);
        scene.attackEnd();
    });
}

}  // namespace

// Serves two items: the herb carries its target kind in its first ability slot, while the wand
// rolls one from the floor. The hero changes form in place through `henge`; a monster is replaced
// by a newly created one.
Ending transform(Call& c) {
    const bool herb = c.item.itemId == kTransformHerb;
    int kind = herb ? c.item.abilitySlots[0] : 0;
    if (c.onHero()) {
        if (herb) {
            if (kind == 0) return failed(c);
            c.scene.henge(false, true, kind);
            return Ending::Common;
        }
        // The guard is asked about for the wand only. A herb with a kind set changes even a
        // guarded hero, as its branch has returned by now.
        if (heroGuarded(c.hud, kTransformWand, 0)) return resist(c, kTransformWand, textf("text_331", c.name()));
        c.scene.henge(false, true, c.hud.floorEnemy());
        return Ending::Common;
    }
    Enemy& old = c.unit;
    if (old.isFriend || untouchable(old) || (herb && kind == 0) || !c.scene.mapLayer) return failed(c);
    if (!herb) kind = rollOtherKind(c.hud, old.monsterKind);
    MapTile& map = *c.scene.mapLayer;
    // The size is remembered because `back()` below is the new monster only if the list has grown.
    // Without that check a creation that added nothing would make the code alter an unrelated
    // monster and remove the old one.
    const size_t before = c.hud.floorMonsters.size();
    c.scene.effectMake(EffectId::Smoke, old.getPosition(), 0, nullptr);
    if (!map.createEnemy(kind, old.tilePos) || c.hud.floorMonsters.size() <= before) return failed(c);
    Enemy* born = c.hud.floorMonsters.back();
    born->sleepTurns = -1;
    if (const Enemy* hero = c.scene.player) born->facing = MapTile::flipOverSet(hero->facing + 4);
    // The new form has no actions left, so it does not inherit a turn from the monster it
    // replaces.
    born->actionsLeft = 0;
    c.scene.hakkakuEnemy(born);
    // A copy, because the message that needs the old name is shown after the old monster has been
    // ended.
    const std::string oldName = old.unitName;
    endWithoutDeath(c.scene, old);
    c.hud.soundEffect("se_henge.wav");
    say(c, textf("text_200", oldName, born->unitName));
    // The newcomer is passed as the mover so that it is not taken for an occupant of its own cell.
    // A result of 0 means the ground holds it; anything else, such as terrain the new kind cannot
    // stand on, goes to the landing rules below.
    const bool stands = map.collisionMap(born, born->tilePos, 0, false, false, false) == 0;
    if (stands) {
        oldLeaves(c, old);
        return Ending::Common;
    }
    // The landing rules take the turn on: a blow's end must not come as well.
    old.hitTimer = 0;
    old.hurtTimer = 0;
    c.scene.retire(&old);
    // The 10 is the value `bolt_moves.cpp` calls `kCheckOnly`: the ground is judged, with no
    // flight intended. That call also carries the turn on, hence the different ending.
    c.scene.enemyHukitoba(born, 10, 1);
    return Ending::OwnContinuation;
}

// ------------------------------------------------------------ delayed blast

Ending delayedBlast(Call& c) {
    Hud& hud = c.hud;
    GameScene& scene = c.scene;
    scene.effectMake(kBlastEffect, c.item.flightPos.toVec2(), 0, nullptr);
    // The reference is captured by the delayed call, which keeps the item alive until the blast
    // starts. A temporary item is used as it is; any other is swapped for a temporary one with the
    // same id and cell.
    engine::RefPtr<Item> blast(&c.item);
    if (!c.item.isTemporaryItem) {
        // A thrown wand leaves its place; a carrier of the blast takes its cell.
        blast = Item::createItem(c.item.itemId, engine::Vec2());
        blast->isTemporaryItem = true;
        blast->itemTilePos = c.item.itemTilePos;
        dispose(c);
    }
    const int kind = c.item.itemId;
    // So far only the effect has been shown. The blast itself comes one base wait later, and its
    // strength follows from the item id passed as `kind`.
    scene.after("trapStart2", hud.baseWaitSeconds,
                [&scene, blast, kind] { scene.trapStart2(nullptr, blast.get(), kBlastPhase, kind, 0.0f); });
    return Ending::Finished;
}

// ----------------------------------------------------------- life and drain

Ending halve(Call& c) {
    // The hero is spared without any message.
    if (c.onHero()) return Ending::Common;
    // Integer division rounds the loss down, so this cannot kill: 7 hit points lose 3 and leave 4,
    // and 1 hit point loses 0.
    const int n = c.unit.hitPoints / 2;
    c.scene.enemyDamage(&c.unit, n, 0);
    say(c, textf("text_205", c.name(), n));
    return Ending::Common;
}

Ending drain(Call& c) {
    if (c.onHero() && heroGuarded(c.hud, kDrainWand, 0)) return resist(c, kDrainWand, textf("text_283", c.name()));
    // Half is taken from the target and given to the zapper. With 9 hit points 4 change hands;
    // with 1 the half is 0 and the bolt counts as failed, as it does when no unit is acting.
    const int n = c.unit.hitPoints / 2;
    Enemy* zapper = c.scene.actingUnit;
    if (n == 0 || !zapper) return failed(c);
    c.scene.enemyDamage(&c.unit, n, c.fromCombat ? 15 : 14);
    if (c.scene.mapLayer) {
        c.scene.mapLayer->enemyStatusEffect(zapper, kDrainerMark);
        if (Enemy* target = c.scene.actionTarget) c.scene.mapLayer->enemyStatusEffect(target, kDrainedMark);
    }
    // Negative damage heals: the zapper gains exactly what the target lost.
    c.scene.enemyDamage(zapper, -n, 3);
    say(c, textf("text_282", c.name(), zapper->unitName, n));
    return Ending::Common;
}

// A row of its own for a bolt with no effect; the player sees the same result as for an id that is
// not in the table.
Ending empty(Call& c) { return failed(c); }

// ------------------------------------------------------------------ marker

Ending markBolt(Call& c) {
    Enemy& u = c.unit;
    if (u.isFriend) return failed(c);
    u.mapMarker = 4;
    // The marker on the unit is set even without a minimap layer. The tile goes to `nextTilePos`,
    // the cell a moving monster is heading for, not the one it is leaving.
    if (c.scene.mapLayer && c.scene.mapLayer->hudEnemyLayer) {
        c.scene.mapLayer->hudEnemyLayer->setTileGID(static_cast<uint32_t>(kMarkedMinimapGid + (u.isFriend ? 1 : 0)),
                                                    maprules::layerCell(u.nextTilePos));
    }
    if (!c.fromCombat) say(c, textf("text_288", c.name()));
    return Ending::Common;
}

// ---------------------------------------------------- a monster made an item

namespace {

// The new item jumps from the monster to its cell, shown as unrevealed until
// it lands there.
void jumpToCell(GameScene& scene, const Enemy& monster, Item& item, TilePos cell) {
    MapTile& map = *scene.mapLayer;
    const engine::Vec2 at = maprules::layerCell(cell);
    if (map.frontLayer) map.frontLayer->setTileGID(kUnrevealedItemGid, at);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(Item::groupFrameName(item.itemCategory));
    picture->setScale(kPictureScale);
    picture->setAliased(true);
    picture->setPosition(monster.getPosition());
    map.addChild(picture, kJumpZ);
    // The reference keeps the item alive during the jump even if it leaves the floor meanwhile, so
    // the landing step can still compare it with the floor's list.
    const engine::RefPtr<Item> made(&item);
    MapTile* where = &map;
    picture->runAction(engine::Sequence::create(
        engine::JumpTo::create(kJumpSeconds, map.tileCoordDecoord(cell, false, false).toVec2(), kJumpHeight, 1),
        engine::CallFunc::create([where, made, cell] {
            // Picked up or swept away meanwhile: the cell is another's now.
            if (GameScene::running() == nullptr || !Hud::getInstance()->floorItems.contains(made.get())) return;
            // Being on the floor is not enough: an item moved to another cell during the jump must
            // not have its tile drawn on the old one.
            if (made->itemTilePos != cell) return;
            const engine::Vec2 c = maprules::layerCell(cell);
            if (where->frontLayer) where->frontLayer->setTileGID(static_cast<uint32_t>(made->itemTileGid), c);
            if (where->hudItemLayer)
                where->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(made->itemTileGid)), c);
        }),
        engine::RemoveSelf::create(true)));
}

}  // namespace

Ending toItem(Call& c) {
    const bool mimicWand = c.item.itemId == kMimicWand;
    Enemy& u = c.unit;
    if (c.onHero()) {
        if (!mimicWand) return failed(c);
        c.scene.henge(false, true, c.hud.typeMimic());
        return Ending::Common;
    }
    // A monster that already is the mimic kind is left alone. This counts as resisted, not failed,
    // and during combat it passes without any sign.
    if (mimicWand && u.monsterKind == kMimicKind) {
        if (!c.fromCombat) {
            c.scene.effectMake(EffectId::Resisted, u.getPosition(), kMimicWand, nullptr);
            c.hud.soundEffect("se_failed.wav");
            say(c, textf("text_291", c.name()));
        }
        return Ending::Common;
    }
    if (untouchable(u) || u.isFriend || !c.scene.mapLayer) return failed(c);
    MapTile& map = *c.scene.mapLayer;
    // The search starts from the bolt item's cell, not the monster's. An x of 0 in the answer
    // means no cell was found.
    const TilePos cell = map.pointPut(c.item.itemTilePos, false, false, true);
    const int id = c.hud.floorItem(false);
    // A floor already holding all it can makes nothing, and nothing is marked.
    if (cell.x != 0 && map.createItem(id, cell, false)) {
        Item& made = *c.hud.floorItems.back();
        // The item is hidden only when made by the mimic wand, and not while the marked monster
        // kind is already the mimic.
        if (mimicWand && c.hud.markedMonsterKind != kMimicKind) made.mimicState = RevealState::Hidden;
        itemledger::added(itemledger::Reason::Create, made);
        say(c, textf("text_287", c.name()));
        jumpToCell(c.scene, u, made, cell);
    }
    // From here on everything runs whether or not an item was made: on a full floor the monster
    // still vanishes, just without leaving anything or showing the line about it.
    c.hud.soundEffect("se_smoke.wav");
    c.scene.effectMake(EffectId::Smoke, u.getPosition(), 0, nullptr);
    endWithoutDeath(c.scene, u);
    c.scene.retire(&u);
    return Ending::Common;
}

// ---------------------------------------------------------------- dispatch

namespace {

struct BoltRow {
    int id;
    HandlerFn run;
};
// clang-format off
constexpr BoltRow kBolts[] = {
    {1224, transform},
    {1402, knockBack},
    {1413, swap},
    {1414, experience},
    {1416, split},
    {1417, foodDrop},
    {1419, transform},
    {1420, delayedBlast},
    {1421, pullUnit},
    {1422, knockBack},
    {1423, stairsSleep},
    {1425, halve},
    {1430, drain},
    {1434, empty},
    {1435, toItem},
    {1436, toItem},
    {1437, markBolt},
};
// clang-format on

}  // namespace

// The first row with the item's id wins, so a new bolt needs a row as well as a handler. An
// unlisted id ends with the failure line.
Ending bolt(Call& c) {
    for (const BoltRow& row : kBolts) {
        if (row.id == c.item.itemId) return row.run(c);
    }
    return failed(c);
}

}  // namespace itemeffect
