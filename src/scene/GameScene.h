#pragma once
// The dungeon scene's layer: it runs the turn. A dungeon scene holds this
// layer at z 0, the Hud singleton at z 1 and the backdrop at z -1.

#include "catalogue/GridTypes.h"
#include "engine/Node.h"

class MapTile;

class GameScene : public engine::Layer {
public:
    // A new scene of the three layers; the caller runs or replaces with it.
    static engine::Scene* createScene();
    static GameScene* create();
    bool init() override;

    // The pad handler: a touch at `point` in phase 0 began, 1 moved, 2 released.
    void changeBtn(const engine::Vec2& point, int phase);
    // Confirming the way back to the title: the backdrop's flashing layer goes,
    // the dialog closes, the music stops, and a 1.0 s fade leads to the title.
    void returnToTitle();
    // The facing mode on the player's actor: with a direction code 1..8 its
    // arrow and the four cells ahead show; with 0 every arrow shows or hides as
    // `show` says and the marks go back under the player.
    void playerYajirusi(bool show, int dir);

    // ------------------------------------------- the town and the end of a run
    // (src/scene/town_flow.cpp)
    // The town feature at a cell: stepped when the hero stands on it, else he
    // bumped into it (exits then act only from a straight direction).
    void townFind(const TilePos& cell, bool stepped);
    // Rebuilds the town behind a black curtain; returning at the end of a run.
    void townRemake(bool returning);
    // Leaves the floor for the next one (the quest dungeon goes on).
    void stairDownUp(bool fromTown);
    // The answers of the dialogs of the town and the end of a run, by uiMode;
    // true when the press was one of them.
    bool answerDialog(int button);

    const char* typeName() const override { return "GameScene"; }

    MapTile* mapLayer = nullptr;
    // The town is being rebuilt: the pad and the hero's step wait.
    bool floorRebuilding = false;

private:
    GameScene() = default;
    // Index of the pad button under a point, 0 for none.
    int padButtonAt(const engine::Vec2& point) const;
};
