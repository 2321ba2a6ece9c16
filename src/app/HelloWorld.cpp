/*
 * Builds the title screen, switches save slots and hands over to the game scene. init lays out the
 * caption, menu and icons over the map. The menu opens a save popup or starts play, and the
 * popup's repair entry leads through tapKikan's steps to repairFloorState. One popup is open at a
 * time, held in titlePopup, and titleMenu stays hidden until it closes. The slot number and its
 * file prefix live in the shared Hud, so changeSave must keep the two in step.
 */
#include "app/HelloWorld.h"

#include <cstdio>
#include <iterator>
#include <list>

#include "app/GameGlobals.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "engine/Value.h"
#include "hud/Dump.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "hud/SaveFiles.h"
#include "map/MapTile.h"
#include "map/SaveRecords.h"
#include "platform/JNICall.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::MenuItemLabel;
using engine::Vec2;

int saveTime = 0;
bool isStart = false;
bool isLoadFirst = false;

namespace {

constexpr const char* kFont = "PixelMplus12-Regular.ttf";
constexpr float W = engine::kDesignWidth;
constexpr float H = engine::kDesignHeight;
constexpr float kPopupWidth = 560;
constexpr float kPopupHeight = 600;
const Color3B kOrange(255, 127, 0);

Label* titleLabel(const std::string& text, float size, Vec2 anchor) {
    Label* label = Label::createWithTTF(text, kFont, size);
    label->setAnchorPoint(anchor);
    label->setHorizontalAlignment(engine::TextHAlignment::Left);
    label->setVerticalAlignment(engine::TextVAlignment::Top);
    return label;
}

// Returns the label it was given, as withShadow does, so the calls can be nested while building.
Label* withOutline(Label* label, int width) {
    label->enableOutline(Color4B(0, 0, 0, 255), width);
    return label;
}

Label* withShadow(Label* label) {
    label->enableShadow(Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    return label;
}

}  // namespace

// If the layer cannot be made, the scene comes back empty rather than null.
engine::Scene* HelloWorld::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (HelloWorld* layer = HelloWorld::create()) scene->addChild(layer);
    return scene;
}

namespace {

// The texts of a popup's shown labels and menu entries, in drawing order.
void popupTexts(const engine::Node* node, nlohmann::json& texts, nlohmann::json& entries) {
    // A hidden node drops its whole subtree, so the next entry hidden at the repair's last step is
    // not reported.
    if (!node->isVisible()) return;
    if (const auto* entry = dynamic_cast<const MenuItemLabel*>(node)) {
        if (entry->getLabel()) entries.push_back(entry->getLabel()->getString());
        // Stops here so that an entry's own label is not listed among the texts as well.
        return;
    }
    if (const auto* label = dynamic_cast<const Label*>(node)) texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren()) popupTexts(child, texts, entries);
}

// The dump's dialog on the title: its open popup, null when none.
nlohmann::json titlePopupDump() {
    const engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene) return nullptr;
    for (const engine::Node* child : scene->getChildren()) {
        const auto* title = dynamic_cast<const HelloWorld*>(child);
        // Relies on titlePopup being null whenever no popup is open, which is why the callbacks
        // that remove one also reset the pointer.
        if (!title || !title->titlePopup || !dump::shownOnScreen(title->titlePopup)) continue;
        nlohmann::json texts = nlohmann::json::array();
        nlohmann::json entries = nlohmann::json::array();
        popupTexts(title->titlePopup, texts, entries);
        return {{"screen", "title"}, {"texts", std::move(texts)}, {"entries", std::move(entries)}};
    }
    return nullptr;
}

}  // namespace

HelloWorld* HelloWorld::create() {
    auto* layer = new HelloWorld();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The caller gets no reference of its own; adding the layer to a scene is what keeps it alive.
    layer->autorelease();
    return layer;
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    dump::setScreenPopup(titlePopupDump);
    // Each visit to the title resets this, which lets tapStart work again.
    isStart = false;

    if (!isLoadFirst) {
        isLoadFirst = true;
        engine::Sprite* splash = engine::Sprite::create("launch_title_p.png");
        splash->setPosition(W / 2, H / 2);
        addChild(splash, 10);
        // The tint takes 1.0 s, then fade and growth run together for 0.3 s, so the splash removes
        // itself at 1.3 s. The texture clean-up below waits 1.4 s, because earlier the picture
        // would still be in use.
        splash->runAction(engine::Sequence::create(
            engine::TintTo::create(1.0f, 255, 40, 255),
            engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.3f, 1.5f)),
            engine::RemoveSelf::create(true)));
        // The splash's picture is not kept once the splash is gone.
        runAction(engine::Sequence::create(
            engine::DelayTime::create(1.4f),
            engine::CallFunc::create([] { engine::TextureCache::getInstance().removeUnusedTextures(); })));
        // Must be loaded before the hero and save icon further down, which are made from frame
        // names.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("_sheet_Zentharo.plist",
                                                                        "_sheet_Zentharo.png");
        Hud::getInstance();
    }

    Label* version = withShadow(titleLabel("v6", 26, Vec2(1, 0)));
    // Below the title's popups (their frame reaches x 604 from y 196 up), not half under their edge.
    version->setPosition(W - 10, 150);
    addChild(version, 1);

    if (engine::TileMap* map = engine::TileMap::create("map_title_2_jp.tmx")) {
        map->setPosition(0, -20);
        addChild(map, 0);
    }

    saveCaption = withOutline(titleLabel("", 32, Vec2(0, 0.5f)), 4);
    saveCaption->setOpacity(150);
    saveCaption->setColor(kOrange);
    saveCaption->setPosition(W / 2 - 150, H / 2 + 46);
    addChild(saveCaption, 1);
    // Called once the caption exists, since it fills in the text that was left empty above.
    changeSave();

    auto* saveEntry = MenuItemLabel::create(withOutline(titleLabel(LocalizedString("word_194"), 60, Vec2(0, 0.5f)), 6),
                                            [this](engine::Ref*) { tapBtnSaveOpen(); });
    saveEntry->setAnchorPoint(Vec2(0, 0.5f));
    saveEntry->setPosition(W / 2 - 150, H / 2 - 140);
    auto* startEntry = MenuItemLabel::create(withOutline(titleLabel(LocalizedString("word_192"), 60, Vec2(0, 0.5f)), 6),
                                             [this](engine::Ref*) { tapStart(); });
    startEntry->setAnchorPoint(Vec2(0, 0.5f));
    startEntry->setPosition(W / 2 - 150, H / 2 - 15);
    titleMenu = engine::Menu::create(saveEntry, startEntry);
    titleMenu->setPosition(0, 0);
    addChild(titleMenu, 0);

    // Starts on a blank frame; the animation below supplies the pictures, going back through the
    // second so that the movement swings to and fro.
    engine::Sprite* hero = engine::Sprite::createWithSpriteFrameName("empty.png");
    hero->setPosition(startEntry->getPosition() + Vec2(-50, 0));
    hero->setScale(2.5f);
    hero->setAliased(true);
    addChild(hero);
    Hud::getInstance()->animeSprite(hero, {"obj_000_6_1.png", "obj_000_6_2.png", "obj_000_6_3.png", "obj_000_6_2.png"},
                                    0.13f, -1);

    engine::Sprite* saveIcon = engine::Sprite::createWithSpriteFrameName("group_10.png");
    saveIcon->setPosition(saveEntry->getPosition() + Vec2(-50, -5));
    saveIcon->setScale(2.5f);
    saveIcon->setAliased(true);
    addChild(saveIcon);
    return true;
}

// Brings the Hud in line with setSaveNum: 0, 1 and 2 stand for S1, S2 and S3, and anything higher
// wraps to 0. If the prefix already fits, nothing is loaded and only the caption is refreshed.
void HelloWorld::changeSave() {
    Hud* hud = Hud::getInstance();
    if (hud->setSaveNum > 2) hud->setSaveNum = 0;
    std::string prefix = hud->setSaveNum == 1 ? "S2" : hud->setSaveNum == 2 ? "S3" : "S1";
    if (prefix != hud->saveSlotPrefix) {
        // The user file was first read from slot 1; a run in another slot must
        // carry that slot's own counters, not slot 1's.
        int slot = hud->setSaveNum;
        // The prefix is set before loadFirst so that the load uses the new slot. The number is put
        // back afterwards in case the load brought in another.
        hud->saveSlotPrefix = prefix;
        hud->loadFirst();
        hud->setSaveNum = slot;
        applySlotSettings();
    }
    // Slots count from 0 inside and from 1 on screen, so slot 2 is shown as 3.
    if (saveCaption) saveCaption->setString(textf("text_256", hud->setSaveNum + 1));
}

void HelloWorld::applySlotSettings() {
    // The screen shows what the slot's file holds: the pad is laid out again
    // for its pad settings, and its window colour and volumes take effect.
    Hud* hud = Hud::getInstance();
    if (hud->padPanel) {
        for (int position = 1; position <= kPadButtonCount; ++position) {
            // The buttons carry the tags 1 to kPadButtonCount; without removing them first,
            // padButtonsMake would add a second set on top.
            hud->padPanel->removeChildByTag(position, true);
        }
        hud->padButtonsMake();
    }
    hud->hudMakeReSet();
}

// Serves both the save popup and the repair steps, because it closes whichever popup titlePopup
// holds when tapped. With a popup of 560 by 600 it sits at x 430, y 70, opposite the next entry at
// x 130.
MenuItemLabel* HelloWorld::makeCloseEntry() {
    auto* close = MenuItemLabel::create(withOutline(titleLabel(LocalizedString("word_9"), 60, Vec2(0.5f, 0.5f)), 6),
                                        [this](engine::Ref*) {
                                            Hud::getInstance()->soundEffect("se_closes_1.wav");
                                            titleMenu->setVisible(true);
                                            titlePopup->removeFromParentAndCleanup(true);
                                            titlePopup = nullptr;
                                        });
    close->setAnchorPoint(Vec2(0.5f, 0.5f));
    close->setPosition(kPopupWidth / 2 + 150, kPopupHeight / 2 - 230);
    return close;
}

// The layer owns the popup through addChild, and titlePopup only points to it. An earlier popup
// must be removed before this call, since its pointer is overwritten here.
engine::ColorLayer* HelloWorld::makePopup() {
    titlePopup = engine::ColorLayer::create(Color4B(0, 0, 0, 255), kPopupWidth, kPopupHeight);
    titlePopup->setPosition(40, 200);
    addChild(titlePopup, 1, 1);
    Hud::getInstance()->textBoxWaku(titlePopup);
    return titlePopup;
}

void HelloWorld::tapBtnSaveOpen() {
    Hud* hud = Hud::getInstance();
    // Hidden so that the entries beneath cannot be tapped through the popup; the close entry shows
    // the menu again.
    titleMenu->setVisible(false);
    hud->soundEffect("se_select_3.wav");
    engine::ColorLayer* popup = makePopup();

    Label* caption = withShadow(titleLabel(saveCaption->getString(), 60, Vec2(0, 0)));
    caption->setColor(kOrange);
    caption->setPosition(50, kPopupHeight - 90);
    popup->addChild(caption, 1, 1);

    // Shared by the first two entries, which do no more than play a sound and show a message box.
    auto notice = [](engine::Ref*) {
        Hud::getInstance()->soundEffect("se_select_4.wav");
        engine::showMessageBox(LocalizedString("kari_1"), LocalizedString("kari_2"));
    };
    auto entry = [](const char* key, float y, MenuItemLabel::Callback cb) {
        auto* item = MenuItemLabel::create(withOutline(titleLabel(LocalizedString(key), 44, Vec2(0, 0.5f)), 6), cb);
        item->setAnchorPoint(Vec2(0, 0.5f));
        item->setPosition(30, y);
        return item;
    };
    auto* first = entry("text_358", kPopupHeight - 190, notice);
    auto* second = entry("text_360", kPopupHeight - 290, notice);
    auto* repair = entry("text_359", kPopupHeight - 390, [this](engine::Ref*) {
        Hud::getInstance()->soundEffect("se_select_4.wav");
        // Holds the layer until the callback ends, while the popup containing the tapped entry is
        // taken down.
        engine::RefPtr<HelloWorld> keep(this);
        titlePopup->removeFromParentAndCleanup(true);
        titlePopup = nullptr;
        // tapKikan counts up before it shows anything, so 0 here makes it open on step 1.
        repairStep = 0;
        tapKikan();
    });
    MenuItemLabel* close = makeCloseEntry();
    engine::Menu* menu = engine::Menu::create(first, second, repair, close);
    menu->setPosition(0, 0);
    popup->addChild(menu);
}

// Shows one repair step per call in a fresh popup; the old one must already be gone. Steps 1 to 3
// only show text, so the repair runs after next has been tapped three times, and closing before
// that changes nothing.
void HelloWorld::tapKikan() {
    ++repairStep;
    engine::ColorLayer* popup = makePopup();
    std::string text;
    switch (repairStep) {
        case 1: text = LocalizedString("text_151"); break;
        case 2: text = LocalizedString("text_150"); break;
        case 3: text = LocalizedString("text_152"); break;
        case 4:
            repairFloorState();
            text = LocalizedString("text_361");
            break;
        default: break;
    }
    Label* message = withShadow(titleLabel(text, 30, Vec2(0, 0)));
    message->setLineSpacing(10);
    message->setPosition(30, kPopupHeight - 190);
    popup->addChild(message, 1, 1);

    auto* next = MenuItemLabel::create(withOutline(titleLabel(LocalizedString("word_244"), 44, Vec2(0.5f, 0.5f)), 6),
                                       [this](engine::Ref*) {
                                           Hud::getInstance()->soundEffect("se_select_4.wav");
                                           engine::RefPtr<HelloWorld> keep(this);
                                           titlePopup->removeFromParentAndCleanup(true);
                                           titlePopup = nullptr;
                                           tapKikan();
                                       });
    next->setAnchorPoint(Vec2(0.5f, 0.5f));
    next->setPosition(kPopupWidth / 2 - 150, kPopupHeight / 2 - 230);
    MenuItemLabel* close = makeCloseEntry();
    engine::Menu* menu = engine::Menu::create(next, close);
    menu->setPosition(0, 0);
    popup->addChild(menu);

    // After the repair the next entry is disabled and hidden, leaving close as the way out.
    // Choosing repair again starts over from 0.
    if (repairStep > 3) {
        repairStep = 40;
        next->setEnabled(false);
        next->setVisible(false);
    }
}

// Rebuilds the floor records from the slot's file, then overwrites the fields that say where the
// player is, so the next start leads to the town.
void HelloWorld::repairFloorState() {
    Hud* hud = Hud::getInstance();
    hud->floorStateRecords.clear();
    const char* fileKey = savefiles::kVecListFiles[0];
    // A damaged file is set aside first, so the repair never silently replaces it.
    bool writable = true;
    // If writable comes back false, the records in memory are still repaired but the file is left
    // alone.
    engine::ValueMap stored = hud->saveFileRead(fileKey, true, &writable);
    for (size_t i = 0; i < stored.size(); ++i) {
        // Records are stored under their index as text. A missing one becomes an empty record, so
        // that those after it keep their positions.
        auto it = stored.find(std::to_string(i));
        hud->floorStateRecords.push_back(it == stored.end() ? Record4{} : runsave::recordFromText(it->second.asString()));
    }
    while (hud->floorStateRecords.size() < 7) hud->floorStateRecords.push_back(Record4{});
    // Indexes 4 and 6 exist even when the file was empty, because the list was padded to seven
    // above.
    hud->floorStateRecords[4].x = 0;  // dungeon 0: the town
    hud->floorStateRecords[4].y = 0;  // town 0
    hud->floorStateRecords[6].x = 1;  // the pouch goes to resale at the next town build
    // Through the map layer's writer, so the save record learns of the change.
    if (writable) MapTile::saveMap1(hud->floorStateRecords, {}, fileKey);
}

void HelloWorld::webViewKill() { JNICall::iconADstop(); }

void HelloWorld::tapStart() {
    // The change of scene takes a second, during which the entry could be tapped again; the flag
    // keeps a second game scene from being made.
    if (isStart) return;
    // Set before the game scene is created, because the run save does nothing while it is false.
    isStart = true;
    webViewKill();
    Hud* hud = Hud::getInstance();
    hud->scheduleUpdate();
    hud->uiMode = UiMode::Free;
    hud->soundEffect("se_enter.wav");
    engine::Director::getInstance().replaceScene(
        engine::TransitionTileSweep::create(1.0f, GameScene::createScene()));
}
