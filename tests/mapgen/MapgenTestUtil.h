#pragma once
// Helpers shared by the generator's tests.

#include <cstdint>

namespace mapgen_test {

// FNV-1a (64 bit) over each value as four little-endian bytes; the expected
// sums in the tests were computed outside this code from the source rows.
class Fnv {
public:
    void add(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) {
            hash_ ^= (u >> (8 * k)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace mapgen_test
