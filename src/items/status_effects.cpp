// The statuses that wands, the herbs that share them and the slowing trap put
// on a unit. A guarded hero only shows the resisted picture; a monster keeps a
// sleep, a blindness, a rage or a slowing until cured, while the hero and his
// companions count theirs down.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "items/effect_call.h"
#include "items/effect_rules.h"
#include "map/MapTile.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace itemeffect {

namespace {

using effectrules::StatusRow;
using effectrules::Target;

constexpr int kSpeedUpHerb = 1221;
constexpr int kSealTurnsOnHero = 20;
constexpr int kSlowBias = -7;
constexpr int kFastBias = 0;
constexpr int kFlipping = 2;  // animFrameCount of a two-frame walk

const StatusRow& rowOf(Handler handler) { return *effectrules::statusRow(handler); }

Target targetOf(const Call& c) {
    if (c.onHero()) return Target::Hero;
    return c.unit.isFriend ? Target::Friend : Target::Monster;
}

// The hero eats the status's herb while the boost is on.
bool boostedHerb(const Call& c) {
    return c.onHero() && c.item.itemCategory == ItemCategory::Herb && c.boost();
}

int turnsOf(const Call& c, const StatusRow& row) {
    return effectrules::statusTurns(row, targetOf(c), boostedHerb(c));
}

bool guarded(Call& c, const StatusRow& row) {
    return c.onHero() && heroGuarded(c.hud, row.wand, row.accessory);
}

// The mark and the sound of a status that took hold.
void takesHold(Call& c, const StatusRow& row) {
    mark(c, row.mark);
    c.hud.soundEffect(row.sound);
}

// A status that only counts its turns: the guarded hero resists; otherwise it
// takes hold, and anybody but the hero stops where he stands.
Ending countedStatus(Call& c, Handler handler, int32_t Enemy::*turns, const std::string& resisted,
                     const std::string& tookHold) {
    const StatusRow& row = rowOf(handler);
    if (guarded(c, row)) return resist(c, row.tint, resisted);
    c.unit.*turns = turnsOf(c, row);
    if (!c.onHero()) c.scene.enemyStop(&c.unit);
    takesHold(c, row);
    say(c, tookHold);
    return Ending::Common;
}

// Everybody on the floor has done his part of the turn; the next one starts
// at once, the hero already quick in it.
void restartTheTurn(Call& c) {
    GameScene& scene = c.scene;
    Hud& hud = c.hud;
    if (scene.dashMode) scene.suppressRepeat = true;
    for (const ActorHandle& h : scene.actorsNow()) {
        if (Enemy* a = h) {
            a->actionsLeft = 0;
            a->lastActTurn = hud.turnCounter;
        }
    }
    scene.heldCommand = 0;
    scene.actingUnit.reset();
    scene.actionTarget.reset();
    scene.trace.cutShort();
    scene.turnEnd();
    scene.turnStart1(true);
    scene.suppressRepeat = false;
}

// The raging hero's pad is locked; he acts by himself after the base wait.
void rageTakesTheHero(Call& c) {
    GameScene& scene = c.scene;
    Hud& hud = c.hud;
    scene.inputLocked = true;
    scene.changeBtn(engine::Vec2(), 2);
    hud.btnONOFF(false);
    hud.uiMode = UiMode::TurnRunning;
    if (scene.dashMode) scene.playerDashChange();
    scene.after("playerAuto", hud.baseWaitSeconds, [&scene] {
        const Enemy* hero = scene.player;
        if (hero && hero->actionsLeft == 1) {
            scene.playerAuto();
        } else {
            scene.turnNext();
        }
    });
}

}  // namespace

Ending freeze(Call& c) {
    return countedStatus(c, Handler::Freeze, &Enemy::frozenTurns, textf("text_271", c.name()),
                         textf("text_44", c.name()));
}

Ending seal(Call& c) {
    const StatusRow& row = rowOf(Handler::Seal);
    if (guarded(c, row)) return resist(c, row.tint, textf("text_268", c.name()));
    if (c.onHero()) {
        c.unit.specialSeal = kSealTurnsOnHero;
        say(c, textf("text_262", c.name()));
    } else {
        c.unit.specialSeal = SpecialSeal::Sealed;
        say(c, textf("text_261", c.name()));
    }
    takesHold(c, row);
    return Ending::Common;
}

Ending sleep(Call& c) {
    const StatusRow& row = rowOf(Handler::Sleep);
    if (guarded(c, row)) return resist(c, row.tint, textf("text_270", c.name()));
    const int turns = turnsOf(c, row);
    c.unit.sleepTurns = turns;
    if (!c.onHero()) {
        c.scene.enemyStop(&c.unit);
        c.unit.actionsLeft = 0;
        c.scene.gameCountZero(&c.unit);
        // Settling it on its cell counts an unseen sleeper down: not the fresh sleep.
        c.unit.sleepTurns = turns;
    }
    takesHold(c, row);
    say(c, textf("text_40", c.name()));
    return Ending::Common;
}

Ending confusion(Call& c) {
    return countedStatus(c, Handler::Confusion, &Enemy::confusedTurns, textf("text_272", c.name()),
                         textf("text_49", c.name()));
}

Ending blindness(Call& c) {
    const StatusRow& row = rowOf(Handler::Blindness);
    if (guarded(c, row)) return resist(c, row.tint, textf("text_273", c.name()));
    c.unit.blindTurns = turnsOf(c, row);
    if (c.onHero()) {
        if (c.scene.mapLayer) c.scene.mapLayer->updateClipper(true);
        say(c, textf("text_60", c.name()));
    } else {
        say(c, textf("text_57", c.name()));
        c.scene.enemyStop(&c.unit);
    }
    takesHold(c, row);
    return Ending::Common;
}

Ending paralysis(Call& c) {
    return countedStatus(c, Handler::Paralysis, &Enemy::paralysisTurns, textf("text_269", c.name()),
                         textf("text_43", c.name()));
}

Ending weakness(Call& c) {
    const StatusRow& row = rowOf(Handler::Weakness);
    if (guarded(c, row)) return resist(c, row.tint, textf("text_325", c.name()));
    Enemy& u = c.unit;
    if (c.onHero()) {
        say(c, textf("text_267", c.name()));
        c.hud.strength = effectrules::lowered(c.hud.strength, 1);
        c.hud.defense = effectrules::lowered(c.hud.defense, 1);
    } else {
        say(c, textf("text_284", c.name()));
        if (u.isFriend) {
            u.attackPower = effectrules::lowered(u.attackPower, 1);
            u.defencePower = effectrules::lowered(u.defencePower, 1);
        } else {
            u.attackPower = effectrules::halved(u.attackPower);
            u.defencePower = effectrules::halved(u.defencePower);
        }
    }
    takesHold(c, row);
    return Ending::Common;
}

Ending slowing(Call& c) {
    const StatusRow& row = rowOf(Handler::Slowing);
    if (guarded(c, row)) return resist(c, row.tint, textf("text_274", c.name()));
    Enemy& u = c.unit;
    u.speedTurns = turnsOf(c, row);
    u.actionsPerTurn = c.onHero() ? 1 : 0;
    u.actionsLeft = 0;
    u.speedState = SpeedState::Slow;
    u.animDelayBias = u.animFrameCount == kFlipping ? kSlowBias - 1 : kSlowBias;
    say(c, textf("text_64", c.name()));
    c.hud.soundEffect(row.sound);
    return Ending::Common;
}

Ending speedUp(Call& c) {
    const StatusRow& row = rowOf(Handler::SpeedUp);
    Enemy& u = c.unit;
    if (u.aiMode == AiMode::Shopkeeper) {
        say(c, LocalizedString("text_98"));
        return Ending::Common;
    }
    c.hud.soundEffect(row.sound);
    say(c, textf("text_63", c.name()));
    u.actionsPerTurn = 2;
    if (u.speedTurns != effectrules::kLasting) {
        const bool boosted = c.onHero() && c.item.itemId == kSpeedUpHerb && c.boost();
        u.speedTurns = boosted ? row.heroBoosted : row.hero;
    }
    u.speedState = SpeedState::Fast;
    u.animDelayBias = u.animFrameCount == kFlipping ? kFastBias - 2 : kFastBias;
    if (!c.onHero()) return Ending::Common;
    const engine::RefPtr<Item> used(&c.item);
    restartTheTurn(c);
    // With fromCombat the caller still holds its effect item and lets it go.
    if (!c.fromCombat) dispose(c);
    return Ending::Finished;
}

Ending berserk(Call& c) {
    const StatusRow& row = rowOf(Handler::Berserk);
    if (guarded(c, row)) return resist(c, row.tint, textf("text_277", c.name()));
    Enemy& u = c.unit;
    if (c.onHero()) {
        takesHold(c, row);
        say(c, textf("text_72", c.name()));
        u.berserkTurns = turnsOf(c, row);
        // A blow or a blast that enraged him goes on itself; he rages from his next turn.
        if (c.fromCombat) return Ending::Common;
        rageTakesTheHero(c);
        return Ending::OwnContinuation;
    }
    if (u.resistRank == 0) {
        takesHold(c, row);
        say(c, textf("text_71", c.name()));
        u.berserkTurns = turnsOf(c, row);
        return Ending::Common;
    }
    if (!c.fromCombat) {
        c.scene.effectMake(EffectId::Resisted, u.getPosition(), row.tint, nullptr);
        c.scene.failedMessage();
    }
    return Ending::Common;
}

Ending decoy(Call& c) {
    const StatusRow& row = rowOf(Handler::Decoy);
    Enemy& u = c.unit;
    if (c.onHero()) {
        u.confusedTurns = turnsOf(c, row);
        takesHold(c, row);
        say(c, textf("text_49", c.name()));
        return Ending::Common;
    }
    say(c, textf("text_73", c.name()));
    u.decoyState = 2;
    c.scene.chaseTarget = &u;
    c.hud.soundEffect("se_smoke.wav");
    mark(c, row.mark);
    u.confusedTurns = turnsOf(c, row);
    c.scene.effectMake(EffectId::Smoke, u.getPosition(), 0, nullptr);
    // The newest decoy is the one they chase first.
    for (const ActorHandle& h : c.scene.actorsNow()) {
        Enemy* other = h;
        if (other && other != &u && other->decoyState != 0) other->decoyState = 1;
    }
    return Ending::Common;
}

}  // namespace itemeffect
