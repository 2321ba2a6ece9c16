// Companions on the floor: re-created from their records, dismissed back to
// the roster, and the join question asked again.

#include <array>
#include <string>

#include "catalogue/CompanionRecord.h"
#include "catalogue/Enemy.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/MessageKind.h"
#include "map/MapTile.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace {
constexpr const char* kTag = "Companions";
constexpr int kLastKind = 46;
constexpr TilePos kPlaceholderCell(1, 1);  // in the border: the floor build seats it
constexpr int kLifeGaugeMark = 32;
constexpr int kNamePlateMark = 22;
constexpr int kSmoke = 3;
}  // namespace

// Rebuilds a companion from the three record rows starting at recordIndex. The rows are copied and
// stay in the roster. Without placeNow the unit is left on the placeholder cell.
void GameScene::makeFriend(int recordIndex, bool placeNow) {
    Hud& hud = *Hud::getInstance();
    const size_t rowsHeld = hud.companionRecords.size();
    // The negative test has to precede the cast to size_t. The whole record must fit: with 4 rows
    // held, index 0 passes and index 3 fails, because 6 exceeds 4.
    if (recordIndex < 0 || recordIndex % 3 != 0 || static_cast<size_t>(recordIndex) + 3 > rowsHeld || !mapLayer) {
        engine::logWarn(kTag, stringf("no companion record at row %d of %d", recordIndex, static_cast<int>(rowsHeld)));
        return;
    }
    std::array<Record4, 3> rows{};
    for (size_t i = 0; i < 3; ++i) rows[i] = hud.companionRecords[static_cast<size_t>(recordIndex) + i];
    const int kind = static_cast<int>(rows[0].y);
    if (kind < 1 || kind > kLastKind) {
        engine::logWarn(kTag, stringf("companion record %d names no monster kind (%d)", recordIndex, kind));
        return;
    }
    if (!mapLayer->createEnemy(kind, kPlaceholderCell)) return;
    // Relies on createEnemy having just appended the unit, so nothing may be added to
    // floorMonsters in between.
    Enemy* unit = hud.floorMonsters.back();
    TilePos cell;
    if (placeNow && player) cell = mapLayer->pointPutEnemy(player->tilePos, unit);
    companion::dressFromRecord(*unit, rows.data());
    if (placeNow) enemyRePos(unit, cell);
    mapLayer->enemyStatusEffect(unit, kLifeGaugeMark);
    mapLayer->enemyStatusEffect(unit, kNamePlateMark);
    // Comes after the move, since the smoke is drawn at the unit's current position.
    if (placeNow) effectMake(kSmoke, unit->getPosition(), 0, nullptr);
}

// Dismisses a companion: its record is freed first, then the actor goes through sendAway. The
// leaving flag only chooses the wording.
void GameScene::removeFriend(Enemy* actor, bool leaving) {
    if (!actor) return;
    Hud& hud = *Hud::getInstance();
    companion::freeFirstRecord(hud.companionRecords, actor->friendTag);
    if (!hud.inTown) {
        hud.labelMake(leaving ? textf("text_249", actor->unitName) : textf("text_241", actor->unitName), 0);
    }
    hud.soundEffect("se_smoke.wav");
    // An actor with tag 0 gets the message and the sound but stays on the floor.
    if (actor->friendTag == 0) return;
    effectMake(kSmoke, actor->getPosition(), 0, nullptr);
    // The empty message stops sendAway from playing the sound and the smoke a second time.
    sendAway(actor, std::string(), false);
}

// Takes an actor off the floor, optionally announcing it and appending its record to the roster.
// An empty message makes it leave silently.
void GameScene::sendAway(Enemy* actor, const std::string& message, bool keepRecord) {
    if (!actor) return;
    Hud& hud = *Hud::getInstance();
    if (!message.empty()) {
        hud.soundEffect("se_smoke.wav");
        hud.labelMake(message, 0);
        effectMake(kSmoke, actor->getPosition(), 0, nullptr);
    }
    // Written before retire, while the actor still holds its floor state.
    if (keepRecord) {
        for (const Record4& row : companion::recordOf(*actor, 0)) hud.companionRecords.push_back(row);
    }
    // Whoever was talking to it or holding it lets go before it leaves.
    const long index = hud.floorMonsters.getIndex(actor);
    if (index >= 0 && index == hud.talkTargetIndex) hud.talkTargetIndex = -1;
    // names() compares the stored pointer, so a handle that already reads null is matched too, and
    // reset() drops its reference to the actor.
    for (ActorHandle* held : {&chaseTarget, &actingUnit, &actionTarget, &storyBoss}) {
        if (held->names(actor)) held->reset();
    }
    // Entries are erased rather than reset, so no empty handle is left in the list.
    std::erase_if(areaTargets, [actor](const ActorHandle& h) { return h.names(actor); });
    retire(actor);
}

// Does nothing outside the one dialog mode, so a late call cannot open the choice over another
// window.
void GameScene::enemyNakamaIre(Enemy* actor) {
    Hud& hud = *Hud::getInstance();
    if (!actor || hud.uiMode != UiMode::TalkDialog93) return;
    hud.labelMake(textf("text_226", actor->unitName), static_cast<int>(MessageKind::Sticky));
    hud.openSentaku();
}
