#pragma once
// Placeholder pictures of the sprite-sheet frames, one style per family of
// frame names (see assets/sheet/frames.txt).

#include <string>

#include "Manifest.h"
#include "Raster.h"

namespace assetgen {

// The picture of one frame, of the frame's size. False (and `why`) for an
// unknown style.
bool paintFrame(const FrameSpec& spec, Image& out, std::string& why);

// Shared with the floor tiles: the glyph and colour of an item category.
char categoryGlyph(int category);
Color4B categoryColor(int category);
// Unit step of a direction code 1..8 (y down); (0, 0) for anything else.
void directionStep(int code, float& dx, float& dy);

}  // namespace assetgen
