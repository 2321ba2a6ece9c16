// The pieces every turn operation leans on: the named, counted continuations,
// taking actors off the floor without disturbing the loops that walk them, and
// the hold a trap or effect puts on the turn while its own animation runs.

#include <algorithm>
#include <cassert>
#include <cmath>

#include <nlohmann/json.hpp>

#include "catalogue/Enemy.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Dump.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/TurnDump.h"

GameScene::Continuation::~Continuation() {
    // A scene that ends (the app closing or starting again, a script's end)
    // takes its pending steps with it; only a step lost while play goes on
    // is worth a line.
    if (!fired && GameScene::running()) engine::logWarn("GameScene", "continuation " + name + " dropped before it fired");
    if (owner) owner->forgetContinuation(this);
}

void GameScene::forgetContinuation(Continuation* token) {
    std::erase(continuations_, token);
    token->owner = nullptr;
}

void GameScene::schedule(engine::Node* node, const std::string& name, float seconds, std::function<void()> fn,
                         bool counted) {
    if (!node) node = this;
    if (!counted) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                                 engine::CallFunc::create(std::move(fn))));
        return;
    }
    auto token = std::make_shared<Continuation>();
    token->name = name;
    token->dueFrame = engine::Director::getInstance().getTotalFrames() +
                      static_cast<unsigned long long>(std::lround(std::max(seconds, 0.0f) * 60.0f));
    token->owner = this;
    continuations_.push_back(token.get());
    assert(liveContinuations() <= 1 && "a turn has at most one live continuation");
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                             engine::CallFunc::create([this, token, fn = std::move(fn)] {
                                                 token->fired = true;
                                                 forgetContinuation(token.get());
                                                 trace.note(token->name);
                                                 fn();
                                             })));
}

void GameScene::after(const std::string& name, float seconds, std::function<void()> fn) {
    schedule(this, name, seconds, std::move(fn), true);
}

void GameScene::afterOn(engine::Node* node, const std::string& name, float seconds, std::function<void()> fn) {
    schedule(node, name, seconds, std::move(fn), true);
}

void GameScene::afterDraw(engine::Node* node, float seconds, std::function<void()> fn) {
    schedule(node, "", seconds, std::move(fn), false);
}

int GameScene::liveContinuations() const { return static_cast<int>(continuations_.size()); }

std::vector<std::string> GameScene::liveContinuationNames() const {
    std::vector<std::string> names;
    names.reserve(continuations_.size());
    for (const Continuation* c : continuations_) names.push_back(c->name);
    return names;
}

std::vector<std::pair<std::string, long long>> GameScene::liveContinuationsDue() const {
    const auto now = static_cast<long long>(engine::Director::getInstance().getTotalFrames());
    std::vector<std::pair<std::string, long long>> live;
    live.reserve(continuations_.size());
    for (const Continuation* c : continuations_)
        live.emplace_back(c->name, static_cast<long long>(c->dueFrame) - now);
    return live;
}

// --------------------------------------------------------------- retiring

void GameScene::retire(Enemy* actor) {
    if (!actor || actor->offFloor) return;
    Hud& hud = *Hud::getInstance();
    // The player leaves only through the death and floor flows.
    if (!hud.floorMonsters.empty() && hud.floorMonsters.at(0) == actor) return;
    actor->offFloor = true;
    actor->setVisible(false);
    if (mapLayer && mapLayer->hudEnemyLayer) mapLayer->hudEnemyLayer->removeTileAt(engine::Vec2(actor->tilePos.x, actor->tilePos.y));
    retired_.pushBack(actor);
    hud.floorMonsters.eraseObject(actor);
    // Monsters stop chasing a decoy that left the floor.
    if (chaseTarget.names(actor)) enemyReMigawari(false);
}

bool GameScene::attackTimersLive(const Enemy& actor) const {
    if (actor.attackMotion != 0) return true;
    if (actor.hitTimer == 0) return false;
    // A blow's countdown fires its end at -6 (from a negative start) or at
    // attackFrames + 5; a positive one never comes back to 0 by itself.
    if (actor.hitTimer < 0) return actor.hitTimer < -6;
    return actor.hitTimer < attackFrames + 5;
}

void GameScene::flushRetired() {
    for (size_t i = 0; i < retired_.size();) {
        Enemy* actor = retired_.at(i);
        if (attackTimersLive(*actor)) {
            ++i;
            continue;
        }
        actor->removeFromParent();
        retired_.erase(i);
    }
}

std::vector<ActorHandle> GameScene::actorsNow() const {
    const Hud& hud = *Hud::getInstance();
    std::vector<ActorHandle> actors;
    actors.reserve(hud.floorMonsters.size());
    for (Enemy* actor : hud.floorMonsters) actors.emplace_back(actor);
    return actors;
}

std::vector<engine::RefPtr<Enemy>> GameScene::animatedActors() const {
    const Hud& hud = *Hud::getInstance();
    std::vector<engine::RefPtr<Enemy>> actors;
    for (Enemy* actor : hud.floorMonsters) actors.emplace_back(actor);
    for (Enemy* actor : retired_) {
        if (attackTimersLive(*actor)) actors.emplace_back(actor);
    }
    return actors;
}

// ------------------------------------------------------------------ the hold

void GameScene::holdTurn() {
    waitHundredths = kHoldTurn;
    pendingContinuation = 0;
    continuationRecorded = false;
}

void GameScene::releaseHold(int hundredths) {
    const int continuation = pendingContinuation;
    pendingContinuation = 0;
    continuationRecorded = false;
    waitHundredths = hundredths == kHoldTurn ? 0 : hundredths;
    gameWait(continuation);
}

// ------------------------------------------------------------------ the dump

void GameScene::registerTurnDump() { registerTurnSection(); }
