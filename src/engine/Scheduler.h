#pragma once
// Per-frame updates and interval callbacks. Intervals are counted in frames.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static Scheduler& getInstance();

    // Idempotent: a node registered twice is still updated once a frame.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // `repeat` extra calls after the first; 0xffffffff forever. A key that is
    // already scheduled on the target gets its interval replaced.
    void schedule(std::function<void(float)> callback, Node* target, float interval,
                  unsigned repeat, float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // One frame: every unpaused update in registration order, then the callbacks due.
    void update(float dt);
    void removeAll();

private:
    struct UpdateEntry {
        Node* target;
        bool paused;
        bool removed;
    };
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> callback;
        int intervalFrames;
        int framesUntilNext;
        unsigned remaining;  // extra calls left; 0xffffffff forever
        bool paused;
        bool removed;
    };
    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    bool updating_ = false;
    void compact();
};

}  // namespace engine
