/*
 * Runs one frame at a time: it applies a pending scene change, delivers queued touches, steps the
 * scheduler and actions, advances a transition, draws, and then releases what the frame left over.
 * Scene changes are only requested through next_ and take effect at the start of a frame. A
 * transition is itself the running scene while it lasts and holds the outgoing and incoming
 * scenes, both of them entered; touches are disabled until it ends.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace engine {

// --- transitions ---

TransitionScene::TransitionScene(float seconds, Scene* in) : in_(in), frames_(std::max(1, framesFor(seconds))) {}

// With frames_ at 4, the fourth call returns true. The constructor keeps frames_ at 1 or more, so
// the division in visit is defined.
bool TransitionScene::advance() {
    ++elapsed_;
    markSceneChanged();
    return elapsed_ >= frames_;
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parent, uint8_t) {
    float t = std::clamp(static_cast<float>(elapsed_) / static_cast<float>(frames_), 0.0f, 1.0f);
    (void)parent;
    drawTransition(renderer, t);
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade(seconds, scene, color);
    t->autorelease();
    return t;
}

void TransitionFade::drawTransition(Renderer& renderer, float t) {
    // First half: the old scene darkens; second half: the new one comes out of the colour.
    Scene* shown = t < 0.5f ? out_.get() : in_.get();
    // The cover rises to full at the middle, where the scenes swap unseen, and falls again: t =
    // 0.25 and t = 0.75 both give 0.5, an alpha of 128.
    float cover = t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f;
    if (shown) shown->visit(renderer, AffineTransform::identity(), 255);
    auto alpha = static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255.0f));
    renderer.fillRect(Size(kDesignWidth, kDesignHeight), AffineTransform::identity(), Color4B(color_, alpha));
}

TransitionTileSweep* TransitionTileSweep::create(float seconds, Scene* scene) {
    auto* t = new TransitionTileSweep(seconds, scene);
    t->autorelease();
    return t;
}

void TransitionTileSweep::drawTransition(Renderer& renderer, float t) {
    if (in_) in_->visit(renderer, AffineTransform::identity(), 255);
    if (!out_) return;
    // Tiles of the old scene shrink to their centres, the top-left corner first.
    constexpr int kCols = 12;
    constexpr int kRows = 21;
    const float tw = static_cast<float>(kDesignWidth) / kCols;
    const float th = static_cast<float>(kDesignHeight) / kRows;
    renderer.beginMask();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            // Runs from 0 at the top-left tile to 1 at the bottom-right, (11 + 20) / 31. Each tile
            // shrinks for half the transition, starting at diagonal * 0.5. At t = 0.5 the first
            // tile is gone, one with diagonal 0.5 has half its size and the last is still whole.
            float diagonal = static_cast<float>(col + row) / static_cast<float>(kCols + kRows - 2);
            float p = std::clamp((t - diagonal * 0.5f) / 0.5f, 0.0f, 1.0f);
            float s = 1.0f - p;
            if (s <= 0.0f) continue;
            float cx = (static_cast<float>(col) + 0.5f) * tw;
            // Rows count from the top while y grows upwards, so row 0 lies half a tile below the
            // top edge.
            float cy = static_cast<float>(kDesignHeight) - (static_cast<float>(row) + 0.5f) * th;
            AffineTransform m{1, 0, 0, 1, cx - tw * s / 2, cy - th * s / 2};
            renderer.fillRect(Size(tw * s, th * s), m, Color4B(255, 255, 255, 255));
        }
    }
    // The tiles have only filled the mask so far; the old scene is now drawn through them, over
    // the new one.
    renderer.endMask(0.0f, false);
    out_->visit(renderer, AffineTransform::identity(), 255);
    renderer.popMask();
}

// --- director ---

Director& Director::getInstance() {
    // Never destroyed: the process ends through end() or the shell's exit path.
    static Director* director = new Director();
    return *director;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // Only the first scene is entered at once; with one already running, the call becomes a
    // request for the next frame.
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    markSceneChanged();
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    // A later request before the next frame replaces an earlier one, and null is ignored. Waiting
    // lets a scene ask for its own replacement without being torn down inside its own callback.
    if (scene) next_ = scene;
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(running_.get()) != nullptr; }

Scene* Director::getActiveScene() const {
    if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) return t->getInScene();
    return running_.get();
}

void Director::setNextScene() {
    if (!next_) return;
    markSceneChanged();
    RefPtr<Scene> incoming = next_;
    // Cleared before any scene callback, so a change requested from onEnter or onExit stays
    // pending for the next frame.
    next_ = nullptr;
    RefPtr<Scene> outgoing = running_;
    // A change asked for during a transition ends that transition first.
    if (auto* t = dynamic_cast<TransitionScene*>(outgoing.get())) {
        RefPtr<Scene> oldOut = t->getOutScene();
        if (oldOut) {
            oldOut->onExit();
            oldOut->cleanup();
        }
        // The transition's incoming scene was entered when the transition began, so it is now the
        // one to leave.
        outgoing = t->getInScene();
    }
    if (auto* t = dynamic_cast<TransitionScene*>(incoming.get())) {
        // The outgoing scene is not exited here, because the transition still draws it. That
        // happens once the transition ends.
        t->setOutScene(outgoing.get());
        running_ = incoming;
        TouchDispatcher::getInstance().setEnabled(false);
        if (Scene* in = t->getInScene()) in->onEnter();
        return;
    }
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        // Only a note for mainLoop, which drops unused textures after the autorelease pool has
        // been cleared.
        sceneEnded_ = true;
    }
    running_ = incoming;
    incoming->onEnter();
    TouchDispatcher::getInstance().setEnabled(true);
}

void Director::queueTouch(TouchPhase phase, int id, const Vec2& designPoint) {
    touches_.push_back({phase, id, designPoint});
}

void Director::mainLoop(bool drawFrame) {
    // While not animating, pending scene changes and queued touches are kept for later.
    if (!animating_) return;
    setNextScene();

    std::vector<QueuedTouch> touches;
    // Handlers may queue touches while these are delivered; the swap leaves those for the next
    // frame and keeps the loop's vector unchanged.
    touches.swap(touches_);
    TouchDispatcher& dispatcher = TouchDispatcher::getInstance();
    for (const QueuedTouch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: dispatcher.touchBegan(t.id, t.point); break;
            case TouchPhase::Moved: dispatcher.touchMoved(t.id, t.point); break;
            case TouchPhase::Ended: dispatcher.touchEnded(t.id, t.point); break;
            case TouchPhase::Cancelled: dispatcher.touchCancelled(t.id, t.point); break;
        }
    }

    Scheduler::getInstance().update(kFrameSeconds);
    ActionManager::getInstance().update();

    if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
        // If another change is pending, the transition is left to setNextScene, which ends it in
        // the next frame, so the old scene is exited only once.
        if (t->advance() && !next_) {
            // These references keep both scenes alive, since assigning running_ may destroy the
            // transition that held them. The incoming scene is already entered and gets no second
            // onEnter.
            RefPtr<Scene> in = t->getInScene();
            RefPtr<Scene> out = t->getOutScene();
            running_ = in;
            markSceneChanged();
            if (out) {
                out->onExit();
                out->cleanup();
                sceneEnded_ = true;
            }
            dispatcher.setEnabled(true);
        }
    }

    if (drawFrame) drawScene();
    // Autoreleased objects that nothing retained live until here, after drawing. Textures are
    // dropped afterwards, when such objects no longer hold them.
    AutoreleasePool::getInstance().clear();
    if (sceneEnded_) {
        sceneEnded_ = false;
        TextureCache::getInstance().removeUnusedTextures();
    }
    ++frames_;
    for (auto& hook : frameEndHooks_) hook();
}

void Director::drawScene() {
    renderer_.beginFrame();
    renderer_.clear(Color4B(0, 0, 0, 255));
    if (running_) running_->visit(renderer_, AffineTransform::identity(), 255);
    renderer_.endFrame();
}

void Director::reset() {
    next_ = nullptr;
    if (running_) {
        RefPtr<Scene> old = running_;
        // Cleared before the callbacks, so they find no running scene. For a transition, both
        // inner scenes are exited and cleaned up before the transition itself.
        running_ = nullptr;
        if (auto* t = dynamic_cast<TransitionScene*>(old.get())) {
            if (t->getOutScene()) {
                t->getOutScene()->onExit();
                t->getOutScene()->cleanup();
            }
            if (t->getInScene()) {
                t->getInScene()->onExit();
                t->getInScene()->cleanup();
            }
        }
        old->onExit();
        old->cleanup();
    }
    touches_.clear();
    TouchDispatcher::getInstance().reset();
    ActionManager::getInstance().removeAll();
    Scheduler::getInstance().removeAll();
    // Comes after the scenes, touches, actions and scheduler have let go of their objects, so what
    // only the pool still holds is freed now.
    AutoreleasePool::getInstance().clear();
    animating_ = true;
    frames_ = 0;
    markSceneChanged();
    // The frame-end hooks are set up once a process and stay.
}

}  // namespace engine
