/*
 * Judges the cell a dashing player is heading for, nextTilePos, by its neighbours relative to the
 * facing. Front tiles and terrain ahead are decided during the walk round them; the remaining
 * walls add up to a pattern that is looked up afterwards, followed by the speed, room and entrance
 * rules. The answer starts as stop, so an early return ends the dash unless a branch has changed
 * it. dashStop writes nothing outside its answer, and MapTile::isDashStop carries that over to the
 * run state.
 */
#include "map/DashStop.h"

#include <algorithm>

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "map/DashStopPatterns.h"
#include "map/FlipCode.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"

namespace maprules {

namespace {

// With the auto-turn option a corridor bend is followed: exactly one open side
// gives the code to turn to, 0 means stop. A companion on a side counts as open.
int bendTurn(const CollisionWorld& world, const Enemy& player, int facing, DashAnswer& answer) {
    // Two codes to each side is a right angle: facing 4 gives 6 and 2.
    const int right = flipOverSet(facing + 2);
    const int left = flipOverSet(facing - 2);
    CollisionAnswer r = collide(world, &player, player.tilePos, right, true, false, false);
    if (r.occupantIndex >= 0) answer.occupantIndex = r.occupantIndex;
    CollisionAnswer l = collide(world, &player, player.tilePos, left, true, false, false);
    // Runs after the right side, so with occupants on both sides the left one is kept.
    if (l.occupantIndex >= 0) answer.occupantIndex = l.occupantIndex;
    const int rv = r.result == CollisionResult::Companion ? 0 : r.result;
    const int lv = l.result == CollisionResult::Companion ? 0 : l.result;
    // Both sides open or both closed falls through to 0, as neither gives a single way to go.
    if (rv == 0 && lv != 0) return right;
    if (lv == 0 && rv != 0) return left;
    return 0;
}

bool aheadIsRoom(const std::vector<Record4>* rooms, TilePos ahead) {
    return rooms && roomrules::roomAt(*rooms, ahead) != roomrules::kNoRoom;
}

}  // namespace

bool isStopPattern(int pattern) {
    return std::find(kDashStopPatterns.begin(), kDashStopPatterns.end(), pattern) != kDashStopPatterns.end();
}

DashAnswer dashStop(const CollisionWorld& world, const Enemy& player, const DashRun& run) {
    DashAnswer answer;
    const int f = player.facing;
    int pattern = 0;
    for (int i = 1; i <= 8; ++i) {
        if (i == 6) continue;  // the cell behind
        // Neighbour 2 is the facing itself and 4 lies two codes further on, so facing 4 looks at 6
        // for i = 4.
        const int d = flipOverSet(f + i - 2);
        const TilePos c = player.nextTilePos + flipAddPoint(d, 0);
        // A straight dash looks for front tiles ahead and at both sides; a diagonal one also at
        // the two front corners.
        if (i % 2 == 0 || (isDiagonal(f) && i <= 3)) {
            if (stopsDashOnFront(world.floor.frontAt(c))) return answer;
        }
        const int t = world.floor.metaAt(c);
        if (t == 0) continue;
        if (i == 2) {
            if (!run.inTown && run.setSuperDash != 0 && isOrthogonal(f) && player.roomIndex == -1) {
                answer.autoTurn = bendTurn(world, player, f, answer);
                answer.stop = answer.autoTurn == 0;
            }
            return answer;
        }
        // A corridor walled all round adds up to 111111, which is no stop pattern; when the right
        // side opens it becomes 110111, which is.
        pattern += kDashStopWeights[i];
    }
    if (isStopPattern(pattern)) {
        answer.clearRequest = true;
        return answer;
    }
    if (player.speedState == SpeedState::Slow) return answer;
    // Inside a room only a request ends the dash here, and it is used up by doing so.
    if (run.currentRoom >= 0) {
        answer.clearRequest = run.dashStopRequest;
        answer.stop = run.dashStopRequest;
        return answer;
    }
    answer.stop = aheadIsRoom(run.rooms, player.nextTilePos + flipAddPoint(f, 0));
    return answer;
}

}  // namespace maprules

// ------------------------------------------------------------ map layer member

bool MapTile::isDashStop(int dir) {
    (void)dir;  // the player's facing decides, not the caller's code
    Hud& hud = *Hud::getInstance();
    if (!playerActor) return true;
    maprules::DashRun run;
    run.inTown = hud.inTown;
    run.setSuperDash = hud.setSuperDash;
    run.currentRoom = hud.currentRoom;
    run.dashStopRequest = hud.dashStopRequest;
    run.rooms = &rooms;
    const maprules::DashAnswer answer = maprules::dashStop(collisionWorld(hud), *playerActor, run);
    // Each value is written only when the answer holds one, so earlier ones are not wiped.
    if (answer.occupantIndex >= 0) hud.talkTargetIndex = answer.occupantIndex;
    if (answer.autoTurn != 0) hud.autoTurnFlip = answer.autoTurn;
    if (answer.clearRequest) hud.dashStopRequest = false;
    return answer.stop;
}
