/*
 * Reads the text form of a tile map into a MapDoc and writes a MapDoc out as TMX. The parser goes
 * through the lines in order and each directive acts at once, so size, tilesets, layers and
 * legends must stand before the lines that use them, and later cell values replace earlier ones.
 * Wall and pond cells are only marked at first; their tiles are chosen after the last line, when
 * the MetaLayer is complete. Errors gather in the caller's list while parsing goes on, and the
 * writer expects a document that parsed without any.
 */
#include "MapSource.h"

#include <charconv>
#include <sstream>

#include "Autotile.h"
#include "Manifest.h"
#include "Tilesets.h"

namespace assetgen {

namespace {

// Accepts a string only if all of it is a number, with no spaces or plus sign. `out` can change
// even when the result is false.
bool toInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string w;
    while (ss >> w) out.push_back(w);
    return out;
}

// Covers what would break a double-quoted attribute, where these strings are put. Other bytes,
// UTF-8 included, pass through unchanged.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Whole numbers are marked as int; for the rest the attribute is left out, which TMX reads as a
// string.
std::string typed(const std::string& value) {
    int v = 0;
    return toInt(value, v) ? " type=\"int\"" : "";
}

// A legend or fill value, resolved per cell.
struct CellValue {
    enum class Kind { Gid, Checker, Variant, Wall, Pond } kind = Kind::Gid;
    int a = 0;
    int b = 0;

    // Works from the cell position alone, so the same source gives the same map on every run. Wall
    // and Pond have no id of their own here; put() handles them before asking.
    int at(int x, int y) const {
        switch (kind) {
            // With "5/6", cell (0, 0) gets 5, and (1, 0) and (0, 1) get 6.
            case Kind::Checker: return (x + y) % 2 == 0 ? a : b;
            case Kind::Variant: {
                // Unsigned arithmetic lets the products wrap without undefined behaviour and keeps
                // the remainder from going negative. For 37..40, cell (0, 0) hashes to 0 and gets
                // 37; cell (1, 0) gives 73856093 % 4 = 1 and gets 38.
                unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
                return a + static_cast<int>(h % static_cast<unsigned>(b - a + 1));
            }
            default: return a;
        }
    }
};

// Forms are tried in order: the words, "A/B" for a checkerboard, "A..B" for a scattered range,
// then a single id. Ids may be 0, which is an empty cell in TMX. A range needs B >= A, or at()
// would divide by zero or pick outside it. On failure `out` may be half filled.
bool parseValue(const std::string& text, CellValue& out) {
    if (text == "wall" || text == "pond") {
        out.kind = text == "wall" ? CellValue::Kind::Wall : CellValue::Kind::Pond;
        return true;
    }
    size_t slash = text.find('/');
    if (slash != std::string::npos) {
        out.kind = CellValue::Kind::Checker;
        return toInt(text.substr(0, slash), out.a) && toInt(text.substr(slash + 1), out.b) && out.a >= 0 &&
               out.b >= 0;
    }
    size_t dots = text.find("..");
    if (dots != std::string::npos) {
        out.kind = CellValue::Kind::Variant;
        return toInt(text.substr(0, dots), out.a) && toInt(text.substr(dots + 2), out.b) && out.a >= 0 &&
               out.b >= out.a;
    }
    out.kind = CellValue::Kind::Gid;
    return toInt(text, out.a) && out.a >= 0;
}

// State of one parse. The document and the error list belong to the caller and are changed in
// place; parseMapSource fills the members by position, so their order matters.
struct Parser {
    MapDoc& doc;
    std::vector<std::string>& errors;
    std::string sourceName;
    // One character can set cells in several layers at once, hence a list of layer and value
    // pairs.
    std::map<char, std::vector<std::pair<std::string, CellValue>>> legend;
    // Per layer: 1 where "wall", 2 where "pond", shaped once every layer is known.
    std::map<std::string, std::vector<char>> wallCells;
    int lineNo = 0;

    void fail(const std::string& why) {
        std::string message = sourceName + ":" + std::to_string(lineNo) + ": " + why;
        // A missing layer or legend is met on every cell; say it once.
        if (errors.empty() || errors.back() != message) errors.push_back(std::move(message));
    }

    // Reports the missing layer itself, so callers need only stop on null. The pointer goes stale
    // as soon as another layer is added; use it within one directive.
    LayerData* findLayer(const std::string& name) {
        for (LayerData& l : doc.layers) {
            if (l.name == name) return &l;
        }
        fail("no layer " + name + " (declare it with: layer " + name + ")");
        return nullptr;
    }

    bool sized() {
        if (doc.width > 0 && doc.height > 0) return true;
        fail("size must come first");
        return false;
    }

    // Every block and fill writes cells through here. There is no range check: the caller must
    // keep x and y inside the map and the layer at full size.
    void put(LayerData& layer, int x, int y, const CellValue& v) {
        size_t i = static_cast<size_t>(y) * doc.width + x;
        std::vector<char>& walls = wallCells[layer.name];
        // The marks are created on the first write to a layer, with every cell unmarked.
        walls.resize(layer.gids.size(), 0);
        // The mark is rewritten on each write, so a plain id put over an earlier wall also removes
        // the wall; otherwise resolveWalls would bring it back.
        walls[i] = v.kind == CellValue::Kind::Wall ? 1 : (v.kind == CellValue::Kind::Pond ? 2 : 0);
        // Marked cells hold 0 until resolveWalls gives them a tile.
        layer.gids[i] = walls[i] ? 0 : v.at(x, y);
    }

    // Builds the entry in a local and adds it to the document only after all checks, so a refused
    // tileset leaves nothing behind.
    void addTileset(const std::vector<std::string>& w) {
        TilesetUse ts;
        ts.kind = w.size() > 1 ? w[1] : "";
        if (ts.kind == "floor") {
            if (w.size() < 3 || !toInt(w[2], ts.number) || ts.number < 1 || ts.number > kFloorTilesets) {
                fail("tileset floor needs a number 1.." + std::to_string(kFloorTilesets));
                return;
            }
            ts.tileWidth = ts.tileHeight = kFloorTile;
            ts.count = kTilesetCount;
            ts.image = floorTilesetImage(ts.number);
            ts.name = "floor_" + std::to_string(ts.number);
        } else if (ts.kind == "hud") {
            ts.tileWidth = ts.tileHeight = kHudTile;
            ts.count = kTilesetCount;
            ts.image = hudTilesetImage();
            ts.name = "hud";
        } else if (ts.kind == "marker") {
            if (!sized() || doc.tileWidth <= 0) {
                fail("tilesize must come before tileset marker");
                return;
            }
            // Markers start at 257 while the other kinds keep the default first id. The duplicate
            // check below therefore allows one of floor, hud and keyboard in a map, with markers
            // beside it.
            ts.firstGid = 257;
            ts.tileWidth = doc.tileWidth;
            ts.tileHeight = doc.tileHeight;
            ts.count = kTilesetCount;
            ts.image = markerTilesetImage(doc.tileWidth, doc.tileHeight);
            ts.name = "markers";
        } else if (ts.kind == "keyboard") {
            if (doc.tileWidth <= 0) {
                fail("tilesize must come before tileset keyboard");
                return;
            }
            // The count stays unset for now: it depends on the faces blocks still to come, and
            // run() fills it in at the end.
            ts.tileWidth = doc.tileWidth;
            ts.tileHeight = doc.tileHeight;
            ts.image = keyboardTilesetImage();
            ts.name = "keys";
        } else {
            fail("unknown tileset kind " + ts.kind);
            return;
        }
        // Floor and hud pictures have a fixed tile size, so the map must already have been given
        // the same one. Marker and keyboard tiles take the map's size instead.
        if ((ts.kind == "floor" || ts.kind == "hud") && (ts.tileWidth != doc.tileWidth || ts.tileHeight != doc.tileHeight)) {
            fail("tileset " + ts.kind + " needs tilesize " + std::to_string(ts.tileWidth) + " " + std::to_string(ts.tileHeight));
            return;
        }
        for (const TilesetUse& other : doc.tilesets) {
            if (other.firstGid == ts.firstGid) {
                fail("two tilesets start at id " + std::to_string(ts.firstGid));
                return;
            }
        }
        doc.tilesets.push_back(ts);
    }

    // The tileset must be declared first, since the id is matched against those known so far.
    // Repeated lines for one id add to its properties.
    void addTileProp(const std::vector<std::string>& w) {
        int gid = 0;
        if (w.size() < 3 || !toInt(w[1], gid) || gid <= 0) {
            fail("tileprop ID NAME=VALUE ...");
            return;
        }
        TilesetUse* owner = nullptr;
        for (TilesetUse& ts : doc.tilesets) {
            // A keyboard tileset has no upper bound here because its number of tiles is not known
            // yet.
            if (gid >= ts.firstGid && (ts.kind == "keyboard" || gid < ts.firstGid + ts.count)) owner = &ts;
        }
        if (!owner) {
            fail("no tileset holds id " + w[1]);
            return;
        }
        // Properties are stored under the id within the tileset, as TMX wants: id 260 in the
        // marker tileset is 260 - 257 = 3.
        auto& props = owner->properties[gid - owner->firstGid];
        for (size_t i = 2; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                fail("expected NAME=VALUE, got " + w[i]);
                return;
            }
            props.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
        }
    }

    // The rows of a block, up to "end".
    bool blockRows(std::stringstream& in, std::vector<std::string>& rows) {
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo;
            // Without this, a file with Windows line ends would never match "end", and each row
            // would be one cell too wide.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The match is exact: an indented "end" counts as a row. Rows are kept raw, so '#' and
            // spaces in them are cells, not comments or padding.
            if (line == "end") return true;
            rows.push_back(line);
        }
        fail("block without end");
        return false;
    }

    // Serves both "plan", where `only` is empty and each character sets all the layers of its
    // legend, and "grid", where just the entries for the named layer apply.
    void charBlock(std::stringstream& in, const std::string& only) {
        int start = lineNo;
        std::vector<std::string> rows;
        // The rows are read before anything is checked, so that after an error they are not taken
        // for directives.
        if (!blockRows(in, rows) || !sized()) return;
        if (static_cast<int>(rows.size()) != doc.height) {
            fail("block from line " + std::to_string(start) + " has " + std::to_string(rows.size()) + " rows, not " +
                 std::to_string(doc.height));
            return;
        }
        LayerData* target = only.empty() ? nullptr : findLayer(only);
        if (!only.empty() && !target) return;
        for (int y = 0; y < doc.height; ++y) {
            const std::string& row = rows[static_cast<size_t>(y)];
            if (static_cast<int>(row.size()) != doc.width) {
                lineNo = start + y + 1;
                fail("row has " + std::to_string(row.size()) + " cells, not " + std::to_string(doc.width));
                // Only this row is given up; the others are still placed and checked, so one run
                // shows all bad rows.
                continue;
            }
            for (int x = 0; x < doc.width; ++x) {
                auto it = legend.find(row[static_cast<size_t>(x)]);
                if (it == legend.end()) {
                    lineNo = start + y + 1;
                    fail(std::string("character '") + row[static_cast<size_t>(x)] + "' has no legend");
                    continue;
                }
                for (const auto& [layerName, value] : it->second) {
                    // In a grid, a character whose legend does not mention the layer leaves the
                    // cell as it was.
                    if (target && layerName != only) continue;
                    LayerData* l = target ? target : findLayer(layerName);
                    if (l) put(*l, x, y, value);
                }
            }
        }
    }

    void csvBlock(std::stringstream& in, const std::string& layerName) {
        int start = lineNo;
        std::vector<std::string> rows;
        if (!blockRows(in, rows) || !sized()) return;
        LayerData* l = findLayer(layerName);
        if (!l) return;
        if (static_cast<int>(rows.size()) != doc.height) {
            fail("csv block has " + std::to_string(rows.size()) + " rows, not " + std::to_string(doc.height));
            return;
        }
        for (int y = 0; y < doc.height; ++y) {
            std::string row = rows[static_cast<size_t>(y)];
            for (char& c : row) {
                // Commas become blanks, so "1,2,3", "1, 2, 3" and a row ending in a comma, as
                // writeTmx writes them, all read alike. An empty field vanishes and shows up as a
                // wrong cell count.
                if (c == ',') c = ' ';
            }
            std::vector<std::string> cells = words(row);
            if (static_cast<int>(cells.size()) != doc.width) {
                lineNo = start + y + 1;
                fail("csv row has " + std::to_string(cells.size()) + " numbers, not " + std::to_string(doc.width));
                continue;
            }
            for (int x = 0; x < doc.width; ++x) {
                // The default kind is a plain id, so csv cells cannot hold walls, ponds or
                // patterns.
                CellValue v;
                if (!toInt(cells[static_cast<size_t>(x)], v.a) || v.a < 0) {
                    lineNo = start + y + 1;
                    fail("bad number " + cells[static_cast<size_t>(x)]);
                    continue;
                }
                put(*l, x, y, v);
            }
        }
    }

    // Each cell names a key face instead of an id. Faces are numbered in order of first use,
    // across all faces blocks of the map, and the list is kept in the document.
    void facesBlock(std::stringstream& in, const std::string& layerName) {
        int start = lineNo;
        std::vector<std::string> rows;
        if (!blockRows(in, rows) || !sized()) return;
        LayerData* l = findLayer(layerName);
        if (!l) return;
        bool haveKeys = false;
        for (const TilesetUse& ts : doc.tilesets) haveKeys = haveKeys || ts.kind == "keyboard";
        if (!haveKeys) {
            fail("faces need: tileset keyboard");
            return;
        }
        if (static_cast<int>(rows.size()) != doc.height) {
            fail("faces block has " + std::to_string(rows.size()) + " rows, not " + std::to_string(doc.height));
            return;
        }
        for (int y = 0; y < doc.height; ++y) {
            std::vector<std::string> cells = words(rows[static_cast<size_t>(y)]);
            if (static_cast<int>(cells.size()) != doc.width) {
                lineNo = start + y + 1;
                fail("faces row has " + std::to_string(cells.size()) + " keys, not " + std::to_string(doc.width));
                continue;
            }
            for (int x = 0; x < doc.width; ++x) {
                std::string face = cells[static_cast<size_t>(x)];
                // Two dots stand for a key without a face, since an empty word could not be seen
                // between blanks.
                if (face == "..") face.clear();
                size_t index = 0;
                while (index < doc.keyboardFaces.size() && doc.keyboardFaces[index] != face) ++index;
                if (index == doc.keyboardFaces.size()) doc.keyboardFaces.push_back(face);
                CellValue v;
                // Ids are one above the index because 0 means no tile. With no faces listed yet,
                // the row "A B A" gives 1, 2, 1.
                v.a = static_cast<int>(index) + 1;
                put(*l, x, y, v);
            }
        }
    }

    // Wall and water shapes, now that every layer is known.
    void resolveWalls() {
        const LayerData* meta = doc.layer("MetaLayer");
        for (auto& [name, walls] : wallCells) {
            LayerData* l = nullptr;
            for (LayerData& cand : doc.layers) {
                if (cand.name == name) l = &cand;
            }
            bool any = false;
            for (char w : walls) any = any || w;
            // Layers whose marks were all overwritten are passed over, so a map without walls or
            // ponds needs no MetaLayer.
            if (!l || !any) continue;
            if (!meta) {
                errors.push_back(sourceName + ": wall and pond tiles need a MetaLayer");
                return;
            }
            // Walls join walls and water (as the game's autotiler sees them);
            // ponds join water only and take the river shapes (ids + 64).
            auto same = [&](int x, int y, char kind) {
                // Cells beyond the edge count as the same kind, so walls and ponds run on past the
                // border instead of closing along it.
                if (x < 0 || y < 0 || x >= doc.width || y >= doc.height) return true;
                int g = meta->gids[static_cast<size_t>(y) * doc.width + x];
                return kind == 1 ? (g == 256 || g == 251) : g == 251;
            };
            // Clockwise from the upper left. differs[k] belongs to neighbour k, and
            // classOfNeighbours relies on that order.
            static constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                                      {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
            for (int y = 0; y < doc.height; ++y) {
                for (int x = 0; x < doc.width; ++x) {
                    size_t i = static_cast<size_t>(y) * doc.width + x;
                    char kind = walls[i];
                    if (!kind) continue;
                    bool differs[8];
                    for (int k = 0; k < 8; ++k) differs[k] = !same(x + kNeighbours[k][0], y + kNeighbours[k][1], kind);
                    int tile = edgeClassTile(classOfNeighbours(differs));
                    // Wall tile 37 has four variants, 37 to 40, spread by the same position hash
                    // as a "37..40" value. Ponds keep the single tile, 37 + 64 = 101.
                    if (tile == 37 && kind == 1) tile = CellValue{CellValue::Kind::Variant, 37, 40}.at(x, y);
                    l->gids[i] = kind == 1 ? tile : tile + 64;
                }
            }
        }
    }

    // One pass over the text. The word count is part of most conditions, so a known directive with
    // too many or too few words ends up in the last branch as unreadable.
    void run(const std::string& text) {
        std::stringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t first = line.find_first_not_of(" \t");
            // '#' starts a comment only at the beginning of a line; further on it is ordinary
            // text, so it can serve as a legend character.
            if (first == std::string::npos || line[first] == '#') continue;
            std::vector<std::string> w = words(line);
            const std::string& d = w[0];
            if (d == "map" && w.size() == 2) {
                std::vector<Expansion> names;
                std::string why;
                if (!expandPattern(w[1], names, why)) fail(why);
                // One source can name several output maps. After a bad pattern `names` is still
                // empty, so nothing is added.
                for (const Expansion& e : names) doc.outputs.push_back(e.text);
            } else if (d == "size" && w.size() == 3) {
                if (!toInt(w[1], doc.width) || !toInt(w[2], doc.height) || doc.width <= 0 || doc.height <= 0 ||
                    doc.width > 1000 || doc.height > 1000)
                    fail("bad size");
            } else if (d == "tilesize" && w.size() == 3) {
                if (!toInt(w[1], doc.tileWidth) || !toInt(w[2], doc.tileHeight) || doc.tileWidth <= 0 ||
                    doc.tileHeight <= 0)
                    fail("bad tilesize");
            } else if (d == "tileset") {
                addTileset(w);
            } else if (d == "property" && w.size() == 3) {
                doc.properties.emplace_back(w[1], w[2]);
            } else if (d == "tileprop") {
                addTileProp(w);
            } else if (d == "layer" && (w.size() == 2 || (w.size() == 3 && w[2] == "hidden"))) {
                // The cell array is allocated here at full size with every cell empty, so the map
                // size has to be known.
                if (!sized()) continue;
                for (const LayerData& l : doc.layers) {
                    if (l.name == w[1]) fail("layer " + w[1] + " declared twice");
                }
                LayerData l;
                l.name = w[1];
                l.visible = w.size() == 2;
                l.gids.assign(static_cast<size_t>(doc.width) * doc.height, 0);
                doc.layers.push_back(std::move(l));
            } else if (d == "fill" && w.size() == 3) {
                CellValue v;
                LayerData* l = findLayer(w[1]);
                if (!parseValue(w[2], v)) {
                    fail("bad value " + w[2]);
                } else if (l) {
                    // A found layer implies a size was given. The fill covers every cell, so it
                    // belongs before the blocks that draw on top of it.
                    for (int y = 0; y < doc.height; ++y)
                        for (int x = 0; x < doc.width; ++x) put(*l, x, y, v);
                }
            } else if (d == "legend" && w.size() >= 3 && w[1].size() == 1) {
                auto& entries = legend[w[1][0]];
                if (!entries.empty()) fail("legend " + w[1] + " given twice");
                for (size_t i = 2; i < w.size(); ++i) {
                    size_t eq = w[i].find('=');
                    CellValue v;
                    if (eq == std::string::npos || !parseValue(w[i].substr(eq + 1), v)) {
                        fail("expected LAYER=VALUE, got " + w[i]);
                        continue;
                    }
                    entries.emplace_back(w[i].substr(0, eq), v);
                }
            } else if (d == "plan" && w.size() == 1) {
                charBlock(in, "");
            } else if (d == "grid" && w.size() == 2) {
                charBlock(in, w[1]);
            } else if (d == "csv" && w.size() == 2) {
                csvBlock(in, w[1]);
            } else if (d == "faces" && w.size() == 2) {
                facesBlock(in, w[1]);
            } else {
                fail("cannot read: " + line);
            }
        }
        // These concern the file as a whole, so they carry the source name without a line number.
        if (doc.outputs.empty()) errors.push_back(sourceName + ": no map line");
        if (doc.width <= 0 || doc.tileWidth <= 0) errors.push_back(sourceName + ": size and tilesize are needed");
        if (doc.layers.empty()) errors.push_back(sourceName + ": no layers");
        resolveWalls();
        for (TilesetUse& ts : doc.tilesets) {
            // All faces are known by now, so the keyboard tileset gets its real number of tiles,
            // which writeTmx needs for the picture height.
            if (ts.kind == "keyboard") ts.count = static_cast<int>(doc.keyboardFaces.size());
        }
    }
};

}  // namespace

// A quiet lookup: null for an unknown name with no error recorded, unlike the parser's findLayer.
const LayerData* MapDoc::layer(const std::string& name) const {
    for (const LayerData& l : layers) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

// `out` is cleared first and may be partly filled when the result is false.
bool parseMapSource(const std::string& text, const std::string& sourceName, MapDoc& out,
                    std::vector<std::string>& errors) {
    out = MapDoc();
    out.source = sourceName;
    // Errors are appended to the caller's list and success means none were added, so one list can
    // serve several sources in turn.
    size_t before = errors.size();
    Parser p{out, errors, sourceName, {}, {}, 0};
    p.run(text);
    return errors.size() == before;
}

// Builds the whole file in memory. Nothing is checked: each layer must hold width * height ids.
std::string writeTmx(const MapDoc& doc) {
    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
         std::to_string(doc.width) + "\" height=\"" + std::to_string(doc.height) + "\" tilewidth=\"" +
         std::to_string(doc.tileWidth) + "\" tileheight=\"" + std::to_string(doc.tileHeight) +
         "\" infinite=\"0\" nextlayerid=\"" + std::to_string(doc.layers.size() + 1) + "\" nextobjectid=\"1\">\n";
    if (!doc.properties.empty()) {
        x += " <properties>\n";
        for (const auto& [k, v] : doc.properties)
            x += "  <property name=\"" + xmlEscape(k) + "\"" + typed(v) + " value=\"" + xmlEscape(v) + "\"/>\n";
        x += " </properties>\n";
    }
    for (const TilesetUse& ts : doc.tilesets) {
        // Rounds up so that a partly filled last row counts. If there were 16 columns, 20 tiles
        // would give (20 + 15) / 16 = 2 rows.
        int rows = (ts.count + kTilesetColumns - 1) / kTilesetColumns;
        x += " <tileset firstgid=\"" + std::to_string(ts.firstGid) + "\" name=\"" + ts.name + "\" tilewidth=\"" +
             std::to_string(ts.tileWidth) + "\" tileheight=\"" + std::to_string(ts.tileHeight) + "\" tilecount=\"" +
             std::to_string(ts.count) + "\" columns=\"" + std::to_string(kTilesetColumns) + "\">\n";
        x += "  <image source=\"" + ts.image + "\" width=\"" + std::to_string(kTilesetColumns * ts.tileWidth) +
             "\" height=\"" + std::to_string(rows * ts.tileHeight) + "\"/>\n";
        for (const auto& [id, props] : ts.properties) {
            x += "  <tile id=\"" + std::to_string(id) + "\">\n   <properties>\n";
            for (const auto& [k, v] : props)
                x += "    <property name=\"" + xmlEscape(k) + "\"" + typed(v) + " value=\"" + xmlEscape(v) + "\"/>\n";
            x += "   </properties>\n  </tile>\n";
        }
        x += " </tileset>\n";
    }
    int id = 1;
    for (const LayerData& l : doc.layers) {
        x += " <layer id=\"" + std::to_string(id++) + "\" name=\"" + xmlEscape(l.name) + "\" width=\"" +
             std::to_string(doc.width) + "\" height=\"" + std::to_string(doc.height) + "\"" +
             (l.visible ? "" : " visible=\"0\"") + ">\n  <data encoding=\"csv\">\n";
        for (int y = 0; y < doc.height; ++y) {
            for (int cx = 0; cx < doc.width; ++cx) {
                x += std::to_string(l.gids[static_cast<size_t>(y) * doc.width + cx]);
                // Every id but the very last is followed by a comma, also at line ends: a 2 by 2
                // layer reads "1,2," and then "3,4".
                bool last = y == doc.height - 1 && cx == doc.width - 1;
                if (!last) x += ',';
            }
            x += '\n';
        }
        x += "  </data>\n </layer>\n";
    }
    x += "</map>\n";
    return x;
}

// addTileset stores these picture names and writeTmx puts them in the map as they are, so the
// picture files must carry exactly the same names.
std::string floorTilesetImage(int number) { return "tiles_floor_" + std::to_string(number) + ".png"; }
std::string hudTilesetImage() { return "tiles_hud.png"; }
// The tile size is part of the name, so maps with different tile sizes use separate pictures: 32
// by 32 gives "tiles_marker_32x32.png".
std::string markerTilesetImage(int tileWidth, int tileHeight) {
    return "tiles_marker_" + std::to_string(tileWidth) + "x" + std::to_string(tileHeight) + ".png";
}
std::string keyboardTilesetImage() { return "tiles_keyboard.png"; }

}  // namespace assetgen
