// The "turn" section of the driver's dump and its `set`: every turn field of
// the scene, the handles as indices into the actor list (-1 none), the live
// continuations with the frames until each is due, the draw counts, every
// field of every actor (with its z in the light's clipping node) and item,
// and the last steps of the turn. The driver adds the state hash.

#include "scene/TurnDump.h"

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "catalogue/FieldVisit.h"
#include "catalogue/Item.h"
#include "hud/Dump.h"
#include "hud/FieldJson.h"
#include "hud/Hud.h"
#include "platform/Random.h"
#include "scene/GameScene.h"

namespace {

using nlohmann::json;

// One list of names serves both directions: turnSection passes a writer and setTurn a setter, so a
// field added here can be both dumped and set. Scene is a template parameter so the visitor gets
// references to the members themselves. Visit binds to setTurn's setter as a reference, which is
// why its found and ok flags can still be read after the call.
template <class Scene, class Visit>
void visitTurnFields(Scene& scene, Visit&& visit) {
    visit("touchedButton", scene.touchedButton);
    visit("heldCommand", scene.heldCommand);
    visit("pressedButtonShown", scene.pressedButtonShown);
    visit("touchStartPoint", scene.touchStartPoint);
    visit("skipNextAction", scene.skipNextAction);
    visit("stepFrames", scene.stepFrames);
    visit("stepFramesNow", scene.stepFramesNow);
    visit("stepFramesLeft", scene.stepFramesLeft);
    visit("savedUiMode", scene.savedUiMode);
    visit("playerStepped", scene.playerStepped);
    visit("animPeriod", scene.animPeriod);
    visit("dashMode", scene.dashMode);
    visit("enemyAttackEnded", scene.enemyAttackEnded);
    visit("dashStyle", scene.dashStyle);
    visit("dashTogglePending", scene.dashTogglePending);
    visit("inputLocked", scene.inputLocked);
    visit("attackPending", scene.attackPending);
    visit("fastTurnOver", scene.fastTurnOver);
    visit("fastSecondStep", scene.fastSecondStep);
    visit("nonAlliesDone", scene.nonAlliesDone);
    visit("dashRedirect", scene.dashRedirect);
    visit("slidingOnIce", scene.slidingOnIce);
    visit("isResting", scene.isResting);
    visit("pendingPrompt", scene.pendingPrompt);
    visit("pendingFootMenu", scene.pendingFootMenu);
    visit("pendingPouchReopen", scene.pendingPouchReopen);
    visit("waitHundredths", scene.waitHundredths);
    visit("pendingContinuation", scene.pendingContinuation);
    visit("impactTile", scene.impactTile);
    visit("impactDirection", scene.impactDirection);
    visit("floorRebuilding", scene.floorRebuilding);
    visit("sceneLock", scene.sceneLock);
    visit("attackKind", scene.attackKind);
    visit("attackJustDecided", scene.attackJustDecided);
    visit("pickUpByMenu", scene.pickUpByMenu);
    visit("hungerToggle", scene.hungerToggle);
    visit("attackFrames", scene.attackFrames);
    visit("facingButtonDown", scene.facingButtonDown);
    visit("trapTickDone", scene.trapTickDone);
    visit("suppressRepeat", scene.suppressRepeat);
    visit("stayDecided", scene.stayDecided);
}

// A linear search by pointer, so the result is a position and not a lasting identity: when an
// actor leaves the list, those behind it move down by one. An actor that retire has taken off the
// floor gives -1, just like a null handle.
int indexOf(const Hud& hud, const Enemy* actor) {
    if (!actor) return -1;
    for (size_t i = 0; i < hud.floorMonsters.size(); ++i)
        if (hud.floorMonsters.at(i) == actor) return static_cast<int>(i);
    return -1;
}

// The catalogue's visitor fills in the actor's data fields. z, visible and position are then read
// from the scene node, so they show how the actor is drawn at this moment.
json actorJson(const Enemy* unit) {
    json j = json::object();
    catalogue::visitEnemyFields(*unit, dump::FieldWriter{j});
    j["z"] = unit->getLocalZOrder();
    j["visible"] = unit->isVisible();
    j["position"] = dump::fieldJson(unit->getPosition());
    return j;
}

// Calls itself for the contents, so an item inside a pot is written with its own potContents in
// turn. The nesting ends at an item that holds nothing, which gets an empty array. This relies on
// no pot holding itself, directly or through another.
json itemJson(const Item* item) {
    json j = json::object();
    catalogue::visitItemFields(*item, dump::FieldWriter{j});
    json inside = json::array();
    for (const Item* content : item->potContents) inside.push_back(itemJson(content));
    j["potContents"] = std::move(inside);
    return j;
}

// The list's elements must be pointers, since each is handed to entry as one. Starting from an
// explicit array makes an empty list come out as [] and not as null.
template <class T, class F>
json listOf(const T& list, F entry) {
    json out = json::array();
    for (const auto* e : list) out.push_back(entry(e));
    return out;
}

json turnSection() {
    GameScene* scene = GameScene::running();
    const Hud* hud = Hud::hud_Singleton;
    // Outside a running scene the whole section is a JSON null, so a reader must check for that
    // before looking up a field.
    if (!scene || !hud) return nullptr;
    json j = json::object();
    visitTurnFields(*scene, dump::FieldWriter{j});
    // The rectangle and the handles below are written by hand and are not in visitTurnFields, so
    // setTurn finds no field of these names and refuses them.
    const engine::Rect& r = scene->impactRoom;
    j["impactRoom"] = json::array({r.origin.x, r.origin.y, r.size.width, r.size.height});
    j["player"] = indexOf(*hud, scene->player);
    j["chaseTarget"] = indexOf(*hud, scene->chaseTarget);
    j["actingUnit"] = indexOf(*hud, scene->actingUnit);
    j["actionTarget"] = indexOf(*hud, scene->actionTarget);
    json targets = json::array();
    // A target that is no longer on the floor stays in the array as -1, so the remaining targets
    // keep their places.
    for (const ActorHandle& h : scene->areaTargets) targets.push_back(indexOf(*hud, h));
    j["areaTargets"] = std::move(targets);
    j["turnHeld"] = scene->turnHeld();
    json live = json::array();
    // framesLeft is the due frame less the current one, at 60 frames a second: a wait of 25
    // hundredths shows 15 right after it is scheduled. The difference is signed, so a continuation
    // past its due frame shows a negative number.
    for (const auto& [name, due] : scene->liveContinuationsDue())
        live.push_back({{"name", name}, {"framesLeft", due}});
    j["liveContinuations"] = std::move(live);
    // Counts the actors already out of floorMonsters whose nodes are kept until flushRetired finds
    // their attack timers finished.
    j["retiring"] = scene->retiredActors().size();
    const platform::DrawCounts draws = platform::drawCounts();
    j["draws"] = {{"uniform", draws.uniform}, {"twister", draws.twister}, {"device", draws.device}};
    // These four belong to the Hud and not to the scene, so they too can be read here but not set
    // through this section.
    j["turnCounter"] = hud->turnCounter;
    j["inputWait"] = hud->inputWait;
    j["uiMode"] = hud->uiMode;
    j["menuState"] = hud->menuState;
    j["actors"] = listOf(hud->floorMonsters, actorJson);
    j["floorItems"] = listOf(hud->floorItems, itemJson);
    j["pouch"] = listOf(hud->pouch, itemJson);
    j["turnStarts"] = scene->trace.starts();
    j["turnEnds"] = scene->trace.ends();
    j["attackEnds"] = scene->trace.attackEnds();
    json events = json::array();
    for (const TurnEvent& e : scene->trace.events()) events.push_back({{"frame", e.frame}, {"what", e.what}});
    j["events"] = std::move(events);
    return j;
}

// Takes either FIELD alone, for a field of visitTurnFields, or actors/INDEX/FIELD. The result is
// true when the name was found and the setter accepted the value.
bool setTurn(const std::vector<std::string>& path, const json& value, std::string& error) {
    GameScene* scene = GameScene::running();
    Hud* hud = Hud::hud_Singleton;
    if (!scene || !hud) {
        error = "set /turn needs a dungeon or town scene";
        return false;
    }
    if (path[0] == "actors") {
        char* end = nullptr;
        // The index is parsed only when the path has three parts. Otherwise end stays null, and
        // the size test that opens the next condition must come first to keep *end from being
        // read.
        const long n = path.size() == 3 ? std::strtol(path[1].c_str(), &end, 10) : -1;
        // An empty index is refused separately because strtol leaves end at its terminator, which
        // would pass as a complete number 0. Trailing characters, as in "3x", fail on *end, and a
        // number too large for a long is clamped by strtol and then fails the range test.
        if (path.size() != 3 || path[1].empty() || *end != '\0' || n < 0 ||
            static_cast<size_t>(n) >= hud->floorMonsters.size()) {
            error = "set needs /turn/actors/INDEX/FIELD with an actor of the list";
            return false;
        }
        dump::FieldSetter setter{path[2], value, error};
        catalogue::visitEnemyFields(*hud->floorMonsters.at(static_cast<size_t>(n)), setter);
        if (!setter.found) error = "no field " + path[2];
        return setter.found && setter.ok;
    }
    dump::FieldSetter setter{path[0], value, error};
    // A longer path that does not begin with actors skips the visit, leaves found false and gets
    // the same error as an unknown name.
    if (path.size() == 1) visitTurnFields(*scene, setter);
    if (!setter.found) error = "no settable field " + path[0] + " in the turn section";
    return setter.found && setter.ok;
}

}  // namespace

// Both halves are registered under the same name, so that `set /turn/...` reaches the section the
// dump shows as "turn".
void registerTurnSection() {
    dump::registerDumpSection("turn", turnSection);
    dump::registerSetSection("turn", setTurn);
}
