// The rules behind the pad and the hero's pictures that only compute: the
// weapon and shield poses, the swipe thresholds of the lists and keyboards,
// confusion's way from given draws, and the dispatch tables' lookup.

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "scene/HeroPoseTable.h"
#include "scene/HeroStepRules.h"
#include "scene/PadTable.h"
#include "scene/TouchRules.h"
#include "support/TableChecksum.h"

namespace {

using heropose::Point;
using heropose::Pose;
using heropose::poseFor;

// One call to poseFor and all it must give back. An order of 1 draws the piece in front and -1
// behind, as the case names spell out.
struct PoseCase {
    const char* name;
    int facing;
    int frame;
    bool resting;
    Point weapon;
    Point shield;
    int weaponOrder;
    int shieldOrder;
    // Checked against shieldGrey, so it speaks of the shield alone; mirrored below is the weapon's
    // alone.
    bool grey;
    bool mirrored;
};

// Facings run from 1 to 8 and walk frames from 1 to 3. Input outside those ranges still gives a
// defined pose: frame 4 on facing 6 gives the same places as frame 0, and facing 0 leaves both
// pieces at (0, 0), in front, neither grey nor mirrored.
constexpr PoseCase kPoses[] = {
    {"right, frame 2: weapon in front mirrored, shield behind grey", 4, 2, false, {22, 8}, {27, 7}, 1, -1, true, true},
    {"down-left, frame 3: both in front, white", 7, 3, false, {4, 12}, {19, 5}, 1, 1, false, false},
    {"frame 0 takes the row's base values", 6, 0, false, {12, 12}, {29, 3}, 1, 1, false, false},
    {"a frame past 3 counts as 0 too", 6, 4, false, {12, 12}, {29, 3}, 1, 1, false, false},
    {"resting while facing up: mirrored, shield at (10, 0)", 2, 1, true, {0, 0}, {10, 0}, 1, 1, false, true},
    {"up-left, frame 1: both behind", 1, 1, false, {25, 8}, {10, 10}, -1, -1, true, false},
    {"down-right uses h on both x", 5, 2, false, {11, 7}, {27, 7}, 1, 1, false, true},
    {"left, frame 1: weapon behind, shield in front", 8, 1, false, {6, 8}, {12, 8}, -1, 1, false, false},
    {"a facing out of range keeps the origin", 0, 2, false, {0, 0}, {0, 0}, 1, 1, false, false},
};

TEST(HeroPose, PoseTableGivesEachFacingAndWalkFrameItsPlaces) {
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(c.name);
        const Pose pose = poseFor(c.facing, c.frame, c.resting);
        EXPECT_EQ(pose.weapon, c.weapon);
        EXPECT_EQ(pose.shield, c.shield);
        EXPECT_EQ(pose.weaponOrder, c.weaponOrder);
        EXPECT_EQ(pose.shieldOrder, c.shieldOrder);
        EXPECT_EQ(pose.shieldGrey, c.grey);
        EXPECT_EQ(pose.weaponMirrored, c.mirrored);
    }
}

// Guards the numbers that the sampled poses above do not reach. An intended edit to a row needs
// the pinned value renewed with it. Weapon mirroring is not fed into the sum, so only the cases in
// kPoses check it.
TEST(HeroPose, TableRowsMatchTheirChecksum) {
    testing_support::TableChecksum sum;
    for (const heropose::PoseRow& row : heropose::kPoseRows) {
        for (const heropose::Coord& c : {row.weaponX, row.weaponY, row.shieldX, row.shieldY}) {
            sum.add(c.base);
            sum.add(c.bCoef);
            sum.add(c.hCoef);
        }
        sum.add(row.weaponOrder);
        sum.add(row.shieldOrder);
        sum.add(row.shieldGrey ? 1 : 0);
    }
    // Pinned from the rows as written: a changed sign or number changes it.
    EXPECT_EQ(sum.value(), UINT64_C(0x80abcfd9abe45ac9));
}

// ------------------------------------------------------------------ swipes

TEST(Swipes, PouchListThresholdsAreStrict) {
    using touchrules::ListSwipe;
    struct Case {
        float dx, dy;
        ListSwipe want;
    };
    // Positive dy is up. Up needs more than 30, down more than 40, and sideways more than 30
    // either way, so (0, -35) is still nothing. The vertical test wins over the sideways one: (60,
    // 31) is Up although dx is larger, while (35, -40) just fails Down and falls through to
    // Sideways.
    constexpr Case kCases[] = {
        {0, 30, ListSwipe::None},       {0, 31, ListSwipe::Up},          {0, -40, ListSwipe::None},
        {0, -41, ListSwipe::Down},      {30, 0, ListSwipe::None},        {31, 0, ListSwipe::Sideways},
        {-30, 0, ListSwipe::None},      {-31, 0, ListSwipe::Sideways},   {60, 31, ListSwipe::Up},
        {60, -41, ListSwipe::Down},     {35, -40, ListSwipe::Sideways},  {0, -35, ListSwipe::None},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(touchrules::pouchListSwipe({c.dx, c.dy}), c.want) << c.dx << ", " << c.dy;
    }
}

// The sub menu shares the pouch list's downward limit of 40, while the keyboards use 30 both ways.
// Each pair of checks sits on the limit and one past it, so turning a strict comparison into an
// inclusive one fails here.
TEST(Swipes, SubMenuAndKeyboardThresholdsAreStrict) {
    EXPECT_FALSE(touchrules::subMenuPutSwipe({0, -40}));
    EXPECT_TRUE(touchrules::subMenuPutSwipe({0, -41}));
    EXPECT_FALSE(touchrules::keyboardSwipeUp({0, 30}));
    EXPECT_TRUE(touchrules::keyboardSwipeUp({0, 31}));
    EXPECT_FALSE(touchrules::keyboardSwipeDown({0, -30}));
    EXPECT_TRUE(touchrules::keyboardSwipeDown({0, -31}));
}

// --------------------------------------------------------------- confusion

TEST(Confusion, TheChanceDrawComesFirstAndAMissKeepsTheWay) {
    // The draws are handed out in order, and used is how many the function must take. Taking one
    // too many would shift every later result drawn from the same random sequence.
    struct Case {
        const char* name;
        int dir;
        std::vector<uint32_t> draws;
        int want;
        size_t used;
    };
    // The first draw is taken mod 5, and a remainder of 4 keeps the chosen way. Otherwise the
    // second draw picks one of the eight ways: 5 AND 7 is 5, plus 1 gives 6; 0xfffffff8 AND 7 is
    // 0, which gives 1.
    const Case kCases[] = {
        {"4 in 5 misses: one draw, the chosen way", 2, {4}, 2, 1},
        {"9 mod 5 is 4: still the chosen way", 6, {9, 0}, 6, 1},
        {"a hit: the way is the second draw AND 7, plus 1", 2, {0, 5}, 6, 2},
        {"the high bits of the way draw are dropped", 4, {3, 0xfffffff8u}, 1, 2},
        {"the random way may be the chosen one", 8, {1, 7}, 8, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        // The at() call throws once a case's draws run out, so an extra draw fails the test
        // instead of reading past the vector.
        const int got = herostep::confusedDirection(c.dir, [&] { return c.draws.at(next++); });
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(next, c.used);
    }
}

// ------------------------------------------------------------- dispatch rows

pad::After first(const pad::PadInput&) { return pad::After::NextButton; }
// Neither action is called here; the tests compare the function pointers to tell which row was
// found.
pad::After second(const pad::PadInput&) { return pad::After::EndScan; }

TEST(PadRows, TheFirstMatchingRowOfTheFirstTableWins) {
    // A row holds the gesture, the first and last mode, the first and last button, and the action,
    // with both ends included. The press row of b also covers everything a covers, so the order of
    // the tables decides between them.
    constexpr pad::PadRow a[] = {{pad::Gesture::Press, 11, 12, 1, 8, first}};
    constexpr pad::PadRow b[] = {{pad::Gesture::Press, 0, 200, 1, 18, second},
                                 {pad::Gesture::Slide, 11, 11, 2, 2, first}};
    const std::array<std::span<const pad::PadRow>, 2> tables = {{a, b}};
    EXPECT_EQ(pad::findRow(tables, pad::Gesture::Press, 11, 8)->action, first);
    EXPECT_EQ(pad::findRow(tables, pad::Gesture::Press, 13, 8)->action, second) << "mode outside a's range";
    EXPECT_EQ(pad::findRow(tables, pad::Gesture::Press, 12, 9)->action, second) << "button outside a's range";
    EXPECT_EQ(pad::findRow(tables, pad::Gesture::Slide, 11, 2)->action, first);
    // Mode 11 and button 3 lie inside b's wide row, but that one is for Press, and the Slide row
    // takes button 2 only.
    EXPECT_EQ(pad::findRow(tables, pad::Gesture::Slide, 11, 3), nullptr);
}

// Every mode the direction table names, and none of the idle and turn modes
// it leaves out, has a row for direction 2 pressed.
TEST(PadRows, DirectionTableCoversTheModesThatTakeADirection) {
    const std::array<std::span<const pad::PadRow>, 1> tables = {{pad::directionRows()}};
    const int taking[] = {0,  1,  2,  4,  11, 12, 15, 17, 19, 20, 21, 22, 23, 24, 26,  27,  29,
                          31, 33, 34, 55, 57, 59, 60, 66, 68, 100, 103, 104, 105, 106};
    // A mode listed here may still have rows for other gestures or buttons: 9 and 10 take a slide
    // on button 6, and 46 takes one on button 14, as checked below.
    const int ignoring[] = {3, 5, 6, 8, 9, 10, 13, 14, 16, 18, 25, 28, 30, 32, 46, 50, 79, 92, 107};
    for (int mode : taking) EXPECT_NE(pad::findRow(tables, pad::Gesture::Press, mode, 2), nullptr) << mode;
    for (int mode : ignoring) EXPECT_EQ(pad::findRow(tables, pad::Gesture::Press, mode, 2), nullptr) << mode;
    // Slides act in fewer modes: a step or attack other than walking ignores them.
    for (int mode : {0, 1, 9, 10, 19, 20}) {
        EXPECT_NE(pad::findRow(tables, pad::Gesture::Slide, mode, 6), nullptr) << mode;
    }
    // These four modes do take a press on button 2, so a row for one gesture does not serve the
    // other.
    for (int mode : {2, 4, 11, 23}) EXPECT_EQ(pad::findRow(tables, pad::Gesture::Slide, mode, 6), nullptr) << mode;
    EXPECT_NE(pad::findRow(tables, pad::Gesture::Slide, 46, 14), nullptr) << "the map view's redraw";
}

// The dash flag moves button 9 from frame 1 to frame 3 and leaves button 10 alone. With 66 as the
// third argument, button 9 takes image 20 at frame 1 even while the flag is set. With 68, pressed
// button 3 changes to image 20 but button 10 keeps its own image.
TEST(PadPictures, DashAndTheFlickKeyboardsChangeTheFrames) {
    EXPECT_EQ(pad::restingPicture(9, 9, 0, true).frame, 3);
    EXPECT_EQ(pad::restingPicture(9, 9, 0, false).frame, 1);
    EXPECT_EQ(pad::restingPicture(10, 10, 0, true).frame, 1);
    EXPECT_EQ(pad::restingPicture(9, 9, 66, true).image, 20);
    EXPECT_EQ(pad::restingPicture(9, 9, 66, true).frame, 1);
    EXPECT_EQ(pad::pressedPicture(3, 3, 68).image, 20);
    EXPECT_EQ(pad::pressedPicture(10, 10, 68).image, 10);
    EXPECT_EQ(pad::pressedPicture(10, 10, 68).frame, 2);
}

}  // namespace
