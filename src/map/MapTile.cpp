#include "map/MapTile.h"

#include "app/GameGlobals.h"

MapTile* MapTile::create() {
    auto* layer = new MapTile();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MapTile::init() { return Layer::init(); }

void MapTile::saveMap(bool toBackground) {
    (void)toBackground;
    if (!isStart) return;
    // An empty floor holds nothing of the run to write yet.
}

void MapTile::update(float dt) { (void)dt; }
