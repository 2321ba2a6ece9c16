#pragma once
// The finger's gestures on release: how far it travelled from where a list or
// a keyboard took the press. Design pixels, GL axes (y grows upwards); every
// threshold is strict.

#include "engine/Types.h"

namespace touchrules {

enum class ListSwipe { None, Up, Down, Sideways };

// The pouch list: up names the shot item, down goes back to the first page,
// sideways turns to the item underfoot.
constexpr ListSwipe pouchListSwipe(engine::Vec2 delta) {
    if (delta.y > 30) return ListSwipe::Up;
    if (delta.y < -40) return ListSwipe::Down;
    if (delta.x > 30 || delta.x < -30) return ListSwipe::Sideways;
    return ListSwipe::None;
}

// The item sub-menu: a swipe down puts the item on the floor.
constexpr bool subMenuPutSwipe(engine::Vec2 delta) { return delta.y < -40; }

// The name keyboards: up adds the semi-voiced mark, down the voiced one.
constexpr bool keyboardSwipeUp(engine::Vec2 delta) { return delta.y > 30; }
constexpr bool keyboardSwipeDown(engine::Vec2 delta) { return delta.y < -30; }

}  // namespace touchrules
