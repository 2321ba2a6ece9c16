// The minimap's look as the settings show it: a sample floor in the chosen
// style, colours and transparency, the hero over or under it; and the tile of
// a colour choice and the scale of a size choice, which the floor's minimap
// shares.

#include "menus/map_preview.h"

#include <string>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "menus/map_preview_table.h"

namespace {

constexpr const char* kTag = "settings";
constexpr const char* kSampleMap = "map_sample.tmx";
constexpr engine::Vec2 kSampleAt(20, 900);
constexpr int kHeroTag = 99;
constexpr engine::Vec2 kHeroShift(-20, -70);
constexpr float kHeroScale = 2.0f;
// The hero lies under the layers as the floor lies under the minimap drawn over it.
constexpr int kHeroUnder = -5;
constexpr int kHeroOver = 5;

void show(engine::TileLayer* layer, bool shown) {
    if (layer) layer->setVisible(shown);
}

// Every tile of the layer in `tile`; its empty cells stay empty.
void paint(engine::TileLayer* layer, int tile) {
    if (!layer || tile <= 0) return;
    const engine::Size size = layer->getLayerSize();
    for (int y = 0; y < static_cast<int>(size.height); ++y) {
        for (int x = 0; x < static_cast<int>(size.width); ++x) {
            const engine::Vec2 cell(static_cast<float>(x), static_cast<float>(y));
            if (layer->getTileGIDAt(cell) != 0) layer->setTileGID(static_cast<uint32_t>(tile), cell);
        }
    }
}

const menus::StyleLayers* styleLayers(int style) {
    for (const menus::StyleLayers& s : menus::kStyleLayers) {
        if (s.style == style) return &s;
    }
    return nullptr;
}

}  // namespace

namespace menus {

void openMapPreview(Hud& hud) {
    if (!hud.menuBackLayer) return;
    closeMapPreview(hud);
    engine::TileMap* sample = engine::TileMap::create(kSampleMap);
    if (!sample) {
        engine::logWarn(kTag, std::string("no minimap preview: ") + kSampleMap + " did not load");
        return;
    }
    sample->setAnchorPoint(engine::Vec2(0, 1));
    sample->setPosition(kSampleAt);
    hud.menuBackLayer->addChild(sample, 0);
    hud.sampleMap = sample;
    engine::Sprite* hero = engine::Sprite::createWithSpriteFrameName("obj_000_6_1.png");
    const engine::Size size = sample->getContentSize();
    hero->setPosition(engine::Vec2(size.width / 2, size.height / 2) + kHeroShift);
    hero->setScale(kHeroScale);
    sample->addChild(hero, 1, kHeroTag);
    hud.sampleReflesh();
}

void closeMapPreview(Hud& hud) {
    if (!hud.sampleMap) return;
    hud.sampleMap->removeFromParent();
    hud.sampleMap = nullptr;
}

}  // namespace menus

void Hud::sampleReflesh() {
    if (!sampleMap) return;
    engine::TileLayer* front = sampleMap->getLayer("FrontLayer");
    engine::TileLayer* rooms = sampleMap->getLayer("BackLayer");
    engine::TileLayer* ways = sampleMap->getLayer("Back2Layer");
    engine::TileLayer* water = sampleMap->getLayer("RivLayer");
    engine::TileLayer* facing = sampleMap->getLayer("PlayerLayer");
    if (const menus::StyleLayers* style = styleLayers(setMapType)) {
        show(front, style->front);
        show(rooms, style->colours);
        show(ways, style->colours);
        show(water, style->water);
    }
    show(facing, setMapFlip != 0);
    const int fade = menus::kTransparencyRow * setMapAlpha;
    paint(rooms, colorSample(setMapRoom) - fade);
    paint(ways, colorSample(setMapWay) - fade);
    if (engine::Node* hero = sampleMap->getChildByTag(kHeroTag)) {
        sampleMap->reorderChild(hero, setMapZ != 0 ? kHeroUnder : kHeroOver);
    }
}

int Hud::colorSample(int colourChoice) {
    for (const menus::ColourTile& c : menus::kColourTiles) {
        if (c.choice == colourChoice) return c.tile;
    }
    return menus::kColourTileOther;
}

float Hud::mapScale() {
    for (const menus::SizeScale& s : menus::kSizeScales) {
        if (s.size == setMapSize) return s.scale;
    }
    return menus::kSizeScaleOther;
}
