// The end of a defeated actor's hurt flash: the killer's experience and
// levels, the messages, and a monster asking to join.

#include <string>

#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/DefeatRules.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace defeat {

// The friend flag is tested before identity: a companion that fells itself gives FriendlyFire, and
// ByItself is left to killers that are not friends.
Side sideOf(const Enemy& killer, const Enemy& dead) {
    if (killer.isFriend) return dead.isFriend ? Side::FriendlyFire : Side::Victory;
    return &killer == &dead ? Side::ByItself : Side::MonsterWins;
}

// The cast cuts off the fraction: 10 gives 8, 7 gives 5 (from 5.6), and 1 gives 0.
int shareOf(int reward) { return static_cast<int>(static_cast<float>(reward) * 0.8f); }

bool joinRollAllowed(bool accessoryWorn, int uiMode, const Enemy& hero) {
    return accessoryWorn && uiMode == UiMode::Attack && hero.berserkTurns == 0 && hero.confusedTurns == 0 &&
           hero.invisibleTurns == 0 && hero.monsterKind == 0;
}

// The bounds are exclusive: 0 to 19 give curve 0, 20 to 39 give 1, and 100 to 109 give 6. Of the
// 1000 possible rolls 110 land below the last bound, 777 alone gives 7, and the other 889 return
// -1.
int joinerCurve(int r) {
    if (r == 777) return 7;
    static constexpr int kBounds[] = {20, 40, 60, 80, 90, 100, 110};
    for (int curve = 0; curve < 7; ++curve)
        if (r < kBounds[curve]) return curve;
    return -1;
}

void shapeJoiner(Enemy& joiner, const Enemy& dead, const Draw& draw) {
    joiner.remainsSteps = 0;
    joiner.dropChance = 0;
    joiner.trappedTurns = kJoinerRooted;
    joiner.orderMode = kJoinerOrder;
    joiner.facing = dead.facing;
    joiner.expReward = 0;
    joiner.hitPoints = 1;
    int32_t* stats[] = {&joiner.attackPower, &joiner.defencePower, &joiner.maxHitPoints};
    // The low two bits add 0 to 3 to each stat. These three draws always come first; changing the
    // order of draws would change the joiner a given sequence produces.
    for (int32_t* s : stats) *s += static_cast<int32_t>(draw() & 3u);
    // Tests the stat after its first nudge, so 18 + 2 = 20 qualifies. A stat of 45 gains 0 to 3
    // more (the draw modulo 4). Being above 19 keeps the divisor at 2 or higher, never 0.
    for (int32_t* s : stats)
        if (*s > 19) *s += static_cast<int32_t>(draw() % static_cast<uint32_t>(*s / 10));
    joiner.sleepTurns = 0;
    const int curve = joinerCurve(static_cast<int>(draw() % 1000u));
    if (curve >= 0) joiner.expCurve = curve;
}

}  // namespace defeat

namespace {
constexpr int kSeniorMessageKind = 165;
constexpr int kSharePopup = 6;
constexpr int kJoinPopup = 20;
constexpr int kJoinMark = 38;
constexpr float kJoinFadeSeconds = 0.4f;

// An accessory whose index is negative or beyond the flag table counts as not worn.
bool worn(const Hud& hud, int accessory) {
    const int flag = roomrules::abilityFlagIndex(accessory);
    return flag >= 0 && flag < static_cast<int>(hud.abilityFlags.size()) && hud.abilityFlags[static_cast<size_t>(flag)];
}
}  // namespace

// A reward of 0 ends everything here, messages included. Joiners get that value in shapeJoiner, so
// their own defeat passes without an outcome.
void GameScene::defeatOutcome(Enemy* dead) {
    if (!dead || dead->expReward == 0) return;
    // The blow's attacker may be long gone (starvation, a damage floor, a
    // trap): then nobody is rewarded.
    Enemy* killer = actingUnit.get();
    if (!killer) return;
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player.get();
    int joinKind = 0;
    switch (defeat::sideOf(*killer, *dead)) {
        case defeat::Side::Victory: {
            killer->expPoints += dead->expReward;
            hud.labelMake(textf("text_5", killer->unitName, dead->unitName, dead->expReward),
                          dead->unitLevel > 1 ? kSeniorMessageKind : 0);
            bool playerLeveled = false;
            if (killer == hero) {
                // Only the hero's own kill can win a joiner. The roll must come in below the dead
                // monster's remainsSteps, and the monster must have stood on the tile the hero
                // faces.
                if (defeat::joinRollAllowed(worn(hud, defeat::kJoinAccessory), hud.uiMode, *hero)) {
                    const int r = platform::roll(100);
                    const TilePos front = hero->tilePos + MapTile::flipAddPoint(hero->facing, 0);
                    if (r < dead->remainsSteps && dead->tilePos == front) joinKind = dead->monsterKind;
                }
            } else if (hero) {
                // The share is added on top, not taken from the killer: for a reward of 50 the
                // companion gets 50 and the hero 40.
                const int share = defeat::shareOf(dead->expReward);
                hero->expPoints += share;
                playerLeveled = levelCheck(hero, true);
                labelPopUp(stringf("Exp+%d", share), hero->getPosition() + engine::Vec2(0, 50), kSharePopup);
            }
            // Comes after the hero's check because its flag depends on that result: it is false
            // when the hero has just levelled.
            levelCheck(killer, !playerLeveled);
            break;
        }
        case defeat::Side::FriendlyFire:
            enemyLevelUpDown(killer, false, true);
            if (killer == hero)
                hud.labelMake(textf("text_228", dead->unitName), 0);
            else
                hud.labelMake(textf("text_229", dead->unitName), 0);
            break;
        case defeat::Side::ByItself:
            hud.labelMake(textf("text_348", dead->unitName), 0);
            break;
        case defeat::Side::MonsterWins:
            // Runs before the message, which prints the killer's level as it stands after this
            // call. The hero's own death gets the level change but no message here.
            enemyLevelUpDown(killer, true, true);
            if (player.names(dead)) break;
            if (!dead->isFriend)
                hud.labelMake(textf("text_58", killer->unitName, dead->unitName, killer->unitName, killer->unitLevel), 0);
            else
                hud.labelMake(textf("text_229", dead->unitName), 0);
            break;
    }
    if (joinKind == 0 || !mapLayer) return;
    // The joiner is picked up as the last entry of floorMonsters, so the list must have grown;
    // otherwise back() would hand some other monster to shapeJoiner.
    const size_t before = hud.floorMonsters.size();
    if (!mapLayer->createEnemy(joinKind, dead->tilePos) || hud.floorMonsters.size() <= before) {
        engine::logWarn("GameScene", stringf("the joiner of kind %d could not be placed", joinKind));
        return;
    }
    Enemy* joiner = hud.floorMonsters.back();
    defeat::shapeJoiner(*joiner, *dead, [] { return platform::random32(); });
    joiner->setOpacity(0);
    joiner->runAction(engine::FadeIn::create(kJoinFadeSeconds));
    labelPopUp("\u2665", joiner->getPosition() + engine::Vec2(0, 50), kJoinPopup);
    hud.soundEffect("se_nakamaire.wav");
    mapLayer->enemyStatusEffect(joiner, kJoinMark);
    hud.labelMake(textf("text_242", dead->unitName), 0);
}
