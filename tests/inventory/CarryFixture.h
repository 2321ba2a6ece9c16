#pragma once
// A Hud with the hero on its floor and a pouch the test fills: the items
// the wearing, description and quick selector tests carry.

#include <initializer_list>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Audio.h"
#include "hud/HudFixture.h"

class CarryFixture : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        Hud& hud = makeHud();
        hud.inTown = false;
        hud.floorMonsters.pushBack(Enemy::createEnemy(0));
        engine::AudioEngine::getInstance().clearCalls();
    }
    Hud& hud() { return makeHud(); }
    Enemy& hero() { return *hud().floorMonsters.at(0); }
    // A known, uncursed item of `itemId`, worn or not, with these abilities in
    // its usable slots: the making rolls a hidden curse now and then, which
    // would hold the item on and leave a case to chance.
    static Item* item(int itemId, bool worn = false, std::initializer_list<int> abilities = {}) {
        Item* made = Item::createItem(itemId, engine::Vec2());
        made->identifyState = IdentifyState::Known;
        made->curseState = RevealState::None;
        made->isEquipped = worn;
        made->abilitySlotCount = static_cast<int>(abilities.size());
        int s = 0;
        for (int a : abilities) made->abilitySlots[s++] = a;
        return made;
    }
    Item* carry(Item* made) {
        hud().pouch.pushBack(made);
        return made;
    }
    // The pouch row of `made` selected, as the list and the accessory prompt leave it.
    void select(const Item* made) {
        for (size_t i = 0; i < hud().pouch.size(); ++i) {
            if (hud().pouch.at(i) != made) continue;
            hud().itemListPage = 1 + static_cast<int>(i) / 10;
            hud().itemListRow = static_cast<int>(i) % 10;
        }
    }
    static bool heard(const std::string& sound) {
        const auto& calls = engine::AudioEngine::getInstance().calls();
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(sound) != std::string::npos; });
    }
    bool said(const std::string& text) {
        const auto& h = hud().messageHistory;
        const auto& q = hud().messageQueue;
        return std::find(h.begin(), h.end(), text) != h.end() || std::find(q.begin(), q.end(), text) != q.end();
    }
};
