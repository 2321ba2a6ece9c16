#pragma once
// The settings window open on the play floor, with the ways a player reaches
// a row: pages by right, rows by down, editing by confirm.

#include <string>

#include "MenuFixture.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "hud/SaveFiles.h"
#include "engine/TileMap.h"
#include "map/MapTile.h"

namespace menutest {

class SettingsFixture : public MenuFixture {
protected:
    // The main menu's first row.
    void openSettings() {
        if (!h) onPlayFloor();
        run({"press 15", "press 10"});
    }
    void toPage(int page) {
        for (int i = 0; i < 6 && hud().pageIndex != page; ++i) h->press(4);
    }
    void toRow(int row) {
        for (int i = 0; i < 8 && hud().cursorIndex != row; ++i) h->press(6);
    }
    // Confirm on the row, from the list.
    void editRow(int page, int row) {
        toPage(page);
        toRow(row);
        h->press(10);
    }
    void steps(int button, int times) {
        for (int i = 0; i < times; ++i) h->press(button);
    }

    static std::string caption(int row) { return textIn(hud().menuWindow, 100 + row); }
    static std::string value(int row) { return textIn(hud().menuWindow, 110 + row); }
    static engine::Label* valueLabel(int row) { return labelIn(hud().menuWindow, 110 + row); }
    static engine::Node* pageBox() {
        return hud().menuBackLayer ? hud().menuBackLayer->getChildByTag(2) : nullptr;
    }
    static std::string pageText() { return textIn(pageBox(), 2); }
    static std::string message() { return hud().messageLabel->getString(); }

    // What the user file holds under `key`, as text.
    std::string stored(const std::string& key) const {
        const engine::ValueMap map =
            engine::FileUtils::getInstance().getValueMapFromFile(h->savePath(savefiles::kUserFile).string());
        auto it = map.find(key);
        return it == map.end() ? std::string("<missing>") : it->second.asString();
    }
};

}  // namespace menutest
