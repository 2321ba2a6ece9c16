/*
 * Draws small pictures by code, one animation frame per call, from a FrameSpec with a style, a
 * size and named values. paintFrame is the way in: it finds the style's painter, resets the image
 * to the wanted size and lets the painter draw. The effect style adds a second step, which works
 * out the progress in an Fx and picks a painter by kind. Painters keep nothing between calls, and
 * later shapes cover earlier ones, so the order of the drawing calls decides what is outline and
 * what is fill. Many painters use fixed coordinates around (16, 16) that do not scale with the
 * spec's size.
 */
#include "FramePainter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Weighted brightness from 0 to 255 that ignores alpha. The weights add up to 1, with green
// counting most.
float luminance(Color4B c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Three rectangles cover all but four r by r corner squares, which the loop rounds off. r is cut
// to half the shorter side, so the middle parts do not turn negative and the corners do not
// overlap: 16 by 10 with r = 14 uses 5.
void roundRect(Image& img, int x, int y, int w, int h, int r, Color4B c) {
    r = std::min({r, w / 2, h / 2});
    fillRect(img, x + r, y, w - 2 * r, h, c);
    fillRect(img, x, y + r, r, h - 2 * r, c);
    fillRect(img, x + w - r, y + r, r, h - 2 * r, c);
    // Corner quarter discs, drawn per pixel so nothing is blended twice.
    for (int yy = 0; yy < r; ++yy) {
        for (int xx = 0; xx < r; ++xx) {
            // Measured from the pixel's centre to the centre of the upper left arc, which lies r
            // in from both edges. Only this corner is tested; the other three are its mirror
            // images.
            float dx = r - (xx + 0.5f);
            float dy = r - (yy + 0.5f);
            if (dx * dx + dy * dy > r * r) continue;
            blendPixel(img, x + xx, y + yy, c);
            blendPixel(img, x + w - 1 - xx, y + yy, c);
            blendPixel(img, x + xx, y + h - 1 - yy, c);
            blendPixel(img, x + w - 1 - xx, y + h - 1 - yy, c);
        }
    }
}

// A triangle pointing along (dx, dy) from `base` to `tip` distance.
void pointer(Image& img, float cx, float cy, float dx, float dy, float from, float to, float half,
             Color4B c) {
    float len = std::sqrt(dx * dx + dy * dy);
    // Happens for codes outside 1 to 8, for which directionStep gives (0, 0); dividing by len
    // would fail there.
    if (len == 0) return;
    // Scaled to length 1 so that from, to and half are pixels in diagonal directions too: (1, 1)
    // becomes about (0.71, 0.71).
    dx /= len;
    dy /= len;
    // The direction turned by a quarter; the two base corners lie half to either side along it.
    float px = -dy, py = dx;
    fillTriangle(img, cx + dx * to, cy + dy * to, cx + dx * from + px * half, cy + dy * from + py * half,
                 cx + dx * from - px * half, cy + dy * from - py * half, c);
}

// Kinds 1 to 26 are A to Z and 27 to 52 are a to z. Zero and below show @, and everything above 52
// stays at z: kind 60 is held at 'a' + 25.
char kindGlyph(int kind) {
    if (kind <= 0) return '@';
    if (kind <= 26) return static_cast<char>('A' + kind - 1);
    return static_cast<char>('a' + std::min(kind - 27, 25));
}

// From kind 2 on, the hue moves by 137.5 a step, about the golden angle in degrees, so
// neighbouring kinds look unlike. Kind 3 already asks for 412.5, so hueColor is given angles
// beyond one turn.
Color4B kindColor(int kind) {
    if (kind == 0) return {235, 240, 255, 255};
    if (kind == 1) return {255, 205, 120, 255};
    return hueColor(static_cast<float>(kind) * 137.5f, 0.7f, 0.9f);
}

// ---------------------------------------------------------------- actors

void paintActor(const FrameSpec& s, Image& img) {
    int kind = s.num("kind");
    int pose = s.num("pose", 6);
    int frame = s.num("frame", 1);
    float dx = 0, dy = 0;
    directionStep(pose, dx, dy);
    // Everything below is placed from this centre, so the shifts by frame move the whole figure: 1
    // pixel up in frame 2, 1 down in frame 3. Frame 4 lunges 3 pixels on each axis of the pose's
    // step, and not at all for pose 9, whose step is (0, 0).
    float cx = 16, cy = 17;
    if (frame == 2) cy -= 1;
    if (frame == 3) cy += 1;
    if (frame == 4) {
        cx += dx * 3;
        cy += dy * 3;
    }
    Color4B body = kindColor(kind);
    // Taken from the body before pose 9 darkens it, so a resting figure keeps its usual rim. Frame
    // 7 comes after both and replaces body and rim whatever the pose.
    Color4B rim = shade(body, -0.65f);
    if (pose == 9) body = shade(body, -0.25f);
    if (frame == 7) {
        body = {255, 90, 90, 255};
        rim = kWhite;
    }
    if (frame == 9) rim = {120, 230, 255, 255};
    // The rim is a full disc under the body; 1.5 pixels of it stay visible around the smaller one.
    fillDisc(img, cx, cy, 12, rim);
    fillDisc(img, cx, cy, 10.5f, body);
    if (frame == 9) fillDisc(img, cx, cy, 10.5f, {150, 230, 255, 90});
    // Needs the final body colour, so it follows the tints. Frame 7's (255, 90, 90) has a
    // luminance of about 139, just below the limit, and gets white ink.
    Color4B ink = luminance(body) > 140 ? Color4B{20, 20, 30, 255} : kWhite;
    drawTextCentered(img, static_cast<int>(cx), static_cast<int>(cy), std::string(1, kindGlyph(kind)), ink, 2);
    if (pose >= 1 && pose <= 8) {
        float reach = frame == 4 ? 16.5f : 15.5f;
        // The black triangle is a little longer and wider than the yellow one drawn over it, which
        // leaves an outline.
        pointer(img, cx, cy, dx, dy, 10, reach + 1, 4.5f, kBlack);
        pointer(img, cx, cy, dx, dy, 10.5f, reach, 3.2f, {255, 240, 90, 255});
    } else if (pose == 9) {
        drawTextOutlined(img, 25, 1, "z", {200, 200, 255, 255}, kBlack, 1);  // at rest
    }
    // The hero's action poses: what is in hand.
    if (frame >= 10) {
        // Alternates between 0 and 1 with the frame number, which moves the hands or the held
        // thing by one pixel.
        int wave = frame % 2;
        if (frame <= 11) {
            fillDisc(img, 5, 6 - wave, 2.5f, {255, 240, 120, 255});
            fillDisc(img, 27, 6 - (1 - wave), 2.5f, {255, 240, 120, 255});
        } else {
            // Frames 12 and 13 hold category 1, 14 to 23 category 2, and 24 and above category 3.
            int cat = frame <= 13 ? 1 : (frame <= 23 ? 2 : 3);
            fillDisc(img, 25, 25 - wave, 5.5f, kBlack);
            drawTextCentered(img, 25, 25 - wave, std::string(1, categoryGlyph(cat)), categoryColor(cat), 1);
        }
    }
}

// ---------------------------------------------------------------- items

void paintItemGlyph(Image& img, int category, int scale, int cy) {
    drawTextCentered(img, 16, cy, std::string(1, categoryGlyph(category)), categoryColor(category), scale,
                     kBlack);
}

void paintGroup(const FrameSpec& s, Image& img) {
    int cat = s.num("category");
    fillDisc(img, 16, 16, 14, {0, 0, 0, 90});
    paintItemGlyph(img, cat, 3, 16);
}

// The id holds both parts of the picture: its hundreds less 10 are the category, its last two
// digits the tag. 1307 gives category 3 and tag 07. A category outside 0 to 13 falls back to 0.
void paintItem(const FrameSpec& s, Image& img) {
    int id = s.num("id");
    int cat = id / 100 - 10;
    if (cat < 0 || cat > 13) cat = 0;
    paintItemGlyph(img, cat, 3, 13);
    std::string tag = s.num("unknown") ? "?" : std::to_string(id % 100);
    if (tag.size() == 1 && !s.num("unknown")) tag = "0" + tag;
    // Must be measured in the font that draws the tag below: the question mark uses the normal
    // font, the digits the tiny one. Otherwise the black box and the centring would not fit.
    int w = s.num("unknown") ? textWidth(tag) : tinyWidth(tag);
    fillRect(img, 16 - w / 2 - 1, 24, w + 2, 8, kBlack);
    if (s.num("unknown"))
        drawText(img, 16 - w / 2, 24, tag, {255, 255, 120, 255});
    else
        drawTiny(img, 16 - w / 2, 25, tag, kWhite);
}

// Where a part has a black outline, a thicker black line goes first. A name other than sword, bow
// or knife draws the bone.
void paintIcon(const FrameSpec& s, Image& img) {
    std::string name = s.str("name");
    Color4B steel{210, 215, 230, 255};
    Color4B wood{170, 110, 60, 255};
    if (name == "sword") {
        drawLine(img, 10, 22, 26, 6, kBlack, 5);
        drawLine(img, 10, 22, 26, 6, steel, 3);
        drawLine(img, 6, 18, 14, 26, kBlack, 4);
        drawLine(img, 6, 18, 14, 26, {230, 190, 60, 255}, 2);
        drawLine(img, 9, 23, 5, 27, wood, 3);
    } else if (name == "bow") {
        // The bow's limb is an arc of radius 14 around (8, 16), made of straight pieces of 4
        // degrees. At 60 degrees it reaches x = 8 + 14 * 0.5 = 15, which is where the string runs.
        for (int a = -60; a <= 60; a += 4) {
            float r1 = (a - 4) * kPi / 180, r2 = a * kPi / 180;
            drawLine(img, 8 + 14 * std::cos(r1), 16 + 14 * std::sin(r1), 8 + 14 * std::cos(r2),
                     16 + 14 * std::sin(r2), wood, 3);
        }
        drawLine(img, 15, 4, 15, 28, kWhite, 1);
    } else if (name == "knife") {
        drawLine(img, 8, 24, 22, 10, kBlack, 4);
        drawLine(img, 8, 24, 22, 10, steel, 2);
        drawLine(img, 6, 26, 10, 22, wood, 3);
    } else {  // bone
        drawLine(img, 9, 23, 23, 9, {240, 235, 215, 255}, 4);
        for (auto [x, y] : {std::pair{7, 21}, {11, 25}, {21, 7}, {25, 11}}) fillDisc(img, x, y, 3, {240, 235, 215, 255});
    }
}

// ---------------------------------------------------------------- pad, cursors, marks

void paintPad(const FrameSpec& s, Image& img) {
    // image 1 to 8 is an arrow in directionStep's order, 9 a ring and 20 a plate; other values
    // leave the bare button. frame changes the face colour, and with it the extra marks for 2 and
    // 3.
    int image = s.num("image");
    int frame = s.num("frame", 1);
    int w = s.width, h = s.height;
    Color4B face = frame == 2 ? Color4B{120, 125, 175, 255} : Color4B{55, 58, 80, 255};
    if (frame == 3) face = {150, 120, 30, 255};
    // Drawn from the outside in: the face starts 3 pixels further in, so that much of the white
    // stays as a border.
    roundRect(img, 1, 1, w - 2, h - 2, 14, kWhite);
    roundRect(img, 4, 4, w - 8, h - 8, 11, face);
    if (frame == 2) roundRect(img, 8, 8, w - 16, h - 16, 8, shade(face, 0.15f));
    float cx = w / 2.0f, cy = h / 2.0f;
    Color4B mark{235, 235, 255, 255};
    if (image >= 1 && image <= 8) {
        float dx = 0, dy = 0;
        // image is 1 to 8 here, so the step is never (0, 0) and len, 1 or about 1.41, can be
        // divided by.
        directionStep(image, dx, dy);
        // An arrow: a shaft behind a head, so diagonals read as clearly as the rest.
        float len = std::sqrt(dx * dx + dy * dy);
        drawLine(img, cx - dx / len * 24, cy - dy / len * 24, cx + dx / len * 8, cy + dy / len * 8, mark, 12);
        pointer(img, cx, cy, dx, dy, 4, 34, 17, mark);
    } else if (image == 9) {
        strokeCircle(img, cx, cy, 22, mark, 4);
        if (frame == 3) fillDisc(img, cx, cy, 14, {255, 230, 90, 255});
    } else if (image == 20) {
        roundRect(img, 16, 16, w - 32, h - 32, 8, shade(face, 0.25f));
    }
    // No number in the corner: one picture serves several buttons, so it could
    // only show its sprite id, which is not the button number `press B` takes.
}

void paintCursor(const FrameSpec& s, Image& img) {
    Color4B c = s.num("frame", 1) == 1 ? Color4B{255, 220, 60, 255} : Color4B{150, 150, 150, 255};
    fillTriangle(img, 3, 1, 23, 12, 3, 23, kBlack);
    fillTriangle(img, 5, 4.5f, 19.5f, 12, 5, 19.5f, c);
}

// The coloured frame starts one pixel in, so the black line stays visible around it and both lie
// within the picture.
void paintKeyCursor(const FrameSpec& s, Image& img) {
    Color4B c = s.num("frame", 1) == 1 ? Color4B{255, 230, 60, 255} : Color4B{255, 140, 30, 255};
    strokeRect(img, 0, 0, s.width, s.height, kBlack, 1);
    strokeRect(img, 1, 1, s.width - 2, s.height - 2, c, 2);
}

// The shorter side sets the radius, so the disc stays round and uncut in a picture that is not
// square.
void paintDisc(const FrameSpec& s, Image& img) {
    fillDisc(img, s.width / 2.0f, s.height / 2.0f, std::min(s.width, s.height) / 2.0f, kWhite);
}

// Frame 1 is a white block with a black edge. Other frames draw only an outline and leave the
// middle undrawn.
void paintHudCursor(const FrameSpec& s, Image& img) {
    if (s.num("frame", 1) == 1) {
        fillRect(img, 0, 0, s.width, s.height, kBlack);
        fillRect(img, 1, 1, s.width - 2, s.height - 2, kWhite);
    } else {
        strokeRect(img, 0, 0, s.width, s.height, kWhite, 2);
    }
}

void paintArrow(const FrameSpec&, Image& img) {
    // Points up-left: the arrow of direction 1, turned by the code for the others.
    drawLine(img, 3, 3, 9, 9, kBlack, 3);
    fillTriangle(img, 0, 0, 8, 0, 0, 8, kBlack);
    drawLine(img, 3, 3, 8.5f, 8.5f, {255, 240, 90, 255}, 1.5f);
    fillTriangle(img, 1, 1, 6.5f, 1, 1, 6.5f, {255, 240, 90, 255});
}

void paintCellMark(const FrameSpec& s, Image& img) {
    fillRect(img, 0, 0, s.width, s.height, {255, 255, 120, 45});
    strokeRect(img, 0, 0, s.width, s.height, {255, 255, 120, 210}, 2);
}

// Both black strokes come before the green ones; in pairs, the second black stroke would cut into
// the green at the joint (10, 19).
void paintCheck(const FrameSpec&, Image& img) {
    drawLine(img, 4, 12, 10, 19, kBlack, 5);
    drawLine(img, 10, 19, 21, 5, kBlack, 5);
    drawLine(img, 4, 12, 10, 19, {90, 230, 90, 255}, 3);
    drawLine(img, 10, 19, 21, 5, {90, 230, 90, 255}, 3);
}

// mark 1 is E, 2 is C and any other value the exclamation mark. The badge is 16 by 16 whatever
// size the spec asks for.
void paintEquip(const FrameSpec& s, Image& img) {
    int mark = s.num("mark", 1);
    Color4B back = mark == 1 ? Color4B{40, 90, 220, 255} : (mark == 2 ? Color4B{150, 40, 170, 255} : Color4B{150, 20, 20, 255});
    roundRect(img, 0, 0, 16, 16, 3, kBlack);
    roundRect(img, 1, 1, 14, 14, 3, back);
    drawTextCentered(img, 8, 8, mark == 1 ? "E" : (mark == 2 ? "C" : "!"), kWhite, 1);
}

// ---------------------------------------------------------------- effects

struct Fx {
    // Counts from 1: paintEffect raises lower values, but sets no upper limit.
    int frame;
    int frames;
    float t;  // 0 at the first frame, 1 at the last
};

// Numbers without a case, 9 and 10 among them, are white.
Color4B elementColor(int n) {
    switch (n) {
        case 1: return {255, 110, 40, 255};
        case 2: return {120, 220, 255, 255};
        case 3: return {255, 240, 70, 255};
        case 4: return {110, 230, 120, 255};
        case 5: return {255, 255, 230, 255};
        case 6: return {170, 90, 230, 255};
        case 7: return {255, 70, 30, 255};
        case 8: return {90, 140, 255, 255};
        case 11: return {150, 240, 90, 255};
        case 12: return {255, 120, 220, 255};
        default: return kWhite;
    }
}

// count lines spread evenly over the full circle, each from radius r0 to r1. turn is in radians
// and rotates them all; as y grows downwards, a larger angle runs clockwise.
void rays(Image& img, float cx, float cy, int count, float r0, float r1, float turn, Color4B c, float thick) {
    for (int i = 0; i < count; ++i) {
        float a = turn + 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        drawLine(img, cx + r0 * std::cos(a), cy + r0 * std::sin(a), cx + r1 * std::cos(a), cy + r1 * std::sin(a), c,
                 thick);
    }
}

// The curve is made of straight pieces of roughly 0.15 radians, at least two: a span of 1 gives 6,
// a span of 0.1 still gives 2. Only the piece count uses the absolute span, so a1 may lie below
// a0.
void arc(Image& img, float cx, float cy, float r, float a0, float a1, Color4B c, float thick) {
    int steps = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 0.15f));
    for (int i = 0; i < steps; ++i) {
        float p = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        float q = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(steps);
        drawLine(img, cx + r * std::cos(p), cy + r * std::sin(p), cx + r * std::cos(q), cy + r * std::sin(q), c, thick);
    }
}

void paintSlash(const FrameSpec& s, const Fx& fx, Image& img) {
    int n = s.num("number");
    // Loses 40 of its alpha a frame, from 215 in frame 1 to 15 in frame 6, the last one for which
    // the value is not negative.
    Color4B c = withAlpha(kWhite, 255 - fx.frame * 40);
    if (n >= 11 && n <= 18) {
        float dx = 0, dy = 0;
        // n - 10 is 1 to 8 here, so the step has a length and the division below is defined.
        directionStep(n - 10, dx, dy);
        float len = std::sqrt(dx * dx + dy * dy);
        dx /= len;
        dy /= len;
        // The streak is 12 pixels long and slides 8 along its direction: it covers -6 to 6 around
        // the centre at t = 0 and 2 to 14 at t = 1.
        float a = -6 + 8 * fx.t, b = 6 + 8 * fx.t;
        drawLine(img, 16 + dx * a, 16 + dy * a, 16 + dx * b, 16 + dy * b, {120, 200, 255, 200}, 6 - fx.frame);
        drawLine(img, 16 + dx * a, 16 + dy * a, 16 + dx * b, 16 + dy * b, c, 3 - fx.frame * 0.6f);
        return;
    }
    switch (n) {
        case 8:  // claws, pointing left
            // Three parallel strokes 7 pixels apart; each frame moves them 3 left and 1 down.
            for (int k = -1; k <= 1; ++k)
                drawLine(img, 22 - fx.frame * 3, 8 + k * 7 + fx.frame, 10 - fx.frame * 3, 14 + k * 7 + fx.frame, c, 2);
            break;
        case 20:  // impact
            // The outer end moves twice as fast as the inner one, so the rays lengthen as they
            // spread: 5 to 12 in frame 1, 9 to 20 in frame 3.
            rays(img, 16, 16, 8, 3 + fx.frame * 2, 8 + fx.frame * 4, fx.frame * 0.3f, c, 2);
            break;
        case 21:  // fist, upward
            fillDisc(img, 16, 20 - fx.frame * 4, 5, c);
            // Minus a quarter turn points the first ray straight up, because y grows downwards.
            rays(img, 16, 20 - fx.frame * 4, 5, 6, 9, -kPi / 2, c, 1);
            break;
        case 22:  // wand spark, upward
            fillDisc(img, 16, 22 - fx.frame * 5, 3 + fx.frame, {200, 240, 255, 230});
            rays(img, 16, 22 - fx.frame * 5, 4, 3, 6 + fx.frame * 2, fx.frame * 0.4f, c, 1.5f);
            break;
        default:  // 23, bite, pointing left
            // Two rows of four teeth. Their bases close in by a pixel a frame from 9 and 23, while
            // the tips stay at 15 and 17.
            for (int k = 0; k < 4; ++k) {
                fillTriangle(img, 8 + k * 5, 9 + fx.frame, 13 + k * 5, 9 + fx.frame, 10.5f + k * 5, 15, c);
                fillTriangle(img, 8 + k * 5, 23 - fx.frame, 13 + k * 5, 23 - fx.frame, 10.5f + k * 5, 17, c);
            }
            break;
    }
}

// One painter a kind of effect.
namespace effects {

// The left bolt moves right by o and the right one moves left, so they stand 6 pixels closer
// together in every frame after the first.
void para(const FrameSpec&, const Fx& fx, Image& img) {
    float o = fx.frame == 1 ? 0 : 3;
    Color4B y{255, 240, 60, 255};
    drawLine(img, 6 + o, 2, 11 + o, 8, y, 2);
    drawLine(img, 11 + o, 8, 8 + o, 9, y, 2);
    drawLine(img, 8 + o, 9, 13 + o, 15, y, 2);
    drawLine(img, 26 - o, 3, 22 - o, 8, y, 2);
    drawLine(img, 22 - o, 8, 25 - o, 9, y, 2);
    drawLine(img, 25 - o, 9, 21 - o, 14, y, 2);
}

void mouth(const FrameSpec&, const Fx& fx, Image& img) {
    float r = 2.0f + static_cast<float>(fx.frame);
    fillDisc(img, 16, 23, r + 1, kBlack);
    fillDisc(img, 16, 23, r, {230, 50, 60, 255});
    drawLine(img, 16 - r, 23, 16 + r, 23, kBlack, 1);
}

// The letters climb 2 pixels a frame and the second joins in frame 2, where they stand at y = 5
// and y = 0.
void sleep(const FrameSpec&, const Fx& fx, Image& img) {
    int rise = fx.frame * 2;
    drawTextOutlined(img, 20, 9 - rise, "Z", {200, 220, 255, 255}, kBlack, 1);
    if (fx.frame >= 2) drawTextOutlined(img, 25, 4 - rise, "z", {200, 220, 255, 255}, kBlack, 1);
}

// Three dots, 120 degrees apart, circle on a flat ellipse with radii 9 and 3. At 45 degrees a
// frame the same picture comes back after 8 frames.
void panic(const FrameSpec&, const Fx& fx, Image& img) {
    for (int k = 0; k < 3; ++k) {
        float a = (fx.frame * 45.0f + k * 120.0f) * kPi / 180.0f;
        fillDisc(img, 16 + 9 * std::cos(a), 5 + 3 * std::sin(a), 2.5f, kBlack);
        fillDisc(img, 16 + 9 * std::cos(a), 5 + 3 * std::sin(a), 1.6f, {255, 240, 80, 255});
    }
}

void berserk(const FrameSpec&, const Fx& fx, Image& img) {
    Color4B red{255, 40, 40, 255};
    float k = fx.frame == 1 ? 4 : 5.5f;
    for (auto [sx, sy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}})
        drawLine(img, 25 + sx * 1.5f, 7 + sy * 1.5f, 25 + sx * k, 7 + sy * k, red, 2);
}

void ice(const FrameSpec&, const Fx& fx, Image& img) {
    fillRect(img, 5, 6, 22, 22, withAlpha({140, 220, 255, 255}, 80 + fx.frame * 20));
    strokeRect(img, 5, 6, 22, 22, {200, 245, 255, 220}, 1);
    rays(img, 9 + fx.frame * 5, 9, 4, 0, 3, 0, kWhite, 1);
}

void blind(const FrameSpec&, const Fx& fx, Image& img) {
    fillRect(img, 5, 12, 22, 5, {20, 20, 20, 230});
    drawTextOutlined(img, 24 - fx.frame, 1, "?", {255, 255, 255, 255}, kBlack, 1);
}

void seal(const FrameSpec&, const Fx& fx, Image& img) {
    strokeCircle(img, 16, 16, 14, {190, 90, 255, 220}, 2);
    drawLine(img, 7 + fx.frame, 7, 25 - fx.frame, 25, {190, 90, 255, 220}, 2);
}

void flash(const FrameSpec&, const Fx& fx, Image& img) {
    rays(img, 16, 16, 8, 2, 8 + fx.frame * 5, fx.frame * 0.4f, kWhite, 2);
    fillDisc(img, 16, 16, 3 + fx.frame, kWhite);
}

void aura(const FrameSpec&, const Fx& fx, Image& img) {
    strokeCircle(img, 16, 16, 8 + fx.frame * 2.5f, withAlpha(kWhite, 230 - fx.frame * 40), 3);
    rays(img, 16, 16, 6, 9 + fx.frame * 2, 12 + fx.frame * 2, fx.frame * 0.5f, withAlpha(kWhite, 160), 1);
}

// The dots stand 60 degrees apart and turn by 20 a frame, so the picture repeats every 3 frames.
void magic(const FrameSpec&, const Fx& fx, Image& img) {
    strokeCircle(img, 16, 16, 14, kWhite, 1.5f);
    strokeCircle(img, 16, 16, 8, withAlpha(kWhite, 160), 1);
    for (int k = 0; k < 6; ++k) {
        float a = (fx.frame * 20.0f + k * 60.0f) * kPi / 180.0f;
        fillDisc(img, 16 + 11 * std::cos(a), 16 + 11 * std::sin(a), 1.8f, kWhite);
    }
}

void life(const FrameSpec&, const Fx& fx, Image& img) {
    fillRect(img, 3, 27, 26, 5, kBlack);
    fillRect(img, 4, 28, 24, 3, {150, 20, 20, 255});
    Color4B fill = fx.frame <= 2 ? Color4B{255, 60, 40, 255}
                                 : (fx.frame <= 4 ? Color4B{255, 200, 60, 255} : Color4B{80, 230, 80, 255});
    // Multiplied before dividing, as frame / 10 in whole numbers would be 0 below frame 10. Frame
    // 1 fills 2 pixels, frame 5 fills 12 and frame 10 all 24.
    fillRect(img, 4, 28, 24 * fx.frame / 10, 3, fill);
}

// A sweep below the actor, turned by the code.
void sweep(const FrameSpec&, const Fx& fx, Image& img) {
    // Frame 1 ends the arc at half of pi, straight down. Frame 2 reaches 0.85 pi, where the limit
    // below holds it for all later frames.
    float a1 = kPi * (0.15f + 0.35f * static_cast<float>(fx.frame));
    arc(img, 16, 8, 16, kPi * 0.15f, std::min(a1, kPi * 0.85f), withAlpha(kWhite, 240 - fx.frame * 40), 3);
}

// A spike pointing down, turned by the code.
void thrust(const FrameSpec&, const Fx& fx, Image& img) {
    // The tip moves from 19.5 in frame 1 to 30.5 in frame 3, near the lower edge of a 32 pixel
    // picture.
    float tip = 14 + fx.frame * 5.5f;
    fillTriangle(img, 13, 2, 19, 2, 16, tip, withAlpha(kWhite, 250 - fx.frame * 30));
    drawLine(img, 16, 2, 16, tip, {150, 210, 255, 200}, 1);
}

void scorch(const FrameSpec&, const Fx& fx, Image& img) {
    for (int k = 0; k < 5; ++k) {
        float a = k * 1.3f + fx.frame;
        fillDisc(img, 16 + 8 * std::cos(a), 18 + 6 * std::sin(a), 4, {70, 40, 20, 200});
    }
    // The remainder keeps the sparks in a band from y = 10 to 21 and wraps them round: k = 2 in
    // frame 1 gives 17 % 12 = 5, so y = 15.
    for (int k = 0; k < 4; ++k)
        fillDisc(img, 8 + k * 5 + fx.frame, 10 + (k * 7 + fx.frame * 3) % 12, 1.5f, {255, 150, 40, 255});
}

void smoke(const FrameSpec&, const Fx& fx, Image& img) {
    float r = 6 + fx.frame * 2.5f;
    // Alpha goes from 190 in frame 1 to 30 in frame 5. The cast to a byte needs a value of 0 or
    // more, which holds up to that frame.
    Color4B g{225, 225, 225, static_cast<uint8_t>(230 - fx.frame * 40)};
    fillDisc(img, 11, 18, r * 0.8f, g);
    fillDisc(img, 21, 17, r * 0.75f, g);
    fillDisc(img, 16, 11, r * 0.7f, g);
}

void skull(const FrameSpec&, const Fx& fx, Image& img) {
    // Frame 1 is opaque and each later one loses 50. Only the bone fades; the black sockets and
    // tooth gaps keep their full strength.
    Color4B bone = withAlpha({245, 245, 245, 255}, 255 - (fx.frame - 1) * 50);
    fillDisc(img, 16, 14, 9, bone);
    fillRect(img, 11, 19, 10, 7, bone);
    fillDisc(img, 12.5f, 14, 2.5f, kBlack);
    fillDisc(img, 19.5f, 14, 2.5f, kBlack);
    for (int x = 12; x <= 19; x += 3) fillRect(img, x, 23, 1, 3, kBlack);
}

// The six directions are fixed and only the distance depends on the frame: 5 pixels in frame 1,
// then 3 more each time.
void shards(const FrameSpec&, const Fx& fx, Image& img) {
    for (int k = 0; k < 6; ++k) {
        float a = k * kPi / 3 + 0.3f;
        float r = 2 + fx.frame * 3.0f;
        float x = 16 + r * std::cos(a), y = 17 + r * std::sin(a);
        fillTriangle(img, x - 3, y + 2, x + 3, y + 2, x, y - 3, {200, 120, 70, 255});
    }
}

// Fx is there only to fit the signature kEffects asks for; the picture is the same in each frame,
// as in basin below.
void resist(const FrameSpec&, const Fx&, Image& img) {
    strokeCircle(img, 16, 16, 14, kWhite, 3);
    drawTextCentered(img, 16, 16, "!", kWhite, 2);
}

void basin(const FrameSpec&, const Fx&, Image& img) {
    fillTriangle(img, 3, 10, 29, 10, 16, 26, {180, 185, 195, 255});
    fillRect(img, 3, 8, 26, 4, {225, 230, 240, 255});
    fillRect(img, 9, 20, 14, 6, {150, 155, 165, 255});
}

void bomb(const FrameSpec&, const Fx& fx, Image& img) {
    fillDisc(img, 15, 19, 10, {30, 30, 40, 255});
    fillDisc(img, 12, 16, 2.5f, {120, 120, 140, 255});
    // The fuse's end and the spark share the height 5 + frame * 2, so the two must change together
    // or the spark leaves the fuse.
    drawLine(img, 21, 11, 26, 5 + fx.frame * 2, {200, 160, 90, 255}, 2);
    fillDisc(img, 26, 5 + fx.frame * 2, 2.5f,
             fx.frame == 1 ? Color4B{255, 230, 60, 255} : Color4B{255, 60, 30, 255});
}

void explosion(const FrameSpec&, const Fx& fx, Image& img) {
    // Grows for the first half, then burns out into smoke.
    float grow = std::min(1.0f, fx.t * 2.0f);
    // Stays 0 up to t = 0.5 and then rises to 1. At t = 0.75 the radius is the full 15, fade is
    // 0.5, the outer alpha 155 and the bright core 15 * 0.3 = 4.5 pixels.
    float fade = std::max(0.0f, fx.t * 2.0f - 1.0f);
    float r = 3 + 12 * grow;
    Color4B outer{255, static_cast<uint8_t>(180 - 120 * fade), 40, static_cast<uint8_t>(255 - 200 * fade)};
    fillDisc(img, 16, 16, r, outer);
    if (fade < 0.8f) fillDisc(img, 16, 16, r * (0.6f - 0.6f * fade), {255, 250, 180, 255});
    if (fade > 0) strokeCircle(img, 16, 16, r, {120, 120, 120, static_cast<uint8_t>(200 * fade)}, 3);
}

void debris(const FrameSpec&, const Fx& fx, Image& img) {
    for (int k = 0; k < 6; ++k) {
        float a = k * kPi / 3 + 0.5f;
        float r = 3 + fx.frame * 4.0f;
        fillRect(img, static_cast<int>(16 + r * std::cos(a)) - 2, static_cast<int>(16 + r * std::sin(a)) - 2,
                 4, 4, {160, 150, 140, 255});
    }
}

// Each puff drifts its own way: the first to the right, the second down and the third up at half
// the speed.
void gas(const FrameSpec&, const Fx& fx, Image& img) {
    Color4B g{230, 255, 230, 210};
    float w = static_cast<float>(fx.frame);
    fillDisc(img, 10 + w, 18, 7, g);
    fillDisc(img, 20, 15 + w, 8, g);
    fillDisc(img, 15, 10 - w / 2, 6, g);
}

void element(const FrameSpec& s, const Fx& fx, Image& img) {
    int n = s.num("number");
    Color4B c = elementColor(n);
    float r = 4 + fx.frame * 3.0f;
    // 1 and 7 share the flames, 2 and 6 the crystals; 3 is the bolt and 5 the light. Other numbers
    // become 4 and reach the swirl through default.
    int shape = (n == 1 || n == 7) ? 1 : (n == 2 || n == 6) ? 2 : n == 3 ? 3 : n == 5 ? 5 : 4;
    switch (shape) {
        case 5:  // light
            rays(img, 16, 16, 8, 2, r + 2, fx.frame * 0.4f, c, 2);
            break;
        case 1:  // flames
            for (int k = 0; k < 5; ++k) {
                float x = 6 + k * 5.0f;
                // The flames stand on y = 26 and the odd ones are 3 pixels taller: in frame 1,
                // with r = 7, the tips are at 19 and 16.
                fillTriangle(img, x - 3, 26, x + 3, 26, x, 26 - r - (k % 2) * 3, c);
            }
            break;
        case 2:  // crystals
            for (int k = 0; k < 4; ++k) {
                float a = k * kPi / 2 + fx.frame * 0.3f;
                float x = 16 + (r - 2) * std::cos(a), y = 16 + (r - 2) * std::sin(a);
                // Two triangles share the upright line through x and together form a diamond 6
                // wide and 8 high.
                fillTriangle(img, x, y - 4, x + 3, y, x, y + 4, c);
                fillTriangle(img, x, y - 4, x - 3, y, x, y + 4, c);
            }
            break;
        case 3:  // bolt
            drawLine(img, 18, 1, 12, 14, c, 3);
            drawLine(img, 12, 14, 20, 15, c, 3);
            drawLine(img, 20, 15, 13, 30, c, 3);
            strokeCircle(img, 16, 16, r, withAlpha(c, 150), 1);
            break;
        default:  // swirl
            arc(img, 16, 16, r, fx.frame * 0.8f, fx.frame * 0.8f + 4.5f, c, 2);
            arc(img, 16, 16, r * 0.5f, fx.frame * 0.8f + 2, fx.frame * 0.8f + 6, c, 2);
            break;
    }
    // Drawn last so that the shape cannot cover the number.
    drawTiny(img, 1, 1, std::to_string(n), withAlpha(c, 200));
}

}  // namespace effects

// Pairs a kind with its painter. The names view string literals, which live as long as the
// program, so the table can be constexpr.
struct EffectKind {
    std::string_view kind;
    void (*paint)(const FrameSpec&, const Fx&, Image&);
};

// A new kind needs a row here as well as its painter; without the row paintEffect draws the
// marker.
constexpr EffectKind kEffects[] = {
    {"para", effects::para},
    {"mouth", effects::mouth},
    {"sleep", effects::sleep},
    {"panic", effects::panic},
    {"berserk", effects::berserk},
    {"ice", effects::ice},
    {"blind", effects::blind},
    {"seal", effects::seal},
    {"flash", effects::flash},
    {"aura", effects::aura},
    {"magic", effects::magic},
    {"life", effects::life},
    {"slash", paintSlash},
    {"sweep", effects::sweep},
    {"thrust", effects::thrust},
    {"scorch", effects::scorch},
    {"smoke", effects::smoke},
    {"skull", effects::skull},
    {"shards", effects::shards},
    {"resist", effects::resist},
    {"basin", effects::basin},
    {"bomb", effects::bomb},
    {"explosion", effects::explosion},
    {"debris", effects::debris},
    {"gas", effects::gas},
    {"element", effects::element},
};

void paintEffect(const FrameSpec& s, Image& img) {
    Fx fx;
    fx.frame = std::max(1, s.num("frame", 1));
    fx.frames = std::max(1, s.num("frames", 1));
    // Frame 3 of 5 gives 2 / 4 = 0.5. An effect with a single frame has no span to divide by and
    // stays at 0.
    fx.t = fx.frames > 1 ? static_cast<float>(fx.frame - 1) / static_cast<float>(fx.frames - 1) : 0.0f;
    const std::string kind = s.str("kind");
    for (const EffectKind& e : kEffects) {
        if (kind == e.kind) {
            e.paint(s, fx, img);
            return;
        }
    }
    // Unknown kinds draw a plain marker so they are still seen.
    strokeRect(img, 1, 1, s.width - 2, s.height - 2, {255, 0, 255, 255}, 2);
}

void paintDeath(const FrameSpec& s, Image& img) {
    int style = s.num("style");
    // Held to 1 to 5, which keeps the alpha below between 255 and 75 and the disc radius at 2 or
    // more.
    int frame = std::clamp(s.num("frame", 1), 1, 5);
    static constexpr Color4B kColors[] = {{245, 245, 245, 255}, {230, 40, 40, 255}, {110, 180, 255, 255},
                                          {170, 90, 220, 255},  {210, 210, 220, 255}, {110, 220, 90, 255}};
    // A copy, since the alpha changes by frame. Only the colour uses the limited style; the ring's
    // turn and the printed number use the value as given.
    Color4B c = kColors[std::clamp(style, 0, 5)];
    c.a = static_cast<uint8_t>(255 - (frame - 1) * 45);
    float r = 3.0f + frame * 2.5f;
    for (int k = 0; k < 6; ++k) {
        float a = k * kPi / 3 + style * 0.4f;
        fillDisc(img, 16 + r * std::cos(a), 16 + r * std::sin(a), 5.0f - frame * 0.6f, c);
    }
    if (frame <= 2) fillDisc(img, 16, 16, 6.0f - frame, c);
    drawTiny(img, 1, 1, std::to_string(style), withAlpha(c, 220));
}

}  // namespace

// Other values share the x of category 0. The table, the one in categoryColor and both range
// checks have to grow together when a category is added.
char categoryGlyph(int category) {
    static constexpr char kGlyphs[] = {'x', '%', '!', '?', '/', ')', '[', '=', '}', '^', 'U', '>', '&', '$'};
    return (category >= 0 && category <= 13) ? kGlyphs[category] : 'x';
}

Color4B categoryColor(int category) {
    static constexpr Color4B kColors[] = {
        {170, 170, 170, 255}, {255, 160, 60, 255},  {90, 225, 90, 255},  {240, 230, 170, 255},
        {90, 200, 255, 255},  {225, 225, 235, 255}, {120, 155, 230, 255}, {255, 210, 60, 255},
        {205, 145, 85, 255},  {255, 70, 70, 255},   {215, 115, 75, 255},  {255, 255, 255, 255},
        {195, 125, 255, 255}, {255, 240, 0, 255},
    };
    return (category >= 0 && category <= 13) ? kColors[category] : kColors[0];
}

// Codes run clockwise from 1, up-left, to 8, left, so 2 is (0, -1). Any other code gives (0, 0),
// which callers must rule out before dividing by the length. Diagonal steps are about 1.41 long,
// not 1.
void directionStep(int code, float& dx, float& dy) {
    static constexpr int kSteps[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    int i = (code >= 1 && code <= 8) ? code : 0;
    dx = static_cast<float>(kSteps[i][0]);
    dy = static_cast<float>(kSteps[i][1]);
}

// Returns false and sets why for an unknown style, with out left as it was, because the reset
// comes after the lookup. On success why is not touched.
bool paintFrame(const FrameSpec& spec, Image& out, std::string& why) {
    using Painter = void (*)(const FrameSpec&, Image&);
    // Built once, on the first call. Lambdas without captures convert to plain function pointers,
    // so the one-line painters can stand in the table itself.
    static const std::map<std::string, Painter> kStyles = {
        {"empty", [](const FrameSpec&, Image&) {}},
        {"actor", paintActor},
        {"group", paintGroup},
        {"item", paintItem},
        {"icon", paintIcon},
        {"pad", paintPad},
        {"cursor", paintCursor},
        {"keycursor", paintKeyCursor},
        {"disc", paintDisc},
        {"square", [](const FrameSpec& s, Image& img) { fillRect(img, 0, 0, s.width, s.height, kWhite); }},
        {"hudcursor", paintHudCursor},
        {"arrow", paintArrow},
        {"cellmark", paintCellMark},
        {"check", paintCheck},
        {"equip", paintEquip},
        {"effect", paintEffect},
        {"death", paintDeath},
    };
    auto it = kStyles.find(spec.style);
    if (it == kStyles.end()) {
        why = "unknown style " + spec.style;
        return false;
    }
    // Must come before the painter, which draws straight into the image at this size. The empty
    // style adds nothing to it.
    out.reset(spec.width, spec.height);
    it->second(spec, out);
    return true;
}

}  // namespace assetgen
