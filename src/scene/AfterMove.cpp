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

// Standing inside a wall hurts; true when the hero fell of it.
bool wallHurts(GameScene& scene, Hud& hud, Enemy& hero) {
    if (scene.dashMode) hud.dashStopRequest = true;
    scene.touchedButton = 0;
    scene.playerRestStop();
    scene.enemyDamage(&hero, hero.maxHitPoints / 10, kWallDamageKind);
    if (scene.sceneLock == 0) return false;
    hud.runEndCause = LocalizedString("text_193");
    return true;
}

// An empty stomach costs a hit point a turn and drops what he holds; true
// when he starved.
bool starves(GameScene& scene, Hud& hud, Enemy& hero) {
    hero.satiety = 0;
    if (scene.dashMode) hud.dashStopRequest = true;
    scene.touchedButton = 0;
    scene.heldCommand = 0;
    scene.playerRestStop();
    scene.enemyDamage(&hero, 1, kStarvationKind);
    if (scene.sceneLock == 0) return false;
    hud.runEndCause = LocalizedString("text_160");
    return true;
}

// The hero's upkeep of the turn; true when he fell of it.
bool fallsInUpkeep(GameScene& scene, Hud& hud, Enemy& hero) {
    hunger(scene, hud, hero);
    MapTile* map = scene.mapLayer;
    const bool inWall = map && map->collisionMap(nullptr, hero.tilePos, 0, false, false, false) == kInsideWall;
    if (inWall && wallHurts(scene, hud, hero)) return true;
    regenerationAndWarnings(scene, hud, hero);
    return hero.satiety <= 0 && !inWall && starves(scene, hud, hero);
}

// The floor's time limit shakes a generated floor, not the town nor during a trap.
bool quakeDue(const Hud& hud) {
    return !hud.inTown && hud.uiMode != UiMode::TrapEffect && hud.fixedMapType == 0 &&
           herorules::quakeDue(hud.turnCounter, hud.floorTurnLimit, hud.quakeStage);
}

void dropHeld(GameScene& scene) {
    scene.touchedButton = 0;
    scene.heldCommand = 0;
}

// The stairs or warp prompt his step asked for; a berserk hero loses it.
bool opensPrompt(GameScene& scene, Hud& hud, bool berserk) {
    if (scene.pendingPrompt == 0) return false;
    const int prompt = scene.pendingPrompt;
    scene.pendingPrompt = 0;
    if (berserk) return false;
    dropHeld(scene);
    scene.dashStop();
    if (const int mode = promptMode(prompt); mode >= 0) hud.uiMode = mode;
    hud.openSentaku();
    return true;
}

// The item menu of what lies under him; it stays asked for until taken.
bool opensFootMenu(GameScene& scene, Hud& hud, bool berserk) {
    if (scene.pendingFootMenu == 0 || berserk) return false;
    dropHeld(scene);
    scene.dashStop();
    hud.boxMode = false;
    scene.pouchOpen();
    hud.pouchSelect(8, false);
    hud.pouchSubOpen(false);
    hud.uiMode = UiMode::FootItemMenu;
    hud.keyRepeatVertical = 0;
    return true;
}

// The pouch opens again on the row he used, or on what lies under him.
bool reopensPouch(GameScene& scene, Hud& hud, bool berserk) {
    if (hud.setPotOpen == 0 || scene.pendingPouchReopen == 0 || berserk) return false;
    scene.pendingPouchReopen = 0;
    dropHeld(scene);
    hud.boxMode = false;
    scene.pouchOpen();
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
    return true;
}

// The dash takes its next step unless something stopped it; a redirect
// walks the newly held way instead. True when the dash goes on.
bool dashGoesOn(GameScene& scene, Hud& hud, Enemy& hero) {
    hud.autoTurnFlip = 0;
    const bool stop = scene.mapLayer && scene.mapLayer->isDashStop(0);
    if (!hud.dashStopRequest && !stop) {
        if (hud.autoTurnFlip != 0) hero.facing = hud.autoTurnFlip;
        scene.playerMove(hero.facing);
        return true;
    }
    if (scene.dashRedirect) {
        scene.dashRedirect = false;
        if (scene.touchedButton >= 1 && scene.touchedButton <= 8) scene.heldCommand = scene.touchedButton;
        if (scene.heldCommand >= 1 && scene.heldCommand <= 8) {
            scene.playerMove(scene.heldCommand);
        } else if (scene.heldCommand == 0) {
            scene.dashStop();
        }
        return false;
    }
    if (scene.touchedButton == 0) scene.heldCommand = 0;
    scene.dashStop();
    return false;
}

// A held direction walks on and a dash runs on, unless a bear trap holds him.
// True when the dash went on.
bool walksOn(GameScene& scene, Hud& hud, Enemy& hero) {
    const bool heldDirection = scene.heldCommand >= 1 && scene.heldCommand <= 8;
    if (scene.suppressRepeat || !(heldDirection || scene.dashMode) || hero.trappedTurns != 0) return false;
    if (scene.dashMode) return dashGoesOn(scene, hud, hero);
    scene.playerMove(scene.heldCommand);
    return false;
}

// A held attack, shot or rest repeats; true when one did.
bool repeatsCommand(GameScene& scene) {
    switch (scene.heldCommand) {
        case kHeldAttack: scene.playerAttack(); return true;
        case kHeldShot: scene.playerWandYa(nullptr); return true;
        case kHeldRest: scene.playerRest(); return true;
        default: return false;
    }
}

// With no step started the scene waits for the pad again.
void goIdle(GameScene& scene, Hud& hud) {
    // A companion's orders window opened by a refused step stays where it is.
    if (scene.stepFramesLeft != 0 || hud.uiMode > kLastIdleMode || hud.uiMode == UiMode::Talking) return;
    hud.uiMode = UiMode::Free;
    if (scene.dashTogglePending) scene.playerDashChange();
    if (scene.touchedButton == kFacingButton && !scene.dashMode && scene.facingButtonDown) {
        hud.uiMode = UiMode::Facing;
        scene.playerYajirusi(true, 0);
    }
}

}  // namespace

void GameScene::playerMoveEnd() {
    Hud& hud = *Hud::getInstance();
    pickUpByMenu = false;
    Enemy* hero = player;
    if (!hero) return;
    if (fallsInUpkeep(*this, hud, *hero)) return;
    refreshGoldLine(hud);
    if (quakeDue(hud)) {
        quakeMap();
        return;
    }
    const bool berserk = hero->berserkTurns != 0;
    if (opensPrompt(*this, hud, berserk) || opensFootMenu(*this, hud, berserk) || reopensPouch(*this, hud, berserk)) {
        return;
    }
    if (!walksOn(*this, hud, *hero) && repeatsCommand(*this)) return;
    goIdle(*this, hud);
}
