// The rules of a blow. The float steps of the damage formula are single
// precision on purpose: players' damage tables were made with them.

#include "combat/combat_rules.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace combat {

namespace {

constexpr float kCriticalFactor = 1.8f;
constexpr float kLateFactor = 0.9f;
constexpr float kDefenceBase = 0.972f;
constexpr int kDamageCap = 999;
constexpr int kObjectElement = 1426;

// Gives -1 for an id outside kSummedAbilities; the callers differ in what they make of it.
int sumIndex(int id) {
    for (size_t i = 0; i < kSummedAbilities.size(); ++i) {
        if (kSummedAbilities[i] == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int criticalStep(int x) {
    // Rounding to float before the cut matters: 10 * 1.8f rounds to 18, while the same product
    // kept in double would be cut to 17.
    const float product = static_cast<float>(x) * kCriticalFactor;
    return static_cast<int>(product);
}

int defenceStep(int x, int defence) {
    const double base = static_cast<double>(kDefenceBase);
    // A negative defence raises the damage: 100 becomes 75 at defence 10 and 132 at -10.
    return static_cast<int>(static_cast<double>(x) * std::pow(base, defence));
}

int lateStep(int x) {
    // The cut starts abruptly, so 10 stays 10 while 11 becomes 9.
    if (x <= 10) return x;
    const float product = static_cast<float>(x) * kLateFactor;
    return static_cast<int>(product);
}

// Each step truncates, so their order affects the result. With level factor 40, weapon 10 and
// strength 14, x is 80; defence 10 makes it 60, the late cut 54, and the spread of 10 ends it at
// 54 to 63.
int damageCalc(const DamageInputs& in, const Roll& roll) {
    int x = in.levelFactor * (in.weapon + in.strength + 8) / 16;
    if (in.critical) x = criticalStep(x);
    x = defenceStep(x, in.defence);
    x = lateStep(x);
    // The lower bound of 2 also keeps the modulus in roll from being zero when x is small.
    const int spread = std::clamp(x / 5, 2, 20);
    x += roll(spread);
    if (x < 2) x = 1;
    if (in.minimalDamage) x = 1;
    // Placed after the minimal-damage rule, so a critical blow still deals 5 to a defender reduced
    // to 1.
    if (in.critical && x <= 4) x = 5;
    // Tested last, so a blow in town still uses up its random draw.
    if (in.inTown) return 0;
    return x;
}

int abiCheck(int pct, const Roll& roll) {
    const int r = roll(100);
    // Returns the percentage itself, so callers can use it both as a success flag and as the
    // effect's strength.
    return r <= pct ? pct : 0;
}

// With maxHp 100, 8 percent heals 5; with maxHp 15 the limit is 0 and the floor gives 1.
int abilityHeal(int percent, int maxHp) { return std::max(1, std::min(percent, maxHp / 20)); }

int& AbilitySums::operator[](int id) {
    const int i = sumIndex(id);
    // Writing needs a listed id, whereas the const version reads an unlisted one as 0.
    assert(i >= 0);
    return value[static_cast<size_t>(i)];
}

int AbilitySums::operator[](int id) const {
    const int i = sumIndex(id);
    return i >= 0 ? value[static_cast<size_t>(i)] : 0;
}

AbilitySums sumAbilities(const std::vector<int>& slotIds, const std::function<int(int)>& percentOf) {
    AbilitySums sums;
    for (const int id : slotIds) {
        const int i = sumIndex(id);
        // The same id in several slots adds up; unlisted ids are skipped.
        if (i >= 0) sums.value[static_cast<size_t>(i)] += percentOf(id);
    }
    return sums;
}

// A low roll hits, so evasion raises r and sure hits set it to 0. Later steps override earlier
// ones, which makes their order part of the rules.
HitOutcome resolveHit(const HitInputs& in, const Roll& roll) {
    HitOutcome out;
    out.hitKind = in.hitKind;
    int r = roll(100);
    if (in.defenderIsPlayer) {
        // A shield that breaks on this hit gives neither the evasion bonuses nor its heal.
        if (in.shieldBreaks && in.shieldWorn) {
            out.shieldBroken = true;
        } else {
            if (in.flag1708) r += 20;
            if (in.floorEvasion) r += 30;
            out.shieldHeal = in.shield1438;
        }
    }
    if (in.specialKind == 20) {
        const int dodge = roll(100);
        if (dodge <= 19) {
            out.dodged = true;
            r = 99;
        }
    }
    // Comes after the dodge so that a helpless target or a critical blow overrides the 99.
    if (in.frozen || in.paralysed || in.asleep || in.critical || in.fixture) {
        out.thaw = in.frozen;
        out.wake = in.asleep;
        r = 0;
    }
    int deathPercent = 0;
    if (in.attackerIsPlayer) {
        if (in.flag1710) r = 0;
        if (in.hitKind == 0) {
            deathPercent = in.weapon1407;
            if (in.element1 != 0 && in.weaponHasElement) {
                out.hitKind = 11;
                out.elementBonus = true;
                r -= 2;
                out.breakOnThisHit = in.element1 == kObjectElement;
                if (out.dodged) {
                    out.dodged = false;
                    // Undoes the dodge's 99: after the 2 above, 99 becomes 7.
                    r -= 90;
                }
            }
            if (in.element2 == 1406) {
                if (deathPercent != 0) {
                    out.typeBonus = 2;
                    if (out.hitKind == 0) out.hitKind = 13;
                }
            } else if (in.weapon1406) {
                out.typeBonus = 1;
                // The element's kind 11 is kept when both bonuses apply; typeBonus still records
                // the second.
                if (out.hitKind == 0) out.hitKind = 12;
                r -= 2;
            }
            if (in.percentOf) out.sums = sumAbilities(in.slotIds, in.percentOf);
            for (const int id : kRolledAbilities) {
                int& sum = out.sums[id];
                // Zero sums draw nothing, so the number of random draws depends on the weapon.
                // 1425, 1437 and 1438 are not rolled and keep their plain sums.
                if (sum != 0) sum = abiCheck(sum, roll);
            }
        }
    }
    // Cleared after the rolls, so these exclusions leave the sequence of draws unchanged.
    if (in.element2 == 1407) out.sums[1407] = 0;
    if (in.areaEffect) out.sums[1419] = 0;
    out.halveHero = out.sums[1425] != 0;
    switch (in.hitKind) {
        case 9:
        case 10: r = 0; break;
        case 16: r = 0; out.flatDamage = 10; break;
        case 17: r = 0; out.flatDamage = 100; break;
        case 20: out.weaponValue = 15; break;
        case 21: out.weaponValue = 300; break;
        default: break;
    }
    if (in.dungeonId == 70) r = 0;
    out.roll = r;
    out.hit = r < in.hitRate;
    return out;
}

int bonusDamage(int damage, bool elementBonus, int typeBonus, int flat, bool instantDeath) {
    if (elementBonus) damage = static_cast<int>(damage * 1.6);
    // Both type bonuses multiply alike. 7 with element and type bonus goes to 11, then 13, and a
    // flat 100 makes it 113.
    if (typeBonus != 0) damage = static_cast<int>(damage * 1.2);
    damage += flat;
    if (instantDeath) damage = kDamageCap;
    return std::min(damage, kDamageCap);
}

AfterEffects afterLiving(const AbilitySums& sums, int defenderHp, const AfterEffectInputs& in) {
    AfterEffects out;
    auto apply = [&out](int id) { out.items.push_back(id); };
    if (defenderHp <= 0) return out;
    bool split = sums[1416] != 0;
    if (!split && in.specialKind == 29 && in.specialSeal == 0) {
        // Set whichever way the coin falls, and not at all when 1416 has already succeeded.
        out.askCoin = true;
        split = in.coinFlip;
    }
    if (split && in.shield1416) {
        split = false;
        out.shieldStopped1416 = true;
    }
    // 1419 shuts out the other effects, but the coin and shield results above are still reported.
    if (sums[1419] != 0) {
        apply(1419);
        return out;
    }
    if (sums[1412] != 0) apply(1412);
    if (sums[1411] != 0) apply(1411);
    if (sums[1433] != 0) apply(1433);
    if (sums[1410] != 0 && in.specialSeal != 2) apply(1410);
    if (sums[1414] != 0) {
        int level = in.unitLevel;
        // The hundreds of the sum, less one, shift the level: 50 lowers it by one, 100 leaves it,
        // 300 adds two. Friends keep theirs apart from the cap of 9.
        if (!in.defenderIsFriend) level += sums[1414] / 100 - 1;
        if (level > 9) level = 9;
        if (level != in.unitLevel) out.newLevel = level;
        apply(1414);
    }
    if (split) apply(1416);
    if (sums[1430] != 0 && defenderHp > 1) apply(1430);
    if (sums[1431] != 0) apply(1431);
    const bool drained = sums[1427] != 0;
    if (drained) apply(1427);
    // 1427 takes precedence over 1428, so the two are not applied together.
    if (sums[1428] != 0 && !drained) apply(1428);
    if (sums[1432] != 0) apply(1432);
    return out;
}

DamageKindRow damageKindRow(int kind) {
    switch (kind) {
        case 0:
        case 9:
        case 10:
        case 20: return {"se_hit_3.wav", 0, 50};
        case 1: return {"se_damage_10.wav", 0, 50};
        case 2: return {"", 8, 20};
        case 3: return {"", 9, 20};
        case 4: return {"se_hit_2.wav", 0, 50};
        case 6: return {"se_damage_1.wav", 0, 50};
        case 7: return {"se_damage_5.wav", 0, 50};
        case 8: return {"se_damage_3.wav", 0, 50};
        case 11: return {"", 14, 50};
        case 12: return {"se_hit_4.wav", 1406, 50};
        case 13: return {"se_hit_4.wav", 1407, 50};
        case 14: return {"se_life_up.wav", 0, 50};
        case 15: return {"se_life_up.wav", 6, 20};
        case 16:
        case 17: return {"se_hit_5.wav", 0, 50};
        case 18:
        case 19: return {"se_smoke.wav", -1, 50};
        case 21: return {"se_tukon.wav", 0, 50};
        default: return {"", 0, 50};
    }
}

bool isHealKind(int kind) { return kind == 2 || kind == 3; }

AttackTiming attackTiming(int stepFrames, int setGameSpeed) {
    assert(setGameSpeed >= 0 && setGameSpeed <= 2);
    AttackTiming t{};
    // A higher speed option shortens the attack: 30 step frames at speed 1 give 18 frames, close
    // at 23 and hit at 11.
    t.frames = stepFrames / 3 + 9 - setGameSpeed;
    t.close = t.frames + 5;
    t.hit = t.close / 2;
    return t;
}

bool onStraightLine(int dx, int dy) { return dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy); }

}  // namespace combat
