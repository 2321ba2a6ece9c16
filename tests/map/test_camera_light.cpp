// The camera on the test floor, in the middle and at each edge, and the light's
// stencils in a room, a corridor, blind, on a lit floor and with the lamp.

#include "support/SceneStage.h"
#include "map/CameraLight.h"
#include "map/RoomRules.h"

namespace {

// The tests drive the layer by hand: putPlayer moves the actor, isRoomInOut settles which room it
// is in, updateBack moves the camera and updateClipper shapes the light. A light test that changes
// the cell has to call isRoomInOut before updateClipper, since the shape depends on the room.
class CameraLight : public testing_support::MapFloorStage {
protected:
    PixelPos pixelOf(TilePos cell) const { return map->tileCoordDecoord(cell, false, true); }

    // Positions are relative to the stencil body that carries the part, not to the layer.
    void expectPart(engine::Sprite* part, engine::Vec2 at, float sx, float sy, const char* what) const {
        EXPECT_FLOAT_EQ(part->getPositionX(), at.x) << what;
        EXPECT_FLOAT_EQ(part->getPositionY(), at.y) << what;
        EXPECT_FLOAT_EQ(part->getScaleX(), sx) << what;
        EXPECT_FLOAT_EQ(part->getScaleY(), sy) << what;
    }

    void enterRoom0() {
        // Column 13 is the last of room 0, which is 8 wide and starts at column 6.
        putPlayer({13, 8});
        map->isRoomInOut({13, 8});
    }
};

// A player position and the layer position it must lead to. Away from the edges the layer sits at
// (320 - x, 812 - y), which holds the player at screen point (320, 812). Near an edge the player's
// coordinate is held within 320..4720 and 324..2956 first, so x 4900 gives 320 - 4720 = -4400 and
// y 100 gives 812 - 324 = 488.
struct CameraCase {
    const char* name;
    PixelPos player;
    engine::Vec2 layer;
};

// The floor is 63 x 41 tiles of 80: 5040 x 3280 pixels.
constexpr CameraCase kCameras[] = {
    {"middle", {2000, 1500}, {320 - 2000, 812 - 1500}},
    {"left edge", {200, 1500}, {0, 812 - 1500}},
    {"right edge", {4900, 1500}, {320 - 4720, 812 - 1500}},
    {"top edge", {2000, 3100}, {320 - 2000, 812 - 2956}},
    {"bottom edge", {2000, 100}, {320 - 2000, 488}},
    {"bottom-left corner", {10, 10}, {0, 488}},
};

TEST_F(CameraLight, CameraKeepsThePlayerAtItsPointUntilTheMapEdgeStopsIt) {
    for (const CameraCase& c : kCameras) {
        map->updateBack(c.player, false);
        EXPECT_FLOAT_EQ(map->getPositionX(), c.layer.x) << c.name;
        EXPECT_FLOAT_EQ(map->getPositionY(), c.layer.y) << c.name;
        // The fog clip and the sight stencil follow the player's real position even where the
        // layer has stopped: at the left edge x 200 gives the clip -120 while the layer stays at
        // 0.
        EXPECT_FLOAT_EQ(map->fogClip->getPositionX(), c.player.x - 320) << c.name;
        EXPECT_FLOAT_EQ(map->fogClip->getPositionY(), c.player.y - 812) << c.name;
        EXPECT_FLOAT_EQ(map->sightStencil->getPositionX(), c.player.x) << c.name;
        EXPECT_FLOAT_EQ(map->sightStencil->getPositionY(), c.player.y) << c.name;
    }
    // At the edges the map's own edges meet the screen's (the bottom at 488).
    map->updateBack({4900, 3100}, false);
    // The layer has stopped at (-4400, -2144), so its far corner lands on (640, 1136).
    EXPECT_FLOAT_EQ(map->getPositionX() + 5040, 640);
    EXPECT_FLOAT_EQ(map->getPositionY() + 3280, 1136);
}

TEST_F(CameraLight, MinimapFollowsWithTheOffsetOfItsSize) {
    const float hb = map->hudMap->getBoundingBox().size.height;
    const PixelPos p(2000, 1500);
    for (int size : {1, 2, 3}) {
        hud->setMapSize = size;
        const engine::Vec2 off = light::minimapOffset(size, false);
        map->updateBack(p, false);
        // For size 1 the offset is (22, 120), so x is 2000 - 342 = 1658.
        EXPECT_FLOAT_EQ(map->hudMap->getPositionX(), p.x - (320 + off.x)) << size;
        EXPECT_FLOAT_EQ(map->hudMap->getPositionY(), p.y - (hb / 2 - 30 - off.y)) << size;
        // With true the sideways offset is dropped, and x is 1680 for every size.
        map->updateBack(p, true);
        EXPECT_FLOAT_EQ(map->hudMap->getPositionX(), p.x - 320) << size;
    }
    // The loop takes its expected values from minimapOffset itself, so fixed numbers are needed to
    // pin that function down.
    EXPECT_EQ(light::minimapOffset(1, false), engine::Vec2(22, 120));
    EXPECT_EQ(light::minimapOffset(2, false), engine::Vec2(25, 110));
}

TEST_F(CameraLight, RoomLightCoversTheRoomAndItsBorder) {
    enterRoom0();
    map->updateBack(pixelOf({13, 8}), false);
    map->updateClipper(true);
    for (engine::Sprite* body : {map->fogStencil, map->sightStencil}) {
        EXPECT_EQ(body->getSpriteFrameName(), "spot_5.png");
        EXPECT_FLOAT_EQ(body->getScale(), 1);
    }
    for (const auto* parts : {&map->fogStencilParts, &map->sightStencilParts}) {
        // Room 0 is 8 x 6 cells.
        expectPart((*parts)[3], {0, 60}, 10, 6.5f, "band across");
        EXPECT_EQ((*parts)[3]->getAnchorPoint(), engine::Vec2(0, 1));
        expectPart((*parts)[4], {60, 120}, 8.5f, 8, "band down");
        // Parts 0 to 2 are the other three corners, counted from the body at the top left: 7 * 80
        // + 120 = 680 across and 5 * 80 + 120 = 520 down.
        EXPECT_FLOAT_EQ((*parts)[0]->getPositionX(), 7 * 80 + 120);
        EXPECT_FLOAT_EQ((*parts)[0]->getPositionY(), 0);
        EXPECT_EQ((*parts)[1]->getPosition(), engine::Vec2(680, -520));
        EXPECT_EQ((*parts)[2]->getPosition(), engine::Vec2(0, -520));
    }
    // x * tw + bw / 2 - tw, (H - y) * th - bh / 2 + th + 16.
    EXPECT_EQ(map->sightStencil->getPosition(), engine::Vec2(6 * 80 + 60 - 80, 35 * 80 - 60 + 80 + 16));
    // The sight stencil is placed in the layer's space and the fog stencil in the screen's, so
    // they differ by the layer's position.
    EXPECT_EQ(map->fogStencil->getPosition(), map->getPosition() + map->sightStencil->getPosition());
}

TEST_F(CameraLight, CorridorLightIsADiscAroundThePlayer) {
    enterRoom0();
    // The room light is laid first, so the bands found at scale 0 below show that the corridor
    // case clears what the room left behind.
    map->updateClipper(true);
    putPlayer({16, 8});
    map->isRoomInOut({16, 8});
    map->updateBack(pixelOf({16, 8}), false);
    map->updateClipper(true);
    for (engine::Sprite* body : {map->fogStencil, map->sightStencil}) {
        EXPECT_EQ(body->getSpriteFrameName(), "spot_1.png");
        EXPECT_FLOAT_EQ(body->getScale(), 1);
    }
    for (const auto* parts : {&map->fogStencilParts, &map->sightStencilParts}) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ((*parts)[i]->getPosition(), engine::Vec2(60, 60));
        EXPECT_FLOAT_EQ((*parts)[3]->getScale(), 0);
        EXPECT_FLOAT_EQ((*parts)[4]->getScale(), 0);
    }
    EXPECT_EQ(map->fogStencil->getPosition(), engine::Vec2(320, 812));
    EXPECT_EQ(map->sightStencil->getPosition(), map->playerActor->getPosition());

    // A plain step moves the light without reshaping it.
    putPlayer({17, 8});
    map->isRoomInOut({17, 8});
    // A marker value: reshaping would put the part back at (60, 60), so (1, 1) surviving proves
    // that false only moves the light.
    map->sightStencilParts[0]->setPosition(1, 1);
    map->updateClipper(false);
    EXPECT_EQ(map->sightStencil->getPosition(), map->playerActor->getPosition());
    EXPECT_EQ(map->sightStencilParts[0]->getPosition(), engine::Vec2(1, 1));
}

TEST_F(CameraLight, BlindnessShrinksTheLightToASmallCircleEvenInARoom) {
    map->playerActor->blindTurns = 5;
    enterRoom0();
    map->updateClipper(true);
    for (int s = 0; s < 2; ++s) {
        engine::Sprite* body = s == 0 ? map->fogStencil : map->sightStencil;
        const auto& parts = s == 0 ? map->fogStencilParts : map->sightStencilParts;
        EXPECT_EQ(body->getSpriteFrameName(), "spot_5.png");
        EXPECT_FLOAT_EQ(body->getScale(), 1.4f);
        // The corner parts collapse onto the body, leaving a single spot enlarged to 1.4.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(parts[i]->getPosition(), engine::Vec2(0, 0));
        EXPECT_FLOAT_EQ(parts[3]->getScale(), 0);
        EXPECT_FLOAT_EQ(parts[4]->getScale(), 0);
    }
    EXPECT_EQ(map->fogStencil->getPosition(), engine::Vec2(320, 812));
    EXPECT_EQ(map->sightStencil->getPosition(), map->playerActor->getPosition());
}

TEST_F(CameraLight, LitFloorShowsEverythingWhereverThePlayerStands) {
    hud->mapRevealLevel = 1;
    // A corridor cell comes first and a room cell second, and both must give the same cover.
    for (TilePos cell : {TilePos(16, 8), TilePos(13, 8)}) {
        putPlayer(cell);
        map->isRoomInOut(cell);
        map->updateClipper(true);
        for (const auto* parts : {&map->fogStencilParts, &map->sightStencilParts}) {
            expectPart((*parts)[3], {90, 45}, 10, 10, "cover");
            // The room case anchors this same part at (0, 1), so the lit case has to set the
            // anchor as well as place and scale.
            EXPECT_EQ((*parts)[3]->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
            EXPECT_FLOAT_EQ((*parts)[4]->getScale(), 0);
            for (int i = 0; i < 3; ++i) EXPECT_EQ((*parts)[i]->getPosition(), engine::Vec2(0, 0));
        }
        EXPECT_FLOAT_EQ(map->fogStencil->getScale(), 1);
        EXPECT_EQ(map->fogStencil->getPosition(), engine::Vec2(320, 812));
        EXPECT_EQ(map->sightStencil->getPosition(), map->playerActor->getPosition());
    }
}

TEST_F(CameraLight, TheLampShowsActorsEverywhereWhileTheDarknessKeepsTheRoomShape) {
    // The flag splits the two stencils: the fog is still shaped by room or corridor, while sight
    // takes the full cover and follows the player instead of the room.
    hud->abilityFlags[roomrules::abilityFlagIndex(roomrules::kLampAccessory)] = true;
    enterRoom0();
    map->updateClipper(true);
    expectPart(map->fogStencilParts[3], {0, 60}, 10, 6.5f, "fog keeps the room");
    expectPart(map->sightStencilParts[3], {90, 45}, 10, 10, "sight covers all");
    EXPECT_FLOAT_EQ(map->sightStencilParts[4]->getScale(), 0);
    EXPECT_EQ(map->sightStencil->getPosition(), map->playerActor->getPosition());

    putPlayer({16, 8});
    map->isRoomInOut({16, 8});
    map->updateClipper(true);
    EXPECT_EQ(map->fogStencil->getSpriteFrameName(), "spot_1.png");
    expectPart(map->sightStencilParts[3], {90, 45}, 10, 10, "sight covers all in a corridor");
}

TEST_F(CameraLight, LightCaseOrder) {
    // Inputs are added and not cleared again, so each check shows the newest one overruling those
    // before it: blind beats lit, and lit beats room or corridor.
    light::LightInput in;
    in.currentRoom = 2;
    EXPECT_EQ(light::lightCase(in), light::LightCase::Room);
    // -1 stands for being in no room.
    in.currentRoom = -1;
    EXPECT_EQ(light::lightCase(in), light::LightCase::Corridor);
    in.lit = true;
    EXPECT_EQ(light::lightCase(in), light::LightCase::Lit);
    in.blind = true;
    EXPECT_EQ(light::lightCase(in), light::LightCase::Blind);
}

}  // namespace
