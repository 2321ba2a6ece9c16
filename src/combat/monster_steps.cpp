// The step a monster, a companion or the berserk player chooses: the goal
// from awareness, flight, posts and orders, blind and random walks, wandering
// by the room's exits or along a corridor, then one step toward the goal that
// digs through rock or side-steps when it is blocked.

#include "catalogue/Enemy.h"
#include "combat/floor_actors.h"
#include "combat/monster_rules.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace combatrules {

namespace {

constexpr int kTracking = 20;
// This and the constants down to kFleeInRooms are compared with aiMode; kDigger and
// kChargingDigger are compared with specialKind.
constexpr int kNeverChase = 4;
constexpr int kFleeFar = 1;
constexpr int kFleeNear = 2;
constexpr int kStandInRoom = 8;
constexpr int kWanderer = 7;
constexpr int kFleeInRooms = 9;
constexpr int kDigger = 1;
constexpr int kChargingDigger = 19;
constexpr int kRockFloor = 3;  // a hand-made floor whose walls never break

TilePos offset(int code) { return maprules::flipAddPoint(code, 0); }
int wrap(int code) { return maprules::flipOverSet(code); }

bool heldInPlace(const Enemy& a) {
    return a.sleepTurns != 0 || a.paralysisTurns != 0 || a.frozenTurns != 0 || a.trappedTurns != 0;
}

// The working state of one decision. Goal, facing and counters are written straight to the actor,
// while stay, randomStep and stepCell last only for this decision; a stepCell left at none means
// no step. The chase target is held by reference, so the view must have one.
struct Choice {
    Enemy& actor;
    const FloorActors& view;
    const Roll& roll;
    const Enemy& t;
    bool stay = false;
    bool randomStep = false;
    TilePos stepCell;

    // The rules here tell three answers apart: 0 is free, 256 is rock that a digger may open, and
    // 999 is an actor whose own step is still undecided. Other values simply block.
    int collide(TilePos from, int dir) const { return view.collide(&actor, from, dir, true, false, false); }
    bool isPlayer() const { return &actor == view.player; }

    // Skips the collision test in run and marks the actor's step as done.
    void stayPut() {
        actor.chaseGoal = actor.tilePos;
        stay = true;
        actor.stepFlag = true;
    }

    // Refills awareness at each decision, so these actors do not lose the trail. On tileset 1 only
    // those that pass walls qualify; elsewhere fliers do too, and swimmers only on tileset 2.
    void trackers() {
        const int tileset = view.run.tilesetNumber;
        if ((tileset != 1 || actor.passWalls != 0) &&
            (actor.canFly || actor.passWalls != 0 || (actor.canSwim && tileset == 2))) {
            actor.awareness = kTracking;
        }
    }

    // Without awareness the goal of the previous decision stays. In a corridor awareness drops
    // here and once more at the end of run, so 5 becomes 3 in one decision; in a room it drops
    // only once.
    void goalFromAwareness() {
        if (actor.awareness <= 0) return;
        if (actor.roomIndex < 0) {
            actor.awareness -= 1;
            if (actor.awareness <= 0) {
                actor.awareness = 0;
                // A cleared goal sends the actor wandering.
                actor.chaseGoal = TilePos();
            } else if (actor.aiMode != kNeverChase) {
                actor.chaseGoal = t.nextTilePos;
            }
            return;
        }
        if (actor.aiMode == kNeverChase) return;
        const TilePos leave = view.run.roomLeaveCell;
        if (t.roomIndex == -1 && leave.x != 0 && actor.awareness <= kTracking) {
            // The target has left for a corridor, so the actor heads for the cell where it left
            // the room, unless the target is on a neighbouring cell. With awareness above 20 it
            // goes straight for the target instead.
            actor.chaseGoal = cellDistance(t.nextTilePos, actor.tilePos) < 2 ? t.nextTilePos : leave;
        } else {
            actor.chaseGoal = t.nextTilePos;
        }
    }

    // Closeness is measured to the hero, not to the chase target, which may be a decoy. In the
    // hero's room a diagonal neighbour (distance about 1.41) is close enough; in a corridor only a
    // straight one at exactly 1 is, so the companion keeps closing up there.
    void companionRule() {
        if (actor.orderMode == OrderMode::Stay) {
            actor.chaseGoal = actor.tilePos;
            stay = true;
        } else if (actor.orderMode == OrderMode::Free) {
            actor.chaseGoal = TilePos();
        }
        const Enemy& hero = *view.player;
        const float d = cellDistance(actor.tilePos, hero.nextTilePos);
        const bool close = (d < 2 && actor.roomIndex >= 0 && actor.roomIndex == view.run.currentRoom) ||
                           (d == 1 && actor.roomIndex < 0 && hero.roomIndex < 0);
        if (close && actor.orderMode != OrderMode::Free) stayPut();
    }

    // Mirrors the target through the actor: from (10, 10) with the target at (12, 9) the goal is
    // (8, 11).
    void flee() { actor.chaseGoal = actor.tilePos * 2 - t.tilePos; }

    void monsterRule() {
        const bool threatened = actor.awareness != 0 || cellDistance(actor.tilePos, t.nextTilePos) < 2;
        switch (actor.aiMode) {
            case kFleeFar:
            case kFleeNear:
                if (threatened) flee();
                break;
            case kFleeInRooms:
                if (!threatened) break;
                if (t.roomIndex >= 0) {
                    flee();
                } else {
                    // While the target is in a corridor the actor flees one time in three;
                    // otherwise it keeps the goal it already has.
                    const int r = roll(3);
                    if (r == 1) flee();
                }
                break;
            case AiMode::Fixture:
                stayPut();
                break;
            case kStandInRoom:
                // Under 2.5 takes in a cell two across and one down (about 2.24) but not two
                // across and two down (about 2.83).
                if (actor.roomIndex >= 0 && cellDistance(actor.tilePos, t.nextTilePos) < 2.5f) stayPut();
                break;
            case AiMode::Shopkeeper: {
                const RunFacts& run = view.run;
                // Away from the shop and outside town the goal from awareness stands.
                if (actor.roomIndex != run.shopRoom && !run.inTown) break;
                // Any debt or unpaid goods calls for one post, a settled account for the other.
                actor.chaseGoal = run.shopDebt != 0 || run.unpaidTotal != 0 ? run.shopKeeperCell : run.shopDoorCell;
                if (actor.tilePos == actor.chaseGoal) {
                    stay = true;
                    actor.stepFlag = true;
                }
                break;
            }
            default:
                break;
        }
    }

    void rulesBySide() {
        if (isPlayer()) {
            actor.awareness = 0;
        } else if (actor.isFriend) {
            companionRule();
        } else {
            monsterRule();
        }
    }

    // The order matters, as later rules override earlier ones: blindness releases an actor told to
    // stay, confusion replaces the blind goal, and moveAtOnce replaces both.
    void blindAndRandom() {
        if (actor.blindTurns != 0) {
            actor.chaseGoal = actor.tilePos + offset(actor.facing);
            stay = false;
            actor.stepFlag = false;
        }
        // A wanderer takes the random step half the time, even when confused. stay is not cleared
        // here, so an actor holding its place still does not move.
        if (actor.confusedTurns != 0 || actor.aiMode == kWanderer) {
            bool take = true;
            if (actor.aiMode == kWanderer) {
                const int coin = roll(2);
                if (coin == 0) take = false;
            }
            if (take) {
                const int r = roll(8);
                // The draw of 0 to 7 becomes a facing code from 1 to 8.
                actor.chaseGoal = actor.tilePos + offset(r + 1);
                randomStep = true;
            }
        }
        if (actor.moveAtOnce) {
            // The step was settled beforehand in nextTilePos; stay only keeps run from testing it
            // for collisions.
            actor.chaseGoal = actor.nextTilePos;
            stay = true;
            actor.stepFlag = false;
        }
    }

    void wanderInRoom() {
        const TilePos behind = actor.tilePos + maprules::flipMinusPoint(actor.facing);
        if (view.roomExits) {
            for (const Record4& exit : *view.roomExits) {
                if (static_cast<int>(exit.z) != actor.roomIndex) continue;
                const TilePos cell(exit.x, exit.y);
                // The exit right behind the actor is passed over once so that it does not turn
                // straight back. Passing it raises blockedCount, so in a room with no other exit a
                // random neighbour is tried now and that exit becomes acceptable next time.
                if (cell != behind || actor.blockedCount != 0) {
                    actor.chaseGoal = cell;
                    return;
                }
                actor.blockedCount += 1;
            }
        }
        const int r = roll(8);
        actor.chaseGoal = actor.tilePos + offset(r + 1);
    }

    // Goes straight on where it can, and a digger does so even against a wall. Half the time it
    // also looks for a turning, and an open one replaces the way ahead.
    void wanderInCorridor() {
        bool goalSet = false;
        if (collide(actor.tilePos, actor.facing) == 0 || actor.specialKind == kDigger) {
            actor.chaseGoal = actor.tilePos + offset(actor.facing);
            goalSet = true;
        }
        const int r = roll(2);
        if (goalSet && r != 0) return;
        const int side = roll(2);
        const int s = side != 0 ? -1 : 1;
        // Slight turns come before sharp ones, with the first side drawn at random: facing 3 with
        // s at -1 tries 2, 4, 1 and 5.
        for (int d : {actor.facing + s, actor.facing - s, actor.facing + 2 * s, actor.facing - 2 * s}) {
            d = wrap(d);
            if (collide(actor.tilePos, d) != 0) continue;
            actor.facing = d;
            actor.chaseGoal = actor.tilePos + offset(d);
            return;
        }
    }

    bool digs(int c) const {
        const RunFacts& run = view.run;
        if (run.inTown || run.fixedMapType == kRockFloor || c != 256) return false;
        return actor.specialKind == kDigger || (actor.specialKind == kChargingDigger && actor.awareness != 0);
    }

    bool cellAwaited(TilePos cell) const {
        if (!view.actors) return false;
        for (const Enemy* other : *view.actors) {
            // Compares nextTilePos, so a cell another living actor is about to enter counts as
            // taken.
            if (other != &actor && other->hitPoints != 0 && other->nextTilePos == cell) return true;
        }
        return false;
    }

    // Returns false when the decision must wait for the late pass.
    bool blockedStep(int& dir) {
        actor.blockedCount += 1;
        // An aware actor in a room tries only the two nearest directions; others also try the two
        // at right angles.
        const int tries = actor.roomIndex >= 0 && actor.awareness > 0 ? 2 : 4;
        const std::array<int, 4> order = sideStepOrder(dir, actor.tilePos, t.nextTilePos);
        for (int i = 0; i < tries; ++i) {
            const int d = order[static_cast<size_t>(i)];
            const int c = collide(actor.tilePos, d);
            // Waits only once: with moveDecision at 0, a 999 counts as an ordinary block on the
            // next asking, so two actors cannot go on waiting for each other.
            if (c == 999 && actor.moveDecision == 1) {
                actor.moveDecision = 0;
                return false;
            }
            if (c == 0) {
                stepCell = actor.tilePos + offset(d);
                dir = d;
                return true;
            }
        }
        // No way is open, so goal and velocity are dropped. The player and random walkers do not
        // get their step marked as done.
        stepCell = TilePos();
        actor.chaseGoal = TilePos();
        actor.stepVelocityX = 0;
        actor.stepVelocityY = 0;
        if (!isPlayer() && !randomStep) actor.stepFlag = true;
        if (actor.awareness == 0 && actor.speedState != SpeedState::Fast) {
            // An idle actor that is not fast turns round one time in ten.
            const int r = roll(10);
            if (r == 7) actor.facing = reverseFacing(actor.facing);
        }
        return true;
    }

    // The stages run from general to particular, and each may overwrite the goal before it. Only x
    // is tested at the end, because column 0 stands for no goal.
    void goal() {
        trackers();
        goalFromAwareness();
        rulesBySide();
        blindAndRandom();
        if (actor.chaseGoal.x == 0) {
            if (actor.roomIndex >= 0) {
                wanderInRoom();
            } else {
                wanderInCorridor();
            }
        }
    }

    StepResult run() {
        StepResult result;
        // Leaves before any countdown, so a held actor keeps its goal and awareness.
        if (heldInPlace(actor)) {
            actor.stepVelocityX = 0;
            actor.stepVelocityY = 0;
            result.verdict = StepVerdict::Held;
            return result;
        }
        goal();
        // A goal still at (0, 0) points up-left from every cell of the map.
        TilePos step = maprules::nextPointSet(actor.tilePos, actor.chaseGoal);
        int dir = stepDirection(actor.tilePos, actor.chaseGoal, actor.facing);
        if (!stay) {
            const int c = collide(actor.tilePos, dir);
            if (c == 999 && actor.moveDecision == 1) {
                actor.moveDecision = 0;
                result.verdict = StepVerdict::Late;
                return result;
            }
            if (c == 0) {
                stepCell = actor.tilePos + step;
            } else {
                bool dug = false;
                if (digs(c)) {
                    // Digging goes only straight, so a diagonal step is cut to one axis by a coin
                    // toss: (1, 1) becomes (0, 1) or (1, 0).
                    if (step.x != 0 && step.y != 0) {
                        const int r = roll(2);
                        if (r != 0) {
                            step.x = 0;
                        } else {
                            step.y = 0;
                        }
                    }
                    stepCell = actor.tilePos + step;
                    // Cutting the diagonal may have changed the cell, so it is tested itself: it
                    // must be rock, and no living actor may be on its way there.
                    if (view.collide(&actor, stepCell, 0, false, false, false) == 256 && !cellAwaited(stepCell)) {
                        dir = maprules::flipSet(actor.facing, static_cast<int>(step.x), static_cast<int>(step.y));
                        result.digCell = stepCell;
                        dug = true;
                    } else {
                        stepCell = TilePos();
                    }
                }
                if (!dug && !blockedStep(dir)) {
                    result.verdict = StepVerdict::Late;
                    return result;
                }
            }
        }
        // After a third block the goal is given up and the next decision picks another; a step
        // found this time is still taken.
        if (actor.chaseGoal.x != 0 && actor.blockedCount > 2) {
            actor.blockedCount = 0;
            actor.chaseGoal = TilePos();
        }
        // The settled step is taken here without a collision test.
        if (actor.moveAtOnce) stepCell = actor.tilePos + step;
        if (!stepCell.isNone()) {
            actor.stepFlag = false;
            actor.facing = dir;
            actor.nextTilePos = stepCell;
            result.walks = true;
        }
        // Counts down whether or not a step was found. When awareness runs out the goal goes too,
        // so the next decision starts with wandering.
        if (actor.awareness > 0) {
            actor.awareness -= 1;
            if (actor.awareness == 0) actor.chaseGoal = TilePos();
        } else if (actor.awareness < 0) {
            actor.awareness = 0;
        }
        // Must come after the step was stored, which clears the flag.
        if (actor.isFixture) actor.stepFlag = true;
        return result;
    }
};

}  // namespace

// Runs the goal stages alone, with no step chosen, but still changes the actor's fields.
GoalChoice chooseGoal(Enemy& actor, const FloorActors& view, const Roll& roll) {
    Choice choice{actor, view, roll, *view.chaseTarget, false, false, TilePos()};
    choice.goal();
    return {choice.stay, choice.randomStep};
}

int stepDirection(TilePos from, TilePos goal, int facing) {
    const TilePos step = maprules::nextPointSet(from, goal);
    return maprules::flipSet(facing, static_cast<int>(step.x), static_cast<int>(step.y));
}

std::array<int, 4> sideStepOrder(int dir, TilePos from, TilePos target) {
    const TilePos right = from + offset(wrap(dir + 1));
    const TilePos left = from + offset(wrap(dir - 1));
    // The side nearer the target comes first, and a tie goes to dir + 1. For dir 4 with the other
    // side nearer the order is 3, 5, 2, 6.
    const int s = cellDistance(target, right) > cellDistance(target, left) ? -1 : 1;
    return {wrap(dir + s), wrap(dir - s), wrap(dir + 2 * s), wrap(dir - 2 * s)};
}

StepResult chooseStep(Enemy& actor, const FloorActors& view, const Roll& roll) {
    Choice choice{actor, view, roll, *view.chaseTarget, false, false, TilePos()};
    return choice.run();
}

}  // namespace combatrules

void GameScene::enemyMoveSet(Enemy* actor) {
    if (!actor || !mapLayer || !player) return;
    Hud& hud = *Hud::getInstance();
    const combatrules::FloorActors view = combatrules::floorActorsOf(*this, hud);
    if (!view.chaseTarget) return;
    const combatrules::StepResult result = combatrules::chooseStep(*actor, view, combatrules::platformRoll);
    // A late actor has nothing to apply yet, and a held one has already had its velocity cleared.
    if (result.verdict != combatrules::StepVerdict::Decided) return;
    // The rock must be open before the actor sets out into it.
    if (result.digCell.x != 0) enemyDig(result.digCell);
    if (!result.walks) return;
    if (player.names(actor)) mapLayer->isRoomInOut(actor->nextTilePos);
    actor->stepTargetPos = mapLayer->tileCoordDecoord(actor->nextTilePos, false, true);
    // At least one frame, so the division below is never by zero. Velocity is pixels per frame: 32
    // pixels over 8 frames gives 4.
    const float frames = static_cast<float>(stepFramesNow > 0 ? stepFramesNow : 1);
    actor->stepVelocityX = (actor->stepTargetPos.x - actor->getPosition().x) / frames;
    actor->stepVelocityY = (actor->stepTargetPos.y - actor->getPosition().y) / frames;
}
