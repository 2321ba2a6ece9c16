#pragma once
// The name, label and music of a floor, from where the player is. Deep
// floors of dungeons 4 and 5 change name and music by depth band.

#include <cstdint>

namespace mapgen {

// Floors from `top` down to `bottom` (bottom -999: and deeper).
struct AreaNameRow {
    int32_t top;
    int32_t bottom;
    const char* key;  // null: "dungeon_%d" with the dungeon
};
// Dungeon 5 only.
inline constexpr AreaNameRow kDeepAreaNames[] = {
    {-1, -4, nullptr},
    {-5, -5, "word_231"},
    {-6, -14, "word_226"},
    {-15, -16, "word_227"},
    {-17, -19, "word_225"},
    {-20, -20, "word_228"},
    {-21, -24, "word_224"},
    {-25, -25, "word_229"},
    {-26, -29, "word_223"},
    {-30, -999, "word_232"},
};

struct MusicRow {
    int32_t dungeonId;
    int32_t top;
    int32_t bottom;
    int32_t number;
};
inline constexpr MusicRow kDeepMusic[] = {
    {4, -4, -9, 43},
    {4, -10, -15, 42},
    {4, -16, -999, 40},
    {5, -6, -14, 49},
    {5, -15, -19, 44},
    {5, -20, -24, 48},
    {5, -25, -25, 50},
    {5, -26, -29, 45},
    {5, -30, -999, 50},
};

// The text key of the area name; null means "dungeon_%d" with the dungeon.
const char* areaNameKey(int dungeonId, int floorNumber);
// The number of "bgm_dungeon_%d.mp3".
int dungeonMusic(int dungeonId, int floorNumber);

}  // namespace mapgen
