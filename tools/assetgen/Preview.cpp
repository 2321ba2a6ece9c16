/*
 * Shows a finished asset pack through the engine itself, so a picture proves that the engine can
 * load the files. Two functions point the engine's search path at the pack, draw a map or all
 * sprite frames into an offscreen renderer and save the canvas as PNG; a third draws text from a
 * font file over a tile in memory. They work through the engine's global singletons, and the
 * search path stays changed after they return. Engine objects live only until the function that
 * made them returns, when its PoolDrain empties the autorelease pool.
 */
#include "Preview.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "Raster.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"

namespace assetgen {

namespace {

using engine::AffineTransform;

// Objects the engine hands out autoreleased are freed before the next picture.
struct PoolDrain {
    // Runs on every way out, early returns included. Declared ahead of the renderer and the engine
    // pointers, it is destroyed after them, so nothing local uses a freed object.
    ~PoolDrain() {
        engine::AutoreleasePool::getInstance().clear();
    }
};

void checker(engine::Renderer& r, int cell) {
    for (int y = 0; y < r.height(); y += cell) {
        for (int x = 0; x < r.width(); x += cell) {
            bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            AffineTransform t;
            t.tx = static_cast<float>(x);
            // The renderer's y axis points up while y here counts from the top, hence the flip:
            // with height 100 and cell 8 the first row lies at 92.
            t.ty = static_cast<float>(r.height() - y - cell);
            r.fillRect(engine::Size(static_cast<float>(cell), static_cast<float>(cell)), t,
                       dark ? Color4B{40, 40, 48, 255} : Color4B{56, 56, 66, 255});
        }
    }
}

// The family a frame is shown with: actors by kind, everything else by its
// first word.
std::string familyOf(const std::string& name) {
    // Without a dot rfind gives npos and the whole name is kept. "obj_door_2.png" gives
    // "obj_door", "wall_03.png" gives "wall", and "obj_door.png" stays "obj_door" because the
    // second search finds nothing.
    std::string stem = name.substr(0, name.rfind('.'));
    size_t a = stem.find('_');
    if (a == std::string::npos) return stem;
    if (stem.substr(0, a) == "obj") return stem.substr(0, stem.find('_', a + 1));
    return stem.substr(0, a);
}

}  // namespace

bool renderMapPreview(const std::string& packDir, const std::string& tmxName, const std::string& outPng,
                      bool showHidden, int maxSide, std::string& why) {
    PoolDrain drain;
    engine::FileUtils::getInstance().setSearchPaths({packDir});
    engine::TileMap* map = engine::TileMap::create(tmxName);
    if (!map) {
        why = "map " + tmxName + " does not load";
        return false;
    }
    if (showHidden) {
        for (engine::TileLayer* layer : map->getLayers()) layer->setVisible(true);
    }
    float w = map->getMapSize().width * map->getTileSize().width;
    float h = map->getMapSize().height * map->getTileSize().height;
    // Shrinks the longer side to maxSide but never enlarges: 3200 x 1600 pixels with maxSide 800
    // gives 0.25, a canvas of 800 x 400. The lower bound of 1 below keeps a very narrow map from
    // losing a dimension.
    float scale = std::min(1.0f, static_cast<float>(maxSide) / std::max(w, h));
    int cw = std::max(1, static_cast<int>(w * scale));
    int ch = std::max(1, static_cast<int>(h * scale));
    engine::Renderer renderer(cw, ch);
    renderer.clear({0, 0, 0, 255});
    // Drawn before the map so that cells without a tile show the pattern instead of plain black.
    checker(renderer, 8);
    map->setScale(scale);
    map->visit(renderer, AffineTransform::identity(), 255);
    if (!renderer.canvas().savePNG(outPng)) {
        why = "cannot write " + outPng;
        return false;
    }
    return true;
}

bool renderContactSheet(const std::string& packDir, const std::string& outPng, std::string& why) {
    PoolDrain drain;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({packDir});
    const std::string plist = "_sheet_Zentharo.plist";
    engine::ValueMap root = files.getValueMapFromFile(files.fullPathForFilename(plist));
    // A reference into root, which therefore has to outlive the loop over the frames.
    const engine::ValueMap& frames = root["frames"].asValueMap();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (frames.empty() || cache.addSpriteFramesWithFile(plist) == 0) {
        why = "the sprite sheet does not load";
        return false;
    }
    // Families in name order; frames of a family in the order of their numbers.
    std::map<std::string, std::vector<std::string>> families;
    for (const auto& [name, entry] : frames) families[familyOf(name)].push_back(name);
    // Compares runs of digits as numbers and other characters one by one, so "a_2" comes before
    // "a_10". When one name runs out first, the shorter remainder wins. A run of digits must fit
    // in a long, since stol throws otherwise.
    auto numericLess = [](const std::string& a, const std::string& b) {
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
                size_t i2 = i, j2 = j;
                while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
                while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
                long x = std::stol(a.substr(i, i2 - i)), y = std::stol(b.substr(j, j2 - j));
                if (x != y) return x < y;
                i = i2;
                j = j2;
            } else {
                if (a[i] != b[j]) return a[i] < b[j];
                ++i;
                ++j;
            }
        }
        return a.size() - i < b.size() - j;
    };
    constexpr int kWidth = 2048;
    constexpr int kLabel = 70;
    struct Row {
        std::string label;
        std::vector<std::string> names;
        int cell;
    };
    std::vector<Row> rows;
    // Starts with the top margin of 4; both drawing loops below start y at the same 4 and advance
    // by the same cells, so the three must change together.
    int height = 4;
    for (auto& [family, names] : families) {
        std::sort(names.begin(), names.end(), numericLess);
        int biggest = 0;
        for (const std::string& n : names) {
            engine::SpriteFrame* f = cache.getSpriteFrameByName(n);
            if (f) biggest = std::max({biggest, static_cast<int>(f->getRect().size.width), static_cast<int>(f->getRect().size.height)});
        }
        // The largest frame side, held between 32 and 120, plus a gap of 4. A largest side of 80
        // gives cells of 84 and (2048 - 70) / 84 = 23 frames a row.
        int cell = std::min(120, std::max(32, biggest)) + 4;
        int perRow = std::max(1, (kWidth - kLabel) / cell);
        for (size_t i = 0; i < names.size(); i += static_cast<size_t>(perRow)) {
            // Only the first row of a family carries its name; continuation rows have an empty
            // label, which the label loop skips.
            Row row{i == 0 ? family : "", {}, cell};
            for (size_t k = i; k < std::min(names.size(), i + static_cast<size_t>(perRow)); ++k) row.names.push_back(names[k]);
            rows.push_back(std::move(row));
            height += cell;
        }
    }
    // Created only after the layout pass, because the canvas height is the sum of the row heights.
    engine::Renderer renderer(kWidth, height);
    renderer.clear({0, 0, 0, 255});
    checker(renderer, 8);
    int y = 4;
    for (const Row& row : rows) {
        for (size_t k = 0; k < row.names.size(); ++k) {
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(row.names[k]);
            const engine::Size& size = sprite->getContentSize();
            // Reduces large frames to the cell without its gap and leaves small ones at their
            // size: 240 x 120 in a cell of 124 gives 0.5. The 1.0f prevents a division by zero for
            // an empty frame.
            float fit = std::min(1.0f, (row.cell - 4) / std::max({1.0f, size.width, size.height}));
            sprite->setAliased(true);
            sprite->setScale(fit);
            float cx = kLabel + static_cast<float>(k) * row.cell + row.cell / 2.0f;
            float cy = static_cast<float>(y) + row.cell / 2.0f;
            sprite->setPosition(engine::Vec2(cx, static_cast<float>(height) - cy));
            sprite->visit(renderer, AffineTransform::identity(), 255);
        }
        y += row.cell;
    }
    // Labels go onto a copy of the finished canvas with the raster font, whose y counts from the
    // top, so they need no flip.
    Image out = renderer.canvas();
    y = 4;
    for (const Row& row : rows) {
        if (!row.label.empty()) drawText(out, 4, y + row.cell / 2 - 4, row.label, kWhite, 1);
        y += row.cell;
    }
    // Drops the frames and textures of this pack so they do not linger in the global caches for
    // later calls.
    cache.removeAll();
    engine::TextureCache::getInstance().removeAll();
    if (!out.savePNG(outPng)) {
        why = "cannot write " + outPng;
        return false;
    }
    return true;
}

bool paintTextWithFont(const std::string& fontPath, const std::string& text, Color4B color, Image& tile) {
    if (fontPath.empty()) return false;
    PoolDrain drain;
    float w = static_cast<float>(tile.width()), h = static_cast<float>(tile.height());
    engine::Label* label = engine::Label::createWithTTF(text, fontPath, h * 0.72f);
    // No width means there is nothing to draw; tile is still untouched here, so the caller can
    // label it another way.
    if (label->getContentSize().width <= 0) return false;
    engine::Renderer renderer(tile.width(), tile.height());
    renderer.clear({0, 0, 0, 0});
    // Puts the existing picture down first, on a transparent canvas, so the text lands on top of
    // it and the result can replace tile.
    renderer.drawImage(tile, engine::Rect(0, 0, w, h), engine::Size(w, h), AffineTransform::identity(),
                       {255, 255, 255, 255}, true);
    // The alpha of color is dropped here, and the label is drawn at full opacity.
    label->setColor(engine::Color3B(color.r, color.g, color.b));
    label->setPosition(engine::Vec2(w / 2, h / 2));
    label->visit(renderer, AffineTransform::identity(), 255);
    tile = renderer.canvas();
    return true;
}

}  // namespace assetgen
