#pragma once
// The sample floor drawn beside the settings window while a minimap row is
// edited.

class Hud;

namespace menus {

// Builds the sample under the settings window, at full size, and draws it.
void openMapPreview(Hud& hud);
// Takes the sample away with its hero.
void closeMapPreview(Hud& hud);

}  // namespace menus
