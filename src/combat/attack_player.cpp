// Playing the pending attack: the lunge, the strike's sound and picture, the
// critical roll, the target's hit countdown, the announcement and the hand-off
// of specials. Every attack ends in attackEnd: through the target's hit
// countdown, the end of a lunge with nobody to hit, or a timed continuation.

#include <algorithm>

#include "catalogue/Enemy.h"
#include "combat/combat_rules.h"
#include "combat/special_handlers.h"
#include "engine/Actions.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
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

    if (!attackerIsPlayer) {
        if (isRangedKind(attackKind)) {
            combat::fireRanged(*this, a);
            return;
        }
        if (isSelfKind(attackKind)) {
            a->actionsLeft -= 1;
            actionTarget.reset();
        }
    }

    // The lunge.
    a->stepFlag = false;
    a->attackMotion = 1;
    a->criticalBlow = false;
    const int chance = a->critChance;
    if (a->specialKind == kChargeKind) a->critChance = 0;
    const TilePos offset = MapTile::flipAddPoint(a->facing, 0);
    const TilePos front = a->tilePos + offset;
    const PixelPos p = mapLayer ? mapLayer->tileCoordDecoord(front, false, true) : PixelPos(a->getPosition());
    a->stepVelocityX = (p.x - a->getPosition().x) / kLungeDivisor;
    a->stepVelocityY = (p.y - a->getPosition().y) / kLungeDivisor;
    attackFrames = combat::attackTiming(stepFrames, hud.setGameSpeed).frames;

    const bool transformedHero = attackerIsPlayer && a->monsterKind != 0 && hud.uiMode != kTransformedBlowMode;
    if (attackKind == 0 && (!attackerIsPlayer || transformedHero)) {
        const Strike strike = strikeOf(a->monsterKind);
        if (strike.sound) {
            hud.soundEffect(strike.sound);
        } else if (!attackerIsPlayer) {
            hud.soundEffect(a->isFriend ? "se_attack_fri.wav" : "se_attack_ene.wav");
        }
        if (a->getOpacity() != 0) {
            const engine::Vec2 at(p.x - kStrikeEffectPull * offset.x, p.y + kStrikeEffectPull * offset.y);
            effectMake(strike.effect, at, 0, a);
        }
    }

    Enemy* d = actionTarget;
    if (!d) {
        if (attackKind == kFailedSpecial) {
            combat::failedSpecial(*this, a, nullptr);
        } else if (isSelfKind(attackKind) || attackKind == 32) {
            combat::selfSpecial(*this, a);
        }
        // Otherwise the lunge plays and its end closes the attack.
        return;
    }

    const int speedFactor = hud.setGameSpeed + 5;
    if (attackKind == 0) {
        int r = platform::roll(100);
        int c = chance;
        if (attackerIsPlayer) {
            if (c == 100) c = 30;
            if (hud.abilityFlags[combat::accessoryFlag(1706)]) c += 15;
            if (hud.floorEffects[3] != 0) c += 25;
            if (hud.abilityFlags[combat::accessoryFlag(1723)] && a->satiety <= 100 &&
                !hud.abilityFlags[combat::accessoryFlag(1725)]) {
                c += 30;
            }
        }
        if (d->frozenTurns > 0) c = 100;
        if (a->specialSeal != 0 || a->confusedTurns != 0) r = 100;
        if (a->berserkTurns != 0) c += 50;
        if (r < c) {
            a->criticalBlow = true;
            a->setScale(3.5f);
            a->runAction(engine::ScaleTo::create(0.2f, 2.5f));
            if (mapLayer) mapLayer->enemyStatusEffect(a, a->isFriend ? kCriticalMarkFriend : kCriticalMarkFoe);
            if (!attackerIsPlayer) hud.soundEffect("se_tukon.wav");
        }
    }
    const int dy = static_cast<int>(a->tilePos.y - d->tilePos.y);
    if (engine::Node* clip = a->getParent()) {
        if (dy != 0) {
            if (d->getParent() == clip) {
                clip->reorderChild(a, dy);
                clip->reorderChild(d, -dy);
            }
        } else if (d->getParent() == clip) {
            clip->reorderChild(a, 1);
            clip->reorderChild(d, 0);
        }
    }
    a->stepVelocityX *= static_cast<float>(speedFactor);
    a->stepVelocityY *= static_cast<float>(speedFactor);
    d->hitTimer = 1;
    flipsetTarget(a, d);

    std::string name;
    if (a->criticalBlow) {
        name = LocalizedString(attackerIsPlayer ? "word_144" : "word_145");
    } else {
        name = LocalizedString(stringf("spe_%d", attackKind));
    }
    combat::Announcement say;
    if (attackKind != 0) {
        say.flash = true;
        if (attackKind == kFailedSpecial) {
            combat::failedSpecial(*this, a, d);
            say = {99, false};
        } else {
            say = combat::targetedSpecial(*this, a, d);
        }
        if (say.flash) {
            if (mapLayer) mapLayer->enemyStatusEffect(a, kSpecialFlashMark);
        }
    }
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
