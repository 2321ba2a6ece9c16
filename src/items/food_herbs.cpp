// What food and the herbs with an effect of their own do to the unit they
// reach: meals fill the hero, the random dish hands on a herb, herbs heal,
// raise, weaken, reveal, hide and level. The hero's stats live in the Hud,
// everybody else's strength on the actor.

#include <algorithm>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Node.h"
#include "hud/Hud.h"
#include "items/effect_call.h"
#include "items/effect_rules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace itemeffect {

namespace {

using effectrules::kHitPointsCap;
using effectrules::kSatietyCap;

// These ids are matched against the item's id: this one in food, the next five in kindsOwnEffect.
// A meal with an id not named here just fills the hero.
constexpr int kDish = 1102;
constexpr int kSmallStrength = 1103;
constexpr int kSmallDefence = 1104;
constexpr int kSurpriseMeal = 1105;
constexpr int kHugeMeal = 1106;
constexpr int kMuzzlingMeal = 1107;
// The marks are child tags on the unit. An old mark is dropped by its tag before a new one is put
// on, so that two do not pile up under one tag.
constexpr int kMuzzleMark = 15;
constexpr int kMuzzled = 1;
constexpr int kBerserkMark = 19;
constexpr int kBoostMark = 43;
constexpr int kBoostTurns = 6;
constexpr int kFlash = -16;
constexpr int kHeroWeaponTag = 0;
constexpr int kHeroShieldTag = 1;
constexpr int kFaint = 100;  // the opacity of a friend unseen
constexpr int kFullnessPopup = 0;
constexpr int kHealPopup = 8;
constexpr int kMaxLevel = 99;
// Satiety is kept in tenths of the points shown to the player, so this is 5 points, and the
// boosted extra below is another 10.
constexpr int kCalmingFeeds = 50;
constexpr int kCalmingBoostFeeds = 100;
// The shield abilities and the accessory that guard the hero against herb poison.
constexpr int kPoisonGuard = 1612;
constexpr int kWeakeningGuard = 1424;
constexpr int kPoisonCharm = 1717;
constexpr int kLevelGuard = 1414;

const engine::Vec2 kPopUpLift(0, 50);

void sound(Call& c, const char* file) { c.hud.soundEffect(file); }
// The text rises from the unit the item reached, which need not be the hero.
void popUp(Call& c, const std::string& text, int kind) {
    c.scene.labelPopUp(text, c.unit.getPosition() + kPopUpLift, kind);
}
// A unit without a child under this tag is left as it is, so callers need not check first.
void dropChild(Enemy& unit, int tag) {
    if (engine::Node* child = unit.getChildByTag(tag)) child->removeFromParentAndCleanup(true);
}
// The weapon and shield are child nodes of their own and get the faint opacity separately. Either
// may be absent.
void faintOverlays(Enemy& hero) {
    for (int tag : {kHeroWeaponTag, kHeroShieldTag}) {
        if (engine::Node* overlay = hero.getChildByTag(tag)) overlay->setOpacity(kFaint);
    }
}

// ------------------------------------------------------------------- meals

void surprise(Call& c) {
    // The roll is used directly as a row index, so kSurprises needs a row for each value it can
    // give.
    const int roll = platform::roll(10);
    const effectrules::SurpriseRow& row = effectrules::kSurprises[roll];
    Hud& hud = c.hud;
    Enemy& hero = c.unit;
    switch (row.kind) {
        case effectrules::Surprise::FloorFlag: hud.floorEffects[static_cast<size_t>(row.value)] = 1; break;
        case effectrules::Surprise::MoreLife:
            // The maximum is capped first and the hit points then set to it, so the hero ends at
            // full health even when the cap swallowed part of the rise. Strength and defence below
            // follow the same order.
            hero.maxHitPoints = std::min(kHitPointsCap, hero.maxHitPoints + row.value);
            hero.hitPoints = hero.maxHitPoints;
            break;
        case effectrules::Surprise::MoreStrength:
            hud.strengthMax = std::min(effectrules::kStatCap, hud.strengthMax + row.value);
            hud.strength = hud.strengthMax;
            break;
        case effectrules::Surprise::MoreDefence:
            hud.defenseMax = std::min(effectrules::kStatCap, hud.defenseMax + row.value);
            hud.defense = hud.defenseMax;
            break;
        case effectrules::Surprise::Nothing: break;
        case effectrules::Surprise::Invisible:
            hero.invisibleLook = true;
            hero.setOpacity(kFaint);
            faintOverlays(hero);
            hero.invisibleTurns = row.value;
            say(c, textf("text_124", c.name()));
            // Leaves before the shared message at the end, because this one needs the hero's name
            // put into it.
            return;
    }
    say(c, LocalizedString(row.text));
}

// What a kind does besides filling the hero; silent about the amount.
void kindsOwnEffect(Call& c) {
    Hud& hud = c.hud;
    switch (c.item.itemId) {
        case kSmallStrength:
            // The raise changes the hero's stat in the Hud, and its result chooses between the two
            // messages.
            if (effectrules::raise(hud.strength, hud.strengthMax, 1)) {
                say(c, textf("text_135", c.name()));
            } else {
                say(c, textf("text_134", c.name()));
            }
            break;
        case kSmallDefence:
            if (effectrules::raise(hud.defense, hud.defenseMax, 1)) {
                say(c, textf("text_137", c.name()));
            } else {
                say(c, textf("text_136", c.name()));
            }
            break;
        case kSurpriseMeal: surprise(c); break;
        case kHugeMeal: say(c, LocalizedString("text_88")); break;
        case kMuzzlingMeal:
            say(c, LocalizedString("text_133"));
            // The status carries the effect and the mark shows it, so both are set together.
            // Eating a second such meal replaces the mark.
            hud.persistentStatus = kMuzzled;
            dropChild(c.unit, kMuzzleMark);
            mark(c, kMuzzleMark);
            break;
        default: break;
    }
}

// The meal is worked out from the satiety held on entry, the kind's own effect and message come
// next, and the new values are stored after that. The order decides which message the player reads
// first.
void feedHero(Call& c) {
    Enemy& hero = c.unit;
    const int id = c.item.itemId;
    const effectrules::Meal meal = effectrules::eat(id, {hero.satiety, hero.maxSatiety});
    kindsOwnEffect(c);
    hero.satiety = meal.after.satiety;
    hero.maxSatiety = meal.after.maxSatiety;
    // Some kinds stay silent about the amount in the log, but the pop-up below appears for each
    // meal. Both divide by ten: an amount of 500 reads as 50.
    if (effectrules::namesItsAmount(id)) {
        say(c, meal.full ? textf("text_86", meal.amount / 10) : textf("text_87", meal.amount / 10));
    }
    // The status bar is redrawn after satiety and any changed stats are stored, so that it shows
    // the new values.
    c.hud.refleshHud(0);
    popUp(c, stringf("♡+%d", meal.amount / 10), kFullnessPopup);
}

// The random dish: one of six herbs acts on the unit through an effect of its
// own, which also ends the thrower's attack or hands the turn on.
Ending serveDish(Call& c) {
    // The roll indexes kDishHerbs directly, so the table must have an entry for each result.
    const int roll = platform::roll(6);
    engine::RefPtr<Item> herb(Item::createItem(effectrules::kDishHerbs[roll], engine::Vec2()));
    // It only carries the effect: the dish is what was used up.
    herb->isTemporaryItem = true;
    // The herb acts on the same unit and inherits how the dish got there: thrown by a monster,
    // used by the player or set off in combat. The effects read these when they decide on boosts
    // and feeding, so they must be passed on unchanged.
    c.scene.itemKouka2(&c.unit, herb, c.monsterThrowHitOther, false, c.usedByPlayer, c.fromCombat);
    c.unit.hurtTimer = kFlash;
    // The herb's effect has already taken the turn on. Returning Common here would ask the caller
    // to do so a second time.
    return Ending::OwnContinuation;
}

// ------------------------------------------------------------ healing herbs

std::string riseMessage(const Call& c, int rise) {
    // Used when the unit was already at full health and its maximum rises instead. healedMessage
    // covers the other case.
    switch (c.item.itemId) {
        case 1202: return textf("text_103", rise);
        case 1203: return textf("text_105", c.name(), rise);
        default: return textf("text_352", rise);
    }
}

// Ids 1202 and 1203 report the healing without a number; other herbs name the amount.
std::string healedMessage(const Call& c, int heal) {
    switch (c.item.itemId) {
        case 1202: return textf("text_106", c.name());
        case 1203: return textf("text_107", c.name());
        default: return textf("text_102", c.name(), heal);
    }
}

// ---------------------------------------------------------------- stat herbs

Ending statHerb(Call& c, bool strength) {
    // The hero's stat sits in the Hud beside its maximum, while other units carry a bare power on
    // the actor. That is why the two branches share no arithmetic, and why a boost counts just for
    // the hero.
    Enemy& u = c.unit;
    if (c.onHero()) {
        const int n = c.boost() ? 2 : 1;
        const bool rose = strength ? effectrules::raise(c.hud.strength, c.hud.strengthMax, n)
                                   : effectrules::raise(c.hud.defense, c.hud.defenseMax, n);
        if (strength) {
            say(c, rose ? textf("text_68", c.name(), n) : textf("text_69", c.name(), n));
        } else {
            say(c, rose ? textf("text_108", c.name(), n) : textf("text_109", c.name(), n));
        }
    } else {
        say(c, strength ? textf("text_70", c.name()) : textf("text_110", c.name()));
        // The reference picks the field once, so the line below serves both stats. A friend gains
        // a single point, an enemy grows in proportion to what it has.
        int& power = strength ? u.attackPower : u.defencePower;
        power = u.isFriend ? power + 1 : effectrules::grownByHalf(power);
    }
    sound(c, "se_power_up_1.wav");
    return Ending::Common;
}

Ending weakeningHerb(Call& c, bool strength) {
    Enemy& u = c.unit;
    // The guard is asked before anything changes, so a resisted herb costs no stat and plays no
    // power-down sound. The accessory argument is 0 here, while statPoison passes kPoisonCharm.
    if (c.onHero() && heroGuarded(c.hud, kWeakeningGuard, 0)) {
        return resist(c, 0, textf("text_325", c.name()));
    }
    if (c.onHero()) {
        const int n = c.boost() ? 2 : 1;
        say(c, strength ? textf("text_111", c.name(), n) : textf("text_112", c.name(), n));
        int& value = strength ? c.hud.strength : c.hud.defense;
        value = effectrules::lowered(value, n);
    } else {
        say(c, strength ? textf("text_113", c.name()) : textf("text_114", c.name()));
        // Mirrors statHerb: a friend loses one point, an enemy a share of its power.
        int& power = strength ? u.attackPower : u.defencePower;
        power = u.isFriend ? effectrules::lowered(power, 1) : effectrules::halved(power);
    }
    sound(c, "se_power_down_1.wav");
    return Ending::Common;
}

// Strength and defence fall in either case; health and satiety suffer from n = 3 upwards. A boost
// doubles n first: the weak poison goes from 1 to 2 and still spares them, the strong one from 3
// to 6.
void poisonHero(Call& c, int n) {
    Hud& hud = c.hud;
    Enemy& hero = c.unit;
    if (c.boost()) n *= 2;
    hud.strength = effectrules::lowered(hud.strength, n);
    hud.defense = effectrules::lowered(hud.defense, n);
    if (n < 3) {
        say(c, textf("text_117", c.name(), n));
        return;
    }
    // Maximum and current value drop by the same n with the same floor, so the current one cannot
    // end above its maximum. With n = 6, 4 of 40 hit points become 1 of 34: the poison alone does
    // not kill. Satiety loses tenfold because it is kept in tenths, and may reach 0.
    hero.maxHitPoints = std::max(1, hero.maxHitPoints - n);
    hero.hitPoints = std::max(1, hero.hitPoints - n);
    hero.maxSatiety = std::max(0, hero.maxSatiety - 10 * n);
    hero.satiety = std::max(0, hero.satiety - 10 * n);
    say(c, textf("text_116", c.name(), n));
}

// The two numbers serve different units: n is what a friend loses from each power, halvings is how
// often an enemy's powers are halved. The strong poison passes 3 and 2, the weak one 1 and 1.
void poisonOther(Call& c, int n, int halvings) {
    Enemy& u = c.unit;
    say(c, textf("text_118", c.name()));
    if (u.isFriend) {
        u.attackPower -= n;
        u.defencePower -= n;
        return;
    }
    for (int i = 0; i < halvings; ++i) {
        u.attackPower = effectrules::halved(u.attackPower);
        u.defencePower = effectrules::halved(u.defencePower);
    }
}

}  // namespace

// Only the hero is filled; another unit hit by a meal gets just the sound. The dish fills the hero
// too before it serves its herb, and leaves the sound and the ending to that herb.
Ending food(Call& c) {
    if (c.onHero()) feedHero(c);
    if (c.item.itemId == kDish) return serveDish(c);
    sound(c, "se_life_up.wav");
    return Ending::Common;
}

// Whether the unit was full is fixed before anything changes, since raising the maximum would
// alter the answer. It decides between a rise of the maximum and plain healing, and which message
// is shown.
Ending healingHerb(Call& c) {
    Enemy& u = c.unit;
    const bool atFull = u.hitPoints == u.maxHitPoints;
    const effectrules::Healing h = effectrules::healing(c.item.itemId, atFull, c.boost());
    if (atFull) {
        if (c.item.itemId == 1203 && c.onHero()) u.satiety = u.maxSatiety;
        say(c, riseMessage(c, h.rise));
        // The maximum must rise before the healing below is clamped to it. At 50 of 50 with a rise
        // of 2 and a heal of 25, the unit ends at 52 of 52; in the other order it would stay at
        // 50.
        u.maxHitPoints = std::min(kHitPointsCap, u.maxHitPoints + h.rise);
    }
    // A heal as large as the cap counts as a complete cure and also restores the hero's strength
    // and defence.
    if (c.onHero() && h.heal >= kHitPointsCap) {
        c.hud.strength = c.hud.strengthMax;
        c.hud.defense = c.hud.defenseMax;
    }
    u.hitPoints = std::min(u.maxHitPoints, u.hitPoints + h.heal);
    if (!atFull) say(c, healedMessage(c, h.heal));
    // Shows the herb's strength, not what was regained: a heal of 25 at 45 of 50 pops up 25
    // although 5 were missing.
    popUp(c, stringf("%d", std::min(kHitPointsCap, h.heal)), kHealPopup);
    if (c.onHero()) c.hud.refleshHud(0);
    sound(c, "se_life_up.wav");
    return Ending::Common;
}

// These four differ in one flag, true for strength and false for defence, so a change to either
// shared function reaches both stats.
Ending strengthHerb(Call& c) { return statHerb(c, true); }
Ending defenceHerb(Call& c) { return statHerb(c, false); }
Ending strengthPoison(Call& c) { return weakeningHerb(c, true); }
Ending defencePoison(Call& c) { return weakeningHerb(c, false); }

Ending restoringHerb(Call& c) {
    if (c.onHero()) {
        // Hit points are refilled only under a boost. The pop-up is a fixed text and does not
        // depend on how much was missing.
        if (c.boost()) {
            c.unit.hitPoints = c.unit.maxHitPoints;
            popUp(c, "999", kHealPopup);
        }
        c.hud.strength = c.hud.strengthMax;
        c.hud.defense = c.hud.defenseMax;
        say(c, textf("text_123", c.name()));
    } else {
        say(c, LocalizedString("text_98"));
    }
    sound(c, "se_life_up.wav");
    return Ending::Common;
}

Ending levelUpHerb(Call& c) {
    Enemy& u = c.unit;
    if (u.isFriend && u.unitLevel < kMaxLevel) {
        // Two levels are granted only if both fit below the limit: from 97 the target is 99, from
        // 98 it is a single level.
        const bool twoLevels = c.onHero() && c.boost() && u.unitLevel < kMaxLevel - 1;
        // A friend's experience is lifted to what the target level needs before the level change
        // is called, so that the two agree. Enemies, and friends already at 99, go to the call
        // with their experience untouched.
        u.expPoints = Enemy::valuLevel(u.expCurve, u.unitLevel + (twoLevels ? 2 : 1));
    }
    c.scene.enemyLevelUpDown(&u, true, true);
    return Ending::Common;
}

Ending levelDownHerb(Call& c) {
    Enemy& u = c.unit;
    // The guard belongs to the hero's shield, so for other units it counts as absent. When it
    // holds, the herb ends without a message.
    const int guard = c.onHero() ? c.hud.abilityPercent(1, kLevelGuard) : 0;
    if (guard != 0) return Ending::Common;
    // The extra step down needs a level above 2, leaving room for two: 3 can go to 1, while a unit
    // at 2 gets just the single call below.
    if (c.boost() && u.unitLevel > 2) c.scene.enemyLevelUpDown(&u, false, false);
    c.scene.enemyLevelUpDown(&u, false, true);
    return Ending::Common;
}

Ending invisibility(Call& c) {
    Enemy& u = c.unit;
    sound(c, "se_trans.wav");
    say(c, textf("text_124", c.name()));
    u.invisibleLook = true;
    // An enemy vanishes completely and for good measure of kLasting turns. Friends must stay
    // visible to the player, so they turn faint and for a limited time: 10 turns, or 20 for a
    // boosted hero.
    if (!u.isFriend) {
        u.setOpacity(0);
        u.invisibleTurns = effectrules::kLasting;
        return Ending::Common;
    }
    u.setOpacity(kFaint);
    if (c.onHero()) faintOverlays(u);
    u.invisibleTurns = c.onHero() && c.boost() ? 20 : 10;
    return Ending::Common;
}

Ending lifeHerb(Call& c) {
    const int rise = c.boost() ? 10 : 5;
    // Only the maximum grows. Current hit points stay as they were, so a unit at 50 of 50 ends at
    // 50 of 55.
    c.unit.maxHitPoints = std::min(kHitPointsCap, c.unit.maxHitPoints + rise);
    say(c, textf("text_121", c.name(), rise));
    sound(c, "se_life_up.wav");
    return Ending::Common;
}

Ending calmingHerb(Call& c) {
    Enemy& u = c.unit;
    // Kept as it stands: it feeds only when it came from a blast or a blow.
    if (c.onHero() && c.fromCombat) {
        // Adds 50, or 150 under a boost, and stops at the maximum: 900 of 1000 becomes 1000 when
        // boosted.
        u.satiety = std::min(u.maxSatiety, u.satiety + kCalmingFeeds + (c.boost() ? kCalmingBoostFeeds : 0));
    }
    if (u.berserkTurns == 0) {
        say(c, textf("text_115", c.name()));
    } else {
        // The hero's lasts one more turn end, which then ends it.
        u.berserkTurns = c.onHero() ? 1 : 0;
        // The mark goes at once, even though the hero's counter still has a turn to run.
        dropChild(u, kBerserkMark);
        say(c, textf("text_337", c.name()));
    }
    sound(c, "se_life_up.wav");
    return Ending::Common;
}

Ending fullnessHerb(Call& c) {
    const int n = c.boost() ? 20 : 10;
    // The message names n points and the field holds tenths, so 10 points add 100. Only the
    // maximum grows; the hero is not fed. Other units get the message alone.
    if (c.onHero()) c.unit.maxSatiety = std::min(kSatietyCap, c.unit.maxSatiety + 10 * n);
    say(c, textf("text_122", c.name(), n));
    sound(c, "se_life_up.wav");
    return Ending::Common;
}

Ending statPoison(Call& c) {
    const bool strong = c.item.itemId == 1218;
    const int n = strong ? 3 : 1;
    if (c.onHero()) {
        // Any one of the three guards is enough. The early return comes before the stats, the
        // flash and the sound.
        const bool guarded =
            c.hud.abilityPercent(1, kPoisonGuard) != 0 || heroGuarded(c.hud, kWeakeningGuard, kPoisonCharm);
        if (guarded) return resist(c, 0, textf("text_342", c.name()));
        poisonHero(c, n);
    } else {
        poisonOther(c, n, strong ? 2 : 1);
    }
    c.unit.hurtTimer = kFlash;
    sound(c, "se_power_down_1.wav");
    return Ending::Common;
}

Ending boostHerb(Call& c) {
    if (c.onHero()) {
        // The old mark is removed first, since a second herb may come while the first still works.
        // The turns are set to 6, not added to what is left.
        dropChild(c.unit, kBoostMark);
        mark(c, kBoostMark);
        c.hud.boostTurns = kBoostTurns;
        say(c, textf("text_322", c.name()));
    } else {
        c.scene.failedMessage();
    }
    sound(c, "se_plating.wav");
    return Ending::Common;
}

}  // namespace itemeffect
