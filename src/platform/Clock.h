#pragma once
// The one wall clock of the game. A headless run may pin it to a moment; the
// frame loop then moves it on by exactly one 60th of a second per frame.

namespace platform {

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// Seconds since the epoch.
long long epochSeconds();
// Local time of day of epochSeconds().
TimeOfDay localTimeOfDay();

void pinClock(long long epoch);
void unpinClock();
bool isClockPinned();
// Called by the frame loop once per frame; moves a pinned clock on by 1/60 s.
void advanceFrame();

}  // namespace platform
