#pragma once
// Packs the manifest's frames into one texture and writes the sprite-sheet
// property list the engine's sprite-frame cache reads.

#include <string>
#include <vector>

#include "Manifest.h"
#include "Raster.h"

namespace assetgen {

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    Image texture;
    std::vector<PackedFrame> frames;
};

// Shelf packing in a texture of `width` pixels, frames 2 pixels apart so that
// smooth sampling never reads a neighbour. False (and `why`) when a frame
// cannot be painted.
bool buildSheet(const std::vector<FrameSpec>& specs, int width, Sheet& out, std::string& why);

// The property list: "frames" (name -> frame, offset, rotated, sourceSize)
// and "metadata" (format 2, textureFileName, size).
std::string sheetPlist(const Sheet& sheet, const std::string& textureFileName);

}  // namespace assetgen
