/*
 * Runs node updates and timed callbacks once per frame from two flat lists. Unscheduling only
 * flags entries; compact erases them at once when no frame is running, otherwise when update ends,
 * so entries do not shift under its index loops. Within a frame, node updates run before timers.
 * Pausing keeps an entry and freezes a timer's countdown. Targets are raw pointers, held by a
 * reference only while being called, so a node must be unscheduled before it is freed.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {

Scheduler& Scheduler::getInstance() {
    // Never destroyed: nodes freed by other static destructors still unregister here.
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    for (auto& e : updates_) {
        // A flagged entry does not count as registered, so a node unscheduled and scheduled again
        // within one frame gets a fresh entry at the end.
        if (e.target == target && !e.removed) {
            e.paused = paused;
            return;
        }
    }
    updates_.push_back({target, paused, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& e : updates_)
        if (e.target == target) e.removed = true;
    if (!updating_) compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    for (const auto& e : updates_)
        if (e.target == target && !e.removed) return true;
    return false;
}

void Scheduler::schedule(std::function<void(float)> callback, Node* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    // At least one frame, so an interval of 0 fires on each unpaused frame. Without a delay the
    // first call waits one full interval.
    int intervalFrames = std::max(1, framesFor(interval));
    int first = delay > 0 ? std::max(1, framesFor(delay)) : intervalFrames;
    for (auto& t : timers_) {
        // A live key is rewritten in place: its countdown restarts, while its position and its
        // paused flag stay.
        if (t.target == target && t.key == key && !t.removed) {
            t.callback = std::move(callback);
            t.intervalFrames = intervalFrames;
            t.framesUntilNext = first;
            t.remaining = repeat;
            return;
        }
    }
    timers_.push_back({target, key, std::move(callback), intervalFrames, first, repeat, paused, false});
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.removed = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.removed = true;
    for (auto& e : updates_)
        if (e.target == target) e.removed = true;
    if (!updating_) compact();
}

void Scheduler::pauseTarget(Node* target) {
    for (auto& e : updates_)
        if (e.target == target) e.paused = true;
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& e : updates_)
        if (e.target == target) e.paused = false;
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Index loops: entries added during this frame run from the next frame on.
    size_t count = updates_.size();
    for (size_t i = 0; i < count && i < updates_.size(); ++i) {
        if (updates_[i].paused || updates_[i].removed) continue;
        Node* target = updates_[i].target;
        RefPtr<Node> keep(target);
        target->update(dt);
    }
    count = timers_.size();
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.paused || t.removed) continue;
        // With an interval of 3 frames and no delay, this passes on the 3rd, 6th and 9th unpaused
        // frames.
        if (--t.framesUntilNext > 0) continue;
        auto callback = t.callback;  // the callback may unschedule itself
        Node* target = t.target;
        float elapsed = static_cast<float>(t.intervalFrames) * kFrameSeconds;
        // A repeat of 2 gives three calls: remaining goes 2, 1, 0, and the call made at 0 flags
        // the timer first.
        if (t.remaining == 0) {
            t.removed = true;
        } else {
            if (t.remaining != 0xffffffffu) --t.remaining;
            t.framesUntilNext = t.intervalFrames;
        }
        // t is not used after this: the callback may schedule a timer, and growing timers_ would
        // leave the reference dangling.
        RefPtr<Node> keep(target);
        callback(elapsed);
    }
    updating_ = false;
    compact();
}

// remove_if keeps the survivors in order, which preserves registration order.
void Scheduler::compact() {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& e) { return e.removed; }),
                   updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
}

void Scheduler::removeAll() {
    updates_.clear();
    timers_.clear();
}

}  // namespace engine
