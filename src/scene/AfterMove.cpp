// The end of the hero's move: his upkeep (hunger, regeneration, walls,
// starvation), the gold line, the floor's quake, the prompts and menus his
// step asked for, and then either what he holds goes on or the scene idles.

#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/HeroRules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

constexpr int kInsideWall = 256;
constexpr int kWallDamageKind = 8;
constexpr int kStarvationKind = 5;
constexpr int kLastIdleMode = 68;
constexpr int kFacingButton = 9;
constexpr int kHeldAttack = 10;
constexpr int kHeldShot = 11;
constexpr int kHeldRest = 14;
constexpr int kLastLevel = 98;

bool wornAny(const Hud& hud, std::initializer_list<int> abilities) {
    for (int a : abilities) {
        if (herorules::worn(hud.abilityFlags, a)) return true;
    }
    return false;
}

void hunger(GameScene& scene, Hud& hud, Enemy& hero) {
    if (hud.inTown) return;
    herorules::HungerAbilities a;
    a.everyOther = wornAny(hud, {1724, 1611});
    a.none = herorules::worn(hud.abilityFlags, 1725);
    a.doubled = herorules::worn(hud.abilityFlags, 1704);
    a.extra = herorules::worn(hud.abilityFlags, 1712);
    a.floorStops = hud.floorEffects[1] != 0;
    hero.satiety -= herorules::hungerAmount(a, hero.satiety, scene.hungerToggle);
    if (herorules::worn(hud.abilityFlags, 1721)) {
        hero.expPoints += 1;
        if (hero.unitLevel <= kLastLevel) scene.levelCheck(&hero, true);
    }
}

// Regeneration and the hunger warnings; the warnings push satiety past the
// mark for the abilities that would otherwise stay on it for two turns.
void regenerationAndWarnings(GameScene& scene, Hud& hud, Enemy& hero) {
    if (hero.satiety <= 0) return;
    const bool fast = herorules::worn(hud.abilityFlags, 1712);
    const int gained = herorules::regenerate(hero.regenFraction, hero.maxHitPoints, fast, scene.sceneLock != 0);
    if (gained > 0) hero.hitPoints = std::min(hero.maxHitPoints, hero.hitPoints + gained);
    hud.refleshHud(0);
    const bool slowHunger = wornAny(hud, {1725, 1724, 1611});
    if (hero.satiety == 1) {
        hud.labelMake(LocalizedString("text_120"), 0);
        if (slowHunger) hero.satiety = 0;
    } else if (hero.satiety == 100) {
        hud.labelMake(LocalizedString("text_119"), 0);
        if (slowHunger) hero.satiety = 99;
    }
}

void refreshGoldLine(Hud& hud) {
    if (!hud.goldLabel || !hud.goldLabel->isVisible()) return;
    if (hud.inTown) {
        hud.goldLabel->setString(
            stringf("%s %s G", LocalizedString("word_201"), Hud::convertCommaSeparatedNumber(hud.townGold)));
        return;
    }
    std::string line = stringf("%s %s G", LocalizedString("word_200"),
                               Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice()));
    line += "\u3000";
    line += stringf("%s %s G", LocalizedString("word_201"), Hud::convertCommaSeparatedNumber(hud.dungeonGold));
    hud.goldLabel->setString(line);
}

int promptMode(int prompt) {
    switch (prompt) {
        case 1: return UiMode::StairPrompt43;
        case 2: return UiMode::StairPrompt42;
        case 3: return UiMode::StairPrompt44;
        case 9999: return UiMode::ConfirmWarpOut;
        default: return -1;
    }
}

}  // namespace

void GameScene::playerMoveEnd() {
    Hud& hud = *Hud::getInstance();
    pickUpByMenu = false;
    Enemy* hero = player;
    if (!hero) return;

    hunger(*this, hud, *hero);
    const bool inWall = mapLayer && mapLayer->collisionMap(nullptr, hero->tilePos, 0, false, false, false) == kInsideWall;
    if (inWall) {
        if (dashMode) hud.dashStopRequest = true;
        touchedButton = 0;
        playerRestStop();
        enemyDamage(hero, hero->maxHitPoints / 10, kWallDamageKind);
        if (sceneLock != 0) {
            hud.runEndCause = LocalizedString("text_193");
            return;
        }
    }
    regenerationAndWarnings(*this, hud, *hero);
    if (hero->satiety <= 0 && !inWall) {
        hero->satiety = 0;
        if (dashMode) hud.dashStopRequest = true;
        touchedButton = 0;
        heldCommand = 0;
        playerRestStop();
        enemyDamage(hero, 1, kStarvationKind);
        if (sceneLock != 0) {
            hud.runEndCause = LocalizedString("text_160");
            return;
        }
    }
    refreshGoldLine(hud);

    if (!hud.inTown && hud.uiMode != UiMode::TrapEffect && hud.fixedMapType == 0 &&
        herorules::quakeDue(hud.turnCounter, hud.floorTurnLimit, hud.quakeStage)) {
        quakeMap();
        return;
    }

    const bool berserk = hero->berserkTurns != 0;
    if (pendingPrompt != 0) {
        const int prompt = pendingPrompt;
        pendingPrompt = 0;
        if (!berserk) {
            touchedButton = 0;
            heldCommand = 0;
            dashStop();
            if (const int mode = promptMode(prompt); mode >= 0) hud.uiMode = mode;
            hud.openSentaku();
            return;
        }
    }
    if (pendingFootMenu != 0 && !berserk) {
        touchedButton = 0;
        heldCommand = 0;
        dashStop();
        hud.boxMode = false;
        pouchOpen();
        hud.pouchSelect(8, false);
        hud.pouchSubOpen(false);
        hud.uiMode = UiMode::FootItemMenu;
        hud.keyRepeatVertical = 0;
        return;
    }
    if (hud.setPotOpen != 0 && pendingPouchReopen != 0 && !berserk) {
        pendingPouchReopen = 0;
        touchedButton = 0;
        heldCommand = 0;
        hud.boxMode = false;
        pouchOpen();
        if (hud.dialogValue >= 0) {
            const int row = hud.dialogValue;
            hud.itemListPage = row < 10 ? 1 : 2;
            hud.savedListRow = row < 10 ? row : row - 10;
        } else {
            hud.itemListPage = 3;
            hud.itemListRow = 0;
        }
        hud.pouchPage(false);
        hud.pouchCell(0, false);
        return;
    }

    bool dashGoesOn = false;
    const bool heldDirection = heldCommand >= 1 && heldCommand <= 8;
    if (!suppressRepeat && (heldDirection || dashMode) && hero->trappedTurns == 0) {
        if (dashMode) {
            hud.autoTurnFlip = 0;
            const bool stop = mapLayer && mapLayer->isDashStop(0);
            if (!hud.dashStopRequest && !stop) {
                if (hud.autoTurnFlip != 0) hero->facing = hud.autoTurnFlip;
                playerMove(hero->facing);
                dashGoesOn = true;
            } else if (dashRedirect) {
                dashRedirect = false;
                if (touchedButton >= 1 && touchedButton <= 8) heldCommand = touchedButton;
                if (heldCommand >= 1 && heldCommand <= 8) {
                    playerMove(heldCommand);
                } else if (heldCommand == 0) {
                    dashStop();
                }
            } else {
                if (touchedButton == 0) heldCommand = 0;
                dashStop();
            }
        } else {
            playerMove(heldCommand);
        }
    }
    if (!dashGoesOn) {
        if (heldCommand == kHeldAttack) {
            playerAttack();
            return;
        }
        if (heldCommand == kHeldShot) {
            playerWandYa(nullptr);
            return;
        }
        if (heldCommand == kHeldRest) {
            playerRest();
            return;
        }
    }

    // A companion's orders window opened by a refused step stays where it is.
    if (stepFramesLeft == 0 && hud.uiMode <= kLastIdleMode && hud.uiMode != UiMode::Talking) {
        hud.uiMode = UiMode::Free;
        if (dashTogglePending) playerDashChange();
        if (touchedButton == kFacingButton && !dashMode && facingButtonDown) {
            hud.uiMode = UiMode::Facing;
            playerYajirusi(true, 0);
        }
    }
}
