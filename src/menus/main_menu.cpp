// The main menu: its six rows, the hero's summary beside them, the dungeon's
// name and the gold carried; the pad in menu mode that every list window of
// the menus shares, and the one close that takes down whichever menu screen
// is open.

#include <string>

#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "menus/menu_rules.h"
#include "menus/menu_windows.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using menus::menuLabel;
using menus::placeLabel;

constexpr int kRows = 6;
// Used for the menu rows and again for the summary lines; they sit in different windows, so the
// tags don't collide.
constexpr int kRowTag = 100;
constexpr float kRowSize = 28;
constexpr float kRowStep = 40;
constexpr engine::Vec2 kMenuCursorOffset(-15, -19);
constexpr float kSummarySize = 32;
constexpr float kLineStep = 44;
constexpr float kLeftColumn = 33;
constexpr float kRightColumn = 325;
constexpr float kNameRoom = 250;
constexpr int kNameLine = 4;
constexpr int kStrengthFlag = 1;  // accessory 1700
constexpr int kDefenceFlag = 2;   // accessory 1701

// The rows, each named by its caption key, and the cursor on the first.
void addRows(Hud& hud) {
    const std::array<const char*, kRows>& keys =
        menus::menuRowKeys(menus::menuPlace(hud.inTown, hud.dungeonId, hud.townNumber, hud.oneShotFlag));
    // Kept in row order, so cursorIndex is also the index of the chosen row's key.
    hud.menuKeys.assign(keys.begin(), keys.end());
    // For a height of 264 this is 290: the first row's top edge lies at 250 and the sixth's at 50.
    const float top = hud.menuWindow->getContentSize().height + 26;
    for (int r = 0; r < kRows; ++r) {
        engine::Label* row = placeLabel(hud.menuWindow, menuLabel(hud, LocalizedString(keys[r]), kRowSize),
                                        kRowTag + r, engine::Vec2(0, 1), engine::Vec2(33, top - kRowStep * (r + 1)));
        row->setName(keys[r]);
        if (r == 0) {
            hud.cursorSprite = hud.spSelectMake();
            hud.cursorSprite->setPosition(row->getPosition() + kMenuCursorOffset);
            hud.menuWindow->addChild(hud.cursorSprite, 1);
        }
    }
}

// The eight summary lines, left column first.
std::array<std::string, 8> summaryTexts(Hud& hud, const Enemy* hero) {
    // The accessory and the stage bonus raise the current value and the maximum alike. With the
    // accessory worn and a bonus of 10, 13 is added on both sides of the line.
    const int strength = menus::statExtra(hud.abilityFlags[kStrengthFlag], hud.strengthBonus);
    const int defence = menus::statExtra(hud.abilityFlags[kDefenceFlag], hud.defenseBonus);
    // Without a hero the numbers that come from him are 0 and the name is empty, so the window
    // still gets its eight lines.
    const int exp = hero ? hero->expPoints : 0;
    const int needed = hero ? menus::expStillNeeded(hero->expCurve, hero->unitLevel, hero->expPoints) : 0;
    return {
        textf("word_54", menus::equipValue(hud.getEquip(0))),
        textf("word_55", menus::equipValue(hud.getEquip(1))),
        textf("word_59", exp),
        textf("word_60", needed),
        textf("word_62", hero ? hero->unitName : std::string()),
        textf("word_56", hud.strength + strength, hud.strengthMax + strength),
        textf("word_57", hud.defense + defence, hud.defenseMax + defence),
        textf("word_58", hero ? hero->resistRank : 0),
    };
}

// Needs menuBackLayer in place. The order of summaryTexts matters here: the index of a text
// decides its column, its tag and whether it is scaled or coloured.
void addSummary(Hud& hud) {
    engine::ColorLayer* window = menus::framedWindow(hud, hud.windowColor, 560, 210);
    window->setPosition(40, 488);
    hud.menuBackLayer->addChild(window, 1);
    // The first entry of floorMonsters is taken as the hero; the list may be empty, so it is
    // checked before the access.
    const Enemy* hero = hud.floorMonsters.empty() ? nullptr : hud.floorMonsters.at(0);
    const std::array<std::string, 8> texts = summaryTexts(hud, hero);
    const float top = window->getContentSize().height + 24;
    for (int n = 0; n < 8; ++n) {
        const float x = n < 4 ? kLeftColumn : kRightColumn;
        engine::Label* line = placeLabel(window, menuLabel(hud, texts[n], kSummarySize), kRowTag + n,
                                         engine::Vec2(0, 1), engine::Vec2(x, top - kLineStep * (n % 4 + 1)));
        line->setName(texts[n]);
        // Only the name is shrunk to its room. A name 300 wide gets 0.8, since 0.9 still leaves
        // 270 and the room is 250.
        if (n == kNameLine) line->setScale(menus::stepScale(line->getContentSize().width, kNameRoom));
    }
    window->getChildByTag(kRowTag + 5)->setColor(menus::stageColour(hud.strengthBonus));
    window->getChildByTag(kRowTag + 6)->setColor(menus::stageColour(hud.defenseBonus));
    if (hud.fullnessLabel && hero) {
        // Both values are stored in tenths of a percent and cut to whole ones: 1000 shows as 100
        // and 999 as 99.
        hud.fullnessLabel->setString(stringf("%d/%d%%", hero->satiety / 10, hero->maxSatiety / 10));
    }
}

void addDungeonName(Hud& hud) {
    // Id 0 has no name to show.
    if (hud.dungeonId == 0) return;
    engine::Label* name = menuLabel(hud, LocalizedString(stringf("dungeon_%d", hud.dungeonId)), 20);
    // Over the bright map the name needs a dark edge.
    name->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
    name->setAnchorPoint(engine::Vec2(0, 0));
    name->setPosition(5, 1066);
    hud.menuBackLayer->addChild(name);
}

void addGold(Hud& hud) {
    const int gold = hud.inTown ? hud.townGold : hud.dungeonGold;
    engine::Label* label = menuLabel(hud, stringf("%s G", Hud::convertCommaSeparatedNumber(gold).c_str()), 36);
    if (hud.inTown) label->setColor(engine::Color3B(255, 255, 55));
    engine::ColorLayer* frame = hud.makeLc(label, engine::Vec2(600, 1040));
    // With the anchor at its top right corner the frame keeps that corner at 600, 1040, and a
    // longer amount widens it to the left.
    frame->setAnchorPoint(engine::Vec2(1, 1));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    // makeLc only measures the label, so it has to be added to the frame here.
    frame->addChild(label, 1);
    hud.menuBackLayer->addChild(frame);
}

}  // namespace

void Hud::settingOpen(bool cancelledBack) {
    messageTimer = 1;
    btnSentaku();
    menuState = MenuState::MainMenu;
    soundEffect(cancelledBack ? "se_failed.wav" : "se_item_close.wav");
    // Must come before the window is made: it removes the old layer and clears menuWindow when
    // that lies under it. The helpers below then build on the new window and layer.
    menus::newBackLayer(*this, menus::kListScreenZ);
    menus::whiteThirdCaption(*this);
    menuWindow = menus::framedWindow(*this, windowColor, 170, 264, true);
    menuWindow->setAnchorPoint(engine::Vec2(0, 1));
    menuWindow->setPosition(40, 1040);
    menuBackLayer->addChild(menuWindow, 1);
    addRows(*this);
    addSummary(*this);
    addDungeonName(*this);
    addGold(*this);
    // Matches the cursor sprite, which addRows has put on the first row.
    cursorIndex = 0;
}

void Hud::settingSelect(int code) {
    if (code != 2 && code != 6) return;
    // Wraps over rows 0 to 5. The index moves even when the row or the cursor sprite is missing;
    // only the sound and the drawing are skipped then.
    cursorIndex = menus::wrapStep(cursorIndex, code == 2 ? -1 : 1, 0, kRows - 1);
    engine::Node* row = menuWindow ? menuWindow->getChildByTag(kRowTag + cursorIndex) : nullptr;
    if (!row || !cursorSprite) return;
    soundEffect("se_item_cell.wav");
    changeSprite("select_1.png", cursorSprite);
    cursorSprite->setPosition(row->getPosition() + kMenuCursorOffset);
}

void Hud::settingClose() {
    menuState = MenuState::None;
    savedListRow = 0;
    // Gives the pad of the place back, with a transformed hero's captions on 11 and 12.
    closeSentaku(false);
    if (padCaption15) {
        padCaption15->setString(LocalizedString("word_53"));
        padCaption15->setColor(engine::Color3B::WHITE);
    }
    // Also clears the window and cursor handles that lie under the layer, so nothing here has to
    // reset them.
    menus::removeBackLayer(*this);
    menuKeys.clear();
    refleshHud(0);
}

void Hud::btnSentaku() {
    menus::padOnly(*this, {2, 4, 6, 8, 9, 10, 11, 12});
    menus::padCaptions(*this, "word_2", "word_3", "word_9");
}

// Makes a frame 10 points wider than the label on each side, or 20 by 20 for a null label. The
// caller adds both the label and the frame to their parents.
engine::ColorLayer* Hud::makeLc(engine::Label* label, const engine::Vec2& position) {
    const engine::Size size = label ? label->getContentSize() : engine::Size();
    engine::ColorLayer* frame = menus::framedWindow(*this, windowColor, size.width + 20, size.height + 20, true);
    frame->setPosition(position);
    return frame;
}
