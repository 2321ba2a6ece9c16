#pragma once
// Orthogonal tiled maps read from TMX files: several tilesets (embedded or in
// external .tsx files), tile and map properties, and layers stored as CSV,
// base64, base64 + zlib or base64 + gzip.
//
// Cells are (column, row) with row 0 at the TOP, as the file stores them; in
// node space the map's origin is its bottom-left corner like any other node.
// A map file that cannot be read or is malformed logs its name and the reason
// and gives nullptr; it never crashes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Value.h"

namespace engine {

class Image;
class Texture;
class TileMap;

// The flag bits a GID may carry in the file; reads always mask them off.
inline constexpr uint32_t kTileFlippedHorizontally = 0x80000000u;
inline constexpr uint32_t kTileFlippedVertically = 0x40000000u;
inline constexpr uint32_t kTileFlippedDiagonally = 0x20000000u;
inline constexpr uint32_t kTileRotatedHex = 0x10000000u;
inline constexpr uint32_t kTileGidMask = 0x0fffffffu;

// One tile layer. It is a child of its map; its z inside the map starts as its
// index in the file (0 for the first layer) and may be changed like any node's.
class TileLayer : public Node {
public:
    const std::string& getLayerName() const { return layerName_; }
    // Width and height in cells.
    const Size& getLayerSize() const { return layerSize_; }
    const Size& getMapTileSize() const { return tileSize_; }

    // The GID at a cell with its flip bits masked off; 0 for an empty cell and
    // for any cell outside the layer.
    int getTileGIDAt(const Vec2& cell) const;
    // The GID as stored, flip bits included (0 outside).
    uint32_t getTileGIDAndFlagsAt(const Vec2& cell) const;
    // Sets a cell's GID (flip bits may be included). A cell outside the layer
    // is left alone and logged. The cell's hidden state is kept: a hidden cell
    // stays hidden when it is given a new tile, and so does a removed one.
    void setTileGID(uint32_t gid, const Vec2& cell);
    void removeTileAt(const Vec2& cell) { setTileGID(0, cell); }

    // Per-cell visibility of the cell's tile; every cell starts visible.
    // Outside the layer: reads give false, writes are ignored and logged.
    void setTileVisible(const Vec2& cell, bool visible);
    bool isTileVisible(const Vec2& cell) const;

    // Bottom-left corner of a cell in the layer's node space.
    Vec2 getPositionAt(const Vec2& cell) const;

    const ValueMap& getProperties() const { return properties_; }
    Value getProperty(const std::string& name) const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;
    const char* typeName() const override { return "TileLayer"; }
    std::string dumpText() const override { return layerName_; }

    // Number of tiles the last draw showed (benchmarks, tests), those left out
    // because an opaque tile of a later layer hides them whole included.
    int lastDrawnTiles() const { return lastDrawnTiles_; }
    int lastCoveredTiles() const { return lastCoveredTiles_; }

private:
    friend class TileMap;
    TileLayer() = default;
    // Index of a cell, or -1 when it lies outside the layer.
    long indexOf(const Vec2& cell) const;
    bool fitsCell(const Size& size, uint32_t raw) const;
    std::vector<const TileLayer*> coveringLayers(const AffineTransform& transform, uint8_t opacity) const;
    bool coveredAt(const std::vector<const TileLayer*>& above, size_t at) const;

    const TileMap* map_ = nullptr;  // the map that made the layer; tiles are looked up there
    std::string layerName_;
    Size layerSize_;
    Size tileSize_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> gids_;   // row-major, row 0 at the top
    std::vector<uint8_t> hidden_;  // 1 where the cell's tile is hidden
    ValueMap properties_;
    int lastDrawnTiles_ = 0;
    int lastCoveredTiles_ = 0;
};

class TileMap : public Node {
public:
    // Loads a TMX file through the asset search path; nullptr (and a log line
    // naming the file and the reason) when it is missing or malformed.
    static TileMap* create(const std::string& tmxFile);
    // The same from TMX text; `resourcePath` is the folder that relative
    // tileset and image names are taken from, `name` names the map in the log.
    static TileMap* createWithXML(const std::string& tmxText, const std::string& resourcePath,
                                  const std::string& name = "<memory>");

    // Size in tiles, and the size of one tile in pixels.
    const Size& getMapSize() const { return mapSize_; }
    const Size& getTileSize() const { return tileSize_; }

    // The first layer of that name, nullptr when there is none.
    TileLayer* getLayer(const std::string& name) const;
    std::vector<TileLayer*> getLayers() const;

    // Properties of a tile (flip bits are masked off the GID first). Empty when
    // the tile has none; hasPropertiesForGID tells "none" from "present" (a
    // tile counts as having properties when at least one is given).
    ValueMap getPropertiesForGID(uint32_t gid) const;
    bool hasPropertiesForGID(uint32_t gid) const;
    // Map properties; a missing one is a null Value (reads as "", 0, false).
    const ValueMap& getProperties() const { return properties_; }
    Value getProperty(const std::string& name) const;

    const std::string& getFileName() const { return fileName_; }
    const char* typeName() const override { return "TileMap"; }
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) override;
    std::string dumpText() const override { return fileName_; }

    // What a layer needs to draw the tile of a GID (no flags).
    struct TileRef {
        const Image* image = nullptr;
        Rect src;   // texel rectangle, top-left origin
        Size size;  // tile size of its tileset
    };
    // False when no tileset holds the GID or its picture is missing.
    bool tileRefFor(uint32_t gid, TileRef& out) const;

private:
    friend class TileLayer;
    TileMap() = default;
    bool initWithXML(const std::string& tmxText, const std::string& resourcePath,
                     std::string& why);

    struct Tileset {
        uint32_t firstGid = 0;
        int tileWidth = 0;
        int tileHeight = 0;
        int tileCount = 0;
        int columns = 0;
        int spacing = 0;
        int margin = 0;
        std::string imagePath;
        RefPtr<Texture> texture;
    };

    std::string fileName_;
    Size mapSize_;
    Size tileSize_;
    std::vector<Tileset> tilesets_;  // sorted by first GID
    std::vector<std::pair<uint32_t, ValueMap>> tileProperties_;  // sorted by GID
    ValueMap properties_;
    // While the map draws its layers together: a layer may then leave out the
    // cells a later layer covers whole.
    bool drawingWhole_ = false;
    // Whether a tile's texels are all opaque, by GID, with the picture's serial.
    mutable std::vector<std::pair<uint64_t, int8_t>> opaqueTiles_;
    bool tileOpaque(uint32_t gid, const TileRef& ref) const;
};

}  // namespace engine
