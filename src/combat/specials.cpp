// Hands a special from the attack player to the handler of its kind.

#include "catalogue/Enemy.h"
#include "combat/special_handlers.h"
#include "scene/GameScene.h"

namespace combat {

// Picks the function that plays scene.attackKind, by the moment it is called: before the lunge, on
// the attacker alone, or against a target. Kind 32 stands in both switches: alone it leaps ahead,
// with a target it leaps next to it. The handlers called here end the attack themselves or pass it
// on, while the default cases leave that to the ordinary lunge.
void fireRanged(GameScene& scene, Enemy* thrower) {
    const int kind = scene.attackKind;
    if (thrownItemOf(kind) != 0) {
        throwItemSpecial(scene, thrower, kind);
    } else {
        // Whatever has no thrown item lands here, so only ranged kinds may be passed in.
        boltSpecial(scene, thrower, kind, false);
    }
}

void selfSpecial(GameScene& scene, Enemy* attacker) {
    switch (scene.attackKind) {
        case 19: charge(scene, attacker); break;
        case 26: warpAway(scene, attacker); break;
        case 29: split(scene, attacker); break;
        case 32: leapAhead(scene, attacker); break;
        case 33: ringBell(scene, attacker); break;
        case 34: healAround(scene, attacker); break;
        case 36: herbOnItself(scene, attacker); break;
        default: break;  // the lunge's end closes the attack
    }
}

Announcement targetedSpecial(GameScene& scene, Enemy* attacker, Enemy* target) {
    const int kind = scene.attackKind;
    switch (kind) {
        case 2:
        case 27: return throwPicture(scene, attacker, target, kind);
        case 15:
        case 16:
        case 17: return theft(scene, attacker, target, kind);
        case 22:
        case 24: return drain(scene, attacker, target, kind);
        case 28: return strikeFromBehind(scene, attacker, target);
        case 31: return paralyse(scene, attacker, target);
        case 32: return leapToTarget(scene, attacker, target);
        case 38: return doubleBlow(scene, attacker, target);
        default: return {0, true};  // lands as the ordinary blow
    }
}

}  // namespace combat
