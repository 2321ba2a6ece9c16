/*
 * Decides which item kinds start a run unidentified and which look stands for each, and finds a
 * kind again in the resulting table. Looks and id ranges come from constant pools, and the rank
 * read through Item::retItem tells where a pool's ids end. The deal takes its candidates from
 * identifiableKinds, so a change there alters the whole draw. Nothing is kept between calls: the
 * caller holds the table and hands it back to recordOf.
 */
#include "inventory/identify_rules.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "catalogue/Item.h"
#include "inventory/appearance_pools.h"

namespace inventory {

namespace {

bool alwaysKnown(int id) {
    return std::find(std::begin(kAlwaysKnownKinds), std::end(kAlwaysKnownKinds), id) != std::end(kAlwaysKnownKinds);
}

const AppearancePool* poolOf(int category) {
    for (const AppearancePool& pool : kAppearancePools) {
        if (pool.category == category) return &pool;
    }
    return nullptr;
}

// A stored number as a whole number; a damaged one (not finite, far out of
// range) as 0.
int wholeOf(float value) {
    // Converting a float that does not fit an int is undefined behaviour, so NaN, infinities and
    // magnitudes above 1.0e9 are turned away before the cast.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9f) return 0;
    return static_cast<int>(std::trunc(value));
}

}  // namespace

int unknownKindsExamined(int dungeonId) {
    for (const UnknownKindsRow& row : kUnknownKindsByDungeon) {
        if (row.dungeonId == dungeonId) return row.examined;
    }
    return kUnknownKindsElsewhere;
}

std::vector<int> identifiableKinds(int category) {
    std::vector<int> kinds;
    const AppearancePool* pool = poolOf(category);
    if (!pool) return kinds;
    for (int id = pool->firstId; id < pool->firstId + kPoolWalkLimit; ++id) {
        // Skipped ahead of the rank test, so an always-known id cannot end the walk even if its
        // rank is 0.
        if (alwaysKnown(id)) continue;
        if (Item::retItem(id, ItemAttr::Rank) == 0) break;
        kinds.push_back(id);
    }
    return kinds;
}

std::vector<int> allIdentifiableKinds() {
    std::vector<int> kinds;
    for (const AppearancePool& pool : kAppearancePools) {
        const std::vector<int> some = identifiableKinds(pool.category);
        kinds.insert(kinds.end(), some.begin(), some.end());
    }
    return kinds;
}

std::vector<Record4> dealIdentifyTable(uint32_t seed, int examined, std::span<const int> carriedKinds) {
    std::mt19937 generator(seed);
    std::vector<std::vector<int>> looks;
    for (const AppearancePool& pool : kAppearancePools) {
        std::vector<int> numbers(static_cast<size_t>(pool.size));
        // Looks count from 1 because 0 stands for no look; a pool of 3 starts as 1, 2, 3.
        for (int n = 0; n < pool.size; ++n) numbers[static_cast<size_t>(n)] = n + 1;
        std::shuffle(numbers.begin(), numbers.end(), generator);
        looks.push_back(std::move(numbers));
    }
    std::vector<Record4> candidates;
    for (size_t p = 0; p < std::size(kAppearancePools); ++p) {
        size_t next = 0;
        for (int kind : identifiableKinds(kAppearancePools[p].category)) {
            // Each kind takes the next look of its pool, so no two share one.
            const int look = next < looks[p].size() ? looks[p][next++] : 0;
            candidates.push_back({static_cast<float>(kind), 0.0f, static_cast<float>(look), 0.0f});
        }
    }
    // Draws from the same generator as the look shuffles, so reordering them or adding a draw
    // changes the table a given seed produces.
    std::shuffle(candidates.begin(), candidates.end(), generator);
    std::vector<Record4> table;
    // Carried kinds use up their turn: with examined at 5 and one carried kind among the first
    // five candidates, the table gets 4 records. Zero or less gives an empty table.
    for (size_t i = 0; i < candidates.size() && static_cast<int>(i) < examined; ++i) {
        const int kind = static_cast<int>(candidates[i].x);
        if (std::find(carriedKinds.begin(), carriedKinds.end(), kind) != carriedKinds.end()) continue;
        table.push_back(candidates[i]);
    }
    return table;
}

KindRecord recordOf(std::span<const Record4> table, int itemId) {
    for (size_t i = 0; i < table.size(); ++i) {
        const Record4& r = table[i];
        if (!std::isfinite(r.x) || std::trunc(r.x) != static_cast<float>(itemId)) continue;
        return {wholeOf(r.z), static_cast<int>(i)};
    }
    return {};
}

}  // namespace inventory
