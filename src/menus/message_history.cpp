// The message history: the lines the message window showed, newest at the
// bottom and numbered back from it, scrolled with up and down.

#include <string>
#include <vector>

#include "engine/Label.h"
#include "hud/Hud.h"
#include "menus/menu_rules.h"
#include "menus/menu_windows.h"
#include "text/TextFormat.h"

namespace {

// Every drawn piece carries this tag, so one sweep clears the page and
// leaves the frame.
constexpr int kPieceTag = 1;
constexpr float kLineSize = 32;
constexpr float kNumberSize = 24;
constexpr float kFitShare = 0.87f;
constexpr float kRoomAbove = 130;
const engine::Color3B kNumberColour(100, 200, 255);

void drawRow(Hud& hud, engine::Label* line, const menus::HistoryRow& row) {
    engine::ColorLayer* window = hud.menuWindow;
    const float w = window->getContentSize().width;
    const float h = line->getContentSize().height;
    menus::placeLabel(window, line, kPieceTag, engine::Vec2(0, 0), engine::Vec2(60, row.y));
    line->setScale(menus::fitScale(line->getBoundingBox().size.width, kFitShare * w));
    engine::Label* number = menus::menuLabel(hud, stringf("%d.", row.number), kNumberSize);
    number->setColor(kNumberColour);
    menus::placeLabel(window, number, kPieceTag, engine::Vec2(1, 0), engine::Vec2(45, row.y + h - 36));
    engine::ColorLayer* rule = engine::ColorLayer::create(engine::Color4B(100, 200, 255, 155), w - 40, 2);
    rule->setPosition(20, row.y + h + 4);
    window->addChild(rule, 1, kPieceTag);
}

}  // namespace

void Hud::rirekiOpen() {
    menuState = MenuState::MessageHistory;
    menus::padOnly(*this, {2, 6, 11, 12});
    menus::padCaptions(*this, nullptr, "word_3", "word_9");
    menus::whiteThirdCaption(*this);
    menus::newBackLayer(*this, menus::kListScreenZ);
    menuWindow = menus::framedWindow(*this, windowColor, 600, 500);
    menuWindow->setPosition(20, 530);
    menuBackLayer->addChild(menuWindow, 1);
    cursorIndex = 0;
    rirekiSelect(0);
}

void Hud::rirekiSelect(int code) {
    soundEffect("se_item_cell.wav");
    if (!menuWindow) return;
    while (menuWindow->getChildByTag(kPieceTag)) menuWindow->removeChildByTag(kPieceTag);
    const int lines = static_cast<int>(messageHistory.size());
    cursorIndex = menus::historyScroll(cursorIndex, code, lines);
    // Each line is measured once, and the ones that fit are the ones drawn.
    std::vector<engine::RefPtr<engine::Label>> made(static_cast<size_t>(lines));
    auto lineAt = [&](int index) {
        auto& label = made[static_cast<size_t>(index)];
        if (!label) label = menus::menuLabel(*this, messageHistory[static_cast<size_t>(index)], kLineSize);
        return label.get();
    };
    const float top = menuWindow->getContentSize().height - kRoomAbove;
    for (const menus::HistoryRow& row :
         menus::historyRows(lines, cursorIndex, top, [&](int i) { return lineAt(i)->getContentSize().height; })) {
        drawRow(*this, lineAt(row.index), row);
    }
}
