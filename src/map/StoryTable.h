#pragma once
// The story scenes the town shows on arrival, one per scenario step: the
// scene of a step shows once the last fallen guardian's dungeon (the story
// progress) has reached the step, and moves the story on.

#include <array>

namespace story {

inline constexpr int kAnyProgress = -1;

struct Scene {
    int step;            // scenario step read at the start of the town build
    int progress;        // story progress it waits for; kAnyProgress: none
    int longMessage;     // long message number
    int pages;
    int nextStep;
};

inline constexpr std::array<Scene, 6> kScenes = {{
    {0, kAnyProgress, 8, 5, 1},
    {1, 1, 9, 4, 2},
    {2, 2, 10, 2, 3},
    {3, 3, 11, 3, 4},
    {4, 4, 12, 3, 5},
    {5, 5, 3, 6, 6},
}};

// The scene shown for a step and progress, or nullptr (steps of 6 and more,
// or negative, show nothing).
constexpr const Scene* sceneFor(int step, int progress) {
    for (const Scene& s : kScenes) {
        if (s.step == step && (s.progress == kAnyProgress || s.progress == progress)) return &s;
    }
    return nullptr;
}

// The step stored after the arrival: a scene's next step, caught up to the
// progress when the story ran ahead (the skipped scene is never shown).
constexpr int stepAfterArrival(int step, int progress) {
    const Scene* s = sceneFor(step, progress);
    int stored = s ? s->nextStep : step;
    if (step < progress) stored = progress;
    return stored;
}

}  // namespace story
