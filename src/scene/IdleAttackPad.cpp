// The idle pad's attack button: the hero's blow (or his talk) at the cell
// ahead. Held, the end of each turn strikes again.

#include "scene/GameScene.h"
#include "scene/PadTable.h"

namespace pad {

namespace {

After attack(const PadInput& in) {
    in.scene.playerAttack();
    return After::NextButton;
}

constexpr PadRow kIdleAttackRows[] = {
    {Gesture::Press, 0, 0, 10, 10, attack},
};

}  // namespace

std::span<const PadRow> idleAttackRows() { return kIdleAttackRows; }

}  // namespace pad
