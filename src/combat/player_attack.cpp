// The hero's attack command: talking instead of striking, a mimic weapon,
// the weapon's chance abilities, then what the blow strikes and whom.

#include "combat/player_attack.h"

#include <algorithm>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace playerattack {

namespace {
constexpr int kDigKindA = 1;
constexpr int kDigKindB = 19;
bool straight(int facing) { return facing % 2 == 0; }
}  // namespace

Flags weaponFlags(int facing, const std::function<int(int)>& percent) {
    Flags f;
    if (straight(facing)) {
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
    if (inTown || fixedMapType == kFixedNoBreak) flags.breaksWalls = flags.noWear = false;
}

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

Cells cellsOf(TilePos hero, int facing, const Flags& flags) {
    Cells c;
    c.front = hero + MapTile::flipAddPoint(facing, 0);
    if (flags.sweep) {
        c.left = hero + MapTile::flipAddPoint(MapTile::flipOverSet(facing + 1), 0);
        c.right = hero + MapTile::flipAddPoint(MapTile::flipOverSet(facing - 1), 0);
    }
    if (flags.thrust) c.behind = c.front + MapTile::flipAddPoint(MapTile::flipOverSet(facing), 0);
    return c;
}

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
constexpr int kWeaponOverlayTag = 0;
constexpr int kInertOrder = 99;
constexpr int kShopkeeperMode = 6;
constexpr int kSmokeMarked = 29;
constexpr int kShotSlot = 3;
constexpr float kMimicExtraWait = 0.3f;
constexpr int kSweepLeftEffect = 21;
constexpr int kSweepRightEffect = 20;
constexpr int kThrustEffect = 19;
constexpr int kBlastEffect = 23;
constexpr int kBlastItem = 1420;
constexpr int kShotAbilities[] = {1422, 1415, 1413, 1423};

bool worn(const Hud& hud, int accessory) {
    const int flag = roomrules::abilityFlagIndex(accessory);
    return flag >= 0 && flag < static_cast<int>(hud.abilityFlags.size()) && hud.abilityFlags[static_cast<size_t>(flag)];
}
}  // namespace

void GameScene::playerAttack() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player.get();
    if (!hero || !mapLayer) return;
    namespace pa = playerattack;
    hud.talkTargetIndex = -1;
    TilePos front = hero->tilePos + MapTile::flipAddPoint(hero->facing, 0);
    if (hero->confusedTurns == 0 && hero->berserkTurns == 0) {
        for (size_t i = 0; i < hud.floorMonsters.size(); ++i) {
            const Enemy* a = hud.floorMonsters.at(i);
            if (a->tilePos != front) continue;
            if (a->orderMode == kInertOrder || a->isFriend || a->aiMode == kShopkeeperMode || hud.inTown) {
                hud.talkTargetIndex = static_cast<int>(i);
                playerTalk();
                return;
            }
        }
    }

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
        actingUnit.reset();
        hud.itemReEquip(weapon);
        mimicWeaponAwakes(weapon);
        after("turnNext", hud.baseWaitSeconds + kMimicExtraWait, [this] { turnNext(); });
        return;
    } else {
        if (overlay) changeSprite(stringf("item_%d.png", weapon->itemId), overlay);
        auto percent = [&hud](int id) { return hud.abilityPercent(0, id); };
        for (int id : kShotAbilities) {
            const int p = percent(id);
            if (p == 0 || platform::roll(100) >= p) continue;
            Item* shot = Item::createItem(id, weapon->getPosition());
            shot->isTemporaryItem = true;
            shot->abilitySlots[kShotSlot] = 1;
            enemyWand(hero, shot);
            return;
        }
        if (const int p = percent(kBlastItem); p != 0 && platform::roll(100) < p) {
            Item* shot = Item::createItem(kBlastItem, engine::Vec2());
            shot->isTemporaryItem = true;
            shot->abilitySlots[kShotSlot] = 1;
            shot->itemTilePos = hero->tilePos;
            effectMake(kBlastEffect, hero->getPosition(), 0, nullptr);
            weaponBlast(shot);
            return;
        }
        flags = pa::weaponFlags(hero->facing, percent);
    }
    pa::formAndFloor(flags, hero->specialKind, hero->facing, hud.inTown, hud.fixedMapType);
    if (hero->confusedTurns != 0 && platform::roll(5) <= 3)
        hero->facing = static_cast<int>(platform::random32() & 7u) + 1;

    front = hero->tilePos + MapTile::flipAddPoint(hero->facing, 0);
    int c = mapLayer->collisionMap(hero, hero->tilePos, hero->facing, true, true, false);
    if (c == pa::kWall) {
        const int alone = (flags.sweep || flags.thrust) ? mapLayer->collisionMap(hero, front, 0, false, true, false) : -1;
        c = pa::blowResult(c, flags, alone, worn(hud, pa::kWallAccessory) || hero->passWalls != 0);
    }
    hud.dialogTopic = 0;
    const pa::Impact impact = pa::impactOf(c, flags);
    hud.uiMode = impact.uiMode;
    if (impact.trapCheck) wanaCheck(front, true, true);
    if (impact.cannotBreak) hud.labelMake(LocalizedString("text_81"), 0);
    if (impact.atTile) {
        impactTile = front;
        impactRoom = engine::Rect();
    }
    if (impact.water) {
        const int room = mapLayer->roomNumber(front);
        if (room >= 0 && static_cast<size_t>(room) < mapLayer->rooms.size()) {
            if (hud.floorStateRecords.size() > 1) hud.floorStateRecords[1].x = -1.0f;
            const Record4& r = mapLayer->rooms[static_cast<size_t>(room)];
            impactRoom = engine::Rect(r.x, r.y, r.z, r.w);
        }
        impactDirection = hero->facing;
    }
    if (impact.wear && weapon) weapon->plusValue = std::max(pa::kPlusFloor, weapon->plusValue - 1);

    if (hud.uiMode == UiMode::Attack) {
        areaTargets.clear();
        const pa::Cells cells = pa::cellsOf(hero->tilePos, hero->facing, flags);
        auto pixel = [this](engine::Vec2 cell) { return mapLayer->tileCoordDecoord(true, cell, false, true); };
        const engine::Vec2 at(static_cast<float>(hero->tilePos.x), static_cast<float>(hero->tilePos.y));
        if (flags.sweep) {
            const TilePos o1 = MapTile::flipAddPoint(MapTile::flipOverSet(hero->facing + 1), 0);
            const TilePos o2 = MapTile::flipAddPoint(MapTile::flipOverSet(hero->facing - 1), 0);
            engine::Vec2 d1(static_cast<float>(o1.x), static_cast<float>(o1.y));
            engine::Vec2 d2(static_cast<float>(o2.x), static_cast<float>(o2.y));
            if (hero->facing % 2 == 0) {
                d1 = d1 / 1.25f;
                d2 = d2 / 1.25f;
            }
            effectMake(kSweepLeftEffect, pixel(at + d1), 0, nullptr);
            effectMake(kSweepRightEffect, pixel(at + d2), 0, nullptr);
            wanaCheck(cells.left, true, true);
            wanaCheck(cells.right, true, true);
        }
        if (flags.thrust) {
            const TilePos o = MapTile::flipAddPoint(MapTile::flipOverSet(hero->facing), 0);
            const engine::Vec2 p0(static_cast<float>(cells.front.x), static_cast<float>(cells.front.y));
            effectMake(kThrustEffect, pixel(p0 + engine::Vec2(o.x / 2.0f, o.y / 2.0f)), 0, nullptr);
            wanaCheck(cells.behind, true, true);
        }
        if (flags.pull) hikiyose(nullptr, cells.front, true);
        std::vector<pa::Candidate> candidates;
        const std::vector<ActorHandle> actors = actorsNow();
        for (const ActorHandle& h : actors) {
            const Enemy* a = h;
            candidates.push_back(a ? pa::Candidate{a->isFriend, a->tilePos, a->nextTilePos} : pa::Candidate{true, {}, {}});
        }
        const pa::Struck struck = pa::gather(candidates, cells, flags.sweep || flags.thrust);
        if (struck.direct >= 0) actionTarget = actors[static_cast<size_t>(struck.direct)];
        for (int i : struck.area) areaTargets.push_back(actors[static_cast<size_t>(i)]);
    }
    if (hero->speedState == SpeedState::Fast && hero->actionsLeft == 0) fastTurnOver = true;
    enemyAttack();
}

// The weapon wakes as a monster beside the hero; exactly that weapon leaves
// the pouch, whatever list the item pages point at.
void GameScene::mimicWeaponAwakes(Item* weapon) {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player.get();
    engine::RefPtr<Item> held(weapon);
    hud.itemRemoveHeld(weapon);
    if (!hero || !mapLayer) return;
    const TilePos cell = mapLayer->pointPutEnemy(hero->tilePos, nullptr);
    if (cell.x != 0) mapLayer->createEnemy(hud.typeMimic(), cell);
}
