// Pop-up texts and the colour codes: size, colour and motion by kind under
// every pop-up option, the warp picture, and random colours that never move
// the game's own rolls.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "scene/GameScene.h"
#include "scene/PopUpNodes.h"
#include "scene/PopUpRules.h"
#include "support/SceneStage.h"

namespace {

using engine::Color3B;

// ------------------------------------------------------------------ colours

struct ColourCase {
    // Code handed to popup::colorOf(); the table also holds negative and unlisted codes, which
    // must come out white.
    int kind;
    Color3B rgb;
};

// Codes 17 and 18 are left out because their colours are drawn at random and have tests of their
// own. The white rows include the neighbours of coloured runs, such as 1399 and 1408 on either
// side of 1400 to 1407, to catch a range that reaches one too far.
constexpr ColourCase kColours[] = {
    {1, {100, 200, 255}},   {24, {100, 200, 255}},  {1904, {100, 200, 255}},
    {2, {255, 255, 55}},    {12, {255, 255, 55}},   {21, {255, 255, 55}},   {1902, {255, 255, 55}},
    {1404, {255, 255, 55}}, {3, {200, 210, 255}},   {1913, {200, 210, 255}}, {4, {255, 55, 20}},
    {13, {255, 55, 20}},    {1903, {255, 55, 20}},  {5, {140, 140, 140}},   {6, {185, 185, 185}},
    {7, {255, 85, 55}},     {8, {5, 255, 85}},      {9, {5, 255, 85}},      {10, {185, 185, 255}},
    {11, {255, 0, 255}},    {22, {255, 0, 255}},    {1901, {255, 0, 255}},  {14, {155, 205, 255}},
    {16, {205, 40, 255}},   {20, {255, 105, 195}},  {1400, {255, 55, 55}},  {1401, {105, 125, 255}},
    {1402, {55, 255, 155}}, {1403, {205, 145, 105}}, {1405, {105, 235, 255}}, {1406, {195, 195, 205}},
    {1407, {165, 155, 155}}, {1908, {255, 180, 77}}, {1911, {20, 10, 10}},
    // everything else is white
    {0, {255, 255, 255}},    {15, {255, 255, 255}},  {19, {255, 255, 255}},  {23, {255, 255, 255}},
    {25, {255, 255, 255}},   {1399, {255, 255, 255}}, {1408, {255, 255, 255}}, {1900, {255, 255, 255}},
    {1905, {255, 255, 255}}, {1907, {255, 255, 255}}, {1909, {255, 255, 255}}, {1910, {255, 255, 255}},
    {1912, {255, 255, 255}}, {1914, {255, 255, 255}}, {-1, {255, 255, 255}},  {-17, {255, 255, 255}},
};

// Stands in as the draw source wherever no draw may happen. The failure it adds is not fatal, so
// it returns 0 and the remaining codes are still checked.
uint32_t noDraw() {
    ADD_FAILURE() << "a fixed colour drew a random number";
    return 0;
}

TEST(ColourCodes, EveryCodeGivesItsColourAndUnknownCodesWhite) {
    for (const ColourCase& c : kColours) {
        EXPECT_EQ(popup::colorOf(c.kind, noDraw), c.rgb) << c.kind;
    }
}

// A draw source that hands out the given values in order.
std::function<uint32_t()> drawsOf(std::vector<uint32_t> values) {
    // The position is shared because a std::function may be copied; with a plain counter, each
    // copy would start again at the first value. Asking for more values than were given makes at()
    // throw, which fails the test.
    auto next = std::make_shared<size_t>(0);
    return [values, next]() { return values.at((*next)++); };
}

TEST(ColourCodes, RandomCodesTakeOneDrawPerChannelInTheOrderRedGreenBlue) {
    // Code 17 takes each draw modulo 255: 254 stays 254, 255 wraps to 0 and 300 gives 45. Unequal
    // values also show the channel order.
    EXPECT_EQ(popup::colorOf(17, drawsOf({254, 255, 300})), Color3B(254, 0, 45));
    // The largest draw is an exact multiple of 255, so red is 0 here.
    EXPECT_EQ(popup::colorOf(17, drawsOf({0xffffffffu, 510, 1})), Color3B(0xffffffffu % 255, 0, 1));
    // Code 18 gives 100 plus the draw modulo 55: 0 gives 100, 54 gives the top value 154 and 55
    // wraps back to 100.
    EXPECT_EQ(popup::colorOf(18, drawsOf({0, 54, 55})), Color3B(100, 154, 100));
    // 110 wraps to 100, 1 gives 101, and the largest draw leaves 25 and so gives 125.
    EXPECT_EQ(popup::colorOf(18, drawsOf({110, 1, 0xffffffffu})), Color3B(100, 101, 100 + 0xffffffffu % 55));
}

TEST(ColourCodes, RandomColoursStayInRangeAndLeaveTheGamesRollsAlone) {
    // Notes the first roll after seed 42, then seeds again. If the 400 colours below took even one
    // roll from the game's generator, the last check would see a later number.
    platform::seedRandom(42);
    const uint32_t first = platform::random32();
    platform::seedRandom(42);
    for (int i = 0; i < 200; ++i) {
        const Color3B any = GameScene::color3Ret(17);
        EXPECT_LE(any.r, 254);
        EXPECT_LE(any.g, 254);
        EXPECT_LE(any.b, 254);
        const Color3B pale = GameScene::color3Ret(18);
        for (uint8_t c : {pale.r, pale.g, pale.b}) {
            EXPECT_GE(c, 100);
            EXPECT_LE(c, 154);
        }
    }
    EXPECT_EQ(platform::random32(), first);
}

// ----------------------------------------------------------- pop-up styles

struct StyleCase {
    // The pop-up's kind and the player's option: 0 is off, 1 small, 2 smaller, and other values
    // count as full.
    int kind, setPopup;
    bool shown;
    // The colour is given as a kind for popup::colorOf(), not as a colour. It equals the pop-up's
    // own kind unless the size was capped, when it becomes 0 for white.
    int size, colourKind;
    popup::Motion motion;
};

using popup::Motion;
// Some kinds appear under several options to show where the caps bite. Kind 21 has size 28: full
// and small leave it alone, since 28 is not above 30, but smaller cuts it to 27 and turns it
// white.
constexpr StyleCase kStyles[] = {
    // the option off: nothing for any kind
    {0, 0, false, 36, 0, Motion::Jump},
    {9, 0, false, 36, 0, Motion::Jump},
    {8, 0, false, 36, 0, Motion::Jump},
    // full: sizes by kind
    {0, 3, true, 36, 0, Motion::Jump},
    {1, 3, true, 26, 1, Motion::Jump},
    {5, 3, true, 26, 5, Motion::Jump},
    {6, 3, true, 28, 6, Motion::Jump},
    {8, 3, true, 28, 8, Motion::Jump},
    {9, 3, true, 26, 9, Motion::Rise},
    {10, 3, true, 26, 10, Motion::Jump},
    {11, 3, true, 36, 11, Motion::Jump},
    {12, 3, true, 44, 12, Motion::Jump},
    {13, 3, true, 44, 13, Motion::Jump},
    {14, 3, true, 40, 14, Motion::Jump},
    {15, 3, true, 36, 15, Motion::Jump},
    {16, 3, true, 28, 16, Motion::Jump},
    {17, 3, true, 36, 17, Motion::Jump},
    {19, 3, true, 18, 19, Motion::Jump},
    {21, 3, true, 28, 21, Motion::Jump},
    {22, 3, true, 36, 22, Motion::Jump},
    {23, 3, true, 28, 23, Motion::Jump},
    {1406, 3, true, 38, 1406, Motion::Jump},
    {1908, 3, true, 24, 1908, Motion::Jump},
    {-4, 3, true, 36, -4, Motion::Jump},
    {1909, 7, true, 36, 1909, Motion::Jump},  // any other option is full
    {12, -1, true, 44, 12, Motion::Jump},
    // small: above 30 becomes 30 and white, but healing keeps its green
    {14, 1, true, 30, 0, Motion::Jump},
    {0, 1, true, 30, 0, Motion::Jump},
    {8, 1, true, 28, 8, Motion::Jump},
    {2, 1, true, 26, 2, Motion::Jump},
    {21, 1, true, 28, 21, Motion::Jump},
    {17, 1, true, 30, 0, Motion::Jump},
    {9, 1, true, 26, 9, Motion::Rise},
    // smaller: above 27 becomes 27 and white unless healing; everything rises a little
    {8, 2, true, 27, 8, Motion::ShortRise},
    {21, 2, true, 27, 0, Motion::ShortRise},
    {2, 2, true, 26, 2, Motion::ShortRise},
    {19, 2, true, 18, 19, Motion::ShortRise},
    {1908, 2, true, 24, 1908, Motion::ShortRise},
    {9, 2, true, 26, 9, Motion::Rise},  // the rise of kind 9 whatever the option
};

TEST(PopUpStyle, SizeColourAndMotionFollowTheKindAndTheOption) {
    for (const StyleCase& c : kStyles) {
        const popup::Style s = popup::style(c.kind, c.setPopup);
        EXPECT_EQ(s.shown, c.shown) << c.kind << "/" << c.setPopup;
        // A hidden pop-up has no meaningful size, colour or motion, so those columns are not
        // compared in the rows with the option off.
        if (!c.shown) continue;
        EXPECT_EQ(s.fontSize, c.size) << c.kind << "/" << c.setPopup;
        EXPECT_EQ(s.colorKind, c.colourKind) << c.kind << "/" << c.setPopup;
        EXPECT_EQ(s.motion, c.motion) << c.kind << "/" << c.setPopup;
    }
}

// ---------------------------------------------------------- pop-up labels

class PopUpLabel : public testing_support::LayerStage {};

// Callers must expect a null label when the option is off. The empty node list shows that nothing
// was added to the layer either.
TEST_F(PopUpLabel, TheOptionOffMakesNoLabel) {
    for (int kind : {0, 1, 8, 9, 17, 1908}) {
        EXPECT_EQ(popup::showLabel(*layer, "5", {100, 200}, kind, 0), nullptr);
    }
    EXPECT_TRUE(effectNodes().empty());
}

TEST_F(PopUpLabel, TextIsShownLiterallyWithItsSizeColourAndOutline) {
    // The percent signs would be taken as placeholders if the text went through a formatter, so
    // they must come back unchanged.
    engine::Label* label = popup::showLabel(*layer, "%d%s 100%", {100, 200}, 8, 3);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "%d%s 100%");
    EXPECT_EQ(label->getFontSize(), 28);
    EXPECT_EQ(label->getColor(), Color3B(5, 255, 85));
    EXPECT_EQ(label->getOutlineSize(), 3);
    EXPECT_EQ(label->getLocalZOrder(), 10);
    EXPECT_EQ(label->getParent(), layer);
    EXPECT_EQ(label->getPosition(), engine::Vec2(100, 200));

    engine::Label* plain = popup::showLabel(*layer, "12", {0, 0}, 0, 3);
    EXPECT_EQ(plain->getColor(), Color3B::WHITE);
    EXPECT_EQ(plain->getFontSize(), 36);
    // Kind 14 is 40 high in full; the small option caps it at 30 and drops its colour.
    engine::Label* capped = popup::showLabel(*layer, "12", {0, 0}, 14, 1);
    EXPECT_EQ(capped->getColor(), Color3B::WHITE);
    EXPECT_EQ(capped->getFontSize(), 30);
}

// Frames a pop-up stays, and the highest and the last place it reaches.
struct Flight {
    int frames = 0;
    // Starts far below any place on screen, so the first frame's height replaces it.
    float highest = -1e9f;
    engine::Vec2 last;
};

// Runs the game frame by frame until the label leaves its parent. The label must not be null, and
// it must not be used after the call, since the hold on it is given up at the end.
Flight fly(engine::Label* label) {
    // The label is taken off the layer when its motion ends; without this hold the reads of its
    // parent and position after that frame could touch a freed object.
    label->retain();
    Flight flight;
    // The frame in which the label leaves is counted too, and its position is still read. A label
    // that never goes stops at 200, which fails the exact counts.
    for (int n = 1; n <= 200 && label->getParent(); ++n) {
        engine::Director::getInstance().mainLoop(false);
        flight.frames = n;
        flight.highest = std::max(flight.highest, label->getPosition().y);
        flight.last = label->getPosition();
    }
    label->release();
    return flight;
}

TEST_F(PopUpLabel, AJumpReturnsToItsPlaceARiseClimbsAndBothFadeAndGo) {
    const PixelPos at(100, 200);
    Flight jump = fly(popup::showLabel(*layer, "3", at, 0, 3));
    // At 60 frames a second, 0.8 s makes 48 frames; the 0.6 s of the two rises makes 36.
    EXPECT_EQ(jump.frames, 48);  // 0.7 s jump and 0.1 s fade
    EXPECT_GT(jump.highest, 200.0f);
    // The jump peaks 13 above its start; the small margin allows for float rounding.
    EXPECT_LE(jump.highest, 213.0f + 0.01f);
    EXPECT_FLOAT_EQ(jump.last.y, 200.0f);

    // Kind 9 keeps its full climb of 30 even under option 2, where the other kinds climb only 13.
    Flight rise = fly(popup::showLabel(*layer, "z", at, 9, 2));
    EXPECT_EQ(rise.frames, 36);  // 0.5 s rise and the fade
    EXPECT_FLOAT_EQ(rise.last.y, 230.0f);

    Flight shortRise = fly(popup::showLabel(*layer, "3", at, 21, 2));
    EXPECT_EQ(shortRise.frames, 36);
    EXPECT_FLOAT_EQ(shortRise.last.y, 213.0f);
    EXPECT_TRUE(effectNodes().empty());
}

// ------------------------------------------------------------ warp picture

TEST_F(PopUpLabel, AWarpedActorHidesAndItsCopyFliesUpAndGoes) {
    Enemy* monster = addActor(12, {200, 300});
    monster->facing = 3;
    // Differs from the actor's position on purpose: the copy has to start from the step target,
    // not from where the actor is drawn.
    monster->stepTargetPos = {240, 320};
    engine::Sprite* copy = popup::showWarp(*layer, *monster, 12);
    EXPECT_FALSE(monster->isVisible());
    // The name is built from the picture number in three digits and the facing, here 12 and 3.
    EXPECT_EQ(copy->getSpriteFrameName(), "obj_012_3_1.png");
    EXPECT_EQ(copy->getPosition(), engine::Vec2(240, 320));
    EXPECT_FLOAT_EQ(copy->getScale(), 2.5f);
    EXPECT_EQ(copy->getLocalZOrder(), 10);
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"se_warp.wav"});
    // Held because the copy's parent and position are read after it has left the layer.
    copy->retain();
    // The flight lasts 18 frames: the copy is still there after 17 and gone after the next, 600
    // above its start at 320.
    frames(17);
    EXPECT_NE(copy->getParent(), nullptr);
    frames(1);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_FLOAT_EQ(copy->getPosition().y, 920.0f);
    copy->release();
    EXPECT_FALSE(monster->isVisible());  // showing it again is the caller's

    Enemy* pot = addActor(20, {0, 0});
    pot->isFixture = true;
    pot->facing = 2;
    engine::Sprite* potCopy = popup::showWarp(*layer, *pot, 20);
    // A fixture's picture is taken with facing 6, although its own facing is 2.
    EXPECT_EQ(potCopy->getSpriteFrameName(), "obj_020_6_1.png");
}

}  // namespace
