/*
 * Works out a turn's hunger, healing and quake call from plain values. The caller keeps `toggle`
 * and `fraction` between turns, since both carry over.
 */
#include "scene/HeroRules.h"

namespace herorules {

int hungerAmount(const HungerAbilities& a, int satiety, bool& toggle) {
    int amount = 1;
    if (a.everyOther) {
        const bool wasSet = toggle;
        toggle = !toggle;
        if (wasSet) amount = 0;
    }
    if (a.none) amount = 0;
    // Doubled hunger still lands exactly on 100 and 1, where the warnings are.
    if (a.doubled) amount = satiety == 2 || satiety == 101 ? 1 : 2;
    if (a.extra) amount += 1;
    if (a.floorStops) amount = 0;
    return amount;
}

int regenerate(float& fraction, int maxHitPoints, bool fast, bool sceneLocked) {
    // With 30 hit points at the slow rate a turn adds 0.15, so the seventh pays 1 and keeps 0.05.
    // A locked scene still gathers the fraction and pays it later.
    fraction += static_cast<float>(maxHitPoints / (fast ? 50.0 : 200.0));
    if (fraction < 1.0f || sceneLocked) return 0;
    const int whole = static_cast<int>(fraction);
    fraction -= static_cast<float>(whole);
    return whole;
}

bool quakeDue(int turnCounter, int floorTurnLimit, int quakeStage) {
    if (turnCounter < floorTurnLimit) return false;
    if (quakeStage == 0) return true;
    if (turnCounter >= floorTurnLimit + 100 && quakeStage == 1) return true;
    return turnCounter >= floorTurnLimit + 200 && quakeStage > 1;
}

}  // namespace herorules
