// The hero's step as a script drives it: each case runs on the play floor
// (the hero at (10, 8) in room 0) and every line of it must pass.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hud/Hud.h"
#include "support/FloorStage.h"
#include "support/Harness.h"

namespace {

using testing_support::ScriptCase;

// Pad centres in the default layout: 2 (320, 395), 4 (420, 295), 9 (320, 295).
const ScriptCase kCases[] = {
    {"down walks one cell and passes one turn",
     {"press 6", "turn", "expect /hud/floorMonsters/0/tilePos [10,9]", "expect /hud/turnCounter 1",
      "expect /turn/actors/0/facing 6"}},
    {"a bump into the room's wall passes no turn",
     {"arrive 10 6 6", "press 2", "turn", "expect /hud/floorMonsters/0/tilePos [10,6]", "expect /hud/turnCounter 0",
      "expect /turn/actors/0/facing 2", "expect /turn/heldCommand 0"}},
    {"touching 9 and sliding onto 4 turns the hero without a turn",
     {"touch 320 295", "expect /hud/uiMode 9", "move 420 295", "release", "turn", "expect /turn/actors/0/facing 4",
      "expect /hud/uiMode 0", "expect /hud/turnCounter 0", "expect /turn/dashMode false",
      "expect /hud/floorMonsters/0/tilePos [10,8]"}},
    {"a tap on 9 toggles dash both ways",
     {"press 9", "expect /turn/dashMode true", "expect /turn/stepFramesNow 3", "press 9",
      "expect /turn/dashMode false", "expect /turn/stepFramesNow 15"}},
    {"a companion swaps places and an asleep one is talked to instead",
     {"monster 7 10 9 0", "set /turn/actors/1/isFriend true", "set /turn/actors/1/sleepTurns 0", "press 6", "turn",
      "expect /hud/floorMonsters/0/tilePos [10,9]", "expect /hud/floorMonsters/1/tilePos [10,8]",
      "expect /hud/turnCounter 1", "set /turn/actors/1/sleepTurns 5", "press 2", "turn",
      "expect /hud/floorMonsters/0/tilePos [10,9]", "expect /hud/talkTargetIndex 1", "expect /hud/turnCounter 1"}},
    {"two turns in a bear trap: a struggle, a turn and no step",
     {"set /turn/actors/0/trappedTurns 2", "press 6", "turn", "expect /hud/turnCounter 1",
      "expect /hud/floorMonsters/0/tilePos [10,8]", "expect /turn/actors/0/trappedTurns 1",
      "expect /messages/history/0 \"You struggle in the bear trap.\""}},
};

// Runs the table above, where a case is a name and its script lines. A press or touch acts on the
// pad, "turn" lets the turn play out, and "expect" compares one path of the dumped state, so a
// "turn" has to stand between a step and the values it changes. The paths count units by their
// place in the list: 0 is the hero and 1 the companion added by "monster". The counter starts at 0
// in these scripts, so plain values are enough: a step gives 1, while a bump, a slide or talking
// adds nothing.
TEST(HeroWalkScripts, EveryLineOfEachCasePasses) {
    testing_support::expectEveryLinePasses(kCases);
}

}  // namespace
