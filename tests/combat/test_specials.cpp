// Specials played in the running game on the test floor: the attack staged by
// hand (attacker, target, kind), played by enemyAttack, counted frame by frame
// to the end of the attack; then what changed and what was said.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/FloorStage.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Shared stage for the attack tests. The hero stands on (10, 8), and the cells in the tests are
// chosen around him. An attack is started through play or pressSpecial, and its length is measured
// as the number of frames until the scene's count of attack ends goes up.
class Specials : public testing_support::FloorStage {
protected:
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor();
        // Maximum and current hit points are set together, so the hero begins unhurt; the healing
        // test relies on the maximum of 500.
        hero().maxHitPoints = hero().hitPoints = 500;
    }

    // The game's base wait, from which most of the expected times are built. It is read when
    // needed, so the tests follow the setting instead of fixing a number.
    static float wait() { return hud().baseWaitSeconds; }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 0.3 seconds gives 18.
    static int framesOf(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

    // Looks for a line that matches in full, in the history, in the queue and among the lines seen
    // in the window. The window lines are kept for the whole test, so one seen at any earlier step
    // still counts.
    bool said(const std::string& text) const {
        using Lines = const std::vector<std::string>*;
        for (Lines v : std::initializer_list<Lines>{&hud().messageHistory, &hud().messageQueue, &windowLines})
            for (const std::string& m : *v)
                if (m == text) return true;
        return false;
    }
    // A low-priority line shown at once is not kept in the history: watch the window.
    void noteWindow() {
        if (!hud().messageLabel) return;
        const std::string line = hud().messageLabel->getString();
        // Skips a line that is the same as the last one noted, since the window is read on every
        // frame; the same text is noted again once another has come between.
        if (windowLines.empty() || windowLines.back() != line) windowLines.push_back(line);
    }
    // Reads the window after every single frame, so a line that is up only briefly is still noted.
    void stepNoting() {
        h_->step(1);
        noteWindow();
    }
    std::vector<std::string> windowLines;
    Enemy* foe(int kind, TilePos cell, int facing) {
        Enemy* m = addMonster(kind, cell);
        m->facing = facing;
        m->awareness = 30;
        m->actionsLeft = 0;  // nobody acts once the staged attack is over
        return m;
    }

    // Plays the staged attack; the frames until attackEnd ran (-1: never).
    int play(Enemy* attacker, Enemy* target, int kind, int limit = 240) {
        // attackEnds counts the ends of all attacks. One still running from before would be taken
        // for the end of this one and give too short a time.
        settle();
        scene().actingUnit = attacker;
        scene().actionTarget = target;
        scene().attackKind = kind;
        hud().uiMode = UiMode::TurnRunning;
        // Read before the attack starts, because a special may end within enemyAttack itself.
        const long before = scene().trace.attackEnds();
        scene().enemyAttack();
        noteWindow();
        for (int n = 1; n <= limit; ++n) {
            // Matters on the first pass, where an attack that ended without needing a frame gives
            // 0. Later ends are caught by the check after the step.
            if (scene().trace.attackEnds() > before) return n - 1;
            stepNoting();
            // Keeps the first frame on which the target's hit countdown runs, and is looked at
            // before the end check so that a hit on the very last frame counts too. It is not
            // cleared here: a test that plays several attacks sets landedAt back to -1 itself.
            // Specials without a target pass null.
            if (target && landedAt < 0 && target->hitTimer != 0) landedAt = n;
            if (scene().trace.attackEnds() > before) return n;
        }
        return -1;
    }

    // The hero's own special, pressed once; the frames until attackEnd ran (-1: never).
    int pressSpecial() {
        settle();
        // Taken before the press for the same reason as in play. Here a frame is always stepped
        // before the first look, so the smallest answer is 1.
        const long before = scene().trace.attackEnds();
        hud().uiMode = UiMode::Free;
        scene().playerSpecial();
        noteWindow();
        for (int n = 1; n <= 300; ++n) {
            stepNoting();
            if (scene().trace.attackEnds() > before) return n;
        }
        return -1;
    }

    // The turn the last attack continued has run out.
    void settle() {
        // Skips the wait when nothing is pending, so calling it between rows or twice in a row
        // costs no frames.
        if (scene().liveContinuations() != 0) untilIdle(600);
    }

    int landedAt = -1;  // the frame the target's hit countdown started
};

// Adds nothing to the fixture; a class of its own gives the hero's leap its own suite name in
// GoogleTest.
class BorrowedSpecialHero : public Specials {};

// ----------------------------------------------------------------- drains

TEST_F(Specials, DrainsHalveAMonstersPowerAndTakeOnePointFromTheHero) {
    // The drain takes half, rounded down, and so never empties the power: 1 loses 0 and stays 1, 2
    // loses 1, 9 loses 4 and keeps 5. The line is said even when the amount is 0.
    struct Row {
        int attackPower;
        int expectPower;
        int amount;
    };
    for (const Row& row : {Row{1, 1, 0}, Row{2, 1, 1}, Row{9, 5, 4}}) {
        Enemy* pal = foe(10, {11, 8}, 6);
        pal->isFriend = true;
        Enemy* victim = foe(7, {11, 9}, 8);
        victim->attackPower = row.attackPower;
        const int end = play(pal, victim, 22);
        EXPECT_EQ(end, framesOf(wait() + 0.2f)) << "power " << row.attackPower;
        EXPECT_EQ(victim->attackPower, row.expectPower);
        EXPECT_TRUE(said(textf("text_207", pal->unitName, LocalizedString("spe_22"), victim->unitName, row.amount)));
        EXPECT_EQ(victim->hitTimer, 0) << "no ordinary blow";
        // Both actors leave and some frames pass, because the next row stages its own pair on the
        // same cells.
        scene().retire(pal);
        scene().retire(victim);
        h_->step(40);
    }
    // Against the hero the loss is a flat point: strength goes from 5 to 4, while a defense of 0
    // stays there. The message names an amount of 1 in both cases, even though the defense had
    // nothing to give.
    for (int kind : {22, 24}) {
        hud().strength = 5;
        hud().defense = 0;
        Enemy* m = foe(kind == 22 ? 10 : 11, {11, 8}, 8);
        const int end = play(m, scene().player, kind);
        EXPECT_EQ(end, framesOf(wait() + 0.2f));
        EXPECT_EQ(kind == 22 ? hud().strength : hud().defense, kind == 22 ? 4 : 0) << "never below 0";
        const std::string spe = LocalizedString(stringf("spe_%d", kind));
        EXPECT_TRUE(said(kind == 22 ? textf("text_207", m->unitName, spe, hero().unitName, 1)
                                    : textf("text_209", m->unitName, spe, hero().unitName, 1)));
        scene().retire(m);
        h_->step(40);
    }
}

// ------------------------------------------------------- strike from behind

TEST_F(Specials, TheStrikeFromBehindDrainsAThirdWakesASleeperAndLandsBehind) {
    // The drain is a third of the victim's current hit points, rounded down: 30 gives 10, while 1
    // and 2 give 0. That rounding is why it cannot kill. The attacker gains the same amount, from
    // 50 to 60 in the last row.
    struct Row {
        int hp;
        bool asleep;
        int drained;
    };
    for (const Row& row : {Row{1, false, 0}, Row{2, false, 0}, Row{30, true, 10}}) {
        Enemy* m = foe(31, {12, 8}, 8);
        // Room above the 50 hit points, so that the drained points show up in full on the
        // attacker.
        m->maxHitPoints = 100;
        m->hitPoints = 50;
        Enemy* victim = foe(7, {11, 8}, 4);
        victim->maxHitPoints = 100;
        victim->hitPoints = row.hp;
        victim->sleepTurns = row.asleep ? 5 : 0;
        const int end = play(m, victim, 28);
        EXPECT_EQ(end, framesOf(wait())) << row.hp;
        EXPECT_EQ(victim->hitPoints, row.hp - row.drained) << "never kills";
        EXPECT_EQ(m->hitPoints, 50 + row.drained);
        EXPECT_EQ(victim->sleepTurns, 0);
        EXPECT_EQ(m->tilePos, TilePos(12, 8)) << "the hero stands behind: it stays";
        EXPECT_EQ(m->specialSeal, 1);
        scene().retire(m);
        scene().retire(victim);
        h_->step(40);
    }
    // With the cell behind free it lands there.
    Enemy* m = foe(31, {12, 9}, 8);
    // Attacker, victim and landing cell are in one row: from (12, 9) past the victim on (11, 9) to
    // (10, 9), just below the hero.
    Enemy* victim = foe(7, {11, 9}, 4);
    victim->maxHitPoints = victim->hitPoints = 30;
    play(m, victim, 28);
    EXPECT_EQ(m->tilePos, TilePos(10, 9));
    // The next cell has to move along with the current one, or the monster would still seem to be
    // on its way somewhere.
    EXPECT_EQ(m->nextTilePos, TilePos(10, 9));
    EXPECT_TRUE(said(textf("text_332", m->unitName, LocalizedString("spe_28"), victim->unitName, 10)));
}

TEST_F(Specials, TheStrikeFromBehindStaysPutWhenSomeoneStepsBehindTheVictim) {
    Enemy* m = foe(31, {12, 9}, 8);
    Enemy* victim = foe(7, {11, 9}, 4);
    victim->maxHitPoints = victim->hitPoints = 30;
    // It stands on (12, 10), so by current cells the landing place is free. The cell counts as
    // taken through the next cell set below.
    Enemy* other = foe(7, {12, 10}, 4);
    other->nextTilePos = TilePos(10, 9);  // stepping into the cell behind
    play(m, victim, 28);
    EXPECT_EQ(m->tilePos, TilePos(12, 9));
    // A third of 30 is 10, taken although the attacker cannot change its place.
    EXPECT_EQ(victim->hitPoints, 20) << "the drain still lands";
}

// ------------------------------------------------------------------ healing

TEST_F(Specials, HealingMendsHalfOfEachNeighboursMaximumBetweenTenAndAHundred) {
    // The amount is half the maximum, held between 10 and 100. A maximum of 14 gives 7, raised to
    // 10, so 1 becomes 11; 300 gives 150, cut to 100, so 1 becomes 101; the hero's 500 gives 250,
    // cut to 100, so 100 becomes 200.
    Enemy* healer = foe(38, {11, 8}, 8);
    Enemy* small = foe(7, {12, 8}, 8);
    small->maxHitPoints = 14;
    small->hitPoints = 1;
    Enemy* big = foe(7, {11, 9}, 8);
    big->maxHitPoints = 300;
    big->hitPoints = 1;
    Enemy* far = foe(7, {13, 8}, 8);
    far->maxHitPoints = 100;
    far->hitPoints = 1;
    // Far enough below the maximum of 500 that the whole hundred can be added.
    hero().hitPoints = 100;
    const int end = play(healer, nullptr, 34);
    EXPECT_EQ(end, framesOf(wait() / 3));
    EXPECT_EQ(small->hitPoints, 11);
    EXPECT_EQ(big->hitPoints, 101);
    EXPECT_EQ(far->hitPoints, 1) << "two cells away";
    EXPECT_EQ(hero().hitPoints, 200) << "the hero beside it is mended too";
    EXPECT_TRUE(said(textf("text_346", healer->unitName)));
}

// -------------------------------------------------------------------- split

TEST_F(Specials, ASplitMakesTheFiftiethActorButNotTheFiftyFirst) {
    // Fills the floor to 48 actors, counting those already there; the splitter is the 49th and its
    // child the 50th. The list size itself picks the cell, eight to a row from (26, 5), so size 9
    // goes to (27, 6) and no two of them share a cell.
    while (hud().floorMonsters.size() < 48) {
        const int i = static_cast<int>(hud().floorMonsters.size());
        foe(7, {static_cast<float>(26 + i % 8), static_cast<float>(5 + i / 8)}, 2);
    }
    Enemy* splitter = foe(32, {11, 9}, 8);
    ASSERT_EQ(hud().floorMonsters.size(), 49u);
    const int end = play(splitter, nullptr, 29);
    EXPECT_EQ(end, framesOf(wait() + 0.1f));
    ASSERT_EQ(hud().floorMonsters.size(), 50u);
    Enemy* born = hud().floorMonsters.back();
    EXPECT_EQ(born->monsterKind, 32);
    EXPECT_EQ(born->tilePos, TilePos(10, 9)) << "the first free neighbour from its facing";
    EXPECT_TRUE(said(textf("text_286", splitter->unitName)));
    // The same monster tries again on the full floor: the attack still plays, but it gives the
    // refusal line and adds nobody.
    play(splitter, nullptr, 29);
    EXPECT_EQ(hud().floorMonsters.size(), 50u);
    EXPECT_TRUE(said(LocalizedString("text_98")));
}

// ----------------------------------------------------------------- the bell

TEST_F(Specials, TheBellsLateLineIsNoContinuationAndTheFloorStopsAtFifty) {
    // Stops one higher than the split test, so that the ringer itself is the fiftieth actor.
    while (hud().floorMonsters.size() < 49) {
        const int i = static_cast<int>(hud().floorMonsters.size());
        foe(7, {static_cast<float>(26 + i % 8), static_cast<float>(5 + i / 8)}, 2);
    }
    // Fifty with the ringer: nobody may come.
    Enemy* ringer = foe(37, {11, 9}, 8);
    // Staged by hand instead of through play, because the number of live continuations has to be
    // read before the first frame passes.
    scene().actingUnit = ringer;
    scene().actionTarget.reset();
    scene().attackKind = 33;
    scene().enemyAttack();
    EXPECT_EQ(hud().floorMonsters.size(), 50u);
    EXPECT_EQ(scene().liveContinuations(), 1) << "only the close counts";
    const long before = scene().trace.attackEnds();
    int end = -1;
    for (int n = 1; n <= 120 && end < 0; ++n) {
        h_->step(1);
        if (scene().trace.attackEnds() > before) end = n;
    }
    EXPECT_EQ(end, framesOf(wait() / 2 + 0.4f));
    // The ringer's line comes after the attack has ended and is not waited for as a continuation,
    // so one more base wait is played before looking for it.
    h_->step(framesOf(wait()));
    EXPECT_TRUE(said(textf("text_339", ringer->unitName)));
}

// ------------------------------------------------------------ double blow

TEST_F(Specials, ADoubleBlowWhoseFirstHitKillsStopsThere) {
    Enemy* m = foe(46, {11, 8}, 4);
    // A full hit rate and a power of 200 against no defence and a single hit point make the first
    // of the two blows the deadly one.
    m->hitRate = 100;
    m->attackPower = 200;
    Enemy* victim = foe(7, {11, 9}, 2);
    victim->maxHitPoints = victim->hitPoints = 1;
    victim->defencePower = 0;
    // Turns it to the victim on the cell below; the facing 4 given to foe looks elsewhere.
    m->facing = 6;
    const int end = play(m, victim, 38);
    ASSERT_GT(end, 0);
    EXPECT_TRUE(scene().areaTargets.empty());
    // The two waits follow one another and are rounded to frames separately, so the sum is taken
    // over frames and not over seconds.
    EXPECT_EQ(end, framesOf(wait()) + framesOf(wait() / 2 + 0.2f)) << "one hit, then the empty list closes";
}

// ------------------------------------------------------------- bone throws

TEST_F(Specials, ABoneFliesLongerOverADiagonal) {
    // The flight covers 40 cells a second over the true distance. Ten cells straight take 0.25
    // seconds; ten across and ten down are the root of 200, about 14.1 cells, and take about 0.35.
    // The third of a base wait before it is the same for both.
    struct Row {
        TilePos thrower;
        int facing;
        float cells;
    };
    for (const Row& row : {Row{{20, 8}, 8, 10.0f}, Row{{20, 18}, 1, std::sqrt(200.0f)}}) {
        // play records a landing only while this is negative, so the first row's frame would
        // otherwise stand for the second row too.
        landedAt = -1;
        Enemy* m = foe(12, row.thrower, row.facing);
        const int end = play(m, scene().player, 2, 400);
        EXPECT_GT(end, 0);
        EXPECT_EQ(landedAt, framesOf(wait() / 3 + row.cells / 40)) << row.cells;
        scene().retire(m);
        h_->step(60);
    }
}

TEST_F(Specials, ABoneWhoseTargetLeftTheFloorEndsTheAttackOnLanding) {
    Enemy* m = foe(12, {20, 8}, 8);
    Enemy* target = foe(7, {16, 8}, 8);
    target->maxHitPoints = target->hitPoints = 50;
    scene().actingUnit = m;
    scene().actionTarget = target;
    scene().attackKind = 2;
    const long before = scene().trace.attackEnds();
    scene().enemyAttack();
    // Removed between the throw and the first frame, while the bone is in the air. The landing
    // must still close the attack, or the turn would wait for ever.
    scene().retire(target);
    int end = -1;
    for (int n = 1; n <= 200 && end < 0; ++n) {
        h_->step(1);
        if (scene().trace.attackEnds() > before) end = n;
    }
    // From (20, 8) to (16, 8) is four cells, a tenth of a second of flight after the wind-up.
    EXPECT_EQ(end, framesOf(wait() / 3 + 4.0f / 40)) << "the landing closes the attack";
    EXPECT_EQ(target->hitPoints, 50);
    EXPECT_EQ(target->hitTimer, 0);
}

// ------------------------------------------------------------------- theft

TEST_F(Specials, AThiefTakesFoodFromThePouchAndCarriesIt) {
    // With the pouch emptied first, the bread is the only thing there is to steal, and the result
    // does not hang on a choice among items.
    hud().pouch.clear();
    Item* bread = Item::createItem(1100, engine::Vec2());
    hud().pouch.pushBack(bread);
    // Id and name are read before the theft; afterwards the item has left the pouch, and the thief
    // holds just the id.
    const int food = bread->itemId;
    const std::string breadName = hud().nameItem(bread);
    Enemy* thief = foe(25, {11, 8}, 8);
    const int end = play(thief, scene().player, 15);
    EXPECT_EQ(end, framesOf(wait() / 2 + 0.25f));
    EXPECT_TRUE(hud().pouch.empty());
    // The theft leaves several marks on the thief: another ai mode, the stolen id in its hand, a
    // certain drop, and the seal on its special.
    EXPECT_EQ(thief->aiMode, 1);
    EXPECT_EQ(thief->heldItem, food);
    EXPECT_EQ(thief->dropChance, 100);
    EXPECT_EQ(thief->specialSeal, 1);
    EXPECT_TRUE(said(textf("text_195", thief->unitName, LocalizedString("spe_15"), hero().unitName, breadName)));
}

TEST_F(Specials, AThiefWhoWarpsAfterTheTheftStillEndsTheAttackWhenGone) {
    hud().pouch.clear();
    hud().pouch.pushBack(Item::createItem(1100, engine::Vec2()));
    Enemy* thief = foe(26, {11, 8}, 8);
    scene().actingUnit = thief;
    scene().actionTarget = scene().player;
    scene().attackKind = 16;
    const long before = scene().trace.attackEnds();
    scene().enemyAttack();
    // Two frames past the moment of the theft the warp is under way and the thief is hidden.
    // Retiring it now, in mid-warp, tests that the end of the attack does not depend on the thief.
    h_->step(framesOf(wait() / 2 + 0.25f) + 2);
    ASSERT_FALSE(thief->isVisible()) << "warping out";
    scene().retire(thief);
    int end = -1;
    for (int n = 1; n <= 100 && end < 0; ++n) {
        h_->step(1);
        if (scene().trace.attackEnds() > before) end = n;
    }
    EXPECT_GT(end, 0);
}

TEST_F(Specials, AScatteringThiefLaysTheLootFarAwayAndWarpsOntoIt) {
    hud().pouch.clear();
    hud().pouch.pushBack(Item::createItem(1100, engine::Vec2()));
    Enemy* thief = foe(27, {11, 8}, 8);
    // Clears away what already lies on the floor, so the one item counted below must be the loot.
    hud().floorItems.clear();
    const int end = play(thief, scene().player, 17, 200);
    EXPECT_GT(end, 0);
    EXPECT_TRUE(hud().pouch.empty());
    ASSERT_EQ(hud().floorItems.size(), 1u);
    const TilePos at = hud().floorItems.front()->itemTilePos;
    // Measured from the hero's cell (10, 8): the loot lies at least six cells off.
    EXPECT_GE(std::hypot(at.x - 10, at.y - 8), 6.0f);
    EXPECT_EQ(thief->tilePos, at);
    // The loot now lies on the floor, so the thief must not hold it as well, or it would exist
    // twice.
    EXPECT_EQ(thief->heldItem, 0);
}

TEST_F(Specials, FriendlyScatteringThievesNeverLayLootOnTheBorder) {
    hud().floorItems.clear();
    hud().pouch.clear();
    // The hero as thief keeps the loot in his pouch: no copy.
    hero().monsterKind = 27;
    Enemy* mark = foe(7, {11, 8}, 8);
    play(scene().player, mark, 17, 200);
    EXPECT_EQ(hud().pouch.size(), 1u);
    EXPECT_TRUE(hud().floorItems.empty());
    EXPECT_NE(hero().tilePos, TilePos(0, 0));
    // The mark and whatever is left of the first attack are cleared away before the companion's
    // theft is staged on the same floor.
    scene().retire(mark);
    settle();
    // A companion lays it where it stands.
    Enemy* pal = foe(27, {12, 10}, 8);
    pal->isFriend = true;
    Enemy* other = foe(7, {12, 9}, 6);
    // Turned up towards the victim on (12, 9), from its own cell (12, 10).
    pal->facing = 2;
    play(pal, other, 17, 200);
    ASSERT_EQ(hud().floorItems.size(), 1u);
    EXPECT_EQ(hud().floorItems.front()->itemTilePos, TilePos(12, 10));
    EXPECT_EQ(pal->tilePos, TilePos(12, 10));
}

// --------------------------------------------------------------------- leap

TEST_F(Specials, ALeapLandsBesideItsTargetAndStandsStill) {
    // Starts three cells from the hero, so it has to jump to pass the check below. Under 2.0
    // accepts a neighbour on the side (1) or on the diagonal (about 1.41), but not a cell two
    // away.
    Enemy* m = foe(36, {13, 8}, 8);
    const int end = play(m, scene().player, 32);
    EXPECT_EQ(end, framesOf(wait() / 4 + 0.1f));
    EXPECT_LT(std::hypot(m->tilePos.x - 10, m->tilePos.y - 8), 2.0f);
    EXPECT_EQ(m->tilePos, m->nextTilePos);
    EXPECT_EQ(m->stepVelocityX, 0);
    EXPECT_EQ(m->stepVelocityY, 0) << "no lunge is left to stop it";
}

// Ends that come later hold their actors by handle: an actor gone meanwhile
// is passed over and the attack still ends once.
TEST_F(Specials, LateEndsOfTheStrikeFromBehindAndTheLeapOutliveTheirActors) {
    struct Row {
        int monster;
        TilePos from;
        TilePos victimCell;
        int kind;
        float seconds;
    };
    // Both specials end on a delayed call that outlasts the victim: one full base wait for the
    // strike, a quarter of it and 0.1 seconds for the leap.
    for (const Row& row : {Row{31, {12, 9}, {11, 9}, 28, wait()}, Row{36, {13, 10}, {11, 10}, 32, wait() / 4 + 0.1f}}) {
        settle();
        Enemy* m = foe(row.monster, row.from, 8);
        Enemy* victim = foe(7, row.victimCell, 4);
        victim->maxHitPoints = victim->hitPoints = 30;
        scene().actingUnit = m;
        scene().actionTarget = victim;
        scene().attackKind = row.kind;
        const long before = scene().trace.attackEnds();
        scene().enemyAttack();
        scene().retire(victim);
        h_->step(2);
        // Clears out the retired victim while the end is still pending, so the delayed call has to
        // cope with a target that is really gone.
        scene().flushRetired();
        int end = -1;
        // Counts from 3 because two frames were already stepped before the flush; the total then
        // still compares with the full time.
        for (int n = 3; n <= 120 && end < 0; ++n) {
            h_->step(1);
            if (scene().trace.attackEnds() > before) end = n;
        }
        EXPECT_EQ(end, framesOf(row.seconds)) << row.kind;
        // Half a second more, in which a second end would show up in the count below.
        h_->step(30);
        EXPECT_EQ(scene().trace.attackEnds(), before + 1) << "ended once";
        scene().retire(m);
    }
}

// --------------------------------------------------- the rest, one row each

TEST_F(Specials, SelfSpecialsAndTheKnifeEndOnTheirOwnTimers) {
    // One self-directed special a row: the monster, the kind, its duration and a check to run once
    // the attack has ended. The 0.3 seconds of the warp do not depend on the base wait.
    struct Row {
        int monster;
        int kind;
        float seconds;
        std::function<void(Enemy&)> check;
    };
    const std::vector<Row> rows = {
        {7, 19, wait() + 0.1f,
         [this](Enemy& m) {
             EXPECT_EQ(m.critChance, 100);
             EXPECT_TRUE(said(textf("text_206", m.unitName)));
         }},
        {4, 26, 0.3f,
         [this](Enemy& m) {
             EXPECT_NE(m.tilePos, TilePos(11, 9)) << "warped";
             EXPECT_TRUE(m.isVisible());
             EXPECT_TRUE(said(textf("text_29", m.unitName)));
         }},
        {42, 36, wait() / 3, [](Enemy& m) { EXPECT_EQ(m.attackMotion, 0); }},
    };
    for (const Row& row : rows) {
        settle();
        Enemy* m = foe(row.monster, {11, 9}, 4);
        // Cleared so that the 100 checked in the first row must come from the special itself.
        m->critChance = 0;
        EXPECT_EQ(play(m, nullptr, row.kind), framesOf(row.seconds)) << row.kind;
        row.check(*m);
        scene().retire(m);
    }
    // The knife is thrown from two cells and lands as a blow.
    settle();
    landedAt = -1;
    Enemy* thrower = foe(30, {12, 8}, 8);
    const int end = play(thrower, scene().player, 27);
    EXPECT_GT(end, 0);
    // Timed like the bone: two cells at 40 a second add 0.05 seconds, or 3 frames, to the third of
    // a base wait.
    EXPECT_EQ(landedAt, framesOf(wait() / 3 + 2.0f / 40));
    EXPECT_TRUE(said(textf("text_1", thrower->unitName, LocalizedString("spe_27"), hero().unitName)));
}

// Bolts and breath fly from the pre-dispatch: no lunge, their cast line, and
// the flight spends the caster's action.
TEST_F(Specials, BoltsAndBreathFlyWithoutALungeAndSayTheirCastLine) {
    struct Row {
        int monster;
        int kind;
        const char* castKey;
    };
    for (const Row& row : {Row{41, 30, "text_347"}, Row{40, 35, "text_347"}, Row{43, 37, "text_349"}}) {
        settle();
        Enemy* m = foe(row.monster, {14, 8}, 8);
        // foe leaves a monster without actions; it gets one here so that spending it can be seen
        // at the end.
        m->actionsLeft = 1;
        hud().uiMode = UiMode::TurnRunning;
        scene().actingUnit = m;
        scene().actionTarget = scene().player;
        scene().attackKind = row.kind;
        scene().enemyAttack();
        // Looked at before any frame has passed, so a lunge begun by enemyAttack would still be
        // running.
        EXPECT_EQ(m->attackMotion, 0) << row.kind;
        // The bolt's flight hands the turn on.
        h_->step(200);
        settle();
        const std::string action = LocalizedString(stringf("spe_%d", row.kind));
        {
            // Kind 37 has a cast line of its own; the other two share one.
            const std::string cast = row.kind == 37 ? textf("text_349", m->unitName, action)
                                                    : textf("text_347", m->unitName, action);
            EXPECT_TRUE(said(cast)) << row.kind;
        }
        EXPECT_EQ(m->actionsLeft, 0) << "the shot spent its action";
        scene().retire(m);
    }
}

// The cell two ahead decides. From (10, 8) facing right it is (12, 8), which is free, so the hero
// lands there and pays 20 of his 500 satiety.
TEST_F(BorrowedSpecialHero, TheHerosLeapJumpsTwoCellsWhenTheCellIsFree) {
    scene().henge(true, true, 36);
    hero().facing = 4;
    hero().satiety = 500;
    const int end = pressSpecial();
    EXPECT_EQ(end, framesOf(wait() / 4 + 0.1f));
    EXPECT_EQ(hero().tilePos, TilePos(12, 8));
    EXPECT_EQ(hero().satiety, 480);
    // Facing the wall two cells away: the fumble line, still the cost.
    settle();
    scene().enemyRePos(scene().player, TilePos(12, 7));
    hero().facing = 2;
    hero().satiety = 500;
    // The fumble closes after a third of a base wait, not on the leap's own timing, and the hero
    // keeps his cell.
    EXPECT_EQ(pressSpecial(), framesOf(wait() / 3));
    EXPECT_EQ(hero().tilePos, TilePos(12, 7));
    EXPECT_TRUE(said(textf("text_198", hero().unitName)));
}

// ---------------------------------------------------------------- paralysis

TEST_F(Specials, ParalysisWaitsForItsCloseOnlyWhenTheHeroTakesPart) {
    Enemy* m = foe(34, {11, 8}, 8);
    const int withHero = play(m, scene().player, 31);
    EXPECT_EQ(withHero, framesOf(wait() + 0.2f));
    EXPECT_EQ(hero().paralysisTurns, 3);
    EXPECT_TRUE(said(textf("text_43", hero().unitName)));
    // Lifted so that the held hero does not affect the second half, where a companion and a
    // monster act without him.
    hero().paralysisTurns = 0;
    scene().retire(m);
    h_->step(40);
    Enemy* pal = foe(34, {12, 9}, 4);
    pal->isFriend = true;
    Enemy* victim = foe(7, {11, 9}, 6);
    const int companions = play(pal, victim, 31);
    // Without the hero there is no extra wait: the attack closes one frame short of the lunge's
    // length, and the victim is still held for three turns.
    EXPECT_EQ(companions, scene().attackFrames - 1) << "the lunge's end closes it";
    EXPECT_EQ(victim->paralysisTurns, 3);
}

// ------------------------------------------------------ the borrowed special

class BorrowedSpecial : public Specials {
protected:
    // Changes the hero into the given kind and sets the facing last, so that it is the one his
    // special is aimed with.
    void becomes(int kind, int facing) {
        scene().henge(true, true, kind);
        hero().facing = facing;
    }
};

// A special costs 20 satiety and may use up the last of it: 20 goes to 0 and the theft succeeds.
// At 19 the hero fumbles, pays nothing and stays at 19.
TEST_F(BorrowedSpecial, SatietyTwentyAllowsOneSpecialAndNineteenFails) {
    becomes(25, 4);
    hud().pouch.clear();
    foe(7, {11, 8}, 8);
    hero().satiety = 20;
    EXPECT_GT(pressSpecial(), 0);
    EXPECT_EQ(hero().satiety, 0);
    EXPECT_EQ(hud().pouch.size(), 1u);
    EXPECT_EQ(hero().specialSeal, 1);
    h_->step(60);
    // The first special set the seal. It is lifted so that the second press can fail for want of
    // satiety alone.
    hero().specialSeal = 0;
    hero().satiety = 19;
    EXPECT_EQ(pressSpecial(), framesOf(wait() / 3));
    EXPECT_EQ(hero().satiety, 19);
    EXPECT_TRUE(said(textf("text_198", hero().unitName)));
}

// In the room the target on (7, 8) is three cells to the left of the hero and is found. In the
// corridor one just two cells away, on (18, 8) against (20, 8), is already out of reach.
TEST_F(BorrowedSpecial, ABonesReachIsTenCellsInARoomAndOneInACorridor) {
    becomes(12, 8);
    hero().satiety = 500;
    Enemy* far = foe(7, {7, 8}, 4);
    EXPECT_GT(pressSpecial(), 0);
    EXPECT_EQ(hero().satiety, 480) << "found in the room";
    EXPECT_TRUE(said(textf("text_1", hero().unitName, LocalizedString("spe_2"), far->unitName)));
    // Gone before the second half, so the monster placed in the corridor is the one that matters
    // there.
    scene().retire(far);
    h_->step(60);
    // In the corridor only the front cell is searched.
    scene().enemyRePos(scene().player, TilePos(20, 8));
    foe(7, {18, 8}, 4);
    settle();
    const int before = hero().satiety;
    // The attack still runs to its end although nobody is hit; what is given back is the price,
    // not the turn's close.
    EXPECT_GT(pressSpecial(), 0);
    EXPECT_EQ(hero().satiety, before) << "nobody in reach: the satiety comes back";
}

TEST_F(BorrowedSpecial, AStrikeFromBehindFacingAWallIsAnOrdinaryBlow) {
    becomes(31, 8);
    hero().satiety = 500;
    // Moved so that, facing left at the monster on (6, 8), the landing cell behind it is the wall.
    scene().enemyRePos(scene().player, TilePos(7, 8));
    Enemy* m = foe(7, {6, 8}, 4);
    m->maxHitPoints = m->hitPoints = 300;
    pressSpecial();
    EXPECT_EQ(hero().satiety, 500) << "no cost";
    EXPECT_EQ(hero().tilePos, TilePos(7, 8)) << "no leap behind";
    // A third of 300 would be 100 and would leave exactly 200, so any other value shows that the
    // drain did not take place.
    EXPECT_NE(m->hitPoints, 200) << "no drain of a third";
}

}  // namespace
