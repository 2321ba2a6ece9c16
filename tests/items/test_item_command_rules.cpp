// The plain rules of the item commands: each step's frames at the three game
// speeds, the lasting status's refusals, the miss of a throw, where a pouch
// index shows, and the ground only equipment holds the hero up on.

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/ItemTable.h"
#include "items/item_command_rules.h"

namespace {

using namespace itemcmd;

// Rounds to the nearest frame at 60 a second. Floats such as 0.2 are inexact, so cutting off the
// fraction could turn 12 frames into 11.
int frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

struct StepFrames {
    const char* step;
    // A plain function pointer. The lambdas in the table capture nothing and convert to it, so
    // rules that also need a category can stand beside those taking just the base wait.
    float (*seconds)(float base);
    int atSpeed[3];  // base waits 0.6, 0.4, 0.2
};

// A herb's use ignores the speed, while the pot's row fits the base wait plus half a second: 0.6 +
// 0.5 is 1.1 seconds, or 66 frames.
const StepFrames kSteps[] = {
    {"a use", [](float b) { return useSeconds(ItemCategory::Herb, b); }, {60, 60, 60}},
    {"a pot's use", [](float b) { return useSeconds(ItemCategory::Pot, b); }, {66, 54, 42}},
    {"a use refused", refusedUseSeconds, {48, 36, 24}},
    {"a mimic", mimicSeconds, {54, 42, 30}},
    {"a two-item or take-out step", stepSeconds, {24, 18, 12}},
    {"a put refused", refusedPutSeconds, {36, 24, 12}},
    {"a put's jump", putJumpSeconds, {13, 11, 8}},
};

TEST(ItemCommandRules, EachStepTakesItsFramesAtTheThreeSpeeds) {
    const float bases[3] = {0.6f, 0.4f, 0.2f};
    for (const StepFrames& s : kSteps) {
        for (int speed = 0; speed < 3; ++speed) {
            EXPECT_EQ(frames(s.seconds(bases[speed])), s.atSpeed[speed]) << s.step << " at speed " << speed;
        }
    }
    // These two are constants, so they are checked once, outside the loop over the speeds.
    EXPECT_EQ(frames(kMissJumpSeconds), 12);
    EXPECT_EQ(kLandingZ, 5);
}

struct Refusal {
    int status;
    int category;
    const char* line;  // null: used as usual
};

TEST(ItemCommandRules, TheLastingStatusRefusesEatingAndThenReadingButNeverAPot) {
    // Status 0 refuses nothing, 1 refuses food and herbs, and 2 refuses scrolls as well. Each
    // status has a text of its own, and the pot gets through under both.
    const Refusal cases[] = {
        {0, ItemCategory::Food, nullptr},      {1, ItemCategory::Food, "text_220"},
        {1, ItemCategory::Herb, "text_220"},   {1, ItemCategory::Scroll, nullptr},
        {1, ItemCategory::Pot, nullptr},       {2, ItemCategory::Food, "text_221"},
        {2, ItemCategory::Herb, "text_221"},   {2, ItemCategory::Scroll, "text_221"},
        {2, ItemCategory::Pot, nullptr},       {2, ItemCategory::Wand, nullptr},
    };
    for (const Refusal& c : cases) {
        const char* line = lastingRefusal(c.status, c.category);
        if (!c.line) {
            EXPECT_EQ(line, nullptr) << c.status << " " << c.category;
        } else {
            EXPECT_STREQ(line, c.line) << c.status << " " << c.category;
        }
    }
}

TEST(ItemCommandRules, OnlyFoodHerbsScrollsAndPotsSoundWhenUsed) {
    EXPECT_STREQ(useSound(ItemCategory::Food), "se_eat.wav");
    EXPECT_STREQ(useSound(ItemCategory::Herb), "se_eat.wav");
    EXPECT_STREQ(useSound(ItemCategory::Scroll), "se_magic.wav");
    EXPECT_STREQ(useSound(ItemCategory::Pot), "se_btn_2.wav");
    // Null stands for no sound, so a caller has to test the result before playing it.
    EXPECT_EQ(useSound(ItemCategory::Wand), nullptr);
    EXPECT_EQ(useSound(ItemCategory::Weapon), nullptr);
}

struct ThrowCase {
    const char* name;
    ThrowFacts facts;
    bool sure;
};

TEST(ItemCommandRules, AHerosThrowIsSureToHitForEachReasonAndAMonstersNever) {
    // Starts from the default facts with the hero as thrower. Each case then changes one fact, so
    // a failure points to a single reason.
    auto hero = [] {
        ThrowFacts f;
        f.heroThrew = true;
        return f;
    };
    const ThrowCase cases[] = {
        {"the hero at an awake target", hero(), false},
        {"with the sure-hit charm", [&] { auto f = hero(); f.sureHitCharm = true; return f; }(), true},
        {"at a frozen, numbed or sleeping target", [&] { auto f = hero(); f.targetHeld = true; return f; }(), true},
        {"at a fixture", [&] { auto f = hero(); f.targetFixture = true; return f; }(), true},
        {"in the quest dungeon", [&] { auto f = hero(); f.dungeonId = 70; return f; }(), true},
        {"in another dungeon", [&] { auto f = hero(); f.dungeonId = 5; return f; }(), false},
        {"a cannon shot", [&] { auto f = hero(); f.flightSteps = -99; return f; }(), true},
        {"a monster, with every reason but its own", [] {
             // heroThrew keeps its default here, and that alone must outweigh all the other
             // reasons.
             ThrowFacts f;
             f.sureHitCharm = f.targetHeld = f.targetFixture = true;
             f.dungeonId = 70;
             f.flightSteps = -99;
             return f;
         }(), false},
    };
    for (const ThrowCase& c : cases) {
        // A roll of 7 would miss by itself, so the result tells the two paths apart: the roll
        // comes back unchanged, or kSureHit replaces it.
        EXPECT_EQ(hitRoll(7, c.facts), c.sure ? kSureHit : 7) << c.name;
    }
    // The border lies between 11 and 12: a roll of 11 still misses and 12 hits.
    EXPECT_TRUE(misses(0));
    EXPECT_TRUE(misses(11));
    EXPECT_FALSE(misses(12));
    EXPECT_FALSE(misses(kSureHit));
}

TEST(ItemCommandRules, APouchIndexShowsOnItsPageAndRow) {
    // Pages count from 1 and rows from 0, ten rows to a page, so index 19 is page 2, row 9. The
    // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(pouchPlace(0), (ListPlace{1, 0}));
    EXPECT_EQ(pouchPlace(9), (ListPlace{1, 9}));
    EXPECT_EQ(pouchPlace(10), (ListPlace{2, 0}));
    EXPECT_EQ(pouchPlace(19), (ListPlace{2, 9}));
}

struct Ground {
    int terrain;
    bool riverCharm, everyGroundCharm;
    bool holds;
};

TEST(ItemCommandRules, ARiverWantsEitherCharmAFallAndAWallTheSecond) {
    // Terrain 255 accepts either charm, 254 and 256 only the second, and 0 and 251 need none.
    const Ground cases[] = {
        {0, false, false, true},     {251, false, false, true},  {255, false, false, false},
        {255, true, false, true},    {255, false, true, true},   {254, true, false, false},
        {254, false, true, true},    {256, true, false, false},  {256, false, true, true},
    };
    for (const Ground& g : cases) {
        EXPECT_EQ(equipmentHoldsHero(g.terrain, g.riverCharm, g.everyGroundCharm), g.holds)
            << g.terrain << " " << g.riverCharm << g.everyGroundCharm;
        // This asks whether the terrain needs equipment at all, whatever is worn: true for 254 to
        // 256, false for 0 and 251.
        EXPECT_EQ(heldUpByEquipment(g.terrain), g.terrain >= 254 && g.terrain <= 256);
    }
}

}  // namespace
