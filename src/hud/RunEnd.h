#pragma once
// The end-of-run layer (Hud::fadeLayer) and its children, shared by the run's
// end and the way home, which finds and removes what the run's end put there.

namespace runend {

inline constexpr int kFadeLayerTag = 1;
inline constexpr int kExitMapTag = 0;  // the way-out map, under the cover
inline constexpr int kCoverTag = 1;    // Hud::exitCover
inline constexpr int kCoverZ = 2;

}  // namespace runend
