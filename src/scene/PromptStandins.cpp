// Until the item windows answer it, the foot item menu closes on either
// button and leaves the hero where he stands, so play goes on.

#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"

namespace {

pad::After closePrompt(const pad::PadInput& in) {
    in.scene.pendingFootMenu = 0;
    in.hud.uiMode = UiMode::Free;
    return pad::After::EndScan;
}

constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);

constexpr pad::PadRow kPromptRows[] = {
    {P, UiMode::FootItemMenu, UiMode::FootItemMenu, Yes, No, closePrompt},
};

}  // namespace

std::span<const pad::PadRow> pad::unbuiltPromptRows() { return kPromptRows; }
