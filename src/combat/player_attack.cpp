// The hero's attack command: talking instead of striking, a mimic weapon,
// the weapon's chance abilities, then what the blow strikes and whom.

#include "combat/player_attack.h"

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace playerattack {

namespace {
// Heroes of these two special kinds break walls on straight blows, even bare-handed, and without
// wearing the weapon.
constexpr int kDigKindA = 1;
constexpr int kDigKindB = 19;
// Even facing codes are the orthogonal directions, odd ones the diagonals.
bool straight(int facing) { return facing % 2 == 0; }
}  // namespace

Flags weaponFlags(int facing, const std::function<int(int)>& percent) {
    Flags f;
    if (straight(facing)) {
        // The wearing ability is asked first, so a weapon that has both still wears. Diagonal
        // blows never get this flag from the weapon.
        f.breaksWalls = percent(kWallBreaker) != 0;
        if (!f.breaksWalls && percent(kWallBreakerNoWear) != 0) f.breaksWalls = f.noWear = true;
    }
    f.sweep = percent(kSweep) != 0;
    f.thrust = percent(kThrust) != 0;
    f.pull = percent(kPull) != 0;
    return f;
}

void formAndFloor(Flags& flags, int specialKind, int facing, bool inTown, int fixedMapType) {
    if ((specialKind == kDigKindA || specialKind == kDigKindB) && straight(facing))
        flags.breaksWalls = flags.noWear = true;
    // This must come last, as it overrules both the weapon's ability and the hero's kind.
    if (inTown || fixedMapType == kFixedNoBreak) flags.breaksWalls = flags.noWear = false;
}

// Only a wall result is ever changed. A sweep or thrust counts as open when the front cell taken
// alone is open, although the step towards it was blocked; a hero who passes walls strikes through
// in any case.
int blowResult(int c, const Flags& flags, int frontAlone, bool passesWalls) {
    if (c != kWall) return c;
    if ((flags.sweep || flags.thrust) && frontAlone == kOpen) c = kOpen;
    if (passesWalls) c = kOpen;
    return c;
}

Impact impactOf(int result, const Flags& flags) {
    Impact i;
    switch (result) {
        case kOpen: i.trapCheck = true; break;
        case kObject:
            i.uiMode = 6;
            i.atTile = true;
            break;
        // A border never breaks; cannotBreak merely asks for the message, and only when the blow
        // could have broken a wall.
        case kBorder:
            i.uiMode = 4;
            i.cannotBreak = flags.breaksWalls;
            break;
        case kWater:
            i.uiMode = 5;
            i.atTile = true;
            i.water = true;
            break;
        case kWall:
            // A broken wall shares mode 5 with water; the water flag tells the two apart.
            if (flags.breaksWalls) {
                i.uiMode = 5;
                i.atTile = true;
                i.wear = !flags.noWear;
            } else {
                i.uiMode = 4;
            }
            break;
        default: break;
    }
    return i;
}

// Left and right are the facings one code either side, wrapped by flipOverSet, so facing 8 has 1
// on its left. Cells the blow does not reach keep their initial value.
Cells cellsOf(TilePos hero, int facing, const Flags& flags) {
    Cells c;
    c.front = hero + MapTile::flipAddPoint(facing, 0);
    if (flags.sweep) {
        c.left = hero + MapTile::flipAddPoint(MapTile::flipOverSet(facing + 1), 0);
        c.right = hero + MapTile::flipAddPoint(MapTile::flipOverSet(facing - 1), 0);
    }
    // "Behind" is seen from the struck actor: the cell two steps ahead of the hero.
    if (flags.thrust) c.behind = c.front + MapTile::flipAddPoint(MapTile::flipOverSet(facing), 0);
    return c;
}

// Returns a position in the given list, or -1, so the caller must keep the list in the order of
// whatever it will index. In a town anybody on the front cell qualifies.
int talkTarget(const std::vector<Listener>& actors, TilePos front, bool inTown) {
    for (size_t i = 0; i < actors.size(); ++i) {
        const Listener& a = actors[i];
        if (a.tilePos != front) continue;
        if (a.orderMode == kInertOrder || a.isFriend || a.aiMode == kShopkeeperMode || inTown) return static_cast<int>(i);
    }
    return -1;
}

// Each ability the weapon has gets its own roll, in list order, and the first success ends the
// search. With 20 percent, a roll of 19 fires and 20 does not. Zero means none fired.
int firedAbility(const std::function<int(int)>& percent, const std::function<int(int)>& roll) {
    for (int id : kChanceAbilities) {
        const int p = percent(id);
        if (p != 0 && roll(100) < p) return id;
    }
    return 0;
}

// A plain blow takes the first actor whose next cell is in front, friend or not. A wide blow skips
// friends and goes by the cell where each actor stands now.
Struck gather(const std::vector<Candidate>& actors, const Cells& cells, bool wide) {
    Struck s;
    const TilePos none{0, 0};
    for (size_t i = 0; i < actors.size(); ++i) {
        const Candidate& a = actors[i];
        const int index = static_cast<int>(i);
        if (!wide) {
            if (a.nextTilePos == cells.front) {
                s.direct = index;
                break;
            }
            continue;
        }
        if (a.isFriend) continue;
        const TilePos p = a.tilePos;
        // Side and far cells that the blow does not have may be (0, 0), so an actor recorded at
        // (0, 0) must not match them.
        const bool reached = p == cells.front || (p != none && (p == cells.left || p == cells.right || p == cells.behind));
        if (!reached) continue;
        if (s.direct < 0) {
            s.direct = index;
        } else if (p == cells.front) {
            s.area.push_back(s.direct);
            s.direct = index;
        } else {
            s.area.push_back(index);
        }
    }
    return s;
}

}  // namespace playerattack

namespace {
namespace pa = playerattack;

constexpr int kWeaponOverlayTag = 0;
// While markedMonsterKind has this value, a mimic weapon is used like an ordinary one.
constexpr int kSmokeMarked = 29;
constexpr int kShotSlot = 3;
constexpr float kMimicExtraWait = 0.3f;
constexpr int kSweepLeftEffect = 21;
constexpr int kSweepRightEffect = 20;
constexpr int kThrustEffect = 19;
constexpr int kBlastEffect = 23;
constexpr int kBlastPhase = 3;

bool worn(const Hud& hud, int accessory) {
    const int flag = roomrules::abilityFlagIndex(accessory);
    // The index is checked against both ends, so an accessory without a flag in the array counts
    // as not worn.
    return flag >= 0 && flag < static_cast<int>(hud.abilityFlags.size()) && hud.abilityFlags[static_cast<size_t>(flag)];
}

// A friend, a shopkeeper, an inert actor or anybody in a town ahead is
// talked to; only a hero in his right mind talks.
bool talksInstead(GameScene& scene, Hud& hud, const Enemy& hero) {
    if (hero.confusedTurns != 0 || hero.berserkTurns != 0) return false;
    std::vector<pa::Listener> actors;
    // Filled in the order of floorMonsters without gaps, so the index found can be stored as
    // talkTargetIndex.
    for (const Enemy* a : hud.floorMonsters) actors.push_back({a->tilePos, a->orderMode, a->isFriend, a->aiMode});
    const int index = pa::talkTarget(actors, hero.tilePos + MapTile::flipAddPoint(hero.facing, 0), hud.inTown);
    if (index < 0) return false;
    hud.talkTargetIndex = index;
    scene.playerTalk();
    return true;
}

// A chance ability of the weapon fires instead of the blow: a wand's one-tile
// shot, or the blast around the hero. False when none fired.
bool fireAbility(GameScene& scene, Hud& hud, Enemy& hero, Item& weapon) {
    const int id = pa::firedAbility([&hud](int ability) { return hud.abilityPercent(0, ability); },
                                    [](int n) { return platform::roll(n); });
    if (id == 0) return false;
    const bool blast = id == pa::kBlastAbility;
    // The id of the ability that fired doubles as the id of the temporary item that carries out
    // its effect.
    Item* shot = Item::createItem(id, blast ? engine::Vec2() : weapon.getPosition());
    shot->isTemporaryItem = true;
    shot->abilitySlots[kShotSlot] = 1;
    if (!blast) {
        scene.enemyWand(&hero, shot);
        return true;
    }
    shot->itemTilePos = hero.tilePos;
    scene.effectMake(kBlastEffect, hero.getPosition(), 0, nullptr);
    scene.trapStart2(nullptr, shot, kBlastPhase, id, 0);
    return true;
}

// What the blow meets ahead, told by uiMode, with the cell and room a
// breaking blow opens.
void aimBlow(GameScene& scene, Hud& hud, Enemy& hero, const pa::Flags& flags, Item* weapon) {
    MapTile& map = *scene.mapLayer;
    const TilePos front = hero.tilePos + MapTile::flipAddPoint(hero.facing, 0);
    int c = map.collisionMap(&hero, hero.tilePos, hero.facing, true, true, false);
    if (c == pa::kWall) {
        // The front cell is tested alone only for a sweep or thrust; blowResult() does not read
        // the -1 otherwise.
        const int alone = (flags.sweep || flags.thrust) ? map.collisionMap(&hero, front, 0, false, true, false) : -1;
        c = pa::blowResult(c, flags, alone, worn(hud, pa::kWallAccessory) || hero.passWalls != 0);
    }
    hud.dialogTopic = 0;
    const pa::Impact impact = pa::impactOf(c, flags);
    // This replaces the Attack mode set by playerAttack(), which then reads it to decide whether
    // anyone can be struck.
    hud.uiMode = impact.uiMode;
    if (impact.trapCheck) scene.wanaCheck(front, true, true);
    if (impact.cannotBreak) hud.labelMake(LocalizedString("text_81"), 0);
    if (impact.atTile) {
        scene.impactTile = front;
        // Cleared first, so that a blow at a wall or object does not keep the room of an earlier
        // blow at water.
        scene.impactRoom = engine::Rect();
    }
    if (impact.water) {
        const int room = map.roomNumber(front);
        if (room >= 0 && static_cast<size_t>(room) < map.rooms.size()) {
            // The floor has no flooded room any more.
            if (hud.floorStateRecords.size() > 1) hud.floorStateRecords[1].x = -1.0f;
            const Record4& r = map.rooms[static_cast<size_t>(room)];
            scene.impactRoom = engine::Rect(r.x, r.y, r.z, r.w);
        }
        scene.impactDirection = hero.facing;
    }
    // Each wall broken costs one point of plusValue, down to kPlusFloor.
    if (impact.wear && weapon) weapon->plusValue = std::max(pa::kPlusFloor, weapon->plusValue - 1);
}

// The sweep's and the thrust's pictures, and the traps they uncover.
void showWideBlow(GameScene& scene, const Enemy& hero, const pa::Flags& flags, const pa::Cells& cells) {
    auto pixel = [&scene](engine::Vec2 cell) { return scene.mapLayer->tileCoordDecoord(true, cell, false, true); };
    const engine::Vec2 at = maprules::layerCell(hero.tilePos);
    if (flags.sweep) {
        engine::Vec2 d1 = maprules::layerCell(MapTile::flipAddPoint(MapTile::flipOverSet(hero.facing + 1), 0));
        engine::Vec2 d2 = maprules::layerCell(MapTile::flipAddPoint(MapTile::flipOverSet(hero.facing - 1), 0));
        // Beside a straight blow the side cells are diagonal: drawn nearer.
        if (hero.facing % 2 == 0) {
            d1 = d1 / 1.25f;
            d2 = d2 / 1.25f;
        }
        scene.effectMake(kSweepLeftEffect, pixel(at + d1), 0, nullptr);
        scene.effectMake(kSweepRightEffect, pixel(at + d2), 0, nullptr);
        scene.wanaCheck(cells.left, true, true);
        scene.wanaCheck(cells.right, true, true);
    }
    if (flags.thrust) {
        const engine::Vec2 d = maprules::layerCell(MapTile::flipAddPoint(MapTile::flipOverSet(hero.facing), 0));
        // Drawn half a step beyond the front cell, between the two cells the thrust reaches.
        scene.effectMake(kThrustEffect, pixel(maprules::layerCell(cells.front) + d / 2.0f), 0, nullptr);
        scene.wanaCheck(cells.behind, true, true);
    }
}

// Whom the blow strikes: one directly, the rest of a wide blow in turn.
void gatherTargets(GameScene& scene, const Enemy& hero, const pa::Flags& flags) {
    scene.areaTargets.clear();
    const pa::Cells cells = pa::cellsOf(hero.tilePos, hero.facing, flags);
    showWideBlow(scene, hero, flags, cells);
    // The pull comes before the actors' cells are read, so anyone it moves is judged by the new
    // cell.
    if (flags.pull) scene.hikiyose(nullptr, cells.front, true);
    std::vector<pa::Candidate> candidates;
    const std::vector<ActorHandle> actors = scene.actorsNow();
    for (const ActorHandle& h : actors) {
        const Enemy* a = h;
        // An empty handle still gets an entry, because the indices gather() returns are used on
        // the actors list too. Marked as a friend at (0, 0), it is passed over by a wide blow.
        candidates.push_back(a ? pa::Candidate{a->isFriend, a->tilePos, a->nextTilePos} : pa::Candidate{true, {}, {}});
    }
    const pa::Struck struck = pa::gather(candidates, cells, flags.sweep || flags.thrust);
    if (struck.direct >= 0) scene.actionTarget = actors[static_cast<size_t>(struck.direct)];
    for (int i : struck.area) scene.areaTargets.push_back(actors[static_cast<size_t>(i)]);
}

}  // namespace

// Talking, a mimic weapon and a fired ability each end the command early, without reaching
// enemyAttack(). Otherwise the flags are settled first, then the blow is aimed, and targets are
// gathered only if aiming left the mode at Attack.
void GameScene::playerAttack() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player.get();
    if (!hero || !mapLayer) return;
    hud.talkTargetIndex = -1;
    if (talksInstead(*this, hud, *hero)) return;

    playerStepped = false;
    hud.uiMode = UiMode::Attack;
    actingUnit = hero;
    actionTarget.reset();
    Item* weapon = hud.getEquip(0);
    auto* overlay = dynamic_cast<engine::Sprite*>(hero->getChildByTag(kWeaponOverlayTag));
    pa::Flags flags;
    if (!weapon) {
        if (overlay) changeSprite("empty.png", overlay);
    } else if (weapon->mimicState != 0 && hud.markedMonsterKind != kSmokeMarked) {
        // No blow follows, so the hero is withdrawn as acting unit and the turn passes on by
        // timer, after the base wait and 0.3 seconds more.
        actingUnit.reset();
        hud.itemReEquip(weapon);
        itemToMimic(false, hero->tilePos, weapon);
        after("turnNext", hud.baseWaitSeconds + kMimicExtraWait, [this] { turnNext(); });
        return;
    } else {
        if (overlay) changeSprite(stringf("item_%d.png", weapon->itemId), overlay);
        if (fireAbility(*this, hud, *hero, *weapon)) return;
        flags = pa::weaponFlags(hero->facing, [&hud](int id) { return hud.abilityPercent(0, id); });
    }
    // Also runs without a weapon, since the hero's kind alone can break walls.
    pa::formAndFloor(flags, hero->specialKind, hero->facing, hud.inTown, hud.fixedMapType);
    // Confused, he mostly strikes a random way; the flags stay those of the old facing.
    if (hero->confusedTurns != 0 && platform::roll(5) <= 3)
        hero->facing = static_cast<int>(platform::random32() & 7u) + 1;
    aimBlow(*this, hud, *hero, flags, weapon);
    if (hud.uiMode == UiMode::Attack) gatherTargets(*this, *hero, flags);
    // A fast hero's turn is over only when he has no actions left.
    if (hero->speedState == SpeedState::Fast && hero->actionsLeft == 0) fastTurnOver = true;
    enemyAttack();
}
