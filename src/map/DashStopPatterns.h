#pragma once
// The walls around a dashing player that end the dash. A pattern has one
// decimal digit per neighbour (front-left, front-right, right, back-right,
// back-left, left; 1 = terrain, 0 = open floor), leading zeros dropped.

#include <array>

namespace maprules {

inline constexpr std::array<int, 31> kDashStopPatterns = {
    10,
    100,
    110,
    111,
    1110,
    10000,
    10100,
    10101,
    10110,
    10111,
    11010,
    11110,
    100010,
    100101,
    100110,
    100111,
    101010,
    101100,
    101110,
    110000,
    110001,
    110010,
    110011,
    110100,
    110101,
    110110,
    110111,
    111000,
    111010,
    111100,
    111110,
};

// The digit of each relative neighbour i (1 front-left .. 8 left; 2 ahead and
// 6 behind have none).
inline constexpr std::array<int, 9> kDashStopWeights = {0, 100000, 0, 10000, 1000, 100, 0, 10, 1};

}  // namespace maprules
