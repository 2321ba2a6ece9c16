#pragma once
// The dungeon scene's layer: it runs the turn. A dungeon scene holds this
// layer at z 0, the Hud singleton at z 1 and the backdrop at z -1.

#include <functional>
#include <string>

#include "catalogue/GridTypes.h"
#include "engine/Node.h"

namespace engine {
class Event;
class Sprite;
class TileMap;
class Touch;
}  // namespace engine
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

    // ------------------------------------------------------------- input
    // (src/scene/TouchEntry.cpp, src/scene/ControlPad.cpp)
    // The scene's touch handlers: every touch of any finger ends in the pad.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // The system took the touch away (a call, the notification shade): the
    // finger is gone all the same, so the pad lets go as on a release.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // The pad dispatcher: a touch at `point` in phase 0 began, 1 moved; phase 2
    // only redraws the resting pad (turn code calls it mid-turn).
    void changeBtn(const engine::Vec2& point, int phase);
    // Confirming the way back to the title: the backdrop's flashing layer goes,
    // the dialog closes, the music stops, and a 1.0 s fade leads to the title.
    void returnToTitle();
    // The facing mode on the player's actor: with a direction code 1..8 its
    // arrow and the four cells ahead show; with 0 every arrow shows or hides as
    // `show` says and the marks go back under the player.
    void playerYajirusi(bool show, int dir);
    // Re-poses the weapon and shield on the player for its facing and a walk frame.
    void playerSpUpdate(int frame);

    // --------------------------------------- turn rounds and the hero's picture
    // (src/scene/TurnStandins.cpp until the turn rounds come)
    void turnStart1(bool playerActed);
    void turnStart2();
    void turnNext();
    static int nameFile(const Enemy* actor);
    void changeSprite(const std::string& frameName, engine::Sprite* sprite);

    // ------------------------------------------------------- the hero's step
    // (src/scene/HeroStep.cpp)
    // The walking command: turns the hero, steps and starts the turn, or
    // refuses without one.
    void playerMove(int dir);
    // (src/scene/DashRest.cpp)
    void playerRestStop();
    void playerDashChange();
    // Puts every sprite, the camera and the light where the running steps end.
    void dashStop();
    // (src/scene/SceneStandins.cpp until their own files come)
    void playerTalk();
    // (src/combat/)
    void enemyDig(const TilePos& cell);
    // (src/items/)
    void playerPut();

    // ------------------------------------------- the town and the end of a run
    // (src/scene/TownFlow.cpp)
    // The town feature at a cell: stepped when the hero stands on it, else he
    // bumped into it (exits then act only from a straight direction).
    void townFind(const TilePos& cell, bool stepped);
    // Rebuilds the town behind a black curtain; returning at the end of a run.
    void townRemake(bool returning);
    // Leaves the floor for the next one (by uiMode: 43 and 44 go one deeper)
    // and builds it; newRun when a run starts from the town.
    void stairDownUp(bool newRun);
    static int nextFloorNumber(const Hud& hud);

    const char* typeName() const override { return "GameScene"; }

    // ---------------------------------------------------------- turn state
    int touchedButton = 0;
    int heldCommand = 0;
    int pressedButtonShown = 0;
    engine::Vec2 touchStartPoint;
    int stepFrames = 14;
    int stepFramesNow = 14;
    int savedUiMode = 0;
    bool playerStepped = false;
    int animPeriod = 7;
    bool dashMode = false;
    int dashStyle = 1;
    bool dashTogglePending = false;
    bool inputLocked = false;
    bool dashRedirect = false;
    bool slidingOnIce = false;
    bool isResting = false;
    int pendingFootMenu = 0;
    int sceneLock = 0;
    bool facingButtonDown = false;
    bool trapTickDone = false;

    MapTile* mapLayer = nullptr;
    // The town is being rebuilt: the pad and the hero's step wait.
    bool floorRebuilding = false;
    engine::TileMap* floorMap = nullptr;  // the map layer's child tag 3
    engine::TileMap* hudMap = nullptr;    // tag 4
    Enemy* player = nullptr;              // floorMonsters[0]

private:
    GameScene() = default;
    // The parts of the hero's step (src/scene/HeroStep.cpp).
    bool arrangeSwap(Enemy& hero, TilePos target, const std::function<int(TilePos)>& cellTest);
    bool breakFreeOfTrap(Enemy& hero);
    void startSlideOrNot(Enemy& hero, TilePos target);
    void refuseStep(TilePos target, int result);
};
