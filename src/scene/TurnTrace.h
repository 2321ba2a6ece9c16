#pragma once
// What the turn did lately, for the dump and the turn invariants: how many
// turns started and ended, and the last steps of the turn by frame.

#include <cstddef>
#include <deque>
#include <string>

struct TurnEvent {
    unsigned long long frame = 0;
    std::string what;
};

class TurnTrace {
public:
    static constexpr size_t kKept = 32;

    void started() {
        ++starts_;
        note("turnStart1");
    }
    void ended() {
        ++ends_;
        note("turnEnd");
    }
    // The turn is ended at once (the speed-up cuts it short). When the player
    // acted before its rounds began it counts as started, so its end is not
    // an extra one.
    void cutShort() {
        if (ends_ < starts_) return;
        ++starts_;
        note("turn cut short");
    }
    void attackEnded() {
        ++attackEnds_;
        note("attack ended");
    }
    // A continuation fired or another step worth seeing in the dump.
    void note(std::string what);

    long starts() const { return starts_; }
    long ends() const { return ends_; }
    long attackEnds() const { return attackEnds_; }
    const std::deque<TurnEvent>& events() const { return events_; }

private:
    long starts_ = 0;
    long ends_ = 0;
    long attackEnds_ = 0;
    std::deque<TurnEvent> events_;
};
