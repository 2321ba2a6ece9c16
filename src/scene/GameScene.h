#pragma once
// The dungeon scene's layer: it runs the turn. A dungeon scene holds this
// layer at z 0, the Hud singleton at z 1 and the backdrop at z -1.
//
// The turn engine is a frame-counted state machine driven from two places:
// the per-frame tick (walking steps, animation frames) and timed calls run on
// this layer or on a picture sprite. Four pieces keep it sound; every part of
// the game that acts during a turn uses them:
//
// - Actor handles (scene/ActorHandle.h): `player`, `chaseTarget`,
//   `actingUnit`, `actionTarget`, `areaTargets` and every actor a timed call
//   captures read null once the actor has left the floor.
// - Deferred removal: `retire(actor)` takes an actor off the floor at once
//   (hidden, its minimap marker cleared, out of `Hud::floorMonsters`, so out of
//   every scan: collision, counts, spawn limits, saves, dump); its sprite stays
//   in the map, hidden, until the end of the frame's loops, and longer while
//   its attack timers still have an end to fire (`attackTimersLive`): the
//   animation walks `animatedActors()`, which still holds it until then.
//   Loops over the actors that may call turn code walk `actorsNow()`, a
//   snapshot of handles, never `floorMonsters` itself.
// - One live continuation: every delay-then-call of a turn goes through
//   `after` (on this layer) or `afterOn` (on a sprite), which names and counts
//   it; `liveContinuations()` is what is still to fire, and debug builds
//   assert it never exceeds one. Timed calls that only draw use `afterDraw`
//   and are not counted. A continuation whose node is cleaned up before it
//   fires stops counting (and is logged).
// - The hold: `waitHundredths` = kHoldTurn (9999) means the code that set it
//   owns the turn; any other write of the field ends the hold. `gameWait`
//   during the hold only records its continuation in `pendingContinuation`
//   (the last record wins). The holder ends it with `releaseHold`, which fires
//   exactly one continuation: the one recorded (turnNext when none was).
//
// A 0 s continuation fires in the engine's action pass: in the same frame when
// it was started by a touch or by the per-frame tick, in the next frame when it
// was started by another timed call.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <string>

#include "catalogue/GridTypes.h"
#include "engine/Node.h"
#include "scene/ActorHandle.h"
#include "scene/TurnTrace.h"

namespace engine {
class Event;
class Sprite;
class TileMap;
class Touch;
}  // namespace engine
class Enemy;
class Hud;
class Item;
class MapTile;

class GameScene : public engine::Layer {
public:
    static constexpr int kHoldTurn = 9999;
    static constexpr int kPlayerTag = 0;  // the player's sprite tag in the map

    // A new scene of the three layers; the caller runs or replaces with it.
    static engine::Scene* createScene();
    static GameScene* create();
    // The dungeon or town scene's layer when one is running, else null.
    static GameScene* running();
    bool init() override;
    ~GameScene() override;

    // ------------------------------------------------ frame tick and pictures
    // (src/scene/GameScene.cpp)
    void update(float dt) override;
    void updateEnemy();
    // The kind in an actor's frame names: a decoy wears the player's look.
    static int nameFile(const Enemy* actor);
    // The frame name from the sprite-frame cache as the sprite's picture.
    void changeSprite(const std::string& frameName, engine::Sprite* sprite);

    // ----------------------------------------------------- turn machinery
    // (src/scene/TurnMachinery.cpp)
    void after(const std::string& name, float seconds, std::function<void()> fn);
    void afterOn(engine::Node* node, const std::string& name, float seconds, std::function<void()> fn);
    void afterDraw(engine::Node* node, float seconds, std::function<void()> fn);
    int liveContinuations() const;
    std::vector<std::string> liveContinuationNames() const;
    // Each live continuation's name and the frames until it is due.
    std::vector<std::pair<std::string, long long>> liveContinuationsDue() const;
    // Continuations the scene keeps track of: only the live ones, as each
    // leaves when it fires or is cancelled (the per-frame watch walks them).
    size_t continuationsKept() const { return continuations_.size(); }
    // Actors taken off the floor whose sprites still wait for their erasure.
    const engine::RefVector<Enemy>& retiredActors() const { return retired_; }
    // Takes an actor off the floor (see the top of this file).
    void retire(Enemy* actor);
    // Erases the retired actors whose timers are done; run after the frame's loops.
    void flushRetired();
    // The actors on the floor now, in list order.
    std::vector<ActorHandle> actorsNow() const;
    // The actors whose timers the animation counts: the floor's, then the
    // retired ones whose attack still has an end to fire.
    std::vector<engine::RefPtr<Enemy>> animatedActors() const;
    // A retired actor's attack still has an end to fire.
    bool attackTimersLive(const Enemy& actor) const;
    void holdTurn();
    void releaseHold(int hundredths);
    bool turnHeld() const { return waitHundredths == kHoldTurn; }

    // ------------------------------------------------------ turn rounds
    // (src/scene/TurnRounds.cpp)
    void turnStart1(bool playerActed);
    void turnStart2();
    void gameWait(int continuation);
    void turnNext();
    void attackEnd();
    void turnEndDouble();

    // ------------------------------------------------- walking steps
    // (src/scene/WalkingSteps.cpp)
    void enemyMove1(bool playerHasTwoActions, bool friendsPass);
    void updateEnemyMove();
    void gameCountZero(Enemy* actor);
    void eneLifeRefresh(Enemy* actor);

    // ---------------------------------------------------------- end of turn
    // (src/scene/TurnEnd.cpp)
    void turnEnd();

    // ------------------------------------------------------ what lies underfoot
    // (src/scene/Underfoot.cpp)
    void floorDashStop();
    int playerFloor();
    // 1 when something was picked up or a trap was set off.
    int playerFoot();
    // The item turns into a mimic near the player and vanishes; always 1.
    int itemToMimic(bool lyingOnFloor, const TilePos& tile, Item* item);

    // -------------------------------------------------- after the hero's move
    // (src/scene/AfterMove.cpp)
    void playerMoveEnd();

    // ------------------------------------------ rest, berserk, cures
    // (src/scene/RestAndDash.cpp)
    void playerRest();
    void playerAuto();
    void playerNormal();
    void enemyNormal(Enemy* unit, int mark);

    // (src/scene/TownFlow.cpp) The four steps of the scripted boss event.
    void eventYusha(int step);
    // (src/scene/DefeatOutcome.cpp) The end of a defeated actor's hurt flash,
    // before it is removed: the killer's experience and levels, a monster
    // asking to join.
    void defeatOutcome(Enemy* dead);

    // --------------------------------------------- combat (src/combat/)
    void enemyReMigawari(bool atStart);
    void enemyAttackSet(bool allDone, bool flag);
    void enemyAttackSet2(Enemy* actor, bool a, bool b, bool c, bool d);
    void enemyAttackSetFriend();
    void enemyMoveSet(Enemy* actor);
    void hakkakuEnemy(Enemy* actor);
    // One of the eight cells around `cell` is where the player (else the
    // chased actor) stands or is going.
    bool hakkakuFlip8(TilePos cell, bool againstPlayer);
    // Puts an actor on a cell at once; a cell of x 0 asks for a random free one.
    void enemyRePos(Enemy* actor, TilePos cell);
    void enemyStop(Enemy* actor);
    // Opens a wall cell a digger steps into (src/combat/digging.cpp).
    void enemyDig(TilePos cell);
    // Opens impactTile after a breaking blow, cell after cell every 0.02 s,
    // and ends the attack.
    void collisionBreak();
    // Drains the line of room water beside impactTile in one direction.
    void collisionBreak2(TilePos step);
    void enemyAttack();
    void enemyRemove(Enemy* actor);
    // One blow of actingUnit on actionTarget; 1 when it hit.
    int enemyAttackHit(int hitKind);
    // (src/combat/wands.cpp) The hero's shot command: the worn wand or arrows,
    // or the given pouch item.
    void playerWandYa(Item* item);
    // The wave of a wand held by any actor; bills an unpaid wand's zap.
    void huruWand(Enemy* unit, Item* item);
    // A zap: the first call starts it, later calls fly the bolt's next step.
    void enemyWand(Enemy* zapper, Item* shot);
    // The bolt reached `tile` (its centre at `pixel`).
    void enemyWand2(Enemy* zapper, Item* shot, TilePos tile, PixelPos pixel);
    // (src/combat/borrowed_special.cpp) The transformed hero's special.
    void playerSpecial();
    // (src/combat/knockback.cpp) With a unit, slides it onto `cell` (false);
    // without, pulls the first item lying on `cell` next to the player (true
    // when one flew). The caller continues the turn.
    bool hikiyose(Enemy* unit, const TilePos& cell, bool ownTileOnly);
    // Knocks a unit back cell by cell along `direction`, then judges the
    // ground it stopped on; continues the turn itself.
    void enemyHukitoba(Enemy* unit, int stepsTaken, int direction);
    // (src/scene/DeathRevival.cpp) After the hero's fall: revival by a herb
    // from the pouch, or the end of the run.
    void playerDeath();
    // The death counter after one more death, capped.
    static int nextDeathCount(int stored);
    // (src/combat/levels.cpp) Whether the actor rose a level by its experience.
    bool levelCheck(Enemy* actor, bool sound);
    // One level up or down; the sound flag only matters going up.
    void enemyLevelUpDown(Enemy* actor, bool up, bool sound);
    // The damage of one blow of actingUnit on actionTarget.
    int damageCalc(int power, int weaponValue);
    // The same for thrown items; the mode is not read.
    int damageCalc(int mode, int power, int weaponValue);
    // random % 100 <= pct gives pct, else 0.
    int abiCheck(int pct);
    // Every change of hit points in a fight; a negative amount heals.
    void enemyDamage(Enemy* actor, int amount, int kind);
    // The n-th direction (0..7) of the scan around dir: 0, +1, -1, +2, -2, +3, -3, +4.
    static int flipAttackSet(int dir, int n);
    // b is a or a neighbour of a on the circle of directions.
    static bool flipThrow(int a, int b);
    // Somebody not of `side` stands next to the actor (the fallen count too).
    bool isRinsetuCheck(Enemy* actor, bool side);
    // (src/combat/player_attack.cpp) The hero's attack command.
    void playerAttack();

    // ------------------------------------------------ items (src/items/)
    // Traps (src/items/traps.cpp).
    bool wanaCheck(const TilePos& tile, bool showEffect, bool announce);
    void trapStart(Enemy* unit, Item* trap, int kind);
    Item* randomPouch(int mode);
    void soundTrap(int kind);
    void trapStart3();
    // (src/items/trap_effects.cpp) The phases of a trap's effect: 1 how it
    // shows, 2 what it does to the unit, 3 its aftermath, 4 a blast's damage
    // on one unit.
    void trapStart2(Enemy* unit, Item* trap, int phase, int kind, float delay);
    // (src/items/quake.cpp) The floor's quake: a stage begins, one step of
    // the last stage, the fall at its end.
    void quakeMap();
    void quakeMap2();
    void quakeMap3();
    // (src/items/hero_form.cpp) The hero takes a monster's form or his own
    // back; silent at the set-ups, without smoke, sound or turn.
    void henge(bool silent, bool toMonster, int monsterKind);
    // (src/items/floor_sweeps.cpp) The floor's items pulled around the hero;
    // every river of the floor dried. The caller goes on with the turn.
    void hikiyoseBook();
    void mizuGare();
    // Throws (src/items/throw_flight.cpp): one step of a flight, whoever
    // throws; what the item does to the unit or wall it reached; a thrown
    // item that found nowhere to land is lost and the turn goes on.
    void enemyThrow(Enemy* thrower, Item* item, bool fromFeet);
    void throwHuriwake(Item* item);
    void remove10Masu(Item* item);
    // (src/items/thrown_damage.cpp) A thrown item that hurts the unit it
    // reached; the turn goes on through the unit's hit timer or the landing.
    void throwDamage(Item* item);
    // (src/items/pot_break.cpp) A pot breaking, thrown or where it lies: one
    // content out per call, then the pot's own outcome and the turn.
    void itemTuboWare(Item* pot, bool brokenOnFloor);
    // (src/items/item_use.cpp) The moment an item reaches a unit, used by the
    // hero or thrown: a throw may miss and drop near the unit; otherwise a
    // monster thrower's action is spent and the effect follows.
    void itemKouka(Enemy* target, Item* item, bool usedByPlayer);
    // (src/items/item_effects.cpp) The item's effect on the unit by its kind;
    // then the item is disposed of and the turn goes on after half the base
    // wait, or the thrower's attack ends. usedOrThrown: the item itself
    // reached the unit (a herb then feeds the hero); monsterThrowHitOther: a
    // monster threw it at someone else; fromCombat: the caller (a blow, a
    // blast, a special) disposes of its item and goes on itself.
    void itemKouka2(Enemy* unit, Item* item, bool monsterThrowHitOther, bool usedOrThrown, bool usedByPlayer,
                    bool fromCombat);
    // The unit struck may turn to face whoever struck it.
    void flipsetTarget(Enemy* attacker, Enemy* target);
    // (src/items/area_damage.cpp) Works through areaTargets front to back,
    // one unit a call, then ends the attack, or the trap for a trap's kind.
    void rangeDamage(Item* item, int kind);
    // A unit of its own kind (split) or of the floor's kinds (summon) beside
    // the unit; whether one came (src/items/split_and_blows.cpp).
    bool bunretuCall(Enemy* unit, bool summon);
    void failedMessage();
    // (src/items/area_scrolls.cpp) An area scroll read by `user`: the other
    // side in its square (and room) gathered and struck in turn; the turn
    // goes on through the hits. The third value is not read.
    void bakuhatu(Enemy* user, int itemId, int unused);
    // The whole floor becomes one room, saved at once; the caller goes on.
    void oobeya();
    // Blasts (src/items/blast.cpp). The blast of a shot item (the weapon's
    // 1420, the wand's 1439) around its cell; it ends the attack.
    void weaponBlast(Item* shot);
    // The blast of a kind around the item's cell (impactTile without one):
    // the cells smashed, every unit there gathered and hurt in turn.
    void blastArea(Item* item, int kind);
    // One unit caught in a blast.
    void blastHit(Enemy* unit, int kind);
    // The item commands the pad starts from the item windows
    // (src/items/item_use.cpp): the pouch opened from the map, a storage box
    // closed and saved with the pouch, the two-item action chosen in the
    // sub-menu once its second item is chosen (again for each chosen item),
    // eating, drinking, reading or using the item (the turn goes on from its
    // effect).
    void pouchOpen();
    void boxClose();
    void doreEnter();
    void playerUse(Item* item);
    // (src/items/item_moves.cpp) Takes the selected item out of its pot;
    // puts it down on a free cell near the hero; the jump of an item from one
    // map position to another that lands it as a floor item and hands the
    // turn on; swaps the selected item with the item underfoot (the caller
    // goes on); the reward of a valuable picked up.
    void playerDasu();
    void playerPut();
    void itemJump(Item* item, PixelPos from, PixelPos to, bool announce, bool arrowPicture, float seconds);
    void playerKoukan(bool fromWhichList);
    void rareGet(Item* item);
    // (src/items/equipment_on_map.cpp) What worn equipment shows on the map;
    // 1 when the hero stood where his equipment no longer holds him up and
    // his fall took the turn over, else 0.
    int soubi(bool reveal, bool noTerrainCheck);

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

    // ----------------------------------------------- talking and shopkeepers
    // (src/scene/Talk.cpp)
    // The hero bumped the actor at `Hud::talkTargetIndex`.
    void playerTalk();
    // Prices the hero's goods lying in the shop room into `saleAmount`; with
    // `put` hands them to the shop instead.
    void shopSell(bool put);
    // Opens the paying dialog when something is owed; false when nothing is.
    bool shopBuy();
    // Takes back every unpaid item carried, also from inside pots.
    void shopItemBoshu();
    // Every actor but the hero runs its noticing step, in list order.
    void enemyHakkaku();

    // ------------------------------------------------------------ companions
    // (src/scene/Companions.cpp)
    // Re-creates the companion of the record at row `recordIndex` (a multiple
    // of 3); placeNow seats it beside the hero with a puff of smoke.
    void makeFriend(int recordIndex, bool placeNow);
    // Dismisses a companion: its record back to the roster, the actor gone.
    void removeFriend(Enemy* actor, bool leaving);
    // Asks again whether the willing monster may join (only in the join question).
    void enemyNakamaIre(Enemy* actor);
    // The actor leaves the floor, letting go of every handle on it; with a
    // message it goes in a puff of smoke, with `keepRecord` its record goes to
    // the roster first.
    void sendAway(Enemy* actor, const std::string& message, bool keepRecord);

    // The common answers of the dialogs (src/scene/TradeCompanionPad.cpp).
    // Refusal A: the wand button calms, the dialog closes.
    void refusalA();
    // Refusal B: the dialog closes and the minimap comes back.
    void refusalB();
    // Every window closes and the message fades.
    void closeAll();
    // The long message's confirm: the next page, or its end by topic.
    void longMessageNext();
    // The boss of the scripted scene the long message plays.
    ActorHandle storyBoss;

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
    // (src/scene/HeroOverlays.cpp) Re-poses the weapon and shield on the
    // player for its facing and a walk frame.
    void playerSpUpdate(int frame);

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
    // The two halves of a floor change behind its curtain (src/scene/Stairs.cpp).
    void stairsBuildFloor(engine::ColorLayer* curtain, bool newRun);
    void stairsFloorShown();
    // The halves of the town's rebuild (src/scene/TownFlow.cpp).
    void townBuild(engine::ColorLayer* curtain, bool returning);
    void townShown(engine::ColorLayer* curtain);

    // ------------------------------------------------------- actor animation
    // (src/scene/ActorAnimation.cpp)
    // Every frame-counted animation of every actor: lunges, the hero's weapon
    // poses and slash, blows landing, hurt flashes, walk cycles.
    void updateEnemySprite();

    // ------------------------------------- pop-ups, warp picture and effects
    // (src/scene/PopUps.cpp, src/scene/Effects.cpp)
    // Floats `text` (shown literally) over the map at a map-layer position;
    // `kind` picks size, colour and motion under the pop-up option.
    void labelPopUp(const std::string& text, const engine::Vec2& position, int kind);
    // Hides the actor and flies a copy of it up off the map.
    void warpEffect(Enemy* unit);
    // The colour of a colour code; 17 and 18 are drawn anew at each call.
    static engine::Color3B color3Ret(int kind);
    // Starts the one-shot effect `effectId` at a map-layer position; `param`
    // is a tint code, an item category or a direction by effect, `unit` the
    // actor the effect copies or hides. Unknown ids do nothing.
    void effectMake(int effectId, const engine::Vec2& position, int param, Enemy* unit);

    const char* typeName() const override { return "GameScene"; }

    // ---------------------------------------------------------- turn state
    int touchedButton = 0;
    int heldCommand = 0;
    int pressedButtonShown = 0;
    engine::Vec2 touchStartPoint;
    bool skipNextAction = false;
    int stepFrames = 14;
    int stepFramesNow = 14;
    int stepFramesLeft = 0;
    int savedUiMode = 0;
    bool playerStepped = false;
    int animPeriod = 7;
    bool dashMode = false;
    bool enemyAttackEnded = false;
    int dashStyle = 1;
    bool dashTogglePending = false;
    bool inputLocked = false;
    bool attackPending = false;
    bool fastTurnOver = false;
    bool fastSecondStep = false;
    bool nonAlliesDone = false;
    bool dashRedirect = false;
    bool slidingOnIce = false;
    bool isResting = false;
    int pendingPrompt = 0;
    int pendingFootMenu = 0;
    int pendingPouchReopen = 0;
    // Hundredths of a second before the turn goes on; kHoldTurn holds it.
    int waitHundredths = 0;
    // The continuation gameWait recorded during the hold; 0 none.
    int pendingContinuation = 0;
    // gameWait recorded one during this hold (a recorded 0 is the next turn).
    bool continuationRecorded = false;
    TilePos impactTile;
    int impactDirection = 0;
    engine::Rect impactRoom;
    std::vector<ActorHandle> areaTargets;
    bool floorRebuilding = false;
    int sceneLock = 0;
    int attackKind = 0;
    bool attackJustDecided = false;
    bool pickUpByMenu = false;
    bool hungerToggle = false;
    int attackFrames = 15;
    bool facingButtonDown = false;
    bool trapTickDone = false;
    bool suppressRepeat = false;
    bool stayDecided = false;
    MapTile* mapLayer = nullptr;
    ActorHandle player;        // floorMonsters[0]
    ActorHandle chaseTarget;   // a living decoy or the player
    ActorHandle actingUnit;    // whose attack, throw or zap is played
    ActorHandle actionTarget;  // whom the running attack or effect hits
    TurnTrace trace;           // turns started and ended, the last steps

    engine::TileMap* floorMap = nullptr;  // the map layer's child tag 3
    engine::TileMap* hudMap = nullptr;    // tag 4

private:
    GameScene();
    // The parts of the hero's step (src/scene/HeroStep.cpp).
    bool arrangeSwap(Enemy& hero, TilePos target, const std::function<int(TilePos)>& cellTest);
    bool breakFreeOfTrap(Enemy& hero);
    void startSlideOrNot(Enemy& hero, TilePos target);
    void refuseStep(TilePos target, int result);
    void initTouch();
    // A defeated actor's item flies to a free cell near it (src/combat/death.cpp).
    void dropItem(Enemy& actor, int itemId, bool mimic, bool keepKind);
    // The parts of a zap (src/combat/wands.cpp): the wands acting at once, the
    // judgement of a tile the bolt entered (true: it flies on), its endings.
    void zapAtOnce(Enemy* zapper, Item* shot);
    bool boltArrives(const ActorHandle& zapper, Item* shot, TilePos tile, PixelPos pixel);
    void reflectBolt(Item* shot);
    void boltFizzles();
    void boltMakesFood(Item* old, TilePos tile, PixelPos pixel);
    // Adds the "turn" section (turn state, live continuations) to the dump.
    static void registerTurnDump();

    struct Continuation {
        std::string name;
        unsigned long long dueFrame = 0;
        bool fired = false;
        GameScene* owner = nullptr;  // null once it left the owner's list
        ~Continuation();
    };
    void schedule(engine::Node* node, const std::string& name, float seconds, std::function<void()> fn,
                  bool counted);
    void forgetContinuation(Continuation* token);
    // The continuations not yet fired nor cancelled; each one's action owns it.
    std::vector<Continuation*> continuations_;
    engine::RefVector<Enemy> retired_;
};
