// The two read-only text screens: the help, a list of four topics whose pages
// show five numbered entries each, and the controls help's six pages.

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "menus/help_topics_table.h"
#include "menus/menu_rules.h"
#include "menus/menu_windows.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using menus::kHelpTopics;
using menus::menuLabel;
using menus::placeLabel;

constexpr int kTopicCount = static_cast<int>(std::size(kHelpTopics));
constexpr int kTitleTag = 99;
// Tags are looked up within one window, so the topic list's rows, the controls page's label and
// the entry numbers of a topic page can all start at 100 without clashing.
constexpr int kRowTag = 100;
constexpr int kNumberTag = 100;
// Numbers take tags 100 to 104 and entries 110 to 114; more than ten entries to a page would make
// the two ranges meet.
constexpr int kEntryTag = 110;
constexpr int kWindowTag = 1;
constexpr engine::Vec2 kTopicCursorOffset(-10, -19);

// Returns null for a mode that belongs to no topic, and hatenaPage then ignores the key.
const menus::HelpTopic* topicOfMode(int uiMode) {
    for (const menus::HelpTopic& t : kHelpTopics) {
        if (t.uiMode == uiMode) return &t;
    }
    return nullptr;
}

// An index outside the table falls back to the first topic, so faqKotuOpen has a valid row
// whatever the cursor holds.
const menus::HelpTopic& topicAt(int index) {
    return kHelpTopics[index >= 0 && index < kTopicCount ? index : 0];
}

engine::ColorLayer* openWindow(Hud& hud, const engine::Color4B& colour, float w, float h, float x, float y) {
    // This takes down the previous screen and clears the handles into it, so menuWindow must be
    // set after it, not before.
    menus::newBackLayer(hud, menus::kHelpScreenZ);
    hud.menuWindow = menus::framedWindow(hud, colour, w, h);
    hud.menuWindow->setPosition(x, y);
    hud.menuBackLayer->addChild(hud.menuWindow, 1, kWindowTag);
    return hud.menuWindow;
}

void topicListInput(Hud& hud, int code) {
    if (code == 10) {
        // The removal leaves cursorIndex alone; it still holds the chosen row, from which
        // faqKotuOpen picks the topic.
        menus::removeBackLayer(hud);
        hud.faqKotuOpen();
        return;
    }
    if (code != 2 && code != 6) return;
    // In the list pageIndex is the last row, 3: code 2 on row 0 goes to row 3, and code 6 on row 3
    // goes back to row 0.
    hud.cursorIndex = menus::wrapStep(hud.cursorIndex, code == 2 ? -1 : 1, 0, hud.pageIndex);
    engine::Node* row = hud.menuWindow ? hud.menuWindow->getChildByTag(kRowTag + hud.cursorIndex) : nullptr;
    if (!row || !hud.valueCursorSprite) return;
    hud.soundEffect("se_item_cell.wav");
    hud.changeSprite("select_1.png", hud.valueCursorSprite);
    hud.valueCursorSprite->setPosition(row->getPosition() + kTopicCursorOffset);
}

void setText(engine::Node* window, int tag, const std::string& text) {
    if (auto* label = window ? window->getChildByTag<engine::Label>(tag) : nullptr) label->setString(text);
}

// Fills the labels faqKotuOpen has already made, finding them by tag. Only the strings change, so
// positions and colours stay from page to page.
void drawTopicPage(Hud& hud, const menus::HelpTopic& topic) {
    const int page = hud.cursorIndex;
    const std::string title = stringf(topic.family, 0);
    setText(hud.menuWindow, kTitleTag, formatText(title, LocalizedString(title), {page, hud.pageIndex}));
    for (int i = 0; i < menus::kEntriesPerPage; ++i) {
        // Page 2 gives the numbers 6 to 10, and the same number picks the text, such as faq_6 for
        // the first entry there.
        const int n = menus::helpEntryNumber(page, i);
        setText(hud.menuWindow, kNumberTag + i, stringf("%02d.", n));
        setText(hud.menuWindow, kEntryTag + i, LocalizedString(stringf(topic.family, n)));
    }
}

void topicPageInput(Hud& hud, const menus::HelpTopic& topic, int code) {
    if (code != 2 && code != 6) return;
    // On the pages cursorIndex is the page, counted from 1, and pageIndex the page count: with 9
    // pages, code 6 on page 9 returns to page 1.
    hud.cursorIndex = menus::wrapStep(hud.cursorIndex, code == 2 ? -1 : 1, 1, hud.pageIndex);
    hud.soundEffect("se_item_cell.wav");
    drawTopicPage(hud, topic);
}

void drawControlsPage(Hud& hud, engine::Label* label) {
    const std::string key = stringf("sousa_%d", hud.cursorIndex);
    label->setString(formatText(key, LocalizedString(key), {hud.cursorIndex, menus::kControlsPages}));
}

}  // namespace

void Hud::hatenaOpen() {
    soundEffect("se_select_3.wav");
    uiMode = UiMode::Help;
    menuState = MenuState::Help;
    menus::padOnly(*this, {2, 6, 10, 11, 12});
    menus::padCaptions(*this, "word_2", "word_3", "word_9");
    menus::whiteThirdCaption(*this);
    engine::ColorLayer* window = openWindow(*this, windowColor, 320, 195, 30, 860);
    cursorIndex = 0;
    pageIndex = kTopicCount - 1;
    // With a height of 195 this is 229, which puts the top edges of the four rows at 184, 139, 94
    // and 49.
    const float top = window->getContentSize().height + 34;
    for (int r = 0; r < kTopicCount; ++r) {
        const char* caption = kHelpTopics[r].caption;
        engine::Label* row = placeLabel(window, menuLabel(*this, LocalizedString(caption), 30), kRowTag + r,
                                        engine::Vec2(0, 1), engine::Vec2(31, top - 45 * (r + 1)));
        row->setName(caption);
        if (r == 0) {
            valueCursorSprite = spSelectMake();
            // Row and cursor are children of the same window, so the row's position can be used
            // directly with the offset.
            valueCursorSprite->setPosition(row->getPosition() + kTopicCursorOffset);
            window->addChild(valueCursorSprite, 1);
        }
    }
}

void Hud::faqKotuOpen() {
    // The cursor is still the row of the topic list here; it becomes the page number further down,
    // so the topic has to be read first.
    const menus::HelpTopic& topic = topicAt(cursorIndex);
    uiMode = topic.uiMode;
    pageIndex = topic.pages;
    menus::padOnly(*this, {2, 6, 11, 12});
    // Read on a dark page whatever the window colour setting.
    engine::ColorLayer* window = openWindow(*this, engine::Color4B(20, 20, 20, 255), 620, 590, 10, 480);
    const float h = window->getContentSize().height;
    // The title, numbers and entries start empty and get their texts from drawTopicPage.
    engine::Label* title = placeLabel(window, menuLabel(*this, "", 28), kTitleTag, engine::Vec2(0, 1),
                                      engine::Vec2(8, h - 27));
    title->setLineSpacing(10);
    title->setColor(topic.colour);
    for (int i = 0; i < menus::kEntriesPerPage; ++i) {
        const float y = h - 100 - 100 * static_cast<float>(i);
        engine::Label* number = placeLabel(window, menuLabel(*this, "", 22), kNumberTag + i, engine::Vec2(0, 1),
                                           engine::Vec2(5, y));
        number->setLineSpacing(1);
        number->setColor(topic.colour);
        engine::Label* entry = placeLabel(window, menuLabel(*this, "", 28), kEntryTag + i, engine::Vec2(0, 1),
                                          engine::Vec2(45, y));
        entry->setLineSpacing(1);
    }
    cursorIndex = 0;
    // Code 6 steps the cursor from 0 to page 1, draws that page and plays the cursor sound. uiMode
    // and pageIndex must be set by now: hatenaPage chooses the handler by the first, and the step
    // wraps at the second.
    hatenaPage(6);
}

void Hud::hatenaPage(int code) {
    if (uiMode == UiMode::Help) {
        topicListInput(*this, code);
    } else if (const menus::HelpTopic* topic = topicOfMode(uiMode)) {
        topicPageInput(*this, *topic, code);
    }
}

void Hud::sousaOpen() {
    menuState = MenuState::ControlsHelp;
    menus::padOnly(*this, {2, 6, 11, 12});
    // The null leaves the caption of button 10 as it was; padOnly has just hidden that button.
    menus::padCaptions(*this, nullptr, "word_3", "word_9");
    menus::whiteThirdCaption(*this);
    cursorIndex = 1;
    pageIndex = menus::kControlsPages;
    engine::ColorLayer* window = openWindow(*this, windowColor, 590, 590, 25, 480);
    // A see-through window colour would leave the text unreadable over the map.
    if (windowColor.a <= 219) window->setOpacity(220);
    engine::Label* page = placeLabel(window, menuLabel(*this, "", 28), kRowTag, engine::Vec2(0, 1),
                                     engine::Vec2(10, window->getContentSize().height - 30));
    drawControlsPage(*this, page);
}

void Hud::sousaSelect(int code) {
    if (code != 2 && code != 6) return;
    // Wraps within pages 1 to 6, so code 2 on page 1 shows page 6.
    cursorIndex = menus::wrapStep(cursorIndex, code == 2 ? -1 : 1, 1, menus::kControlsPages);
    auto* page = menuWindow ? menuWindow->getChildByTag<engine::Label>(kRowTag) : nullptr;
    if (!page) return;
    soundEffect("se_item_cell.wav");
    drawControlsPage(*this, page);
}
