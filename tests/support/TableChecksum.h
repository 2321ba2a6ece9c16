#pragma once
// FNV-1a (64 bit) over each value as four little-endian bytes, in table order.
// The table tests' expected sums were computed outside this code, straight from
// the source rows of the tables, so a mistyped value anywhere changes them.

#include <cstdint>

namespace testing_support {

class TableChecksum {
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

}  // namespace testing_support
