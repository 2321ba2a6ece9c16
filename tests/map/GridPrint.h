#pragma once
// Readable cells and pixel positions in test failures.

#include <ostream>

#include "catalogue/GridTypes.h"

inline void PrintTo(const TilePos& p, std::ostream* os) { *os << "cell(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const PixelPos& p, std::ostream* os) { *os << "pixel(" << p.x << ", " << p.y << ")"; }
