// The keyboard's rules on plain values: the cursor's moves over the gap and
// round the edges, the flick's strict thresholds, the mark conversions, the
// width cut of a name, and the pickers' cursors and pages.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inventory/textentry/flick_tables.h"
#include "inventory/textentry/text_entry_rules.h"

namespace {

using textentry::KeyCell;
using textentry::PickerCursor;

// Directions count 2 for up, 4 for right, 6 for down and 8 for left, on columns 0 to 10 and rows 0
// to 7. Other codes must give the cell back unchanged, so a diagonal press can't move the cursor.
TEST(KeyCursor, MovesStepOverTheGapAndWrapRoundTheGrid) {
    struct Case {
        const char* name;
        KeyCell from;
        int direction;
        bool kanaGap;
        KeyCell to;
    };
    // With the gap on, a sideways step that would reach column 5 goes one further: 4 + 1 = 5
    // becomes 6, and 6 - 1 = 5 becomes 4. With it off, the same steps stop on 5. The last row
    // starts in the gap itself: down changes the row from 4 to 5 and doesn't push the cursor out
    // of the column.
    const Case cases[] = {
        {"right from kana column 4 lands on 6", {4, 0}, 4, true, {6, 0}},
        {"left from kana column 6 lands on 4", {6, 3}, 8, true, {4, 3}},
        {"left from column 0 lands on 10", {0, 2}, 8, true, {10, 2}},
        {"right from column 10 lands on 0", {10, 2}, 4, true, {0, 2}},
        {"up from row 0 lands on row 7", {3, 0}, 2, true, {3, 7}},
        {"down from row 7 lands on row 0", {3, 7}, 6, true, {3, 0}},
        {"the alphabet has no gap", {4, 1}, 4, false, {5, 1}},
        {"nor to the left", {6, 1}, 8, false, {5, 1}},
        {"a diagonal moves nothing", {2, 2}, 3, true, {2, 2}},
        {"nor does a code no direction has", {2, 2}, 10, true, {2, 2}},
        {"up and down keep the column, even the gap's", {5, 4}, 6, true, {5, 5}},
    };
    // Whole cells are compared, so a sideways move that also disturbed the row would fail too.
    for (const Case& c : cases) EXPECT_EQ(textentry::moveKeyCell(c.from, c.direction, c.kanaGap), c.to) << c.name;
}

TEST(KeyCursor, CellsOffTheGridTypeNothing) {
    // One step past each of the four edges, then a point far outside. Such a cell must give an
    // empty face.
    for (KeyCell cell : {KeyCell{-1, 0}, KeyCell{11, 0}, KeyCell{0, 8}, KeyCell{0, -1}, KeyCell{320, 200}}) {
        EXPECT_FALSE(textentry::onGrid(cell));
        EXPECT_EQ(textentry::keyFace(textentry::KeyLayer::Hiragana, cell), "");
    }
    // The two mark keys sit side by side in row 4, at columns 9 and 10. The cells just left of and
    // just below the first one must stay ordinary.
    EXPECT_TRUE(textentry::isMarkKey({9, 4}));
    EXPECT_TRUE(textentry::isMarkKey({10, 4}));
    EXPECT_FALSE(textentry::isMarkKey({8, 4}));
    EXPECT_FALSE(textentry::isMarkKey({9, 5}));
}

// The slide is the end minus the start. The axis with the longer slide decides the direction, and
// its length must be more than 20, so 20 itself is still a tap.
TEST(FlickDirection, OnlyASlideLongerThanTwentyOnItsLeadingAxisIsAFlick) {
    struct Case {
        const char* name;
        engine::Vec2 end;  // the start is (100, 100); y grows upwards
        int direction;
    };
    // For (75, 70) the slide is -25 across and -30 up, so the vertical axis leads and gives down.
    // (70, 70) slides 30 on both axes, so neither leads. For 79.5 the slide is 20.5 and its
    // fraction is dropped, leaving 20. Dropping the fraction of the end point instead would give
    // 79, a slide of 21 and a wrong flick.
    const Case cases[] = {
        {"no slide is a tap", {100, 100}, textentry::kTap},
        {"21 left", {79, 100}, textentry::kFlickLeft},
        {"exactly 20 left is a tap", {80, 100}, textentry::kTap},
        {"21 up", {100, 121}, textentry::kFlickUp},
        {"21 right", {121, 100}, textentry::kFlickRight},
        {"25 down", {100, 75}, textentry::kFlickDown},
        {"25 left and 30 down: down, the longer", {75, 70}, textentry::kFlickDown},
        {"an exact diagonal is a tap", {70, 70}, textentry::kTap},
        {"a fraction does not make 20 more than 20", {79.5f, 100}, textentry::kTap},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textentry::flickDirection({100, 100}, c.end), c.direction) << c.name;
    }
}

TEST(KanaMarks, EachMarkTogglesAsTheGridAndTheKeypadWantIt) {
    struct Case {
        const char* from;
        bool dakuten;
        bool flickPad;
        const char* to;
    };
    // An empty result means the mark doesn't apply, as for あ or the small っ, which isn't turned
    // into づ. Handakuten on か still gives が, since that row has no other mark, while on ば it swaps
    // straight to ぱ. The keypad rows all pass dakuten as true, because its single key has to reach
    // ぱ through the cycle.
    const Case cases[] = {
        {"か", true, false, "が"},  {"が", true, false, "か"},  {"か", false, false, "が"},
        {"は", false, false, "ぱ"}, {"ぱ", false, false, "は"}, {"ば", false, false, "ぱ"},
        {"ぱ", true, false, "ば"},  {"は", true, false, "ば"},  {"ば", true, false, "は"},
        {"つ", true, false, "づ"},  {"っ", true, false, ""},    {"あ", true, false, ""},
        {"A", false, false, ""},    {"", true, false, ""},
        // The keypad's one mark key cycles a hiragana は: ば, ぱ, は.
        {"は", true, true, "ば"},   {"ば", true, true, "ぱ"},   {"ぱ", true, true, "は"},
        // ... and a katakana one as the grid does.
        {"ハ", true, true, "バ"},   {"バ", true, true, "ハ"},   {"パ", true, true, "バ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textentry::markedKana(c.from, c.dakuten, c.flickPad), c.to)
            << c.from << (c.dakuten ? " dakuten" : " handakuten") << (c.flickPad ? " on the keypad" : "");
    }
    // Unlike markedKana, which answers with an empty string when nothing applies, this one gives
    // the character back. Callers can't use the same test for both.
    EXPECT_EQ(textentry::smallToggled("つ"), "っ");
    EXPECT_EQ(textentry::smallToggled("っ"), "つ");
    EXPECT_EQ(textentry::smallToggled("ア"), "ア") << "any other character is itself";
}

// A width that grows by 40 a character, as kana at 36 points nearly do.
float forty(const std::string& s) {
    float w = 0;
    for (size_t i = 0; i < s.size();) {
        // The UTF-8 lead byte tells the character's length: あ starts with E3 and takes 3 bytes. A
        // cut-off character at the end still counts as one, because the index just runs past the
        // size and the loop ends.
        const auto lead = static_cast<unsigned char>(s[i]);
        i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        w += 40;
    }
    return w;
}

TEST(NameWidth, ANameIsCutBackByWholeCharactersToTheLimit) {
    EXPECT_EQ(textentry::fitToWidth("あいうえおかきく", 295, forty), "あいうえおかき") << "280 fits, 320 does not";
    EXPECT_EQ(textentry::fitToWidth("あいう", 295, forty), "あいう");
    EXPECT_EQ(textentry::fitToWidth("ab", 80, forty), "ab") << "exactly the limit fits";
    // The integer part of the width is what counts.
    EXPECT_EQ(textentry::fitToWidth("a", 40, [](const std::string&) { return 40.9f; }), "a");
    // A width that does not come down stops at the empty name instead of
    // spinning (this one gives in after ten tries, so a spin shows as calls).
    int calls = 0;
    // Each measurement that is too wide costs one character: あいう, あい and あ are measured, then the
    // name is empty. Three calls in all show that the empty name isn't measured again.
    EXPECT_EQ(textentry::fitToWidth("あいう", 295,
                                    [&calls](const std::string&) { return ++calls <= 10 ? 1000.0f : 0.0f; }),
              "");
    EXPECT_EQ(calls, 3);
    // A broken tail goes a byte at a time, never leaving half a character.
    EXPECT_EQ(textentry::fitToWidth("あい\xE3\x81", 80, forty), "あい");
}

TEST(PickerCursors, RowsAndColumnsWrapAtTheirEnds) {
    struct Case {
        const char* name;
        PickerCursor from;
        int direction;
        int lastOffset;
        PickerCursor to;
    };
    // A cursor is a row from 0 to 9 and a column offset in steps of 10. The last offset sets the
    // number of columns: 30 means four, 20 means three. Up and down wrap within the column, so {0,
    // 10} goes to {9, 10} and not into the column before.
    const Case cases[] = {
        {"up from row 0 goes to row 9", {0, 10}, 2, 30, {9, 10}},
        {"down from row 9 goes to row 0", {9, 0}, 6, 30, {0, 0}},
        {"left from the first scroll column goes to the fourth", {3, 0}, 8, 30, {3, 30}},
        {"right from the third storage column goes to the first", {3, 20}, 4, 20, {3, 0}},
        {"right keeps the row", {4, 10}, 4, 30, {4, 20}},
        {"other directions stay", {4, 10}, 5, 30, {4, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(textentry::moveInColumns(c.from, c.direction, c.lastOffset), c.to) << c.name;
}

TEST(CompanionPages, EmptyLaterPagesAreSkippedAndPageOneAlwaysStops) {
    // Companion levels by kind: only the listed kinds have any.
    auto levels = [](std::vector<int> kinds) {
        // The list is captured by value because the returned function outlives the call that
        // received it. A reference would dangle.
        return [kinds](int kind) {
            for (int k : kinds) {
                if (k == kind) return 99;
            }
            return 0;
        };
    };
    const auto none = levels({});
    // The search must end even when no page has a companion, so page 0 stops it without being
    // asked for levels.
    EXPECT_EQ(textentry::companionPageLanding(0, 4, none), 0) << "nothing anywhere: page 1 whatever is pressed";
    EXPECT_EQ(textentry::companionPageLanding(0, 8, none), 0);
    const auto kind45 = levels({45});
    // Going back from 0 wraps to 100, and the empty pages are passed until 40, which holds kind
    // 45.
    EXPECT_EQ(textentry::companionPageLanding(0, 8, kind45), 40) << "back from page 1 to the last page with one";
    EXPECT_EQ(textentry::companionPageLanding(40, 4, kind45), 0) << "the pages of kinds 52 to 111 are empty";
    const auto kind5and25 = levels({5, 25});
    EXPECT_EQ(textentry::companionPageLanding(0, 4, kind5and25), 20);
    EXPECT_EQ(textentry::companionPageLanding(20, 4, kind5and25), 0);
    // The bare step takes no levels: it wraps at both ends and doesn't skip empty pages.
    EXPECT_EQ(textentry::nextCompanionPage(100, 4), 0);
    EXPECT_EQ(textentry::nextCompanionPage(0, 8), 100);
}

TEST(CompanionPages, LevelsComeFromPointsAndOnlyKindsThatExistHaveAny) {
    // Ten points make a level, with the fraction dropped and a cap of 99: 989 gives 98, and 1500
    // would give 150 but stays at 99.
    EXPECT_EQ(textentry::companionKindLevel(5, 989), 98);
    EXPECT_EQ(textentry::companionKindLevel(5, 990), 99);
    EXPECT_EQ(textentry::companionKindLevel(5, 1500), 99);
    EXPECT_EQ(textentry::companionKindLevel(46, 990), 99);
    EXPECT_EQ(textentry::companionKindLevel(47, 990), 0) << "no monster kind 47";
    EXPECT_EQ(textentry::companionKindLevel(111, 5000), 0);
    EXPECT_EQ(textentry::companionKindLevel(-1, 990), 0);
}

TEST(ScrollKinds, OnlyReadKindsOfTheItemTableCanBeChosen) {
    EXPECT_TRUE(textentry::scrollChoosable(1305, true));
    EXPECT_FALSE(textentry::scrollChoosable(1305, false));
    // The picker's four columns of ten make 40 cells, counted from 1300, so the last one is 1339.
    // Having been read isn't enough there, as the item must exist.
    EXPECT_FALSE(textentry::scrollChoosable(1339, true)) << "the fortieth cell names no item";
    // The last two characters are cut, whatever they are: 巻物 takes six bytes, the 05 of 1305 just
    // two. A name of two characters or fewer becomes empty.
    EXPECT_EQ(textentry::scrollRowText("識別の巻物"), "識別の");
    EXPECT_EQ(textentry::scrollRowText("Scroll 1305"), "Scroll 13");
    EXPECT_EQ(textentry::scrollRowText("巻物"), "");
    EXPECT_EQ(textentry::scrollRowText("x"), "");
}

}  // namespace
