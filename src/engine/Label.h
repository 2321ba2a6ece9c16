#pragma once
// Text labels: TrueType (through SDL_ttf) and bitmap-atlas fonts. Text is
// UTF-8; characters the font lacks (and broken UTF-8) draw as blanks (a
// space), control characters other than the line feed are dropped.
//
// Size rule: the content size is the size of the text itself, exact right
// after setString and the same with or without a window: the width is the
// widest line's rendered width, the height n x line height + (n - 1) x line
// spacing for n lines (the line height is the font's line skip, or the cell
// height of a bitmap font). An empty text is 0 x 0. Given dimensions replace
// the measured width or height. An outline draws around the glyphs and does
// NOT add to the content size; a shadow does not either.

#include <string>

#include "engine/Node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // TrueType label; the font is looked up through the asset search path.
    // Never nullptr: a missing font logs once and draws nothing (size 0 x 0).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);
    // Bitmap-atlas label: a picture of cells of itemWidth x itemHeight, the
    // first cell showing character code startChar, cells left to right, top to bottom.
    static Label* createWithCharMap(const std::string& imageFile, int itemWidth, int itemHeight,
                                    int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setSystemFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // 0 width: no wrapping.
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    // Extra pixels between lines; may be negative.
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }
    // The text colour is the node colour (setColor); this sets it together with
    // an alpha that applies to the glyphs (not to the outline or the shadow).
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int width);
    void disableOutline();
    // Shadow: a copy of the glyphs (with their outline when it shows) in `color`
    // offset by `offset` points, y up; never blurred. A fully transparent
    // outline changes nothing, the shadow's shape included.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void disableShadow();
    bool isShadowEnabled() const { return shadow_; }
    int getOutlineSize() const { return outlineWidth_; }
    // Nearest-pixel sampling (bitmap fonts drawn at a scale).
    void setAliased(bool a) { setDrawn(aliased_, a); }
    int getStringNumLines() const;
    // Characters (code points) in the text.
    int getStringLength() const;

    void setContentSize(const Size& s) override { Node::setContentSize(s); }
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;
    const char* typeName() const override { return "Label"; }
    std::string dumpText() const override { return text_; }

    ~Label() override;

protected:
    Label();
    void relayout();
    struct TextBlock;
    void drawCells(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                   const TextBlock& block, bool pixelExact);
    bool renderMasks(const TextBlock& block);
    void composePicture();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    bool charMap_ = false;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int startChar_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    float lineSpacing_ = 0;
    Color4B textColor_{255, 255, 255, 255};
    bool outline_ = false;
    Color4B outlineColor_{0, 0, 0, 0};
    int outlineWidth_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    Size shadowOffset_{2, -2};
    bool aliased_ = false;
    // Rendered glyph pictures, rebuilt lazily when text or style changes.
    struct Rendered;
    Rendered* rendered_ = nullptr;
    bool dirty_ = true;
};

}  // namespace engine
