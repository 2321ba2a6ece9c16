// The pad dispatcher: which of the 18 buttons lies under the finger, their
// pressed and resting pictures, the held button, and what the direction
// buttons and the facing button do in every mode.

#include <array>
#include <string>

#include "catalogue/Enemy.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/PadTable.h"
#include "text/TextFormat.h"

namespace pad {

// Records which key was pressed and where the finger came down; no character is entered at this
// point.
After flickKey(const PadInput& in) {
    in.hud.soundEffect("se_select_1.wav");
    in.hud.subCursor = in.button;
    in.hud.flickStartPoint = in.point;
    return After::NextButton;
}

// The first matching row wins, in table order and then row order, so an earlier row hides a later
// one that overlaps it. Both ranges are inclusive. Pressing button 9 in mode 12 skips the sub-menu
// row, which ends at button 8, and reaches openFacingFromList. Null means the button does nothing
// in that mode.
const PadRow* findRow(std::span<const std::span<const PadRow>> tables, Gesture gesture, int mode, int button) {
    for (std::span<const PadRow> table : tables) {
        for (const PadRow& row : table) {
            if (row.gesture != gesture) continue;
            if (mode < row.modeFirst || mode > row.modeLast) continue;
            if (button < row.buttonFirst || button > row.buttonLast) continue;
            return &row;
        }
    }
    return nullptr;
}

namespace {

constexpr int kFlickImage = 20;
constexpr int kFacingImage = 9;
constexpr int kDashFrame = 3;

// In the two flick keyboard modes, positions up to 9 share one key picture instead of their own
// images.
bool flickBlock(int position, int mode) {
    return (mode == UiMode::FlickKeyboard || mode == UiMode::FlickKeyboardShotSlot) && position <= 9;
}

}  // namespace

// The keyboard test comes first, so position 9 shows a plain key there even while dashing.
// Elsewhere the dash frame depends on the image, not on the position.
PadPicture restingPicture(int position, int image, int mode, bool dashMode) {
    if (flickBlock(position, mode)) return {kFlickImage, 1};
    return {image, dashMode && image == kFacingImage ? kDashFrame : 1};
}

// Frame 2 is the pressed look: image 5 gives control_5_2.png, or control_20_2.png on a flick
// keyboard.
PadPicture pressedPicture(int position, int image, int mode) {
    return {flickBlock(position, mode) ? kFlickImage : image, 2};
}

// ------------------------------------------------------ directions and facing

namespace {

// Reports NextButton although a step may have begun; changeBtn compares the modes before and after
// to decide whether the scan stops.
After walk(const PadInput& in) {
    in.scene.playerMove(in.button);
    return After::NextButton;
}

// While a step or an attack plays, a direction turns or stops the dash at its end.
After redirectDash(const PadInput& in) {
    // Only a flag is set, because the current step must finish first. dashGoesOn reads the new
    // direction from touchedButton and heldCommand at the end of the move.
    if (in.scene.dashMode) in.scene.dashRedirect = true;
    return After::NextButton;
}

// From here to helpPages the handlers just forward the direction number to the open window, which
// decides what it means. They exist so that each table row can hold a function of the same
// signature.
After pouchList(const PadInput& in) {
    in.hud.pouchSelect(in.button, true);
    return After::NextButton;
}
After pouchSubMenu(const PadInput& in) {
    in.hud.pouchSubSelect(in.button);
    return After::NextButton;
}
After listPicker(const PadInput& in) {
    in.hud.hozonNameSelect(in.button);
    return After::NextButton;
}
After keyboardCursor(const PadInput& in) {
    in.hud.keyboardKeyMove(in.button);
    return After::NextButton;
}
After messageHistory(const PadInput& in) {
    in.hud.rirekiSelect(in.button);
    return After::NextButton;
}
After settingsList(const PadInput& in) {
    in.hud.setteiSelect(in.button);
    return After::NextButton;
}
After companionList(const PadInput& in) {
    in.hud.nakamaSelect(in.button);
    return After::NextButton;
}
After companionSubMenu(const PadInput& in) {
    in.hud.nakamaSubSelect(in.button);
    return After::NextButton;
}
After settingValue(const PadInput& in) {
    in.hud.setteiSelect2(in.button);
    return After::NextButton;
}
After boxList(const PadInput& in) {
    in.hud.boxSelect(in.button, true);
    return After::NextButton;
}
After controlsHelp(const PadInput& in) {
    in.hud.sousaSelect(in.button);
    return After::NextButton;
}
After mainMenu(const PadInput& in) {
    in.hud.settingSelect(in.button);
    return After::NextButton;
}
After questList(const PadInput& in) {
    in.hud.mondaiSelect(in.button);
    return After::NextButton;
}
After companionOrders(const PadInput& in) {
    in.hud.meireiSelect(in.button);
    return After::NextButton;
}
After helpPages(const PadInput& in) {
    in.hud.hatenaPage(in.button);
    return After::NextButton;
}

// goIdle repeats these two steps when a move ends with the facing button still down, so a change
// here probably belongs there too.
After openFacing(const PadInput& in) {
    in.hud.uiMode = UiMode::Facing;
    in.scene.playerYajirusi(true, 0);
    return After::NextButton;
}

// From an item window the facing mode also offers the diagonals.
After openFacingFromList(const PadInput& in) {
    // Must be saved before uiMode is overwritten on the next line, or the way back to the item
    // window is lost.
    in.scene.savedUiMode = in.hud.uiMode;
    in.hud.uiMode = UiMode::FacingHeld;
    in.scene.playerYajirusi(true, 0);
    // The window is hidden rather than closed, so it can be shown again after the turn.
    if (in.hud.itemWindowLayer) in.hud.itemWindowLayer->setVisible(false);
    if (in.hud.padPanel) {
        // Children of the pad panel are tagged with their button numbers, so tags 1 to 8 are the
        // directions.
        for (int d = 1; d <= 8; ++d) {
            if (engine::Node* button = in.hud.padPanel->getChildByTag(d)) button->setVisible(true);
        }
    }
    return After::NextButton;
}

// Changes the facing without calling playerMove. With no map or no hero, the arrow and the sound
// still follow.
After turnTo(const PadInput& in) {
    if (Enemy* hero = in.scene.mapLayer ? in.scene.mapLayer->playerActor : nullptr) hero->facing = in.button;
    in.scene.playerYajirusi(false, in.button);
    in.hud.soundEffect("se_flip.wav");
    return After::NextButton;
}

// A finger slid onto a direction of a name keyboard repeats the cursor faster.
After keyboardSlide(const PadInput& in) {
    // Setting one axis clears the other, so a slide from 2 to 4 does not leave the cursor
    // repeating diagonally. Odd directions leave both repeats as they were.
    switch (in.button) {
        case 2: in.hud.keyRepeatVertical = 10; in.hud.keyRepeatHorizontal = 0; break;
        case 6: in.hud.keyRepeatVertical = -10; in.hud.keyRepeatHorizontal = 0; break;
        case 4: in.hud.keyRepeatHorizontal = 10; in.hud.keyRepeatVertical = 0; break;
        case 8: in.hud.keyRepeatHorizontal = -10; in.hud.keyRepeatVertical = 0; break;
        default: break;
    }
    return After::NextButton;
}

After mapViewSlide(const PadInput& in) {
    // dialogValue serves as a latch here: the first slide sets it to 1, and further slides leave
    // the map view alone until something sets it back to 0.
    if (in.hud.dialogValue != 0) return After::NextButton;
    in.hud.dialogValue = 1;
    if (in.scene.mapLayer) in.scene.mapLayer->mapView(true, true);
    return After::NextButton;
}

constexpr Gesture P = Gesture::Press;
constexpr Gesture S = Gesture::Slide;

// Columns are gesture, first and last mode, first and last button, and handler. Press and Slide
// are separate on purpose: mode 11 has press rows but no slide row here, and mode 2 redirects a
// dash on a press but not on a slide.
constexpr PadRow kDirectionRows[] = {
    // Directions 1 to 8, pressed.
    {P, 0, 0, 1, 8, walk},
    {P, 1, 2, 1, 8, redirectDash},
    {P, 4, 4, 1, 8, redirectDash},
    {P, 11, 11, 1, 8, pouchList},
    {P, 33, 33, 1, 8, pouchList},
    {P, 12, 12, 1, 8, pouchSubMenu},
    {P, 34, 34, 1, 8, pouchSubMenu},
    {P, 15, 15, 1, 8, listPicker},
    {P, 17, 17, 1, 8, listPicker},
    {P, 27, 27, 1, 8, listPicker},
    {P, 19, 20, 1, 8, keyboardCursor},
    {P, 21, 21, 1, 8, messageHistory},
    {P, 22, 22, 1, 8, settingsList},
    {P, 23, 23, 1, 8, companionList},
    {P, 24, 24, 1, 8, companionSubMenu},
    {P, 26, 26, 1, 8, settingValue},
    {P, 29, 29, 1, 8, boxList},
    {P, 31, 31, 1, 8, controlsHelp},
    {P, 55, 55, 1, 8, mainMenu},
    {P, 57, 57, 1, 8, questList},
    {P, 59, 60, 1, 8, companionOrders},
    {P, 66, 66, 1, 8, flickKey},
    {P, 68, 68, 1, 8, flickKey},
    {P, 100, 100, 1, 8, helpPages},
    {P, 103, 106, 1, 8, helpPages},
    // The facing button 9, pressed.
    {P, 0, 0, 9, 9, openFacing},
    {P, 11, 12, 9, 9, openFacingFromList},
    {P, 33, 34, 9, 9, openFacingFromList},
    {P, 66, 66, 9, 9, flickKey},
    {P, 68, 68, 9, 9, flickKey},
    // A finger slid onto a button.
    {S, 0, 0, 1, 8, walk},
    {S, 1, 1, 1, 8, redirectDash},
    {S, 9, 10, 1, 8, turnTo},
    {S, 19, 20, 1, 8, keyboardSlide},
    {S, 46, 46, 14, 14, mapViewSlide},
};

}  // namespace

std::span<const PadRow> directionRows() { return kDirectionRows; }

// The order of the tables is their precedence in findRow, with the directions first. The list is
// built on the first call and reused. A new table needs the array size raised as well, or it will
// not compile.
std::span<const std::span<const PadRow>> padTables() {
    static const std::array<std::span<const PadRow>, 6> tables = {{
        directionRows(),
        tradeCompanionRows(),
        townAnswerRows(),
        runFlowRows(),
        itemWindowRows(),
        menuRows(),
    }};
    return tables;
}

}  // namespace pad

// ------------------------------------------------------------------ the scan

namespace {

// Builds the file name from image and frame: image 9 with frame 3, the facing button during a
// dash, gives control_9_3.png.
void showPicture(GameScene& scene, engine::Sprite* sprite, pad::PadPicture picture) {
    scene.changeSprite(stringf("control_%d_%d.png", picture.image, picture.frame), sprite);
}

// Before a pressed button acts; false ends the call.
bool pressPreamble(GameScene& scene, Hud& hud, int button, engine::Vec2 point) {
    // While this is set a press runs no handler, and the false return ends the whole scan.
    if (scene.floorRebuilding) return false;
    // A running message is cut short: timers from 1 to 9998 drop to 1, while 0 and values from
    // 9999 up are left alone.
    if (hud.boxMode && hud.messageTimer >= 1 && hud.messageTimer <= 9998) hud.messageTimer = 1;
    // An open item description takes every press itself, and the call ends there.
    if (hud.uiMode == UiMode::ItemDescription || hud.uiMode == UiMode::PotItemDescription) {
        // The handler's After result is not needed, since this branch ends the scan regardless.
        if (const pad::PadRow* row = pad::findRow(pad::padTables(), pad::Gesture::Press, hud.uiMode, button)) {
            row->action(pad::PadInput{scene, hud, button, point});
        }
        return false;
    }
    // Cancel in the sub-menu still needs to know whether it was opened for the
    // item stepped on; its own row clears the flag.
    const bool subMenuCancel = button == static_cast<int>(PadButton::Cancel) && hud.uiMode == UiMode::FootItemMenu;
    // opensFootMenu does not clear the request itself, so leaving it set here would bring the menu
    // up again at the end of the next move.
    if ((button == static_cast<int>(PadButton::Cancel) && !subMenuCancel) ||
        button == static_cast<int>(PadButton::Pouch)) {
        scene.pendingFootMenu = 0;
    }
    // There is no break, so several rows may serve one button. A zero means that the axis keeps
    // its current repeat value.
    for (const pad::KeyRepeatRow& row : pad::kKeyRepeatRows) {
        if (row.button != button) continue;
        if (row.vertical != 0) hud.keyRepeatVertical = row.vertical;
        if (row.horizontal != 0) hud.keyRepeatHorizontal = row.horizontal;
    }
    return true;
}

}  // namespace

// Handles one touch event for the whole pad. Phase 2 repaints the buttons at rest, phase 1 is a
// finger sliding, and other values count as a press. For a button under the finger it updates the
// held state and the pictures first, then looks up the handler for the current mode.
void GameScene::changeBtn(const engine::Vec2& point, int phase) {
    Hud& hud = *Hud::getInstance();
    engine::Node* panel = hud.getChildByTag(kPadPanelTag);
    if (!panel) return;
    // The index is both the child tag and the button number. Where buttons overlap, the lower
    // number acts first.
    for (int i = 1; i <= kPadButtonCount; ++i) {
        auto* sprite = panel->getChildByTag<engine::Sprite>(i);
        if (!sprite) continue;
        const int image = hud.btnSetuyaku(i);
        // The touch point is ignored here, and touchedButton and heldCommand are not cleared by
        // this branch.
        if (phase == 2) {
            showPicture(*this, sprite, pad::restingPicture(i, image, hud.uiMode, dashMode));
            // The settings editor's preview keeps its own dimming.
            if (hud.uiMode != UiMode::SettingEdit) sprite->setOpacity(inputLocked ? 50 : 255);
            continue;
        }
        if (!sprite->getBoundingBox().containsPoint(point)) continue;
        // Hidden buttons are hit as well; only the descriptions test visibility,
        // and they end the scan at the first button under the finger either way.
        touchedButton = i;
        // A finger resting on the held button must not fire the command again with each event.
        // Repeats come from walksOn and repeatsCommand instead. Once dropHeld has zeroed
        // heldCommand, the same button can act again.
        if (heldCommand == i) continue;
        showPicture(*this, sprite, pad::pressedPicture(i, image, hud.uiMode));
        // Has to run before pressedButtonShown is overwritten below. Sliding from button 3 to 4
        // puts 3 back to its resting picture.
        if (phase == 1 && hud.btnSetuyaku(pressedButtonShown) >= 1) {
            if (auto* previous = panel->getChildByTag<engine::Sprite>(pressedButtonShown)) {
                showPicture(*this, previous,
                            pad::restingPicture(pressedButtonShown, hud.btnSetuyaku(pressedButtonShown),
                                                hud.uiMode, dashMode));
            }
        }
        heldCommand = i;
        pressedButtonShown = i;
        const pad::PadInput input{*this, hud, i, point};
        // A slide skips pressPreamble, so it neither shortens messages nor cancels a pending foot
        // menu, and its handler's result does not stop the scan.
        if (phase == 1) {
            if (const pad::PadRow* row = pad::findRow(pad::padTables(), pad::Gesture::Slide, hud.uiMode, i)) {
                row->action(input);
            }
            continue;
        }
        if (!pressPreamble(*this, hud, i, point)) return;
        // Only a press sets this, not a slide onto the button; goIdle requires it before it
        // returns to facing mode.
        if (i == static_cast<int>(PadButton::Centre)) facingButtonDown = true;
        const int modeBefore = hud.uiMode;
        // Uses the mode as it is now, so a second overlapping button is looked up in whatever mode
        // the first handler left.
        const pad::PadRow* row = pad::findRow(pad::padTables(), pad::Gesture::Press, hud.uiMode, i);
        if (!row) continue;
        if (row->action(input) == pad::After::EndScan) return;
        // Overlapping buttons: once a press started a turn, a second button
        // under the same finger must not start another command.
        if (!pad::isTurnMode(modeBefore) && pad::isTurnMode(hud.uiMode)) return;
    }
}
