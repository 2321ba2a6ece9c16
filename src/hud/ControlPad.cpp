// The control pad: 18 buttons on one panel in the lower 450 pixels, laid out
// by the pad and tablet settings, with their pictures and captions.

#include <string>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "hud/PadLayoutTable.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "pad";
constexpr const char* kCaptionFont = "PixelMplus12-Regular.ttf";
constexpr float kCaptionSize = 32;
constexpr float kCountSize = 22;
constexpr float kPanelTop = 450;  // Y of the layout: the panel's top edge
constexpr float kIconScale = 2.5f;

// A stored setting outside its table's rows takes row 0, so a damaged user
// file cannot push the buttons off the screen or index past a table.
int settingRow(int value, int rows, const char* setting) {
    // Rows run from 0 to rows - 1, so a negative value and one equal to rows both end in the
    // warning. pointController asks again for each button, hence logOnce.
    if (value >= 0 && value < rows) return value;
    engine::logOnce(engine::LogLevel::Warn, kTag,
                    std::string(setting) + " " + std::to_string(value) + " out of range, using 0");
    return 0;
}

// The position is in the button's own coordinates: a button 120 by 80 puts the caption at (60,
// 40). The caller has to add the label as a child, and to place it again if the picture's size
// changes.
engine::Label* makeCaption(const std::string& text, float size, const engine::Size& button) {
    engine::Label* label = engine::Label::createWithTTF(text, kCaptionFont, size);
    label->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(button.width / 2, button.height / 2);
    return label;
}

}  // namespace

void Hud::padPanelMake() {
    // Must run before padButtonsMake, which uses padPanel without testing it. The black layer is
    // 10 smaller each way and sits at (5, 5), so 5 units of white show as a frame.
    padPanel = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), 640, 450);
    padPanel->setPosition(0, 0);
    engine::ColorLayer* inner = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), 630, 440);
    inner->setPosition(5, 5);
    padPanel->addChild(inner);
    padDivider = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), 640, 5);
    padDivider->setPosition(0, 111);
    padPanel->addChild(padDivider, 1, kPadDividerTag);
    addChild(padPanel, 3, kPadPanelTag);
}

void Hud::padButtonsMake() {
    for (int position = 1; position <= kPadButtonCount; ++position) {
        engine::Sprite* button =
            engine::Sprite::createWithSpriteFrameName(stringf("control_%d_1.png", btnSetuyaku(position)));
        labelBtnMake(button, position);
        button->setPosition(pointController(button, position));
        // The position doubles as the child's tag. btnReSet, btnSample, btnONOFF and
        // padButtonCentre find the buttons by it, so no other child of the panel may use 1 to 18.
        padPanel->addChild(button, 1, position);
    }
    if (auto* confirm = padPanel->getChildByTag<engine::Sprite>(static_cast<int>(PadButton::Confirm))) {
        weaponIcon = engine::Sprite::createWithSpriteFrameName("sword_0.png");
        weaponIcon->setScale(kIconScale);
        weaponIcon->setAliased(true);
        weaponIcon->setPosition(confirm->getContentSize().width / 2, confirm->getContentSize().height / 2);
        confirm->addChild(weaponIcon, 1);
    }
    if (auto* cancel = padPanel->getChildByTag<engine::Sprite>(static_cast<int>(PadButton::Cancel))) {
        shotIcon = engine::Sprite::createWithSpriteFrameName("empty.png");
        shotIcon->setScale(kIconScale);
        shotIcon->setAliased(true);
        shotIcon->setPosition(cancel->getContentSize().width / 2, cancel->getContentSize().height / 2);
        cancel->addChild(shotIcon, 1);
    }
    engine::Sprite** handles[] = {&padButton12, &padButton13, &padButton14,
                                  &padButton15, &padButton16, &padButton17};
    for (int i = 0; i < 6; ++i) *handles[i] = padPanel->getChildByTag<engine::Sprite>(12 + i);
}

// Maps a position to the number of the picture it uses, since several buttons share one. Position
// 14 gives 16 for heights 0 and 1 but 12 for the others, matching the picture pointController
// sets. Positions not named here keep their own number.
int Hud::btnSetuyaku(int position) {
    int height = settingRow(setPadType3, padlayout::kPadHeightCount, "setPadType3");
    if (position == 11) return 10;
    if (height <= 1) {
        if (position >= 12 && position <= 18) return 16;
    } else {
        if (position >= 13 && position <= 15) return 12;
        if (position == 17 || position == 18) return 16;
    }
    return position;
}

// Positions 10 to 18 get captions, 1 to 9 none. Only 12 to 15 carry kPadCaptionTag, because
// pointController changes just their pictures and must find the caption to centre it again.
void Hud::labelBtnMake(engine::Sprite* button, int position) {
    const engine::Size size = button->getContentSize();
    switch (position) {
        case 10:
            padCaption10 = makeCaption("", kCaptionSize, size);
            button->addChild(padCaption10);
            break;
        case 11:
            padCaption11 = makeCaption("", kCaptionSize, size);
            button->addChild(padCaption11);
            shotCountLabel = makeCaption("[ ]", kCountSize, size);
            // Anchored at its lower right corner, the count stays 12 from the button's right edge
            // and grows to the left with longer text.
            shotCountLabel->setAnchorPoint(engine::Vec2(1, 0));
            shotCountLabel->setPosition(size.width - 12, 10);
            button->addChild(shotCountLabel);
            break;
        case 12:
            padCaption12 = makeCaption(LocalizedString("word_4"), kCaptionSize, size);
            button->addChild(padCaption12, 1, kPadCaptionTag);
            break;
        case 13:
            padCaption13 = makeCaption(LocalizedString("word_5"), kCaptionSize, size);
            button->addChild(padCaption13, 1, kPadCaptionTag);
            break;
        case 14:
            padCaption14 = makeCaption(LocalizedString("word_6"), kCaptionSize, size);
            button->addChild(padCaption14, 1, kPadCaptionTag);
            break;
        case 15:
            padCaption15 = makeCaption(LocalizedString("word_53"), kCaptionSize, size);
            button->addChild(padCaption15, 1, kPadCaptionTag);
            break;
        case 16:
            padCaption16 = makeCaption("▼", kCaptionSize, size);
            button->addChild(padCaption16);
            break;
        case 17:
            padCaption17 = makeCaption("▲", kCaptionSize, size);
            button->addChild(padCaption17);
            break;
        case 18:
            padCaption18 = makeCaption(LocalizedString(setPierceChange != 0 ? "word_122" : "word_63"),
                                       kCaptionSize, size);
            button->addChild(padCaption18);
            break;
        default:
            break;
    }
}

// Works out a button's centre in panel coordinates, but is no plain query: it also sets the
// button's picture and scale and moves or hides the shared divider. The settings pass through
// settingRow first, as the tables are then indexed without a further check.
engine::Vec2 Hud::pointController(engine::Sprite* button, int position) {
    const int height = settingRow(setPadType3, padlayout::kPadHeightCount, "setPadType3");
    const int tablet = settingRow(setTabletMode, padlayout::kTabletModeCount, "setTabletMode");
    const int variant = settingRow(setPadType1, static_cast<int>(padlayout::kColumnShifts.size()),
                                   "setPadType1");
    const int quick = settingRow(setPadType2, static_cast<int>(padlayout::kQuickRows.size()),
                                 "setPadType2");
    // Height 1 is raised, 2 has the wide menu, 3 has both and 0 neither.
    const bool raised = height == 1 || height == 3;
    const bool wideMenu = height >= 2;

    float w = button->getContentSize().width;
    float h = button->getContentSize().height;
    float scale = 1;
    float dy = 0, ty = 0, button15Drop = 0;
    float g = 0;
    float dpadX = 0, menuX = 0, confirmX = 0;
    float s = 0, t = 0, cancelY = 0, quickY = 0, tabletY = 0;

    // Pad height: the raised pad moves the divider and the quick row up.
    if (raised) {
        if (padDivider) padDivider->setPosition(0, 335);
        dy = -110;
        ty = 334;
        // Button 15 shares ty with the quick row, but with the wide menu it belongs to the left
        // column. Without a tablet, 334 - 445 gives -111, close to dy's -110, so it goes down with
        // its column instead of up.
        if (height == 3) button15Drop = -445;
    } else if (padDivider) {
        padDivider->setPosition(0, 111);
    }

    // The left column's picture follows the pad height.
    if (position >= 12 && position <= 15) {
        button->setSpriteFrame(wideMenu ? "control_12_1.png" : "control_16_1.png");
        g = wideMenu ? 0 : 9;
        // The new picture can differ in size, so both are read again before a position is worked
        // out from them.
        w = button->getContentSize().width;
        h = button->getContentSize().height;
        if (engine::Node* caption = button->getChildByTag(kPadCaptionTag)) {
            caption->setPosition(w / 2, h / 2);
        }
    }

    if (tablet == 0) {
        if (padDivider) padDivider->setVisible(true);
        const padlayout::ColumnShift& shift = padlayout::kColumnShifts[static_cast<size_t>(variant)];
        dpadX = shift.dpadX;
        menuX = shift.menuX;
        confirmX = shift.confirmX;
    } else {
        if (padDivider) padDivider->setVisible(false);
        // Modes 1-4 are the smaller tablet, 5-8 the larger; in each size the
        // second and fourth swap the columns inward, the third and fourth lower the pad.
        const int form = (tablet - 1) % 4;
        // Mode 7, for example, gives form 2 and the second size row: columns not swapped, pad
        // lowered by 60.
        const padlayout::TabletSize& size = padlayout::kTabletSizes[tablet <= 4 ? 0 : 1];
        scale = 1 / size.shrink;
        // Content size leaves out the node's scale, so w and h shrink by the same factor.
        // Otherwise the buttons would be spaced as if drawn at full size.
        w /= size.shrink;
        h /= size.shrink;
        if (raised) {
            dy = size.raisedDy;
            ty = size.raisedTy;
        }
        dpadX = size.dpadX;
        menuX = size.menuX;
        cancelY = size.cancelY;
        quickY = size.quickY;
        s = size.spread;
        t = size.gap;
        if (form == 1 || form == 3) {
            menuX = size.inwardMenuX;
            confirmX = size.inwardConfirmX;
        }
        if (form >= 2) tabletY = -60;
    }
    button->setScale(scale);

    const padlayout::QuickRow& row = padlayout::kQuickRows[static_cast<size_t>(quick)];
    // With the wide menu button 15 stands in the left column and needs no quick row shift. Without
    // a tablet s and t are 0.
    const float x15 = wideMenu ? 0 : row.x15.at(s, t);
    const float x16 = row.x16.at(s, t);
    const float x17 = row.x17.at(s, t);
    const float x18 = row.x18.at(s, t);

    const float Y = kPanelTop;
    // Row centres lie one button height apart, so the buttons touch. With h at 100 and no shifts
    // they are 395, 295 and 195; a dy of -110 brings the first to 285.
    const float topRow = Y - h / 2 - 5 + dy + tabletY;
    const float midRow = Y - 1.5f * h - 5 + dy + tabletY;
    const float lowRow = Y - 2.5f * h - 5 + dy + tabletY;
    const float quickRowY = h / 2 + 6 + ty + quickY + tabletY;
    const float centreX = 320 + dpadX;
    const float menuColumn = w / 2 + 5 + menuX;
    const float confirmColumn = 640 - w / 2 - 6 + confirmX;

    // The direction buttons run clockwise from the upper left, 1 to 8, with 9 in the middle.
    switch (position) {
        case 1: return {centreX - w, topRow};
        case 2: return {centreX, topRow};
        case 3: return {centreX + w, topRow};
        case 8: return {centreX - w, midRow};
        case 9: return {centreX, midRow};
        case 4: return {centreX + w, midRow};
        case 7: return {centreX - w, lowRow};
        case 6: return {centreX, lowRow};
        case 5: return {centreX + w, lowRow};
        case 10: return {confirmColumn, topRow};
        // This height is a fixed number, so another picture size would move button 10 but not this
        // one.
        case 11: return {confirmColumn, 194 + dy + cancelY + tabletY};
        case 12: return {menuColumn, topRow};
        case 13: return {menuColumn, Y - 1.5f * h - 2 - g + dy + tabletY};
        case 14: return {menuColumn, Y - 2.5f * h - 2 * g + dy + tabletY};
        case 15:
            if (wideMenu) return {menuColumn, Y - 3.5f * h + 2 + ty + tabletY + button15Drop};
            // With g at 9 the extra gap down the narrow column is 9 for button 13, 18 for 14 and
            // 2.9 times 9, or 26.1, here. The x comes from the quick row table instead of
            // menuColumn.
            return {w / 2 + 5 + x15, Y - 3.5f * h + 2 - 3 * g + 0.1f * g + ty + tabletY};
        case 16: return {640 - w / 2 - 5 + x16, quickRowY};
        case 17: return {320 + w / 2 + 5 + x17, quickRowY};
        case 18: return {320 - w / 2 - 5 + x18, quickRowY};
        default: return {0, 0};
    }
}

// Lays the existing buttons out again from the current settings. pointController renews picture,
// scale and divider too, so nothing has to be rebuilt.
void Hud::btnReSet() {
    if (!padPanel) return;
    for (int position = 1; position <= kPadButtonCount; ++position) {
        if (auto* button = padPanel->getChildByTag<engine::Sprite>(position)) {
            button->setPosition(pointController(button, position));
        }
    }
}

void Hud::btnSample(bool show) {
    if (!padPanel) return;
    for (int position = 1; position <= kPadButtonCount; ++position) {
        // Right and left change the value and confirm ends the edit: they stay usable.
        if (position == 4 || position == 8 || position == 10) continue;
        engine::Node* button = padPanel->getChildByTag(position);
        if (!button) continue;
        button->setVisible(show);
        // True shows the buttons faintly, 70 for the picture and 40 for what is on it. False hides
        // them but puts 255 back, so whatever shows them next finds them opaque.
        button->setOpacity(show ? 70 : 255);
        for (engine::Node* child : button->getChildren()) child->setOpacity(show ? 40 : 255);
    }
}

void Hud::btnONOFF(bool on) {
    if (!padPanel) return;
    for (int position = 10; position <= kPadButtonCount; ++position) {
        if (engine::Node* button = padPanel->getChildByTag(position)) button->setVisible(on);
    }
}

void Hud::hudMakeReSet() {
    clockPos();
    engine::AudioEngine::getInstance().setBackgroundMusicVolume(setVolBGM / 10);
    engine::AudioEngine::getInstance().setEffectsVolume(setVolSE / 10);
    listCursorOffset = isCellGroupSprite != 0 ? engine::Vec2(-60, -19) : engine::Vec2(-30, -19);
    const engine::Color3B rgb(windowColor.r, windowColor.g, windowColor.b);
    for (engine::ColorLayer* window : {messageWindow, whichItemWindow, potPreviewWindow, goldWindow}) {
        if (!window) continue;
        // The colour set above has no alpha, so the window's alpha goes in separately as opacity.
        window->setColor(rgb);
        window->setOpacity(windowColor.a);
    }
    if (messageLabel) {
        if (setShadow != 0) {
            messageLabel->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
        } else {
            messageLabel->disableShadow();
        }
    }
}

// Gives the centre in world space, with tablet scale and panel position applied by the conversion.
// A bad number, no panel or no such child gives (-1, -1), which callers must test for. A hidden
// button still returns its point.
engine::Vec2 Hud::padButtonCentre(int button) {
    engine::Node* sprite = padPanel && button >= 1 && button <= kPadButtonCount
                               ? padPanel->getChildByTag(button)
                               : nullptr;
    if (!sprite) return {-1, -1};
    const engine::Size& size = sprite->getContentSize();
    return sprite->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}
