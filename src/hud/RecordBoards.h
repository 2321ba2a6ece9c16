#pragma once
// The rules of the record boards that need no window: play time booked and
// split into hours, minutes and seconds.

namespace boards {

inline constexpr long long kPlayTimeCap = 99'999'999;

struct PlayClock {
    long long hours = 0;
    long long minutes = 0;  // 0..59
    long long seconds = 0;  // 0..59
};

// The stored seconds plus the seconds since the last booking, never below 0
// (a clock set back books nothing) and never above the cap.
long long bookedPlayTime(long long stored, long long now, long long lastBooking);

PlayClock splitPlayTime(long long seconds);

}  // namespace boards
