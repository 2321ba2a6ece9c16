#pragma once
// The handlers the attack player hands a special to. Each leaves the
// announcement to make and whether the attacker flashes.

class Enemy;
class GameScene;

namespace combat {

struct Announcement {
    int selector = 0;  // 0 "text_1", 1 "text_194", 99 none
    bool flash = false;
};

// Thrown items, bolts and breath, fired before the lunge (monsters only).
void fireRanged(GameScene& scene, Enemy* thrower);
// Specials on the attacker itself (no target).
void selfSpecial(GameScene& scene, Enemy* attacker);
// Specials on the target; the hit countdown has started.
Announcement targetedSpecial(GameScene& scene, Enemy* attacker, Enemy* target);
// Kind 18: the special failed; ends the attack after a short wait.
void failedSpecial(GameScene& scene, Enemy* attacker, Enemy* target);

}  // namespace combat
