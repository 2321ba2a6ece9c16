// The tables of traps, area damage and the quake: each pinned by a checksum
// of its rows and by the values its callers time and word things by.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "items/area_damage_table.h"
#include "items/quake_table.h"
#include "items/trap_table.h"
#include "support/TableChecksum.h"

namespace {

namespace tt = traptable;
namespace at = areatable;
namespace qt = quaketable;

// Rounds to the nearest frame at 60 a second, where cutting off could lose one to float error. It
// also settles uneven values: 0.21 s is 12.6 frames and counts as 13.
int frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

// The base wait at game speeds 0, 1 and 2.
constexpr float kBaseWaits[] = {0.6f, 0.4f, 0.2f};

// The checksum catches a changed value in any row, and the lookups show that each kind finds its
// own row. A deliberate change to the table needs a new checksum here.
TEST(TrapTable, EveryKindHasItsRowAndTheRowsMatchTheirChecksum) {
    testing_support::TableChecksum sum;
    for (const tt::Row& row : tt::kTraps) {
        for (int v : {row.kind, static_cast<int>(row.show), static_cast<int>(row.effect), static_cast<int>(row.wait),
                      static_cast<int>(row.aftermath)})
            sum.add(v);
    }
    EXPECT_EQ(sum.value(), 0x8bf0d3fe2877863eull);
    for (int kind = tt::kFirstKind; kind <= tt::kLastKind; ++kind) EXPECT_EQ(tt::rowOf(kind).kind, kind);
    // rowOf returns a reference, so it must have a row to give for kinds outside the table too.
    // 1899 and 1921 lie just beyond the trap kinds.
    for (int other : {0, 1899, 1921, 2003, 1420}) {
        const tt::Row& row = tt::rowOf(other);
        EXPECT_EQ(row.effect, tt::Effect::Nothing) << other << ": a kind without a row does nothing";
        EXPECT_EQ(row.aftermath, tt::Aftermath::End) << other << ": and ends";
    }
}

TEST(TrapTable, TheStatusesTheTrapsGive) {
    testing_support::TableChecksum sum;
    for (const tt::StatusRow& row : tt::kStatuses) {
        sum.add(row.kind);
        sum.add(row.mark);
        sum.add(row.turns);
    }
    EXPECT_EQ(sum.value(), 0x879f8bab9fc55d8bull);
    // The counters are pointers to members and cannot go into the checksum as numbers, so each is
    // checked by name. A wrong one would make a trap count down a different status.
    EXPECT_EQ(tt::statusOf(1902)->counter, &Enemy::paralysisTurns);
    EXPECT_EQ(tt::statusOf(1903)->counter, &Enemy::confusedTurns);
    EXPECT_EQ(tt::statusOf(1904)->counter, &Enemy::sleepTurns);
    EXPECT_EQ(tt::statusOf(1913)->counter, &Enemy::frozenTurns);
    EXPECT_EQ(tt::statusOf(1918), nullptr) << "the slowing trap slows; it counts no status of these";
}

// Frames of each wait at speeds 0, 1 and 2, as the turn counts them.
TEST(TrapTable, WaitsLastTheirFramesAtEachSpeed) {
    struct Case {
        const char* what;
        tt::Wait wait;
        // Frames at speeds 0, 1 and 2, in that order. Only BaseLess depends on the speed: it is
        // the base wait less 0.1 s, so 0.6 s gives 30 frames, 0.4 s gives 18 and 0.2 s gives 6.
        int framesAt[3];
    } cases[] = {
        {"most effects", tt::Wait::Half, {30, 30, 30}},
        {"the slowing and the bear trap", tt::Wait::BaseLess, {30, 18, 6}},
        {"the rock and the darkness", tt::Wait::Short, {18, 18, 18}},
        {"the scattering and the unequipping", tt::Wait::None, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int speed = 0; speed < 3; ++speed)
            EXPECT_EQ(frames(tt::waitSeconds(c.wait, kBaseWaits[speed])), c.framesAt[speed]) << c.what << " " << speed;
    }
    EXPECT_EQ(frames(tt::kHoleSeconds), 60);
    EXPECT_EQ(frames(tt::kEndSeconds), 12);
    EXPECT_EQ(frames(tt::kLandingEndSeconds), 24);
}

// The checksum covers the numeric columns; the texts are compared one by one against the list
// below.
TEST(AreaDamageTable, RowsMatchTheirChecksumAndCauses) {
    testing_support::TableChecksum sum;
    for (const at::Row& row : at::kRows) {
        for (int v : {row.kind, static_cast<int>(row.hit), row.blow, static_cast<int>(row.picture), row.effect,
                      row.effectItem})
            sum.add(v);
    }
    EXPECT_EQ(sum.value(), 0x2d17ffe99f646a9bull);
    struct Cause {
        int kind;
        const char* text;  // null: none
    } causes[] = {
        {999, "text_159"},  {1313, "text_255"}, {1314, "text_255"}, {1315, "text_255"}, {1320, nullptr},
        {1321, "text_254"}, {1326, nullptr},    {1332, nullptr},    {1338, nullptr},    {1408, "text_255"},
        {1409, "text_255"}, {1420, nullptr},    {1439, nullptr},    {1802, "text_254"}, {1907, nullptr},
        {1910, nullptr},
    };
    // The list has to name as many kinds as the table has rows, so a row added to the table fails
    // here until its text is listed too.
    ASSERT_EQ(std::size(causes), std::size(at::kRows));
    for (const Cause& c : causes) {
        const at::Row* row = at::rowOf(c.kind);
        // Stops the test on a missing row, since the lines below read through the pointer.
        ASSERT_NE(row, nullptr) << c.kind;
        if (!c.text) {
            EXPECT_EQ(row->runEndText, nullptr) << c.kind;
        } else {
            ASSERT_NE(row->runEndText, nullptr) << c.kind;
            EXPECT_STREQ(row->runEndText, c.text) << c.kind;
        }
    }
    // Unlike the trap table's lookup, this one answers null for a kind without a row, so its
    // callers have to check before reading.
    for (int unnamed : {0, 1316, 1900, 1906, 2003}) EXPECT_EQ(at::rowOf(unnamed), nullptr) << unnamed;
    EXPECT_STREQ(at::kWeaponRunEndText, "text_160");
}

TEST(AreaDamageTable, TrapKindsEndAsTrapsAndThePauseIsShorterBeforeTheLast) {
    for (int k : {1907, 1910}) EXPECT_TRUE(at::endsAsTrap(k)) << k;
    for (int k : {999, 1320, 1420, 1439, 1802}) EXPECT_FALSE(at::endsAsTrap(k)) << k;
    // The pause after a hit: base / 2 + 0.2 s, or + 0.11 s when one unit was left.
    const int before[] = {30, 24, 18};
    // At speed 0 this is 0.3 + 0.11 = 0.41 s, or 24.6 frames, rounded to 25. Speed 1 gives 18.6
    // and so 19, speed 2 gives 12.6 and so 13.
    const int last[] = {25, 19, 13};
    for (int speed = 0; speed < 3; ++speed) {
        // The argument counts the units left when the hit lands, the one hit included: 3 and 2
        // both give the longer pause and only 1 gives the short one.
        EXPECT_EQ(frames(kBaseWaits[speed] / 2 + at::pauseAfter(3)), before[speed]) << speed;
        EXPECT_EQ(frames(kBaseWaits[speed] / 2 + at::pauseAfter(2)), before[speed]) << speed;
        EXPECT_EQ(frames(kBaseWaits[speed] / 2 + at::pauseAfter(1)), last[speed]) << speed;
    }
}

TEST(QuakeTable, StagesCaveInAndPacing) {
    const char* messages[] = {"text_179", "text_180", "text_181"};
    const int moveFrames[] = {12, 10, 7};
    ASSERT_EQ(std::size(qt::kStages), 3u);
    for (int i = 0; i < 3; ++i) {
        // Stages are numbered from 1 while the table is indexed from 0, so stage n is found at n -
        // 1.
        EXPECT_EQ(qt::kStages[i].stage, i + 1);
        EXPECT_STREQ(qt::kStages[i].message, messages[i]);
        EXPECT_EQ(frames(qt::kStages[i].moveSeconds), moveFrames[i]) << "stage " << i + 1;
    }
    // Each row adds its direction and then its tile, so a tile paired with the wrong direction is
    // meant to show up in the sum.
    testing_support::TableChecksum sum;
    for (const qt::CaveInRow& row : qt::kCaveIn) {
        sum.add(row.direction);
        sum.add(row.gid);
    }
    EXPECT_EQ(sum.value(), 0xd33080de9879b798ull);
    EXPECT_EQ(frames(qt::kRumbleSeconds), 12);
    EXPECT_EQ(frames(qt::kLostItemJumpSeconds), 24);
    EXPECT_EQ(frames(qt::kFallSeconds), 18);
    // These steps share one count: the cave-in comes right after the last rumble, 8 then 9, and
    // the losses end three steps later at 12. Moving one means checking the others.
    EXPECT_EQ(qt::kLastRumble, 8);
    EXPECT_EQ(qt::kCaveInStep, 9);
    EXPECT_EQ(qt::kLastLossStep, 12);
}

}  // namespace
