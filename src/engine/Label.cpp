/*
 * Lays out UTF-8 text and paints it, either with a TrueType font through SDL_ttf or from a picture
 * of equal cells. Creation and the setters that affect layout call relayout, which decodes, wraps
 * and measures the text and sets the content size at once. The pixel work waits for draw:
 * renderMasks turns the lines into coverage, composePicture colours it, and the renderer gets one
 * finished image. Bitmap labels skip both steps and go through drawCells. Rendered carries the
 * results from step to step, and its two valid flags tell which of them are stale. Open fonts and
 * measured widths are shared by all labels.
 */
#include "engine/Label.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "label";

// ---- UTF-8 ----

constexpr char32_t kReplacement = 0xFFFD;

// A bad sequence costs one replacement and one byte, so decoding picks up again at the next byte.
// E2 82 41 gives U+FFFD, U+FFFD, 'A': the lead byte fails on 41, then 82 cannot start a character.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // 0xC0 and 0xC1 are refused as lead bytes because they could only begin overlong forms
            // of ASCII.
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the text is
            // rejected without reading past it.
            if (i + static_cast<size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Does no checking of its own; it relies on code points that decodeUtf8 has already accepted.
// U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Encodes the half-open range [begin, end). begin must not exceed end, since the unsigned
// difference below would wrap to a huge reservation.
std::string encodeUtf8(const std::vector<char32_t>& cps, size_t begin, size_t end) {
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) appendUtf8(out, cps[i]);
    return out;
}

// ---- fonts ----

class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }

    // nullptr when SDL_ttf or the font cannot be opened (logged once).
    TTF_Font* font(const std::string& fontFile, int size, int outline) {
        if (!ready()) return nullptr;
        std::string path = resolve(fontFile);
        if (path.empty()) return nullptr;
        // The outline width is part of the key because SDL_ttf keeps it as state of the font: the
        // plain and the outlined glyphs need separate handles.
        auto key = std::make_tuple(path, size, outline);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = nullptr;
        if (const FontFile* file = mapped(path)) {
            // The font goes on reading from the mapping while it is open. The 1 makes SDL_ttf
            // close the stream with the font; the mapped bytes stay ours to unmap.
            f = TTF_OpenFontRW(SDL_RWFromConstMem(file->bytes, static_cast<int>(file->size)), 1, size);
        } else {
            f = TTF_OpenFont(path.c_str(), size);
        }
        if (!f) {
            logOnce(LogLevel::Error, kTag, "cannot open font " + path + ": " + TTF_GetError());
        } else {
            // Kerning and hinting stay at SDL_ttf's defaults so the same text always
            // measures the same on every run.
            if (outline > 0) TTF_SetFontOutline(f, outline);
        }
        // A failed open is stored as nullptr too, so the same font, size and outline are not tried
        // again.
        fonts_.emplace(key, f);
        return f;
    }

    // The order matters: fonts are closed while SDL_ttf is still running, and the mappings go last
    // because open fonts read from them.
    ~FontCache() {
        for (auto& [key, f] : fonts_)
            if (f) TTF_CloseFont(f);
        if (initialised_) TTF_Quit();
        for (auto& [path, file] : files_)
            if (file.bytes) ::munmap(file.bytes, file.size);
    }

private:
    // A font file mapped into memory once for all its sizes: opened from a
    // file, each size would read it again, seek by seek.
    struct FontFile {
        void* bytes = nullptr;
        size_t size = 0;
    };
    // The entry is made before the file is opened, so a failure stays behind as an entry without
    // bytes and later calls go straight to opening by path. Map nodes do not move, so the returned
    // pointer stays good as other files are added.
    const FontFile* mapped(const std::string& path) {
        auto [it, made] = files_.try_emplace(path);
        if (made) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st{};
            // An empty file cannot be mapped, and SDL takes the size as an int, hence both limits.
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < INT32_MAX) {
                void* bytes = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
                if (bytes != MAP_FAILED) it->second = FontFile{bytes, static_cast<size_t>(st.st_size)};
            }
            // The mapping outlives the descriptor, so it can be closed right away.
            if (fd >= 0) ::close(fd);
        }
        return it->second.bytes ? &it->second : nullptr;
    }

    // Starts SDL_ttf on the first request. A failure is remembered, so it is logged once and every
    // later request returns at once.
    bool ready() {
        if (initialised_) return true;
        if (failed_) return false;
        if (TTF_Init() != 0) {
            failed_ = true;
            logError(kTag, std::string("cannot start the font renderer: ") + TTF_GetError());
            return false;
        }
        initialised_ = true;
        return true;
    }

    std::string resolve(const std::string& fontFile) {
        auto it = paths_.find(fontFile);
        if (it != paths_.end()) return it->second;
        std::string full = FileUtils::getInstance().fullPathForFilename(fontFile);
        if (full.empty()) {
            // Asked again later: the search path may not be set up yet.
            logOnce(LogLevel::Error, kTag, "font " + fontFile + " not found; its labels draw nothing");
            return "";
        }
        paths_.emplace(fontFile, full);
        return full;
    }

    bool initialised_ = false;
    bool failed_ = false;
    // Holds names that were found, and no failures.
    std::map<std::string, std::string> paths_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::map<std::string, FontFile> files_;
};

// Rounds to the nearest whole size and never goes below 1: 12.5 gives 13, 0.3 gives 1.
int pointSize(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

// Shaping a line costs far more than looking its width up, and the HUD, the
// popups and the wrapping measure the same texts again and again. Fonts stay
// open until the end, so a font's pointer keys its widths.
int textWidth(TTF_Font* font, const std::string& utf8) {
    if (utf8.empty()) return 0;
    constexpr size_t kWidthsKept = 4096;
    static std::unordered_map<TTF_Font*, std::unordered_map<std::string, int>> widths;
    std::unordered_map<std::string, int>& known = widths[font];
    if (const auto it = known.find(utf8); it != known.end()) return it->second;
    int w = 0;
    int h = 0;
    // A failed measurement counts as width 0 and is not kept, so the next call tries again.
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    // A full table is emptied whole, for this font only. That bounds the memory without tracking
    // which texts were used last.
    if (known.size() >= kWidthsKept) known.clear();
    known.emplace(utf8, w);
    return w;
}

// Copies the coverage of a rendered line into `mask` at (x, y), keeping the
// larger value where lines overlap (negative line spacing).
void blitCoverage(SDL_Surface* surface, std::vector<uint8_t>& mask, int maskW, int maskH, int x, int y) {
    if (!surface) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    const SDL_PixelFormat* fmt = surface->format;
    // With four bytes per pixel the coverage is read from the alpha channel. Otherwise each byte
    // is taken as on or off.
    bool argb = fmt->BytesPerPixel == 4;
    for (int sy = 0; sy < surface->h; ++sy) {
        int dy = y + sy;
        // Rows and columns outside the mask are skipped, so a line wider or taller than its box is
        // cut at the picture's edge instead of writing out of range.
        if (dy < 0 || dy >= maskH) continue;
        // Rows are stepped by pitch, which may be larger than the visible width.
        const uint8_t* row = pixels + static_cast<size_t>(sy) * static_cast<size_t>(surface->pitch);
        for (int sx = 0; sx < surface->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= maskW) continue;
            uint8_t a = 0;
            if (argb) {
                uint32_t p = 0;
                std::memcpy(&p, row + static_cast<size_t>(sx) * 4, 4);
                a = static_cast<uint8_t>((p & fmt->Amask) >> fmt->Ashift);
            } else {
                a = row[sx] ? 255 : 0;
            }
            uint8_t& d = mask[static_cast<size_t>(dy) * static_cast<size_t>(maskW) + static_cast<size_t>(dx)];
            d = std::max(d, a);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Straight-alpha "over": src drawn on top of dst, both 0..255.
inline void over(int& dr, int& dg, int& db, int& da, int sr, int sg, int sb, int sa) {
    if (sa == 0) return;
    // Half-covering white over opaque black: sa 128 and da 255 give outA 128 + 127 = 255 and dw
    // 127, so each channel becomes 255 * 128 / 255 = 128.
    int outA = sa + da * (255 - sa) / 255;
    if (outA == 0) return;
    int dw = da * (255 - sa) / 255;
    // Dividing by outA takes the alpha back out of the weighted sum, which keeps the colour
    // straight for the next layer.
    dr = (sr * sa + dr * dw) / outA;
    dg = (sg * sa + dg * dw) / outA;
    db = (sb * sa + db * dw) / outA;
    da = outA;
}

}  // namespace

// Everything derived from the text and the style: the layout (exact at once)
// and the glyph pictures (made on the first draw after a change).
struct Label::Rendered {
    // Layout.
    std::vector<std::string> lines;            // TrueType: clean UTF-8 per line
    std::vector<std::vector<char32_t>> cells;  // bitmap font: codes per line
    // One entry per line, parallel to `lines` or `cells`; drawing indexes both with the same
    // number.
    std::vector<int> lineWidths;
    int lineHeight = 0;  // pitch of lines before the spacing
    int fontHeight = 0;  // height of one rendered line
    int textWidth = 0;
    int textHeight = 0;
    bool usable = false;  // the font or the picture is there

    // TrueType pictures: coverage of the glyphs and of their outline, with `pad`
    // pixels on every side and `extraBottom` more below the content box.
    bool masksValid = false;
    int pad = 0;
    int extraBottom = 0;
    int imageW = 0;
    int imageH = 0;
    std::vector<uint8_t> glyphMask;
    std::vector<uint8_t> outlineMask;  // empty when the outline shows nothing

    // The coloured picture and the colours it was made with.
    bool composedValid = false;
    // A colour change raises no flag here, so draw compares these two values with the current ones
    // to find out that the picture is old.
    Color3B composedColor;
    uint8_t composedTextAlpha = 0;
    Image composed;

    // Bitmap font picture.
    RefPtr<Texture> atlas;
};

Label::Label() {
    anchorPoint_ = Vec2(0.5f, 0.5f);
}

Label::~Label() { delete rendered_; }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label();
    label->init();
    // The fields are set directly instead of through the setters, so the layout runs once.
    // Dimensions are not clamped here, but relayout treats zero and negative ones alike as not
    // given.
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->text_ = text;
    label->relayout();
    label->autorelease();
    return label;
}

Label* Label::createWithCharMap(const std::string& imageFile, int itemWidth, int itemHeight,
                                int startChar) {
    auto* label = new Label();
    label->init();
    label->charMap_ = true;
    label->fontFile_ = imageFile;
    // A negative cell size becomes 0, which relayout then treats as an unusable label.
    label->itemWidth_ = std::max(itemWidth, 0);
    label->itemHeight_ = std::max(itemHeight, 0);
    label->startChar_ = startChar;
    // Made here and not left to relayout, because the atlas must be in place before relayout looks
    // at its picture.
    label->rendered_ = new Rendered();
    label->rendered_->atlas = TextureCache::getInstance().addImage(imageFile);
    label->relayout();
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // Negative values become 0, which means "measure the text" for that axis. Unlike in the other
    // setters there is no check for an unchanged value, so each call lays out again.
    dimensions_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    // Alignment changes no line width, but the glyphs' places are baked into the masks, and
    // relayout marks those stale.
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    relayout();
}

void Label::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    relayout();
}

void Label::setTextColor(const Color4B& c) {
    // The alpha lives in textColor_ and the colour goes to the node. No mask is dropped, since
    // masks hold coverage without colour; draw notices the change and only composes again.
    setDrawn(textColor_, c);
    setColor(Color3B(c.r, c.g, c.b));
}

void Label::enableOutline(const Color4B& color, int width) {
    outline_ = width > 0;
    outlineColor_ = color;
    outlineWidth_ = std::max(width, 0);
    // The outline leaves the layout alone, so only the masks are redone. renderMasks marks the
    // composed picture stale itself.
    if (rendered_) rendered_->masksValid = false;
    markSceneChanged();
}

void Label::disableOutline() {
    outline_ = false;
    outlineWidth_ = 0;
    if (rendered_) rendered_->masksValid = false;
    markSceneChanged();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    (void)blurRadius;  // shadows are always sharp
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    // The room around the glyphs depends on the shadow's offset, so the masks have to be rebuilt
    // and not just recoloured.
    if (rendered_) rendered_->masksValid = false;
    markSceneChanged();
}

void Label::disableShadow() {
    shadow_ = false;
    if (rendered_) rendered_->masksValid = false;
    markSceneChanged();
}

// Counts lines after wrapping. An empty text or a missing font gives 0, while "a\n" gives 2,
// because a line feed always opens another line.
int Label::getStringNumLines() const {
    if (!rendered_) return 0;
    return static_cast<int>(charMap_ ? rendered_->cells.size() : rendered_->lines.size());
}

// Counts everything in the text, line feeds and dropped control characters included, and decodes
// it anew on each call.
int Label::getStringLength() const { return static_cast<int>(decodeUtf8(text_).size()); }

// Rebuilds the whole layout from the current text and style. It draws no glyphs, only measures, so
// the content size is right before the first draw.
void Label::relayout() {
    markSceneChanged();
    if (!rendered_) rendered_ = new Rendered();
    Rendered& r = *rendered_;
    r.lines.clear();
    r.cells.clear();
    r.lineWidths.clear();
    r.masksValid = false;
    r.composedValid = false;
    r.textWidth = 0;
    r.textHeight = 0;
    // Stays false until the font or the picture proves to be there, so an early return leaves a
    // label that draw skips.
    r.usable = false;
    dirty_ = false;

    std::vector<char32_t> cps = decodeUtf8(text_);
    const float spacing = lineSpacing_;

    if (charMap_) {
        const Image* picture = r.atlas ? r.atlas->getImage() : nullptr;
        r.usable = picture && !picture->empty() && itemWidth_ > 0 && itemHeight_ > 0;
        if (!r.usable) {
            Node::setContentSize(Size());
            return;
        }
        // An empty text gets no line at all, not one blank line, and so measures 0 x 0.
        if (!cps.empty()) {
            r.cells.emplace_back();
            for (char32_t cp : cps) {
                if (cp == '\n') {
                    r.cells.emplace_back();
                } else if (cp != '\r') {
                    r.cells.back().push_back(cp);
                }
            }
        }
        r.lineHeight = itemHeight_;
        r.fontHeight = itemHeight_;
        for (const auto& line : r.cells) {
            // Characters without a cell in the atlas count too; drawCells leaves a gap of the same
            // width for them.
            int w = static_cast<int>(line.size()) * itemWidth_;
            r.lineWidths.push_back(w);
            r.textWidth = std::max(r.textWidth, w);
        }
    } else {
        // Measured with outline 0 whatever the style, which keeps an outline from changing the
        // size.
        TTF_Font* font = FontCache::instance().font(fontFile_, pointSize(fontSize_), 0);
        if (!font) {
            Node::setContentSize(Size());
            return;
        }
        r.usable = true;
        r.lineHeight = TTF_FontLineSkip(font);
        r.fontHeight = TTF_FontHeight(font);
        // Clean the text: what the font lacks becomes a blank, control
        // characters other than line feeds go.
        std::vector<std::vector<char32_t>> paragraphs;
        if (!cps.empty()) paragraphs.emplace_back();
        for (char32_t cp : cps) {
            if (cp == '\n') {
                paragraphs.emplace_back();
            } else if (cp == '\t') {
                paragraphs.back().push_back(' ');
            } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
                // This drops carriage returns as well, so CR LF breaks a line once.
                continue;
            } else if (cp == kReplacement || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) {
                paragraphs.back().push_back(' ');
            } else {
                paragraphs.back().push_back(cp);
            }
        }
        // The fraction is cut off: a width of 99.9 wraps at 99, and one below 1 does not wrap.
        const int wrapWidth = static_cast<int>(dimensions_.width);
        for (const auto& p : paragraphs) {
            if (wrapWidth <= 0) {
                r.lines.push_back(encodeUtf8(p, 0, p.size()));
                continue;
            }
            // Greedy wrap: break at the last space that fits, else between characters.
            size_t start = 0;
            while (true) {
                size_t end = start;
                size_t lastSpace = std::string::npos;
                while (end < p.size()) {
                    // Each candidate is measured as a whole string, so kerning counts. `end >
                    // start` lets the first character through even when it alone is too wide;
                    // without that the loop would never advance.
                    if (textWidth(font, encodeUtf8(p, start, end + 1)) > wrapWidth && end > start) break;
                    if (p[end] == ' ') lastSpace = end;
                    ++end;
                }
                if (end >= p.size()) {
                    r.lines.push_back(encodeUtf8(p, start, p.size()));
                    break;
                }
                // With 10 pixels per character and a width of 50, "ab cde fg" stops at 'e' and
                // goes back to the space: the lines are "ab", "cde" and "fg". The space at the
                // break is dropped. A space at the very start does not count, as it would yield an
                // empty line.
                if (lastSpace != std::string::npos && lastSpace > start) {
                    r.lines.push_back(encodeUtf8(p, start, lastSpace));
                    start = lastSpace + 1;
                } else {
                    r.lines.push_back(encodeUtf8(p, start, end));
                    start = end;
                }
            }
        }
        for (const auto& line : r.lines) {
            int w = textWidth(font, line);
            r.lineWidths.push_back(w);
            r.textWidth = std::max(r.textWidth, w);
        }
    }
    int n = static_cast<int>(r.lineWidths.size());
    if (n > 0) {
        // Three lines of height 20 with spacing -4 give 60 - 8 = 52. Strongly negative spacing is
        // held at 0 below.
        float h = static_cast<float>(n * r.lineHeight) + static_cast<float>(n - 1) * spacing;
        r.textHeight = std::max(0, static_cast<int>(std::lround(h)));
    }
    // Each axis is decided alone: a label with a given width and no height wraps and grows
    // downwards.
    Size size(dimensions_.width > 0 ? dimensions_.width : static_cast<float>(r.textWidth),
              dimensions_.height > 0 ? dimensions_.height : static_cast<float>(r.textHeight));
    Node::setContentSize(size);
}

namespace {

// Left edge of a line inside the content box.
int lineX(TextHAlignment align, int boxWidth, int lineWidth) {
    switch (align) {
        case TextHAlignment::Center: return (boxWidth - lineWidth) / 2;
        case TextHAlignment::Right: return boxWidth - lineWidth;
        case TextHAlignment::Left: break;
    }
    return 0;
}

// Top of the text block inside the content box (image rows, downwards).
int blockY(TextVAlignment align, int boxHeight, int textHeight) {
    switch (align) {
        case TextVAlignment::Center: return (boxHeight - textHeight) / 2;
        case TextVAlignment::Bottom: return boxHeight - textHeight;
        case TextVAlignment::Top: break;
    }
    return 0;
}

}  // namespace

// Where the text block stands in the content box, in image rows (downwards).
struct Label::TextBlock {
    int boxW = 0;
    int boxH = 0;
    int pitch = 0;  // from one line's top to the next
    // Negative when a centred or bottom-aligned text is taller than the box.
    int top = 0;
};

void Label::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    if (!rendered_ || opacity == 0) return;
    // relayout clears the flag, so this covers a label that was never laid out.
    if (dirty_) relayout();
    Rendered& r = *rendered_;
    if (!r.usable || r.lineWidths.empty()) return;
    TextBlock block;
    block.boxW = static_cast<int>(std::lround(contentSize_.width));
    block.boxH = static_cast<int>(std::lround(contentSize_.height));
    block.pitch = r.lineHeight + static_cast<int>(std::lround(lineSpacing_));
    block.top = blockY(vAlign_, block.boxH, r.textHeight);
    // True when the transform only moves the label. Nothing is scaled, turned or skewed then, and
    // nearest sampling is asked for.
    const bool pixelExact = transform.a == 1.0f && transform.d == 1.0f && transform.b == 0.0f &&
                            transform.c == 0.0f;

    if (charMap_) {
        drawCells(renderer, transform, opacity, block, pixelExact);
        return;
    }
    if (!r.masksValid && !renderMasks(block)) return;
    if (r.imageW <= 0 || r.imageH <= 0) return;
    // Node opacity is not compared: it is applied as a tint while drawing, so fading a label does
    // not compose the picture again.
    if (!r.composedValid || r.composedColor != color_ || r.composedTextAlpha != textColor_.a)
        composePicture();

    // The picture's top edge stands `pad` above the content box.
    float ox = static_cast<float>(-r.pad);
    float oy = static_cast<float>(-(r.pad + r.extraBottom));
    AffineTransform t = transform;
    // Moves the origin by (ox, oy) in the label's own space, so scale and rotation act on the
    // padding too. At scale 2 with tx 100 and pad 3, tx becomes 2 * -3 + 100 = 94.
    t.tx = transform.a * ox + transform.c * oy + transform.tx;
    t.ty = transform.b * ox + transform.d * oy + transform.ty;
    renderer.drawImage(r.composed, Rect(0, 0, static_cast<float>(r.imageW), static_cast<float>(r.imageH)),
                       Size(static_cast<float>(r.imageW), static_cast<float>(r.imageH)), t,
                       Color4B(255, 255, 255, opacity), aliased_ || pixelExact);
}

// Bitmap font: one cell of the atlas per character, straight from the picture.
void Label::drawCells(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const TextBlock& block, bool pixelExact) {
    Rendered& r = *rendered_;
    // relayout has already checked the picture and the cell size through `usable`, so neither the
    // pointer nor the divisions below need a test.
    const Image* picture = r.atlas->getImage();
    // A partial cell at the right or bottom edge is not counted.
    const int columns = picture->width() / itemWidth_;
    const int rows = picture->height() / itemHeight_;
    if (columns <= 0 || rows <= 0) return;
    // Both alphas multiply: 128 and 128 give 128 * 128 / 255 = 64.
    const Color4B tint(color_, static_cast<uint8_t>(opacity * textColor_.a / 255));
    const bool nearest = aliased_ || r.atlas->isAliased() || pixelExact;
    for (size_t i = 0; i < r.cells.size(); ++i) {
        int x = lineX(hAlign_, block.boxW, r.lineWidths[i]);
        // Bottom of the line in node space (y up).
        int yTop = block.top + static_cast<int>(i) * block.pitch;
        // Turns image rows into node space: in a box 50 high, a 20 high cell whose top is at row
        // 10 has its bottom at 50 - 10 - 20 = 20.
        float y = static_cast<float>(block.boxH - yTop - itemHeight_);
        for (char32_t cp : r.cells[i]) {
            // With startChar 48 and 10 columns, code 65 has index 17: column 7 of the second row.
            // Codes outside the atlas draw nothing.
            long index = static_cast<long>(cp) - startChar_;
            if (index >= 0 && index < static_cast<long>(columns) * rows) {
                Rect src(static_cast<float>((index % columns) * itemWidth_),
                         static_cast<float>((index / columns) * itemHeight_), static_cast<float>(itemWidth_),
                         static_cast<float>(itemHeight_));
                AffineTransform t = transform;
                t.tx = transform.a * x + transform.c * y + transform.tx;
                t.ty = transform.b * x + transform.d * y + transform.ty;
                renderer.drawImage(*picture, src,
                                   Size(static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)), t,
                                   tint, nearest);
            }
            // Outside the test above, so a character without a cell still takes up its width.
            x += itemWidth_;
        }
    }
}

// TrueType: the coverage of every line's glyphs (and of their outline) in one
// picture with room around it for the outline and the shadow. False when the
// font is missing.
bool Label::renderMasks(const TextBlock& block) {
    Rendered& r = *rendered_;
    // A fully transparent outline counts as none, so it adds neither padding nor shape to the
    // shadow.
    const bool outlineShows = outline_ && outlineWidth_ > 0 && outlineColor_.a > 0;
    TTF_Font* font = FontCache::instance().font(fontFile_, pointSize(fontSize_), 0);
    TTF_Font* outlined =
        outlineShows ? FontCache::instance().font(fontFile_, pointSize(fontSize_), outlineWidth_) : nullptr;
    if (!font) return false;
    // The larger axis is used on all sides. Rounding up keeps the reach at least as large as the
    // rounded offset composePicture uses.
    int shadowReach = shadow_ ? static_cast<int>(std::ceil(std::max(std::fabs(shadowOffset_.width),
                                                                    std::fabs(shadowOffset_.height))))
                              : 0;
    // Outline width 2 and shadow offset (2, -2) give 2 + 2 + 1 = 5, the last pixel being a spare
    // margin.
    r.pad = (outlineShows ? outlineWidth_ : 0) + shadowReach + 1;
    // Glyphs can be taller than the step between lines; without these rows the last line would
    // lose its lower edge.
    r.extraBottom = std::max(0, r.fontHeight - r.lineHeight);
    r.imageW = block.boxW + 2 * r.pad;
    r.imageH = block.boxH + 2 * r.pad + r.extraBottom;
    size_t area = static_cast<size_t>(std::max(r.imageW, 0)) * static_cast<size_t>(std::max(r.imageH, 0));
    r.glyphMask.assign(area, 0);
    r.outlineMask.clear();
    // Left empty when there is no outlined font, which is how composePicture knows to skip the
    // outline.
    if (outlined) r.outlineMask.assign(area, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < r.lines.size(); ++i) {
        if (r.lines[i].empty() || r.lineWidths[i] == 0) continue;
        int x = r.pad + lineX(hAlign_, block.boxW, r.lineWidths[i]);
        int y = r.pad + block.top + static_cast<int>(i) * block.pitch;
        // The colour does not matter here, since only the alpha is taken over.
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, r.lines[i].c_str(), white)) {
            blitCoverage(s, r.glyphMask, r.imageW, r.imageH, x, y);
            SDL_FreeSurface(s);
        }
        if (outlined) {
            // The outlined glyphs come out `outlineWidth_` further up and left.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(outlined, r.lines[i].c_str(), white)) {
                blitCoverage(s, r.outlineMask, r.imageW, r.imageH, x - outlineWidth_, y - outlineWidth_);
                SDL_FreeSurface(s);
            }
        }
    }
    r.masksValid = true;
    // The old picture may have another size and shape, so it must not be drawn with the new masks.
    r.composedValid = false;
    return true;
}

// The coloured picture from the masks: shadow, then outline, then glyphs.
void Label::composePicture() {
    Rendered& r = *rendered_;
    // Pixels that end with zero alpha are not written below and keep what reset left there.
    r.composed.reset(r.imageW, r.imageH);
    const int sdx = static_cast<int>(std::lround(shadowOffset_.width));
    const int sdy = -static_cast<int>(std::lround(shadowOffset_.height));  // image rows grow down
    const bool hasOutline = !r.outlineMask.empty();
    // The shadow's source shape: the stronger of glyph and outline coverage, and 0 beyond the
    // picture, so shifted lookups need no checks of their own.
    auto shapeAt = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= r.imageW || y >= r.imageH) return 0;
        size_t k = static_cast<size_t>(y) * static_cast<size_t>(r.imageW) + static_cast<size_t>(x);
        int g = r.glyphMask[k];
        return hasOutline ? std::max(g, static_cast<int>(r.outlineMask[k])) : g;
    };
    for (int y = 0; y < r.imageH; ++y) {
        for (int x = 0; x < r.imageW; ++x) {
            size_t k = static_cast<size_t>(y) * static_cast<size_t>(r.imageW) + static_cast<size_t>(x);
            int cr = 0, cg = 0, cb = 0, ca = 0;
            if (shadow_) {
                // Looks backwards from the target: with offset (2, -2) pixel (10, 10) takes the
                // shape at (8, 8), which puts the shadow right and down.
                int s = shapeAt(x - sdx, y - sdy);
                if (s)
                    over(cr, cg, cb, ca, shadowColor_.r, shadowColor_.g, shadowColor_.b,
                         s * shadowColor_.a / 255);
            }
            if (hasOutline && r.outlineMask[k]) {
                over(cr, cg, cb, ca, outlineColor_.r, outlineColor_.g, outlineColor_.b,
                     r.outlineMask[k] * outlineColor_.a / 255);
            }
            if (r.glyphMask[k]) {
                // The text alpha weakens the glyphs alone; an outline or shadow beneath then shows
                // through them.
                over(cr, cg, cb, ca, color_.r, color_.g, color_.b, r.glyphMask[k] * textColor_.a / 255);
            }
            if (ca) {
                uint8_t* p = r.composed.pixelAt(x, y);
                p[0] = static_cast<uint8_t>(cr);
                p[1] = static_cast<uint8_t>(cg);
                p[2] = static_cast<uint8_t>(cb);
                p[3] = static_cast<uint8_t>(ca);
            }
        }
    }
    r.composedValid = true;
    // Remembers the colours used, for draw to compare next time.
    r.composedColor = color_;
    r.composedTextAlpha = textColor_.a;
}

}  // namespace engine
