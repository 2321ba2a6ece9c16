// Text labels: sizes the game trims and fits by, the outline and shadow rules,
// line spacing, alignment, wrapping, broken text, and bitmap-atlas fonts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The M+ font that stands in for the game's pixel font: ASCII advances half
// the point size, kana and full-width forms the whole point size.
const std::string kFontDir = "/usr/share/fonts/opentype/mplus/";
const std::string kFont = "Mplus1Code-Regular.otf";
// The background of the drawn labels. The helpers compare pixels with it exactly, so a text,
// outline or shadow colour equal to it would count as no ink.
constexpr Color4B kGrey{90, 90, 90, 255};

// The director, the log and the search paths are shared by the whole process, so they are reset or
// put back around a test. The sizes expected below hold for this one font.
class Labels : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        setLogQuiet(true);
        clearLogLines();
        saved_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({kFontDir});
        // A failed ASSERT here skips the test body, but TearDown still runs, so the search paths
        // must already be saved by then.
        ASSERT_TRUE(fs::exists(kFontDir + kFont)) << "the fonts-mplus package is needed";
    }
    void TearDown() override {
        FileUtils::getInstance().setSearchPaths(saved_);
        Director::getInstance().reset();
        setLogQuiet(false);
    }

    // The anchor at (0, 0) makes the label's position its bottom-left corner, which the column and
    // row numbers in the tests rely on.
    static Label* make(const std::string& text, float size) {
        Label* l = Label::createWithTTF(text, kFont, size);
        l->setAnchorPoint(Vec2(0, 0));
        return l;
    }
    // The label drawn at (x, y) on a grey canvas.
    static Image drawn(Label* label, int w = 200, int h = 80, Vec2 at = Vec2(10, 10)) {
        // A new renderer is used for each call, so nothing drawn earlier shows through. The canvas
        // is returned as a copy and outlives it.
        Renderer renderer(w, h);
        renderer.clear(kGrey);
        label->setPosition(at);
        label->visit(renderer, AffineTransform::identity(), 255);
        return renderer.canvas();
    }
    static int countPixels(const Image& img, Color4B colour) {
        // Only exact matches count, alpha included. Smoothed glyph edges are blends and drop out,
        // which is why tests for ink ask for more than some number and not for an exact one.
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.getPixel(x, y) == colour) ++n;
        return n;
    }
    // Leftmost and rightmost columns that differ from the background in rows [y0, y1).
    static std::pair<int, int> inkColumns(const Image& img, int y0, int y1) {
        // Rows without ink return {width, -1}, so a second value of 0 or more means that something
        // was drawn there.
        int lo = img.width(), hi = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.getPixel(x, y) != kGrey) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return {lo, hi};
    }
    std::vector<std::string> saved_;
};

// ---- sizes ----

struct SizeCase {
    const char* text;
    float size;
    float width;
    float height;
};
// The widths follow from the advances: "Lv1 あいう" at 36 is 4 * 18 + 3 * 36 = 180. The height is
// 1.25 times the point size with halves rounded up: 36 gives 45, and 26 gives 32.5, so 33. Empty
// text has neither width nor height.
constexpr SizeCase kSizes[] = {
    {"HP 15/15", 36, 144, 45},
    {"B15F", 36, 72, 45},
    {"v6", 26, 26, 33},
    {"[ ]", 22, 33, 28},
    {"0 G", 28, 42, 35},
    {"あいうえお", 32, 160, 40},
    {"ひらがなカタカナ", 44, 352, 55},
    {"Lv1 あいう", 36, 180, 45},
    {"アイウ", 60, 180, 75},
    {"ガギ+-", 24, 72, 30},
    {"ゃ ー", 30, 75, 38},
    {"", 32, 0, 0},
};

TEST_F(Labels, SizeIsExactRightAfterSetStringAndAnOutlineOrShadowAddsNothing) {
    for (const auto& c : kSizes) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
        // It starts empty and gets its text through setString, so a size kept from before the
        // change would show as 0 by 0.
        RefPtr<Label> plain = make("", c.size);
        plain->setString(c.text);
        EXPECT_EQ(plain->getContentSize(), Size(c.width, c.height));
        RefPtr<Label> styled = make(c.text, c.size);
        // Neither the six-pixel outline nor the shadow may enter the size, or text would be
        // trimmed earlier for its looks alone.
        styled->enableOutline(Color4B(0, 0, 0, 255), 6);
        styled->enableShadow();
        EXPECT_EQ(styled->getContentSize(), Size(c.width, c.height));
        styled->enableOutline(Color4B(0, 0, 0, 0), 2);
        EXPECT_EQ(styled->getContentSize(), Size(c.width, c.height));
        // Drawing changes nothing either.
        drawn(styled.get());
        EXPECT_EQ(styled->getContentSize(), Size(c.width, c.height));
    }
}

TEST_F(Labels, TrimmingByWidthStopsOnWholeCharacters) {
    // What the item rows and the name box do: drop the last character while too wide.
    RefPtr<Label> label = make("あいうえおかきくけこ", 32);
    std::string text = label->getString();
    int steps = 0;
    // Ten characters are 320 wide and each step takes off 32: 288, 256, 224, 192. The fourth step
    // is the first at or below 200.
    while (label->getContentSize().width > 200) {
        std::string t = label->getString();
        // Starts at the last byte and goes back over UTF-8 continuation bytes (10xxxxxx) to the
        // lead byte. Of 30 bytes it goes from 29 to 27 and keeps nine whole characters. Cutting a
        // single byte would leave a broken character, which draws as blanks.
        size_t cut = t.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
        label->setString(t.substr(0, cut));
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(label->getString(), "あいうえおか");
    EXPECT_EQ(label->getContentSize().width, 192);
    EXPECT_EQ(label->getStringLength(), 6);
}

struct SpacingCase {
    const char* text;
    float spacing;
    float height;
    int lines;
};
// A line is 40 high at 32 points, and the spacing counts between lines: three lines with 2 give 3
// * 40 + 2 * 2 = 124. A single line ignores it. A newline at the end opens one more, empty line.
constexpr SpacingCase kSpacing[] = {
    {"a", 10, 40, 1},           {"a\nb", 0, 80, 2},     {"a\nb", 10, 90, 2},   {"a\nb", -10, 70, 2},
    {"a\nb\nc", 2, 124, 3},     {"a\n", 0, 80, 2},      {"あ\nいう\n", 5, 130, 3},
};

TEST_F(Labels, LineSpacingAddsBetweenLinesAndMayBeNegative) {
    for (const auto& c : kSpacing) {
        SCOPED_TRACE(std::string(c.text) + " spacing " + std::to_string(c.spacing));
        RefPtr<Label> label = make(c.text, 32);
        label->setLineSpacing(c.spacing);
        EXPECT_EQ(label->getContentSize().height, c.height);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
    }
    RefPtr<Label> label = make("ab\nあいう", 32);
    EXPECT_EQ(label->getContentSize().width, 96) << "the widest line";
}

TEST_F(Labels, NoWrappingWithoutAWidthAndWrappingAtSpacesOrCharactersWithOne) {
    RefPtr<Label> label = make("aaaa bbbb cc dddddddddd", 32);
    EXPECT_EQ(label->getStringNumLines(), 1);
    // The text is 23 characters with its spaces, at 16 each.
    EXPECT_EQ(label->getContentSize().width, 23 * 16);
    label->setDimensions(80, 0);
    // Five half-width characters fit into 80. "bbbb cc" would need 112, so it breaks at the space,
    // and the ten d's have no space and break after the fifth.
    EXPECT_EQ(label->getStringNumLines(), 5);  // aaaa / bbbb / cc / ddddd / ddddd
    EXPECT_EQ(label->getContentSize(), Size(80, 200));
    label->setString("あいうえおかき");
    // Two kana take 64 and a third would reach 96, so seven make lines of 2, 2, 2 and 1. The width
    // set earlier still applies to the new string.
    EXPECT_EQ(label->getStringNumLines(), 4);
    // A width of 0 turns wrapping off again, and the size returns to the text's own 7 * 32 = 224.
    label->setDimensions(0, 0);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_EQ(label->getContentSize(), Size(224, 40));
}

// ---- broken text ----

TEST_F(Labels, MissingGlyphsAndBrokenUtf8DrawAsBlanks) {
    // Widths are compared with those of plain text holding spaces, so these checks hold whatever
    // the font's advances are.
    auto width = [](const std::string& text) { return make(text, 32)->getContentSize().width; };
    EXPECT_EQ(width("♡100%"), width(" 100%"));   // a sign the font lacks
    // A complete sequence is one character and so one blank, unlike the cut one below, where each
    // leftover byte gives its own.
    EXPECT_EQ(width("a\U0001F600b"), width("a b"));  // four-byte sequence
    EXPECT_EQ(width("\xff"), width(" "));
    EXPECT_EQ(width("a\xe3\x81"), width("a  "));   // cut inside a character: one blank a byte
    EXPECT_EQ(width("a\xc0\xafz"), width("a  z"));  // overlong form
    EXPECT_EQ(width("tab\there"), width("tab here"));
    // A carriage return takes no room, so text with Windows line ends is as wide as without them.
    EXPECT_EQ(width("a\rb"), width("ab"));
    // The length is passed because a plain literal would end at the zero byte. That byte has no
    // width but still counts as a character, hence 3 below.
    RefPtr<Label> label = make(std::string("x\0y", 3), 32);
    EXPECT_EQ(label->getContentSize().width, width("xy"));
    EXPECT_EQ(label->getStringLength(), 3);
    // Besides bytes that can't occur and a cut character, the list has a code above U+10FFFF (f4
    // 90 80 80) and a surrogate (ed a0 80), both forbidden in UTF-8.
    for (const char* text : {"\xff\xfe\xfd", "\xe3\x81", "♡", "\xf4\x90\x80\x80", "\xed\xa0\x80"}) {
        RefPtr<Label> l = make(text, 24);
        drawn(l.get());  // never crashes, whatever the bytes
    }
}

TEST_F(Labels, MissingFontLogsAndDrawsNothing) {
    RefPtr<Label> label = Label::createWithTTF("text", "NoSuchFont.ttf", 32);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    Image img = drawn(label.get());
    EXPECT_EQ(countPixels(img, kGrey), img.width() * img.height());
    bool logged = false;
    // The lines are searched, not counted, so further messages about the font do no harm.
    for (const auto& line : logLines()) logged = logged || line.find("NoSuchFont.ttf") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(Labels, CharacterCountIsInCodePoints) {
    EXPECT_EQ(make("あいう", 32)->getStringLength(), 3);
    EXPECT_EQ(make("a\nb", 32)->getStringLength(), 3);
    EXPECT_EQ(make("", 32)->getStringLength(), 0);
    // Empty text has no lines at all, while a text of one character has one.
    EXPECT_EQ(make("", 32)->getStringNumLines(), 0);
}

// ---- looks ----

TEST_F(Labels, TransparentOutlineLooksExactlyLikeNoOutline) {
    RefPtr<Label> plain = make("HP 15/15 あ", 32);
    RefPtr<Label> outlined = make("HP 15/15 あ", 32);
    // Alpha 0 must switch the outline off, not draw a four-pixel rim that can't be seen: such a
    // rim would still widen the shadow, which the second comparison would catch.
    outlined->enableOutline(Color4B(0, 0, 0, 0), 4);
    EXPECT_EQ(drawn(plain.get()), drawn(outlined.get()));
    plain->enableShadow();
    outlined->enableShadow();
    EXPECT_EQ(drawn(plain.get()), drawn(outlined.get())) << "nor the shadow's shape";
}

TEST_F(Labels, VisibleOutlineDrawsAroundTheGlyphs) {
    RefPtr<Label> plain = make("HP", 32);
    RefPtr<Label> outlined = make("HP", 32);
    outlined->enableOutline(Color4B(0, 0, 0, 255), 3);
    Image a = drawn(plain.get());
    Image b = drawn(outlined.get());
    // White glyphs on grey blend to values between the two, so black pixels can come from the
    // outline alone.
    EXPECT_EQ(countPixels(a, Color4B(0, 0, 0, 255)), 0);
    EXPECT_GT(countPixels(b, Color4B(0, 0, 0, 255)), 100);
    // The outline reaches outside the content box but no further than its width.
    auto [lo, hi] = inkColumns(b, 0, b.height());
    // The box starts at column 10 and "HP" is 32 wide, so ink has to stay within columns 7 to 45.
    // The last check asks for ink left of 10, as otherwise a label without an outline would pass.
    EXPECT_GE(lo, 10 - 3);
    EXPECT_LE(hi, 10 + 32 + 3);
    EXPECT_LT(lo, 10);
}

TEST_F(Labels, ShadowIsASharpOffsetCopyThatCanBeSwitchedOff) {
    RefPtr<Label> label = make("I", 32);
    Image plain = drawn(label.get());
    // Label coordinates have y pointing up, so -2 moves the shadow down, which is towards higher
    // canvas rows.
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 4);
    Image shadowed = drawn(label.get());
    EXPECT_GT(countPixels(shadowed, Color4B(0, 0, 0, 255)), 20);
    // No blur (the radius asked for is ignored): the shadow reaches exactly two
    // pixels right of and below the glyph's own ink.
    auto [plainLo, plainHi] = inkColumns(plain, 0, plain.height());
    auto [shadowLo, shadowHi] = inkColumns(shadowed, 0, shadowed.height());
    // The glyph is still drawn at its own place, so the left edge stays where it was and just the
    // right edge moves.
    EXPECT_EQ(shadowLo, plainLo);
    EXPECT_EQ(shadowHi, plainHi + 2);
    int lowestPlain = -1, lowestShadow = -1;
    for (int y = 0; y < plain.height(); ++y) {
        // Goes through the rows one at a time from the top, so the last hit is the lowest row with
        // ink.
        if (inkColumns(plain, y, y + 1).second >= 0) lowestPlain = y;
        if (inkColumns(shadowed, y, y + 1).second >= 0) lowestShadow = y;
    }
    EXPECT_EQ(lowestShadow, lowestPlain + 2);
    label->disableShadow();
    EXPECT_EQ(drawn(label.get()), plain);
    // Switched on again without arguments, it has to give the same picture as the call with
    // explicit values above.
    label->enableShadow();
    EXPECT_EQ(drawn(label.get()), shadowed);
}

TEST_F(Labels, ColourChangesShowOnTheNextDraw) {
    RefPtr<Label> label = make("H", 60);
    Image white = drawn(label.get());
    EXPECT_GT(countPixels(white, Color4B(255, 255, 255, 255)), 50);
    label->setColor(Color3B(255, 127, 0));
    Image orange = drawn(label.get());
    // A label that kept its white glyphs from the first draw would still show white here.
    EXPECT_EQ(countPixels(orange, Color4B(255, 255, 255, 255)), 0);
    EXPECT_GT(countPixels(orange, Color4B(255, 127, 0, 255)), 50);
    // With opacity 0 the canvas stays untouched: its 16000 pixels are all still grey.
    label->setOpacity(0);
    EXPECT_EQ(countPixels(drawn(label.get()), kGrey), 200 * 80);
}

TEST_F(Labels, LinesAlignLeftCentreOrRightInsideTheWidestLine) {
    struct AlignCase {
        TextHAlignment align;
        int firstInk;  // leftmost ink column of the second line, from the label's left edge
    };
    // "MMMMMM" is 96 wide at 32 points, "M" 16: the short line starts at 0, 40 or 80.
    const AlignCase cases[] = {{TextHAlignment::Left, 0}, {TextHAlignment::Center, 40}, {TextHAlignment::Right, 80}};
    for (const auto& c : cases) {
        RefPtr<Label> label = make("MMMMMM\nM", 32);
        label->setHorizontalAlignment(c.align);
        Image img = drawn(label.get(), 200, 120, Vec2(10, 10));
        // Canvas rows of the second line: the label spans design y 10..90, so its
        // lower line is canvas rows 70..110.
        auto [lo, hi] = inkColumns(img, 70, 110);
        // These are bounds, not exact columns, because a glyph leaves some room inside its advance
        // of 16. For centred text the ink has to lie in columns 40 to 56 of the label.
        EXPECT_GE(lo - 10, c.firstInk) << static_cast<int>(c.align);
        EXPECT_LE(hi - 10, c.firstInk + 16) << static_cast<int>(c.align);
    }
}

// ---- bitmap-atlas fonts ----

class CharMapLabels : public Labels {
protected:
    void SetUp() override {
        // The base class goes first because it saves the search paths that its TearDown puts back.
        // They are replaced at the end of this method.
        Labels::SetUp();
        dir_ = fs::temp_directory_path() / ("charmap-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // 16 x 4 cells of 18 x 26 from code 32; cell k is filled with red k*3,
        // its top-left pixel is white.
        Image atlas(16 * 18, 4 * 26);
        // Cell 17 is column 1 of row 1, so it starts at pixel (18, 26) and has red 51. The highest
        // red is 63 * 3 = 189, so no two cells share a colour.
        for (int k = 0; k < 64; ++k)
            for (int y = 0; y < 26; ++y)
                for (int x = 0; x < 18; ++x)
                    atlas.setPixel((k % 16) * 18 + x, (k / 16) * 26 + y,
                                   x == 0 && y == 0 ? Color4B(255, 255, 255, 255)
                                                    : Color4B(static_cast<uint8_t>(k * 3), 0, 0, 255));
        ASSERT_TRUE(atlas.savePNG((dir_ / "clock_font.png").string()));
        FileUtils::getInstance().setSearchPaths({dir_.string() + "/"});
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Labels::TearDown();
    }
    fs::path dir_;
};

TEST_F(CharMapLabels, CellsFollowTheirCodesAndStayPixelSharpWhenScaled) {
    // The cell size comes first and the code of the first cell last, so a character's cell is its
    // code minus 32.
    RefPtr<Label> clock = Label::createWithCharMap("clock_font.png", 18, 26, 32);
    clock->setString("12:05");
    EXPECT_EQ(clock->getContentSize(), Size(90, 26));
    clock->setString("(-1) 09:30:00");
    EXPECT_EQ(clock->getContentSize(), Size(13 * 18, 26));
    // '~' is code 126, so cell 94, and the atlas has 64. It still takes its 18 pixels, which keeps
    // the '2' in third place.
    clock->setString("1~2");  // '~' lies past the last cell: a blank
    EXPECT_EQ(clock->getContentSize(), Size(54, 26));

    clock->setAnchorPoint(Vec2(0, 0));
    clock->setAliased(true);
    // A cell becomes 45 by 65 canvas pixels, so the three characters start at columns 0, 45 and
    // 90.
    clock->setScale(2.5f);
    Renderer renderer(200, 100);
    renderer.clear(kGrey);
    clock->setPosition(Vec2(0, 0));
    clock->visit(renderer, AffineTransform::identity(), 255);
    // A reference, so the check after the second visit sees the new drawing without fetching the
    // canvas again.
    const Image& c = renderer.canvas();
    // '1' is code 49, cell 17; the label's top edge is at canvas row 100 - 65 = 35.
    EXPECT_EQ(c.getPixel(10, 60), Color4B(17 * 3, 0, 0, 255));
    EXPECT_EQ(c.getPixel(1, 36), Color4B(255, 255, 255, 255)) << "the cell's top-left pixel, scaled";
    // One atlas pixel covers 2.5 canvas pixels, so column 1 falls on the white pixel and column 3
    // on its red neighbour. Smoothing would give a mix of both.
    EXPECT_EQ(c.getPixel(3, 36), Color4B(17 * 3, 0, 0, 255)) << "nearest: no blend at the edge";
    EXPECT_EQ(c.getPixel(45 + 10, 60), kGrey) << "blank cell";
    EXPECT_EQ(c.getPixel(90 + 10, 60), Color4B(18 * 3, 0, 0, 255));

    clock->setColor(Color3B(255, 40, 40));
    renderer.clear(kGrey);
    clock->visit(renderer, AffineTransform::identity(), 255);
    // The tint multiplies the cell's colour, so the white corner pixel turns into exactly the
    // label's colour.
    EXPECT_EQ(c.getPixel(1, 36), Color4B(255, 40, 40, 255)) << "colour tints the cells";
}

TEST_F(CharMapLabels, MissingPictureGivesAnEmptyLabel) {
    RefPtr<Label> clock = Label::createWithCharMap("no_font.png", 18, 26, 32);
    clock->setString("12:00");
    // The cell size was given, yet without an atlas the five characters take no room. The visit
    // that follows has no check of its own: it has to get through without an atlas to draw from.
    EXPECT_EQ(clock->getContentSize(), Size(0, 0));
    Renderer renderer(50, 50);
    clock->visit(renderer, AffineTransform::identity(), 255);
}

}  // namespace
