// The settings window's value editor: arrows on either side of the value,
// right and left stepping it, every step stored at once and most of them
// taking effect at once; the pad shown as a preview while its rows are
// edited, and the sample minimap while the minimap's are. Only confirm leaves.

#include <string>

#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "engine/UserDefault.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "hud/SaveCommit.h"
#include "menus/map_preview.h"
#include "menus/menu_windows.h"
#include "menus/settings_rules.h"
#include "menus/settings_window.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using menus::Applied;
using menus::Held;
using menus::SettingStep;

constexpr int kPadTypeRow = 2;  // page 1
constexpr int kMapPage = 4;
constexpr engine::Vec2 kCursorOffset(-15, -19);
constexpr engine::Vec2 kRightArrowOffset(6, -20);

// Rows 2 to 5 are the three pad layouts and the tablet mode, the settings that change how the pad
// looks.
bool padRow(int page, int row) { return page == 1 && row >= 2 && row <= 5; }

// ------------------------------------------------------------ the value

// The value as a step takes it: a volume in tenths.
int currentValue(const Hud& hud, const SettingStep& s) {
    // Volumes are held as floats but stepped as whole tenths, so 0.5 becomes 5 here and holdValue
    // divides by ten on the way back.
    if (s.held == Held::MusicVolume) return menus::volumeTenths(hud.setVolBGM);
    if (s.held == Held::EffectsVolume) return menus::volumeTenths(hud.setVolSE);
    return static_cast<int>(menus::settingValue(hud, s, menus::showAllSetting()));
}

void holdValue(Hud& hud, const SettingStep& s, int value) {
    // The narrowing loses nothing for the colour cases: colourStep stays within 0 to 150 and
    // alphaStep within 0 to 255. The other cases use the full int.
    const auto byte = static_cast<uint8_t>(value);
    switch (s.held) {
        case Held::Field: hud.*s.field = value; break;
        case Held::MusicVolume: hud.setVolBGM = static_cast<float>(value) / 10.0f; break;
        case Held::EffectsVolume: hud.setVolSE = static_cast<float>(value) / 10.0f; break;
        case Held::Red: hud.windowColor.r = byte; break;
        case Held::Green: hud.windowColor.g = byte; break;
        case Held::Blue: hud.windowColor.b = byte; break;
        case Held::Alpha: hud.windowColor.a = byte; break;
        case Held::ShowAll: break;  // stored, never held
    }
}

// The show-all value goes to the engine's key-value store and is flushed at once; other settings
// go to the user file as text. A volume of 15 tenths is written as "1.5", any other value as a
// plain integer.
void storeValue(Hud& hud, const SettingStep& s, int value) {
    if (s.held == Held::ShowAll) {
        engine::UserDefault& store = engine::UserDefault::getInstance();
        store.setIntegerForKey(s.key, value);
        store.flush();
        return;
    }
    const bool volume = s.held == Held::MusicVolume || s.held == Held::EffectsVolume;
    hud.userSave(s.key, volume ? stringf("%0.1f", static_cast<double>(value) / 10.0) : stringf("%d", value));
}

// ------------------------------------------------ what a step changes at once

void nothing(Hud&, int) {}

// The setting runs from 0 to 10.0 while the audio engine takes 0 to 1, hence the division. It
// reads the Hud and ignores the step's value, which is in tenths.
void musicVolume(Hud& hud, int) {
    engine::AudioEngine::getInstance().setBackgroundMusicVolume(hud.setVolBGM / 10);
}

void effectsVolume(Hud& hud, int) { engine::AudioEngine::getInstance().setEffectsVolume(hud.setVolSE / 10); }

void padLayout(Hud& hud, int) { hud.btnReSet(); }

// A tablet pad does not use the phone layouts: pad layout 1 goes with every
// tablet step, so the two never disagree.
void tabletLayout(Hud& hud, int) {
    // This happens on every tablet step, including the one back to 0. The page table shows this
    // row as the value plus one, so the stored 1 reads as 2.
    hud.setPadType1 = 1;
    hud.userSave("setPadType1", "1");
    hud.setteiPage(kPadTypeRow);
    hud.btnReSet();
}

void itemRowCursor(Hud& hud, int value) {
    hud.listCursorOffset = value != 0 ? engine::Vec2(-60, -19) : engine::Vec2(-30, -19);
}

void clockLine(Hud& hud, int value) {
    // The setting has seven values, 0 to 6, but the tick is just off for 0 and on for the rest.
    hud.clockTick = value == 0 ? 0 : 1;
    hud.clockPos();
    hud.clockTime();
}

// The sprite is built anew because the style is chosen when it is made, and holdValue has already
// put the new type on the Hud. The old sprite leaves the window before its pointer is overwritten,
// and the new one still has to be moved to the current row.
void cursorStyle(Hud& hud, int) {
    if (!hud.menuWindow) return;
    if (hud.cursorSprite) hud.cursorSprite->removeFromParent();
    hud.cursorSprite = hud.spSelectMake();
    hud.menuWindow->addChild(hud.cursorSprite, 1);
    menus::settingCursorToRow(hud);
}

// The explanation depends on the value just chosen, so it is shown again at each step: value 2
// picks the second key, info_21.
void pouchOrderInfo(Hud& hud, int value) {
    const menus::SettingPageRow& row = menus::settingPageRow(hud.pageIndex, hud.cursorIndex);
    hud.labelMake(LocalizedString(menus::settingInfoKey(row, value)), static_cast<int>(MessageKind::Sticky));
}

void windowColour(Hud& hud, int) {
    const engine::Color3B rgb(hud.windowColor.r, hud.windowColor.g, hud.windowColor.b);
    // Any of these windows may be absent, and pageBox returns null when there is no counter box,
    // so each is tested. Colour and opacity are set separately because Color3B carries no alpha.
    for (engine::ColorLayer* window : {hud.messageWindow, hud.menuWindow, hud.goldWindow, hud.promptWindow,
                                       hud.detailWindow, menus::pageBox(hud)}) {
        if (!window) continue;
        window->setColor(rgb);
        window->setOpacity(hud.windowColor.a);
    }
}

void shadow(Hud& hud, int value) {
    if (hud.messageLabel) {
        if (value != 0) {
            hud.messageLabel->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
        } else {
            hud.messageLabel->disableShadow();
        }
    }
    windowColour(hud, value);
}

void preview(Hud& hud, int) { hud.sampleReflesh(); }

void previewScale(Hud& hud, int) {
    if (hud.sampleMap) hud.sampleMap->setScale(hud.mapScale());
}

// Works from the value passed in, since the Hud holds no copy of this setting. With a render
// window the policy is set together with the design size; otherwise the Director receives it
// alone.
void screenScaling(Hud&, int value) {
    const engine::ResolutionPolicy policy =
        value != 0 ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::ExactFit;
    if (engine::RenderWindow* window = engine::getRenderWindow()) {
        window->setDesignResolutionSize(engine::kDesignWidth, engine::kDesignHeight, policy);
    } else {
        engine::Director::getInstance().setResolutionPolicy(policy);
    }
}

void pierceCaption(Hud& hud, int value) {
    if (hud.padCaption18) hud.padCaption18->setString(LocalizedString(value != 0 ? "word_122" : "word_63"));
}

using ApplyStep = void (*)(Hud&, int value);

struct AppliedRow {
    Applied applied;
    ApplyStep apply;
};

// Searched by the enum value, not indexed by it, so the order is free. An Applied value without a
// row here would be skipped silently: the setting would be held and stored but have no immediate
// effect.
constexpr AppliedRow kApplied[] = {
    {Applied::Nothing, nothing},
    {Applied::MusicVolume, musicVolume},
    {Applied::EffectsVolume, effectsVolume},
    {Applied::PadLayout, padLayout},
    {Applied::TabletLayout, tabletLayout},
    {Applied::ItemRowCursor, itemRowCursor},
    {Applied::Clock, clockLine},
    {Applied::CursorStyle, cursorStyle},
    {Applied::PouchOrderInfo, pouchOrderInfo},
    {Applied::WindowColour, windowColour},
    {Applied::Shadow, shadow},
    {Applied::Preview, preview},
    {Applied::PreviewScale, previewScale},
    {Applied::ScreenScaling, screenScaling},
    {Applied::PierceCaption, pierceCaption},
};

void applyStep(Hud& hud, const SettingStep& s, int value) {
    for (const AppliedRow& row : kApplied) {
        if (row.applied == s.applied) row.apply(hud, value);
    }
}

// ------------------------------------------------------------ the editor's nodes

void pauseCursor(Hud& hud, bool paused) {
    if (!hud.cursorSprite) return;
    engine::ActionManager& actions = engine::ActionManager::getInstance();
    if (paused) {
        actions.pauseTarget(hud.cursorSprite);
    } else {
        actions.resumeTarget(hud.cursorSprite);
    }
    hud.changeSprite(paused ? "select_2.png" : "select_1.png", hud.cursorSprite);
}

// Right, left and confirm are all the editor answers.
void editorPad(Hud& hud) {
    for (int button = 2; button <= 12; ++button) {
        // Buttons 4, 8 and 10 are right, left and confirm. They are left as they are, not switched
        // on, so they must already be visible.
        if (button == 4 || button == 8 || button == 10) continue;
        if (engine::Node* sprite = hud.padPanel ? hud.padPanel->getChildByTag(button) : nullptr) {
            sprite->setVisible(false);
        }
    }
}

void addArrows(Hud& hud, const engine::Label& value) {
    hud.subCursorSprite = hud.spSelectMake();
    hud.subCursorSprite->setFlippedX(true);
    hud.menuWindow->addChild(hud.subCursorSprite, 1);
    // The left arrow is placed from the value of its row, so the sprite must exist before this
    // call. The right arrow uses a fixed offset from the label's position.
    menus::settingLeftArrowToValue(hud, hud.cursorIndex);
    hud.valueCursorSprite = hud.spSelectMake();
    hud.valueCursorSprite->setPosition(value.getPosition() + kRightArrowOffset);
    hud.menuWindow->addChild(hud.valueCursorSprite, 1);
}

void removeArrows(Hud& hud) {
    // Looping over the addresses of the two members lets each be set to null after removal, so no
    // pointer to a removed arrow is kept.
    for (engine::Sprite** arrow : {&hud.subCursorSprite, &hud.valueCursorSprite}) {
        if (*arrow) (*arrow)->removeFromParent();
        *arrow = nullptr;
    }
}

}  // namespace

void Hud::setteiEnter() {
    const engine::Label* value = menus::settingValueLabel(*this, cursorIndex);
    // A row that shows no value, such as rows 5 to 7 of page 3, has nothing to edit and is ignored
    // without a sound.
    if (!value || value->getString().empty()) return;
    // Any tablet mode other than 0 fixes pad layout 1, so the row is refused with a message
    // instead of opening an editor that could contradict it.
    if (pageIndex == 1 && cursorIndex == kPadTypeRow && setTabletMode != 0) {
        labelMake(LocalizedString("text_78"), static_cast<int>(MessageKind::Sticky));
        soundEffect("se_failed.wav");
        return;
    }
    soundEffect("se_cell.wav");
    editorPad(*this);
    uiMode = UiMode::SettingEdit;
    menuState = MenuState::SettingEdit;
    pauseCursor(*this, true);
    addArrows(*this, *value);
    // The pad sample and the map preview opened here are closed in setteiEnter2 under the same
    // page and row tests; a change to one condition must be made in both.
    if (padRow(pageIndex, cursorIndex)) btnSample(true);
    if (pageIndex == kMapPage) menus::openMapPreview(*this);
}

void Hud::setteiSelect2(int code) {
    if (code != 4 && code != 8) return;
    const SettingStep* s = menus::settingStep(pageIndex, cursorIndex);
    if (!s) return;
    // Code 4 steps right and 8 left. Music volume 1.0 with code 4 goes in as 10 tenths and comes
    // out as 20, which is held as 2.0 and stored as "2.0".
    const int value = menus::settingStepValue(*s, currentValue(*this, *s), code == 4 ? 1 : -1);
    // The value must be on the Hud before applyStep, because handlers such as musicVolume and
    // windowColour read it from there and not from their argument.
    holdValue(*this, *s, value);
    {
        // The tablet pad stores the pad layout too: both reach the file or neither.
        savecommit::Batch batch(*this);
        applyStep(*this, *s, value);
        storeValue(*this, *s, value);
    }
    setteiPage(cursorIndex);
    soundEffect("se_item_cell.wav");
}

// Nothing is saved here, since setteiSelect2 stored each step as it was made; leaving just undoes
// what setteiEnter set up.
void Hud::setteiEnter2() {
    soundEffect("se_cell.wav");
    uiMode = UiMode::SettingsList;
    menuState = MenuState::SettingsList;
    pauseCursor(*this, false);
    removeArrows(*this);
    if (padRow(pageIndex, cursorIndex)) btnSample(false);
    if (pageIndex == kMapPage) menus::closeMapPreview(*this);
    btnSentaku();
}
