// The turn probe: the state hash follows every hashed field and ignores texts
// and pixels; each invariant has a state that breaks it and passes without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "catalogue/FieldVisit.h"
#include "catalogue/Item.h"
#include "engine/Director.h"
#include "hud/Dump.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;
using turnprobe::currentHash;

TEST(StateHash, IsFnv1a64OfItsBytes) {
    // With no bytes to mix in, the result is the 64-bit FNV offset basis itself.
    EXPECT_EQ(turnprobe::fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(turnprobe::fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(turnprobe::fnv1a64("foobar"), 0x85944171f73967e8ull);
    EXPECT_EQ(turnprobe::hashText(0xaf63dc4c8601ec8cull), "af63dc4c8601ec8c");
}

TEST(StateHash, ValuesGoInByValueNotByType) {
    turnprobe::Fnv1a64 a, b, c, d;
    a.add(int64_t{7});
    b.add(static_cast<int64_t>(int32_t{7}));
    EXPECT_EQ(a.value(), b.value());
    // The two zeros compare equal but differ in their sign bit, so hashing the raw bytes would
    // give two values for one state.
    c.add(0.0f);
    d.add(-0.0f);
    EXPECT_EQ(c.value(), d.value()) << "-0 and 0 are one state";
}

// A staged floor: the hero, a monster, an item on the floor, a pot with
// something in it in the pouch.
class HashedFloor : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<Harness>();
        h_->commands(testing_support::playFloorPrelude());
        h_->commands({"monster 7 12 8 0", "item 1100 11 9", "give 2000", "give 1100"});
        hud_ = Hud::getInstance();
        // The hero and the placed monster. The tests index straight into these lists, so the sizes
        // are settled here.
        ASSERT_EQ(hud_->floorMonsters.size(), 2u);
        ASSERT_EQ(hud_->floorItems.size(), 1u);
        Item* pot = nullptr;
        // The pot is looked up by its id, so the staging doesn't depend on where in the pouch it
        // landed.
        for (Item* item : hud_->pouch)
            if (item->itemId == 2000) pot = item;
        ASSERT_NE(pot, nullptr);
        Item* inside = Item::createItem(1200, engine::Vec2());
        // The item goes straight into the pot and into no floor or pouch list, so only a hash that
        // looks inside pots can follow it.
        pot->potContents.pushBack(inside);
        pot_ = pot;
    }
    void TearDown() override { h_.reset(); }

    std::unique_ptr<Harness> h_;
    // This and pot_ point into the run that h_ owns. They are stale after h_.reset() until SetUp
    // fills them again.
    Hud* hud_ = nullptr;
    Item* pot_ = nullptr;
};

// Moves a field a little and back, checking the hash each time.
struct Wiggle {
    const char* owner;
    // The hash before any field was touched. Every field is compared with this one value, so each
    // must be put back before the next is tried.
    uint64_t base;
    // Counts the fields that are not texts, so that the test can tell a full visit from one that
    // was handed few or no fields.
    int moved = 0;

    // Called by the catalogue's visitors with each field's name and a reference to the live field.
    // The hash is taken three times in effect: base before, once with the field changed, and once
    // with it restored.
    template <class T>
    void operator()(const char* name, T& field) {
        // Goes through copyOf because plain auto would turn an array field into a pointer to the
        // very data about to change.
        const auto saved = copyOf(field);
        bump(field);
        const uint64_t changed = currentHash();
        if constexpr (std::is_same_v<T, std::string>) {
            EXPECT_EQ(changed, base) << owner << "." << name << " is a text and stays out of the hash";
        } else {
            EXPECT_NE(changed, base) << owner << "." << name << " is state the hash must follow";
            ++moved;
        }
        restore(field, saved);
        // A field not restored would make every later comparison with base meaningless, so this
        // failure names the field where it began.
        EXPECT_EQ(currentHash(), base) << owner << "." << name << " put back";
    }

    template <class T>
    static T copyOf(const T& v) {
        return v;
    }
    // The overload chosen for array fields. A built-in array can't be returned by value, so its
    // elements travel in a std::array.
    template <class E, size_t N>
    static std::array<E, N> copyOf(const E (&v)[N]) {
        std::array<E, N> out{};
        std::copy(v, v + N, out.begin());
        return out;
    }
    template <class T, class S>
    static void restore(T& field, const S& saved) {
        // An array can't be assigned as a whole either, so its saved elements are copied back one
        // by one.
        if constexpr (std::is_array_v<T>)
            std::copy(saved.begin(), saved.end(), field);
        else
            field = saved;
    }
    template <class T>
    static void bump(T& v) {
        // A bool is flipped, since adding 1 to true leaves it true. Positions move by one in y. An
        // array changes in its last element, index 3 of 4 for example, which catches a hash that
        // stops short of the end.
        if constexpr (std::is_same_v<T, std::string>) v += "x";
        else if constexpr (std::is_same_v<T, bool>) v = !v;
        else if constexpr (std::is_same_v<T, TilePos> || std::is_same_v<T, PixelPos>) v.y += 1;
        else if constexpr (std::is_array_v<T>) v[std::extent_v<T> - 1] += 1;
        else v += 1;
    }
};

TEST_F(HashedFloor, EveryFieldOfAnActorOrItemMovesTheHashButItsText) {
    const uint64_t base = currentHash();
    Wiggle hero{"hero", base};
    catalogue::visitEnemyFields(*hud_->floorMonsters.at(0), hero);
    Wiggle monster{"monster", base};
    catalogue::visitEnemyFields(*hud_->floorMonsters.at(1), monster);
    Wiggle floorItem{"floor item", base};
    catalogue::visitItemFields(*hud_->floorItems.at(0), floorItem);
    Wiggle inPot{"item in a pot", base};
    catalogue::visitItemFields(*pot_->potContents.at(0), inPot);
    // Wiggle checks only the fields it is given, so an empty visit would pass. These lower limits
    // rule that out; the counts leave texts aside.
    EXPECT_GT(hero.moved, 70);
    EXPECT_GT(inPot.moved, 30);
}

TEST_F(HashedFloor, RunCountersModesAndDrawsMoveTheHash) {
    struct Case {
        const char* what;
        void (*change)(Hud&);
    };
    // The three random sources are listed because a draw moves the hash even when its result is
    // thrown away: two runs that look alike but have drawn differently will part later.
    const Case cases[] = {
        {"turnCounter", [](Hud& d) { d.turnCounter += 1; }},
        {"floorNumber", [](Hud& d) { d.floorNumber -= 1; }},
        {"dungeonGold", [](Hud& d) { d.dungeonGold += 5; }},
        {"strength", [](Hud& d) { d.strength -= 1; }},
        {"uiMode", [](Hud& d) { d.uiMode = UiMode::ItemList; }},
        {"menuState", [](Hud& d) { d.menuState = MenuState::ItemList; }},
        {"a draw of the uniform source", [](Hud&) { platform::random32(); }},
        {"a draw of the twister", [](Hud&) { platform::twister()(); }},
        {"a device seed", [](Hud&) { platform::deviceSeed(); }},
        {"an actor more", [](Hud& d) { d.floorMonsters.pushBack(Enemy::createEnemy(3)); }},
        {"an item less in the pouch", [](Hud& d) { d.pouch.popBack(); }},
    };
    for (const Case& c : cases) {
        // The changes are not undone and pile up from row to row, so each row takes its own
        // starting hash.
        const uint64_t before = currentHash();
        c.change(*hud_);
        EXPECT_NE(currentHash(), before) << c.what;
    }
}

TEST_F(HashedFloor, TextsAndPixelsLeaveTheHashAlone) {
    const uint64_t base = currentHash();
    hud_->messageHistory.push_back("a new line");
    hud_->messageQueue.push_back("queued");
    Enemy* monster = hud_->floorMonsters.at(1);
    monster->setOpacity(10);
    monster->setColor(engine::Color3B(1, 2, 3));
    // Drawing a frame and writing it to disk must not move the state either, or taking pictures
    // would alter a run's hashes.
    h_->shot(h_->dataDir() / "frame.png");
    EXPECT_EQ(currentHash(), base);
}

TEST_F(HashedFloor, TheSameStateHashesTheSameInAnotherRun) {
    const uint64_t first = currentHash();
    // The old run is closed first. SetUp's assignment alone would build the new Harness while the
    // old one was still alive.
    h_.reset();
    SetUp();
    // Equal hashes from two separately built runs mean that nothing particular to one run, such as
    // an object's address, goes in.
    EXPECT_EQ(currentHash(), first);
}

// ---------------------------------------------------------------- invariants

struct Breach {
    const char* rule;  // the rule that must report it
    // The "set PATH VALUE" lines for plant(). Some rows need two, so that the state breaks the
    // rule meant and not merely a neighbouring one.
    std::vector<std::string> lines;
    bool stillWaits = true;  // a step in progress is no wait for input: `check` leaves rest rules out
};

// In the 1000 hit points row the maximum is raised along with them, so only the upper cap can
// object. Likewise tilePos and nextTilePos move together in the cell rows: a difference between
// the two would look like a step in progress, which is what the [13, 8] row plants.
const Breach kBreaches[] = {
    {"hit points", {"set /hud/floorMonsters/1/hitPoints 999"}},
    {"hit points", {"set /hud/floorMonsters/1/hitPoints -1"}},
    {"hit points", {"set /hud/floorMonsters/0/maxHitPoints 1000", "set /hud/floorMonsters/0/hitPoints 1000"}},
    {"level", {"set /hud/floorMonsters/1/unitLevel 0"}},
    {"level", {"set /hud/floorMonsters/0/unitLevel 100"}},
    {"experience", {"set /hud/floorMonsters/0/expPoints 10000000"}},
    {"satiety", {"set /hud/floorMonsters/0/satiety 2010"}},
    {"satiety", {"set /hud/floorMonsters/0/maxSatiety 2010"}},
    {"cell", {"set /hud/floorMonsters/1/tilePos [5, 8]", "set /hud/floorMonsters/1/nextTilePos [5, 8]"}},
    {"one per cell", {"set /hud/floorMonsters/1/tilePos [10, 8]", "set /hud/floorMonsters/1/nextTilePos [10, 8]"}},
    {"at rest", {"set /hud/floorMonsters/1/stepVelocityX 2.5"}, false},
    {"at rest", {"set /hud/floorMonsters/1/nextTilePos [13, 8]"}, false},
    {"at rest", {"set /hud/floorMonsters/1/tilePos [11, 8]", "set /hud/floorMonsters/1/nextTilePos [11, 8]"}},
};

// A planted state may break other rules as well, so the tests ask only whether the expected one is
// among those found.
bool reports(const turnprobe::Violations& found, const std::string& rule) {
    return std::any_of(found.begin(), found.end(), [&](const turnprobe::Violation& v) { return v.rule == rule; });
}

class Invariants : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<Harness>();
        h_->commands(testing_support::playFloorPrelude());
        h_->commands({"monster 7 12 8 0"});
    }
    void TearDown() override { h_.reset(); }
    // Each "set PATH VALUE" written straight into the state: the driver's own
    // set refuses values the checks would reject, which are what these plant.
    static void plant(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            // For "set /hud/uiMode 5" path is 4 and value is 15, which makes the path
            // "/hud/uiMode" and the JSON "5". Only the first two spaces split the line, so "[5,
            // 8]" stays whole.
            const size_t path = line.find(' ') + 1;
            const size_t value = line.find(' ', path);
            std::string error;
            ASSERT_TRUE(dump::setState(line.substr(path, value - path), nlohmann::json::parse(line.substr(value + 1)),
                                       error))
                << line << ": " << error;
        }
    }
    std::unique_ptr<Harness> h_;
};

// The baseline for the breaches: the staged floor passes both through the probe directly and
// through the script's check command.
TEST_F(Invariants, TheStagedFloorPassesEveryCheck) {
    const turnprobe::Violations found = turnprobe::checkAtRest(turnprobe::runningWorld());
    EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
    std::string error;
    EXPECT_EQ(h_->command("check", &error), 0) << error;
}

TEST_F(Invariants, EachBreachIsReportedByItsRule) {
    for (const Breach& b : kBreaches) {
        SCOPED_TRACE(b.lines.front());
        // Every breach gets a new floor, since planted values are never taken back.
        h_.reset();
        SetUp();
        plant(b.lines);
        const turnprobe::Violations found = turnprobe::checkAtRest(turnprobe::runningWorld());
        EXPECT_TRUE(reports(found, b.rule)) << turnprobe::describe(found);
        EXPECT_EQ(turnprobe::waitingForInput(), b.stillWaits);
        if (!b.stillWaits) continue;
        std::string error;
        // The script command must fail with status 3 and name the rule, so a script's output tells
        // which one broke.
        EXPECT_EQ(h_->command("check", &error), 3);
        EXPECT_NE(error.find(b.rule), std::string::npos) << error;
    }
}

TEST_F(Invariants, SwimmersFliersAndWallWalkersStandWhereTheyMay) {
    Hud& hud = *Hud::getInstance();
    Enemy& monster = *hud.floorMonsters.at(1);
    // Taken once before the changes: the monster is altered in place and passed in by reference,
    // so each check sees its current cell.
    const turnprobe::World world = turnprobe::runningWorld();
    monster.tilePos = monster.nextTilePos = TilePos(5, 8);  // a wall
    turnprobe::Violations found;
    turnprobe::checkActorCell(world, monster, 1, found);
    EXPECT_TRUE(reports(found, "cell"));
    monster.passWalls = 1;
    // The checks append to the list, so an earlier report has to be cleared before asking for
    // none.
    found.clear();
    turnprobe::checkActorCell(world, monster, 1, found);
    EXPECT_TRUE(found.empty()) << turnprobe::describe(found);
    monster.tilePos = monster.nextTilePos = TilePos(2, 8);  // the closed border
    found.clear();
    turnprobe::checkActorCell(world, monster, 1, found);
    EXPECT_TRUE(reports(found, "cell")) << "not even a wall walker stands in the border";
}

TEST_F(Invariants, TheHeroIsTheFirstActorAndTheMapLayersPlayer) {
    Hud& hud = *Hud::getInstance();
    turnprobe::Violations found;
    turnprobe::checkPlayerIdentity(turnprobe::runningWorld(), found);
    EXPECT_TRUE(found.empty());
    // Holds the hero while he is out of the list. The order goes from hero, monster to monster,
    // hero, so the first actor is no longer the scene's player.
    engine::RefPtr<Enemy> hero(hud.floorMonsters.at(0));
    hud.floorMonsters.erase(0);
    hud.floorMonsters.pushBack(hero.get());
    turnprobe::checkPlayerIdentity(turnprobe::runningWorld(), found);
    EXPECT_TRUE(reports(found, "player"));
}

TEST_F(Invariants, ATurnThatNeverEndsBreaksLiveness) {
    turnprobe::Watch& w = turnprobe::watch();
    const int limit = w.frameLimit;
    // Lowered so that 40 frames are enough to pass it. The old value is put back at the end,
    // because the watch outlives this test.
    w.frameLimit = 30;
    w.clearViolations();
    // Forty idle frames are also over the limit of 30 and must pass: waiting for the player is not
    // a turn that hangs.
    h_->step(40);
    EXPECT_TRUE(w.violations().empty()) << turnprobe::describe(w.violations());
    // Sets the mode of a turn under way with no turn behind it, so nothing will ever bring it to
    // an end.
    h_->commands({"set /hud/uiMode 1"});
    h_->step(40);
    EXPECT_TRUE(reports(w.violations(), "liveness")) << turnprobe::describe(w.violations());
    w.frameLimit = limit;
    w.clearViolations();
}

}  // namespace
