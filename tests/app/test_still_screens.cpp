// The window skips drawing a frame when the scene's revision has not moved
// since the frame it shows. That is only sound when an unmoved revision always
// means the same picture, and only worth it when still screens leave it alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "support/Harness.h"

using testing_support::Harness;

namespace {

struct Frames {
    int moved = 0;    // frames that moved the revision
    int redrawn = 0;  // frames whose picture differs from the one before
};

// Steps `frames` frames, drawing each. Counts the frames that moved the
// revision and those that drew a new picture, and fails on any frame that left
// the revision alone but drew another picture.
Frames stepAndCount(Harness& h, int frames, const std::string& what) {
    engine::Director& director = engine::Director::getInstance();
    director.drawScene();
    engine::Image last = director.getRenderer().canvas();
    unsigned long long revision = engine::sceneRevision();
    Frames counted;
    for (int i = 0; i < frames; ++i) {
        h.step(1);
        const bool still = engine::sceneRevision() == revision;
        director.drawScene();
        const engine::Image& now = director.getRenderer().canvas();
        if (still) {
            EXPECT_TRUE(now == last) << what << ": frame " << i << " drew another picture with no change recorded";
        } else {
            ++counted.moved;
        }
        if (!(now == last)) ++counted.redrawn;
        last = now;
        revision = engine::sceneRevision();
    }
    return counted;
}

int stepAndCompare(Harness& h, int frames, const std::string& what) { return stepAndCount(h, frames, what).moved; }

}  // namespace

TEST(StillScreens, AFrameWithoutARecordedChangeDrawsTheSamePicture) {
    Harness h;
    // The splash, the title and its popup, the town's story paged through, the
    // town, the pad, a floor of the dungeon: every frame either records a change
    // or repeats its picture.
    stepAndCompare(h, 200, "title");
    h.tap(320, 568);
    stepAndCompare(h, 120, "into the town");
    for (int i = 0; i < 5; ++i) {
        h.press(10);
        stepAndCompare(h, 8, "story page");
    }
    stepAndCompare(h, 60, "town");
    h.press(14);
    stepAndCompare(h, 30, "rest");
    h.press(12);
    stepAndCompare(h, 30, "pouch");
}

TEST(StillScreens, TheIdleTitleAndTownAreMostlyStill) {
    Harness h;
    h.step(240);
    // Only the title's own slow animations move it.
    const int title = stepAndCompare(h, 120, "idle title");
    h.tap(320, 568);
    h.step(120);
    for (int i = 0; i < 5; ++i) h.press(10);
    h.step(240);
    // The townsfolk's walk cycles redraw the town now and then (those off the
    // screen too: the revision is the whole tree's), but never every frame.
    const Frames town = stepAndCount(h, 120, "idle town");
    EXPECT_LT(title, 30) << "frames of 120 that changed on the idle title";
    EXPECT_LT(town.moved, 120) << "the idle town drew every frame";
    EXPECT_LE(town.redrawn, town.moved);
}

TEST(StillScreens, OnlyARealChangeMovesTheRevision) {
    engine::Node* node = engine::Node::create();
    node->retain();
    struct Change {
        const char* what;
        void (*apply)(engine::Node*);
        bool moves;
    };
    const Change changes[] = {
        {"same position", [](engine::Node* n) { n->setPosition(n->getPosition()); }, false},
        {"new position", [](engine::Node* n) { n->setPosition(3, 4); }, true},
        {"same scale", [](engine::Node* n) { n->setScale(n->getScale()); }, false},
        {"new scale", [](engine::Node* n) { n->setScale(2); }, true},
        {"same opacity", [](engine::Node* n) { n->setOpacity(n->getOpacity()); }, false},
        {"new opacity", [](engine::Node* n) { n->setOpacity(9); }, true},
        {"hidden", [](engine::Node* n) { n->setVisible(false); }, true},
        {"still hidden", [](engine::Node* n) { n->setVisible(false); }, false},
        {"a child", [](engine::Node* n) { n->addChild(engine::Node::create()); }, true},
        {"its removal", [](engine::Node* n) { n->removeAllChildren(); }, true},
        {"same colour", [](engine::Node* n) { n->setColor(n->getColor()); }, false},
        {"new colour", [](engine::Node* n) { n->setColor(engine::Color3B(1, 2, 3)); }, true},
    };
    for (const Change& c : changes) {
        const unsigned long long before = engine::sceneRevision();
        c.apply(node);
        EXPECT_EQ(engine::sceneRevision() != before, c.moves) << c.what;
    }
    node->release();
}
