#pragma once
// Compact text sources of the tiled maps (assets/maps/*.map) and the TMX files
// made from them.
//
// A source is a list of directives, one a line ('#' at the start of a line is
// a comment outside blocks):
//
//   map NAME.tmx               output file; brace groups as in the sheet manifest
//                              make several maps of the same content
//   size W H                   in cells
//   tilesize TW TH             in pixels
//   tileset floor N            floor tiles of tileset N (ids 1..256, 80 x 80)
//   tileset hud                minimap tiles (ids 1..256, 10 x 10)
//   tileset keyboard           key faces, made from the faces blocks (ids from 1)
//   tileset marker             marker tiles (ids 257..512)
//   property NAME VALUE        map property (a number is written as an int)
//   tileprop ID NAME=VALUE...  properties of one tile of the map's tilesets
//   layer NAME [hidden]        a layer, in drawing order (first at the bottom)
//   fill LAYER VALUE           every cell
//   legend C LAYER=VALUE ...   what the character C puts on each named layer
//   plan                       W x H characters, each applying its whole legend;
//   grid LAYER                 ... or only its entry for LAYER; both end with "end"
//   csv LAYER                  H lines of W numbers, then "end"
//   faces LAYER                H lines of W key faces separated by blanks ("..": a
//                              blank key, "--": a gap, DAKU/HANDAKU), then "end"
//
// A VALUE is a tile id, "A/B" (A where x + y is even, B where it is odd), "A..B"
// (one of A to B by the cell, for variety), "wall" (the wall shape of the cell
// by its neighbours: cells whose MetaLayer holds 256 or 251 count as wall) or
// "pond" (the river shape of a water cell: MetaLayer 251 neighbours count as water).

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct TilesetUse {
    std::string kind;  // floor, hud, keyboard, marker
    int number = 0;    // floor tileset number
    int firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int count = 0;
    std::string image;  // file name in the pack
    std::string name;
    // Local tile id -> properties in the order given.
    std::map<int, std::vector<std::pair<std::string, std::string>>> properties;
};

struct LayerData {
    std::string name;
    bool visible = true;
    std::vector<int> gids;  // row-major, row 0 at the top
};

struct MapDoc {
    std::string source;  // file name of the source, for messages
    std::vector<std::string> outputs;
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<TilesetUse> tilesets;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<LayerData> layers;
    std::vector<std::string> keyboardFaces;  // tile i + 1 shows face i

    const LayerData* layer(const std::string& name) const;
};

// False with the reasons ("file:line: why") in `errors`.
bool parseMapSource(const std::string& text, const std::string& sourceName, MapDoc& out,
                    std::vector<std::string>& errors);

// The TMX text of the map (CSV layers, embedded tilesets).
std::string writeTmx(const MapDoc& doc);

// File names of the tileset pictures.
std::string floorTilesetImage(int number);
std::string hudTilesetImage();
std::string markerTilesetImage(int tileWidth, int tileHeight);
std::string keyboardTilesetImage();

}  // namespace assetgen
