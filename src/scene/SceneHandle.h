#pragma once
// A reference to the dungeon scene for timed calls that outlive it: the
// curtain of a floor or town change is a child of the Hud, which survives the
// scene. The handle keeps the layer's memory and reads null once another scene
// runs, so a late call finds nothing to rebuild.

#include "engine/Ref.h"
#include "scene/GameScene.h"

class SceneHandle {
public:
    SceneHandle() = default;
    explicit SceneHandle(GameScene* scene) : scene_(scene) {}
    GameScene* get() const {
        GameScene* s = scene_.get();
        return s && GameScene::running() == s ? s : nullptr;
    }

private:
    engine::RefPtr<GameScene> scene_;
};
