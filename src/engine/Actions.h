#pragma once
// Timed actions. Durations are given in seconds and run in whole frames: an
// action of d seconds takes round(d x 60) steps, one step a frame, and reaches
// its end state on its last step. An action of 0 s (a 0 s delay, a call, show,
// hide, a tint "in 0 s") does all its work on its first step.
//
// Inside a sequence, the actions of 0 s that follow a finished action run in
// the same step, so Sequence(Delay 0.2, Call) calls back on step 12, and a
// sequence lasts exactly the sum of its parts. A repeated sequence starts its
// next round in the step the last one ended, so every round lasts the same.
// An action run during a frame's updates takes its first step in that frame;
// one run from an action's callback takes it in the next frame.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;
class SpriteFrame;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Binds the action to its node and resets its progress.
    virtual void startWithTarget(Node* target);
    // One frame of progress.
    virtual void step() = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    // Frames this action lasts; a forever action reports a very large number.
    virtual int getDurationFrames() const = 0;
    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return clone(); }
    // Runs the instant actions a composite begins with, without taking a
    // frame; a repeat calls it when a new round starts in the step the last
    // one ended.
    virtual void prime() {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action that runs for a fixed number of frames and maps progress to 0..1.
class FiniteTimeAction : public Action {
public:
    void startWithTarget(Node* target) override;
    // An action of 0 frames does its work when reached.
    void prime() override;
    void step() override;
    bool isDone() const override { return elapsed_ >= frames_ && started_; }
    int getDurationFrames() const override { return frames_; }
    // Called with the progress t in 0..1 (1 on the last step).
    virtual void update(float t) = 0;
    int elapsedFrames() const { return elapsed_; }

protected:
    explicit FiniteTimeAction(float seconds) : frames_(framesFor(seconds)) {}
    int frames_ = 0;
    int elapsed_ = 0;
    bool started_ = false;
};

class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float seconds, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, delta_); }
    Action* reverse() const override { return create(seconds_, -delta_); }

protected:
    MoveBy(float s, Vec2 d) : FiniteTimeAction(s), seconds_(s), delta_(d) {}
    float seconds_;
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, const Vec2& position);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(seconds_, end_); }

private:
    MoveTo(float s, Vec2 p) : MoveBy(s, Vec2()), end_(p) {}
    Vec2 end_;
};

class JumpBy : public FiniteTimeAction {
public:
    static JumpBy* create(float seconds, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, delta_, height_, jumps_); }

protected:
    JumpBy(float s, Vec2 d, float h, int j)
        : FiniteTimeAction(s), seconds_(s), delta_(d), height_(h), jumps_(j) {}
    float seconds_;
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 previous_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float seconds, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(seconds_, end_, height_, jumps_); }

private:
    JumpTo(float s, Vec2 p, float h, int j) : JumpBy(s, Vec2(), h, j), end_(p) {}
    Vec2 end_;
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, endX_, endY_); }

protected:
    ScaleTo(float s, float x, float y) : FiniteTimeAction(s), seconds_(s), endX_(x), endY_(y) {}
    float seconds_;
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleBy* create(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(seconds_, endX_, endY_); }

private:
    ScaleBy(float s, float x, float y) : ScaleTo(s, x, y) {}
};

class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, end_); }

private:
    RotateTo(float s, float d) : FiniteTimeAction(s), seconds_(s), end_(d) {}
    float seconds_;
    float end_;
    float start_ = 0;
    float delta_ = 0;
};

class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, delta_); }
    Action* reverse() const override { return create(seconds_, -delta_); }

private:
    RotateBy(float s, float d) : FiniteTimeAction(s), seconds_(s), delta_(d) {}
    float seconds_;
    float delta_;
    float start_ = 0;
};

class FadeTo : public FiniteTimeAction {
public:
    static FadeTo* create(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, end_); }

protected:
    FadeTo(float s, uint8_t o) : FiniteTimeAction(s), seconds_(s), end_(o) {}
    float seconds_;
    uint8_t end_;
    uint8_t start_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    Action* clone() const override { return create(seconds_); }

private:
    explicit FadeIn(float s) : FadeTo(s, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    Action* clone() const override { return create(seconds_); }

private:
    explicit FadeOut(float s) : FadeTo(s, 0) {}
};

class TintTo : public FiniteTimeAction {
public:
    static TintTo* create(float seconds, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, end_.r, end_.g, end_.b); }

private:
    TintTo(float s, Color3B c) : FiniteTimeAction(s), seconds_(s), end_(c) {}
    float seconds_;
    Color3B end_;
    Color3B start_;
};

class TintBy : public FiniteTimeAction {
public:
    static TintBy* create(float seconds, int dr, int dg, int db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(seconds_, dr_, dg_, db_); }

private:
    TintBy(float s, int r, int g, int b) : FiniteTimeAction(s), seconds_(s), dr_(r), dg_(g), db_(b) {}
    float seconds_;
    int dr_, dg_, db_;
    Color3B start_;
};

class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float seconds);
    void update(float) override {}
    Action* clone() const override { return create(seconds_); }

private:
    explicit DelayTime(float s) : FiniteTimeAction(s), seconds_(s) {}
    float seconds_;
};

// Instant actions: 0 frames, done on their first step.
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    Action* clone() const override { return create(fn_); }

private:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// A call that is handed the node it runs on.
class CallFuncN : public FiniteTimeAction {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;
    Action* clone() const override { return create(fn_); }

private:
    explicit CallFuncN(std::function<void(Node*)> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

class RemoveSelf : public FiniteTimeAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    Action* clone() const override { return create(cleanup_); }

private:
    explicit RemoveSelf(bool c) : FiniteTimeAction(0), cleanup_(c) {}
    bool cleanup_;
};

class Show : public FiniteTimeAction {
public:
    static Show* create();
    void update(float t) override;
    Action* clone() const override { return create(); }

private:
    Show() : FiniteTimeAction(0) {}
};

class Hide : public FiniteTimeAction {
public:
    static Hide* create();
    void update(float t) override;
    Action* clone() const override { return create(); }

private:
    Hide() : FiniteTimeAction(0) {}
};

class Sequence : public Action {
public:
    static Sequence* create(std::vector<Action*> actions);
    template <class... A>
    static Sequence* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
    void startWithTarget(Node* target) override;
    void prime() override;
    void step() override;
    bool isDone() const override { return started_ && index_ >= actions_.size(); }
    void stop() override;
    int getDurationFrames() const override;
    Action* clone() const override;

private:
    Sequence() = default;
    // Starts actions from index_ and runs every 0-frame one in this step.
    void startNextAndRunInstant();
    std::vector<RefPtr<Action>> actions_;
    size_t index_ = 0;
    bool started_ = false;
};

class Spawn : public Action {
public:
    static Spawn* create(std::vector<Action*> actions);
    template <class... A>
    static Spawn* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
    void startWithTarget(Node* target) override;
    void prime() override;
    void step() override;
    bool isDone() const override;
    void stop() override;
    int getDurationFrames() const override;
    Action* clone() const override;

private:
    Spawn() = default;
    std::vector<RefPtr<Action>> actions_;
};

// Runs its action `times` times; a count of 4294967295 runs forever.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned times);
    void startWithTarget(Node* target) override;
    void prime() override;
    void step() override;
    bool isDone() const override { return !forever_ && done_ >= times_; }
    void stop() override;
    int getDurationFrames() const override;
    Action* clone() const override { return create(inner_->clone(), times_); }

private:
    Repeat() = default;
    RefPtr<Action> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool forever_ = false;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    void prime() override;
    void step() override;
    bool isDone() const override { return false; }
    void stop() override;
    int getDurationFrames() const override { return 0x7fffffff; }
    Action* clone() const override { return create(inner_->clone()); }

private:
    RepeatForever() = default;
    RefPtr<Action> inner_;
};

// Frames of a sprite animation.
class Animation : public Ref {
public:
    // `loops` -1 means forever.
    static Animation* create(std::vector<SpriteFrame*> frames, float delayPerUnit, int loops = 1);
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                           int loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    const std::vector<std::string>& getFrameNames() const { return names_; }
    float getDelayPerUnit() const { return delay_; }
    int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restoreOriginal_ = r; }
    bool getRestoreOriginalFrame() const { return restoreOriginal_; }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    std::vector<std::string> names_;
    float delay_ = 0;
    int loops_ = 1;
    bool restoreOriginal_ = false;
};

// Shows each frame for round(delayPerUnit x 60) frames; runs on sprites only.
class Animate : public Action {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void step() override;
    bool isDone() const override;
    void stop() override;
    int getDurationFrames() const override;
    Action* clone() const override { return create(animation_.get()); }
    Animation* getAnimation() const { return animation_.get(); }

private:
    Animate() = default;
    void showFrame(size_t index);
    RefPtr<Animation> animation_;
    int framesPerUnit_ = 1;
    long long elapsed_ = 0;
    std::string originalFrame_;
};

// Toggles visibility `times` times over the duration, then restores it.
class Blink : public FiniteTimeAction {
public:
    static Blink* create(float seconds, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override { return create(seconds_, times_); }

private:
    Blink(float s, int n) : FiniteTimeAction(s), seconds_(s), times_(n) {}
    float seconds_;
    int times_;
    bool originalVisible_ = true;
};

// Easings wrap a timed action and bend its progress.
class ActionEase : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(FiniteTimeAction* inner);
    RefPtr<FiniteTimeAction> inner_;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(FiniteTimeAction* action, float rate);
    float ease(float t) const override;
    Action* clone() const override;

private:
    EaseIn(FiniteTimeAction* a, float r) : ActionEase(a), rate_(r) {}
    float rate_;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(FiniteTimeAction* action, float rate);
    float ease(float t) const override;
    Action* clone() const override;

private:
    EaseOut(FiniteTimeAction* a, float r) : ActionEase(a), rate_(r) {}
    float rate_;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(FiniteTimeAction* action);
    float ease(float t) const override;
    Action* clone() const override;

private:
    explicit EaseBounceOut(FiniteTimeAction* a) : ActionEase(a) {}
};

// Runs every action of every node, once a frame.
class ActionManager {
public:
    static ActionManager& getInstance();
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // One step of every action of every unpaused target, in the order they were added.
    void update();
    void removeAll();

private:
    struct Entry {
        Node* target;  // retained while it has actions
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    std::vector<Entry> entries_;
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    bool updating_ = false;
    void compact();
};

}  // namespace engine
