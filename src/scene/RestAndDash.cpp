// The hero's state outside the ordinary step: a turn of rest, the berserk
// hero's own action, his speed going back to normal, and the end of a status.

#include <cmath>

#include "catalogue/Enemy.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// The limit itself is outside: an actor 3 by 4 tiles away is at exactly 5.0 and doesn't disturb,
// one 3 by 3 away (about 4.24) does.
constexpr float kRestThreatRange = 5.0f;
constexpr int kRestPopup = 1;
constexpr int kSleepMark = 17;
constexpr int kConfusedMark = 18;
constexpr int kBlindMark = 21;
constexpr int kSealMark = 42;

// Confusion, blindness and the seal are not among these, so they don't keep the pad from being
// given back.
bool heldByStatus(const Enemy& hero) {
    return hero.paralysisTurns != 0 || hero.frozenTurns != 0 || hero.sleepTurns != 0 || hero.berserkTurns != 0;
}

float tilesApart(const TilePos& a, const TilePos& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Awake, free to move and no friend: such a neighbour slows the rest's steps.
bool disturbsRest(const Enemy& actor, const TilePos& heroCell) {
    // A confused friend counts like a foe here.
    if (actor.isFriend && actor.confusedTurns == 0) return false;
    if (actor.sleepTurns != 0 || actor.stepFlag || actor.trappedTurns != 0) return false;
    return tilesApart(actor.tilePos, heroCell) < kRestThreatRange;
}

// The blind mark doesn't reach this, as `enemyNormal` answers it earlier; other marks without a
// case share the last text.
std::string recoveryMessage(int mark, const std::string& name) {
    switch (mark) {
        case kSleepMark: return textf("text_41", name);
        case kConfusedMark: return textf("text_75", name);
        case kSealMark: return textf("text_263", name);
        default: return textf("text_42", name);
    }
}

void releasePad(GameScene& scene, Hud& hud) {
    scene.inputLocked = false;
    scene.changeBtn(engine::Vec2(), 2);
    hud.btnONOFF(true);
}

}  // namespace

// Spends one turn resting. The step length, trap count and mode are settled first, because the
// turn start at the end runs on them.
void GameScene::playerRest() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero) return;
    isResting = true;
    hud.dashStopRequest = true;
    stepFramesNow = 2;
    const std::vector<ActorHandle> actors = actorsNow();
    for (size_t i = 1; i < actors.size(); ++i) {
        const Enemy* actor = actors[i];
        if (actor && disturbsRest(*actor, hero->tilePos)) {
            // One disturbing actor is enough to replace the 2 frames set above; with none, the 2
            // stays.
            stepFramesNow = stepFrames + 7;
            break;
        }
    }
    // The "z" and the sound follow separate rhythms: turn 6 has both, turn 7 neither.
    if (hud.turnCounter % 2 == 0) labelPopUp("z", hero->getPosition() + engine::Vec2(25, 25), kRestPopup);
    if (hud.turnCounter % 3 == 0) hud.soundEffect("se_sleep.wav");
    hud.uiMode = UiMode::TurnRunning;
    if (hud.floorMonsters.size() == 1) waitHundredths = 2;
    if (hero->trappedTurns != 0) {
        trapTickDone = true;
        hero->trappedTurns -= 1;
        // With `trappedTurns` at 1, this rest frees the hero, drops the held command and stops the
        // resting, yet the turn below still starts.
        if (hero->trappedTurns == 0) {
            heldCommand = 0;
            hud.labelMake(LocalizedString("text_169"), 0);
            playerRestStop();
        }
    }
    // A fast hero with actions left goes on through `turnStart2`; otherwise `turnStart1` is used,
    // with true for a rest where `playerAuto` passes false.
    if (hero->speedState == SpeedState::Fast && hero->actionsLeft != 0) {
        turnStart2();
    } else {
        turnStart1(true);
    }
}

void GameScene::playerAuto() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero) return;
    enemyAttackSet2(hero, false, false, false, true);
    // The attack is tried first and its outcome read from `uiMode`. Once that is Attack, moving or
    // starting a turn here as well would give the hero a second action.
    if (hud.uiMode == UiMode::Attack) return;
    enemyMoveSet(hero);
    if (hero->speedState == SpeedState::Fast && hero->actionsLeft != 0) {
        turnStart2();
    } else {
        turnStart1(false);
    }
}

void GameScene::playerNormal() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero) return;
    hero->actionsLeft = 0;
    hero->actionsPerTurn = 1;
    hero->speedState = SpeedState::Normal;
    hero->animDelayBias = hero->animFrameCount == 2 ? -2 : 0;
    // A berserk hero gets normal speed but leaves here, so his speed turns, held command and step
    // velocity stay and the pad isn't released.
    if (hero->berserkTurns != 0) return;
    hero->speedTurns = 0;
    touchedButton = 0;
    heldCommand = 0;
    hero->stepVelocityX = 0;
    hero->stepVelocityY = 0;
    if (hud.uiMode != UiMode::TrapEffect && !heldByStatus(*hero)) releasePad(*this, hud);
}

// `mark` is both the tag of the overlay to remove and the key to the message. Any unit loses its
// overlay; the rest is for the hero alone.
void GameScene::enemyNormal(Enemy* unit, int mark) {
    if (!unit) return;
    if (engine::Node* overlay = unit->getChildByTag(mark)) overlay->removeFromParentAndCleanup(true);
    Enemy* hero = player;
    if (!hero || unit != hero) return;
    Hud& hud = *Hud::getInstance();
    if (mark == kBlindMark) {
        hud.dashStopRequest = true;
        hud.labelMake(textf("text_59", hero->unitName), 0);
        // Puts the hero on the cell he already has; the pad is left as it is, since blindness
        // doesn't hold him.
        enemyRePos(hero, hero->tilePos);
        return;
    }
    const bool berserk = hero->berserkTurns != 0;
    // A pending attack gives the pad back even if another status, say sleep, still holds the hero.
    // Berserk blocks both halves, as `heldByStatus` includes it. When the pad stays locked, the
    // recovery message is skipped too.
    const bool regains = (attackPending && !berserk) || (!heldByStatus(*hero) && hud.uiMode != UiMode::TrapEffect);
    if (!regains) return;
    releasePad(*this, hud);
    hud.labelMake(recoveryMessage(mark, hero->unitName), 0);
}
