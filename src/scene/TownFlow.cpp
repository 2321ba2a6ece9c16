// The town seen from the dungeon scene: its features under the hero (exits to
// the other towns, boards and tablets, long messages), the rebuild behind a
// black curtain, and the pad's answers to the dialogs of the town and of the
// end of a run.

#include <array>
#include <string>

#include "app/BackHud.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/MessageKind.h"
#include "hud/PadButton.h"
#include "hud/RunEnd.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "map/TownRules.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "scene/RunFlow.h"
#include "scene/SceneHandle.h"
#include "text/TextFormat.h"

namespace {

// townRemake looks for this tag before it adds a curtain, so one left from an earlier rebuild is
// dropped instead of lying under the new one.
constexpr int kCurtainTag = 104;
// The map is swapped only after 0.2 s of fading in and 0.05 s of full black, so the player doesn't
// see the old town turn into the new one.
constexpr float kCurtainIn = 0.2f;
constexpr float kCurtainWait = 0.05f;
constexpr float kCurtainOutReturning = 0.6f;
constexpr float kCurtainOut = 0.3f;
constexpr float kHomeFade = 0.6f;
constexpr float kQuestFade = 0.2f;
constexpr int kRemainsTag = 996;
// Gids from here on are markers, and townFind works with the distance from this base: gid 288 is
// marker 32, a door, and gid 289 is marker 33, the first box.
constexpr int kFirstMarkerGid = 256;
constexpr int kTownItemList = 13;
constexpr int kPouchList = 1;
constexpr int kEventDungeon = 5;
// The test in resumeConfirmed is a strict "less than", so floor -31 qualifies and floor -30 does
// not.
constexpr int kEventDepth = -30;
constexpr int kBossMusic = 46;

// Both ends count: front-layer gids 109 and 126 are doors, 108 and 127 are not.
bool isDoorTile(int gid) { return gid >= 109 && gid <= 126; }
bool straight(int facing) { return facing == 2 || facing == 4 || facing == 6 || facing == 8; }

// A missing key reads as 0, so callers can't tell it from a stored 0. That is why townFind takes a
// "long" of 0 as no message at all.
int prop(const engine::ValueMap& p, const char* key) {
    auto it = p.find(key);
    return it == p.end() ? 0 : it->second.asInt();
}

// A fresh black cover in the end-of-run layer, fading in, then `then`.
void fadeCoverIn(Hud& hud, float seconds, std::function<void()> then) {
    // The layer is shared with the exit map and may already stand. It is made once and reused, and
    // only the cover is new on each call.
    if (!hud.fadeLayer) {
        hud.fadeLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
        hud.addChild(hud.fadeLayer, 0, runend::kFadeLayerTag);
    }
    hud.exitCover = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
    // The cover starts transparent so that FadeIn can raise it to full black; left opaque, the
    // screen would turn dark at once.
    hud.exitCover->setOpacity(0);
    hud.fadeLayer->addChild(hud.exitCover, runend::kCoverZ, runend::kCoverTag);
    // The callback comes second in the sequence, so whatever it changes on screen happens under
    // full black.
    hud.exitCover->runAction(
        engine::Sequence::create(engine::FadeIn::create(seconds), engine::CallFunc::create(std::move(then))));
}

// Takes away only the exit map. The layer and its black cover stay, which keeps the screen dark
// until townBuild drops them.
void removeExitMap(Hud& hud) {
    if (hud.fadeLayer && hud.fadeLayer->getChildByTag(runend::kExitMapTag)) {
        hud.fadeLayer->removeChildByTag(runend::kExitMapTag);
    }
}

// The cover is a child of the layer and leaves with it, so both pointers are cleared together. The
// null layer then makes fadeCoverIn build a fresh one for the next run's end.
void removeFadeLayer(Hud& hud) {
    if (hud.fadeLayer) hud.fadeLayer->removeFromParentAndCleanup(true);
    hud.fadeLayer = nullptr;
    hud.exitCover = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the features

namespace {

constexpr int kTownPrompt = 3;        // the stairs prompt of mode 44 when the move ends
constexpr int kWarpOutPrompt = 9999;  // the prompt of mode 83
constexpr int kKeyMark = 31;
constexpr int kStoreBoxLast = 8;

// Only leaves a request and doesn't end the dash itself, so the caller can go on with its own
// branch.
void stopDash(GameScene& scene, Hud& hud) {
    if (scene.dashMode) hud.dashStopRequest = true;
}

// Boxes 1 to 7 carry their cell to the dialog in two borrowed fields: box 3 at (12, 7) leaves 12
// in dialogPageCount and 7 in dialogTopic. Box 8 has its own text, stores zeros and does without
// pad button 12.
void openBox(Hud& hud, int box, const TilePos& cell) {
    hud.boxNumber = box;
    const bool last = box == kStoreBoxLast;
    hud.dialogPageCount = last ? 0 : static_cast<int>(cell.x);
    hud.dialogTopic = last ? 0 : static_cast<int>(cell.y);
    hud.uiMode = UiMode::TownDialog71;
    hud.labelMake(last ? LocalizedString("text_357") : textf("text_141", box), static_cast<int>(MessageKind::Sticky));
    hud.openSentaku();
    if (last && hud.padButton12) hud.padButton12->setVisible(false);
}

}  // namespace

// Acts on the first thing that matches the cell's marker, in this order: a long message, an exit
// to another town, then the numbered features. A hero who has just stepped here counts as facing
// straight, whatever his facing says. An empty or blocked cell returns before anything is changed.
void GameScene::townFind(const TilePos& cell, bool stepped) {
    Hud& hud = *Hud::getInstance();
    // makeLayer and floorMap are used below without another check, so both must be tested here.
    // frontLayer may be missing and is tested at each use.
    if (!mapLayer || !mapLayer->makeLayer || !mapLayer->floorMap || mapLayer->mapCollisionMax(cell)) return;
    const engine::Vec2 at(cell.x, cell.y);
    const int gid = mapLayer->makeLayer->getTileGIDAt(at);
    if (gid == 0) return;
    changeBtn(engine::Vec2(), 2);
    // Without properties the map stays empty and each prop() call below gives 0.
    const bool hasProps = mapLayer->floorMap->hasPropertiesForGID(static_cast<uint32_t>(gid));
    const engine::ValueMap p = hasProps ? mapLayer->floorMap->getPropertiesForGID(static_cast<uint32_t>(gid))
                                        : engine::ValueMap();
    // A message id on the tile wins over its marker number: the marker's own action is skipped
    // even if it would match a branch below.
    if (const int id = prop(p, "long"); id != 0) {
        hud.longMessage(id, prop(p, "page"));
        return;
    }
    const int m = gid - kFirstMarkerGid;
    Enemy* hero = mapLayer->playerActor;
    // In town, a hero with a nonzero monsterKind gets nothing from markers 32 and up, such as
    // doors, boxes and boards. Lower markers still go on to the tests below.
    if (hud.inTown && hero && hero->monsterKind != 0 && m >= 32) return;
    const bool facesStraight = stepped || (hero && straight(hero->facing));
    engine::TileLayer* front = mapLayer->frontLayer;
    // Read once, before a branch removes the front tile, because the exit and door branches both
    // depend on it.
    const bool door = front && isDoorTile(front->getTileGIDAt(at));

    if (town::isTownExit(m)) {
        if (!facesStraight) return;
        // Outside a town the marker only notes a prompt for later and the map stays as it is; the
        // change of town below is for the town alone.
        if (!hud.inTown) {
            pendingPrompt = kTownPrompt;
            return;
        }
        if (door) front->removeTileAt(at);
        // Town 2 keeps what lies on its ground for the next visit.
        if (town::savesGroundItems(hud.townNumber, m)) MapTile::saveItem(kTownItemList);
        // Overwritten only now, because savesGroundItems and townBeyondExit both need the number
        // of the town being left.
        hud.townNumber = town::townBeyondExit(hud.townNumber, m);
        // The exit tile itself says where the hero arrives: its x and y are a cell of the next
        // town. They must be stored before townRemake starts the rebuild.
        hud.townArrivalCell = TilePos(static_cast<float>(prop(p, "x")), static_cast<float>(prop(p, "y")));
        townRemake(false);
        return;
    }
    if (m == 16) {
        stopDash(*this, hud);
    } else if (m == 32) {
        // The door tile must still be in front. Once it has been removed below, the same marker
        // does nothing, so the sound isn't played again on an open doorway.
        if (!facesStraight || !door) return;
        front->removeTileAt(at);
        if (mapLayer->metaLayer) mapLayer->metaLayer->removeTileAt(at);
        hud.soundEffect("se_open.wav");
    } else if (m >= 33 && m <= 40) {
        // Markers 33 to 40 become boxes 1 to 8: 33 - 32 = 1, and 40 - 32 = 8 is the box openBox
        // treats differently.
        openBox(hud, m - 32, cell);
    } else if (m == 47 || m == 138) {
        hud.uiMode = m == 47 ? UiMode::TownDialog99 : UiMode::TownDialog101;
        hud.labelMake(LocalizedString(m == 47 ? "kari_4" : "kari_5"), static_cast<int>(MessageKind::Sticky));
        hud.openSentaku();
    } else if (m == 48) {
        hud.messageTimer = 1;
        hud.uiMode = UiMode::Help;
        hud.hatenaOpen();
    } else if ((m >= 49 && m <= 64) || m == 137) {
        // Leaves the dungeon question alone while it is open; otherwise the board's mode would
        // replace it and the answer would go to the wrong dialog.
        if (hud.uiMode == UiMode::TownDialog73) return;
        hud.uiMode = UiMode::TownBoard;
        hud.openSentaku();
        hud.messageTimer = 1;
        if (hasProps) hud.keijibanOpen(prop(p, "sekiban"));
    } else if (m >= 65 && m <= 75) {
        if (!facesStraight) return;
        // Forgets the direction under the finger, so that it doesn't carry the hero on while the
        // question is open.
        touchedButton = 0;
        heldCommand = 0;
        // Holds the dungeon offered and also picks its name: 4 looks up dungeon_4. A tile without
        // properties offers dungeon 1.
        hud.dialogValue = hasProps ? prop(p, "dungeon") : 1;
        hud.uiMode = UiMode::TownDialog73;
        hud.labelMake(textf("text_144", std::string(LocalizedString(stringf("dungeon_%d", hud.dialogValue)))),
                      static_cast<int>(MessageKind::Sticky));
        hud.openSentaku();
        stopDash(*this, hud);
    } else if (m >= 81 && m <= 95) {
        if (!facesStraight || !hasProps) return;
        hud.soundEffect("se_failed.wav");
        // Only tells which key is meant: a "key" property of 2 looks up key_2. The map is left
        // unchanged.
        hud.labelMake(textf("text_167", std::string(LocalizedString(stringf("key_%d", prop(p, "key"))))), 0);
    } else if (m == 132) {
        stopDash(*this, hud);
        pendingPrompt = kWarpOutPrompt;
    } else if (m == 133) {
        stopDash(*this, hud);
        // With the marker gone the cell reads as gid 0 and townFind returns early, so the key
        // can't be picked up twice on this floor.
        mapLayer->makeLayer->removeTileAt(at);
        if (front) front->removeTileAt(at);
        if (hero) mapLayer->enemyStatusEffect(hero, kKeyMark);
        hud.soundEffect("se_rare.wav");
        hud.labelMake(textf("text_213", std::string(LocalizedString(stringf("key_%d", hud.dungeonId)))), 0);
        // The dungeon's number is stored as the story progress. longMessageNext reads the same key
        // to choose between the first telling and the retold pages.
        hud.userSave(userkeys::kStoryProgress, Hud::scrambledText(hud.dungeonId));
    }
}

// ----------------------------------------------------------------- the rebuild

void GameScene::townRemake(bool returning) {
    // The rebuild runs in three steps tied to the curtain: this one lets it fall, townBuild swaps
    // the map behind it, and townShown hands control back. The FloorChange mode and
    // floorRebuilding hold from here until townShown, so both must be set before the first fade.
    Hud& hud = *Hud::getInstance();
    hud.uiMode = UiMode::FloorChange;
    floorRebuilding = true;
    hud.soundEffect("se_staircase.wav");
    if (hud.getChildByTag(kCurtainTag)) hud.removeChildByTag(kCurtainTag);
    engine::ColorLayer* curtain = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
    curtain->setOpacity(0);
    hud.addChild(curtain, 0, kCurtainTag);
    if (returning) {
        // Several remains can share the tag and getChildByTag gives one at a time, so the loop
        // goes on until none is found.
        if (mapLayer && mapLayer->sightClip) {
            while (engine::Node* remains = mapLayer->sightClip->getChildByTag(kRemainsTag)) remains->removeFromParent();
        }
        if (Enemy* hero = player; hero && hero->monsterKind != 0) henge(true, false, 0);
        // A run ended by a fall sends the pack to resale, and the next run
        // must start unlocked.
        if (sceneLock != 0) hud.pouchToResale = true;
        dashStyle = 2;
        // Cleared after the resale test above has read it; the other way round, pouchToResale
        // would not be set for a run that ended by a fall.
        sceneLock = 0;
        if (hud.dungeonGold > 0) {
            // The run's gold moves into the town's purse: 300 and 120 become 420 and 0. Zeroing
            // the second keeps a later return from adding it again.
            hud.townGold += hud.dungeonGold;
            hud.dungeonGold = 0;
        }
        shopItemBoshu();
    }
    // The callback comes a quarter of a second later, and the scene may be gone by then. The
    // handle gives null in that case and only the curtain is cleaned up.
    const SceneHandle scene(this);
    curtain->runAction(engine::Sequence::create(
        engine::FadeIn::create(kCurtainIn), engine::DelayTime::create(kCurtainWait),
        engine::CallFunc::create([scene, curtain, returning] {
            GameScene* s = scene.get();
            if (!s) {
                curtain->removeFromParent();
                return;
            }
            s->townBuild(curtain, returning);
        })));
}

// Continuation A, behind the curtain.
void GameScene::townBuild(engine::ColorLayer* curtain, bool returning) {
    // Runs while the curtain is black. mapMakeTown comes first because the scene's own floorMap
    // and player pointers are then taken anew from its result; until then they belong to the floor
    // being left.
    Hud& hud = *Hud::getInstance();
    if (mapLayer) {
        mapLayer->mapMakeTown();
        floorMap = mapLayer->floorMap;
        // Entry 0 of floorMonsters is the hero. An empty list leaves null, which users of player
        // have to check.
        player = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
        if (mapLayer->playerActor) mapLayer->isRoomInOut(mapLayer->playerActor->tilePos);
    }
    enemyHakkaku();
    // The black layer of the run's end goes only now, when the town is built and the curtain
    // covers the screen, so no old floor shows between the two.
    if (returning) {
        hud.soundBGM("bgm_town.mp3");
        removeFadeLayer(hud);
    }
    const SceneHandle scene(this);
    curtain->runAction(engine::Sequence::create(
        engine::FadeOut::create(returning ? kCurtainOutReturning : kCurtainOut),
        engine::CallFunc::create([scene, curtain] {
            GameScene* s = scene.get();
            if (!s) {
                curtain->removeFromParent();
                return;
            }
            s->townShown(curtain);
        })));
}

// Continuation B: the town shows; a finger still on a direction walks on.
void GameScene::townShown(engine::ColorLayer* curtain) {
    Hud& hud = *Hud::getInstance();
    curtain->removeFromParent();
    floorRebuilding = false;
    // A long message opened during the rebuild keeps its mode; setting Free here would leave its
    // text without the answer that turns the pages. The hero doesn't walk on either.
    if (hud.uiMode == UiMode::LongMessage) return;
    hud.uiMode = UiMode::Free;
    // Only 1 to 8 are directions. A finger held on 4 all through the rebuild sets heldCommand to 4
    // and takes the first step at once.
    if (touchedButton >= 1 && touchedButton <= 8) {
        heldCommand = touchedButton;
        playerMove(touchedButton);
    }
}

// ------------------------------------------------------------ the scripted event

void GameScene::eventYusha(int step) {
    // Step 0 starts step 1 by itself after 0.2 s, when the smoke is already playing. Steps 2 and 3
    // don't follow on from there and have to be called by number.
    Hud& hud = *Hud::getInstance();
    const TilePos bossCell(24, 10);
    switch (step) {
        case 0: {
            hud.soundEffect("se_smoke.wav");
            if (mapLayer) effectMake(3, mapLayer->tileCoordDecoord(bossCell, false, true).toVec2(), 15, nullptr);
            after("eventYusha1", 0.2f, [this] { eventYusha(1); });
            break;
        }
        case 1:
            // The new actor is the last in floorMonsters only if createEnemy succeeded; without
            // that check the facing would go to some other actor.
            if (mapLayer && mapLayer->createEnemy(46, bossCell)) hud.floorMonsters.back()->facing = 6;
            hud.longMessage(2, 10);
            break;
        case 2:
            // townRemake sends the pack to resale when the lock is still set, so it must be
            // cleared before this run ends.
            sceneLock = 0;
            hud.runEndCause = LocalizedString("text_350");
            hud.exitDungeon(1);
            break;
        case 3:
            if (Enemy* hero = player; hero && mapLayer) mapLayer->enemyStatusEffect(hero, kKeyMark);
            hud.soundEffect("se_rare.wav");
            hud.labelMake(textf("text_213", std::string(LocalizedString(stringf("key_%d", hud.dungeonId)))), 0);
            break;
        default: break;
    }
}

// ------------------------------------------------------------------ the answers

namespace {

using Answer = void (*)(GameScene&, Hud&);

void closeBoard(GameScene&, Hud& hud) {
    hud.uiMode = UiMode::Free;
    hud.settingClose();
    hud.soundEffect("se_failed.wav");
}

void recordConfirmed(GameScene&, Hud& hud) { hud.exitDungeon(3); }

// The mode changes at once, before the fade, because RunEndToTown swallows both answers: a second
// press during the 0.6 s can't start another return. The arrival cell is also set now, ahead of
// the rebuild that the callback starts.
void homeToTown(GameScene& scene, Hud& hud) {
    hud.townArrivalCell = hud.savedPlayerPos;
    hud.messageTimer = 1;
    hud.uiMode = UiMode::RunEndToTown;
    fadeCoverIn(hud, kHomeFade, [handle = SceneHandle(&scene)] {
        GameScene* s = handle.get();
        if (!s) return;
        Hud& h = *Hud::getInstance();
        removeExitMap(h);
        h.closeSentaku(false);
        s->townRemake(true);
    });
}

// Serves both quest dialogs. From QuestRunEnd85 it leads to the next floor; from QuestRunEnd87 it
// first unlocks the scene and shows the hero again. Either way the quest's items are given up.
void questGoesOn(GameScene& scene, Hud& hud) {
    // On the last floor, say 10 of 10, there is nowhere to go on to. The mode stays as it is, so
    // the same dialog can still be answered with no.
    if (hud.uiMode == UiMode::QuestRunEnd85 && hud.floorNumber == hud.floorsInDungeon) {
        hud.labelMake(LocalizedString("kari_6"), static_cast<int>(MessageKind::Sticky));
        return;
    }
    hud.reEquipAll();
    // The ledger has to see the pouch before clear() empties it.
    itemledger::removed(itemledger::Reason::Quest, hud.pouch);
    hud.pouch.clear();
    if (hud.uiMode == UiMode::QuestRunEnd87) {
        scene.sceneLock = 0;
        if (scene.mapLayer && scene.mapLayer->playerActor) scene.mapLayer->playerActor->setVisible(true);
        hud.uiMode = UiMode::QuestLeave;
    } else {
        // Like QuestLeave above, this mode swallows both answers, so the fade can't be started
        // twice.
        hud.uiMode = UiMode::QuestNextFloor;
    }
    hud.keijibanClose();
    fadeCoverIn(hud, kQuestFade, [handle = SceneHandle(&scene)] {
        GameScene* s = handle.get();
        if (!s) return;
        Hud::getInstance()->closeSentaku(false);
        s->stairDownUp(false);
    });
}

void questBackToTown(GameScene& scene, Hud& hud) {
    hud.keijibanClose();
    hud.townArrivalCell = hud.savedPlayerPos;
    hud.uiMode = UiMode::RunEndToTown;
    fadeCoverIn(hud, kHomeFade, [handle = SceneHandle(&scene)] {
        GameScene* s = handle.get();
        if (!s) return;
        Hud& h = *Hud::getInstance();
        // All of this waits for full black. The order matters: worn items are dealt with while
        // they still exist, the quest's pouch is booked out and emptied, and only then is the
        // stored one loaded and booked in, so the two never mix.
        h.reEquipAll();
        // The quest's items stay behind; the pouch stored at its start comes back.
        itemledger::removed(itemledger::Reason::Quest, h.pouch);
        h.pouch.clear();
        if (s->mapLayer) s->mapLayer->loadItem(kPouchList);
        itemledger::added(itemledger::Reason::Quest, h.pouch);
        removeExitMap(h);
        h.closeSentaku(false);
        s->townRemake(true);
    });
}

// The saved floor was built with its update stopped: the yes lets it run, and
// a turn that was still running when the game was saved goes on with the
// monsters first.
void resumeConfirmed(GameScene& scene, Hud& hud) {
    if (Enemy* hero = scene.player) {
        // The hero's weapon is his child with tag 0 and the shield the one with tag 1; either may
        // be missing.
        if (engine::Node* weapon = hero->getChildByTag(0)) weapon->setVisible(true);
        if (engine::Node* shield = hero->getChildByTag(1)) shield->setVisible(true);
    }
    scene.playerSpUpdate(1);
    hud.uiMode = UiMode::Free;
    hud.closeSentaku(true);
    hud.soundEffect("se_select_2.wav");
    scene.scheduleUpdate();
    Enemy* hero = scene.player;
    // Death is tested before the story event and the running turn, so a dead hero doesn't start
    // either of them.
    if (hud.playerDead != 0 || (hero && hero->hitPoints <= 0)) {
        // Saved after the death: it plays at once.
        hud.uiMode = UiMode::TurnRunning;
        hud.inputWait = 0;
        if (hero) {
            // The save may carry the death flag with hit points left. Clearing both values makes
            // the hero agree with the flag before he is removed.
            hero->actionsLeft = 0;
            hero->hitPoints = 0;
        }
        scene.enemyRemove(hero);
        return;
    }
    // longMessageNext sets bgmNumber to 46 when the story has been told, so a game saved after
    // that skips the event and goes on with the fight.
    if (hud.dungeonId == kEventDungeon && hud.floorNumber < kEventDepth && hud.bgmNumber != kBossMusic) {
        // The boss's floor clears for the scripted encounter.
        for (const ActorHandle& actor : scene.actorsNow()) {
            // The loop runs over handles from actorsNow() and not over the live list, so retiring
            // one unit can't upset it. A handle whose unit has gone in the meantime reads as null.
            Enemy* unit = actor;
            if (unit && !unit->isFriend) scene.retire(unit);
        }
        hud.uiMode = UiMode::StoryEvent;
        scene.eventYusha(0);
        return;
    }
    // An inputWait of 0 means the game was saved before the pad was waiting again, so the turn has
    // to be finished first.
    if (hud.inputWait == 0 || (hero && hero->speedState == SpeedState::Fast)) {
        hud.uiMode = UiMode::TurnRunning;
        scene.skipNextAction = true;
        scene.turnStart1(true);
    }
}

// Both answers of the darkening steps are swallowed; every answer ends the
// pad's scan, the dialog is gone or changing.
pad::After swallow(const pad::PadInput&) { return pad::After::EndScan; }

// Turns a plain function into a pad handler. The function is a template argument and nothing is
// captured, so the handlers fit into a constexpr table.
template <Answer A>
pad::After answer(const pad::PadInput& in) {
    A(in.scene, in.hud);
    return pad::After::EndScan;
}

constexpr pad::Gesture P = pad::Gesture::Press;
constexpr int Yes = static_cast<int>(PadButton::Confirm);
constexpr int No = static_cast<int>(PadButton::Cancel);

// A row names a first and a last mode, then a first and a last button, then the handler. "Yes, No"
// therefore covers both answers in one row. A new darkening mode needs such a swallow row, or
// presses during its fade would go on to other rows.
constexpr pad::PadRow kAnswerRows[] = {
    {P, UiMode::ResumeDialog, UiMode::ResumeDialog, Yes, Yes, answer<resumeConfirmed>},
    {P, UiMode::ResumeDialog, UiMode::ResumeDialog, No, No, swallow},
    {P, UiMode::TownBoard, UiMode::TownBoard, Yes, Yes, swallow},
    {P, UiMode::TownBoard, UiMode::TownBoard, No, No, answer<closeBoard>},
    {P, UiMode::RunEndDarken, UiMode::RunEndDarken, Yes, No, swallow},
    {P, UiMode::RunEndRecord, UiMode::RunEndRecord, Yes, Yes, answer<recordConfirmed>},
    {P, UiMode::RunEndRecord, UiMode::RunEndRecord, No, No, swallow},
    {P, UiMode::RunEndReturn, UiMode::RunEndReturn, Yes, Yes, answer<homeToTown>},
    {P, UiMode::RunEndReturn, UiMode::RunEndReturn, No, No, swallow},
    {P, UiMode::RunEndToTown, UiMode::RunEndToTown, Yes, No, swallow},
    {P, UiMode::QuestRunEnd85, UiMode::QuestRunEnd85, Yes, Yes, answer<questGoesOn>},
    {P, UiMode::QuestRunEnd85, UiMode::QuestRunEnd85, No, No, answer<questBackToTown>},
    {P, UiMode::QuestNextFloor, UiMode::QuestNextFloor, Yes, No, swallow},
    {P, UiMode::QuestRunEnd87, UiMode::QuestRunEnd87, Yes, Yes, answer<questGoesOn>},
    {P, UiMode::QuestRunEnd87, UiMode::QuestRunEnd87, No, No, answer<questBackToTown>},
    {P, UiMode::QuestLeave, UiMode::QuestLeave, Yes, No, swallow},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run of the program.
std::span<const pad::PadRow> pad::townAnswerRows() { return kAnswerRows; }
