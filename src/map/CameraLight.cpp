/*
 * Computes the camera and map layer positions and shapes two stencils, one for the darkness and
 * one for what shows of actors and items. shapeLight picks one light case, reshapes the stencils
 * only when asked to rebuild, and moves them on each call. Shapes are made by rescaling and moving
 * the same sprites, so each shape has to undo what an earlier one left behind.
 */
#include "map/CameraLight.h"

#include <algorithm>

#include "engine/Sprite.h"

namespace light {

namespace {

constexpr const char* kDisc = "spot_5.png";
constexpr const char* kCorridorDisc = "spot_1.png";
constexpr float kBlindScale = 1.4f;
// One band blown up to cover the whole view.
constexpr engine::Vec2 kCoverAt{90, 45};
constexpr float kCoverScale = 10;
// A room's lit area reaches this far past its cells.
constexpr float kRoomLightRaise = 16;

void reset(engine::Sprite* node) {
    if (node) node->setPosition(0, 0);
}
void hide(engine::Sprite* node) {
    if (node) node->setScale(0);
}
void place(engine::Sprite* node, const engine::Vec2& at) {
    if (node) node->setPosition(at);
}

// Parts 0 to 2 are the discs; parts 3 and 4 are the bands.
void resetDiscs(const Stencil& s) {
    for (int i = 0; i < 3; ++i) reset(s.parts[i]);
}

void showFrame(const Stencil& s, const char* frame, float scale) {
    if (!s.body) return;
    // A null frame keeps the current picture and changes the scale alone.
    if (frame) s.body->setSpriteFrame(frame);
    s.body->setScale(scale);
}

// The first band stretched over the whole view, the second gone: everything is seen.
void coverAll(const Stencil& s) {
    resetDiscs(s);
    if (engine::Sprite* band = s.parts[3]) {
        band->setPosition(kCoverAt);
        band->setAnchorPoint({0.5f, 0.5f});
        band->setScale(kCoverScale);
    }
    hide(s.parts[4]);
}

void shapeBlind(const Stencil& s) {
    showFrame(s, kDisc, kBlindScale);
    resetDiscs(s);
    hide(s.parts[3]);
    hide(s.parts[4]);
}

void shapeLit(const Stencil& s) {
    showFrame(s, nullptr, 1);
    reset(s.body);
    coverAll(s);
}

void shapeCorridor(const Stencil& s) {
    showFrame(s, kCorridorDisc, 1);
    for (int i = 0; i < 3; ++i) place(s.parts[i], {60, 60});
    hide(s.parts[3]);
    hide(s.parts[4]);
}

// Four discs at the room's corners joined by two bands across it.
void shapeRoom(const Stencil& s, float w, float h) {
    // The body serves as the fourth disc, at the upper left corner; the other three are placed
    // relative to it.
    showFrame(s, kDisc, 1);
    if (engine::Sprite* across = s.parts[3]) {
        // Set again each time, because coverAll moves this band's anchor to its middle.
        across->setAnchorPoint({0, 1});
        across->setPosition(0, 60);
        across->setScale(w + 2, h + 0.5f);
    }
    if (engine::Sprite* down = s.parts[4]) {
        down->setPosition(60, 120);
        down->setScale(w + 0.5f, h + 2);
    }
    // For a room of 5 by 4 cells right is 4 * 80 + 120 = 440 and bottom is -3 * 80 - 120 = -360.
    // The cell size is fixed at 80 here, whatever tile size LightInput carries.
    const float right = (w - 1) * 80 + 120;
    const float bottom = -(h - 1) * 80 - 120;
    place(s.parts[0], {right, 0});
    place(s.parts[1], {right, bottom});
    place(s.parts[2], {0, bottom});
}

}  // namespace

// On a map 3200 wide, x = 100 gives 320 and x = 3100 gives 2880. On a map narrower than two
// margins the upper limit wins.
engine::Vec2 cameraPoint(PixelPos p, float mapWidthPx, float mapHeightPx) {
    const float cy = std::min(std::max(p.y, kCameraMarginY), mapHeightPx - kCameraMarginY);
    const float cx = std::min(std::max(p.x, kCameraMarginX), mapWidthPx - kCameraMarginX);
    return {cx, cy};
}

// The camera point (320, 324) gives (0, 488).
engine::Vec2 layerPosition(const engine::Vec2& camera) {
    return {kPlayerScreenPoint.x - camera.x, kPlayerScreenPoint.y - camera.y};
}

engine::Vec2 minimapOffset(int setMapSize, bool overview) {
    if (overview) return {0, 0};
    if (setMapSize == 1) return {22, 120};
    if (setMapSize == 2) return {25, 110};
    return {0, 0};
}

// The order is the priority: blindness beats a lit floor, and both beat where the player stands.
LightCase lightCase(const LightInput& in) {
    if (in.blind) return LightCase::Blind;
    if (in.lit) return LightCase::Lit;
    if (in.currentRoom < 0) return LightCase::Corridor;
    return LightCase::Room;
}

// Without rebuild the stencils are only moved, so a change of light case, room or lamp needs a
// call with rebuild set.
void shapeLight(const LightInput& in, const Stencil& fog, const Stencil& sight, bool rebuild) {
    const LightCase which = lightCase(in);
    switch (which) {
        case LightCase::Blind:
        case LightCase::Lit:
        case LightCase::Corridor:
            if (rebuild) {
                for (const Stencil* s : {&fog, &sight}) {
                    if (which == LightCase::Blind) shapeBlind(*s);
                    if (which == LightCase::Lit) shapeLit(*s);
                    if (which == LightCase::Corridor) shapeCorridor(*s);
                }
            }
            // The fog stencil is placed in screen coordinates, the sight stencil in those of the
            // map layer.
            place(fog.body, kPlayerScreenPoint);
            place(sight.body, in.playerSprite);
            break;
        case LightCase::Room: {
            const float w = in.roomRect.size.width;
            const float h = in.roomRect.size.height;
            if (rebuild) {
                shapeRoom(fog, w, h);
                shapeRoom(sight, w, h);
            }
            if (sight.body) {
                // The box depends on the body's frame and scale, so it is measured after the
                // reshaping above.
                const engine::Rect box = sight.body->getBoundingBox();
                const float x = in.roomRect.origin.x * in.tileWidth + box.size.width / 2 - in.tileWidth;
                // Rows count down while y goes up, hence the subtraction. With 80-pixel tiles, 41
                // rows, origin row 10 and a box 240 high, y is 2480 - 120 + 80 + 16 = 2456.
                const float y = (in.mapHeightTiles - in.roomRect.origin.y) * in.tileHeight -
                                box.size.height / 2 + in.tileHeight + kRoomLightRaise;
                sight.body->setPosition(x, y);
                // The same point, shifted by the layer's position into screen coordinates.
                place(fog.body, {in.layerPos.x + x, in.layerPos.y + y});
            }
            break;
        }
    }
    // The lamp shows actors and items everywhere; the darkness keeps its shape.
    if (in.lamp && (which == LightCase::Corridor || which == LightCase::Room)) {
        if (rebuild && sight.body) {
            sight.body->setScale(1);
            coverAll(sight);
        }
        place(sight.body, in.playerSprite);
    }
}

}  // namespace light
