// Playing the pending attack: the lunge, the strike's sound and picture, the
// critical roll, the target's hit countdown, the announcement and the hand-off
// of specials. Every attack ends in attackEnd: through the target's hit
// countdown, the end of a lunge with nobody to hit, or a timed continuation.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "combat/combat_rules.h"
#include "combat/special_handlers.h"
#include "engine/Actions.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "scene/TurnRules.h"
#include "text/TextFormat.h"

namespace {

constexpr int kFailedSpecial = 18;
constexpr int kChargeKind = 19;
constexpr float kLungeDivisor = 64.0f;
constexpr float kStrikeEffectPull = 20.0f;
constexpr int kCriticalMarkFoe = 26;
constexpr int kCriticalMarkFriend = 25;
constexpr int kSpecialFlashMark = 29;
constexpr int kAnnounceKind = 149;
constexpr int kFailedAnnounceKind = 150;
constexpr int kBlankLineKind = 136;
constexpr int kTransformedBlowMode = 4;

bool isRangedKind(int kind) {
    return kind == 3 || kind == 4 || kind == 5 || kind == 25 || kind == 30 || kind == 35 || kind == 37;
}

bool isSelfKind(int kind) {
    return kind == 19 || kind == 26 || kind == 29 || kind == 33 || kind == 34 || kind == 36;
}

struct Strike {
    const char* sound;  // null: by side
    int effect;
};

Strike strikeOf(int monsterKind) {
    switch (monsterKind) {
        case 2:
        case 3:
        case 4:
        case 8:
        case 33: return {"se_attack_slime.wav", 44};
        case 5:
        case 6:
        case 7: return {"se_attack_hand.wav", 43};
        case 34:
        case 35:
        case 44: return {"se_attack_reaper.wav", 42};
        default: return {nullptr, 44};
    }
}

// Before the frame: a monster's ranged kinds fire at once (true), its self
// kinds give up the target and an action.
bool firedBeforeTheFrame(GameScene& scene, Enemy* a) {
    if (isRangedKind(scene.attackKind)) {
        combat::fireRanged(scene, a);
        return true;
    }
    if (isSelfKind(scene.attackKind)) {
        a->actionsLeft -= 1;
        scene.actionTarget.reset();
    }
    // A visible attacker beside the hero shows on the minimap as it strikes,
    // not only at the turn's end.
    if (!a->invisibleLook && a->invisibleTurns == 0 && scene.mapLayer && scene.mapLayer->hudEnemyLayer &&
        scene.hakkakuFlip8(a->tilePos, true))
        scene.mapLayer->hudEnemyLayer->setTileGID(static_cast<uint32_t>(turnrules::markerTile(a->isFriend, a->mapMarker)),
                                                   engine::Vec2(a->nextTilePos.x, a->nextTilePos.y));
    return false;
}

struct Lunge {
    int chance = 0;   // the critical chance of this attack
    TilePos offset;   // toward the cell ahead
    PixelPos front;   // that cell's pixel position
};

// The attacker starts toward the cell ahead; a charge is spent by whatever it does next.
Lunge lungeSetUp(GameScene& scene, const Hud& hud, Enemy& a) {
    a.stepFlag = false;
    a.attackMotion = 1;
    a.criticalBlow = false;
    Lunge l;
    l.chance = a.critChance;
    if (a.specialKind == kChargeKind) a.critChance = 0;
    l.offset = MapTile::flipAddPoint(a.facing, 0);
    const TilePos front = a.tilePos + l.offset;
    l.front = scene.mapLayer ? scene.mapLayer->tileCoordDecoord(front, false, true) : PixelPos(a.getPosition());
    a.stepVelocityX = (l.front.x - a.getPosition().x) / kLungeDivisor;
    a.stepVelocityY = (l.front.y - a.getPosition().y) / kLungeDivisor;
    scene.attackFrames = combat::attackTiming(scene.stepFrames, hud.setGameSpeed).frames;
    return l;
}

// A monster's ordinary blow sounds by its kind and shows a strike picture
// just short of the cell ahead; the hero only in a monster's form.
void strikeSoundAndPicture(GameScene& scene, Hud& hud, Enemy& a, bool attackerIsPlayer, const Lunge& l) {
    const bool transformedHero = attackerIsPlayer && a.monsterKind != 0 && hud.uiMode != kTransformedBlowMode;
    if (scene.attackKind != 0 || (attackerIsPlayer && !transformedHero)) return;
    const Strike strike = strikeOf(a.monsterKind);
    if (strike.sound) {
        hud.soundEffect(strike.sound);
    } else if (!attackerIsPlayer) {
        hud.soundEffect(a.isFriend ? "se_attack_fri.wav" : "se_attack_ene.wav");
    }
    if (a.getOpacity() != 0) {
        const engine::Vec2 at(l.front.x - kStrikeEffectPull * l.offset.x, l.front.y + kStrikeEffectPull * l.offset.y);
        scene.effectMake(strike.effect, at, 0, &a);
    }
}

// With nobody to strike, only a failed or a self special has more to play.
void playWithoutTarget(GameScene& scene, Enemy* a) {
    if (scene.attackKind == kFailedSpecial) {
        combat::failedSpecial(scene, a, nullptr);
    } else if (isSelfKind(scene.attackKind) || scene.attackKind == 32) {
        combat::selfSpecial(scene, a);
    }
}

// The critical chance of an ordinary blow: the hero's charge counts less but
// his charms, the floor and hunger add to it; a frozen target is always
// struck critically and a berserk attacker adds half again.
int criticalChance(const Hud& hud, const Enemy& a, const Enemy& d, bool attackerIsPlayer, int chance) {
    int c = chance;
    if (attackerIsPlayer) {
        if (c == 100) c = 30;
        if (hud.abilityFlags[combat::accessoryFlag(1706)]) c += 15;
        if (hud.floorEffects[3] != 0) c += 25;
        if (hud.abilityFlags[combat::accessoryFlag(1723)] && a.satiety <= 100 &&
            !hud.abilityFlags[combat::accessoryFlag(1725)]) {
            c += 30;
        }
    }
    if (d.frozenTurns > 0) c = 100;
    if (a.berserkTurns != 0) c += 50;
    return c;
}

void rollCritical(GameScene& scene, Hud& hud, Enemy& a, const Enemy& d, bool attackerIsPlayer, int chance) {
    int r = platform::roll(100);
    const int c = criticalChance(hud, a, d, attackerIsPlayer, chance);
    // The sealed and the confused never strike critically by luck.
    if (a.specialSeal != 0 || a.confusedTurns != 0) r = 100;
    if (r >= c) return;
    a.criticalBlow = true;
    a.setScale(3.5f);
    a.runAction(engine::ScaleTo::create(0.2f, 2.5f));
    if (scene.mapLayer) scene.mapLayer->enemyStatusEffect(&a, a.isFriend ? kCriticalMarkFriend : kCriticalMarkFoe);
    if (!attackerIsPlayer) hud.soundEffect("se_tukon.wav");
}

// The one nearer the bottom of the screen is drawn over the other.
void drawOrder(Enemy& a, Enemy& d) {
    engine::Node* clip = a.getParent();
    if (!clip || d.getParent() != clip) return;
    const int dy = static_cast<int>(a.tilePos.y - d.tilePos.y);
    if (dy != 0) {
        clip->reorderChild(&a, dy);
        clip->reorderChild(&d, -dy);
    } else {
        clip->reorderChild(&a, 1);
        clip->reorderChild(&d, 0);
    }
}

// The targeted special plays and tells how the attack is announced.
combat::Announcement playTargetedSpecial(GameScene& scene, Enemy* a, Enemy* d) {
    combat::Announcement say;
    if (scene.attackKind == 0) return say;
    say.flash = true;
    if (scene.attackKind == kFailedSpecial) {
        combat::failedSpecial(scene, a, d);
        say = {99, false};
    } else {
        say = combat::targetedSpecial(scene, a, d);
    }
    if (say.flash && scene.mapLayer) scene.mapLayer->enemyStatusEffect(a, kSpecialFlashMark);
    return say;
}

}  // namespace

void GameScene::enemyAttack() {
    if (waitHundredths != 0) {
        gameWait(2);
        return;
    }
    if (sceneLock != 0) return;
    Enemy* a = actingUnit;
    if (!a) {
        attackEnd();
        return;
    }
    Hud& hud = *Hud::getInstance();
    const bool attackerIsPlayer = player.names(a);
    if (!a->isFriend) a->awareness = 10;
    if (!attackerIsPlayer && firedBeforeTheFrame(*this, a)) return;
    const Lunge lunge = lungeSetUp(*this, hud, *a);
    strikeSoundAndPicture(*this, hud, *a, attackerIsPlayer, lunge);

    Enemy* d = actionTarget;
    if (!d) {
        // Otherwise the lunge plays and its end closes the attack.
        playWithoutTarget(*this, a);
        return;
    }
    const int speedFactor = hud.setGameSpeed + 5;
    if (attackKind == 0) rollCritical(*this, hud, *a, *d, attackerIsPlayer, lunge.chance);
    drawOrder(*a, *d);
    a->stepVelocityX *= static_cast<float>(speedFactor);
    a->stepVelocityY *= static_cast<float>(speedFactor);
    d->hitTimer = 1;
    flipsetTarget(a, d);

    const std::string name = a->criticalBlow ? LocalizedString(attackerIsPlayer ? "word_144" : "word_145")
                                             : LocalizedString(stringf("spe_%d", attackKind));
    const combat::Announcement say = playTargetedSpecial(*this, a, d);
    // The handler may have ended the attack or taken either side away.
    a = actingUnit;
    d = actionTarget;
    if (!a || !d) return;
    if (say.selector == 0) {
        hud.labelMake(textf("text_1", a->unitName, name, d->unitName), kAnnounceKind);
    } else if (say.selector == 1) {
        hud.labelMake(textf("text_194", a->unitName, name, d->unitName), kAnnounceKind);
    }
}

namespace combat {

void failedSpecial(GameScene& scene, Enemy* attacker, Enemy* target) {
    Hud& hud = *Hud::getInstance();
    if (target) target->hitTimer = 0;
    attacker->attackMotion = 0;
    attacker->stepVelocityX = 0;
    attacker->stepVelocityY = 0;
    attacker->actionsLeft = 0;
    if (target) hud.labelMake("\u3000", kBlankLineKind);
    hud.labelMake(textf("text_198", attacker->unitName), kFailedAnnounceKind);
    GameScene* owner = &scene;
    scene.after("failedSpecial", hud.baseWaitSeconds / 3, [owner] { owner->attackEnd(); });
}

}  // namespace combat
