// The control pad: where each button stands for every pad and tablet setting,
// which picture and caption it shows, and the preview and hide operations.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/HudScreenFixture.h"
#include "text/LocalizedString.h"

namespace {

using hudtest::HudScreen;

struct Point {
    float x;
    float y;
};

// settings() writes the four layout numbers and placeOf() asks pointController where a button goes
// under them, so a layout can be checked without rebuilding the pad. Tests that look at the built
// buttons have to call btnReSet as well.
class PadLayout : public HudScreen {
protected:
    // Where `position` goes with pictures `size` pixels square, on a fresh
    // sprite of the picture the pad would give it.
    engine::Vec2 placeOf(int position, float size, float* scale = nullptr) {
        // The frames must be registered before the sprite is made, because the sprite takes its
        // size from them and the layout depends on that size.
        hudtest::registerSquareFrames(size);
        engine::Sprite* sprite =
            engine::Sprite::createWithSpriteFrameName(stringf("control_%d_1.png", hud->btnSetuyaku(position)));
        // This call does more than return a point: it also scales the sprite. After placeOf,
        // padDivider has followed the settings too, which several tests rely on.
        engine::Vec2 p = hud->pointController(sprite, position);
        // Read after pointController, since that is what sets the scale; callers that don't need
        // it pass nothing.
        if (scale) *scale = sprite->getScale();
        return p;
    }
    // Only the numbers change here. Nothing on screen moves until pointController or btnReSet
    // reads them.
    void settings(int type1, int type2, int type3, int tablet) {
        hud->setPadType1 = type1;
        hud->setPadType2 = type2;
        hud->setPadType3 = type3;
        hud->setTabletMode = tablet;
    }
};

// Positions come from float arithmetic with scales such as 1 / 1.2, so they are compared within
// 0.01 instead of exactly.
void expectAt(const engine::Vec2& got, Point want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what << " x";
    EXPECT_NEAR(got.y, want.y, 0.01) << what << " y";
}

TEST_F(PadLayout, DefaultPhoneLayoutPutsEveryButtonInItsPlace) {
    settings(0, 0, 0, 0);
    // Entry 0 is button 1. Buttons 1 to 8 run clockwise from the top left around button 9, 10 and
    // 11 form the right column, 12 to 15 the left one, and 16 to 18 the quick row. For the top
    // row, y is 450 - 100 / 2 - 5 = 395.
    const Point want[18] = {
        {220, 395}, {320, 395}, {420, 395}, {420, 295}, {420, 195}, {320, 195},
        {220, 195}, {220, 295}, {320, 295}, {584, 395}, {584, 194}, {55, 395},
        {55, 289},  {55, 182},  {55, 75.9}, {585, 56},  {375, 56},  {265, 56},
    };
    for (int position = 1; position <= 18; ++position) {
        expectAt(placeOf(position, 100), want[position - 1], "button " + std::to_string(position));
    }
    EXPECT_EQ(hud->padDivider->getPosition(), engine::Vec2(0, 111));
    EXPECT_TRUE(hud->padDivider->isVisible());
}

// The phone layout variants move the direction pad, the menu column and the
// confirm column.
TEST_F(PadLayout, PhoneLayoutVariantShiftsTheColumns) {
    struct Case {
        int variant;
        Point dpad;     // button 2
        Point confirm;  // button 10
        Point menu;     // button 12
    };
    // One button speaks for its group, and the shifts are horizontal, so y stays 395. Variant 1,
    // for instance, moves the direction pad 150 left, from 320 to 170, and puts the menu column at
    // 385 while the confirm column stays.
    const Case cases[] = {
        {0, {320, 395}, {584, 395}, {55, 395}},
        {1, {170, 395}, {584, 395}, {385, 395}},
        {2, {170, 395}, {434, 395}, {535, 395}},
        {3, {470, 395}, {256, 395}, {55, 395}},
        {4, {470, 395}, {106, 395}, {207, 395}},
        {5, {320, 395}, {106, 395}, {535, 395}},
    };
    for (const Case& c : cases) {
        settings(c.variant, 0, 0, 0);
        const std::string row = "variant " + std::to_string(c.variant);
        expectAt(placeOf(2, 100), c.dpad, row + " button 2");
        expectAt(placeOf(10, 100), c.confirm, row + " button 10");
        expectAt(placeOf(12, 100), c.menu, row + " button 12");
    }
}

// The pad height raises the divider and the quick row, and the wide-menu
// heights swap the left column's picture and gaps.
TEST_F(PadLayout, PadHeightMovesDividerMainPadAndQuickRow) {
    struct Case {
        int height;
        Point divider;
        Point dpad;    // 2
        Point cancel;  // 11
        Point map;     // 13
        Point sort;    // 15
        Point quick;   // 16
        const char* menuFrame;
    };
    // Heights 1 and 3 are the raised forms of 0 and 2: the quick row goes up by 334, from 56 to
    // 390, and the main pad down by 110, from 395 to 285. Button 15 rises with the quick row at
    // height 1 but drops with the menu column at height 3, where it belongs to the wide menu.
    const Case cases[] = {
        {0, {0, 111}, {320, 395}, {584, 194}, {55, 289}, {55, 75.9f}, {585, 56}, "control_16_1.png"},
        {1, {0, 335}, {320, 285}, {584, 84}, {55, 179}, {55, 409.9f}, {585, 390}, "control_16_1.png"},
        {2, {0, 111}, {320, 395}, {584, 194}, {55, 298}, {55, 102}, {585, 56}, "control_12_1.png"},
        {3, {0, 335}, {320, 285}, {584, 84}, {55, 188}, {55, -9}, {585, 390}, "control_12_1.png"},
    };
    for (const Case& c : cases) {
        settings(0, 0, c.height, 0);
        const std::string row = "height " + std::to_string(c.height);
        expectAt(placeOf(2, 100), c.dpad, row + " button 2");
        expectAt(placeOf(11, 100), c.cancel, row + " button 11");
        expectAt(placeOf(13, 100), c.map, row + " button 13");
        expectAt(placeOf(15, 100), c.sort, row + " button 15");
        expectAt(placeOf(16, 100), c.quick, row + " button 16");
        // No reset has run in this loop; the divider was moved by the placeOf calls just above.
        EXPECT_EQ(hud->padDivider->getPosition(), engine::Vec2(c.divider.x, c.divider.y)) << row;
        EXPECT_EQ(hud->btnSetuyaku(13), c.height <= 1 ? 16 : 12) << row;
    }
    // The built pad follows too: its left column changes picture on a reset.
    settings(0, 0, 2, 0);
    // The buttons already built keep their old picture until this call applies the new height.
    hud->btnReSet();
    EXPECT_EQ(button(14)->getSpriteFrameName(), "control_12_1.png");
    settings(0, 0, 0, 0);
    // Going back must restore the first picture, so the change works in both directions.
    hud->btnReSet();
    EXPECT_EQ(button(14)->getSpriteFrameName(), "control_16_1.png");
}

// Tablet layouts shrink the buttons (pictures chosen so a shrunk button is
// 100 wide), hide the divider and ignore the phone variant.
TEST_F(PadLayout, TabletModesScaleAndPlaceThePad) {
    struct Case {
        int tablet;
        float picture;
        float scale;
        Point dpad;     // 2
        Point confirm;  // 10
        Point cancel;   // 11
        Point menu;     // 12
        Point quick;    // 16
    };
    // Modes 1 to 4 draw at 1 / 1.2 and 5 to 8 at 1 / 1.4, so pictures of 120 and 140 both come out
    // 100 wide. Even modes swap the confirm and menu columns, and 3, 4, 7 and 8 sit 60 lower than
    // the pair before them. The gap from button 10 to 11 shrinks from 201 to 161 and then 131.
    const Case cases[] = {
        {0, 100, 1.0f, {320, 395}, {584, 395}, {584, 194}, {55, 395}, {585, 56}},
        {1, 120, 1 / 1.2f, {140, 395}, {584, 395}, {584, 234}, {425, 395}, {585, 126}},
        {2, 120, 1 / 1.2f, {140, 395}, {449, 395}, {449, 234}, {560, 395}, {585, 126}},
        {3, 120, 1 / 1.2f, {140, 335}, {584, 335}, {584, 174}, {425, 335}, {585, 66}},
        {4, 120, 1 / 1.2f, {140, 335}, {449, 335}, {449, 174}, {560, 335}, {585, 66}},
        {5, 140, 1 / 1.4f, {120, 395}, {584, 395}, {584, 264}, {465, 395}, {585, 176}},
        {6, 140, 1 / 1.4f, {120, 395}, {474, 395}, {474, 264}, {575, 395}, {585, 176}},
        {7, 140, 1 / 1.4f, {120, 335}, {584, 335}, {584, 204}, {465, 335}, {585, 116}},
        {8, 140, 1 / 1.4f, {120, 335}, {474, 335}, {474, 204}, {575, 335}, {585, 116}},
    };
    for (const Case& c : cases) {
        // The phone variant 4 would move every column; tablets must not care.
        settings(4, 0, 0, c.tablet);
        // On the phone variant 4 does count, so the phone row goes back to variant 0 to match its
        // expected places.
        if (c.tablet == 0) settings(0, 0, 0, 0);
        const std::string row = "tablet " + std::to_string(c.tablet);
        float scale = 0;
        expectAt(placeOf(2, c.picture, &scale), c.dpad, row + " button 2");
        EXPECT_NEAR(scale, c.scale, 1e-5) << row;
        expectAt(placeOf(10, c.picture), c.confirm, row + " button 10");
        expectAt(placeOf(11, c.picture), c.cancel, row + " button 11");
        expectAt(placeOf(12, c.picture), c.menu, row + " button 12");
        expectAt(placeOf(16, c.picture), c.quick, row + " button 16");
        EXPECT_EQ(hud->padDivider->isVisible(), c.tablet == 0) << row;
    }
}

TEST_F(PadLayout, RaisedPadOnTabletsUsesTheTabletShifts) {
    struct Case {
        int tablet;
        int height;
        float picture;
        Point dpad;    // 2
        Point cancel;  // 11
        Point sort;    // 15
        Point quick;   // 16
    };
    // Raising drops the main pad by 100 at the smaller reduction (395 to 295) and by 90 at the
    // larger (395 to 305), against 110 on the phone. The quick row rises by 277 (126 to 403) or
    // 234 (176 to 410). At height 3, button 15 keeps the x of the menu column, 425 or 465.
    const Case cases[] = {
        {1, 1, 120, {140, 295}, {584, 134}, {55, 352.9f}, {585, 403}},
        {3, 3, 120, {140, 235}, {584, 74}, {425, -126}, {585, 343}},
        {5, 3, 140, {120, 305}, {584, 174}, {465, -109}, {585, 410}},
    };
    for (const Case& c : cases) {
        settings(0, 0, c.height, c.tablet);
        const std::string row = "tablet " + std::to_string(c.tablet) + " height " + std::to_string(c.height);
        expectAt(placeOf(2, c.picture), c.dpad, row + " button 2");
        expectAt(placeOf(11, c.picture), c.cancel, row + " button 11");
        expectAt(placeOf(15, c.picture), c.sort, row + " button 15");
        expectAt(placeOf(16, c.picture), c.quick, row + " button 16");
    }
}

// Every quick-button placement row, with the spread and gap of both tablet
// sizes (on the phone both are 0 and most rows would look alike).
TEST_F(PadLayout, QuickButtonPlacementRows) {
    struct Case {
        // The fields follow the order 15, 18, 17, 16, which is the left-to-right order of the
        // buttons in row 0.
        float x15, x18, x17, x16;
    };
    // The 24 rows are the 24 possible orders of four buttons. The x values are not four fixed
    // slots: a row led by button 15 or 17 starts at 55, one led by 18 or 16 at 80, or at 60 in the
    // larger table.
    const Case small[24] = {
        {55, 215, 425, 585},  {55, 215, 560, 450},  {55, 450, 190, 585},  {55, 585, 190, 450},
        {55, 450, 560, 215},  {55, 585, 425, 215},  {190, 80, 425, 585},  {190, 80, 560, 450},
        {425, 80, 190, 585},  {560, 80, 190, 450},  {425, 80, 560, 215},  {560, 80, 425, 215},
        {190, 450, 55, 585},  {190, 585, 55, 450},  {425, 215, 55, 585},  {560, 215, 55, 450},
        {425, 585, 55, 215},  {560, 450, 55, 215},  {190, 450, 560, 80},  {190, 585, 425, 80},
        {425, 215, 560, 80},  {560, 215, 425, 80},  {425, 585, 190, 80},  {560, 450, 190, 80},
    };
    const Case large[24] = {
        {55, 175, 465, 585},  {55, 175, 580, 470},  {55, 470, 170, 585},  {55, 585, 170, 470},
        {55, 470, 580, 175},  {55, 585, 465, 175},  {170, 60, 465, 585},  {170, 60, 580, 470},
        {465, 60, 170, 585},  {580, 60, 170, 470},  {465, 60, 580, 175},  {580, 60, 465, 175},
        {170, 470, 55, 585},  {170, 585, 55, 470},  {465, 175, 55, 585},  {580, 175, 55, 470},
        {465, 585, 55, 175},  {580, 470, 55, 175},  {170, 470, 580, 60},  {170, 585, 465, 60},
        {465, 175, 580, 60},  {580, 175, 465, 60},  {465, 585, 170, 60},  {580, 470, 170, 60},
    };
    for (int row = 0; row < 24; ++row) {
        for (int size = 0; size < 2; ++size) {
            const Case& c = size == 0 ? small[row] : large[row];
            // Modes 1 and 5 stand for the two reductions, each with the picture size that makes a
            // drawn button 100 wide.
            const int tablet = size == 0 ? 1 : 5;
            const float picture = size == 0 ? 120 : 140;
            settings(0, row, 0, tablet);
            const std::string what = "row " + std::to_string(row) + " tablet " + std::to_string(tablet);
            EXPECT_NEAR(placeOf(15, picture).x, c.x15, 0.01) << what << " button 15";
            EXPECT_NEAR(placeOf(18, picture).x, c.x18, 0.01) << what << " button 18";
            EXPECT_NEAR(placeOf(17, picture).x, c.x17, 0.01) << what << " button 17";
            EXPECT_NEAR(placeOf(16, picture).x, c.x16, 0.01) << what << " button 16";
        }
    }
    // With the wide menu column, button 15 stays in the column whatever the row.
    settings(0, 9, 2, 1);
    // Row 9 would put button 15 at 560; 425 is the x of the menu column in tablet mode 1.
    EXPECT_NEAR(placeOf(15, 120).x, 425, 0.01);
}

// A damaged user file may hold any number; the pad must still be on screen,
// laid out as the first row of each table.
TEST_F(PadLayout, SettingOutsideItsTableUsesRowZero) {
    struct Case {
        const char* name;
        int type1, type2, type3, tablet;
    };
    // Each setting is tried with the first number past its table and with a negative one, while
    // the other three stay at 0, so a failure points at a single setting.
    const Case cases[] = {
        {"phone variant 6", 6, 0, 0, 0},
        {"phone variant -1", -1, 0, 0, 0},
        {"quick placement 24", 0, 24, 0, 0},
        {"quick placement -3", 0, -3, 0, 0},
        {"pad height 4", 0, 0, 4, 0},
        {"pad height -1", 0, 0, -1, 0},
        {"tablet 9", 0, 0, 0, 9},
        {"tablet -2", 0, 0, 0, -2},
    };
    settings(0, 0, 0, 0);
    // Sized 19 so that the button number is the index; entry 0 is not used.
    engine::Vec2 reference[19];
    for (int position = 1; position <= 18; ++position) reference[position] = placeOf(position, 100);
    for (const Case& c : cases) {
        settings(c.type1, c.type2, c.type3, c.tablet);
        for (int position = 1; position <= 18; ++position) {
            // Exact equality is right here: a fallback to row zero repeats the same arithmetic on
            // the same picture size.
            EXPECT_EQ(placeOf(position, 100), reference[position]) << c.name << " button " << position;
        }
        // Pad height 4 must not count as a wide-menu height just because it is above 1; that would
        // give picture 12.
        EXPECT_EQ(hud->btnSetuyaku(13), 16) << c.name;
    }
}

TEST_F(HudScreen, PictureNumbersFollowThePadHeight) {
    struct Case {
        int height;
        // Entry 0 is only padding, as positions start at 1.
        int pictures[19];  // index = position
    };
    // Only positions 12 to 15 depend on the height, 16 at heights 0 and 1 and 12 at 2 and 3.
    // Positions 10 and 11 share picture 10, and the quick buttons 16 to 18 keep 16 throughout.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 16, 16, 16, 16, 16, 16, 16}},
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 16, 16, 16, 16, 16, 16, 16}},
        {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 12, 12, 16, 16, 16}},
        {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 12, 12, 16, 16, 16}},
    };
    for (const Case& c : cases) {
        // btnSetuyaku reads the height when it is called, so no reset is needed between rows.
        hud->setPadType3 = c.height;
        for (int position = 1; position <= 18; ++position) {
            EXPECT_EQ(hud->btnSetuyaku(position), c.pictures[position])
                << "height " << c.height << " position " << position;
        }
    }
}

TEST_F(HudScreen, BuiltPadHasEighteenButtonsWithPicturesCaptionsAndIcons) {
    // Stops the test here, because the lines below go through the pointer.
    ASSERT_NE(hud->padPanel, nullptr);
    EXPECT_EQ(hud->getChildByTag(89), hud->padPanel);
    EXPECT_EQ(hud->padPanel->getLocalZOrder(), 3);
    EXPECT_EQ(hud->padPanel->getContentSize(), engine::Size(640, 450));
    EXPECT_EQ(hud->padPanel->getChildByTag(88), hud->padDivider);
    for (int position = 1; position <= 18; ++position) {
        engine::Sprite* b = button(position);
        ASSERT_NE(b, nullptr) << position;
        EXPECT_TRUE(b->isVisible()) << position;
        EXPECT_EQ(b->getSpriteFrameName(), stringf("control_%d_1.png", hud->btnSetuyaku(position)));
    }
    // padButton12 and padButton17 are second pointers to sprites already in the panel, so they
    // must match what button() finds.
    EXPECT_EQ(hud->padButton12, button(12));
    EXPECT_EQ(hud->padButton17, button(17));
    // The icons are children of their buttons, so they move, shrink and hide with them.
    EXPECT_EQ(hud->weaponIcon->getParent(), button(10));
    EXPECT_EQ(hud->weaponIcon->getSpriteFrameName(), "sword_0.png");
    EXPECT_FLOAT_EQ(hud->weaponIcon->getScale(), 2.5f);
    // The centre of a 100-pixel picture, in the button's own coordinates.
    EXPECT_EQ(hud->weaponIcon->getPosition(), engine::Vec2(50, 50));
    EXPECT_EQ(hud->shotIcon->getParent(), button(11));
    // With no shot ready the icon is not missing but shows an empty picture, and the count reads
    // "[ ]".
    EXPECT_EQ(hud->shotIcon->getSpriteFrameName(), "empty.png");
    EXPECT_EQ(hud->shotCountLabel->getString(), "[ ]");
    EXPECT_EQ(hud->shotCountLabel->getPosition(), engine::Vec2(88, 10));
    // Anchored at its bottom right corner, the count grows to the left from x 88 and stays on the
    // button as it gets longer.
    EXPECT_EQ(hud->shotCountLabel->getAnchorPoint(), engine::Vec2(1, 0));

    struct Caption {
        int position;
        engine::Label* label;
        std::string text;
    };
    // Buttons 10 and 11 have a caption label too, though its text is empty; code that sets the
    // text later can count on the label being there.
    const Caption captions[] = {
        {10, hud->padCaption10, ""},
        {11, hud->padCaption11, ""},
        {12, hud->padCaption12, testing_support::packText("word_4")},
        {13, hud->padCaption13, testing_support::packText("word_5")},
        {14, hud->padCaption14, testing_support::packText("word_6")},
        {15, hud->padCaption15, testing_support::packText("word_53")},
        {16, hud->padCaption16, "▼"},
        {17, hud->padCaption17, "▲"},
        {18, hud->padCaption18, testing_support::packText("word_63")},
    };
    for (const Caption& c : captions) {
        ASSERT_NE(c.label, nullptr) << c.position;
        EXPECT_EQ(c.label->getParent(), button(c.position)) << c.position;
        EXPECT_EQ(c.label->getString(), c.text) << c.position;
        EXPECT_EQ(c.label->getPosition(), engine::Vec2(50, 50)) << c.position;
        EXPECT_EQ(c.label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f)) << c.position;
    }
    for (int position = 12; position <= 15; ++position) {
        // Besides its caption, a menu column button carries a child with tag 20.
        EXPECT_NE(button(position)->getChildByTag(20), nullptr) << position;
    }
    for (int position = 1; position <= 9; ++position) {
        EXPECT_TRUE(button(position)->getChildren().empty()) << position;
    }
}

TEST_F(HudScreen, PiercingToggleChoosesTheCompanionButtonCaption) {
    // The toggle has to be set before labelBtnMake runs, because the caption text is chosen while
    // the label is made. With it on, button 18 reads word_122 instead of word_63.
    hud->setPierceChange = 1;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("control_16_1.png");
    // Any sprite will do as the button; padCaption18 then refers to the caption made by this call.
    hud->labelBtnMake(sprite, 18);
    EXPECT_EQ(hud->padCaption18->getString(), testing_support::packText("word_122"));
}

TEST_F(HudScreen, PreviewDimsAllButTheEditingButtonsAndHidesThemAfter) {
    hud->btnSample(true);
    for (int position = 1; position <= 18; ++position) {
        // Buttons 4, 8 and 10 stay usable while the layout is being previewed, so they keep full
        // opacity.
        const bool editing = position == 4 || position == 8 || position == 10;
        EXPECT_TRUE(button(position)->isVisible()) << position;
        EXPECT_EQ(button(position)->getOpacity(), editing ? 255 : 70) << position;
        // Children are checked on their own because they get a different value from their button,
        // 40 against 70.
        for (engine::Node* child : button(position)->getChildren()) {
            EXPECT_EQ(child->getOpacity(), editing ? 255 : 40) << position;
        }
    }
    // Ending the preview is not a plain undo: opacity returns to 255 for buttons and children, but
    // the buttons that were dimmed are now hidden.
    hud->btnSample(false);
    for (int position = 1; position <= 18; ++position) {
        const bool editing = position == 4 || position == 8 || position == 10;
        EXPECT_EQ(button(position)->isVisible(), editing) << position;
        EXPECT_EQ(button(position)->getOpacity(), 255) << position;
        for (engine::Node* child : button(position)->getChildren()) {
            EXPECT_EQ(child->getOpacity(), 255) << position;
        }
    }
}

TEST_F(HudScreen, ActionButtonsHideAndShowTogether) {
    hud->btnONOFF(false);
    for (int position = 1; position <= 18; ++position) {
        // The direction buttons 1 to 9 are left alone; 10 and up disappear.
        EXPECT_EQ(button(position)->isVisible(), position < 10) << position;
    }
    hud->btnONOFF(true);
    for (int position = 1; position <= 18; ++position) EXPECT_TRUE(button(position)->isVisible()) << position;
}

TEST_F(HudScreen, ResetMovesBuiltButtonsToTheNewSettings) {
    hud->setPadType1 = 3;
    hud->btnReSet();
    EXPECT_EQ(button(2)->getPosition(), engine::Vec2(470, 395));
    EXPECT_EQ(button(10)->getPosition(), engine::Vec2(256, 395));
    // Variant 3 stays in force, so this second reset applies both settings together.
    hud->setPadType3 = 1;
    hud->btnReSet();
    EXPECT_EQ(hud->padDivider->getPosition(), engine::Vec2(0, 335));
    EXPECT_EQ(button(16)->getPosition().y, 390);
}

TEST_F(HudScreen, ButtonCentreFollowsTheLayoutAndTheScale) {
    EXPECT_EQ(hud->padButtonCentre(2), engine::Vec2(320, 395));
    EXPECT_EQ(hud->padButtonCentre(18), engine::Vec2(265, 56));
    hud->setTabletMode = 5;
    hud->btnReSet();
    // A 100-pixel picture at 1/1.4: w = 71.43; button 2 at 320 - 200, 450 - w/2 - 5.
    const engine::Vec2 centre = hud->padButtonCentre(2);
    EXPECT_NEAR(centre.x, 120, 0.01);
    EXPECT_NEAR(centre.y, 450 - 50 / 1.4f - 5, 0.01);
    // (-1, -1) is the answer for a number that is not a button, so callers must check for it
    // before using the point.
    for (int bad : {0, 19, -1, 101}) EXPECT_EQ(hud->padButtonCentre(bad), engine::Vec2(-1, -1)) << bad;
}

TEST_F(HudScreen, SettingsRefreshAppliesVolumesCursorOffsetWindowColourAndShadow) {
    // Volumes are stored in tenths, so 5 becomes 0.5 and 2 becomes 0.2.
    hud->setVolBGM = 5;
    hud->setVolSE = 2;
    hud->isCellGroupSprite = 0;
    // One stored colour feeds two properties: the first three numbers become the window's colour
    // and the fourth, 200, its opacity.
    hud->windowColor = engine::Color4B(10, 20, 30, 200);
    hud->setShadow = 0;
    hud->hudMakeReSet();
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), 0.2f);
    EXPECT_EQ(hud->listCursorOffset, engine::Vec2(-30, -19));
    for (engine::ColorLayer* window : {hud->messageWindow, hud->whichItemWindow, hud->potPreviewWindow, hud->goldWindow}) {
        EXPECT_EQ(window->getColor(), engine::Color3B(10, 20, 30));
        EXPECT_EQ(window->getOpacity(), 200);
    }
    EXPECT_FALSE(hud->messageLabel->isShadowEnabled());
    // The second pass turns both switches the other way, which shows that a refresh can turn the
    // shadow on again as well as off.
    hud->isCellGroupSprite = 1;
    hud->setShadow = 1;
    hud->hudMakeReSet();
    EXPECT_EQ(hud->listCursorOffset, engine::Vec2(-60, -19));
    EXPECT_TRUE(hud->messageLabel->isShadowEnabled());
}

}  // namespace
