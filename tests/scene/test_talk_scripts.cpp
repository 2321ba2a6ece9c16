// Talking and joining as a script drives them on the play floor (the hero at
// (10, 8) in room 0).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hud/Hud.h"
#include "support/FloorStage.h"
#include "support/Harness.h"

namespace {

using testing_support::ScriptCase;

// Lines run in order, so each expect sees the state left by the lines before it. In the first case
// the joiner stands at (10,9) below the hero; after the move the two cells are exchanged. In the
// second, monster 7 is already a companion, so the yes in mode 93 leads to a second question, mode
// 94, before the joiner leaves.
const ScriptCase kCases[] = {
    {"a willing monster joins on yes, then follows and swaps places",
     {"monster 20 10 9 0", "set /turn/actors/1/orderMode 99", "set /turn/actors/1/trappedTurns 9999",
      "set /turn/actors/1/hitPoints 1", "press 6", "expect /hud/uiMode 93", "press 10", "expect /hud/uiMode 0",
      "expect /turn/actors/1/isFriend true", "expect /turn/actors/1/friendTag 1",
      "expect /turn/actors/1/trappedTurns 0", "press 6", "turn", "expect /hud/floorMonsters/0/tilePos [10,9]",
      "expect /hud/floorMonsters/1/tilePos [10,8]"}},
    {"with the party full the joiner goes to the roster and leaves the floor",
     {"monster 7 11 8 0", "set /turn/actors/1/isFriend true", "set /turn/actors/1/friendTag 1",
      "monster 20 10 9 0", "set /turn/actors/2/orderMode 99", "set /turn/actors/2/trappedTurns 9999",
      "press 6", "expect /hud/uiMode 93", "press 10", "expect /hud/uiMode 94", "press 10", "expect /hud/uiMode 0",
      "expect /hud/talkTargetIndex -1"}},
};

TEST(TalkScripts, EveryLineOfEachCasePasses) {
    testing_support::expectEveryLinePasses(kCases);
}

}  // namespace
