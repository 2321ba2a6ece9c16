#pragma once
// The dungeon scene's layer: it runs the turn. A dungeon scene holds this
// layer at z 0, the Hud singleton at z 1 and the backdrop at z -1.

#include <string>

#include "catalogue/GridTypes.h"
#include "engine/Node.h"

namespace engine {
class TileMap;
}
class Enemy;
class Hud;
class MapTile;

class GameScene : public engine::Layer {
public:
    // A new scene of the three layers; the caller runs or replaces with it.
    static engine::Scene* createScene();
    static GameScene* create();
    // The dungeon or town scene's layer when one is running, else null.
    static GameScene* running();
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
    // (src/scene/TownFlow.cpp)
    // The town feature at a cell: stepped when the hero stands on it, else he
    // bumped into it (exits then act only from a straight direction).
    void townFind(const TilePos& cell, bool stepped);
    // Rebuilds the town behind a black curtain; returning at the end of a run.
    void townRemake(bool returning);
    // The answers of the dialogs of the town and the end of a run, by uiMode;
    // true when the press was one of them.
    bool answerDialog(int button);
    // Leaves the floor for the next one (by uiMode: 43 and 44 go one deeper)
    // and builds it; newRun when a run starts from the town.
    void stairDownUp(bool newRun);
    static int nextFloorNumber(const Hud& hud);

    // ------------------------------------- pop-ups, warp picture and effects
    // (src/scene/PopUps.cpp, src/scene/Effects.cpp)
    // Floats `text` (shown literally) over the map at a map-layer position;
    // `kind` picks size, colour and motion under the pop-up option.
    void labelPopUp(const std::string& text, PixelPos position, int kind);
    // Hides the actor and flies a copy of it up off the map.
    void warpEffect(Enemy* unit);
    // The colour of a colour code; 17 and 18 are drawn anew at each call.
    static engine::Color3B color3Ret(int kind);
    // The kind number of an actor's frame names: a decoy wears the player's look.
    static int nameFile(const Enemy* unit);
    // Starts the one-shot effect `effectId` at a map-layer position; `param`
    // is a tint code, an item category or a direction by effect, `unit` the
    // actor the effect copies or hides. Unknown ids do nothing.
    void effectMake(int effectId, PixelPos position, int param, Enemy* unit);

    const char* typeName() const override { return "GameScene"; }

    MapTile* mapLayer = nullptr;
    // The town is being rebuilt: the pad and the hero's step wait.
    bool floorRebuilding = false;
    engine::TileMap* floorMap = nullptr;  // the map layer's child tag 3
    engine::TileMap* hudMap = nullptr;    // tag 4
    Enemy* player = nullptr;              // floorMonsters[0]

private:
    GameScene() = default;
    // Index of the pad button under a point, 0 for none.
    int padButtonAt(const engine::Vec2& point) const;
};
