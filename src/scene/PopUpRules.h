#pragma once
// What a pop-up text looks like and how it moves, and the colour codes shared
// by the pop-ups, the visual effects and the blows. Plain rules: the scene's
// members build the nodes from them.

#include <cstdint>
#include <functional>

#include "engine/Types.h"

namespace popup {

enum class Motion { Jump, Rise, ShortRise };

struct Style {
    bool shown = true;
    int fontSize = 36;
    int colorKind = 0;  // 0 keeps the label's own white
    Motion motion = Motion::Jump;
};

// The pop-up of `kind` under the player's pop-up option `setPopup` (0 none,
// 1 small, 2 smaller and still, anything else full).
Style style(int kind, int setPopup);

// The font size of a kind before the option caps it.
int fontSize(int kind);

// The colour of a code. Codes 17 and 18 are random, one draw per channel in
// the order R, G, B, taken from `draw` (a uniform 32-bit value a call).
engine::Color3B colorOf(int kind, const std::function<uint32_t()>& draw);

}  // namespace popup
