#pragma once
// The director runs one scene and the frame loop. One frame: queued input
// events, scheduled updates, actions, drawing (when asked for), autorelease
// drain. The tick is always exactly 1/60 s.

#include <functional>
#include <memory>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, ShowAll };

// A scene that plays the change from one scene to another.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) override;
    const char* typeName() const override { return "TransitionScene"; }
    // One frame of the transition; true when it has finished.
    bool advance();
    int getDurationFrames() const { return frames_; }
    void setOutScene(Scene* out) { out_ = out; }

protected:
    TransitionScene(float seconds, Scene* in);
    virtual void drawTransition(Renderer& renderer, float t) = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    int frames_;
    int elapsed_ = 0;
};

// The old scene fades to a colour, then the new one fades in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color = Color3B::BLACK);
    const char* typeName() const override { return "TransitionFade"; }

protected:
    void drawTransition(Renderer& renderer, float t) override;

private:
    TransitionFade(float s, Scene* in, Color3B c) : TransitionScene(s, in), color_(c) {}
    Color3B color_;
};

// The old scene breaks into tiles that shrink away in a diagonal sweep,
// uncovering the new one.
class TransitionTileSweep : public TransitionScene {
public:
    static TransitionTileSweep* create(float seconds, Scene* scene);
    const char* typeName() const override { return "TransitionTileSweep"; }

protected:
    void drawTransition(Renderer& renderer, float t) override;

private:
    TransitionTileSweep(float s, Scene* in) : TransitionScene(s, in) {}
};

class Director {
public:
    static Director& getInstance();

    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame. A transition scene plays first.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene the player sees and touches once a pending change is done.
    Scene* getActiveScene() const;
    bool isInTransition() const;

    // Input is queued by the shell or the driver and delivered at the start of
    // the next frame, before any update.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void queueTouch(TouchPhase phase, int id, const Vec2& designPoint);

    // The frame loop: the shell or the driver calls mainLoop once a tick.
    void mainLoop(bool drawFrame);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    unsigned long long getTotalFrames() const { return frames_; }

    void setResolutionPolicy(ResolutionPolicy p) { policy_ = p; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getWinSize() const { return Size(kDesignWidth, kDesignHeight); }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    float getAnimationInterval() const { return kFrameSeconds; }
    void setAnimationInterval(float) {}
    void setDisplayStats(bool) {}

    Renderer& getRenderer() { return renderer_; }
    // Draws the current frame into the canvas now (the driver's `shot`).
    void drawScene();
    // Hooks run at the end of every frame (the pinned clock advances here).
    void addFrameEndHook(std::function<void()> hook) { frameEndHooks_.push_back(std::move(hook)); }

    // Ends the running scene and clears every engine registry (tests).
    void reset();

private:
    Director() = default;
    void setNextScene();
    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 point;
    };
    std::vector<QueuedTouch> touches_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    // A scene ended this frame: the textures only it drew go once it is gone.
    bool sceneEnded_ = false;
    bool animating_ = true;
    unsigned long long frames_ = 0;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    Renderer renderer_;
    std::vector<std::function<void()>> frameEndHooks_;
};

}  // namespace engine
