// Until the stairs and the item windows answer them, the stairs prompts, the
// warp-out question and the foot item menu close on either button and leave
// the hero where he stands, so play goes on. Until the idle pad answers, the
// shot button of the idle pad shoots.

#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"

namespace {

pad::After closePrompt(const pad::PadInput& in) {
    if (in.hud.uiMode != UiMode::FootItemMenu) in.hud.closeSentaku(false);
    in.scene.pendingFootMenu = 0;
    in.hud.uiMode = UiMode::Free;
    return pad::After::EndScan;
}

pad::After shoot(const pad::PadInput& in) {
    in.scene.playerWandYa(nullptr);
    return pad::After::EndScan;
}

constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);

constexpr pad::PadRow kPromptRows[] = {
    {P, UiMode::FootItemMenu, UiMode::FootItemMenu, Yes, No, closePrompt},
    {P, UiMode::StairPrompt42, UiMode::StairPrompt44, Yes, No, closePrompt},
    {P, UiMode::ConfirmWarpOut, UiMode::ConfirmWarpOut, Yes, No, closePrompt},
    {P, UiMode::Free, UiMode::Free, No, No, shoot},
};

}  // namespace

std::span<const pad::PadRow> pad::unbuiltPromptRows() { return kPromptRows; }
