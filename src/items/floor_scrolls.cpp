// Scrolls that change the floor, its items or its monsters (and the monster
// pot, which summons as they do): an object, the map shown, monsters shown,
// escape, fixtures, area scrolls, bombs, traps removed and made, summons, a
// kind banished, the big room, water drained, items pulled, monsters held.
// Several hand the turn to the floor routine they start.

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "items/effect_call.h"
#include "items/scroll_rules.h"
#include "map/Collision.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/ActorHandle.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "scene/SceneHandle.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace itemeffect {

namespace {

constexpr int kMapObject = 2201;
constexpr int kObjectTerrain = 248;
constexpr int kWaterTerrain = 251;
constexpr int kDamageFloor = 253;
constexpr int kPlainFloor = 64;
constexpr int kFixtureKind = 28;
constexpr int kShopkeeperKind = 1;
constexpr int kFirstTrap = 1900;
constexpr int kTrapKinds = 21;
// The one trap kind that removeTraps leaves lying and makeTraps refuses to create.
constexpr int kSureWarpTrap = 1915;
constexpr int kStrongest = 5;  // a resistance rank that shrugs banishing off
constexpr int kVanishes = 99;
constexpr int kHeldTurns = 5;
constexpr int kLitWholeFloor = 2;
constexpr int kEnemyMarkerGid = 241;
constexpr int kSummonTint = 7;
constexpr int kSummonHeld = 9999;
constexpr int kBackfiringScroll = 1315;
constexpr int kBigRoomScroll = 1328;
constexpr int kDrainScroll = 1333;
constexpr int kPullScroll = 1335;
constexpr int kFadeTag = 104;
constexpr int kFadeZ = 0;
constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeHoldSeconds = 0.05f;
constexpr float kFadeOutSeconds = 1.0f;
constexpr float kEscapeSeconds = 0.5f;
constexpr float kSummonExtra = 0.1f;
constexpr float kBombSeconds = 0.25f;
constexpr float kBombHeight = 30.0f;
constexpr float kBombScale = 2.5f;
constexpr int kBombZ = 10;

// A refusal still returns Common, so the caller goes through the common end just as after a
// success. Handlers here call it before they start a routine of their own, because a started
// routine owns the turn and must return OwnContinuation instead.
Ending failed(Call& c) {
    c.scene.failedMessage();
    return Ending::Common;
}
void sound(Call& c, const char* file) { c.hud.soundEffect(file); }
MapTile* map(Call& c) { return c.scene.mapLayer; }
engine::Vec2 actorPixel(MapTile& m, TilePos cell) { return m.tileCoordDecoord(cell, false, true).toVec2(); }

void clearItemTiles(MapTile& m, const Item& item) {
    const engine::Vec2 cell = maprules::layerCell(item.itemTilePos);
    if (m.frontLayer) m.frontLayer->removeTileAt(cell);
    if (m.hudItemLayer) m.hudItemLayer->removeTileAt(cell);
}

// ------------------------------------------------------------- area scrolls

Ending areaScroll(Call& c) {
    // The backfire is settled before the town check, so this scroll can backfire on the hero even
    // where the blast itself would be refused. A hero of level 9 or less with resistance rank 0
    // backfires without a roll; anyone stronger leaves it to scrollrules::backfires.
    if (c.item.itemId == kBackfiringScroll && c.onHero()) {
        const bool weak = c.unit.unitLevel <= 9 && c.unit.resistRank == 0;
        bool backfires = weak;
        if (!weak) {
            const int roll = platform::roll(31);
            backfires = scrollrules::backfires(c.unit.unitLevel, c.unit.resistRank, roll);
        }
        if (backfires) {
            sound(c, "se_curse.wav");
            say(c, LocalizedString("text_53"));
            return Ending::Common;
        }
    }
    if (c.hud.inTown || !c.onHero()) return failed(c);
    // From here bakuhatu carries the turn on. Returning Common as well would let the common end
    // continue the same turn a second time.
    c.scene.bakuhatu(&c.unit, c.item.itemId, 0);
    return Ending::OwnContinuation;
}

// ------------------------------------------------------------ screen fades

// The screen dims, the floor routine runs unseen, the screen clears and the
// turn goes on. The shade is the Hud's and outlives the scene: a late call
// finds no scene and only clears the screen.
void fadeAround(GameScene& scene, Hud& hud, void (GameScene::*routine)()) {
    engine::ColorLayer* shade = engine::ColorLayer::create(engine::Color4B(50, 50, 50, 0));
    hud.addChild(shade, kFadeZ, kFadeTag);
    // The callbacks hold their own reference to the shade, so it can still be taken off the screen
    // whatever happens to its parent in the meantime. The scene is held only through a handle and
    // looked up again in each callback.
    const engine::RefPtr<engine::ColorLayer> held(shade);
    const SceneHandle owner(&scene);
    shade->runAction(engine::FadeIn::create(kFadeInSeconds));
    // The routine starts 0.25 s in (0.2 fading plus 0.05 held), when the shade has finished fading
    // in, so the map is not seen changing.
    scene.afterOn(shade, "screenFade", kFadeInSeconds + kFadeHoldSeconds, [owner, held, routine] {
        GameScene* s = owner.get();
        if (!s) {
            held->removeFromParent();
            return;
        }
        (s->*routine)();
        held->runAction(engine::FadeOut::create(kFadeOutSeconds));
        // The turn goes on 1.25 s after the start, once the shade has cleared. The shade is
        // removed first, with or without a scene, and turnNext runs only if the scene is still
        // there.
        s->afterOn(held.get(), "turnNext", kFadeOutSeconds, [owner, held] {
            held->removeFromParent();
            if (GameScene* later = owner.get()) later->turnNext();
        });
    });
}

Ending screenFade(Call& c) {
    const int id = c.item.itemId;
    const Hud& h = c.hud;
    // An id outside the three below leaves allowed false, so the null routine never reaches
    // fadeAround. A new scroll needs both its condition and its routine set here.
    bool allowed = false;
    void (GameScene::*routine)() = nullptr;
    if (id == kBigRoomScroll) {
        allowed = !h.inTown && h.tilesetNumber == 1 && h.fixedMapType == 0 && c.onHero();
        routine = &GameScene::oobeya;
    } else if (id == kDrainScroll) {
        // Unlike its two neighbours, the drain does not ask for the hero: it also works when the
        // scroll reaches another unit.
        allowed = h.tilesetNumber != 2 && h.fixedMapType != 3;
        routine = &GameScene::mizuGare;
    } else if (id == kPullScroll) {
        allowed = c.onHero();
        routine = &GameScene::hikiyoseBook;
    }
    if (!allowed) return failed(c);
    fadeAround(c.scene, c.hud, routine);
    return Ending::OwnContinuation;
}

// ------------------------------------------------------------------ summons

bool summonOne(Call& c, MapTile& m) {
    // A default TilePos is the answer for no free cell. The limit on monsters is checked anew for
    // each summon, since every success makes the floor's list longer.
    const TilePos cell = m.pointPutEnemy(c.unit.tilePos, nullptr);
    if (cell == TilePos() || !scrollrules::roomForSummon(static_cast<int>(c.hud.floorMonsters.size()))) return false;
    const int kind = c.hud.floorEnemy();
    const size_t before = c.hud.floorMonsters.size();
    // The new unit is taken from the back of the list below, so the list must really have grown;
    // otherwise back() would be some older monster, which would then be paralysed.
    if (!m.createEnemy(kind, cell) || c.hud.floorMonsters.size() == before) return false;
    Enemy* actor = c.hud.floorMonsters.back();
    actor->actionsLeft = 1;
    // Held still for its next two steps.
    actor->paralysisTurns = kSummonHeld;
    actor->sleepTurns = 0;
    c.scene.gameCountZero(actor);
    c.scene.effectMake(EffectId::Smoke, actorPixel(m, cell), kSummonTint, nullptr);
    return true;
}

Ending summon(Call& c) {
    const int n = scrollrules::summonCount(c.item.itemId, c.item.quantity);
    bool any = false;
    if (MapTile* m = map(c)) {
        // summonOne stands left of the || on purpose. The other way round, the first success would
        // short-circuit the rest, and a count of 3 would bring a single monster.
        for (int i = 0; i < n; ++i) any = summonOne(c, *m) || any;
    }
    if (any) {
        sound(c, "se_mamono.wav");
        say(c, LocalizedString("text_99"));
    } else {
        say(c, LocalizedString("text_98"));
    }
    // The longer wait applies whether or not anything came, and the common end makes use of it.
    c.endDelay = c.hud.baseWaitSeconds + kSummonExtra;
    return Ending::Common;
}

// -------------------------------------------------------------------- bombs

struct BombRow {
    int32_t scroll;
    const char* picture;
    int32_t trap;
    int32_t effect;
    const char* text;
};
// clang-format off
constexpr BombRow kBombs[] = {
    {1316, "effect_bomb_1.png", 1907, EffectId::FieryExplosion, "text_304"},
    {1317, "effect_bomb_2.png", 1910, EffectId::RedExplosion,   "text_305"},
};
// clang-format on

Ending bomb(Call& c) {
    // Any id but 1316 takes the second row, so another bomb in kFloorScrolls would need its own
    // row and a real look-up here.
    const BombRow& row = c.item.itemId == kBombs[0].scroll ? kBombs[0] : kBombs[1];
    MapTile* m = map(c);
    if (!m) return failed(c);
    const TilePos step = MapTile::flipAddPoint(c.unit.facing, 0);
    // The bomb lands two cells ahead of the unit: from (5, 5) with a facing step of (1, 0) it
    // comes down on (7, 5).
    const TilePos cell = c.unit.tilePos + step + step;
    const engine::Vec2 p = m->tileCoordDecoord(cell, false, false).toVec2();
    say(c, LocalizedString(row.text));
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(row.picture);
    picture->setScale(kBombScale);
    picture->setAliased(true);
    picture->setPosition(c.unit.getPosition());
    m->addChild(picture, kBombZ);
    sound(c, "se_division.wav");
    // This trap never joins the floor's items. It exists only to be set off, and the reference
    // captured by the callback keeps it alive until then.
    const engine::RefPtr<Item> trap(Item::createItem(row.trap, p));
    trap->itemTilePos = cell;
    trap->isTemporaryItem = true;
    picture->runAction(engine::JumpTo::create(kBombSeconds, p, kBombHeight, 1));
    const engine::RefPtr<engine::Sprite> shown(picture);
    GameScene& scene = c.scene;
    const int trapKind = row.trap;
    const int effect = row.effect;
    // The delay equals the length of the jump, so the picture disappears and the explosion starts
    // just as it lands. The row's values are copied out because the callback runs after this
    // handler has returned and must not use the Call.
    scene.after("bombLands", kBombSeconds, [&scene, shown, trap, p, trapKind, effect] {
        shown->removeFromParent();
        scene.effectMake(effect, p, 0, nullptr);
        scene.trapStart2(nullptr, trap.get(), 3, trapKind, 0.0f);
    });
    return Ending::OwnContinuation;
}

// ------------------------------------------------------------------- escape

Ending escape(Call& c) {
    if (c.hud.inTown || !c.onHero()) return failed(c);
    constexpr int kStolenFrom = -2;
    // Leaving while the shop room is marked -2 counts as a theft, up to the counter's cap. It has
    // to be counted before the exit is started.
    if (c.hud.shopRoom == kStolenFrom) c.hud.userCountUp(userkeys::kTheftCount, userkeys::kCounterCap);
    c.hud.uiMode = UiMode::FloorChange;
    c.scene.warpEffect(&c.unit);
    c.hud.runEndCause = LocalizedString("text_161");
    // The exit waits half a second after the warp effect is started. The callback captures nothing
    // and fetches the Hud when it fires, so it does not depend on the Call.
    c.scene.after("exitDungeon", kEscapeSeconds, [] { Hud::getInstance()->exitDungeon(1); });
    return Ending::OwnContinuation;
}

// ------------------------------------------------------- the other scrolls

Ending mapObject(Call& c) {
    MapTile* m = map(c);
    if (c.hud.inTown || !c.onHero() || !m) return failed(c);
    const TilePos cell = m->pointPut(c.unit.tilePos, false, false, false);
    if (cell == TilePos()) return failed(c);
    const size_t before = c.hud.floorItems.size();
    // The list's growth is checked as well as the result, because the ledger entry below reads the
    // last item and would otherwise record an unrelated one.
    if (!m->createItem(kMapObject, cell, false) || c.hud.floorItems.size() == before) return failed(c);
    itemledger::added(itemledger::Reason::Create, *c.hud.floorItems.back());
    if (m->metaLayer) m->metaLayer->setTileGID(kObjectTerrain, maprules::layerCell(cell));
    sound(c, "se_success.wav");
    say(c, LocalizedString("text_140"));
    // An object on a damage floor gets plain ground under it, and the cell is noted in
    // changedCells along with the change of tile.
    if (m->collisionFloor(cell) == kDamageFloor) {
        if (m->backLayer) m->backLayer->setTileGID(kPlainFloor, maprules::layerCell(cell));
        c.hud.changedCells.push_back(cell);
    }
    // The object may have come down on the cell of the unit that a pending attack is aimed at; the
    // acting unit is then stopped. Only the first unit found on the cell is compared with the
    // target.
    if (c.scene.attackPending) {
        const Enemy* target = c.scene.actionTarget;
        for (Enemy* actor : c.hud.floorMonsters) {
            if (actor->tilePos != cell) continue;
            if (actor == target) c.scene.enemyStop(c.scene.actingUnit);
            break;
        }
    }
    return Ending::Common;
}

void revealCell(Call& c, MapTile& m, TilePos cell) {
    const engine::Vec2 at = maprules::layerCell(cell);
    // Water is redrawn with the way tile of the current colour row, each row lying 16 ids lower:
    // with hudColorRow 2 the id is hudWayGid minus 32.
    if (maprules::gidAt(m.metaLayer, cell) == kWaterTerrain && m.hudFrontLayer) {
        m.hudFrontLayer->setTileGID(static_cast<uint32_t>(m.hudWayGid - 16 * m.hudColorRow), at);
    }
    // A cell is recorded as explored only when it turns visible here, so reading the scroll again
    // adds no duplicates. The back layer below follows the same rule with its own list.
    if (m.hudFrontLayer && !m.hudFrontLayer->isTileVisible(at)) {
        m.hudFrontLayer->setTileVisible(at, true);
        c.hud.exploredFrontCells.push_back(cell);
    }
    if (m.hudDrawMode > 1 && m.hudBackLayer && !m.hudBackLayer->isTileVisible(at)) {
        m.hudBackLayer->setTileVisible(at, true);
        c.hud.exploredBackCells.push_back(cell);
    }
    // Both checks run for each cell, already explored or not, so things on ground the hero has
    // seen are covered too.
    m.mapItemHideCheck(cell);
    c.scene.wanaCheck(cell, false, false);
}

Ending revealMap(Call& c) {
    MapTile* m = map(c);
    if (!c.onHero() || !m || !m->hudMap) return failed(c);
    const engine::Size size = m->hudMap->getMapSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    // The outermost cells are left out: column and row 0, and the last two of each. On a map 50
    // wide, x runs from 1 to 47.
    for (int x = 1; x <= w - 3; ++x) {
        for (int y = 1; y <= h - 3; ++y) revealCell(c, *m, TilePos(static_cast<float>(x), static_cast<float>(y)));
    }
    sound(c, "se_success.wav");
    return Ending::Common;
}

Ending revealMonsters(Call& c) {
    MapTile* m = map(c);
    if (!c.onHero() || !m) return failed(c);
    for (Enemy* actor : c.hud.floorMonsters) {
        // Markers up to 3 are reset to 1, while higher ones are kept. The tile is then 241 plus
        // the marker, plus one for a friend: 242 for a foe and 243 for a companion at marker 1.
        if (actor->mapMarker <= 3) actor->mapMarker = 1;
        const int gid = kEnemyMarkerGid + (actor->isFriend ? 1 : 0) + actor->mapMarker;
        // The mark goes on nextTilePos rather than tilePos, so a unit in the middle of a step is
        // shown where it is heading.
        if (m->hudEnemyLayer) m->hudEnemyLayer->setTileGID(static_cast<uint32_t>(gid), maprules::layerCell(actor->nextTilePos));
    }
    // Set before updateClipper, so that the refresh already works with the new level.
    c.hud.mapRevealLevel = kLitWholeFloor;
    m->updateClipper(true);
    sound(c, "se_success.wav");
    return Ending::Common;
}

Ending fixtures(Call& c) {
    MapTile* m = map(c);
    if (c.hud.inTown || !m) return failed(c);
    bool any = false;
    // The three cells are the one ahead and its two neighbours on either side. facing + turn can
    // leave the range 1 to 8 (facing 8 gives 9), so it passes through flipOverSet before it is
    // used as a direction.
    for (int turn : {-1, 0, 1}) {
        const int dir = MapTile::flipOverSet(c.unit.facing + turn);
        const TilePos cell = c.unit.tilePos + MapTile::flipAddPoint(dir, 0);
        if (c.hud.isEnemyCollision(cell)) continue;
        // Asked again for each cell because every fixture made joins the monsters counted here.
        // One success is enough for the scroll to work; failed is for none at all.
        if (!scrollrules::roomForFixture(static_cast<int>(c.hud.floorMonsters.size()))) continue;
        const int ground = m->collisionMap(nullptr, cell, 0, false, false, true);
        if (ground != 0 && ground != 255) continue;
        if (!m->createEnemy(kFixtureKind, cell)) continue;
        c.scene.effectMake(EffectId::Smoke, actorPixel(*m, cell), 0, nullptr);
        any = true;
    }
    if (!any) return failed(c);
    sound(c, "se_smoke.wav");
    say(c, LocalizedString("text_285"));
    return Ending::Common;
}

Ending removeTraps(Call& c) {
    // Gathered first: the floor's list must not change while it is walked.
    std::vector<engine::RefPtr<Item>> traps;
    for (Item* item : c.hud.floorItems) {
        if (item->itemCategory == ItemCategory::Trap && item->itemId != kSureWarpTrap) traps.emplace_back(item);
    }
    // Each reference keeps its trap alive after eraseObject, so the ledger can still read it. The
    // tiles are cleared while the trap's position is at hand.
    for (const engine::RefPtr<Item>& trap : traps) {
        if (MapTile* m = map(c)) clearItemTiles(*m, *trap);
        if (trap->isHiddenOnMap) trap->removeFromParent();
        c.hud.floorItems.eraseObject(trap.get());
        itemledger::removed(itemledger::Reason::Remove, *trap);
    }
    sound(c, "se_success.wav");
    say(c, LocalizedString("text_306"));
    return Ending::Common;
}

Ending makeTraps(Call& c) {
    MapTile* m = map(c);
    if (c.hud.inTown || c.hud.fixedMapType != 0 || !m) return failed(c);
    // The traps are laid around the hero, not around c.unit, so a missing hero ends the scroll
    // here.
    const Enemy* hero = c.scene.player;
    if (!hero) return failed(c);
    bool any = false;
    for (int dir = 1; dir <= 8; ++dir) {
        // pointPut may answer with a cell other than the one asked for, so the result is checked
        // again: no cell, the hero's own cell and damage floors are passed over.
        const TilePos cell = m->pointPut(hero->tilePos + MapTile::flipAddPoint(dir, 0), false, false, false);
        if (cell == TilePos() || cell == hero->tilePos || m->collisionFloor(cell) == kDamageFloor) continue;
        const int kind = kFirstTrap + platform::roll(kTrapKinds);
        // There is no second roll: a direction that draws 1915 stays empty. Eight directions
        // therefore give at most eight traps, and often fewer.
        if (kind == kSureWarpTrap) continue;
        const size_t before = c.hud.floorItems.size();
        if (!m->createItem(kind, cell, true) || c.hud.floorItems.size() == before) continue;
        itemledger::added(itemledger::Reason::Create, *c.hud.floorItems.back());
        any = true;
    }
    if (!any) return failed(c);
    sound(c, "se_smoke.wav");
    c.scene.effectMake(EffectId::WideHaze, c.unit.getPosition(), 0, nullptr);
    say(c, LocalizedString("text_303"));
    return Ending::Common;
}

// The kind is gone from the floor for the rest of the run; companions of the
// kind, and a hero wearing its form, are not of the floor's monsters.
void banishKind(Call& c, int kind) {
    // Gathered first, because removing units while walking floorMonsters would upset the loop.
    // Handles are used rather than plain pointers since one removal may take other units with it;
    // a handle whose unit is gone reads as null and is skipped below.
    std::vector<ActorHandle> gone;
    for (Enemy* actor : c.hud.floorMonsters) {
        if (actor->monsterKind != kind || actor->isFriend || c.scene.player.names(actor)) continue;
        gone.emplace_back(actor);
    }
    for (const ActorHandle& handle : gone) {
        Enemy* actor = handle;
        if (!actor) continue;
        // Experience and drop chance are cleared before enemyRemove, so the removal finds no
        // reward left on the unit. enemyStop comes first to end whatever the unit was doing.
        actor->hitPoints = 0;
        actor->expReward = 0;
        actor->dropChance = 0;
        actor->deathStyle = kVanishes;
        c.scene.enemyStop(actor);
        c.scene.enemyRemove(actor);
    }
}

Ending banish(Call& c) {
    if (c.hud.inTown) return failed(c);
    // Banishing needs a struck unit to name the kind, so a scroll that was read instead of thrown
    // only gives its message and ends the usual way.
    if (!c.item.isThrown) {
        sound(c, "se_failed.wav");
        say(c, LocalizedString("text_311"));
        return Ending::Common;
    }
    Enemy& unit = c.unit;
    // Companions, kind 1 and any unit of resistance rank 5 or more are refused before the kind is
    // marked, so a refusal leaves the earlier mark as it was.
    if (unit.isFriend || unit.monsterKind == kShopkeeperKind || unit.resistRank >= kStrongest) return failed(c);
    const int kind = unit.monsterKind;
    say(c, textf("text_312", c.name()));
    // The kind is kept both in the Hud and in the user's save. There is a single mark, so
    // banishing another kind replaces the one before.
    c.hud.markedMonsterKind = kind;
    c.hud.userSave(userkeys::kMarkedMonsterKind, Hud::scrambledText(kind));
    // The struck unit can be among those banishKind removes. This reference keeps it alive until
    // the handler returns, as c.unit still refers to it.
    const engine::RefPtr<Enemy> keep(&unit);
    banishKind(c, kind);
    sound(c, "se_huuma.wav");
    return Ending::Common;
}

bool nearOrInRoom(const Enemy& centre, const Enemy& other) {
    const float dx = other.tilePos.x - centre.tilePos.x;
    const float dy = other.tilePos.y - centre.tilePos.y;
    // The eight cells around the centre count even across a room's edge. Beyond them both units
    // must share a room, and a negative index is no room: two units at -1 and far apart do not
    // match.
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) return true;
    return centre.roomIndex >= 0 && centre.roomIndex == other.roomIndex;
}

Ending holdMonsters(Call& c) {
    int held = 0;
    for (Enemy* actor : c.hud.floorMonsters) {
        // Sides are taken from the unit the scroll works on: around the hero or a companion it
        // holds foes, around a monster it holds companions. The unit itself is skipped, being on
        // its own side.
        if (actor->isFriend == c.unit.isFriend || !nearOrInRoom(c.unit, *actor)) continue;
        // The count is set, not added to, so a unit already held goes back to 5 turns.
        actor->trappedTurns = kHeldTurns;
        ++held;
    }
    if (held == 0) return failed(c);
    sound(c, "se_miss_pl.wav");
    say(c, textf("text_307", held));
    return Ending::Common;
}

// Pairs an item id with its handler. Every id that effect_table.h gives to Handler::FloorScroll
// needs a row here, or the item only fails; a row here without one there is never reached.
struct FloorRow {
    int32_t id;
    HandlerFn run;
};
// clang-format off
constexpr FloorRow kFloorScrolls[] = {
    {1300, mapObject},
    {1305, revealMap},
    {1306, revealMonsters},
    {1310, escape},
    {1311, fixtures},
    {1313, areaScroll},
    {1314, areaScroll},
    {1315, areaScroll},
    {1316, bomb},
    {1317, bomb},
    {1319, removeTraps},
    {1320, areaScroll},
    {1322, makeTraps},
    {1324, summon},
    {1325, summon},
    {1326, areaScroll},
    {1327, banish},
    {1328, screenFade},
    {1332, areaScroll},
    {1333, screenFade},
    {1335, screenFade},
    {1337, holdMonsters},
    {1338, areaScroll},
    {2014, summon},
};
// clang-format on

}  // namespace

Ending floorScroll(Call& c) {
    // The first matching row decides, so an id should stand in the table once. The handler's
    // Ending is passed on unchanged, as it tells the caller who continues the turn.
    for (const FloorRow& row : kFloorScrolls) {
        if (row.id == c.item.itemId) return row.run(c);
    }
    return failed(c);
}

}  // namespace itemeffect
