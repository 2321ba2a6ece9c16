// Until the stairs and the item windows answer them, the stairs prompts, the
// warp-out question and the foot item menu close on either button and leave
// the hero where he stands, so play goes on.

#include <array>

#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "scene/GameScene.h"

namespace {

constexpr std::array<int, 5> kUnbuilt = {UiMode::StairPrompt42, UiMode::StairPrompt43, UiMode::StairPrompt44,
                                         UiMode::ConfirmWarpOut, UiMode::FootItemMenu};

}  // namespace

bool GameScene::answerUnbuiltPrompt(int button) {
    Hud& hud = *Hud::getInstance();
    if (button != static_cast<int>(PadButton::Confirm) && button != static_cast<int>(PadButton::Cancel)) return false;
    for (int mode : kUnbuilt) {
        if (hud.uiMode != mode) continue;
        if (mode != UiMode::FootItemMenu) hud.closeSentaku(false);
        pendingFootMenu = 0;
        hud.uiMode = UiMode::Free;
        return true;
    }
    return false;
}
