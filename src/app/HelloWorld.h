#pragma once
// The title scene: the first scene of every launch and the one the player
// returns to from the dungeon. It shows the title map, the save slot, a start
// entry and a save menu whose repair sends a saved run back to the town.

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"

class HelloWorld : public engine::Layer {
public:
    static engine::Scene* createScene();
    static HelloWorld* create();
    bool init() override;

    // Applies the stored slot number to the save-file prefix and the caption.
    void changeSave();
    void tapBtnSaveOpen();
    // The next step of the repair dialog; step 4 repairs.
    void tapKikan();
    void webViewKill();
    // The start entry: once per title visit.
    void tapStart();

    const char* typeName() const override { return "HelloWorld"; }

    engine::Label* saveCaption = nullptr;
    engine::Menu* titleMenu = nullptr;
    engine::ColorLayer* titlePopup = nullptr;
    int repairStep = 0;

private:
    HelloWorld() = default;
    // The floor state rows rewritten so that the next start builds town 0.
    void repairFloorState();
    engine::ColorLayer* makePopup();
    // After the title read another slot's user file.
    void applySlotSettings();
    // The popups' close entry: back to the title menu.
    engine::MenuItemLabel* makeCloseEntry();
};
