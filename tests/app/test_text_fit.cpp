// The pack's texts fit the windows that show them at the design size: every
// label of the save popup and the repair steps inside the popup's frame, the
// dialog prompts inside the message window, and the answers on their buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HelloWorld.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "hud/DialogTable.h"
#include "hud/Hud.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

using testing_support::Harness;

namespace {

constexpr float kFrame = 4;  // the width of the frame textBoxWaku draws

HelloWorld* title() {
    auto* scene = engine::Director::getInstance().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<HelloWorld*>(scene->getChildren().front()) : nullptr;
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
    if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label);
    for (engine::Node* child : node->getChildren()) collectLabels(child, out);
}

// Every visible text of the open popup lies inside its frame.
void expectInsidePopup(const char* step) {
    SCOPED_TRACE(step);
    HelloWorld* layer = title();
    ASSERT_TRUE(layer && layer->titlePopup);
    engine::Rect popup = worldBox(layer->titlePopup);
    std::vector<engine::Label*> labels;
    collectLabels(layer->titlePopup, labels);
    ASSERT_FALSE(labels.empty());
    for (engine::Label* label : labels) {
        if (!label->isVisible() || label->getString().empty()) continue;
        engine::Rect box = worldBox(label);
        EXPECT_GE(box.getMinX(), popup.getMinX() + kFrame) << label->getString();
        EXPECT_LE(box.getMaxX(), popup.getMaxX() - kFrame) << label->getString();
        // A line's box holds the font's leading above the letters: it may reach the frame, not pass it.
        EXPECT_GE(box.getMinY(), popup.getMinY() + kFrame) << label->getString();
        EXPECT_LE(box.getMaxY(), popup.getMaxY()) << label->getString();
    }
}

float textWidth(const std::string& key, float size) {
    engine::Label* label = engine::Label::createWithTTF(testing_support::packText(key), "PixelMplus12-Regular.ttf", size);
    return label->getContentSize().width;
}

}  // namespace

TEST(TextFit, TheSavePopupAndEveryRepairStepKeepTheirTextsInsideTheFrame) {
    Harness h;
    h.step(90);
    HelloWorld* layer = title();
    ASSERT_NE(layer, nullptr);
    layer->tapBtnSaveOpen();
    h.step(1);
    expectInsidePopup("save popup");
    const char* steps[] = {"repair step 1", "repair step 2", "repair step 3", "repair done"};
    layer->titlePopup->removeFromParentAndCleanup(true);
    layer->titlePopup = nullptr;
    layer->repairStep = 0;
    for (const char* step : steps) {
        if (layer->titlePopup) {
            layer->titlePopup->removeFromParentAndCleanup(true);
            layer->titlePopup = nullptr;
        }
        layer->tapKikan();
        h.step(1);
        expectInsidePopup(step);
    }
}

TEST(TextFit, DialogPromptsFitTheMessageWindowAndAnswersTheirButtons) {
    Harness h;
    h.step(90);
    title()->tapStart();
    h.step(120);
    Hud* hud = Hud::getInstance();
    ASSERT_TRUE(hud->messageWindow && hud->padPanel);
    // The message label starts 16 points in; three lines of size 32 fill the window.
    const float lineRoom = hud->messageWindow->getContentSize().width - 16 - kFrame;
    std::vector<std::string> prompts = {"text_188", "text_147", "text_148"};
    // The third answer, and the pad captions with their alternates (buttons 11 to 18).
    std::vector<std::string> answers = {"word_27", "word_3", "word_4",  "word_5",  "word_6",
                                        "word_53", "word_63", "word_122", "word_147"};
    for (const dialogtable::Row& row : dialogtable::kRows) {
        if (row.prompt && *row.prompt) prompts.push_back(row.prompt);
        for (const char* a : {row.confirm, row.cancel}) {
            if (a && *a) answers.push_back(a);
        }
    }
    for (const std::string& key : prompts) {
        engine::Label* label =
            engine::Label::createWithTTF(testing_support::packText(key), "PixelMplus12-Regular.ttf", 32);
        label->setLineSpacing(2);
        EXPECT_LE(label->getContentSize().width, lineRoom) << key << ": " << testing_support::packText(key);
        EXPECT_LE(label->getContentSize().height, hud->messageWindow->getContentSize().height - 10 - kFrame)
            << key;
    }
    // The answers sit on buttons 10, 11 and 12; the narrowest button sets the room.
    float buttonRoom = 1e9f;
    for (int b = 10; b <= 18; ++b) {
        if (b == 16 || b == 17) continue;  // the arrows carry no words
        engine::Node* button = hud->padPanel->getChildByTag(b);
        ASSERT_NE(button, nullptr);
        buttonRoom = std::min(buttonRoom, button->getContentSize().width * button->getScaleX() - 2 * kFrame);
    }
    for (const std::string& key : answers) {
        EXPECT_LE(textWidth(key, 32), buttonRoom) << key << ": " << testing_support::packText(key);
    }
}
