#pragma once
// What the keyboard, its keypad and the list pickers share: the window they
// put on the Hud, the pad's buttons and captions, the label style, and the
// identification record a typed name is stored under.

#include <string>

#include "engine/Types.h"

class Hud;
class Item;

namespace engine {
class ColorLayer;
class Label;
class Node;
}  // namespace engine

namespace textentry {

// The keyboard and the pickers stand above the item windows.
inline constexpr int kEntryWindowZ = 20;
inline constexpr const char* kEntryFont = "PixelMplus12-Regular.ttf";

// Pad button 1 to 18; null before the pad is built.
engine::Node* padButton(const Hud& hud, int button);
void showPadButton(const Hud& hud, int button, bool shown);
bool padButtonShown(const Hud& hud, int button);
void setCaption(engine::Label* caption, const std::string& text,
                const engine::Color3B& colour = engine::Color3B::WHITE);

// A label in the entry style: a clear outline of 2 and, while the setting
// asks for it, a black shadow (2, -2).
engine::Label* entryLabel(const Hud& hud, const std::string& text, float size);
// A framed window of `windowColor` at `at`, on the Hud at kEntryWindowZ;
// it becomes `keyboardWindow`.
engine::ColorLayer* openEntryWindow(Hud& hud, float width, float height, engine::Vec2 at);
// The window goes with everything in it, and every handle into it.
void removeEntryWindow(Hud& hud);
// The pouch's windows under the keyboard, hidden while it is open.
void showItemWindows(Hud& hud, bool shown);

// The name being typed; empty while no keyboard is open.
std::string nameOf(const Hud& hud);
// The name into the name label, cut back a character at a time while the
// label is wider than the box allows.
void setName(Hud& hud, const std::string& name);

// The index of the kind's label in `identifyLabels`; -1 when the kind has no
// record there, so nothing may be shown or stored for it.
int labelIndexOf(Hud& hud, int itemId);

// Only a Japanese text setting offers the kana layers.
bool kanaLayersOffered();

// The list pickers: whether the item gets one instead of the keyboard, the
// modes they run in, opening one, and what closing one stores.
bool getsPicker(const Item& item);
bool isPickerMode(int uiMode);
void openListPicker(Hud& hud, const Item& item);
void storePickerChoice(Hud& hud);

// The flick keypad on the pad's buttons: put up with its kana page, taken down.
void putKeypadUp(Hud& hud);
void takeKeypadDown(Hud& hud);

}  // namespace textentry
