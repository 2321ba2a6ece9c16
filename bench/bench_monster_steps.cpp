// A round of step decisions for 50 monsters on the test floor "floor_play.tmx",
// through the real noticing and step rules and the floor's collision rule,
// against the baseline of one collision test per monster.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "combat/monster_rules.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "map/Collision.h"
#include "platform/Random.h"
#include "support/Harness.h"

namespace {

// Times one round of monster decisions on a fixed floor. A Round loads the map, adds the hero and
// then the monsters, and points the collision world and the rules' view at its own members. The
// decision benchmark puts everyone back at the start, then runs noticing and up to two step passes
// per monster, while the baseline calls the same collision callback once per monster. Both loops
// begin at index 1 because index 0 is the hero.
constexpr int kMonsters = 50;

// Must stay where it was built: world and view point at its members and the callback captures
// this, so a copy would still reach into the old Round.
struct Round {
    engine::RefPtr<engine::TileMap> map;
    engine::RefVector<Enemy> actors;
    std::vector<TilePos> starts;
    // x and y are the first cell, z the width, w the height. At every second cell the rooms take
    // 11 monsters (the hero's cell is skipped), 16, 20 and the last 3.
    std::vector<Record4> rooms{{6, 6, 8, 6}, {26, 5, 8, 7}, {5, 20, 10, 8}, {45, 28, 14, 9}};
    // x and y are the cell just outside a room, z the room's index, w the side: 2 smaller y, 4
    // larger x, 6 larger y, 8 smaller x. Room 0 ends at column 13, so {14, 8, 0, 4} leaves it
    // towards larger x.
    std::vector<Record4> exits{{14, 8, 0, 4}, {9, 12, 0, 6}, {25, 8, 1, 8}, {30, 12, 1, 6}, {9, 19, 2, 2}, {44, 31, 3, 8}};
    maprules::CollisionWorld world;
    combatrules::FloorActors view;

    Round() {
        engine::setLogQuiet(true);
        platform::seedRandom(5);
        const std::string file = std::string(DUNGEON_FIXTURE_DIR) + "/tmx/floor_play.tmx";
        map = engine::TileMap::createWithXML(testing_support::readBytes(file), testing_support::assetDir(),
                                            "floor_play.tmx");
        world.floor.widthTiles = map->getMapSize().width;
        world.floor.heightTiles = map->getMapSize().height;
        world.floor.meta = map->getLayer("MetaLayer");
        world.floor.front = map->getLayer("FrontLayer");
        world.floor.back = map->getLayer("BackLayer");
        world.actors = &actors;
        Enemy* hero = add(0, {10, 8}, 0);
        hero->isFriend = true;
        world.player = hero;
        // Monsters in every room, awake and half of them aware of the player.
        int n = 0;
        for (size_t room = 0; room < rooms.size() && n < kMonsters; ++room) {
            const Record4& r = rooms[room];
            for (float y = r.y; y < r.y + r.w && n < kMonsters; y += 2) {
                for (float x = r.x; x < r.x + r.z && n < kMonsters; x += 2) {
                    if (TilePos(x, y) == TilePos(10, 8)) continue;
                    Enemy* m = add(2, {x, y}, static_cast<int>(room));
                    m->awareness = n % 2 == 0 ? 12 : 0;
                    ++n;
                }
            }
        }
        view.collide = [this](const Enemy* mover, TilePos from, int dir, bool step, bool line, bool place) {
            return maprules::collide(world, mover, from, dir, step, line, place).result;
        };
        view.actors = &actors;
        view.player = hero;
        view.chaseTarget = hero;
        view.rooms = &rooms;
        view.roomExits = &exits;
        view.run.currentRoom = 0;
    }

    // Fills actors and starts together, since reset pairs them by index.
    Enemy* add(int kind, TilePos cell, int room) {
        Enemy* a = Enemy::createEnemy(kind);
        a->tilePos = a->nextTilePos = cell;
        a->roomIndex = room;
        a->sleepTurns = 0;
        a->hitPoints = 10;
        actors.pushBack(a);
        starts.push_back(cell);
        return a;
    }

    // Puts back only cells and decisions; awareness and the random sequence carry on from the
    // previous round.
    void reset() {
        for (size_t i = 0; i < actors.size(); ++i) {
            Enemy* a = actors.at(i);
            a->tilePos = a->nextTilePos = starts[i];
            a->moveDecision = 0;
        }
    }
};

// Each monster notices, then the first and the late pass choose its step.
void BM_DecisionRound50(benchmark::State& state) {
    Round round;
    const combatrules::Roll roll = [](int n) { return platform::roll(n); };
    for (auto _ : state) {
        round.reset();
        for (size_t i = 1; i < round.actors.size(); ++i) {
            Enemy* m = round.actors.at(i);
            combatrules::notice(*m, round.view, roll);
            m->moveDecision = 1;
            combatrules::chooseStep(*m, round.view, roll);
        }
        // A monster whose first pass left decision 0 gets a second try, made after all the others
        // have had their first.
        for (size_t i = 1; i < round.actors.size(); ++i) {
            Enemy* m = round.actors.at(i);
            if (m->moveDecision != 0) continue;
            m->moveDecision = 2;
            combatrules::chooseStep(*m, round.view, roll);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecisionRound50)->Unit(benchmark::kMicrosecond);

// Baseline: one collision test of each monster's step ahead.
void BM_CollisionTests50(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        int sum = 0;
        for (size_t i = 1; i < round.actors.size(); ++i) {
            const Enemy* m = round.actors.at(i);
            sum += round.view.collide(m, m->tilePos, m->facing, true, false, false);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CollisionTests50)->Unit(benchmark::kMicrosecond);

}  // namespace
