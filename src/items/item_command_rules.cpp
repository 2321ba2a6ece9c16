/*
 * Answers the item commands' questions from the arguments and fixed constants alone, keeping no
 * state, so calls may come in any order. Callers pass in what they have already read from the
 * game.
 */
#include "items/item_command_rules.h"

#include "catalogue/ItemTable.h"

namespace itemcmd {

namespace {

constexpr int kFixedFloorsDungeon = 70;
constexpr int kRowsPerPage = 10;
constexpr float kUseSeconds = 1.0f;
constexpr float kPotUseExtra = 0.5f;
constexpr int kRiver = 255;

struct UseSound {
    int category;
    const char* sound;
};
constexpr UseSound kUseSounds[] = {
    {ItemCategory::Food, "se_eat.wav"},
    {ItemCategory::Herb, "se_eat.wav"},
    {ItemCategory::Scroll, "se_magic.wav"},
    {ItemCategory::Pot, "se_btn_2.wav"},
};

}  // namespace

float useSeconds(int category, float baseWait) {
    // Only a pot follows the base wait: at 0.4 it takes 0.9 seconds, while other categories stay
    // at 1.0.
    return category == ItemCategory::Pot ? baseWait + kPotUseExtra : kUseSeconds;
}

const char* lastingRefusal(int persistentStatus, int category) {
    const bool eaten = category == ItemCategory::Food || category == ItemCategory::Herb;
    if (persistentStatus == 1 && eaten) return "text_220";
    if (persistentStatus == 2 && (eaten || category == ItemCategory::Scroll)) return "text_221";
    return nullptr;
}

const char* useSound(int category) {
    for (const UseSound& u : kUseSounds) {
        if (u.category == category) return u.sound;
    }
    return nullptr;
}

int hitRoll(int roll, const ThrowFacts& f) {
    if (!f.heroThrew) return roll;
    // One true condition is enough. The resulting 100 lies above the 0 to 11 that misses()
    // accepts.
    const bool sure = f.sureHitCharm || f.targetHeld || f.targetFixture || f.dungeonId == kFixedFloorsDungeon ||
                      f.flightSteps < 0;
    return sure ? kSureHit : roll;
}

ListPlace pouchPlace(int index) {
    if (index < kRowsPerPage) return {1, index};
    // Index 10 gives page 2, row 0. There is no third page, so index 20 would give row 10.
    return {2, index - kRowsPerPage};
}

bool equipmentHoldsHero(int terrain, bool riverCharm, bool everyGroundCharm) {
    if (!heldUpByEquipment(terrain)) return true;
    if (terrain == kRiver) return riverCharm || everyGroundCharm;
    // Only 254 and 256 get this far, and the river charm does not count there.
    return everyGroundCharm;
}

}  // namespace itemcmd
