#pragma once
// The backdrop behind the dungeon scene: a full-screen colour layer that
// flashes endlessly between black and two greys wherever the floor map does
// not cover the screen. One backdrop for the whole process: every dungeon
// scene adds it at the back, builds a fresh flashing layer when it starts, and
// takes that layer away again on the way back to the title.

#include "engine/Node.h"

class BackHud : public engine::Layer {
public:
    // Made on the first call with the constructor alone; the static pointer
    // holds its reference for the life of the process.
    static BackHud* getInstance();
    static BackHud* backHud_Singleton;
    ~BackHud() override;

    // A new full-screen black layer (z 1, tag 1) on the singleton, flashing
    // black, 120 grey, 205 grey, 120 grey for 0.4 s each.
    void hudMake();
    // Puts the backdrop into a new dungeon scene at z -1, behind everything.
    void attachToScene(engine::Node* scene);
    // Tests only: destroys the singleton so the next getInstance() is fresh.
    static void resetForTests();

    // The layer made by the last hudMake (owned by the backdrop as its child).
    engine::ColorLayer* flashLayer = nullptr;

    const char* typeName() const override { return "BackHud"; }

protected:
    BackHud() = default;
};
