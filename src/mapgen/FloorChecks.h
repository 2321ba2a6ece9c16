#pragma once
// What every generated floor must satisfy, checked on the plain model, and a
// fingerprint of a whole floor so that two builds of one seed can be compared.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "mapgen/FloorModel.h"
#include "mapgen/Population.h"

namespace engine {
class Image;
}

namespace mapgen {

inline constexpr size_t kFloorItemCap = 201;
inline constexpr size_t kFloorActorCap = 100;

// One line per broken rule; empty when the floor is sound.
std::vector<std::string> checkFloor(const FloorBuild& build, const FloorOutcome& out);

// FNV-1a over every layer, list, item and actor and the outcome's points.
uint64_t floorFingerprint(const FloorBuild& build, const FloorOutcome& out);

// The floor as a picture, one 6-pixel square per cell: walls, floor, water,
// rivers, falls, objects, ice, damage, items, the stairs, monsters, the start.
// The colours of floorPicture, for the legend drawn beside it.
inline constexpr engine::Color4B kPictureWall{70, 60, 50, 255};
inline constexpr engine::Color4B kPictureRoom{190, 180, 160, 255};
inline constexpr engine::Color4B kPictureCorridor{150, 140, 120, 255};
inline constexpr engine::Color4B kPictureWater{60, 110, 220, 255};
inline constexpr engine::Color4B kPictureRiver{30, 60, 170, 255};
inline constexpr engine::Color4B kPictureFall{90, 30, 40, 255};
inline constexpr engine::Color4B kPictureObject{110, 80, 40, 255};
inline constexpr engine::Color4B kPictureIce{190, 240, 255, 255};
inline constexpr engine::Color4B kPictureDamage{230, 120, 60, 255};
inline constexpr engine::Color4B kPictureItem{240, 210, 40, 255};
inline constexpr engine::Color4B kPictureStairs{255, 255, 255, 255};
inline constexpr engine::Color4B kPictureActor{220, 30, 30, 255};
inline constexpr engine::Color4B kPictureStart{40, 220, 60, 255};
engine::Image floorPicture(const FloorBuild& build, const FloorOutcome& out);

// A floor of the run on the model alone: the frame's parameter reads, then
// the generation (default services, no companions).
RunView sweepRun(int dungeonId, int floorNumber);
FloorOutcome generateModelFloor(FloorBuild& build, const RunView& run);

}  // namespace mapgen
