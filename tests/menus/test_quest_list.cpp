// The quest list in the first town: opened by the keeper's question, its ten
// quests with the cleared ones marked, and a quest started with an empty
// pouch while the pouch waits in its file; the quest's own moves of the pouch
// noted in the item ledger, and a start refused when the pouch cannot be stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "support/Harness.h"
#include "text/TextFormat.h"

namespace {

using testing_support::packTextf;

class QuestList : public menutest::MenuFixture {
protected:
    // The keeper's question answered yes.
    void openList() {
        for (size_t i = 1; i < hud().floorMonsters.size(); ++i) {
            if (hud().floorMonsters.at(i)->monsterKind == 1) hud().talkTargetIndex = static_cast<int>(i);
        }
        ASSERT_GT(hud().talkTargetIndex, 0) << "the first town has its keeper";
        scene().playerTalk();
        ASSERT_EQ(hud().uiMode, UiMode::TalkDialog84);
        run({"press 10"});
    }
    static std::vector<int> pouchIds() {
        std::vector<int> ids;
        for (const Item* item : hud().pouch) ids.push_back(item->itemId);
        return ids;
    }
    // Row label centres of the rows with a check mark beside them.
    static std::vector<int> checkedQuests() {
        std::vector<int> quests;
        for (engine::Node* child : hud().menuWindow->getChildren()) {
            const auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || sprite == hud().cursorSprite) continue;
            quests.push_back(static_cast<int>((486 - (sprite->getPositionY() + 18)) / 48) + 1);
        }
        std::sort(quests.begin(), quests.end());
        return quests;
    }
};

TEST_F(QuestList, TheKeepersYesOpensTenQuestsWithTheClearedOnesMarked) {
    inTown();
    hud().questRecordStore(3, 17);
    hud().questRecordStore(8, 1000);
    hud().questRecordStore(5, 0);  // stored, but 0 marks nothing
    openList();
    ASSERT_EQ(hud().uiMode, UiMode::QuestList);
    EXPECT_EQ(hud().menuState, MenuState::QuestList);
    EXPECT_EQ(hud().floorsInDungeon, 10);
    engine::ColorLayer* window = hud().menuWindow;
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getContentSize(), engine::Size(450, 500));
    EXPECT_EQ(window->getPosition(), engine::Vec2(160, 530));
    EXPECT_EQ(window->getTag(), 1);
    for (int r = 0; r < 10; ++r) {
        const engine::Label* row = labelIn(window, 100 + r);
        ASSERT_TRUE(row) << r;
        EXPECT_EQ(row->getString(), packTextf("text_219", r + 1));
        EXPECT_EQ(row->getPosition(), engine::Vec2(63, 486 - 48 * r));
    }
    EXPECT_EQ(checkedQuests(), (std::vector<int>{3, 8}));
    EXPECT_EQ(hud().cursorSprite->getPosition(), engine::Vec2(28, 467));
    const engine::Node* box = hud().menuBackLayer->getChildByTag(2);
    ASSERT_TRUE(box);
    EXPECT_EQ(textIn(box, 2), "1／1");
    EXPECT_EQ(shownButtons(), (std::vector<int>{2, 4, 6, 8, 9, 10, 11, 12}));

    run({"press 2"});
    EXPECT_EQ(hud().cursorIndex, 9) << "up on the first quest";
    EXPECT_EQ(hud().cursorSprite->getPosition(), labelIn(window, 109)->getPosition() + engine::Vec2(-35, -19));
    run({"press 4"});
    EXPECT_EQ(hud().pageIndex, 1) << "one page: the same page again";
    EXPECT_EQ(hud().cursorIndex, 0);
    EXPECT_EQ(checkedQuests(), (std::vector<int>{3, 8}));
    EXPECT_TRUE(hud().menuWindow->getChildByTag(80)) << "framed again";
    run({"press 8"});
    EXPECT_EQ(labelIn(hud().menuWindow, 109)->getString(), packTextf("text_219", 10));
    EXPECT_EQ(movesWhileHeld(6, 30, hud().cursorIndex), (std::vector<int>{0, 14, 19, 24, 29}))
        << "held down repeats as in every list";
    clearSounds();
    run({"press 11"});
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_FALSE(hud().menuBackLayer);
}

TEST_F(QuestList, QuestSevenStartsWithAnEmptyPouchAndTheTownKeepsThePouch) {
    inTown();
    run({"give 1100", "give 1200"});
    openList();
    run({"press 6", "press 6", "press 6", "press 6", "press 6", "press 6", "press 10"});
    EXPECT_EQ(hud().dungeonId, 70);
    EXPECT_EQ(hud().floorNumber, 7);
    EXPECT_TRUE(hud().pouch.empty());
    EXPECT_FALSE(hud().menuBackLayer);
    ASSERT_TRUE(h->stepUntilFloorShown());
    run({"turn", "pass", "turn", "check"});
    EXPECT_EQ(hud().dungeonId, 70);
    run({"relaunch", "wait 3", "tap 320 568", "wait 120"});
    EXPECT_TRUE(hud().inTown) << "a run in the quest dungeon is never saved";
    EXPECT_EQ(hud().dungeonId, 0);
    EXPECT_EQ(pouchIds(), (std::vector<int>{1100, 1200}));
}

// The retry leaves the quest's items with the floor built again: the ledger
// must be told, or it counts them as lost.
TEST_F(QuestList, TheQuestsMovesOfThePouchAreNotedInTheItemLedger) {
    inTown();
    run({"give 1100", "give 1200"});
    std::vector<std::pair<int, long>> notes;
    itemledger::Listener probe = itemledger::setListener(nullptr);
    itemledger::setListener([&](const itemledger::Event& e) {
        // The floors' own lists leave and arrive at every change: only the pouch's moves are of interest.
        if (e.reason != itemledger::Reason::Floor && e.change.items != 0) notes.emplace_back(e.itemId, e.change.items);
        if (probe) probe(e);
    });
    openList();
    run({"press 10"});
    ASSERT_TRUE(h->stepUntilFloorShown());
    EXPECT_EQ(notes, (std::vector<std::pair<int, long>>{{1100, -1}, {1200, -1}})) << "stored at the start";
    run({"turn", "pass", "turn", "give 1500", "pass", "turn"});
    notes.clear();
    run({"press 15", "press 2", "press 10", "wait 150", "turn"});
    EXPECT_EQ(hud().floorNumber, 1) << "the same quest again";
    EXPECT_EQ(notes, (std::vector<std::pair<int, long>>{{1500, -1}})) << "left behind by the retry";
    run({"check"});
    run({"give 1300", "pass", "turn"});
    notes.clear();
    run({"press 15", "press 6", "press 6", "press 6", "press 10", "wait 120", "press 11", "wait 120"});
    EXPECT_TRUE(hud().inTown);
    EXPECT_EQ(pouchIds(), (std::vector<int>{1100, 1200}));
    EXPECT_EQ(notes, (std::vector<std::pair<int, long>>{{1300, -1}, {1100, 1}, {1200, 1}}))
        << "the quest's item left behind, the stored pouch handed back";
    run({"pass", "check"});
    itemledger::setListener(probe);
}

// Emptied without its file written, the pouch would be gone at the quest's end.
TEST_F(QuestList, AStartWhosePouchCannotBeStoredIsRefused) {
    inTown();
    run({"give 1100", "give 1500 equip"});
    openList();
    const std::string folder = engine::FileUtils::getInstance().getWritablePath();
    // A folder that cannot be made: its parent is a file.
    const std::filesystem::path blocker = h->dataDir() / "blocker";
    std::ofstream(blocker) << "a file";
    engine::FileUtils::getInstance().setWritablePath((blocker / "saves").string());
    clearSounds();
    run({"press 10"});
    engine::FileUtils::getInstance().setWritablePath(folder);
    std::filesystem::remove(blocker);
    EXPECT_EQ(hud().uiMode, UiMode::QuestList);
    EXPECT_EQ(hud().dungeonId, 0);
    EXPECT_TRUE(hud().inTown);
    ASSERT_EQ(pouchIds(), (std::vector<int>{1100, 1500}));
    EXPECT_TRUE(hud().pouch.at(1)->isEquipped);
    EXPECT_TRUE(played("se_failed.wav"));
    EXPECT_TRUE(hud().menuBackLayer) << "the list stays for another try";
    run({"press 10"});
    EXPECT_EQ(hud().dungeonId, 70) << "with the folder back the quest starts";
    EXPECT_TRUE(hud().pouch.empty());
}

}  // namespace
