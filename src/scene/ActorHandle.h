#pragma once
// A reference to an actor that knows when the actor has left the floor.
//
// The scene's `player`, `chaseTarget`, `actingUnit`, `actionTarget`, every
// entry of `areaTargets` and every actor a timed call captures are handles.
// A handle keeps the actor's memory alive (it holds a reference), so it never
// dangles, and it reads null from the moment the actor is taken off the floor
// (GameScene::retire sets Enemy::offFloor) or its sprite left the map. Code
// that reads null takes its "nothing there" branch.

#include "catalogue/Enemy.h"
#include "engine/Ref.h"

class ActorHandle {
public:
    ActorHandle() = default;
    ActorHandle(Enemy* actor) : actor_(actor) {}  // NOLINT: assigned like a plain pointer

    // The actor while it stands on the floor, else null.
    Enemy* get() const {
        Enemy* a = actor_.get();
        return a && a->onFloor() && a->getParent() ? a : nullptr;
    }
    operator Enemy*() const { return get(); }  // NOLINT: reads like a plain pointer
    Enemy* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether the handle names this actor, gone or not (tags and identity tests).
    bool names(const Enemy* actor) const { return actor && actor_.get() == actor; }
    // Whether it was given an actor at all, gone since or not.
    bool isSet() const { return actor_.get() != nullptr; }
    void reset() { actor_.reset(); }

private:
    engine::RefPtr<Enemy> actor_;
};
