#pragma once
// The camera that keeps the player at one point of the screen, and the light:
// the shape of the two stencils (what the darkness leaves open, and where
// actors and items show) in a room, a corridor, on a lit floor, for a blind
// player and with the lamp.

#include <array>

#include "catalogue/GridTypes.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}

namespace light {

// The point of the screen the player stands on, and how near the map's edges
// the camera may come (the map's bottom edge stops at screen height 488).
inline constexpr engine::Vec2 kPlayerScreenPoint{320, 812};
inline constexpr float kCameraMarginX = 320;
inline constexpr float kCameraMarginY = 324;

// The camera point for a player at p on a map of that pixel size: p clamped
// into the margins.
engine::Vec2 cameraPoint(PixelPos p, float mapWidthPx, float mapHeightPx);
// The map layer's position for that camera point.
engine::Vec2 layerPosition(const engine::Vec2& camera);
// How far the minimap sits from its full-size place for the map-size setting.
engine::Vec2 minimapOffset(int setMapSize, bool overview);

enum class LightCase { Blind, Lit, Corridor, Room };

struct LightInput {
    bool blind = false;
    bool lit = false;    // the floor's reveal level is not 0
    bool lamp = false;
    int currentRoom = -1;
    engine::Rect roomRect;  // the player's room in cells
    float tileWidth = 80;
    float tileHeight = 80;
    float mapHeightTiles = 41;
    engine::Vec2 playerSprite;  // the player sprite's position
    engine::Vec2 layerPos;      // the map layer's position
};

LightCase lightCase(const LightInput& in);

// One stencil and its five parts: three "spot_5.png" discs, two "spot_2.png" bands.
struct Stencil {
    engine::Sprite* body = nullptr;
    std::array<engine::Sprite*, 5> parts{};
};

// Shapes (when rebuilding) and places both stencils for the player's state.
void shapeLight(const LightInput& in, const Stencil& fog, const Stencil& sight, bool rebuild);

}  // namespace light
