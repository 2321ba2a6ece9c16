// The scene's touch handlers: the first finger presses the pad, every finger
// slides on it, and the end of any touch lets the pad go: the held map view,
// a rest, the swipes of the lists and keyboards, the facing mode and the dash
// toggle of the facing button.

#include "catalogue/Enemy.h"
#include "engine/TileMap.h"
#include "engine/Touch.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "scene/TouchRules.h"

namespace {

constexpr int kFirstFinger = 0;
// The quick selectors' list inside goldWindow.
constexpr int kShotListTag = 1;

void endMapView(GameScene& scene, Hud& hud) {
    hud.uiMode = UiMode::Free;
    MapTile* map = scene.mapLayer;
    if (!map) return;
    map->mapView(false, false);
    if (map->hudMap) map->hudMap->setScale(hud.mapScale());
    if (map->playerActor) map->updateBack(PixelPos(map->playerActor->getPosition()), false);
    map->updateClipper(false);
}

void endFacingFromList(GameScene& scene, Hud& hud) {
    hud.uiMode = scene.savedUiMode;
    scene.playerYajirusi(false, 0);
    if (hud.itemWindowLayer) hud.itemWindowLayer->setVisible(true);
    if (!hud.padPanel) return;
    for (int d = 1; d <= 7; d += 2) {
        if (engine::Node* button = hud.padPanel->getChildByTag(d)) button->setVisible(false);
    }
}

void pouchListSwipe(Hud& hud, engine::Vec2 delta) {
    switch (touchrules::pouchListSwipe(delta)) {
        case touchrules::ListSwipe::Up: hud.keyboardOpenSC(); break;
        case touchrules::ListSwipe::Down:
            hud.itemListPage = 1;
            hud.pouchSelect(4, true);
            hud.pouchSelect(2, false);
            // A short page leaves the cursor below its last row.
            if (hud.itemListWindow && !hud.itemListWindow->getChildByTag(hud.itemListRow + 100)) {
                hud.pouchSelect(8, false);
                hud.pouchSelect(2, false);
            }
            break;
        case touchrules::ListSwipe::Sideways:
            if (hud.footItemIndex >= 0) {
                hud.itemListPage = 2;
                hud.pouchSelect(4, true);
            }
            break;
        case touchrules::ListSwipe::None: break;
    }
}

void subMenuSwipe(GameScene& scene, Hud& hud, engine::Vec2 delta) {
    if (hud.auxValue == 0 || hud.setPutSC == 0 || !touchrules::subMenuPutSwipe(delta)) return;
    if (scene.mapLayer && scene.mapLayer->hudMap) scene.mapLayer->hudMap->setVisible(true);
    hud.pouchSubClose(false);
    hud.pouchClose();
    hud.uiMode = UiMode::PutDown;
    scene.playerPut();
}

// The shot choice ends with the finger, and its list goes with it.
void endShotChoice(Hud& hud) {
    hud.menuState = MenuState::None;
    hud.uiMode = UiMode::Free;
    engine::ColorLayer* window = hud.goldWindow;
    if (!window) return;
    while (window->getChildByTag(kShotListTag)) window->removeChildByTag(kShotListTag);
    window->setVisible(false);
    window->changeWidthAndHeight(Hud::kGoldWindowWidth, Hud::kGoldWindowHeight);
}

// What the lifted finger ends in each mode. A cancelled touch was no gesture:
// it ends the modes that live only while the finger is down, and types,
// swipes and toggles nothing.
void releaseByMode(GameScene& scene, Hud& hud, engine::Vec2 releasePoint, bool cancelled) {
    const engine::Vec2 delta = releasePoint - scene.touchStartPoint;
    const bool started = scene.touchStartPoint != engine::Vec2();
    switch (hud.uiMode) {
        case UiMode::Facing:
            hud.uiMode = UiMode::Free;
            scene.playerYajirusi(false, 0);
            break;
        case UiMode::FacingHeld: endFacingFromList(scene, hud); break;
        case UiMode::ItemList:
            if (!started) break;
            if (!cancelled) pouchListSwipe(hud, delta);
            scene.touchStartPoint = engine::Vec2();
            break;
        case UiMode::FootItemMenu:
            if (!cancelled) subMenuSwipe(scene, hud, delta);
            scene.touchStartPoint = engine::Vec2();
            break;
        case UiMode::NameKeyboard:
        case UiMode::KeyboardShotSlot:
            if (scene.touchStartPoint.y == 0) break;
            if (!cancelled && touchrules::keyboardSwipeUp(delta)) hud.keyboardDaku(false, true, false);
            if (!cancelled && touchrules::keyboardSwipeDown(delta)) hud.keyboardDaku(true, true, false);
            scene.touchStartPoint = engine::Vec2();
            break;
        case UiMode::WandArrowSelector: endShotChoice(hud); break;
        case UiMode::FlickKeyboard:
        case UiMode::FlickKeyboardShotSlot:
            if (cancelled) {
                hud.keyboardTouchReset();
            } else {
                hud.keybordFrickInput(0, releasePoint);
            }
            break;
        default: break;
    }
}

void letGo(GameScene& scene, engine::Vec2 releasePoint, bool cancelled) {
    Hud& hud = *Hud::getInstance();
    scene.facingButtonDown = false;
    if (hud.uiMode == UiMode::MapOverview) endMapView(scene, hud);
    scene.playerRestStop();
    hud.keyRepeatVertical = 0;
    hud.keyRepeatHorizontal = 0;
    if (scene.inputLocked) return;
    releaseByMode(scene, hud, releasePoint, cancelled);
    if (!cancelled && scene.touchedButton == static_cast<int>(PadButton::Centre)) {
        if (hud.uiMode == UiMode::Free) {
            scene.playerYajirusi(false, 0);
            scene.playerDashChange();
        } else if (hud.uiMode == UiMode::TurnRunning) {
            scene.dashTogglePending = true;
        }
    }
    scene.touchedButton = 0;
    scene.heldCommand = 0;
    scene.changeBtn(engine::Vec2(), 2);
}

}  // namespace

bool GameScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Claimed whatever happens, so its moves and its end come here too.
    if (inputLocked || !touch || touch->getId() != kFirstFinger) return true;
    changeBtn(touch->getLocation(), 0);
    return true;
}

void GameScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (inputLocked || !touch) return;
    changeBtn(touch->getLocation(), 1);
}

void GameScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
    letGo(*this, touch ? touch->getLocation() : engine::Vec2(), false);
}

void GameScene::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    letGo(*this, touch ? touch->getLocation() : engine::Vec2(), true);
}
