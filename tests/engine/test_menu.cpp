// Menus: which item a tap reaches (hidden and disabled ones never), taps that
// start or end elsewhere, and callbacks that tear the menu down.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

using namespace engine;

namespace {

using Phase = Director::TouchPhase;

// Goes from an in-memory image to a texture to a frame covering the whole of it, so the sprite
// measures exactly w by h and no picture file has to be found.
Sprite* solidSprite(int w, int h, Color4B colour) {
    auto image = std::make_shared<Image>(w, h, colour);
    Texture* texture = Texture::createWithImage(image);
    return Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, static_cast<float>(w),
                                                                            static_cast<float>(h))));
}

// Every test starts from this same scene and drives it through touch() or tap(). The item
// callbacks only append a name to fired_, so a test compares that list to learn which item fired,
// how often and in what order.
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        setLogQuiet(true);
        // The search paths belong to a singleton that outlives the test, so they are saved before
        // being replaced. The replacement must come before the labels below, which name their font
        // without a folder.
        saved_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({"/usr/share/fonts/opentype/mplus/"});

        scene_ = Scene::create();
        // Behind every menu: a full-screen listener that sees the touches no menu takes.
        auto* behind = Layer::create();
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so this counter moves once for each Began
        // that gets this far, and a whole tap adds 1, not 2.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++behindTouches_;
            return false;
        };
        behind->addTouchListener(listener);
        scene_->addChild(behind, -1);

        // "start": 5 characters at 32 points, 80 x 40, anchored at its left middle.
        startLabel_ = Label::createWithTTF("start", "Mplus1Code-Regular.otf", 32);
        auto* start = MenuItemLabel::create(startLabel_, [this](Ref*) { fired_.push_back("start"); });
        // With the anchor at the left middle, the box covers x 100 to 180 and y 480 to 520, and a
        // longer text extends it to the right only.
        start->setAnchorPoint(Vec2(0, 0.5f));
        start->setPosition(Vec2(100, 500));
        start_ = start;
        // The three sprites are the normal, pressed and disabled pictures, in that order; the
        // picture test reads the children by it.
        auto* button = MenuItemSprite::create(solidSprite(50, 50, {0, 0, 255, 255}),
                                              solidSprite(50, 50, {255, 0, 0, 255}),
                                              solidSprite(50, 50, {80, 80, 80, 255}),
                                              [this](Ref*) { fired_.push_back("button"); });
        button->setPosition(Vec2(300, 300));
        button_ = button;
        auto* off = MenuItemLabel::create(Label::createWithTTF("off", "Mplus1Code-Regular.otf", 32),
                                          [this](Ref*) { fired_.push_back("off"); });
        off->setPosition(Vec2(120, 300));
        off->setEnabled(false);
        auto* hidden = MenuItemLabel::create(Label::createWithTTF("hidden", "Mplus1Code-Regular.otf", 32),
                                             [this](Ref*) { fired_.push_back("hidden"); });
        hidden->setPosition(Vec2(120, 200));
        hidden->setVisible(false);
        menu_ = Menu::create(start, button, off, hidden);
        scene_->addChild(menu_);

        // The item itself stays visible and enabled here; only its menu is hidden, so checking the
        // item's own flag would not be enough.
        auto* hiddenMenuItem = MenuItemSprite::create(solidSprite(40, 40, {0, 255, 0, 255}), nullptr, nullptr,
                                                      [this](Ref*) { fired_.push_back("hidden menu"); });
        hiddenMenuItem->setPosition(Vec2(400, 700));
        auto* hiddenMenu = Menu::create(hiddenMenuItem);
        hiddenMenu->setVisible(false);
        scene_->addChild(hiddenMenu);

        // Here the hidden flag sits one level higher still: menu and item are both visible, and
        // only an ancestor of the menu is not.
        auto* popup = Node::create();
        popup->setVisible(false);
        auto* popupItem = MenuItemSprite::create(solidSprite(40, 40, {0, 255, 0, 255}), nullptr, nullptr,
                                                 [this](Ref*) { fired_.push_back("popup"); });
        popupItem->setPosition(Vec2(400, 900));
        popup->addChild(Menu::create(popupItem));
        scene_->addChild(popup);

        // One frame runs after the scene is handed over, so it has been through the main loop
        // before a test queues its first touch.
        Director::getInstance().runWithScene(scene_);
        frame();
    }
    void TearDown() override {
        Director::getInstance().reset();
        FileUtils::getInstance().setSearchPaths(saved_);
        setLogQuiet(false);
    }
    void frame() { Director::getInstance().mainLoop(false); }
    // Queueing alone delivers nothing; the frame that follows does, so the effects of a touch can
    // be checked as soon as this returns. The touch id is 0 throughout, as if one finger were
    // used.
    void touch(Phase phase, Vec2 p) {
        Director::getInstance().queueTouch(phase, 0, p);
        frame();
    }
    void tap(Vec2 p) {
        touch(Phase::Began, p);
        touch(Phase::Ended, p);
    }

    std::vector<std::string> saved_;
    // These references keep the nodes alive whatever the scene does with them, so a test that
    // wants them destroyed has to clear them itself.
    RefPtr<Scene> scene_;
    RefPtr<Menu> menu_;
    RefPtr<MenuItem> start_;
    RefPtr<MenuItemSprite> button_;
    RefPtr<Label> startLabel_;
    std::vector<std::string> fired_;
    int behindTouches_ = 0;
};

struct HitCase {
    const char* name;
    Vec2 point;
    const char* fires;  // nullptr: nothing, and the touch goes on to the nodes behind
};
// Edges count as inside. The sprite item is 50 wide around x 300, so it spans 275 to 325: a tap at
// 325 hits and one at 326 misses. The label item's top edge is at 520, so 521 misses.
constexpr HitCase kHits[] = {
    {"inside the label item", {140, 500}, "start"},
    {"on the label item's bottom-left corner", {100, 480}, "start"},
    {"on the label item's top-right corner", {180, 520}, "start"},
    {"left of the label item", {99, 500}, nullptr},
    {"above the label item", {140, 521}, nullptr},
    {"inside the sprite item", {300, 300}, "button"},
    {"on the sprite item's corner", {325, 325}, "button"},
    {"just outside the sprite item", {326, 300}, nullptr},
    {"on a disabled item", {120, 300}, nullptr},
    {"on a hidden item", {120, 200}, nullptr},
    {"on an item of a hidden menu", {400, 700}, nullptr},
    {"on an item of a menu inside a hidden node", {400, 900}, nullptr},
    {"on nothing", {600, 1000}, nullptr},
};

TEST_F(Menus, TapReachesOnlyVisibleEnabledItemsByTheirBoundingBox) {
    for (const auto& c : kHits) {
        SCOPED_TRACE(c.name);
        // All rows share one scene, so both records are cleared before each tap; otherwise a row
        // would see the results of earlier ones.
        fired_.clear();
        behindTouches_ = 0;
        tap(c.point);
        if (c.fires) {
            EXPECT_EQ(fired_, std::vector<std::string>{c.fires});
            EXPECT_EQ(behindTouches_, 0) << "a menu that takes a touch keeps it";
        } else {
            EXPECT_TRUE(fired_.empty());
            EXPECT_EQ(behindTouches_, 1);
        }
    }
}

TEST_F(Menus, TapFiresOnlyWhenItBeganAndEndedOnTheSameItem) {
    struct Path {
        const char* name;
        std::vector<std::pair<Phase, Vec2>> steps;
        bool fires;
    };
    // The point "out" lies on no item, 100 above the label item's centre, while "other" is the
    // centre of the sprite item.
    const Vec2 in(140, 500), out(140, 600), other(300, 300);
    const Path paths[] = {
        {"release outside", {{Phase::Began, in}, {Phase::Moved, out}, {Phase::Ended, out}}, false},
        {"out and back in", {{Phase::Began, in}, {Phase::Moved, out}, {Phase::Moved, in}, {Phase::Ended, in}}, true},
        {"began outside, released inside", {{Phase::Began, out}, {Phase::Moved, in}, {Phase::Ended, in}}, false},
        {"released on another item", {{Phase::Began, in}, {Phase::Moved, other}, {Phase::Ended, other}}, false},
        {"cancelled", {{Phase::Began, in}, {Phase::Cancelled, in}}, false},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        fired_.clear();
        for (const auto& [phase, p] : path.steps) touch(phase, p);
        // The whole list is compared, so a release on the sprite item must not fire that one
        // either. The item must also end up unpressed on every path, cancelled ones included.
        EXPECT_EQ(fired_, path.fires ? std::vector<std::string>{"start"} : std::vector<std::string>{});
        EXPECT_FALSE(start_->isSelected());
    }
}

TEST_F(Menus, ItemDisabledOrMenuHiddenWhilePressedDoesNotFire) {
    touch(Phase::Began, Vec2(140, 500));
    EXPECT_TRUE(start_->isSelected());
    start_->setEnabled(false);
    touch(Phase::Ended, Vec2(140, 500));
    EXPECT_TRUE(fired_.empty());
    // Enabled again so that the second half tests hiding the menu alone, not an item that is still
    // disabled.
    start_->setEnabled(true);
    touch(Phase::Began, Vec2(140, 500));
    menu_->setVisible(false);
    touch(Phase::Ended, Vec2(140, 500));
    EXPECT_TRUE(fired_.empty());
    menu_->setVisible(true);
    menu_->setEnabled(false);
    tap(Vec2(140, 500));
    EXPECT_TRUE(fired_.empty());
    menu_->setEnabled(true);
    // The last tap shows that the interrupted presses left nothing stuck: with everything switched
    // back on, the item fires exactly once.
    tap(Vec2(140, 500));
    EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(Menus, LabelItemHitBoxFollowsTheLabelsText) {
    // x 230 lies outside the first box, 100 to 180, but inside the later one, 100 to 260. The text
    // is changed through the label, not the item, so the item has to follow its label's current
    // size.
    tap(Vec2(230, 500));
    EXPECT_TRUE(fired_.empty());
    startLabel_->setString("start game");  // 10 characters: 160 wide
    tap(Vec2(230, 500));
    EXPECT_EQ(fired_, std::vector<std::string>{"start"});
    EXPECT_EQ(start_->rect(), Rect(100, 480, 160, 40));
}

TEST_F(Menus, SpriteItemShowsItsPressedAndDisabledPictures) {
    // Reads visibility child by child, so the expected lists hold only while the item has exactly
    // these three children in creation order.
    auto shown = [this] {
        std::vector<bool> v;
        for (Node* child : button_->getChildren()) v.push_back(child->isVisible());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    touch(Phase::Began, Vec2(300, 300));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // Dragging off the item brings back the normal picture before the finger lifts. The touch is
    // then ended, so that disabling starts from an unpressed item.
    touch(Phase::Moved, Vec2(400, 400));
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    touch(Phase::Ended, Vec2(400, 400));
    button_->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(button_->getContentSize(), Size(50, 50));
}

TEST_F(Menus, CallbackMayRemoveItsOwnMenu) {
    // The callback runs while the menu is still handling the touch, and it drops the references
    // the test holds to both menu and item. The menu must therefore not depend on outside owners
    // to survive its own callback.
    start_->setCallback([this](Ref* sender) {
        fired_.push_back("closing");
        EXPECT_EQ(sender, start_.get());
        // The menu is detached through menu_, so this has to come before that pointer is cleared.
        menu_->removeFromParent();
        menu_ = nullptr;
        start_ = nullptr;  // the menu and the item may now go away at once
    });
    tap(Vec2(140, 500));
    EXPECT_EQ(fired_, std::vector<std::string>{"closing"});
    frame();
    tap(Vec2(140, 500));  // nothing left there
    EXPECT_EQ(fired_.size(), 1u);
    // Only the second tap got through to the listener behind; the first was taken by the menu,
    // even though the menu was removed during it.
    EXPECT_EQ(behindTouches_, 1);
}

}  // namespace
