/*
 * Moves, scales, tints and otherwise changes nodes over time, counted in frames.
 * ActionManager::update steps the running actions once per frame; a timed action reads the node's
 * state in startWithTarget, and step turns its frame count into a fraction up to 1 for update.
 * Prime carries out zero-length work without spending a frame, which lets sequences and repeats
 * join up without gaps. The target pointer doubles as the running flag: a step may remove its own
 * node, so containers and manager look at the target again afterwards. Each manager entry keeps
 * one reference to its node.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* p) {
    p->autorelease();
    return p;
}
// Rounds before clamping, so 254.6 becomes 255 and an overshoot such as 300 stays at 255.
uint8_t clampByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Starting over clears the progress, so a repeat can run the same object again.
    elapsed_ = 0;
    started_ = false;
}

void FiniteTimeAction::prime() {
    // Timed actions are left alone here; only zero-length ones run, and the isDone test keeps them
    // from running twice.
    if (frames_ <= 0 && !isDone()) step();
}

void FiniteTimeAction::step() {
    if (isDone()) return;
    started_ = true;
    if (frames_ <= 0) {
        elapsed_ = 0;
        update(1.0f);
        return;
    }
    // Counted before use: with 6 frames the calls get 1/6, 2/6 and so on up to 1, never 0.
    ++elapsed_;
    update(std::min(1.0f, static_cast<float>(elapsed_) / static_cast<float>(frames_)));
}

// --- move ---
MoveBy* MoveBy::create(float seconds, const Vec2& delta) { return autoreleased(new MoveBy(seconds, delta)); }
void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Moves stack: another action moving the node at the same time keeps its share.
    Vec2 current = target_->getPosition();
    // If this action left the node at 30 and something else pushed it to 35, start_ moves by 5,
    // and the rest of the path and its end shift by 5 as well.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}
MoveTo* MoveTo::create(float seconds, const Vec2& position) { return autoreleased(new MoveTo(seconds, position)); }
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out at the start, not in create, so a move later in a sequence sets out from where
    // the earlier ones left the node.
    delta_ = end_ - target->getPosition();
}

// --- jump ---
JumpBy* JumpBy::create(float seconds, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(seconds, delta, height, jumps));
}
void JumpBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    if (t >= 1.0f) frac = 0.0f;
    // A parabola over each hop: 0 at both ends and the full height at frac 0.5, as 4 * 0.5 * 0.5
    // is 1. With 2 jumps, t 0.25 is the top of the first.
    float y = height_ * 4 * frac * (1 - frac);
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(delta_.x * t, delta_.y * t + y);
    target_->setPosition(next);
    previous_ = next;
}
JumpTo* JumpTo::create(float seconds, const Vec2& position, float height, int jumps) {
    return autoreleased(new JumpTo(seconds, position, height, jumps));
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

// --- scale ---
ScaleTo* ScaleTo::create(float seconds, float sx, float sy) { return autoreleased(new ScaleTo(seconds, sx, sy)); }
void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // Sets the scale outright, so of two scalings on one node the later in the frame wins; they do
    // not add up as moves do.
    target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}
ScaleBy* ScaleBy::create(float seconds, float sx, float sy) { return autoreleased(new ScaleBy(seconds, sx, sy)); }
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here endX_ is a factor: from scale 2 with factor 3 the delta is 2 * 3 - 2 = 4, ending at 6.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// --- rotate ---
RotateTo* RotateTo::create(float seconds, float degrees) { return autoreleased(new RotateTo(seconds, degrees)); }
void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the raw difference is -340; adding 360 gives 20, so the node ends at 370, the
    // same angle as 10.
    delta_ = end_ - start_;
    // The short way round.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::create(float seconds, float degrees) { return autoreleased(new RotateBy(seconds, degrees)); }
void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- fade ---
FadeTo* FadeTo::create(float seconds, uint8_t opacity) { return autoreleased(new FadeTo(seconds, opacity)); }
void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(clampByte(start_ + (end_ - start_) * t));
}
FadeIn* FadeIn::create(float seconds) { return autoreleased(new FadeIn(seconds)); }
FadeOut* FadeOut::create(float seconds) { return autoreleased(new FadeOut(seconds)); }

// --- tint ---
TintTo* TintTo::create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(seconds, Color3B(r, g, b)));
}
void TintTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(clampByte(start_.r + (end_.r - start_.r) * t),
                              clampByte(start_.g + (end_.g - start_.g) * t),
                              clampByte(start_.b + (end_.b - start_.b) * t)));
}
TintBy* TintBy::create(float seconds, int dr, int dg, int db) {
    return autoreleased(new TintBy(seconds, dr, dg, db));
}
void TintBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getColor();
}
void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(clampByte(start_.r + dr_ * t), clampByte(start_.g + dg_ * t),
                              clampByte(start_.b + db_ * t)));
}

DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(seconds)); }

// --- instant ---
CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }
void CallFunc::update(float) {
    if (fn_) fn_();
}
CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return autoreleased(new CallFuncN(std::move(fn)));
}
void CallFuncN::update(float) {
    if (fn_) fn_(target_);
}
RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
void RemoveSelf::update(float) {
    if (!target_) return;
    // Keep the node alive until the manager lets go of it.
    target_->removeFromParentAndCleanup(cleanup_);
}
Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

// --- sequence ---
Sequence* Sequence::create(std::vector<Action*> actions) {
    auto* s = new Sequence();
    for (Action* a : actions)
        if (a) s->actions_.emplace_back(a);
    return autoreleased(s);
}
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // The children are not started here; each starts when its turn comes and so reads the state
    // the one before it left.
    index_ = 0;
    started_ = false;
}
// Starts the action at index_ and runs through zero-length ones in the same frame, halting at the
// first that takes time. For a call, a 6-frame move and a removal, the call runs and the move
// starts at once; the removal then runs within the move's sixth step.
void Sequence::startNextAndRunInstant() {
    while (index_ < actions_.size() && target_) {
        Action* a = actions_[index_].get();
        a->startWithTarget(target_);
        a->prime();
        if (a->getDurationFrames() > 0) return;
        // Finishes zero-length work that prime left over, such as the later rounds of a repeat;
        // for an instant action already done it has no effect.
        a->step();
        // The action may have removed the node, and then the rest must not run.
        if (!target_ || !a->isDone()) return;
        ++index_;
    }
}
void Sequence::prime() {
    if (started_ || !target_) return;
    started_ = true;
    startNextAndRunInstant();
}
void Sequence::step() {
    if (!target_ || isDone()) return;
    if (!started_) {
        prime();
        if (!target_ || index_ >= actions_.size()) return;
        // The first timed action takes its first frame in this same step.
    }
    Action* current = actions_[index_].get();
    current->step();
    if (!target_) return;
    if (current->isDone()) {
        ++index_;
        startNextAndRunInstant();
    }
}
void Sequence::stop() {
    // Only the current child can be running: earlier ones have ended and later ones have not
    // started.
    if (index_ < actions_.size() && actions_[index_]->getTarget()) actions_[index_]->stop();
    Action::stop();
}
int Sequence::getDurationFrames() const {
    // Summed in a wider type because an endless repeat or animation counts as INT_MAX; two of them
    // would overflow an int.
    long long total = 0;
    for (const auto& a : actions_) total += a->getDurationFrames();
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}
Action* Sequence::clone() const {
    std::vector<Action*> copies;
    // Children are cloned too, so the copy shares no progress with the original.
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

// --- spawn ---
Spawn* Spawn::create(std::vector<Action*> actions) {
    auto* s = new Spawn();
    for (Action* a : actions)
        if (a) s->actions_.emplace_back(a);
    return autoreleased(s);
}
void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Unlike in a sequence, the children start together and read the same state of the node.
    for (auto& a : actions_) a->startWithTarget(target);
}
void Spawn::prime() {
    for (auto& a : actions_)
        if (target_) a->prime();
}
void Spawn::step() {
    for (auto& a : actions_) {
        // An earlier child in this same frame may have removed the node.
        if (!target_) return;
        if (!a->isDone()) a->step();
    }
}
bool Spawn::isDone() const {
    for (const auto& a : actions_)
        if (!a->isDone()) return false;
    return true;
}
void Spawn::stop() {
    for (auto& a : actions_)
        if (a->getTarget()) a->stop();
    Action::stop();
}
int Spawn::getDurationFrames() const {
    int longest = 0;
    for (const auto& a : actions_) longest = std::max(longest, a->getDurationFrames());
    return longest;
}
Action* Spawn::clone() const {
    std::vector<Action*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

// --- repeat ---
Repeat* Repeat::create(Action* action, unsigned times) {
    auto* r = new Repeat();
    // The inner action must not be null; the other methods use it untested.
    r->inner_ = action;
    r->times_ = times;
    // The largest unsigned value stands for an endless repeat.
    r->forever_ = times == 0xffffffffu;
    return autoreleased(r);
}
void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
}
void Repeat::step() {
    if (!target_ || isDone()) return;
    inner_->step();
    // The next round begins in the step the last one ended: its leading instant
    // actions belong to this step, and a round of instant actions only takes none.
    while (target_ && inner_->isDone()) {
        ++done_;
        if (isDone()) break;
        inner_->startWithTarget(target_);
        inner_->prime();
        // A timed round waits for the next step, and an endless repeat stops here as well, since
        // rounds of zero length would otherwise keep this loop going without end. Three
        // zero-length rounds of a finite repeat finish in one step.
        if (inner_->getDurationFrames() > 0 || forever_) break;
        if (!inner_->isDone()) inner_->step();
    }
}
void Repeat::prime() {
    if (target_ && !isDone()) inner_->prime();
}
void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}
int Repeat::getDurationFrames() const {
    if (forever_) return INT_MAX;
    long long total = static_cast<long long>(inner_->getDurationFrames()) * times_;
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

RepeatForever* RepeatForever::create(Action* action) {
    auto* r = new RepeatForever();
    r->inner_ = action;
    return autoreleased(r);
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
void RepeatForever::prime() {
    if (target_) inner_->prime();
}
void RepeatForever::step() {
    if (!target_) return;
    inner_->step();
    if (target_ && inner_->isDone()) {
        inner_->startWithTarget(target_);
        inner_->prime();
    }
}
void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

// --- animation ---
Animation* Animation::create(std::vector<SpriteFrame*> frames, float delayPerUnit, int loops) {
    auto* a = new Animation();
    for (SpriteFrame* f : frames) {
        a->frames_.emplace_back(f);
        // Frames and names stay in step by index; showFrame falls back on the name where the frame
        // is null.
        a->names_.push_back(f ? f->getName() : std::string());
    }
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return autoreleased(a);
}
Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                           int loops) {
    auto* a = new Animation();
    for (const std::string& n : names) {
        a->frames_.emplace_back(SpriteFrameCache::getInstance().getSpriteFrameByName(n));
        a->names_.push_back(n);
    }
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return autoreleased(a);
}

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    a->animation_ = animation;
    // At least one frame per picture; 0 would divide by zero in step.
    a->framesPerUnit_ = std::max(1, framesFor(animation->getDelayPerUnit()));
    return autoreleased(a);
}
void Animate::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite ? sprite->getSpriteFrameName() : std::string();
}
void Animate::showFrame(size_t index) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || index >= animation_->getFrames().size()) return;
    SpriteFrame* frame = animation_->getFrames()[index].get();
    if (frame) {
        sprite->setSpriteFrame(frame);
    } else {
        sprite->setSpriteFrame(animation_->getFrameNames()[index]);
    }
}
void Animate::step() {
    if (!target_ || isDone()) return;
    size_t count = animation_->getFrames().size();
    // Only an endless animation gets here with no pictures, since a finite one has a duration of 0
    // and is already done; returning avoids a modulo by zero.
    if (count == 0) {
        ++elapsed_;
        return;
    }
    // The first frame shows on the first step; each frame lasts framesPerUnit_ steps.
    long long unit = elapsed_ / framesPerUnit_;
    // With 3 frames per picture and 3 pictures, elapsed 0, 3 and 6 show pictures 0, 1 and 2, and
    // in a looping animation 9 starts over at 0.
    if (elapsed_ % framesPerUnit_ == 0) showFrame(static_cast<size_t>(unit % static_cast<long long>(count)));
    ++elapsed_;
    // Restores only on a natural end; stop leaves the current picture in place.
    if (isDone() && animation_->getRestoreOriginalFrame()) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(originalFrame_);
    }
}
bool Animate::isDone() const {
    if (animation_->getLoops() < 0) return false;
    return elapsed_ >= static_cast<long long>(getDurationFrames());
}
void Animate::stop() { Action::stop(); }
int Animate::getDurationFrames() const {
    if (animation_->getLoops() < 0) return INT_MAX;
    long long total = static_cast<long long>(framesPerUnit_) *
                      static_cast<long long>(animation_->getFrames().size()) * animation_->getLoops();
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

// --- blink ---
Blink* Blink::create(float seconds, int times) { return autoreleased(new Blink(seconds, times)); }
void Blink::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (!target_ || times_ <= 0) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.0f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    // Hidden in the first half of each slice, shown in the second: with 2 blinks a slice is 0.5,
    // so t 0.2 hides and 0.3 shows.
    target_->setVisible(m > slice / 2);
}
void Blink::stop() {
    // A blink cut short must not leave the node hidden; the base stop comes after, because the
    // target is still needed here.
    if (target_) target_->setVisible(originalVisible_);
    FiniteTimeAction::stop();
}

// --- easing ---
ActionEase::ActionEase(FiniteTimeAction* inner) : FiniteTimeAction(0), inner_(inner) {
    // The wrapper counts the frames; it never steps the inner action, only hands it the eased
    // fraction through update.
    frames_ = inner->getDurationFrames();
}
void ActionEase::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
}
void ActionEase::update(float t) { inner_->update(ease(t)); }
void ActionEase::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}
EaseIn* EaseIn::create(FiniteTimeAction* action, float rate) { return autoreleased(new EaseIn(action, rate)); }
// Rate 2 turns 0.5 into 0.25, a slow start; EaseOut takes the root and gives about 0.71, a fast
// one. Both keep 0 and 1.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }
Action* EaseIn::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()), rate_);
}
EaseOut* EaseOut::create(FiniteTimeAction* action, float rate) { return autoreleased(new EaseOut(action, rate)); }
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / rate_); }
Action* EaseOut::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()), rate_);
}
EaseBounceOut* EaseBounceOut::create(FiniteTimeAction* action) { return autoreleased(new EaseBounceOut(action)); }
float EaseBounceOut::ease(float t) const {
    // Four parabolas joined where they reach 1; between the joints the value dips to 0.75, 0.9375
    // and 0.984375, and t 1 gives 1 again.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
Action* EaseBounceOut::clone() const { return create(static_cast<FiniteTimeAction*>(inner_->clone())); }

// --- manager ---
ActionManager& ActionManager::getInstance() {
    // Never destroyed: nodes freed by other static destructors still unregister here.
    static ActionManager* manager = new ActionManager();
    return *manager;
}

ActionManager::Entry* ActionManager::find(const Node* target) {
    // The returned pointer is good only until entries_ grows or is compacted.
    for (auto& e : entries_)
        if (e.target == target) return &e;
    return nullptr;
}
const ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const auto& e : entries_)
        if (e.target == target) return &e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    Entry* e = find(target);
    if (!e) {
        // One reference per entry, however many actions it holds; compact or removeAll gives it
        // back.
        target->retain();
        // The paused argument counts only for a new entry; a node already listed keeps its own
        // state.
        entries_.push_back(Entry{target, {}, paused});
        e = &entries_.back();
    }
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Slots of actions that ended this frame are empty until the frame's end.
    for (auto& a : e->actions)
        if (a && a->getTarget()) a->stop();
    e->actions.clear();
    // During an update the entry stays, empty, so the indices of the running loops hold; update
    // compacts at its end.
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : entries_) {
        for (auto& a : e.actions) {
            if (a.get() == action) {
                if (a->getTarget()) a->stop();
                // Emptied and not erased, since update may be walking this list by index.
                a = nullptr;
                if (!updating_) compact();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (auto& a : e->actions) {
        if (a && a->getTag() == tag) {
            if (a->getTarget()) a->stop();
            a = nullptr;
            break;
        }
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (const auto& a : e->actions)
        if (a && a->getTarget()) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // A node without an entry has no state to keep, so pausing it has no effect on actions added
    // later.
    if (Entry* e = find(target)) e->paused = true;
}
void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update() {
    updating_ = true;
    // Index loops: actions started during this frame are appended and wait for
    // the next one, so they start on a step of their own.
    size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount && i < entries_.size(); ++i) {
        if (entries_[i].paused) continue;
        // Keeps the node alive through its own steps, even if a callback drops the other
        // references.
        RefPtr<Node> keep(entries_[i].target);
        size_t actionCount = entries_[i].actions.size();
        // Both bounds are tested again on each pass because a step can run callbacks that clear
        // the list or the manager.
        for (size_t j = 0; j < actionCount && i < entries_.size() && j < entries_[i].actions.size(); ++j) {
            // A copy of the reference, as the slot may be emptied while the action is still in its
            // step.
            RefPtr<Action> a = entries_[i].actions[j];
            if (!a || !a->getTarget()) continue;
            if (entries_[i].paused) break;
            a->step();
            if (a->isDone()) {
                if (a->getTarget()) a->stop();
                // The slot may by now be gone or hold a different action, so it is emptied only if
                // it is still this one.
                if (i < entries_.size() && j < entries_[i].actions.size() && entries_[i].actions[j] == a)
                    entries_[i].actions[j] = nullptr;
            }
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    for (auto& e : entries_) {
        e.actions.erase(std::remove_if(e.actions.begin(), e.actions.end(),
                                       [](const RefPtr<Action>& a) { return !a || !a->getTarget(); }),
                        e.actions.end());
    }
    // Releasing a node can destroy it and lead back into the manager, so that waits until entries_
    // is whole again.
    std::vector<Node*> released;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      if (!e.actions.empty()) return false;
                                      released.push_back(e.target);
                                      return true;
                                  }),
                   entries_.end());
    for (Node* n : released) n->release();
}

void ActionManager::removeAll() {
    for (auto& e : entries_)
        for (auto& a : e.actions)
            if (a && a->getTarget()) a->stop();
    std::vector<Entry> old;
    // With the list swapped out first, calls that come back during the releases find an empty
    // manager.
    old.swap(entries_);
    for (auto& e : old) {
        e.actions.clear();
        e.target->release();
    }
}

}  // namespace engine
