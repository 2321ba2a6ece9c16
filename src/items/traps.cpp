// Traps: finding a hidden one, setting one off with its escape rules, the
// trigger sounds, the pouch picker, and the common end that hands the turn
// back. From the moment a trap goes off until its end hands the turn back, the
// trap holds the turn: the turn's own waits only record how to go on.

#include <array>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "items/trap_rules.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace traprules {

namespace {

constexpr int kSureDodgeAccessory = 1705;
constexpr int kStoneGuard = 1434;     // guards against the scattering
constexpr int kTrapCharm = 1418;      // guards against any trap, one charge a time
constexpr int kScatteringTrap = 1905;
constexpr int kWeaponSlot = 0;
constexpr int kShieldSlot = 1;
constexpr int kCharmPot = 2000;

// Ties one trap kind to the guards that stop only that kind. Either is enough: the accessory has
// to be worn, the ability has to be on the shield.
struct KindGuardRow {
    int kind;
    int accessory;  // 0 none
    int shieldAbility;
};

// kindGuarded stops at the first row with a matching kind, so a second row for the same kind would
// never be read.
constexpr std::array<KindGuardRow, 7> kKindGuards = {{
    {1902, 1718, 1433},
    {1903, 1719, 1412},
    {1904, 1720, 1411},
    {1906, 0, 1415},
    {1913, 0, 1401},
    {1916, 0, 1417},
    {1918, 0, 1428},
}};

// Moves one charge from quantity to usedCount. Quantity 3 with usedCount 1 becomes 2 and 2;
// quantity 1 becomes 0, and usedCount then turns into the -1 mark instead of going on counting.
void spendCharge(Item& item) {
    item.quantity -= 1;
    item.usedCount += 1;
    if (item.quantity <= 0) {
        item.quantity = 0;
        item.usedCount = -1;  // known to be empty
    }
}

// Searches in pouch order and stops at the first guard, spending a charge if that guard is a
// charm. Call it only when the answer will be used, since asking has a cost.
bool pouchGuards(Hud& hud, int kind) {
    for (Item* item : hud.pouch) {
        // This guard is not used up. For the scattering trap a charged charm lying earlier in the
        // pouch is still met first and loses a charge.
        if (kind == kScatteringTrap && item->itemId == kStoneGuard) return true;
        if (item->itemId == kTrapCharm && item->quantity >= 1) {
            spendCharge(*item);
            return true;
        }
        // Charms inside this pot count as if they lay in the pouch. Empty ones are passed over and
        // the search goes on.
        if (item->itemId == kCharmPot) {
            for (Item* inside : item->potContents) {
                if (inside->itemId == kTrapCharm && inside->quantity > 0) {
                    spendCharge(*inside);
                    return true;
                }
            }
        }
    }
    return false;
}

bool kindGuarded(Hud& hud, int kind) {
    for (const KindGuardRow& row : kKindGuards) {
        if (row.kind != kind) continue;
        if (row.accessory != 0 && wornAccessory(hud, row.accessory)) return true;
        // A nonzero percentage is full protection here, with no roll, unlike the charm ability in
        // escapeOutcome.
        return hud.abilityPercent(kShieldSlot, row.shieldAbility) != 0;
    }
    return false;
}

}  // namespace

// An accessory whose flag index falls outside the flag list counts as not worn.
bool wornAccessory(const Hud& hud, int accessory) {
    const int index = roomrules::abilityFlagIndex(accessory);
    return index >= 0 && index < static_cast<int>(hud.abilityFlags.size()) && hud.abilityFlags[static_cast<size_t>(index)];
}

// Tries the escapes in a fixed order and returns the first that works. The order matters because
// pouchGuards spends a charge, so the free sure dodge, the plain dodge and the scattering guard on
// the equipment come before it. The second roll is drawn only when all of those and the pouch have
// failed.
int escapeOutcome(Hud& hud, int kind, int r, const std::function<int(int)>& roll) {
    // These three cases rule out every escape, even the sure dodge, so they are tested first and
    // no charge is lost.
    if (hud.dialogPageCount == kCommandSetOff || hud.dungeonId == kNoEscapeDungeon || kind == kSureTrap) return SetOff;
    const bool sure = wornAccessory(hud, kSureDodgeAccessory);
    if (sure) return SureDodge;
    if (r < hud.dialogTopic + kVisibleDodgeBonus) return Dodged;
    if (kind == kScatteringTrap &&
        (hud.abilityPercent(kWeaponSlot, kStoneGuard) != 0 || hud.abilityPercent(kShieldSlot, kStoneGuard) != 0)) {
        return EquipGuard;
    }
    if (pouchGuards(hud, kind)) return PouchGuard;
    const int r2 = roll(100);
    // Weapon and shield percentages add up: 20 and 15 let every r2 below 35 escape.
    if (r2 < hud.abilityPercent(kWeaponSlot, kTrapCharm) + hud.abilityPercent(kShieldSlot, kTrapCharm)) return EquipGuard;
    if (kindGuarded(hud, kind)) return KindGuard;
    return SetOff;
}

// SetOff has no escape text and gives an empty string.
std::string escapeMessage(int outcome, const std::string& trapName) {
    switch (outcome) {
        case Dodged: return textf("text_184", trapName);
        case SureDodge: return textf("text_190", trapName);
        case EquipGuard: return textf("text_191", trapName);
        case PouchGuard: return textf("text_192", trapName);
        case KindGuard: return textf("text_275", trapName);
        default: return std::string();
    }
}

const char* trapSound(int kind) {
    switch (kind) {
        case 1900: return "se_break_3.wav";
        case 1901:
        case 1902:
        case 1903:
        case 1904:
        case 1908:
        case 1911:
        case 1913: return "se_gas.wav";
        case 1905: return "se_stone.wav";
        case 1909: return "se_bell.wav";
        case 1920: return "se_torabasami.wav";
        // Kinds from 1900 to 1999 without a case of their own share one sound, so 1907 gets it,
        // while 2000 gives null and stays silent.
        default: return kind >= 1900 && kind <= 1999 ? "se_btn_1.wav" : nullptr;
    }
}

// Walks the pouch once as a ring, beginning after start and ending on it: with 5 items and start 3
// the order is 4, 0, 1, 2, 3. Modes 1 to 3 return the first match, while mode 4 needs the full
// walk to compare ranks. The result is null when nothing fits, and start must not be negative.
Item* pickFromPouch(const engine::RefVector<Item>& pouch, int mode, int start) {
    const int size = static_cast<int>(pouch.size());
    if (size == 0) return nullptr;
    Item* pick = nullptr;
    for (int n = 1; n <= size; ++n) {
        Item* item = pouch.at(static_cast<size_t>((start + n) % size));
        const int c = item->itemCategory;
        switch (mode) {
            case 1:
                if (!item->isEquipped) return item;
                break;
            case 2:
                if (item->isEquipped && (c == ItemCategory::Weapon || c == ItemCategory::Shield)) return item;
                break;
            case 3:
                // The range test leans on the order of the ItemCategory values; a category
                // inserted between Food and Scroll would be picked too.
                if (c >= ItemCategory::Food && c <= ItemCategory::Scroll) return item;
                break;
            case 4:
                // Equal ranks keep the earlier pick, but a pot replaces it whatever the ranks are.
                if (!item->isEquipped && (!pick || item->itemRank > pick->itemRank || c == ItemCategory::Pot)) pick = item;
                break;
            default: return nullptr;
        }
    }
    return pick;
}

}  // namespace traprules

namespace {

constexpr int kTrapEffectStartTag = 33;  // the find picture
constexpr int kResistedEffect = 26;

// Writes the trap's tile on both the floor layer and the minimap layer, so the two views agree.
void showTrap(MapTile* map, const Item& trap) {
    if (!map) return;
    const engine::Vec2 cell(trap.itemTilePos.x, trap.itemTilePos.y);
    if (map->frontLayer) map->frontLayer->setTileGID(static_cast<uint32_t>(trap.itemTileGid), cell);
    if (map->hudItemLayer) map->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(trap.itemTileGid)), cell);
}

bool playerFree(const Enemy& hero) {
    return hero.paralysisTurns == 0 && hero.frozenTurns == 0 && hero.sleepTurns == 0 && hero.berserkTurns == 0;
}

}  // namespace

// Reveals at most one hidden trap on the cell and returns whether it found one. With no trap there
// it changes nothing.
bool GameScene::wanaCheck(const TilePos& tile, bool showEffect, bool announce) {
    Hud& hud = *Hud::getInstance();
    Item* trap = nullptr;
    for (Item* item : hud.floorItems) {
        if (item->itemTilePos == tile && item->itemCategory == ItemCategory::Trap && item->isHiddenOnMap != 0) {
            trap = item;
            break;
        }
    }
    if (!trap) return false;
    // Only the first find is announced: dialogTopic becomes 1 below and silences later ones until
    // it is 0 again. The same value also enters the dodge threshold in escapeOutcome.
    if (announce && hud.dialogTopic == 0) {
        hud.soundEffect("se_wana_find.wav");
        hud.labelMake(LocalizedString("text_330"), 0);
    }
    if (showEffect && mapLayer) {
        effectMake(kTrapEffectStartTag, mapLayer->tileCoordDecoord(tile, false, false).toVec2(), 0, nullptr);
    }
    trap->isHiddenOnMap = 0;
    showTrap(mapLayer, *trap);
    hud.dialogTopic = 1;
    return true;
}

// Takes the turn, shuts the controls and settles whether the trap is escaped. A trap that goes off
// continues in trapStart2; an escape waits, shows its message and ends in trapStart3, which gives
// back the hold and the controls taken here.
void GameScene::trapStart(Enemy* unit, Item* trap, int kind) {
    Hud& hud = *Hud::getInstance();
    if (unit && player.names(unit) && unit->speedState == SpeedState::Fast && unit->extraRoundDone) skipNextAction = true;
    // trapStart3 reads this value, so one left from earlier must not decide how the turn goes on.
    hud.dialogValue = 0;
    holdTurn();
    float delay = hud.baseWaitSeconds + 0.3f;
    const bool isTrap = trap && trap->itemCategory == ItemCategory::Trap;
    // A null or non-trap item also comes through here. It gets no escape and almost no delay, and
    // keeps the kind it was given.
    if (!isTrap) {
        delay = 0.01f;
    } else {
        if (trap->isHiddenOnMap != 0) {
            // Must come before escapeOutcome, which adds dialogTopic to the dodge threshold.
            hud.dialogTopic = 0;
            trap->isHiddenOnMap = 0;
            showTrap(mapLayer, *trap);
        }
        hud.labelMake(textf("text_10", trap->itemName), 0);
    }
    hud.uiMode = UiMode::TrapEffect;
    touchedButton = 0;
    heldCommand = 0;
    inputLocked = true;
    changeBtn(engine::Vec2(), 2);
    hud.btnONOFF(false);
    const int r = platform::roll(100);
    int outcome = traprules::SetOff;
    if (isTrap) {
        // A caller's nonzero kind overrides the item's own.
        if (kind == 0) kind = trap->itemId;
        outcome = traprules::escapeOutcome(hud, kind, r, [](int n) { return platform::roll(n); });
    }
    // escapeOutcome has read the set-off command by now; clearing it keeps it from forcing the
    // next trap.
    hud.dialogPageCount = 0;
    if (outcome == traprules::SetOff) {
        trapStart2(unit, trap, 1, kind, delay);
        return;
    }
    soundTrap(kind);
    // The callback runs after a delay, so it holds a handle it can test for a lost actor and a
    // reference that keeps the trap for its name.
    ActorHandle who(unit);
    engine::RefPtr<Item> keep(trap);
    after("trapEscaped", delay, [this, who, keep, outcome] {
        Hud& h = *Hud::getInstance();
        // Relies on the order of the outcome values: those above Dodged show the resisted picture,
        // a plain dodge does not.
        if (outcome > traprules::Dodged) {
            if (Enemy* u = who) effectMake(kResistedEffect, u->getPosition(), 0, nullptr);
        }
        h.labelMake(traprules::escapeMessage(outcome, keep->itemName), 0);
        trapStart3();
    });
}

Item* GameScene::randomPouch(int mode) {
    Hud& hud = *Hud::getInstance();
    // Leaves before the roll, which would otherwise be asked for a range of zero.
    if (hud.pouch.empty()) return nullptr;
    const int start = platform::roll(static_cast<int>(hud.pouch.size()));
    return traprules::pickFromPouch(hud.pouch, mode, start);
}

void GameScene::soundTrap(int kind) {
    if (const char* sound = traprules::trapSound(kind)) Hud::getInstance()->soundEffect(sound);
}

// Chooses how the turn goes on, stores it and lets the hold go. The tests run by priority:
// dialogValue first, then a put-off attack, then one just decided; with none of them the
// continuation is 1.
void GameScene::trapStart3() {
    Hud& hud = *Hud::getInstance();
    if (dashMode) hud.dashStopRequest = true;
    int continuation = 1;
    if (hud.dialogValue == 1) {
        continuation = 0;
    } else if (attackPending) {
        if (stayDecided) {
            hud.uiMode = UiMode::TurnRunning;
            attackPending = false;
            continuation = 1;
        } else {
            // The blow the step end put off plays as a round of the turn, not
            // in the trap's mode: the pad is not the hero's until it is over.
            hud.uiMode = UiMode::TurnRunning;
            continuation = pendingContinuation;
        }
    } else if (attackJustDecided) {
        attackJustDecided = false;
        continuation = 0;
    }
    // A round still to play needs the walking mode, or its step never moves.
    if (continuation == 1 && hud.uiMode == UiMode::TrapEffect) {
        for (const ActorHandle& handle : actorsNow()) {
            const Enemy* actor = handle;
            // An actor with actions left but no hit points has no round to play and does not
            // count.
            if (actor && actor->actionsLeft >= 1 && actor->hitPoints >= 1) {
                hud.uiMode = UiMode::TurnRunning;
                break;
            }
        }
    }
    // Stored before the hold is released, so that whatever resumes there finds the new value.
    pendingContinuation = continuation;
    releaseHold(0);
    afterDraw(this, 0.1f, [this] {
        Hud& h = *Hud::getInstance();
        // The player is looked up again when the callback runs. If there is none, or a paralysed,
        // frozen, sleeping or berserk one, the controls stay locked.
        const Enemy* hero = player;
        if (!hero || !playerFree(*hero)) return;
        inputLocked = false;
        changeBtn(engine::Vec2(), 2);
        h.btnONOFF(true);
    });
}
