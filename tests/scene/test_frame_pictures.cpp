// The window's frames are drawn only where they changed since the last one;
// each must still be the picture of drawing the whole scene afresh: in town,
// on a plain floor and on a floor under scrolling fog, standing and walking
// (where the floor's kept picture moves with the camera).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Types.h"
#include "support/Harness.h"

namespace {

using testing_support::Harness;

// The scene drawn whole into a renderer of its own.
engine::Image wholePicture() {
    engine::Renderer fresh(engine::kDesignWidth, engine::kDesignHeight);
    fresh.clear(engine::Color4B(0, 0, 0, 255));
    if (engine::Scene* scene = engine::Director::getInstance().getRunningScene())
        scene->visit(fresh, engine::AffineTransform::identity(), 255);
    return fresh.canvas();
}

// `scrolled`: the frames whose kept floor moved with the camera.
void expectFramesMatchWholePictures(Harness& h, const std::string& where, uint64_t* scrolled = nullptr) {
    engine::Director& director = engine::Director::getInstance();
    const uint64_t scrolls = director.getRenderer().keptHeadScrolls();
    // Drawing the scene whole is slow in a debug build: a dozen frames each.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(where + ", frame " + std::to_string(i));
        if (i % 4 == 1)
            h.press(6 + (i / 4) % 2 * 2);  // a step one way, then another
        else
            h.step(1 + i % 3);
        director.drawScene();
        ASSERT_TRUE(director.getRenderer().canvas() == wholePicture());
    }
    if (scrolled) *scrolled = director.getRenderer().keptHeadScrolls() - scrolls;
}

TEST(FramePictures, EveryFrameIsTheWholeScenesPicture) {
    {
        Harness h;
        h.commands({"wait 3", "tap 320 568", "wait 120"});
        expectFramesMatchWholePictures(h, "town");
    }
    // Dungeon 1 has no fog; dungeon 4's floors scroll it.
    for (const char* floor : {"floor 1 1", "floor 4 1"}) {
        Harness h;
        h.commands({"wait 3", "tap 320 568", "wait 120", floor, "wait 30"});
        uint64_t scrolled = 0;
        expectFramesMatchWholePictures(h, floor, &scrolled);
        EXPECT_GT(scrolled, 0u) << floor << ": the kept floor moved with the walking camera";
    }
}

}  // namespace
