// After the hero's fall: the death is counted, then a revival herb from the
// pouch brings him back, or the run ends.

#include <algorithm>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {
constexpr int kRevivalHerb = 1225;
constexpr int kDeathCountCap = 99999999;
constexpr int kQuestDungeon = 70;
constexpr int kBoostPopup = 1908;
constexpr int kRevivalMark = 28;
}  // namespace

// Negative stored values count as 0, so -5 gives 1, and 99999998 gives 99999999, where the count
// stays. The cap is tested before adding, so the sum cannot overflow.
int GameScene::nextDeathCount(int stored) { return stored >= kDeathCountCap ? kDeathCountCap : std::max(stored, 0) + 1; }

void GameScene::playerDeath() {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player.get();
    if (dashMode) hud.dashStopRequest = true;
    areaTargets.clear();
    if (hero) hero->actionsLeft = 0;
    hud.inputWait = 0;
    if (hero) hud.enemyResetValue(hero, 1);
    inputLocked = false;
    // The pad lets go, but a held direction stays held: a hero still pressing
    // it walks on once he is back.
    changeBtn(engine::Vec2(), 2);
    pendingPrompt = 0;
    pendingFootMenu = 0;
    pendingPouchReopen = 0;
    hud.playerDead = 1;
    fastTurnOver = false;
    fastSecondStep = false;
    attackJustDecided = false;
    attackPending = false;

    // Saved before the pouch is searched, so a death undone by the herb counts too.
    hud.userSave(userkeys::kDeathCount,
                 Hud::angou(std::to_string(nextDeathCount(hud.userLoad(userkeys::kDeathCount)))));

    Item* herb = nullptr;
    for (Item* item : hud.pouch) {
        if (item->itemId == kRevivalHerb) {
            herb = item;
            break;
        }
    }
    if (!herb || !hero) {
        // The loss is booked before dungeonGold is zeroed; the other way round the ledger would
        // get 0.
        itemledger::gold(itemledger::Reason::Death, -hud.dungeonGold);
        hud.dungeonGold = 0;
        if (hud.dungeonId == kQuestDungeon) {
            sceneLock = 0;
            hud.oneShotFlag = 1;
            hud.exitDungeon(6);
        } else {
            hud.exitDungeon(1);
        }
        return;
    }

    sceneLock = 0;
    attackKind = 0;
    // State and name are read while the herb is still in the pouch and before sikiBetu runs, so
    // the message shows the name from before that call.
    const bool known = herb->identifyState == IdentifyState::Known;
    const std::string herbName = hud.nameItem(herb);
    hud.itemListPage = 1;
    // This reference keeps the item alive after itemRemove, since the ledger still reads it.
    engine::RefPtr<Item> used(herb);
    hud.itemRemove(herb);
    itemledger::removed(itemledger::Reason::Use, *herb);
    // Every living handle loses its remaining actions and is stamped with the current turn before
    // turnEnd runs further down.
    for (const ActorHandle& h : actorsNow()) {
        if (Enemy* a = h) {
            a->actionsLeft = 0;
            a->attackedThisRound = 0;
            a->lastActTurn = hud.turnCounter;
        }
    }
    // Changing back comes before the refill, so the hit points are taken from the maximum that
    // holds afterwards.
    if (hero->monsterKind != 0) henge(true, false, 0);
    hero->hitPoints = hero->maxHitPoints;
    if (hud.boostTurns > 0) {
        hero->satiety = hero->maxSatiety;
        labelPopUp(LocalizedString("word_209"), hero->getPosition() + engine::Vec2(0, 50), kBoostPopup);
    }
    hud.strength = hud.strengthMax;
    hud.defense = hud.defenseMax;
    hud.refleshHud(0);
    hero->setVisible(true);
    // Both handles are dropped before turnEnd, so the turn closes without the fatal blow's
    // attacker and target.
    actingUnit.reset();
    actionTarget.reset();
    turnEnd();
    hud.btnONOFF(true);
    if (known) {
        hud.labelMake(LocalizedString("text_174"), 0);
    } else {
        hud.labelMake(textf("text_175", herbName), 0);
        hud.sikiBetu(kRevivalHerb);
    }
    hud.soundEffect("se_revive.wav");
    // playerDead stays 1 through turnEnd and the messages and falls only here.
    hud.playerDead = 0;
    if (mapLayer) mapLayer->enemyStatusEffect(hero, kRevivalMark);
}
