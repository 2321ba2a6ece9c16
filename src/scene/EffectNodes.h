#pragma once
// The one-shot map effects, built on a given layer so they play without a
// running dungeon scene. Every node removes itself at the end of its actions.

#include "catalogue/GridTypes.h"

namespace engine {
class Node;
}
class Enemy;
class Hud;

namespace effects {

struct Stage {
    engine::Node* layer = nullptr;  // the map layer
    Hud* hud = nullptr;
    Enemy* player = nullptr;        // the hero, whom effects 9 to 13 stand in for
};

void play(const Stage& stage, int effectId, PixelPos position, int param, Enemy* unit);

// An effect number that plays something.
bool isEffect(int effectId);

}  // namespace effects
