#pragma once
// The steps of the run-flow dialogs that other code repeats (the driver's
// floor command, tests).

class GameScene;
class Hud;

namespace runflow {

// Yes at a dungeon gate (73) or in the quest list (57).
void enterDungeon(GameScene& scene, Hud& hud);
// The run starts on `dungeonId` and the `floorNumber` the caller set: fresh
// counters and identification tables, then the stairs of a new run.
void beginRun(GameScene& scene, Hud& hud);

}  // namespace runflow
