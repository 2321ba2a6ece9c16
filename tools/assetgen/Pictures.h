#pragma once
// Loose pictures of the pack: the splash picture and the clock's bitmap font.

#include "Raster.h"

namespace assetgen {

// "launch_title_p.png": the splash shown over the first title, 640 x 1136.
Image titlePicture();

// "pelmixFont_fc_v3.png": cells of kFontCellWidth x kFontCellHeight for the
// codes 32 to 126, left to right and top to bottom, kFontColumns a row.
inline constexpr int kFontCellWidth = 18;
inline constexpr int kFontCellHeight = 26;
inline constexpr int kFontColumns = 16;
inline constexpr int kFontFirstCode = 32;
inline constexpr int kFontLastCode = 126;
Image bitmapFont();

}  // namespace assetgen
