#pragma once
// The pieces every information screen is built of: its labels in the menu
// style, the transparent layer that holds a screen's windows, framed windows,
// and the pad as a screen wants it.

#include <initializer_list>
#include <string>

#include "engine/Types.h"

class Hud;

namespace engine {
class ColorLayer;
class Label;
class Node;
}  // namespace engine

namespace menus {

inline constexpr const char* kMenuFont = "PixelMplus12-Regular.ttf";
// The z of menuBackLayer: the list screens, and the help screens above the pad.
inline constexpr int kListScreenZ = 1;
inline constexpr int kHelpScreenZ = 10;

// A label of `size` points in the menu style: a clear outline of 2 and, while
// the setting asks for it, a black shadow (2, -2).
engine::Label* menuLabel(const Hud& hud, const std::string& text, float size);
// `label` added to `parent` at z 1 with `tag`, anchored by `anchor` at `at`.
engine::Label* placeLabel(engine::Node* parent, engine::Label* label, int tag, const engine::Vec2& anchor,
                          const engine::Vec2& at);

// A fresh menuBackLayer on the Hud at `z`; one left open goes first, with
// every handle into it.
engine::ColorLayer* newBackLayer(Hud& hud, int z);
// Takes menuBackLayer off the Hud and forgets the handles into it.
void removeBackLayer(Hud& hud);
// A colour layer framed by the Hud's window frame; with `anchored` its
// position is the point its anchor sits on.
engine::ColorLayer* framedWindow(Hud& hud, const engine::Color4B& colour, float width, float height,
                                 bool anchored = false);

// The page counter box (tag 2 of menuBackLayer) with its label (tag 2),
// centred, the box 40 wider and 20 higher than the label, its lower-left
// corner at `at`.
void addPageBox(Hud& hud, const std::string& text, const engine::Vec2& at);
// The page counter box, or null; its label shows `text` after pageBoxText.
engine::ColorLayer* pageBox(const Hud& hud);
void pageBoxText(const Hud& hud, const std::string& text);

// Only the listed pad buttons stay visible; the equipment icons and the shot
// count go while a screen has the pad.
void padOnly(Hud& hud, std::initializer_list<int> shown);
// The captions of buttons 10, 11 and 12 (null leaves one as it is).
void padCaptions(Hud& hud, const char* confirm, const char* cancel, const char* third);
// Button 12's caption in white (it is magenta for a transformed hero).
void whiteThirdCaption(Hud& hud);

}  // namespace menus
