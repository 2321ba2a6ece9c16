#pragma once
// The nodes of a pop-up and of the warp picture, built on a given layer so
// they can be shown without a running dungeon scene.

#include <string>

#include "catalogue/GridTypes.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine
class Enemy;

namespace popup {

inline constexpr const char* kFont = "PixelMplus12-Regular.ttf";
inline constexpr int kZOrder = 10;

// The floating label of `kind` at `position`, or null when the option hides
// pop-ups. It removes itself when its motion and fade are over.
engine::Label* showLabel(engine::Node& layer, const std::string& text, PixelPos position, int kind,
                         int setPopup);

// The copy of `unit` (drawn as `spriteKind`) that flies up off the map; the
// unit itself is hidden.
engine::Sprite* showWarp(engine::Node& layer, Enemy& unit, int spriteKind);

}  // namespace popup
