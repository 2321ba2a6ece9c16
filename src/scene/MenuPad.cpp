// The pad in the idle state (the action buttons), the main menu and its
// entries, the settings list and the option editor with the options that take
// effect on the scene at once, the help and history windows, the quest list's
// buttons, and the name and flick keyboards.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/PadButton.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "scene/RunFlow.h"
#include "text/LocalizedString.h"

namespace {

using pad::After;
using pad::flickKey;
using pad::PadInput;

// The one town number that townLimit exempts. While inTown is set, any other townNumber blocks the
// map view, rest and both quick-shot buttons.
constexpr int kItemTown = 2;
constexpr int kQuestDungeon = 70;
// Front-layer tile ids that mainMenu compares with the tile under the hero. Either of the two sets
// oneShotFlag before the menu is opened in a town.
constexpr int kSittingTileA = 209;
constexpr int kSittingTileB = 210;
// Passed to labelMake for the return-to-title prompt, where the other messages here pass 0.
constexpr int kStickyMessage = 9999;
// Child order of the minimap inside its parent node. The option in setMapZ picks between these two
// in applyOption.
constexpr int kMinimapOver = 4;
constexpr int kMinimapUnder = 2;

// Does nothing while the map layer or its minimap is missing, so callers need no check of their
// own. A window that hides the minimap relies on its closing handler to show it again.
void showMinimap(GameScene& scene, bool shown) {
    if (scene.mapLayer && scene.mapLayer->hudMap) scene.mapLayer->hudMap->setVisible(shown);
}

// A missing hero counts as not transformed, so callers that test this first must still check the
// pointer before using the hero.
bool transformed(const GameScene& scene) {
    const Enemy* hero = scene.player;
    return hero && hero->monsterKind != 0;
}

// In the towns but the second the map view, rest and the quick shots rest.
bool townLimit(const Hud& hud) { return hud.inTown && hud.townNumber != kItemTown; }

// Falls back to a default vector when there is no hero, which lets the map refresh code run
// without a branch of its own.
engine::Vec2 heroPixel(const GameScene& scene) {
    const Enemy* hero = scene.player;
    return hero ? hero->getPosition() : engine::Vec2();
}

// ------------------------------------------------------------- the idle state

After attack(const PadInput& in) {
    in.scene.playerAttack();
    return After::NextButton;
}

After shoot(const PadInput& in) {
    in.scene.playerWandYa(nullptr);
    return After::NextButton;
}

// The checks run in order: a transformed hero gets a choice dialog in place of the pouch, and a
// sealed one gets a message and a sound. Only when both pass is the pouch opened. Both of those
// early exits return EndScan, the normal path NextButton.
After openPouch(const PadInput& in) {
    Hud& hud = in.hud;
    const Enemy* hero = in.scene.player;
    if (transformed(in.scene)) {
        hud.uiMode = UiMode::Dialog82;
        hud.openSentaku();
        return After::EndScan;
    }
    if (hero && hero->specialSeal != 0) {
        hud.labelMake(LocalizedString("text_264"), 0);
        hud.soundEffect("se_huuin.wav");
        return After::EndScan;
    }
    // Both box flags are cleared and the press position is stored before pouchOpen runs, so
    // nothing left from an earlier box session is still set when the pouch is built.
    hud.boxStoreMode = false;
    in.scene.touchStartPoint = in.point;
    hud.boxMode = false;
    in.scene.pouchOpen();
    return After::NextButton;
}

After mapView(const PadInput& in) {
    Hud& hud = in.hud;
    if (townLimit(hud)) return After::EndScan;
    hud.dialogValue = 0;
    hud.uiMode = UiMode::MapOverview;
    if (MapTile* map = in.scene.mapLayer) {
        map->mapView(true, false);
        // The overview draws the map at scale 1, while the minimap in play uses hud.mapScale().
        // minimapRefit is what puts the option's scale back. The scale is set before updateBack
        // and updateClipper, which then work on the map at its new size.
        if (map->hudMap) map->hudMap->setScale(1.0f);
        map->updateBack(PixelPos(heroPixel(in.scene)), true);
        map->updateClipper(true);
    }
    hud.messageTimer = 1;
    return After::NextButton;
}

After rest(const PadInput& in) {
    if (townLimit(in.hud)) return After::EndScan;
    in.scene.playerRest();
    return After::NextButton;
}

After mainMenu(const PadInput& in) {
    Hud& hud = in.hud;
    // The two queues are emptied together so that they stay the same length. Only the kinds queue
    // is tested.
    if (!hud.messageQueueKinds.empty()) {
        hud.messageQueue.clear();
        hud.messageQueueKinds.clear();
    }
    if (hud.inTown) {
        // In a town the flag is recomputed on each opening: cleared first, then set to 1 only if
        // the hero stands on one of the two sitting tiles. A missing hero, map or front layer
        // leaves it 0. Outside towns it is not touched here.
        hud.oneShotFlag = 0;
        const Enemy* hero = in.scene.player;
        const MapTile* map = in.scene.mapLayer;
        if (hero && map && map->frontLayer) {
            const int gid = static_cast<int>(map->frontLayer->getTileGIDAt(engine::Vec2(hero->tilePos.x, hero->tilePos.y)));
            if (gid == kSittingTileA || gid == kSittingTileB) hud.oneShotFlag = 1;
        }
    }
    // The mode is set before settingOpen. The argument is false when the menu opens from play and
    // true when backToMenu returns to it from a window opened by the menu.
    hud.uiMode = UiMode::MainMenu;
    showMinimap(in.scene, false);
    hud.settingOpen(false);
    return After::NextButton;
}

After quickNext(const PadInput& in) {
    if (townLimit(in.hud)) return After::EndScan;
    in.hud.wandYaSelect(true);
    // The repeat value has the opposite sign to the one in quickPrevious: -1 goes with
    // wandYaSelect(true), 1 with wandYaSelect(false). Keep each pair together.
    in.hud.keyRepeatVertical = -1;
    return After::NextButton;
}

After quickPrevious(const PadInput& in) {
    if (townLimit(in.hud)) return After::EndScan;
    in.hud.wandYaSelect(false);
    in.hud.keyRepeatVertical = 1;
    return After::NextButton;
}

// One button with two jobs, chosen by setPierceChange: nonzero selects an accessory, zero opens
// the companion list. The table also binds it in the AccessorySelector mode, so repeated presses
// come back here.
After companionsOrAccessory(const PadInput& in) {
    Hud& hud = in.hud;
    if (transformed(in.scene)) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_201"), 0);
        return After::EndScan;
    }
    // This branch comes before the quest dungeon test, so accessories can still be switched there
    // while the companion list is refused. In a town the press is dropped without sound or
    // message.
    if (hud.setPierceChange != 0) {
        if (hud.inTown) return After::EndScan;
        // The cursor is reset only when the selection starts from the idle state. A further press
        // in AccessorySelector keeps it, so pierceSelect can carry on from where it was.
        if (hud.uiMode == UiMode::Free) hud.subCursor = -1;
        hud.pierceSelect();
        return After::EndScan;
    }
    if (hud.dungeonId == kQuestDungeon) {
        hud.soundEffect("se_failed.wav");
        hud.labelMake(LocalizedString("text_250"), 0);
        return After::EndScan;
    }
    showMinimap(in.scene, false);
    hud.uiMode = UiMode::CompanionList;
    hud.nakamaOpen();
    hud.soundEffect("se_cell.wav");
    return After::NextButton;
}

// --------------------------------------------------------------- the main menu

After closeAll(const PadInput& in) {
    in.scene.closeAll();
    return After::NextButton;
}

// Undoes what mainMenu did: the mode goes back to Free, the minimap hidden there is shown again
// and the menu window is closed.
After menuCancel(const PadInput& in) {
    in.hud.uiMode = UiMode::Free;
    showMinimap(in.scene, true);
    in.hud.settingClose();
    in.hud.soundEffect("se_failed.wav");
    return After::NextButton;
}

// An entry refused with its reason; the menu stays.
bool companionsRefused(const PadInput& in) {
    // Makes the same two tests as companionsOrAccessory, without the accessory branch. The sound
    // and message are already given when it returns true, so the caller only has to stop.
    if (transformed(in.scene)) {
        in.hud.soundEffect("se_failed.wav");
        in.hud.labelMake(LocalizedString("text_201"), 0);
        return true;
    }
    if (in.hud.dungeonId == kQuestDungeon) {
        in.hud.soundEffect("se_failed.wav");
        in.hud.labelMake(LocalizedString("text_250"), 0);
        return true;
    }
    return false;
}

// The menu window is closed before the dialog opens, and the new mode is in place when openSentaku
// runs, since that call is given no argument to tell one dialog from another.
void openDialog(Hud& hud, int mode) {
    hud.settingClose();
    hud.uiMode = mode;
    hud.openSentaku();
}

After menuConfirm(const PadInput& in) {
    Hud& hud = in.hud;
    GameScene& scene = in.scene;
    // itemAction is read only after this call, so the value it leaves there decides which entry
    // runs. A value without a case changes nothing more and still returns NextButton.
    hud.pouchSubEnter();
    switch (hud.itemAction) {
        case 19:
            hud.settingClose();
            hud.uiMode = UiMode::MessageHistory;
            hud.rirekiOpen();
            break;
        case 20:
            hud.settingClose();
            hud.uiMode = UiMode::SettingsList;
            hud.setteiOpen();
            break;
        case 21:
            // Tested before settingClose, so a refusal leaves both the menu window and the mode as
            // they were.
            if (companionsRefused(in)) return After::EndScan;
            hud.settingClose();
            hud.uiMode = UiMode::CompanionList;
            hud.nakamaOpen();
            break;
        case 24: openDialog(hud, UiMode::Confirm51); break;
        case 25:
            hud.settingClose();
            hud.uiMode = UiMode::ControlsHelp;
            hud.sousaOpen();
            break;
        case 26: openDialog(hud, UiMode::Confirm50); break;
        case 28:
            hud.settingClose();
            // The cause text is stored before exitDungeon starts the end of the run, so it is
            // already there if that path reads it.
            hud.runEndCause = LocalizedString("text_218");
            hud.oneShotFlag = 0;
            hud.exitDungeon(6);
            break;
        case 29:
            // The mode stays the menu's, so the same quest floor is built again.
            // The quest's own items stay behind with the floor.
            hud.reEquipAll();
            // The ledger is told of the removal while the pouch still holds the items. After the
            // clear below there would be nothing left to report.
            itemledger::removed(itemledger::Reason::Quest, hud.pouch);
            hud.pouch.clear();
            hud.settingClose();
            scene.stairDownUp(false);
            break;
        case 30:
            hud.settingClose();
            hud.uiMode = UiMode::Free;
            // Runs the town search from the hero's own tile, after the menu is closed and the mode
            // is Free again. Without a hero the entry just closes the menu.
            if (const Enemy* hero = scene.player) scene.townFind(hero->tilePos, true);
            break;
        case 31:
            hud.settingClose();
            hud.uiMode = UiMode::ReturnToTitle;
            hud.labelMake(LocalizedString("text_257"), kStickyMessage);
            hud.openSentaku();
            break;
        default: break;
    }
    return After::NextButton;
}

// ------------------------------------------------------------ settings

After settingsEnter(const PadInput& in) {
    in.hud.setteiEnter();
    return After::NextButton;
}

// Shared by the settings list, the message history and the controls help. It closes the current
// window and reopens the menu, and it leaves the minimap alone because that stays hidden until the
// menu itself is left.
After backToMenu(const PadInput& in) {
    in.hud.uiMode = UiMode::MainMenu;
    in.hud.settingClose();
    in.hud.settingOpen(true);
    return After::NextButton;
}

// Gives a button a table row without an effect, for modes in which the press should be matched but
// do nothing, such as buttons 10 to 18 in the map overview.
After nothing(const PadInput&) { return After::NextButton; }

// Brings the minimap back in line with the current options: first the scale, then the background
// around the hero, then the clipper. rebuildLight is handed on to updateClipper. Without a map
// layer it does nothing.
void minimapRefit(GameScene& scene, Hud& hud, bool rebuildLight) {
    MapTile* map = scene.mapLayer;
    if (!map) return;
    if (map->hudMap) map->hudMap->setScale(hud.mapScale());
    map->updateBack(PixelPos(heroPixel(scene)), false);
    map->updateClipper(rebuildLight);
}

// What an edited option changes on the scene at once.
void applyOption(GameScene& scene, Hud& hud, int page, int row) {
    MapTile* map = scene.mapLayer;
    if (page == 1 && row == 6) {
        // A higher setting shortens both the step and the wait. Setting 1, for example, gives 15
        // frames and 0.4 seconds. Any value other than 0 and 1 gets the fastest pair, 13 and 0.2.
        switch (hud.setGameSpeed) {
            case 0: scene.stepFrames = 18; hud.baseWaitSeconds = 0.6f; break;
            case 1: scene.stepFrames = 15; hud.baseWaitSeconds = 0.4f; break;
            default: scene.stepFrames = 13; hud.baseWaitSeconds = 0.2f; break;
        }
        // The value in current use is overwritten too, otherwise the new speed would not apply
        // until something else copied stepFrames over.
        scene.stepFramesNow = scene.stepFrames;
    } else if (page == 1 && row == 7) {
        // Called only while dash mode is on. Otherwise the changed option has nothing to act on in
        // the scene.
        if (scene.dashMode) scene.playerDashChange();
    } else if (page == 4 && map) {
        if (row == 0) {
            map->mapHudload();
        } else if (row == 1) {
            minimapRefit(scene, hud, true);
        } else if (row >= 2 && row <= 4) {
            // Rows 2 to 4 need the remake after the load, whereas row 0 gets by with the load
            // alone.
            map->mapHudload();
            map->mapHudRemake();
        } else if (row == 6) {
            // A minimap that is not attached has no parent to reorder it in, so the order change
            // is skipped. When attached, a nonzero setMapZ gives order 4 and zero gives 2.
            if (map->hudMap && map->hudMap->getParent()) {
                map->hudMap->getParent()->reorderChild(map->hudMap, hud.setMapZ != 0 ? kMinimapOver : kMinimapUnder);
            }
            // The map view is switched on and straight off again, so it ends in the normal state.
            // The refit comes last to put the option's scale and the background position back.
            map->mapView(true, false);
            map->mapView(false, false);
            minimapRefit(scene, hud, false);
        }
    }
}

// setteiEnter2 has to run first: applyOption reads the settings from the hud, so calling it
// earlier would apply the values from before the edit. The page and row are also read after that
// call.
After editorEnter(const PadInput& in) {
    in.hud.setteiEnter2();
    applyOption(in.scene, in.hud, in.hud.pageIndex, in.hud.cursorIndex);
    return After::NextButton;
}

// ------------------------------------------------------------ other windows

After questCancel(const PadInput& in) {
    in.hud.uiMode = UiMode::Free;
    showMinimap(in.scene, true);
    in.hud.settingClose();
    in.hud.soundEffect("se_failed.wav");
    return After::NextButton;
}

After helpConfirm(const PadInput& in) {
    // The number is the pressed button's own, as with the calls to keyboardInput further down.
    in.hud.hatenaPage(10);
    return After::NextButton;
}

After helpCancel(const PadInput& in) {
    in.hud.uiMode = UiMode::Free;
    in.hud.settingClose();
    in.hud.soundEffect("se_failed.wav");
    return After::NextButton;
}

// Goes back one level, from a single help page to the help list, instead of leaving help as
// helpCancel does.
After helpPageCancel(const PadInput& in) {
    if (in.hud.menuBackLayer) {
        in.hud.menuBackLayer->removeFromParent();
        // The pointer is cleared because removing the layer from its parent may free it, and
        // hatenaOpen must not find a stale one.
        in.hud.menuBackLayer = nullptr;
    }
    in.hud.hatenaOpen();
    return After::NextButton;
}

// ------------------------------------------------------------ keyboards

bool shotSlotKeyboard(const Hud& hud) {
    // Covers both the key and the flick form of the shot slot keyboard. These two return to the
    // map when closed, while the other keyboards only close themselves.
    return hud.uiMode == UiMode::KeyboardShotSlot || hud.uiMode == UiMode::FlickKeyboardShotSlot;
}

void backToMapFromShotSlot(GameScene& scene, Hud& hud) {
    hud.uiMode = UiMode::Free;
    showMinimap(scene, true);
    hud.pouchClose();
}

After keyType(const PadInput& in) {
    // keyboardInput receives just the button number, so the press position is stored in the scene
    // before the call.
    in.scene.touchStartPoint = in.point;
    in.hud.keyboardInput(10);
    return After::NextButton;
}

After keyCancel(const PadInput& in) {
    Hud& hud = in.hud;
    // Taken before keyboardInput(11), because that call may change the mode and the test would
    // then give a different answer.
    const bool shotSlot = shotSlotKeyboard(hud);
    hud.keyboardInput(11);
    // A cursor of -1 after the input means the shot slot keyboard is to be left. It is put back to
    // 0 so that the marker does not carry over into the next use. With any other value the
    // keyboard stays as keyboardInput left it.
    if (shotSlot && hud.subCursor == -1) {
        hud.subCursor = 0;
        backToMapFromShotSlot(in.scene, hud);
    }
    return After::NextButton;
}

// The shot slot keyboards have their own close call and also need the mode, minimap and pouch put
// back. The others leave all of that to keyboardClose.
After keyClose(const PadInput& in) {
    Hud& hud = in.hud;
    if (!shotSlotKeyboard(hud)) {
        hud.keyboardClose();
        return After::NextButton;
    }
    hud.keyboardCloseSC();
    backToMapFromShotSlot(in.scene, hud);
    return After::NextButton;
}

// The button number doubles as the child tag on the pad panel. A missing panel, a missing sprite
// and a hidden sprite all give false.
bool padButtonShown(const Hud& hud, int button) {
    const engine::Node* sprite = hud.padPanel ? hud.padPanel->getChildByTag(button) : nullptr;
    return sprite && sprite->isVisible();
}

// The table row holds no condition on visibility, so it is checked here. A press where the button
// is hidden does nothing.
After keyThirteen(const PadInput& in) {
    if (padButtonShown(in.hud, static_cast<int>(PadButton::MapView))) in.hud.keyboardInput(13);
    return After::NextButton;
}

void caption15(Hud& hud, const char* key) {
    if (hud.padCaption15) hud.padCaption15->setString(LocalizedString(key));
}

void show(engine::Node* layer, bool shown) {
    if (layer) layer->setVisible(shown);
}

bool shown(const engine::Node* layer) { return layer && layer->isVisible(); }

}  // namespace

// The name keyboard's next key layer: hiragana, katakana, and the alphabet
// when the option asks for it.
void pad::nextKeyLayer(Hud& hud) {
    // The visible layer is the only record of the current position in the cycle. The caption names
    // the layer that the next press will bring: word_44 while hiragana shows, word_43 when
    // hiragana is next, word_121 when the alphabet is next. With the option off, hiragana to kana
    // sets word_43, and the press after that returns to hiragana with word_44.
    hud.soundEffect("se_item_cell.wav");
    const bool english = hud.setKeyboardEng != 0;
    if (shown(hud.keyboardHiraLayer)) {
        caption15(hud, english ? "word_121" : "word_43");
        show(hud.keyboardHiraLayer, false);
        show(hud.keyboardKanaLayer, true);
    } else if (shown(hud.keyboardKanaLayer)) {
        caption15(hud, english ? "word_43" : "word_44");
        show(english ? hud.keyboardAlphabetLayer : hud.keyboardHiraLayer, true);
        show(hud.keyboardKanaLayer, false);
    } else {
        // Reached from the alphabet, and also when neither kana layer is visible, so the cycle
        // always restarts at hiragana. The option is not consulted, so turning it off while the
        // alphabet shows still leads back.
        caption15(hud, "word_44");
        show(hud.keyboardHiraLayer, true);
        show(hud.keyboardAlphabetLayer, false);
    }
}

namespace {

After keyLayer(const PadInput& in) {
    if (padButtonShown(in.hud, static_cast<int>(PadButton::Sort))) pad::nextKeyLayer(in.hud);
    return After::NextButton;
}

After labelChosen(const PadInput& in) {
    // The mode set before closing is the only difference from labelListClose. It marks that a
    // label was picked, so it has to be in place when keyboardClose runs.
    in.hud.uiMode = UiMode::KeyboardTypingEnd;
    in.hud.keyboardClose();
    return After::NextButton;
}

After labelListClose(const PadInput& in) {
    in.hud.keyboardClose();
    return After::NextButton;
}

After flickDaku(const PadInput& in) {
    in.hud.keyboardDaku(true, true, false);
    return After::NextButton;
}

After flickSmall(const PadInput& in) {
    // Same call as flickDaku except for the last argument, which is true for the small form and
    // false for the other.
    in.hud.keyboardDaku(true, true, true);
    return After::NextButton;
}

After flickLayout(const PadInput& in) {
    // Switches on the current menu state: FlickKeyboard67 asks for layout 1, any other state for
    // layout 3.
    in.hud.keybordFrickBtnSet(in.hud.menuState == MenuState::FlickKeyboard67 ? 1 : 3);
    return After::NextButton;
}

constexpr pad::Gesture P = pad::Gesture::Press;

// Each row gives the gesture, the first and last mode, the first and last button and the handler.
// A range such as Tips103 to Tips106 relies on the numeric order of UiMode, so a mode inserted
// between two ends would join the row. The same button means different things by mode: 11 shoots
// in the idle state and cancels in the menu. A new handler has no effect until it has a row here.
constexpr pad::PadRow kRows[] = {
    // The idle state.
    {P, UiMode::Free, UiMode::Free, 10, 10, attack},
    {P, UiMode::Free, UiMode::Free, 11, 11, shoot},
    {P, UiMode::Free, UiMode::Free, 12, 12, openPouch},
    {P, UiMode::Free, UiMode::Free, 13, 13, mapView},
    {P, UiMode::Free, UiMode::Free, 14, 14, rest},
    {P, UiMode::Free, UiMode::Free, 15, 15, mainMenu},
    {P, UiMode::Free, UiMode::Free, 16, 16, quickNext},
    {P, UiMode::Free, UiMode::Free, 17, 17, quickPrevious},
    {P, UiMode::Free, UiMode::Free, 18, 18, companionsOrAccessory},
    {P, UiMode::AccessorySelector, UiMode::AccessorySelector, 18, 18, companionsOrAccessory},
    // The main menu.
    {P, UiMode::MainMenu, UiMode::MainMenu, 10, 10, menuConfirm},
    {P, UiMode::MainMenu, UiMode::MainMenu, 11, 11, menuCancel},
    {P, UiMode::MainMenu, UiMode::MainMenu, 12, 12, closeAll},
    // Settings and the option editor.
    {P, UiMode::SettingsList, UiMode::SettingsList, 10, 10, settingsEnter},
    {P, UiMode::SettingsList, UiMode::SettingsList, 11, 11, backToMenu},
    {P, UiMode::SettingsList, UiMode::SettingsList, 12, 12, closeAll},
    {P, UiMode::SettingEdit, UiMode::SettingEdit, 10, 10, editorEnter},
    {P, UiMode::SettingEdit, UiMode::SettingEdit, 11, 12, nothing},
    // Other windows.
    {P, UiMode::MessageHistory, UiMode::MessageHistory, 10, 10, nothing},
    {P, UiMode::MessageHistory, UiMode::MessageHistory, 11, 11, backToMenu},
    {P, UiMode::MessageHistory, UiMode::MessageHistory, 12, 12, closeAll},
    {P, UiMode::ControlsHelp, UiMode::ControlsHelp, 10, 10, nothing},
    {P, UiMode::ControlsHelp, UiMode::ControlsHelp, 11, 11, backToMenu},
    {P, UiMode::ControlsHelp, UiMode::ControlsHelp, 12, 12, closeAll},
    {P, UiMode::QuestList, UiMode::QuestList, 11, 11, questCancel},
    {P, UiMode::QuestList, UiMode::QuestList, 12, 12, closeAll},
    {P, UiMode::Help, UiMode::Help, 10, 10, helpConfirm},
    {P, UiMode::Help, UiMode::Help, 11, 11, helpCancel},
    {P, UiMode::Help, UiMode::Help, 12, 12, closeAll},
    {P, UiMode::Tips103, UiMode::Tips106, 10, 10, nothing},
    {P, UiMode::Tips103, UiMode::Tips106, 11, 11, helpPageCancel},
    {P, UiMode::Tips103, UiMode::Tips106, 12, 12, closeAll},
    {P, UiMode::MapOverview, UiMode::MapOverview, 10, 18, nothing},
    // The name keyboards.
    {P, UiMode::NameKeyboard, UiMode::KeyboardShotSlot, 10, 10, keyType},
    {P, UiMode::NameKeyboard, UiMode::KeyboardShotSlot, 11, 11, keyCancel},
    {P, UiMode::NameKeyboard, UiMode::KeyboardShotSlot, 12, 12, keyClose},
    {P, UiMode::NameKeyboard, UiMode::KeyboardShotSlot, 13, 13, keyThirteen},
    {P, UiMode::NameKeyboard, UiMode::KeyboardShotSlot, 15, 15, keyLayer},
    {P, UiMode::KeyboardPicker27, UiMode::KeyboardPicker27, 10, 10, labelChosen},
    {P, UiMode::KeyboardPicker27, UiMode::KeyboardPicker27, 11, 12, labelListClose},
    {P, UiMode::FlickKeyboard, UiMode::FlickKeyboard, 10, 10, flickKey},
    {P, UiMode::FlickKeyboardShotSlot, UiMode::FlickKeyboardShotSlot, 10, 10, flickKey},
    {P, UiMode::FlickKeyboard, UiMode::FlickKeyboard, 11, 11, keyCancel},
    {P, UiMode::FlickKeyboardShotSlot, UiMode::FlickKeyboardShotSlot, 11, 11, keyCancel},
    {P, UiMode::FlickKeyboard, UiMode::FlickKeyboard, 12, 12, keyClose},
    {P, UiMode::FlickKeyboardShotSlot, UiMode::FlickKeyboardShotSlot, 12, 12, keyClose},
    {P, UiMode::FlickKeyboard, UiMode::FlickKeyboard, 13, 13, flickDaku},
    {P, UiMode::FlickKeyboardShotSlot, UiMode::FlickKeyboardShotSlot, 13, 13, flickDaku},
    {P, UiMode::FlickKeyboard, UiMode::FlickKeyboard, 14, 14, flickSmall},
    {P, UiMode::FlickKeyboardShotSlot, UiMode::FlickKeyboardShotSlot, 14, 14, flickSmall},
    {P, UiMode::FlickKeyboard, UiMode::FlickKeyboard, 15, 15, flickLayout},
    {P, UiMode::FlickKeyboardShotSlot, UiMode::FlickKeyboardShotSlot, 15, 15, flickLayout},
};

}  // namespace

// The span only points at the table. That is valid for the whole run because the array has static
// storage, and no copy is made.
std::span<const pad::PadRow> pad::menuRows() { return kRows; }
