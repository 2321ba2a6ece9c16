// The minimap sample beside the settings window while a minimap row is
// edited: where it lies, which layers each style shows, the colours and
// transparency on its rooms and corridors, the hero over or under it, its
// scale, and that it goes when editing ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "map/MapTile.h"
#include "support/Harness.h"

namespace {

using testing_support::packText;

// Edits the minimap rows on page 4 of the settings and inspects the sample map that is shown
// meanwhile. Button 10 starts and ends the editing of a row, 4 and 8 step its value up and down,
// and 2 and 6 choose a row between edits. The sample exists during an edit, so the helpers look it
// up through the Hud on each call and answer null, hidden or empty when there is none. Starting
// values that matter are staged on the Hud before the settings open.
class MapPreview : public menutest::SettingsFixture {
protected:
    static engine::TileLayer* layer(const char* name) {
        return hud().sampleMap ? hud().sampleMap->getLayer(name) : nullptr;
    }
    // A layer that does not exist counts as not shown, just like a hidden one.
    static bool shown(const char* name) {
        const engine::TileLayer* l = layer(name);
        return l && l->isVisible();
    }
    // The tiles of a layer, row by row.
    static std::vector<int> tiles(const char* name) {
        // Cell (x, y) lands at y * width + x, so lists from layers of equal size can be compared
        // by index. A tile number of 0 means an empty cell.
        std::vector<int> out;
        const engine::TileLayer* l = layer(name);
        if (!l) return out;
        for (int y = 0; y < static_cast<int>(l->getLayerSize().height); ++y)
            for (int x = 0; x < static_cast<int>(l->getLayerSize().width); ++x)
                out.push_back(l->getTileGIDAt(engine::Vec2(static_cast<float>(x), static_cast<float>(y))));
        return out;
    }
    // The hero is a child of the sample, so he is scaled and removed together with it.
    static engine::Node* hero() { return hud().sampleMap ? hud().sampleMap->getChildByTag(99) : nullptr; }
};

TEST_F(MapPreview, EditingAMinimapRowShowsTheSampleUnderTheWindowAtFullSize) {
    onPlayFloor();
    // In the size row a size of 1 draws the sample at 0.55, so the full scale expected below
    // cannot come from this setting.
    hud().setMapSize = 1;
    openSettings();
    toPage(4);
    EXPECT_FALSE(hud().sampleMap) << "only while a minimap row is edited";
    run({"press 10"});
    engine::TileMap* sample = hud().sampleMap;
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->getParent(), hud().menuBackLayer);
    EXPECT_EQ(sample->getLocalZOrder(), 0);
    // Both are on the back layer, so the lower order puts the sample behind the window.
    EXPECT_LT(sample->getLocalZOrder(), hud().menuWindow->getLocalZOrder());
    EXPECT_EQ(sample->getAnchorPoint(), engine::Vec2(0, 1));
    const engine::Rect box = sample->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 20) << "its top-left corner at (20, 900)";
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height, 900);
    EXPECT_FLOAT_EQ(sample->getScale(), 1.0f) << "full size whatever the size setting";
    auto* figure = dynamic_cast<engine::Sprite*>(hero());
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->getSpriteFrameName(), "obj_000_6_1.png");
    EXPECT_FLOAT_EQ(figure->getScale(), 2.0f);
    const engine::Size size = sample->getContentSize();
    // The hero stands 20 left of the sample's centre and 70 below it.
    EXPECT_EQ(figure->getPosition(), engine::Vec2(size.width / 2 - 20, size.height / 2 - 70));
    EXPECT_EQ(figure->getLocalZOrder(), 5) << "over the layers while the minimap lies under the floor";
    run({"press 10"});
    EXPECT_FALSE(hud().sampleMap);
    // Looks through the layer as well, because clearing the Hud's pointer alone could leave the
    // map on the screen.
    for (engine::Node* child : hud().menuBackLayer->getChildren()) {
        EXPECT_EQ(dynamic_cast<engine::TileMap*>(child), nullptr) << "removed with its hero";
    }
    toPage(5);
    // Starts an edit on the second row of page 5, so it is the page and not a missing edit that
    // keeps the sample away.
    run({"press 6", "press 10"});
    EXPECT_FALSE(hud().sampleMap) << "no sample for other pages";
}

TEST_F(MapPreview, EachStyleShowsItsLayersAndTheFacingLineFollowsItsRow) {
    onPlayFloor();
    hud().setMapType = 0;
    openSettings();
    editRow(4, 0);
    struct Style {
        bool front, colours, water;
    };
    // Indexed by style: 0 shows the front layer, 1 the two colour layers, 2 both of these, and 3
    // adds the water.
    const Style styles[] = {
        {true, false, false}, {false, true, false}, {true, true, false}, {true, true, true}};
    for (int style = 0; style <= 3; ++style) {
        SCOPED_TRACE(style);
        // Style 0 is the staged one and needs no press; after that one press goes up one style.
        if (style > 0) run({"press 4"});
        ASSERT_EQ(hud().setMapType, style);
        EXPECT_EQ(shown("FrontLayer"), styles[style].front);
        EXPECT_EQ(shown("BackLayer"), styles[style].colours);
        EXPECT_EQ(shown("Back2Layer"), styles[style].colours);
        EXPECT_EQ(shown("RivLayer"), styles[style].water);
        EXPECT_FALSE(shown("PlayerLayer"));
    }
    // Ends the edit of row 0, goes down five rows and starts editing row 5, the facing line.
    run({"press 10", "press 6", "press 6", "press 6", "press 6", "press 6", "press 10"});
    ASSERT_EQ(hud().cursorIndex, 5);
    EXPECT_FALSE(shown("PlayerLayer"));
    run({"press 4"});
    EXPECT_TRUE(shown("PlayerLayer"));
    EXPECT_TRUE(shown("RivLayer")) << "the style stays";
    // Ends that edit, goes down to row 6 and sets setMapZ to 1.
    run({"press 10", "press 6", "press 10", "press 4"});
    EXPECT_EQ(hud().setMapZ, 1);
    EXPECT_EQ(hero()->getLocalZOrder(), -5) << "under the layers, as the floor under a minimap drawn over it";
    run({"press 8"});
    EXPECT_EQ(hero()->getLocalZOrder(), 5);
}

TEST_F(MapPreview, RoomAndCorridorColoursTakeTheirTransparencyRowOnEveryCell) {
    onPlayFloor();
    hud().setMapRoom = 0;
    hud().setMapWay = 4;
    hud().setMapAlpha = 1;
    openSettings();
    editRow(4, 4);
    // Taken before the change, to tell which cells hold a tile and which must stay empty.
    const std::vector<int> roomsBefore = tiles("BackLayer");
    const std::vector<int> waysBefore = tiles("Back2Layer");
    ASSERT_FALSE(roomsBefore.empty());
    run({"press 4"});
    ASSERT_EQ(hud().setMapAlpha, 2);
    const std::vector<int> rooms = tiles("BackLayer");
    const std::vector<int> ways = tiles("Back2Layer");
    int roomCells = 0;
    int wayCells = 0;
    // One index serves the room and corridor lists alike, so the two layers must have the same
    // number of cells.
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (roomsBefore[i] == 0) {
            EXPECT_EQ(rooms[i], 0) << "an empty cell stays empty";
        } else {
            ++roomCells;
            // At transparency 2 the tile number is 32 lower: 239 - 32 = 207 here and 231 - 32 =
            // 199 for the corridors.
            EXPECT_EQ(rooms[i], 207) << "room colour 0 two rows lower";
        }
        if (waysBefore[i] == 0) {
            EXPECT_EQ(ways[i], 0);
        } else {
            ++wayCells;
            EXPECT_EQ(ways[i], 231 - 32);
        }
    }
    // Without these counts the loop would also pass on layers with no tiles at all.
    EXPECT_GT(roomCells, 0);
    EXPECT_GT(wayCells, 0);
    // Ends the edit of row 4, goes up to row 2 and picks the next room colour. The transparency
    // must stay on it: 238 - 32 = 206.
    run({"press 10", "press 2", "press 2", "press 10", "press 4"});
    ASSERT_EQ(hud().cursorIndex, 2);
    EXPECT_EQ(hud().setMapRoom, 1);
    for (int t : tiles("BackLayer")) {
        if (t != 0) {
            EXPECT_EQ(t, 238 - 32);
        }
    }
}

TEST_F(MapPreview, TheSizeRowScalesTheSampleDownToNothing) {
    openSettings();
    editRow(4, 1);
    // The scales below count down from this size.
    ASSERT_EQ(hud().setMapSize, 3);
    // Sizes 2, 1 and 0 in turn. The fourth press finds size 0 already reached and stays there, so
    // one press up gives 0.55 again.
    const float scales[] = {0.72f, 0.55f, 0.0f, 0.0f};
    for (float scale : scales) {
        run({"press 8"});
        EXPECT_FLOAT_EQ(hud().sampleMap->getScale(), scale) << hud().setMapSize;
    }
    EXPECT_EQ(value(1), packText("word_125"));
    run({"press 4"});
    EXPECT_FLOAT_EQ(hud().sampleMap->getScale(), 0.55f);
    run({"press 10"});
    // Checked after the edit has ended: the chosen size is then on the real minimap too.
    EXPECT_FLOAT_EQ(scene().mapLayer->hudMap->getScale(), 0.55f) << "the floor's minimap on leaving";
}

}  // namespace
