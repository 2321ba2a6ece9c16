/*
 * Gives rule tests a world made of text rows, a list of actors and a queue of prepared random
 * numbers. A test may redraw the floor and add actors, then passes view() and draws() to the rule
 * under test. The view sends each collision question back to collide(), which reads the rows
 * through at() and terrain() and then looks at the actors. View and roll function both point into
 * the fixture, so neither may outlive the test.
 */
#pragma once
// A small floor drawn as text for the monster rules, its actors, and scripted
// draws: the rules run on it without a scene or a map.
//
//   '#' wall (256), '~' water (251), '.' floor; the outermost ring is the border.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "combat/monster_rules.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "map/FlipCode.h"

class RuleFloor : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        rows = {
            "####################",
            "#..................#",  // 1
            "#..................#",  // 2
            "#..................#",  // 3
            "#..................#",  // 4
            "#..................#",  // 5
            "#..................#",  // 6
            "#..................#",  // 7
            "#..................#",  // 8
            "#..................#",  // 9
            "#..................#",  // 10
            "#..................#",  // 11
            "#..................#",  // 12
            "####################",
        };
        // The hero is the first actor and stands on cell 2,2, so a test that draws another floor
        // must keep that cell in mind.
        hero = addActor(0, {2, 2});
        hero->isFriend = true;
    }
    void TearDown() override {
        // The list and the pool each hold a reference to the actors, so both must be emptied to
        // free them; hero dangles from then on.
        actors.clear();
        engine::AutoreleasePool::getInstance().clear();
    }

    void draw(std::vector<std::string> floor) { rows = std::move(floor); }

    char at(TilePos c) const {
        const int x = static_cast<int>(c.x);
        const int y = static_cast<int>(c.y);
        // The row is checked first because its length is read next. The ring counts as border
        // whatever character is drawn there: the default floor of 14 rows by 20 columns leaves x 1
        // to 18 and y 1 to 12.
        if (y <= 0 || y >= static_cast<int>(rows.size()) - 1) return 'B';
        if (x <= 0 || x >= static_cast<int>(rows[static_cast<size_t>(y)].size()) - 1) return 'B';
        return rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }

    int terrain(const Enemy* mover, TilePos c) const {
        const char t = at(c);
        // The border comes before the wall test, so even an actor that passes walls cannot leave
        // the floor. A null mover is treated as one that cannot pass walls.
        if (t == 'B') return 1;
        if (t == '#') return mover && mover->passWalls != 0 ? 0 : 256;
        if (t == '~') return 251;
        return 0;
    }

    // The floor's collision rule in small: terrain, the corner rule of a
    // diagonal step and the actors that hold cells.
    int collide(const Enemy* mover, TilePos from, int dir, bool step, bool lineTest, bool placeTest) const {
        // Without a step the question is about the given cell itself, not its neighbour.
        const TilePos target = step ? from + maprules::flipAddPoint(dir, 0) : from;
        if (const int t = terrain(mover, target); t != 0) return t;
        if (maprules::isDiagonal(dir)) {
            // A diagonal step is refused when either side cell is wall or water, even if the
            // target is free. For an actor that passes walls, terrain() reports a wall as 0, so
            // only water stops it here.
            for (int part : {1, 2}) {
                const int side = terrain(mover, from + maprules::flipAddPoint(dir, part));
                if (side == 256 || side == 251) return side;
            }
        }
        if (lineTest || placeTest) return 0;
        for (const Enemy* other : actors) {
            // An actor holds the cell it is heading for, not the one it is leaving, and one with
            // no hit points holds none.
            if (other == mover || other->hitPoints == 0 || other->nextTilePos != target) continue;
            // The code tells an actor that has made its move decision (242) from one that has not
            // (999).
            return other->moveDecision != 0 ? 242 : 999;
        }
        return 0;
    }

    Enemy* addActor(int kind, TilePos cell, int room = -1) {
        Enemy* actor = Enemy::createEnemy(kind);
        actor->tilePos = cell;
        actor->nextTilePos = cell;
        actor->roomIndex = room;
        // Creation values are overridden so that actors behave alike whatever their kind: awake,
        // with 10 hit points, and already decided, which makes collide() answer 242 for them.
        actor->sleepTurns = 0;
        actor->hitPoints = 10;
        actor->moveDecision = 1;
        actors.pushBack(actor);
        return actor;
    }

    combatrules::FloorActors view(const Enemy* target = nullptr) {
        combatrules::FloorActors v;
        v.collide = [this](const Enemy* m, TilePos f, int d, bool s, bool l, bool p) { return collide(m, f, d, s, l, p); };
        v.actors = &actors;
        v.player = hero;
        v.chaseTarget = target ? target : hero;
        v.rooms = &rooms;
        v.roomExits = &exits;
        // The run facts are copied, so set them before calling view(). Rows, actors, rooms and
        // exits are reached through pointers, and later changes to them still show.
        v.run = run;
        return v;
    }

    // Draws given in order; asking for one more than given fails the test.
    combatrules::Roll draws(std::vector<int> values) {
        queue.assign(values.begin(), values.end());
        asked.clear();
        // Each value is reduced to the range asked for, so a prepared 7 answers a draw of random %
        // 5 with 2. When the queue is empty the test is marked as failed, but the rule still gets
        // 0 and can finish.
        return [this](int n) {
            asked.push_back(n);
            if (queue.empty()) {
                ADD_FAILURE() << "an unexpected draw of random % " << n;
                return 0;
            }
            const int v = queue.front();
            queue.pop_front();
            return v % n;
        };
    }
    // Catches the opposite case, a rule that drew fewer numbers than the test prepared.
    bool allDrawn() const { return queue.empty(); }

    std::vector<std::string> rows;
    engine::RefVector<Enemy> actors;
    std::vector<Record4> rooms;
    std::vector<Record4> exits;
    combatrules::RunFacts run;
    Enemy* hero = nullptr;
    std::deque<int> queue;
    // The limits asked for, in order, so a test can check which draws were made as well as their
    // results.
    std::vector<int> asked;
};
