#pragma once
// The floor's map layer. The floor itself (tiled maps, minimap, light) comes
// with the map subsystem; until then the layer is an empty floor.

#include "engine/Node.h"

class MapTile : public engine::Layer {
public:
    static MapTile* create();
    bool init() override;

    // The run save. It works from the Hud and the globals alone, never from a
    // map layer, so the shell may call it whatever scene is running; nothing is
    // written while no game was started from the title.
    static void saveMap(bool toBackground);

    const char* typeName() const override { return "MapTile"; }

private:
    MapTile() = default;
};
