#pragma once
// The rules of a trap going off: whether the unit escapes it, the sound of each
// kind and the pouch picker that traps and quakes share. Plain functions over
// the run state, so a table of draws can check them without a scene.

#include <functional>
#include <string>

#include "engine/Ref.h"

class Hud;
class Item;

namespace traprules {

enum Escape : int {
    SetOff = 0,
    Dodged = 1,
    SureDodge = 2,      // the accessory 1705
    EquipGuard = 3,     // an ability of the worn weapon or shield
    PouchGuard = 4,     // an item carried
    KindGuard = 5,      // the shield or an accessory against this kind
};

inline constexpr int kVisibleDodgeBonus = 25;
inline constexpr int kCommandSetOff = 1;  // dialogPageCount: set off by the sub-menu
inline constexpr int kNoEscapeDungeon = 70;
inline constexpr int kSureTrap = 1915;

// The accessory is worn (its ability flag is set).
bool wornAccessory(const Hud& hud, int accessory);
// The outcome for a trap of `kind` with the first roll r; `roll` draws the
// second roll only when the test reaches it. A guard that has charges loses one.
int escapeOutcome(Hud& hud, int kind, int r, const std::function<int(int)>& roll);
// The message of an outcome other than SetOff, naming the trap.
std::string escapeMessage(int outcome, const std::string& trapName);
// The trigger sound of a kind, or null for none.
const char* trapSound(int kind);
// The pouch item a mode picks, visiting from start + 1 and wrapping once.
Item* pickFromPouch(const engine::RefVector<Item>& pouch, int mode, int start);

}  // namespace traprules
