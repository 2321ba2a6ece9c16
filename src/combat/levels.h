#pragma once
// Levels of actors: the threshold test after experience was added and the
// single step up or down, as rules over an actor's numbers. Drawing and
// sounds are the scene's (GameScene::levelCheck, GameScene::enemyLevelUpDown).

#include <cstdint>
#include <functional>

class Enemy;

namespace levels {

using Draw = std::function<uint32_t()>;

constexpr int kExpCap = 9999999;
constexpr int kTopLevel = 99;
constexpr int kMonsterTopLevel = 9;
constexpr int kFriendHpCap = 999;
constexpr int kShopkeeperKind = 1;
constexpr int kNoHpGrowthKind = 4;  // a companion kind that never grows its life

// The kind's base values a monster's stats grow from.
struct Bases {
    int attack = 0;
    int defence = 0;
    int reward = 0;
};
Bases basesOf(int kind);

// What a step leaves for the scene to show.
enum class Shown { Nothing, MonsterUp, FriendUp, Down };

struct Step {
    Shown shown = Shown::Nothing;
    bool sound = false;  // the step's own sound is due
};

void capExp(Enemy& actor);
// Whether the actor has reached its next level; an actor above 98 is set to
// 99 and never has.
bool levelDue(Enemy& actor);
// One level up; a friend with experience for more goes on, so only the last
// level of a chain is shown. `player` tells the hero from a companion.
Step up(Enemy& actor, bool player, const Bases& bases, const Draw& draw);
// One level down; nothing at level 1.
Step down(Enemy& actor, const Bases& bases);

}  // namespace levels
