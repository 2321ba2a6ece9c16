#pragma once
// The companion screens on the play floor or in the town: companions put in
// the roster by hand, those that follow put beside the hero as a town gate
// would, and the windows read back by their tags.

#include <algorithm>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "catalogue/Enemy.h"
#include "engine/Sprite.h"

namespace menutest {

class CompanionFixture : public MenuFixture {
protected:
    // A companion appended to the roster: `tag` 0 stays behind, any other
    // says it follows. Its stored figures are the same for every kind.
    static void store(int kind, int tag, int special = 0) {
        std::vector<Record4>& r = hud().companionRecords;
        r.push_back({0, static_cast<float>(kind), static_cast<float>(tag), static_cast<float>(special)});
        r.push_back({0, 1, 9, 13});
        r.push_back({40, 12, 0, 55});
    }
    // The roster companion of record row `index` on the floor beside the hero.
    static Enemy* follow(int index) {
        scene().makeFriend(index, true);
        return hud().floorMonsters.back();
    }
    // The list opened from the map with row `row` of page `page` under its cursor.
    void listAt(int page, int row) {
        run({"press 18"});
        for (int p = 0; p < page; ++p) run({"press 4"});
        for (int r = 0; r < row; ++r) run({"press 6"});
    }
    static engine::Node* list() { return hud().menuWindow; }
    static engine::Node* subMenu() { return hud().subMenuWindow; }
    static engine::Node* status() { return hud().infoWindow; }
    // The captions of the sub-menu's rows, top down.
    static std::vector<std::string> subMenuRows() {
        std::vector<std::string> keys;
        for (int k = 0; k < 3; ++k) {
            if (const engine::Node* row = subMenu() ? subMenu()->getChildByTag(100 + k) : nullptr) {
                keys.push_back(row->getName());
            }
        }
        return keys;
    }
    // The children of `node` showing `frame`.
    static int spritesShowing(const engine::Node* node, const std::string& frame) {
        if (!node) return 0;
        int n = 0;
        for (const engine::Node* child : node->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            if (sprite && sprite->getSpriteFrameName() == frame) ++n;
        }
        return n;
    }
    // The line reached the message window: shown now, waiting, or kept.
    static bool said(const std::string& text) {
        auto has = [&](const std::vector<std::string>& lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.find(text) != std::string::npos; });
        };
        const bool shown =
            hud().messageLabel && hud().messageLabel->getString().find(text) != std::string::npos;
        return shown || has(hud().messageHistory) || has(hud().messageQueue);
    }
    // The tags of the companions on the floor (townsfolk carry none).
    static std::vector<int> tagsOnFloor() {
        std::vector<int> tags;
        for (size_t i = 1; i < hud().floorMonsters.size(); ++i) {
            if (const int tag = hud().floorMonsters.at(i)->friendTag) tags.push_back(tag);
        }
        return tags;
    }
    static std::vector<int> recordTags() {
        std::vector<int> tags;
        for (size_t i = 0; i < hud().companionRecords.size(); i += 3) {
            tags.push_back(static_cast<int>(hud().companionRecords[i].z));
        }
        return tags;
    }
};

}  // namespace menutest
