#include "map/MapTile.h"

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

void MapTile::update(float dt) { (void)dt; }
