#pragma once
// Pictures of the built pack drawn through the engine: a map as the game
// would draw it, and a contact sheet of every frame of the sprite sheet.

#include <string>

#include "Raster.h"

namespace assetgen {

// The map `tmxName` of the pack in `packDir`, scaled so its longer side is at
// most `maxSide` pixels; with `showHidden` the hidden layers (terrain and
// markers) are drawn too. False (and `why`) when the map does not load.
bool renderMapPreview(const std::string& packDir, const std::string& tmxName, const std::string& outPng,
                      bool showHidden, int maxSide, std::string& why);

// Every frame of "_sheet_Zentharo.plist", one row per family of names.
bool renderContactSheet(const std::string& packDir, const std::string& outPng, std::string& why);

// Draws `text` with the TrueType font over a tile picture, centred; false when
// the font cannot be used.
bool paintTextWithFont(const std::string& fontPath, const std::string& text, Color4B color, Image& tile);

}  // namespace assetgen
