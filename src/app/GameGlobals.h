#pragma once
// The few process-wide flags shared by the shell, the title and the run save.

// Seconds since the epoch from which play time is being counted.
extern int saveTime;
// A game has been started from the current visit of the title; the run save
// does nothing while it is false.
extern bool isStart;
// The once-per-process set-up of the title (splash, sprite sheet, Hud) has run.
extern bool isLoadFirst;
