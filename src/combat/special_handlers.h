#pragma once
// The handlers the attack player hands a special to. Each leaves the
// announcement to make and whether the attacker flashes, and ends the attack
// through the hit countdown, the lunge's end or one timed continuation.

class Enemy;
class GameScene;
class Hud;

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

// The families (specials_thrown.cpp, specials_theft.cpp, specials_drain.cpp).
void throwItemSpecial(GameScene& scene, Enemy* thrower, int kind);
void boltSpecial(GameScene& scene, Enemy* caster, int kind, bool catalogueBreath);
Announcement throwPicture(GameScene& scene, Enemy* thrower, Enemy* target, int kind);

Announcement theft(GameScene& scene, Enemy* thief, Enemy* victim, int kind);
void warpAway(GameScene& scene, Enemy* unit);
Announcement leapToTarget(GameScene& scene, Enemy* attacker, Enemy* target);
void leapAhead(GameScene& scene, Enemy* attacker);
void split(GameScene& scene, Enemy* attacker);
void ringBell(GameScene& scene, Enemy* attacker);

void charge(GameScene& scene, Enemy* unit);
Announcement drain(GameScene& scene, Enemy* attacker, Enemy* victim, int kind);
Announcement strikeFromBehind(GameScene& scene, Enemy* attacker, Enemy* victim);
Announcement paralyse(GameScene& scene, Enemy* attacker, Enemy* victim);
void healAround(GameScene& scene, Enemy* healer);
void herbOnItself(GameScene& scene, Enemy* unit);
Announcement doubleBlow(GameScene& scene, Enemy* attacker, Enemy* victim);

// The item a thrown special flies (0 for other kinds).
int thrownItemOf(int kind);
// The wand a bolt special fires; kind 35 picks by its draw (rand & 3).
int boltItemOf(int kind, int draw);

}  // namespace combat
