#pragma once
// The overlays drawn on actors, one row per mark: what the mark shows, its
// frames, their delay, how often they run, where it sits and its colour.

#include <cstdint>

namespace statusmarks {

enum class Shape : int32_t {
    Nothing,      // the mark only clears its tag
    Animation,    // frames on "empty.png"
    NamePlate,    // "%sLv%d"
    LevelUp,      // "Lv%d", jumps and goes
    LevelDown,    // "Lv-1", jumps and goes
    GasCloud,     // swells, tints and fades, then goes
    Coin,         // rises and grows, then goes
    LifeGauge,    // one frame by the share of life left
};

inline constexpr int kMaxFrames = 6;
inline constexpr int kForever = -1;
inline constexpr int kNoTag = -1;
inline constexpr int kNoOpacity = -1;

struct MarkRow {
    int32_t mark;
    Shape shape;
    const char* frames[kMaxFrames];
    int32_t frameCount;
    float delay;
    int32_t repeats;  // kForever, or the count after which the overlay goes
    int32_t z;
    int32_t tag;      // the child's tag
    bool tinted;
    uint8_t r, g, b;
    int32_t opacity;  // kNoOpacity leaves it as made
};

#define MAGIC_UP "effect_magic_1.png", "effect_magic_2.png", "effect_magic_3.png", "effect_magic_4.png", "effect_magic_5.png", "effect_magic_6.png"
#define MAGIC_DOWN "effect_magic_6.png", "effect_magic_5.png", "effect_magic_4.png", "effect_magic_3.png", "effect_magic_2.png", "effect_magic_1.png"
#define FLASH "effect_kaisin_1.png", "effect_kaisin_2.png"
#define AURA "effect_aura_1.png", "effect_aura_2.png", "effect_aura_3.png"

inline constexpr MarkRow kMarkRows[] = {
    {14, Shape::Animation, {"effect_para_1.png", "effect_para_2.png"}, 2, 0.1f, kForever, 10, 14, false, 0, 0, 0, kNoOpacity},
    {15, Shape::Animation, {"effect_kuti_1.png", "effect_kuti_2.png"}, 2, 0.5f, kForever, 10, 15, false, 0, 0, 0, kNoOpacity},
    {16, Shape::Animation, {"effect_kuti_1.png", "effect_kuti_2.png", "effect_kuti_3.png"}, 3, 0.5f, kForever, 10, 15, false, 0, 0, 0, kNoOpacity},
    {17, Shape::Animation, {"effect_sleep_1.png", "effect_sleep_2.png", "effect_sleep_3.png", "effect_sleep_2.png"}, 4, 0.1f, kForever, 10, 17, false, 0, 0, 0, kNoOpacity},
    {18, Shape::Animation, {"effect_panic_1.png", "effect_panic_2.png", "effect_panic_3.png", "effect_panic_4.png", "effect_panic_3.png", "effect_panic_2.png"}, 6, 0.1f, kForever, 10, 18, false, 0, 0, 0, kNoOpacity},
    {19, Shape::Animation, {"effect_berser_1.png", "effect_berser_2.png"}, 2, 0.3f, kForever, 10, 19, false, 0, 0, 0, kNoOpacity},
    {20, Shape::Animation, {"effect_ice_1.png", "effect_ice_2.png", "effect_ice_3.png", "effect_ice_2.png"}, 4, 0.1f, kForever, 10, 20, false, 0, 0, 0, kNoOpacity},
    {21, Shape::Animation, {"effect_bling_1.png", "effect_bling_2.png"}, 2, 0.3f, kForever, 10, 21, false, 0, 0, 0, kNoOpacity},
    {22, Shape::NamePlate, {}, 0, 0.0f, 0, 10, 22, false, 0, 0, 0, kNoOpacity},
    {24, Shape::Animation, {MAGIC_UP}, 6, 0.02f, 3, 15, 24, true, 205, 60, 255, kNoOpacity},
    {25, Shape::Animation, {FLASH}, 2, 0.02f, 3, 15, 25, true, 255, 255, 0, kNoOpacity},
    {26, Shape::Animation, {FLASH}, 2, 0.02f, 3, 15, 26, true, 255, 0, 0, kNoOpacity},
    {27, Shape::LevelUp, {}, 0, 0.0f, 0, 10, kNoTag, false, 205, 35, 255, kNoOpacity},
    {28, Shape::Animation, {FLASH}, 2, 0.1f, 3, 15, 28, true, 225, 225, 225, kNoOpacity},
    {29, Shape::Animation, {FLASH}, 2, 0.03f, 2, 15, 29, true, 125, 195, 255, kNoOpacity},
    {30, Shape::Animation, {MAGIC_UP}, 6, 0.02f, 3, 15, 30, true, 255, 0, 0, kNoOpacity},
    {31, Shape::GasCloud, {"gas_1.png", "gas_2.png"}, 2, 0.02f, kForever, 10, 31, false, 255, 0, 255, kNoOpacity},
    {32, Shape::LifeGauge, {}, 0, 0.0f, 0, 9, 32, false, 0, 0, 0, kNoOpacity},
    {33, Shape::Animation, {MAGIC_DOWN}, 6, 0.04f, 1, 15, 33, true, 0, 0, 0, kNoOpacity},
    {34, Shape::LevelDown, {}, 0, 0.0f, 0, 10, kNoTag, false, 255, 5, 5, kNoOpacity},
    {35, Shape::Animation, {AURA}, 3, 0.06f, 2, 15, 35, true, 255, 55, 0, 150},
    {36, Shape::Animation, {AURA}, 3, 0.06f, kForever, 15, 36, true, 255, 255, 25, 150},
    {37, Shape::Animation, {AURA}, 3, 0.06f, kForever, 15, 37, true, 255, 55, 255, 150},
    {38, Shape::Animation, {AURA}, 3, 0.06f, kForever, 15, 38, false, 0, 0, 0, 150},
    {39, Shape::Animation, {AURA}, 3, 0.05f, 2, 15, 39, true, 205, 2, 205, 200},
    {40, Shape::Coin, {"item_2303.png"}, 1, 0.0f, 0, 10, 40, false, 0, 0, 0, kNoOpacity},
    {42, Shape::Animation, {"effect_huuin_1.png", "effect_huuin_2.png"}, 2, 0.3f, kForever, 10, 42, false, 0, 0, 0, kNoOpacity},
    {43, Shape::Animation, {AURA}, 3, 0.06f, kForever, 15, 43, true, 5, 155, 255, 150},
    {44, Shape::Animation, {MAGIC_UP}, 6, 0.02f, 3, 15, 44, true, 5, 255, 55, kNoOpacity},
    {45, Shape::Animation, {MAGIC_DOWN}, 6, 0.04f, 1, 15, 45, true, 0, 0, 0, kNoOpacity},
    {46, Shape::Animation, {AURA}, 3, 0.06f, 2, 15, 46, true, 115, 185, 255, 255},
};

#undef MAGIC_UP
#undef MAGIC_DOWN
#undef FLASH
#undef AURA

// The row of a mark; nullptr for a mark that shows nothing.
constexpr const MarkRow* markRow(int mark) {
    for (const MarkRow& row : kMarkRows) {
        if (row.mark == mark) return &row;
    }
    return nullptr;
}

}  // namespace statusmarks
