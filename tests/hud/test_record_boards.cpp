// The boards: money grouping, the layouts by board number, what the run
// record, the count board and the play statistics show from the counters of
// the user file with a pinned clock, and what they store.

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/BoardLayoutTable.h"
#include "hud/HudScreenFixture.h"
#include "hud/RecordBoards.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "text/LocalizedString.h"

namespace {

struct CommaCase {
    int value;
    const char* text;
};

// The values sit where grouping tends to slip. 999 and 1000 straddle the first comma, 100000 has a
// digit count divisible by three and so invites a comma in front, and -999 must not count its sign
// as a digit. INT_MIN has no positive int counterpart, so code that simply negates its argument
// fails on that row.
constexpr CommaCase kCommas[] = {
    {0, "0"},
    {7, "7"},
    {999, "999"},
    {1000, "1,000"},
    {100000, "100,000"},
    {1234567, "1,234,567"},
    {-1000, "-1,000"},
    {-999, "-999"},
    {INT_MAX, "2,147,483,647"},
    {INT_MIN, "-2,147,483,648"},
};

TEST(CommaGrouping, GroupsThreeDigitsFromTheRightWithoutALeadingComma) {
    for (const CommaCase& c : kCommas) EXPECT_EQ(Hud::convertCommaSeparatedNumber(c.value), c.text) << c.value;
}

// The layouts written out again row by row: W, H, X, Y, M, F, text, window (user = -1).
struct LayoutCase {
    int board;
    int w, h, x, y, m, f;
    int text[3];
    // A first value of -1 stands for the user's own window colour; the other three numbers are
    // then fillers that no check reads.
    int window[4];
};

// Boards on both sides of each range boundary are listed: 99 and 100, 999 and 1000, 9998 and 9999.
// The pairs 105/107 and 1000/1001 show that a board with its own layout leaves its neighbours on
// the range's layout, while -3 shows that numbers below 1 share the first one.
constexpr LayoutCase kLayouts[] = {
    {-3, 590, 460, 25, 550, 65, 30, {255, 255, 255}, {30, 30, 30, 225}},
    {1, 590, 460, 25, 550, 65, 30, {255, 255, 255}, {30, 30, 30, 225}},
    {99, 590, 460, 25, 550, 65, 30, {255, 255, 255}, {30, 30, 30, 225}},
    {100, 590, 590, 25, 480, 65, 28, {255, 255, 255}, {20, 10, 0, 225}},
    {105, 300, 200, 160, 690, 65, 40, {255, 255, 255}, {25, 10, 0, 235}},
    {106, 150, 100, 250, 820, 30, 30, {255, 255, 255}, {30, 0, 30, 235}},
    {107, 590, 590, 25, 480, 65, 28, {255, 255, 255}, {20, 10, 0, 225}},
    {999, 590, 590, 25, 480, 65, 28, {255, 255, 255}, {20, 10, 0, 225}},
    {1000, 490, 575, 75, 490, 65, 30, {100, 170, 255}, {-1, 0, 0, 0}},
    {1001, 590, 590, 25, 480, 65, 28, {255, 255, 255}, {-1, 0, 0, 0}},
    {1005, 490, 215, 75, 680, 65, 30, {255, 255, 255}, {-1, 0, 0, 0}},
    {9998, 590, 590, 25, 480, 65, 28, {255, 255, 255}, {-1, 0, 0, 0}},
    {9999, 490, 535, 75, 500, 30, 30, {222, 222, 222}, {0, 0, 0, 235}},
};

TEST(BoardLayouts, RangesFirstThenBoardsOfTheirOwn) {
    for (const LayoutCase& c : kLayouts) {
        const boards::Layout l = boards::layoutFor(c.board);
        SCOPED_TRACE(c.board);
        EXPECT_EQ(l.width, c.w);
        EXPECT_EQ(l.height, c.h);
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.y, c.y);
        EXPECT_EQ(l.topMargin, c.m);
        EXPECT_EQ(l.fontSize, c.f);
        EXPECT_EQ(l.textColour.r, c.text[0]);
        EXPECT_EQ(l.textColour.g, c.text[1]);
        EXPECT_EQ(l.textColour.b, c.text[2]);
        EXPECT_EQ(l.userWindowColour, c.window[0] == -1);
        // With the user's colour in force the table's windowColour is not compared here; the
        // checksum test below still covers those numbers.
        if (c.window[0] != -1) {
            EXPECT_EQ(l.windowColour.r, c.window[0]);
            EXPECT_EQ(l.windowColour.g, c.window[1]);
            EXPECT_EQ(l.windowColour.b, c.window[2]);
            EXPECT_EQ(l.windowColour.a, c.window[3]);
        }
    }
}

// Reduces the whole layout table to one number, so a change to a row that the cases above do not
// list still shows. A deliberate edit of the table needs a new expected sum.
TEST(BoardLayouts, TableChecksum) {
    long long sum = 0;
    long long weight = 1;
    for (const boards::LayoutRow& row : boards::kLayoutRows) {
        const boards::Layout& l = row.layout;
        // The order of this list is part of the checksum: moving a field gives it another weight
        // and changes the sum even when the table is the same.
        for (long long v : {static_cast<long long>(row.highest), static_cast<long long>(l.width),
                            static_cast<long long>(l.height), static_cast<long long>(l.x),
                            static_cast<long long>(l.y), static_cast<long long>(l.topMargin),
                            static_cast<long long>(l.fontSize), static_cast<long long>(l.textColour.r),
                            static_cast<long long>(l.textColour.g), static_cast<long long>(l.textColour.b),
                            static_cast<long long>(l.userWindowColour), static_cast<long long>(l.windowColour.r),
                            static_cast<long long>(l.windowColour.g), static_cast<long long>(l.windowColour.b),
                            static_cast<long long>(l.windowColour.a)}) {
            sum += v * weight;
            // Weights run 1, 2, 3 up to 97 and then start again at 1 (97 % 97 + 1). Because
            // neighbours differ in weight, swapping two unequal adjacent values changes the sum,
            // which a plain total would miss.
            weight = weight % 97 + 1;
        }
    }
    EXPECT_EQ(sum, 1857448);
}

struct ClockCase {
    long long stored, now, last, total, hours, minutes, seconds;
};

// Second row: 3600 stored plus 1061 - 1000 = 61 elapsed gives 3661, or 1:01:01. The last two rows
// would pass 99999999 and are held there; that cap splits into 27777 hours (99997200 s) with 2799
// s left, which is 46 minutes and 39 seconds.
constexpr ClockCase kClocks[] = {
    {0, 100, 100, 0, 0, 0, 0},
    {3600, 1061, 1000, 3661, 1, 1, 1},
    {0, 1000, 2000, 0, 0, 0, 0},  // a clock set back books nothing
    {99999999, 2000, 1000, 99999999, 27777, 46, 39},
    {99999990, 1000, 0, 99999999, 27777, 46, 39},
};

// The booked total is fed straight into the split, so the hours, minutes and seconds are checked
// on the capped value and not on the raw sum.
TEST(PlayTime, BookedSecondsStayBetweenZeroAndTheCap) {
    for (const ClockCase& c : kClocks) {
        const long long total = boards::bookedPlayTime(c.stored, c.now, c.last);
        EXPECT_EQ(total, c.total) << c.stored;
        const boards::PlayClock clock = boards::splitPlayTime(total);
        EXPECT_EQ(clock.hours, c.hours);
        EXPECT_EQ(clock.minutes, c.minutes);
        EXPECT_EQ(clock.seconds, c.seconds);
    }
}

// Fixture for boards opened on the HUD of the base class. Tests first fill the user file, the HUD
// fields and the unit and item lists, then call keijibanOpen, and afterwards inspect the window's
// direct children or read the file back.
class Boards : public hudtest::HudScreen {
protected:
    void SetUp() override {
        HudScreen::SetUp();
        savedTime_ = saveTime;
        // saveTime is a global from which the boards measure elapsed play time. Starting it at the
        // pinned clock makes the elapsed time zero unless a test moves it back.
        saveTime = static_cast<int>(kPinnedEpoch);
    }
    void TearDown() override {
        if (hud->menuBackLayer) hud->menuBackLayer->removeFromParent();
        // The pointer is cleared along with the removal so that nothing later reaches a detached
        // board through it. The board and both lists go before the base class tears down its part.
        hud->menuBackLayer = nullptr;
        hud->floorMonsters.clear();
        hud->pouch.clear();
        // The global outlives the fixture, so its former value is put back for the tests that
        // follow.
        saveTime = savedTime_;
        HudScreen::TearDown();
    }

    // Writes each value as given, with no scrambling here. Callers pass the play time total as
    // plain digits and the other counters through scrambled().
    void storeCounters(const std::vector<std::pair<const char*, std::string>>& values) {
        for (const auto& [key, value] : values) hud->userSave(key, value);
    }
    static std::string scrambled(int v) { return Hud::scrambledText(v); }

    // Read from the HUD on each call, so after another keijibanOpen it gives the current window.
    // The helpers below dereference it and need a board to be open.
    engine::ColorLayer* window() const { return hud->menuWindow; }
    // Labels of the window, in the order they were added.
    std::vector<engine::Label*> labels() const {
        // Only direct children are looked at. A label attached to a picture, such as a companion's
        // level, is not in this list.
        std::vector<engine::Label*> out;
        for (engine::Node* child : window()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
        }
        return out;
    }
    // Needs the whole text to match and returns the first hit, or null if there is none, so a test
    // can check the text merely by checking the pointer.
    engine::Label* labelWithText(const std::string& text) const {
        for (engine::Label* label : labels()) {
            if (label->getString() == text) return label;
        }
        return nullptr;
    }
    // Direct children again: the weapon and shield attached to the hero's picture do not raise
    // this count.
    std::vector<engine::Sprite*> pictures() const {
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : window()->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) out.push_back(sprite);
        }
        return out;
    }
    // Parses the file anew on each call, so it proves that a value was written out and not just
    // held in a field. A missing key gives an empty string.
    std::string stored(const char* key) const {
        engine::ValueMap map = engine::FileUtils::getInstance().getValueMapFromFile(hud->savePath(savefiles::kUserFile));
        return map.count(key) ? map[key].asString() : std::string();
    }
    // Appends to the floor's list, where order matters: tests that need a hero add it first, and
    // companions are shown in the order they were added.
    Enemy* addUnit(int kind, bool isFriend, int level = 1) {
        Enemy* unit = Enemy::createEnemy(kind);
        unit->isFriend = isFriend;
        unit->unitLevel = level;
        hud->floorMonsters.pushBack(unit);
        return unit;
    }
    Item* addWorn(int itemId, int curse = 0) {
        Item* item = Item::createItem(itemId, engine::Vec2());
        item->isEquipped = true;
        item->curseState = curse;
        // Starts at 2 so that the change to 0 made by opening the run record can be seen.
        item->identifyState = 2;
        hud->pouch.pushBack(item);
        return item;
    }

    int savedTime_ = 0;
};

TEST_F(Boards, WindowTakesItsLayoutAndMainTextFromTheBoardNumber) {
    struct Case {
        int board;
        float w, h, x, y, mainY;
    };
    // mainY is the window height less the layout's top margin: 460 - 65 = 395 for board 1, and 100
    // - 30 = 70 for board 106, which has the smaller margin. Board 103 has no layout of its own
    // and takes that of its range.
    for (const Case& c : {Case{1, 590, 460, 25, 550, 395}, Case{105, 300, 200, 160, 690, 135},
                          Case{106, 150, 100, 250, 820, 70}, Case{103, 590, 590, 25, 480, 525}}) {
        hud->keijibanOpen(c.board);
        SCOPED_TRACE(c.board);
        ASSERT_TRUE(hud->menuBackLayer && window());
        EXPECT_EQ(hud->menuBackLayer->getParent(), hud);
        EXPECT_EQ(hud->menuBackLayer->getLocalZOrder(), 10);
        EXPECT_EQ(window()->getContentSize().width, c.w);
        EXPECT_EQ(window()->getContentSize().height, c.h);
        EXPECT_EQ(window()->getPosition(), engine::Vec2(c.x, c.y));
        EXPECT_TRUE(window()->getChildByTag(80)) << "no frame";
        auto* main = window()->getChildByTag<engine::Label>(100);
        ASSERT_TRUE(main);
        EXPECT_EQ(main->getString(), testing_support::packText(stringf("sekiban_%d", c.board)));
        EXPECT_EQ(main->getPosition(), engine::Vec2(5, c.mainY));
        // The anchor is the top left corner, so the y checked above is the upper edge of the text
        // and longer texts grow downwards.
        EXPECT_EQ(main->getAnchorPoint(), engine::Vec2(0, 1));
        EXPECT_EQ(labels().size(), 1u) << "a sign has only its text";
    }
}

TEST_F(Boards, OpeningASecondBoardReplacesTheFirst) {
    hud->keijibanOpen(1);
    engine::Node* first = hud->menuBackLayer;
    hud->keijibanOpen(101);
    EXPECT_EQ(first->getParent(), nullptr);
    int boards = 0;
    // This loop recognises only the current layer, which must be attached exactly once; that the
    // old one is gone is shown by its null parent above.
    for (engine::Node* child : hud->getChildren()) boards += child == hud->menuBackLayer ? 1 : 0;
    EXPECT_EQ(boards, 1);
}

TEST_F(Boards, StatisticsShowTheStoredCountersAndBookThePlayTime) {
    storeCounters({{userkeys::kPlayTimeTotal, "7200"},
                   {userkeys::kRunCount, scrambled(12)},
                   {userkeys::kKillCount, scrambled(345)},
                   {userkeys::kTheftCount, scrambled(2)},
                   {userkeys::kDeathCount, scrambled(9)},
                   {userkeys::kRareFindCount, scrambled(1)}});
    hud->killCount = 99999;  // the board reads the file, not the field
    // Ninety seconds before the pinned clock, so 7200 becomes 7290. That is 2 h 1 min 30 s, and
    // the values column gets only the 2 and the 1.
    saveTime = static_cast<int>(kPinnedEpoch - 90);
    hud->keijibanOpen(9999);
    EXPECT_EQ(stored(userkeys::kPlayTimeTotal), "7290");
    // Booking also moves the starting point up to now; otherwise the next opening would count the
    // same seconds again.
    EXPECT_EQ(saveTime, kPinnedEpoch);
    EXPECT_TRUE(labelWithText(testing_support::packText("text_296")));
    engine::Label* values = labelWithText(testing_support::packTextf("text_297", 2, 1, 12, 345, 2, 9, 1));
    ASSERT_TRUE(values) << "values column";
    EXPECT_EQ(values->getPosition(), engine::Vec2(490 / 2 + 25, 535 - 120));
    EXPECT_EQ(values->getLineSpacing(), 10);

    // A second opening 30 s later books only those 30 s.
    hud->menuBackLayer->removeFromParent();
    hud->menuBackLayer = nullptr;
    platform::pinClock(kPinnedEpoch + 30);
    hud->keijibanOpen(9999);
    // 7290 + 30. Had saveTime stayed at its old value, the second opening would have added 120 s
    // and stored 7410.
    EXPECT_EQ(stored(userkeys::kPlayTimeTotal), "7320");
}

TEST_F(Boards, StatisticsStopAtTheCap) {
    storeCounters({{userkeys::kPlayTimeTotal, "99999999"}});
    saveTime = static_cast<int>(kPinnedEpoch - 5000);
    hud->keijibanOpen(9999);
    EXPECT_EQ(stored(userkeys::kPlayTimeTotal), "99999999");
    // The counters were never stored in this test, so the five numbers after hours and minutes
    // read as zero.
    EXPECT_TRUE(labelWithText(testing_support::packTextf("text_297", 27777, 46, 0, 0, 0, 0, 0)));
}

TEST_F(Boards, RunRecordShowsTimeCauseAndRevealedEquipment) {
    storeCounters({{userkeys::kRunCount, scrambled(4)},
                   {userkeys::kRunPlayTime, scrambled(3600)},
                   {userkeys::kMarkedMonsterKind, scrambled(17)}});
    saveTime = static_cast<int>(kPinnedEpoch - 125);
    // The kind is set both in the file and in the field, because opening the record has to clear
    // both.
    hud->markedMonsterKind = 17;
    hud->dungeonId = 2;
    hud->floorNumber = 7;
    hud->inTown = false;
    hud->runEndCause = "fell to a trap";
    addUnit(0, true, 5);
    // The shield comes first in the pouch; the weapon's abilities keep row 0.
    Item* shield = addWorn(1600, 1);
    Item* sword = addWorn(1500);
    sword->abilitySlotCount = 2;
    sword->abilitySlots[0] = 1700;
    Item* unworn = Item::createItem(1501, engine::Vec2());
    unworn->identifyState = 2;
    hud->pouch.pushBack(unworn);

    hud->keijibanOpen(1000);
    EXPECT_EQ(hud->markedMonsterKind, 0);
    EXPECT_EQ(stored(userkeys::kMarkedMonsterKind), Hud::angou("0"));
    EXPECT_TRUE(labelWithText(testing_support::packTextf("text_153", 4, 1, 2, 5))) << "run 4, 1:02:05";
    EXPECT_TRUE(labelWithText(testing_support::packTextf("text_154", testing_support::packText("dungeon_2"), hud->kaiRet(), "fell to a trap")));
    // The expected names are built after the board is open, when both worn items already have
    // identifyState 0. Building them earlier would name the items in their previous state.
    const std::string shieldLine = stringf("%s:%s", testing_support::packText("word_128"), hud->nameItem(shield));
    // The weapon's line comes before the shield's although the pouch holds them the other way
    // round; the third place stays empty as nothing else is worn.
    engine::Label* gear = labelWithText(testing_support::packTextf("text_155", hud->nameItem(sword), shieldLine, ""));
    ASSERT_TRUE(gear);
    // Three lines on the rows their ability lines sit on (spacing 20 under the
    // board font's own lines), the last one clear of the window's frame.
    const float spacing = gear->getLineSpacing();
    EXPECT_LE(spacing, 20);
    // Three lines have only two gaps between them, so one more spacing is added to the height
    // before dividing by three. The result is the distance from one line to the next, 58, the same
    // step as between the ability rows below.
    EXPECT_NEAR((gear->getContentSize().height + spacing) / 3, 58, 0.5);
    EXPECT_GE(gear->getPositionY() - gear->getContentSize().height, 4) << "the last line runs over the frame";
    EXPECT_EQ(sword->identifyState, 0);
    EXPECT_EQ(shield->identifyState, 0);
    EXPECT_EQ(unworn->identifyState, 2) << "only worn equipment is revealed";

    std::vector<engine::Node*> abilityLines;
    for (engine::Node* child : window()->getChildren())
        if (child->getTag() == 2) abilityLines.push_back(child);
    // One line for each worn item; the unworn sword adds none.
    ASSERT_EQ(abilityLines.size(), 2u);
    // Lines are added in pouch order, hence the shield at index 0, but the row follows the kind of
    // equipment: 165 for the weapon and 58 lower, 107, for the shield.
    EXPECT_EQ(abilityLines[0]->getPosition(), engine::Vec2(60, 575 - 410 - 58)) << "shield row";
    EXPECT_EQ(abilityLines[1]->getPosition(), engine::Vec2(60, 575 - 410)) << "weapon row";
    EXPECT_EQ(abilityLines[1]->getOpacity(), 180);

    // The heading and the main text, both tagged 100.
    int tagged = 0;
    for (engine::Node* child : window()->getChildren()) tagged += child->getTag() == 100 ? 1 : 0;
    EXPECT_EQ(tagged, 2);
    ASSERT_EQ(pictures().size(), 1u);
    engine::Sprite* player = pictures()[0];
    EXPECT_EQ(player->getPosition(), engine::Vec2(70, 575 - 106));
    EXPECT_EQ(player->getScale(), 2.0f);
    EXPECT_EQ(player->getChildren().size(), 2u) << "weapon and shield on the player";
}

TEST_F(Boards, TheHerosPictureOnTheRecordCoversNoText) {
    hud->runEndCause = "fell";
    addUnit(0, true);
    hud->keijibanOpen(1000);
    ASSERT_EQ(pictures().size(), 1u);
    const engine::Sprite* hero = pictures()[0];
    const engine::Size picture(hero->getContentSize().width * hero->getScaleX(),
                               hero->getContentSize().height * hero->getScaleY());
    // Content size ignores scale, so it is multiplied first, and the anchor's share is then taken
    // off the position to find the lower left corner. A picture 50 wide at scale 2 with anchor 0.5
    // would start 50 left of its position.
    const engine::Rect heroRect(hero->getPositionX() - picture.width * hero->getAnchorPoint().x,
                                hero->getPositionY() - picture.height * hero->getAnchorPoint().y, picture.width,
                                picture.height);
    for (const engine::Label* label : labels()) {
        const engine::Size size(label->getContentSize().width * label->getScaleX(),
                                label->getContentSize().height * label->getScaleY());
        if (size.width <= 0) continue;  // nothing drawn
        // Hero and labels are children of the same window, so their rectangles share one
        // coordinate system and can be compared directly.
        const engine::Rect rect(label->getPositionX() - size.width * label->getAnchorPoint().x,
                                label->getPositionY() - size.height * label->getAnchorPoint().y, size.width,
                                size.height);
        EXPECT_FALSE(rect.intersectsRect(heroRect)) << "the hero is drawn over \"" << label->getString() << "\"";
    }
}

TEST_F(Boards, RunRecordTimeStopsAtTheCap) {
    storeCounters({{userkeys::kRunPlayTime, scrambled(99999999)}});
    saveTime = static_cast<int>(kPinnedEpoch - 100);
    addUnit(0, true);
    hud->keijibanOpen(1000);
    // 99999999 + 100 is held at the cap and shown as 27777:46:39. The leading 0 is the run count,
    // which was not stored.
    EXPECT_TRUE(labelWithText(testing_support::packTextf("text_153", 0, 27777, 46, 39)));
    EXPECT_EQ(stored(userkeys::kRunPlayTime), scrambled(99999999)) << "the record books nothing";
}

TEST_F(Boards, PartyOfSixShowsFourPictures) {
    addUnit(0, true);
    addUnit(12, false);  // a monster of the floor is no companion
    // With the hero these five make the party of six. Levels are 10 plus the kind, so a level
    // shown on a picture tells which unit it belongs to.
    for (int kind : {3, 4, 5, 6, 8}) addUnit(kind, true, 10 + kind);
    hud->keijibanOpen(1000);
    std::vector<engine::Sprite*> shown = pictures();
    // The hero and the first three companions; the monster and the last two companions get no
    // picture.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1]->getPosition(), engine::Vec2(490 / 2 + 110 - 50, 575 - 40));
    // Companions stand 60 apart: the first at 245 + 110 - 50 = 305, the third two steps on at 425.
    EXPECT_EQ(shown[3]->getPosition(), engine::Vec2(490 / 2 + 230 - 50, 575 - 40));
    EXPECT_EQ(shown[1]->getScale(), 1.75f);
    auto* level = dynamic_cast<engine::Label*>(shown[1]->getChildren().at(0));
    ASSERT_TRUE(level);
    // Kind 3 at level 10 + 3, which confirms that the first companion follows the hero directly.
    // Its label hangs on the picture, so labelWithText would not find it.
    EXPECT_EQ(level->getString(), "Lv13");
    EXPECT_TRUE(labelWithText(testing_support::packText("word_63")));
}

TEST_F(Boards, CountBoardShowsTheRunAndTheFloor) {
    storeCounters({{userkeys::kRunCount, scrambled(3)}});
    hud->dungeonId = 70;
    hud->floorNumber = 4;
    hud->inTown = false;
    hud->runEndCause = "cleared";
    hud->keijibanOpen(1005);
    engine::Label* runs = labelWithText(testing_support::packTextf("text_295", 3));
    ASSERT_TRUE(runs);
    // Offsets are taken from the right and top edges of the 490 by 215 window, giving (460, 185).
    EXPECT_EQ(runs->getPosition(), engine::Vec2(490 - 30, 215 - 30));
    engine::Label* where = labelWithText(testing_support::packTextf("text_154", testing_support::packText("dungeon_70"), hud->kaiRet(), "cleared"));
    ASSERT_TRUE(where);
    EXPECT_EQ(where->getPosition(), engine::Vec2(490 / 2, 215 - 104));
}

TEST_F(Boards, MissingUserFileReadsZeroEverywhere) {
    // Removed after the fixture's setup and before the board opens, so the board has to cope with
    // no file at all and show a run count of 0.
    std::filesystem::remove(hud->savePath(savefiles::kUserFile));
    hud->keijibanOpen(1005);
    EXPECT_TRUE(labelWithText(testing_support::packTextf("text_295", 0)));
}

}  // namespace
