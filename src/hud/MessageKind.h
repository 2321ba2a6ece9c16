#pragma once
// The kind passed with every message line: how long it stays, whether it
// waits its turn in the queue and whether it enters the history.
//
//   0            ordinary: waits while another line is fresh, then stays 150 frames
//   1..999       ordinary, stays that many frames (148 and 149 excepted)
//   148          clears the queue, shown at once for 148 frames, not in the history
//   149          low priority: shown only if it need not wait, never in the history
//   1000..1999   shown at once for (kind - 1000) frames; 1148 not in the history,
//                1149 shows nothing
//   9999         clears the queue and stays until replaced (dialog prompts)

enum class MessageKind : int {
    Ordinary = 0,
    ClearAndShow = 148,
    LowPriority = 149,
    ShowNow = 1000,
    ShowNowUnrecorded = 1148,
    ShowNothing = 1149,
    LastShowNow = 1999,
    Sticky = 9999,
};

// Frames an ordinary line of kind 0 stays.
inline constexpr int kMessageDefaultFrames = 150;
// A line still fresher than this makes the next ordinary line wait.
inline constexpr int kMessageFreshFrames = 130;
// A waiting line is shown once the current one has this many frames left.
inline constexpr int kMessageQueueTurnFrames = 134;
// The fade starts this many frames before the end.
inline constexpr int kMessageFadeFrames = 30;
inline constexpr int kMessageHistoryLines = 20;
// Lines that may wait at once; beyond it the oldest waiting line is dropped,
// so a flood of messages cannot grow the queue without end.
inline constexpr size_t kMessageQueueLimit = 200;
