#pragma once
// What the hero's change of form rewrites: the fields a fresh actor of the
// form hands him, and the look of the pad, the status bar and his own sprite
// as a monster and as himself. One row per part, both looks side by side.

#include <cstdint>

#include "catalogue/Enemy.h"
#include "engine/Types.h"

namespace heroform {

// Taken from a fresh actor of the form, both ways (the name apart).
inline constexpr int32_t Enemy::*kCopiedNumbers[] = {
    &Enemy::monsterKind, &Enemy::animDelayBias,  &Enemy::animFrameCount, &Enemy::animFrame,
    &Enemy::speedState,  &Enemy::actionsPerTurn, &Enemy::specialKind,    &Enemy::critChance,
};
inline constexpr bool Enemy::*kCopiedFlags[] = {&Enemy::canSwim, &Enemy::canFly};
// Taken only on the way to a monster (the way back clears it).
inline constexpr int32_t Enemy::*kMonsterOnly = &Enemy::passWalls;

inline constexpr engine::Color3B kMagenta{255, 0, 255};
inline constexpr engine::Color3B kWhite{255, 255, 255};
inline constexpr engine::Color3B kGreyed{35, 35, 35};

enum class Caption : uint8_t { Button12, Button11, ShotCount, Button16, Button17, Button18 };
enum class Text : uint8_t { Keep, Key, Literal };

struct CaptionLook {
    Text text;
    const char* value;  // the key or the literal text
    bool recolour;
    engine::Color3B colour;
};
struct CaptionRow {
    Caption part;
    CaptionLook monster;
    CaptionLook human;
};
// clang-format off
inline constexpr CaptionRow kCaptions[] = {
    {Caption::Button12,  {Text::Key, "word_3", true, kMagenta},    {Text::Key, "word_4", true, kWhite}},
    {Caption::Button11,  {Text::Key, "word_147", false, kWhite},   {Text::Literal, "", false, kWhite}},
    {Caption::ShotCount, {Text::Literal, "", false, kWhite},       {Text::Literal, "[ ]", false, kWhite}},
    {Caption::Button16,  {Text::Keep, nullptr, true, kGreyed},     {Text::Keep, nullptr, true, kWhite}},
    {Caption::Button17,  {Text::Keep, nullptr, true, kGreyed},     {Text::Keep, nullptr, true, kWhite}},
    {Caption::Button18,  {Text::Keep, nullptr, true, kGreyed},     {Text::Keep, nullptr, true, kWhite}},
};
// clang-format on

enum class Picture : uint8_t { WeaponIcon, ShotIcon, WeaponSprite, ShieldSprite };
enum class Frame : uint8_t { Keep, Named, WornWeapon };  // WornWeapon: kept when none is worn

inline constexpr float kKeepScale = -1.0f;

struct PictureLook {
    Frame frame;
    const char* name;
    float scale;  // kKeepScale: unchanged
};
struct PictureRow {
    Picture part;
    PictureLook monster;
    PictureLook human;
};
// clang-format off
inline constexpr PictureRow kPictures[] = {
    {Picture::WeaponIcon,   {Frame::Named, "sword_0.png", kKeepScale}, {Frame::WornWeapon, nullptr, kKeepScale}},
    {Picture::ShotIcon,     {Frame::Named, "empty.png", kKeepScale},   {Frame::Keep, nullptr, kKeepScale}},
    {Picture::WeaponSprite, {Frame::Named, "empty.png", 0.0f},         {Frame::WornWeapon, nullptr, 1.0f}},
    {Picture::ShieldSprite, {Frame::Keep, nullptr, 0.0f},              {Frame::Keep, nullptr, 1.0f}},
};
// clang-format on

}  // namespace heroform
