#pragma once
// Helpers shared by the generator's tests.

#include <cstdint>

#include "support/TableChecksum.h"

namespace mapgen_test {

using Fnv = testing_support::TableChecksum;

}  // namespace mapgen_test
