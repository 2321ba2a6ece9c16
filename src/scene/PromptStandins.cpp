// Until the stairs answer them, the stairs prompts and the warp-out question
// close on either button and leave the hero where he stands, so play goes on.

#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"

namespace {

pad::After closePrompt(const pad::PadInput& in) {
    in.hud.closeSentaku(false);
    in.scene.pendingFootMenu = 0;
    in.hud.uiMode = UiMode::Free;
    return pad::After::EndScan;
}

constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);

constexpr pad::PadRow kPromptRows[] = {
    {P, UiMode::StairPrompt42, UiMode::StairPrompt44, Yes, No, closePrompt},
    {P, UiMode::ConfirmWarpOut, UiMode::ConfirmWarpOut, Yes, No, closePrompt},
};

}  // namespace

std::span<const pad::PadRow> pad::unbuiltPromptRows() { return kPromptRows; }
