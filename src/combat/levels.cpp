// Levels and experience: the rules, and the scene's members that show them.

#include "combat/levels.h"

#include <algorithm>

#include "catalogue/Enemy.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace levels {

namespace {
// The first three are attribute numbers passed to Enemy::retValue; kDownHpLoss is the life a
// friend loses with a level.
constexpr int kAttackAttr = 2;
constexpr int kDefenceAttr = 4;
constexpr int kRewardAttr = 11;
constexpr int kDownHpLoss = 4;
}  // namespace

Bases basesOf(int kind) {
    return {Enemy::retValue(kind, kAttackAttr), Enemy::retValue(kind, kDefenceAttr), Enemy::retValue(kind, kRewardAttr)};
}

void capExp(Enemy& actor) { actor.expPoints = std::min(actor.expPoints, kExpCap); }

// Also writes to the actor: experience is capped, and a level above 98 becomes 99, so valuLevel is
// not asked here for a level past 99. An actor at level 5 is measured against the threshold of
// level 6.
bool levelDue(Enemy& actor) {
    capExp(actor);
    if (actor.unitLevel > kTopLevel - 1) {
        actor.unitLevel = kTopLevel;
        return false;
    }
    return actor.expPoints >= Enemy::valuLevel(actor.expCurve, actor.unitLevel + 1);
}

// The first level is given without looking at experience, so a caller can grant one outright;
// thresholds matter only for the further levels of a friend's chain.
Step up(Enemy& actor, bool player, const Bases& bases, const Draw& draw) {
    capExp(actor);
    ++actor.unitLevel;
    if (!actor.isFriend) {
        // A monster's stats are worked out afresh from the bases rather than added to: level 3
        // with a base attack of 7 gives 20 * 3 + 7 = 67. At level 9 the level stays, but its life
        // is still refilled.
        actor.unitLevel = std::min(actor.unitLevel, kMonsterTopLevel);
        actor.hitPoints = actor.maxHitPoints;
        actor.attackPower = 20 * actor.unitLevel + bases.attack;
        actor.defencePower = 10 * actor.unitLevel + bases.defence;
        actor.expReward = 2 * actor.unitLevel * bases.reward;
        return {actor.monsterKind == kShopkeeperKind ? Shown::Nothing : Shown::MonsterUp, true};
    }
    if (actor.unitLevel > kTopLevel) {
        actor.unitLevel = kTopLevel;
        return {};
    }
    // A chain of levels: each grows the life, the last one is shown.
    for (;;) {
        // The low two bits give 0 to 3, so a level adds 3 to 6 hit points. The draw is taken even
        // for the kind that gains nothing.
        const int drawn = static_cast<int>(draw() & 3u) + 3;
        const int gain = !player && actor.monsterKind == kNoHpGrowthKind ? 0 : drawn;
        actor.maxHitPoints += gain;
        actor.hitPoints += gain;
        // Level 98 may still rise to 99, where the chain ends whatever the experience.
        if (actor.unitLevel <= kTopLevel - 1 &&
            actor.expPoints >= Enemy::valuLevel(actor.expCurve, actor.unitLevel + 1)) {
            ++actor.unitLevel;
            continue;
        }
        break;
    }
    actor.maxHitPoints = std::min(actor.maxHitPoints, kFriendHpCap);
    actor.hitPoints = std::min(actor.hitPoints, kFriendHpCap);
    return {Shown::FriendUp, true};
}

Step down(Enemy& actor, const Bases& bases) {
    capExp(actor);
    if (actor.unitLevel <= 1) return {};
    --actor.unitLevel;
    if (actor.isFriend) {
        // Leaves a friend one point short of the level just lost: after falling from 6 to 5 it
        // holds the threshold of 6 minus 1.
        actor.expPoints = Enemy::valuLevel(actor.expCurve, actor.unitLevel + 1) - 1;
        actor.maxHitPoints = std::max(1, actor.maxHitPoints - kDownHpLoss);
        actor.hitPoints = std::max(1, actor.hitPoints - kDownHpLoss);
    } else {
        actor.attackPower = bases.attack * actor.unitLevel;
        actor.defencePower = bases.defence * actor.unitLevel;
        actor.expReward = bases.reward * actor.unitLevel;
    }
    return {Shown::Down, true};
}

}  // namespace levels

namespace {
constexpr int kLevelUpLabelMark = 27;
constexpr int kAuraMark = 39;
constexpr int kReverseCircleMark = 33;
constexpr int kLevelDownLabelMark = 34;
constexpr int kNamePlateMark = 22;
constexpr int kNamePlateTag = 22;
}  // namespace

// One call raises a monster by one level at most, while a friend may climb several.
bool GameScene::levelCheck(Enemy* actor, bool sound) {
    if (!actor || !levels::levelDue(*actor)) return false;
    enemyLevelUpDown(actor, true, sound);
    return true;
}

// The numbers change first and the pictures follow, so the messages show the new level.
void GameScene::enemyLevelUpDown(Enemy* actor, bool up, bool sound) {
    if (!actor) return;
    Hud& hud = *Hud::getInstance();
    const bool isPlayer = player.names(actor);
    const levels::Bases bases = levels::basesOf(actor->monsterKind);
    const levels::Step step = up ? levels::up(*actor, isPlayer, bases, [] { return platform::random32(); })
                                 : levels::down(*actor, bases);
    auto mark = [&](int m) {
        if (mapLayer) mapLayer->enemyStatusEffect(actor, m);
    };
    auto redraw = [&] {
        if (isPlayer)
            hud.refleshHud(0);
        else
            eneLifeRefresh(actor);
    };
    switch (step.shown) {
        case levels::Shown::MonsterUp:
        case levels::Shown::Nothing:
            // Nothing also comes back from a step down refused at level 1, which must stay unseen;
            // the shopkeeper's rise gets the aura but no message.
            if (up && !actor->isFriend) {
                mark(kAuraMark);
                if (step.shown == levels::Shown::MonsterUp)
                    hud.labelMake(textf("text_231", actor->unitName, actor->unitLevel), 0);
            }
            break;
        case levels::Shown::FriendUp:
            redraw();
            mark(kLevelUpLabelMark);
            mark(kAuraMark);
            hud.labelMake(textf("text_93", actor->unitName, actor->unitLevel), 0);
            break;
        case levels::Shown::Down:
            mark(kReverseCircleMark);
            mark(kLevelDownLabelMark);
            // A monster's hit points do not change on the way down, so only friends need a redraw.
            if (actor->isFriend) redraw();
            break;
    }
    // The sound argument can silence a rise only; a level lost is heard regardless.
    if (up && step.sound && sound) hud.soundEffect("se_levelup.wav");
    if (!up && step.sound) hud.soundEffect("se_leveldown.wav");
    if (!isPlayer) {
        // The old plate goes first, or a second one would be laid over it.
        actor->removeChildByTag(kNamePlateTag);
        mark(kNamePlateMark);
    }
}
