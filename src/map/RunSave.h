#pragma once
// The run save and the start's look at what it left: one function over the
// Hud and the two globals, safe to call whatever scene is running.

#include <string>

#include "map/SaveManifest.h"

class Hud;

namespace runsave {

inline constexpr int kPlayTimeCap = 99999999;

// Writes the run: items, actors, floor state, explored and changed cells, the
// identification table, the companions, the labels, then the counters of the
// user file, and the save record last. Nothing before a game was started from
// the title, nothing in the quest dungeon.
void saveRun(Hud& hud, bool fromBackground);

// Old play time + the seconds since `since`: a clock set back adds nothing,
// and the sum is kept to 0..99,999,999.
int bookedPlayTime(long long old, long long now, long long since);

// Compares the run's files with the save record and checks that every value a
// floor is rebuilt from is one the floor can hold: cells on the map, monster
// kinds, ability slot counts, dungeon and town numbers, rooms inside the map,
// seven floor state rows for a floor. A failure logs the file and the value.
FilesCheck checkRunFiles(Hud& hud);

// What a start does with a saved run.
enum class StartChoice {
    BuildTown,     // the town is always built again
    ResumeFloor,   // the saved floor is reloaded
    RebuildFloor,  // a floor build was cut off or the save is unusable: a fresh
                   // floor of the same depth, keeping only the hero and the pouch
};
// `floorBuildMark` 50 or more means a floor build was cut off.
StartChoice startChoice(int dungeonId, int floorBuildMark, const FilesCheck& files);

}  // namespace runsave
