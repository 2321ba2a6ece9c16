#pragma once
// Pieces the which-item lists and the box-put list share.

class Hud;

namespace inventory {

inline constexpr int kPickButton = 15;

// Pad button 15: shown or hidden; a HUD without its pad counts it as shown.
bool pickButtonShown(const Hud& hud);
void showPickButton(Hud& hud, bool shown);
// Button 15 captioned to pick several.
void pickCaption(Hud& hud);
// The which-item window shown with the "which item?" prompt, framed afresh.
void showPickPrompt(Hud& hud);
// The place under the cursor remembered as the first item's, and the pouch's
// first page drawn with the cursor on top.
void pickFromFirstPage(Hud& hud);

}  // namespace inventory
