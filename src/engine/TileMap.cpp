/*
 * Loads orthogonal TMX maps from XML and draws their tile layers. Loading reads the header, then
 * the tilesets, then the layers; a fatal problem puts its reason in `why`, which createWithXML
 * logs before deleting the half-built map. A layer keeps raw GIDs row by row from the top, flip
 * flags in their high bits, beside an equally long array of hidden marks. TileMap::visit marks
 * that the layers are being drawn together, and each layer then walks the cells in view, gets a
 * tile's picture from tileRefFor and leaves out tiles that a later layer hides. That lookup needs
 * the tilesets sorted by first GID.
 */
#include "engine/TileMap.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "tmx";
// Far beyond any map of the game; a larger size is damage, not a map.
constexpr int kMaxSide = 4096;
// Limits the area as well as the sides: 4096 x 1024 is just allowed, 4096 x 4096 is not. At 4
// bytes a cell one layer's GIDs stay within 16 MiB.
constexpr long kMaxCells = 1L << 22;

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // An absolute name, or any name without a folder, stays as it is. An empty name stays empty,
    // which the tileset loader tests to see that no picture was named.
    if (name.empty() || name.front() == '/' || folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Returns a view into the caller's text, which must outlive it; blank text gives an empty view.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool parseUint(std::string_view text, uint32_t& out) {
    text = trim(text);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole token must be one number that fits 32 bits: " 12 " is accepted after trimming,
    // while "12a", "-1" and 4294967296 are refused. Flip flags in the high bits fit.
    return ec == std::errc() && end == text.data() + text.size();
}

// An integer attribute; false when it is present but not a number in range.
bool intAttribute(const pugi::xml_node& node, const char* name, int fallback, int lo, int hi,
                  int& out) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        // The fallback is not checked against the range. Callers use that to recognise a missing
        // attribute, passing 0 where the lowest legal value is 1, or -1 for a tile id.
        out = fallback;
        return true;
    }
    std::string_view text = trim(a.value());
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Blank text, trailing characters and values out of range all fail, and `out` is then left
    // untouched.
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return false;
    out = static_cast<int>(value);
    return true;
}

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool decodeBase64(std::string_view text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // Padding may only be followed by more padding or white space; a data character after it
        // makes the text invalid.
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = base64Value(c);
        if (v < 0 || padding) return false;
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
        }
    }
    // Fewer than 8 leftover bits are dropped. Text cut short is noticed by the callers, which
    // compare the byte count with the number of cells.
    return true;
}

// Inflates zlib (gzip when `gzip`) data that must come to exactly `expected` bytes.
bool inflateExact(const std::vector<unsigned char>& in, bool gzip, size_t expected,
                  std::vector<unsigned char>& out, std::string& why) {
    // The buffer has exactly the wanted size and never grows, so a stream that unpacks to far more
    // stops at its end.
    out.assign(expected, 0);
    z_stream zs;
    // zlib reads the allocator fields and the input fields during initialisation; zeroes select
    // its default allocator and no input yet.
    std::memset(&zs, 0, sizeof zs);
    // Adding 16 to the window bits makes zlib expect a gzip wrapper in place of its own.
    if (inflateInit2(&zs, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) {
        why = "cannot start inflating";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the whole input and the whole output buffer are there;
    // Z_STREAM_END is returned only when the stream finished and its check value matched.
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = expected - zs.avail_out;
    // Ended before the result is judged, so the error returns below do not leak zlib's state.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        // A full buffer with the stream still unfinished means surplus tiles; other results count
        // as damage.
        why = rc == Z_BUF_ERROR && zs.avail_out == 0 ? "layer data is longer than the layer"
                                                      : "compressed layer data is damaged";
        return false;
    }
    // The stream was sound but too short: a 10 x 10 layer needs 400 bytes, and 396 are reported as
    // 99 tiles.
    if (produced != expected) {
        why = "layer data holds " + std::to_string(produced / 4) + " tiles, expected " +
              std::to_string(expected / 4);
        return false;
    }
    return true;
}

Value propertyValue(const pugi::xml_node& p) {
    std::string type = p.attribute("type").value();
    pugi::xml_attribute valueAttr = p.attribute("value");
    // A value may stand in the attribute or, when that is absent, as the element's text.
    std::string text = valueAttr ? valueAttr.value() : p.text().get();
    if (type == "int") return Value(parseLeadingInt(text));
    if (type == "float") return Value(parseLeadingDouble(text));
    if (type == "bool") return Value(text == "true" || text == "1");
    // Types not handled above, and properties without a type, keep their text unchanged.
    return Value(text);
}

ValueMap readProperties(const pugi::xml_node& owner) {
    ValueMap map;
    // An owner without a <properties> child gives an empty map, as pugixml iterates nothing on a
    // null node. A repeated name keeps its last value.
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        map[p.attribute("name").value()] = propertyValue(p);
    }
    return map;
}

// Each cell is 4 little-endian bytes.
void gidsFromBytes(const std::vector<unsigned char>& bytes, std::vector<uint32_t>& gids) {
    gids.resize(bytes.size() / 4);
    for (size_t i = 0; i < gids.size(); ++i) {
        // The bytes 05 00 00 80 give 0x80000005. Each byte is widened to unsigned before the
        // shift, since shifting a promoted int by 24 could run into its sign bit.
        gids[i] = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                  static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                  static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    }
}

// Fills `gids` from one of three forms: <tile> elements, csv text or base64, the last optionally
// compressed. Success means exactly `cells` entries, which the drawing code relies on when it
// indexes without checks.
bool readLayerData(const pugi::xml_node& data, size_t cells, std::vector<uint32_t>& gids,
                   std::string& why) {
    std::string encoding = data.attribute("encoding").value();
    std::string compression = data.attribute("compression").value();
    if (data.child("chunk")) {
        why = "infinite maps are not supported";
        return false;
    }
    if (encoding.empty()) {
        if (!compression.empty()) {
            why = "compression without an encoding";
            return false;
        }
        gids.clear();
        for (pugi::xml_node tile : data.children("tile")) {
            uint32_t gid = 0;
            pugi::xml_attribute a = tile.attribute("gid");
            // A <tile> without a gid attribute is an empty cell and stays 0.
            if (a && !parseUint(a.value(), gid)) {
                why = std::string("bad tile gid \"") + a.value() + "\"";
                return false;
            }
            gids.push_back(gid);
            // One entry too many already proves the layer wrong, so reading stops there and the
            // count check at the end refuses it.
            if (gids.size() > cells) break;
        }
    } else if (encoding == "csv") {
        if (!compression.empty()) {
            why = "csv data cannot be compressed";
            return false;
        }
        gids.clear();
        gids.reserve(cells);
        std::string_view text = data.text().get();
        size_t pos = 0;
        // The <= lets the empty piece after a final comma be seen, and sends empty text into the
        // loop, where it is refused.
        while (pos <= text.size()) {
            size_t comma = text.find(',', pos);
            std::string_view token =
                text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
            uint32_t gid = 0;
            if (!parseUint(token, gid)) {
                // A trailing comma is allowed: in "1,2," the last piece is blank and ends the list
                // with 2 entries. A blank between two commas, or no value at all, is an error.
                if (comma == std::string_view::npos && trim(token).empty() && !gids.empty()) break;
                why = "bad csv value \"" + std::string(trim(token).substr(0, 20)) + "\" after " +
                      std::to_string(gids.size()) + " tiles";
                return false;
            }
            gids.push_back(gid);
            if (gids.size() > cells) break;
            if (comma == std::string_view::npos) break;
            pos = comma + 1;
        }
    } else if (encoding == "base64") {
        std::vector<unsigned char> bytes;
        if (!decodeBase64(data.text().get(), bytes)) {
            why = "layer data is not valid base64";
            return false;
        }
        if (compression.empty()) {
            // Checked in bytes, so a partly filled last cell is refused too.
            if (bytes.size() != cells * 4) {
                why = "layer data holds " + std::to_string(bytes.size() / 4) + " tiles, expected " +
                      std::to_string(cells);
                return false;
            }
            gidsFromBytes(bytes, gids);
        } else if (compression == "zlib" || compression == "gzip") {
            std::vector<unsigned char> raw;
            // The expected byte count goes in with the data, so the size is already proved when
            // the bytes become GIDs.
            if (!inflateExact(bytes, compression == "gzip", cells * 4, raw, why)) return false;
            gidsFromBytes(raw, gids);
        } else {
            why = "unsupported compression \"" + compression + "\"";
            return false;
        }
    } else {
        why = "unsupported encoding \"" + encoding + "\"";
        return false;
    }
    if (gids.size() != cells) {
        why = "layer data holds " + std::string(gids.size() > cells ? "more than " : "") +
              std::to_string(gids.size()) + " tiles, expected " + std::to_string(cells);
        return false;
    }
    return true;
}

struct MapHeader {
    int width = 0;  // in tiles
    int height = 0;
    int tileWidth = 0;  // in pixels
    int tileHeight = 0;
};

// The <map> element's own attributes: an orthogonal, finite map of sizes in range.
bool readMapHeader(const pugi::xml_node& root, MapHeader& out, std::string& why) {
    std::string orientation = root.attribute("orientation").value();
    // A map that does not state its orientation is taken as orthogonal.
    if (!orientation.empty() && orientation != "orthogonal") {
        why = "orientation \"" + orientation + "\" is not orthogonal";
        return false;
    }
    int infinite = 0;
    // An unreadable value is refused like a 1, since the layout of the layer data would be in
    // doubt.
    if (!intAttribute(root, "infinite", 0, 0, 1, infinite) || infinite != 0) {
        why = "infinite maps are not supported";
        return false;
    }
    int mw = 0, mh = 0, tw = 0, th = 0;
    // The fallback 0 lies below the allowed range, so a side of 0 here means that the attribute is
    // missing.
    if (!intAttribute(root, "width", 0, 1, kMaxSide, mw) ||
        !intAttribute(root, "height", 0, 1, kMaxSide, mh) || mw == 0 || mh == 0 ||
        static_cast<long>(mw) * mh > kMaxCells) {
        why = "bad map size";
        return false;
    }
    if (!intAttribute(root, "tilewidth", 0, 1, kMaxSide, tw) ||
        !intAttribute(root, "tileheight", 0, 1, kMaxSide, th) || tw == 0 || th == 0) {
        why = "bad tile size";
        return false;
    }
    out = MapHeader{mw, mh, tw, th};
    return true;
}

// The element that describes a tileset: the map's own, or the root of its
// external file (held in `external`); `base` becomes the folder its picture is
// named from.
bool tilesetElement(const pugi::xml_node& ref, const std::string& resourcePath, pugi::xml_document& external,
                    pugi::xml_node& node, std::string& base, std::string& why) {
    node = ref;
    base = resourcePath;
    pugi::xml_attribute source = ref.attribute("source");
    // Without a source attribute the tileset is embedded: `node` is the reference itself and its
    // picture is named from the map's folder.
    if (!source) return true;
    std::string path = joinPath(resourcePath, source.value());
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    std::string text = full.empty() ? std::string() : FileUtils::getInstance().getStringFromFile(full);
    if (text.empty()) {
        why = std::string("external tileset ") + source.value() + " not found";
        return false;
    }
    pugi::xml_parse_result r = external.load_buffer(text.data(), text.size());
    // `node` points into `external`, so the caller must keep that document alive for as long as it
    // reads the node.
    node = external.child("tileset");
    if (!r || !node) {
        why = std::string("external tileset ") + source.value() + " is malformed" +
              (r ? "" : std::string(": ") + r.description());
        return false;
    }
    // Pictures in an external tileset are relative to that file, not to the map: "sets/a.tsx"
    // naming "a.png" leads to the "sets" folder.
    base = folderOf(full);
    return true;
}

// The properties of a tileset's tiles, by GID; tiles without any are left out.
bool readTileProperties(const pugi::xml_node& tileset, uint32_t firstGid,
                        std::vector<std::pair<uint32_t, ValueMap>>& out, std::string& why) {
    for (pugi::xml_node tile : tileset.children("tile")) {
        int id = 0;
        // The fallback -1 marks a missing id, because 0 is a real one: the first tile of the set.
        if (!intAttribute(tile, "id", -1, 0, static_cast<int>(kTileGidMask), id) || id < 0) {
            why = "tile without a valid id in tileset at firstgid " + std::to_string(firstGid);
            return false;
        }
        ValueMap props = readProperties(tile);
        if (props.empty()) continue;
        // Ids count from 0 inside the tileset, so id 5 with first GID 101 is GID 106. Both parts
        // are at most the mask, which fits an int, so the sum cannot wrap.
        uint32_t gid = firstGid + static_cast<uint32_t>(id);
        // Above the mask the number would run into the flip flags, and no masked lookup could find
        // it.
        if (gid > kTileGidMask) continue;
        out.emplace_back(gid, std::move(props));
    }
    return true;
}

// A <layer> element as read from the file, before it becomes a node.
struct LayerSource {
    std::string name;
    int width = 0;  // in cells
    int height = 0;
    std::vector<uint32_t> gids;
    ValueMap properties;
    // Stays unset when the attribute is unreadable, which leaves the node's own default in place;
    // a missing attribute counts as visible.
    std::optional<bool> visible;
    std::optional<uint8_t> opacity;
    Vec2 offset;  // y up
};

bool readLayer(const pugi::xml_node& node, const MapHeader& map, LayerSource& out, std::string& why) {
    out.name = node.attribute("name").value();
    int lw = 0, lh = 0;
    // A layer may state a size of its own; without one it takes the map's.
    if (!intAttribute(node, "width", map.width, 1, kMaxSide, lw) ||
        !intAttribute(node, "height", map.height, 1, kMaxSide, lh) ||
        static_cast<long>(lw) * lh > kMaxCells) {
        why = "layer \"" + out.name + "\" has a bad size";
        return false;
    }
    pugi::xml_node data = node.child("data");
    if (!data) {
        why = "layer \"" + out.name + "\" has no data";
        return false;
    }
    out.width = lw;
    out.height = lh;
    std::string dataWhy;
    if (!readLayerData(data, static_cast<size_t>(lw) * lh, out.gids, dataWhy)) {
        why = "layer \"" + out.name + "\": " + dataWhy;
        return false;
    }
    out.properties = readProperties(node);
    int visible = 1;
    if (intAttribute(node, "visible", 1, 0, 1, visible)) out.visible = visible != 0;
    if (pugi::xml_attribute op = node.attribute("opacity")) {
        double o = std::clamp(parseLeadingDouble(op.value()), 0.0, 1.0);
        // Rounded to the nearest step: 0.5 becomes 127.5 and is stored as 128. Values outside 0 to
        // 1 are clamped first.
        out.opacity = static_cast<uint8_t>(std::lround(o * 255.0));
    }
    float ox = static_cast<float>(parseLeadingDouble(node.attribute("offsetx").value()));
    float oy = static_cast<float>(parseLeadingDouble(node.attribute("offsety").value()));
    // Offsets in the file grow downwards while nodes count y upwards, hence the changed sign.
    out.offset = Vec2(ox, -oy);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TileLayer

long TileLayer::indexOf(const Vec2& cell) const {
    // NaN fails both comparisons and so lands outside too.
    if (!(cell.x >= 0.0f && cell.y >= 0.0f)) return -1;
    // Fractions fall into the cell they lie in: (3.7, 2) in a layer 10 wide is index 2 * 10 + 3 =
    // 23.
    float fx = std::floor(cell.x);
    float fy = std::floor(cell.y);
    // Compared as floats before the conversion, because converting a huge or infinite float to an
    // integer is undefined.
    if (fx >= static_cast<float>(width_) || fy >= static_cast<float>(height_)) return -1;
    return static_cast<long>(fy) * width_ + static_cast<long>(fx);
}

int TileLayer::getTileGIDAt(const Vec2& cell) const {
    return static_cast<int>(getTileGIDAndFlagsAt(cell) & kTileGidMask);
}

uint32_t TileLayer::getTileGIDAndFlagsAt(const Vec2& cell) const {
    long i = indexOf(cell);
    // A cell outside the layer reads as 0, the same as an empty one.
    return i < 0 ? 0 : gids_[static_cast<size_t>(i)];
}

void TileLayer::setTileGID(uint32_t gid, const Vec2& cell) {
    long i = indexOf(cell);
    if (i < 0) {
        logOnce(LogLevel::Warn, kTag,
                "layer " + layerName_ + ": tile write outside the layer at (" +
                    std::to_string(cell.x) + ", " + std::to_string(cell.y) + ") ignored");
        return;
    }
    // Stored as given, flip flags included, without asking the tilesets; a GID that none of them
    // holds simply draws nothing.
    setDrawn(gids_[static_cast<size_t>(i)], gid);
}

void TileLayer::setTileVisible(const Vec2& cell, bool visible) {
    long i = indexOf(cell);
    if (i < 0) {
        logOnce(LogLevel::Warn, kTag,
                "layer " + layerName_ + ": visibility change outside the layer at (" +
                    std::to_string(cell.x) + ", " + std::to_string(cell.y) + ") ignored");
        return;
    }
    // Hiding is kept apart from the GID, so a hidden tile still reports its GID and can be shown
    // again unchanged.
    setDrawn(hidden_[static_cast<size_t>(i)], static_cast<uint8_t>(visible ? 0 : 1));
}

bool TileLayer::isTileVisible(const Vec2& cell) const {
    long i = indexOf(cell);
    // An empty cell inside the layer counts as visible; a cell outside does not.
    return i >= 0 && hidden_[static_cast<size_t>(i)] == 0;
}

Vec2 TileLayer::getPositionAt(const Vec2& cell) const {
    // Gives the cell's bottom-left corner, with row 0 at the top: in a layer 10 high with 16-pixel
    // tiles, cell (2, 3) is at (32, (10 - 1 - 3) * 16) = (32, 96). The range is not checked.
    return Vec2(std::floor(cell.x) * tileSize_.width,
                (static_cast<float>(height_) - 1.0f - std::floor(cell.y)) * tileSize_.height);
}

Value TileLayer::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? Value() : it->second;
}

void TileLayer::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    // Reset before the early returns, so a layer that draws nothing reports zero and not the
    // counts of an earlier frame.
    lastDrawnTiles_ = 0;
    lastCoveredTiles_ = 0;
    if (opacity == 0 || !map_ || width_ == 0 || height_ == 0) return;
    const float tw = tileSize_.width;
    const float th = tileSize_.height;
    // Only the cells whose rectangle can reach the canvas are visited, so a big
    // floor costs what the screen shows, not what the map holds.
    AffineTransform inverse = transform.inverse();
    // An inverse without a linear part cannot carry the canvas back to cells, so there is nothing
    // to visit.
    if (inverse.a == 0 && inverse.b == 0 && inverse.c == 0 && inverse.d == 0) return;
    // Under a clipping node that is only what its stencil lets through.
    const Rect drawable = renderer.drawableRect();
    if (drawable.size.width <= 0 || drawable.size.height <= 0) return;
    Rect view = inverse.applyToRect(drawable);
    // Tiles taller or wider than a cell stand on the cell's bottom-left corner and
    // reach up and right into neighbouring cells.
    int overX = 0;
    int overY = 0;
    // Finds how many extra cells the largest tile of any tileset covers: a 32-pixel tile on
    // 16-pixel cells gives ceil(2) - 1 = 1, a tile of the cell's size gives 0.
    for (const auto& ts : map_->tilesets_) {
        overX = std::max(overX, static_cast<int>(std::ceil(ts.tileWidth / tw)) - 1);
        overY = std::max(overY, static_cast<int>(std::ceil(ts.tileHeight / th)) - 1);
    }
    auto clampTo = [](float v, int lo, int hi) {
        // Written as a negated comparison so that NaN yields `lo`. Both limits are tested before
        // the cast, which is undefined for a float beyond the int range.
        if (!(v > static_cast<float>(lo))) return lo;
        if (v > static_cast<float>(hi)) return hi;
        return static_cast<int>(v);
    };
    // Only the lower bounds are widened: tiles overhang to the right and upwards, so a tile rooted
    // left of the view or below it may reach in, but not one beyond the far edges.
    int colMin = clampTo(std::floor(view.getMinX() / tw) - static_cast<float>(overX), 0, width_ - 1);
    int colMax = clampTo(std::floor(view.getMaxX() / tw), 0, width_ - 1);
    // Node-space band b (from the bottom) is row height - 1 - b.
    int bandMin = clampTo(std::floor(view.getMinY() / th) - static_cast<float>(overY), 0, height_ - 1);
    int bandMax = clampTo(std::floor(view.getMaxY() / th), 0, height_ - 1);
    // Clamping turns a view beside the layer into an edge cell: x from -200 to -50 would become
    // column 0. Such views end here.
    if (view.getMaxX() < 0 || view.getMaxY() < 0 || view.getMinX() > width_ * tw ||
        view.getMinY() > height_ * th)
        return;

    const Color4B tint(color_, opacity);
    const std::vector<const TileLayer*> above = coveringLayers(transform, opacity);
    TileMap::TileRef ref;
    uint32_t refGid = 0;
    bool refOk = false;
    // Bands run from the bottom up and columns from left to right; where oversized tiles overlap,
    // the one visited later lands on top.
    for (int band = bandMin; band <= bandMax; ++band) {
        int row = height_ - 1 - band;
        const uint32_t* rowGids = gids_.data() + static_cast<size_t>(row) * width_;
        const uint8_t* rowHidden = hidden_.data() + static_cast<size_t>(row) * width_;
        float y = static_cast<float>(band) * th;
        for (int col = colMin; col <= colMax; ++col) {
            uint32_t raw = rowGids[col];
            uint32_t gid = raw & kTileGidMask;
            if (gid == 0 || rowHidden[col]) continue;
            // Neighbouring cells often repeat a tile, so the last lookup is kept, failures
            // included. The starting value 0 cannot match, as empty cells were skipped above.
            if (gid != refGid) {
                refGid = gid;
                refOk = map_->tileRefFor(gid, ref);
            }
            if (!refOk) continue;
            // A tile that overhangs its cell must be drawn, because a covering tile hides no more
            // than the cell. The cheap tests come before the search through the layers.
            if (!above.empty() && fitsCell(ref.size, raw) && coveredAt(above, static_cast<size_t>(row) * width_ + col)) {
                // Left-out tiles count as drawn as well, so this total does not depend on what
                // covers them.
                ++lastDrawnTiles_;
                ++lastCoveredTiles_;
                continue;
            }
            float x = static_cast<float>(col) * tw;
            AffineTransform t = transform;
            // Moves the origin to the cell's corner before the layer's transform: with a = 2, b =
            // c = 0 and tx = 10, a cell at x = 32 lands at 74.
            t.tx = transform.a * x + transform.c * y + transform.tx;
            t.ty = transform.b * x + transform.d * y + transform.ty;
            bool flipX = (raw & kTileFlippedHorizontally) != 0;
            bool flipY = (raw & kTileFlippedVertically) != 0;
            if (raw & kTileFlippedDiagonally) {
                // Swap the tile's axes: p -> (h - p.y, w - p.x) inside the tile;
                // after the swap the horizontal flip acts on the texels' rows.
                float w = ref.size.width;
                float h = ref.size.height;
                // In a 16 x 16 tile (0, 0) goes to (16, 16) while (16, 0) and (0, 16) stay put, a
                // mirror along the line from top left to bottom right.
                AffineTransform swap{0, -1, -1, 0, h, w};
                t = t * swap;
                std::swap(flipX, flipY);
            }
            // The fixed `true` asks for nearest-pixel sampling, so map tiles ignore the texture's
            // own setting.
            renderer.drawImage(*ref.image, ref.src, ref.size, t, tint, true, flipX, flipY);
            ++lastDrawnTiles_;
        }
    }
}

// A tile that fills exactly its cell, whichever way it is flipped.
bool TileLayer::fitsCell(const Size& size, uint32_t raw) const {
    if (size.width != tileSize_.width || size.height != tileSize_.height) return false;
    // A diagonal flip exchanges width and height, so a 16 x 32 tile no longer fills its 16 x 32
    // cell; a square one still does.
    return (raw & kTileFlippedDiagonally) == 0 || tileSize_.width == tileSize_.height;
}

// The layers of the same map drawn after this one over exactly the same
// pixels, untinted and at full opacity: where one of them has an opaque tile,
// whatever this layer draws there is overwritten. None unless the map draws
// its layers together (a layer drawn alone shows all it has).
std::vector<const TileLayer*> TileLayer::coveringLayers(const AffineTransform& transform, uint8_t opacity) const {
    std::vector<const TileLayer*> out;
    // The opacity passed in includes what comes from above the layer; below 255 a later layer
    // could be translucent as well and would hide nothing for certain.
    if (!map_ || !map_->drawingWhole_ || getParent() != map_ || opacity != 255 || getOpacity() != 255) return out;
    // Two tiles of one cell reach the same pixels for sure only when no cell
    // edge comes near a pixel's centre, where rounding could tell them apart.
    const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-9; };
    const auto clearOfCentres = [](double v) { return std::fabs(v - std::floor(v) - 0.5) > 1e-3; };
    // With whole-pixel cells, each edge has the same fraction as tx or ty, so testing those two
    // covers the grid. A scale of 2.5 makes 16-pixel tiles 40 pixels and passes, 15-pixel tiles
    // 37.5 and fails; an offset of 10.25 passes, 10.5 fails.
    if (transform.b != 0 || transform.c != 0 || !whole(static_cast<double>(transform.a) * tileSize_.width) ||
        !whole(static_cast<double>(transform.d) * tileSize_.height) || !clearOfCentres(transform.tx) ||
        !clearOfCentres(transform.ty))
        return out;
    const AffineTransform mine = getNodeToParentTransform();
    bool after = false;
    for (Node* child : map_->getChildren()) {
        // Children before this one are drawn under it and cannot hide it, so collecting starts
        // after its own place in the list.
        if (child == this) {
            after = true;
            continue;
        }
        if (!after) continue;
        const auto* layer = dynamic_cast<const TileLayer*>(child);
        if (!layer || !layer->isVisible() || layer->getOpacity() != 255 || layer->map_ != map_) continue;
        const Color3B& c = layer->getColor();
        if (c.r != 255 || c.g != 255 || c.b != 255) continue;
        // Equal grids let coveredAt() use one array index for the same cell in both layers.
        if (layer->width_ != width_ || layer->height_ != height_ || layer->tileSize_.width != tileSize_.width ||
            layer->tileSize_.height != tileSize_.height)
            continue;
        const AffineTransform t = layer->getNodeToParentTransform();
        // Compared exactly, not nearly: a slight shift could uncover a row of pixels.
        if (t.a != mine.a || t.b != mine.b || t.c != mine.c || t.d != mine.d || t.tx != mine.tx || t.ty != mine.ty)
            continue;
        out.push_back(layer);
    }
    return out;
}

bool TileLayer::coveredAt(const std::vector<const TileLayer*>& above, size_t at) const {
    // One covering tile is enough. It must be shown, resolve to a picture, fill the cell and be
    // opaque throughout; a GID without a picture hides nothing.
    for (const TileLayer* layer : above) {
        const uint32_t raw = layer->gids_[at];
        const uint32_t gid = raw & kTileGidMask;
        if (gid == 0 || layer->hidden_[at]) continue;
        TileMap::TileRef ref;
        if (map_->tileRefFor(gid, ref) && layer->fitsCell(ref.size, raw) && map_->tileOpaque(gid, ref)) return true;
    }
    return false;
}

void TileMap::visit(Renderer& renderer, const AffineTransform& parent, uint8_t inheritedOpacity) {
    // The earlier value is put back afterwards, so the mark holds only during the map's own pass
    // and a layer visited by itself draws all its tiles.
    const bool was = drawingWhole_;
    drawingWhole_ = true;
    Node::visit(renderer, parent, inheritedOpacity);
    drawingWhole_ = was;
}

bool TileMap::tileOpaque(uint32_t gid, const TileRef& ref) const {
    const uint64_t serial = ref.image->contentSerial();
    // Answers are kept by GID and the table grows on demand; -1 marks a tile not yet examined.
    if (opaqueTiles_.size() <= gid) opaqueTiles_.resize(static_cast<size_t>(gid) + 1, {0, -1});
    auto& known = opaqueTiles_[gid];
    // An answer counts only for the image content it was taken from; another serial means that the
    // pixels are read again.
    if (known.second >= 0 && known.first == serial) return known.second != 0;
    bool opaque = true;
    const int x0 = static_cast<int>(ref.src.origin.x), y0 = static_cast<int>(ref.src.origin.y);
    const int w = static_cast<int>(ref.src.size.width), h = static_cast<int>(ref.src.size.height);
    for (int y = y0; y < y0 + h && opaque; ++y) {
        // Requests the rows down to the tile's bottom edge, then steps to row y of the image. A
        // pixel is 4 bytes with alpha last, and a single alpha below 255 settles the answer.
        const uint8_t* row = ref.image->rowsData(y0 + h) + static_cast<size_t>(y) * ref.image->stride();
        for (int x = x0; x < x0 + w; ++x)
            if (row[4 * x + 3] != 255) {
                opaque = false;
                break;
            }
    }
    known = {serial, static_cast<int8_t>(opaque ? 1 : 0)};
    return opaque;
}

// ---------------------------------------------------------------- TileMap

TileMap* TileMap::create(const std::string& tmxFile) {
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(tmxFile);
    if (full.empty()) {
        logError(kTag, "cannot load map " + tmxFile + ": file not found");
        return nullptr;
    }
    std::string text = files.getStringFromFile(full);
    if (text.empty()) {
        logError(kTag, "cannot load map " + tmxFile + ": file is empty or unreadable");
        return nullptr;
    }
    // The folder comes from the resolved path, so tilesets are looked for beside the file actually
    // found; the caller's spelling serves as the name in log lines.
    return createWithXML(text, folderOf(full), tmxFile);
}

TileMap* TileMap::createWithXML(const std::string& tmxText, const std::string& resourcePath,
                                const std::string& name) {
    auto* map = new TileMap();
    map->fileName_ = name;
    std::string why;
    if (!map->initWithXML(tmxText, resourcePath, why)) {
        logError(kTag, "cannot load map " + name + ": " + why);
        // Deleted directly because the map joins the autorelease pool only after loading has
        // succeeded.
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TileMap::initWithXML(const std::string& tmxText, const std::string& resourcePath,
                          std::string& why) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(tmxText.data(), tmxText.size());
    if (!parsed) {
        why = std::string("XML error at byte ") + std::to_string(parsed.offset) + ": " +
              parsed.description();
        return false;
    }
    pugi::xml_node root = doc.child("map");
    if (!root) {
        why = "no <map> element";
        return false;
    }
    MapHeader map;
    if (!readMapHeader(root, map, why)) return false;
    const int tw = map.tileWidth, th = map.tileHeight;
    mapSize_ = Size(static_cast<float>(map.width), static_cast<float>(map.height));
    tileSize_ = Size(static_cast<float>(tw), static_cast<float>(th));
    // The map size is in tiles, the content size in pixels: 20 x 15 tiles of 16 pixels give 320 x
    // 240.
    setContentSize(Size(static_cast<float>(map.width) * tw, static_cast<float>(map.height) * th));
    properties_ = readProperties(root);

    // Tilesets, embedded or external.
    for (pugi::xml_node tsRef : root.children("tileset")) {
        Tileset ts;
        int firstGid = 0;
        if (!intAttribute(tsRef, "firstgid", 0, 1, static_cast<int>(kTileGidMask), firstGid) ||
            firstGid == 0) {
            why = "tileset without a valid firstgid";
            return false;
        }
        ts.firstGid = static_cast<uint32_t>(firstGid);
        pugi::xml_node node;
        // Declared beside `node` because the node may point into it; both last until this tileset
        // has been read.
        pugi::xml_document external;
        std::string base;
        if (!tilesetElement(tsRef, resourcePath, external, node, base, why)) return false;
        // A tileset without a tile size takes the map's. A column or tile count of 0 means not
        // stated and is worked out from the picture below.
        if (!intAttribute(node, "tilewidth", tw, 1, kMaxSide, ts.tileWidth) ||
            !intAttribute(node, "tileheight", th, 1, kMaxSide, ts.tileHeight) ||
            !intAttribute(node, "spacing", 0, 0, kMaxSide, ts.spacing) ||
            !intAttribute(node, "margin", 0, 0, kMaxSide, ts.margin) ||
            !intAttribute(node, "tilecount", 0, 0, static_cast<int>(kTileGidMask), ts.tileCount) ||
            !intAttribute(node, "columns", 0, 0, kMaxSide * kMaxSide, ts.columns)) {
            why = "tileset at firstgid " + std::to_string(firstGid) + " has a bad attribute";
            return false;
        }
        if (pugi::xml_node image = node.child("image")) {
            ts.imagePath = joinPath(base, image.attribute("source").value());
            Texture* texture = ts.imagePath.empty() ? nullptr : TextureCache::getInstance().addImage(ts.imagePath);
            if (texture && texture->getImage() && !texture->getImage()->empty()) {
                ts.texture = texture;
                const Image* img = texture->getImage();
                // n tiles take n * width + (n - 1) * spacing + 2 * margin, so one spacing is added
                // before dividing: 69 pixels with margin 1, spacing 1 and 16-pixel tiles give (69
                // - 2 + 1) / 17 = 4.
                int perRow = (img->width() - 2 * ts.margin + ts.spacing) / (ts.tileWidth + ts.spacing);
                int perCol = (img->height() - 2 * ts.margin + ts.spacing) / (ts.tileHeight + ts.spacing);
                if (ts.columns == 0) ts.columns = std::max(perRow, 0);
                // Uses the column count just settled, stated or derived, so both numbers describe
                // the same grid.
                if (ts.tileCount == 0) ts.tileCount = std::max(ts.columns * std::max(perCol, 0), 0);
            } else {
                // A missing picture does not stop the load: the tileset stays in the list and
                // keeps its GID range, so its GIDs are not taken for those of the set before it.
                logOnce(LogLevel::Error, kTag,
                        "map " + fileName_ + ": tileset picture " + ts.imagePath + " is missing; its tiles draw nothing");
            }
        }
        if (!readTileProperties(node, ts.firstGid, tileProperties_, why)) return false;
        tilesets_.push_back(std::move(ts));
    }
    // tileRefFor() stops at the first tileset that starts above the GID, so it needs this order
    // whatever order the file uses.
    std::stable_sort(tilesets_.begin(), tilesets_.end(),
                     [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
    // A later tileset wins for a GID given twice, as the file's order says.
    std::stable_sort(tileProperties_.begin(), tileProperties_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Tile layers, in file order; each gets its index as z.
    int index = 0;
    for (pugi::xml_node node : root.children()) {
        // Only <layer> elements directly under <map> become layers; other elements are passed over
        // and take no index.
        if (std::strcmp(node.name(), "layer") != 0) continue;
        LayerSource source;
        if (!readLayer(node, map, source, why)) return false;
        auto* layer = new TileLayer();
        layer->autorelease();
        // The layer looks up pictures through this pointer and draws nothing without it.
        layer->map_ = this;
        layer->layerName_ = source.name;
        layer->width_ = source.width;
        layer->height_ = source.height;
        layer->layerSize_ = Size(static_cast<float>(source.width), static_cast<float>(source.height));
        layer->tileSize_ = tileSize_;
        layer->setContentSize(
            Size(static_cast<float>(source.width) * tw, static_cast<float>(source.height) * th));
        layer->gids_ = std::move(source.gids);
        // Must be as long as the GIDs, because one index serves both arrays without another check.
        layer->hidden_.assign(layer->gids_.size(), 0);
        layer->properties_ = std::move(source.properties);
        if (source.visible) layer->setVisible(*source.visible);
        if (source.opacity) layer->setOpacity(*source.opacity);
        layer->setPosition(source.offset);
        addChild(layer, index++);
    }
    return true;
}

bool TileMap::tileRefFor(uint32_t gid, TileRef& out) const {
    gid &= kTileGidMask;
    if (gid == 0) return false;
    // The tileset with the highest first GID not above the GID holds it.
    const Tileset* ts = nullptr;
    for (const Tileset& t : tilesets_) {
        // With first GIDs 1 and 101, GID 105 passes both and stays with the second, while GID 50
        // stops at the second and keeps the first.
        if (t.firstGid > gid) break;
        ts = &t;
    }
    if (!ts || !ts->texture || ts->columns <= 0) return false;
    uint32_t local = gid - ts->firstGid;
    // Refuses GIDs in the gap after a tileset's last tile. A count of 0 sets no limit here and
    // leaves the decision to the picture's bounds below.
    if (ts->tileCount > 0 && local >= static_cast<uint32_t>(ts->tileCount)) return false;
    const Image* img = ts->texture->getImage();
    // Tiles are numbered along the rows: with 8 columns local number 19 is column 3, row 2. With
    // margin 1, spacing 1 and 16-pixel tiles its corner is at x = 1 + 3 * 17 = 52, y = 1 + 2 * 17
    // = 35.
    int col = static_cast<int>(local % static_cast<uint32_t>(ts->columns));
    int row = static_cast<int>(local / static_cast<uint32_t>(ts->columns));
    long x = ts->margin + static_cast<long>(col) * (ts->tileWidth + ts->spacing);
    long y = ts->margin + static_cast<long>(row) * (ts->tileHeight + ts->spacing);
    // The file may claim more tiles than its picture has room for; those are refused before a
    // pixel outside the image is read.
    if (x + ts->tileWidth > img->width() || y + ts->tileHeight > img->height()) return false;
    // `out` is written only on success. It borrows the image, which the tileset's texture keeps
    // alive.
    out.image = img;
    out.src = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(ts->tileWidth),
                   static_cast<float>(ts->tileHeight));
    out.size = Size(static_cast<float>(ts->tileWidth), static_cast<float>(ts->tileHeight));
    return true;
}

TileLayer* TileMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TileLayer*>(child);
        // When several layers share a name, the first among the children is returned.
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

std::vector<TileLayer*> TileMap::getLayers() const {
    std::vector<TileLayer*> layers;
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TileLayer*>(child)) layers.push_back(layer);
    return layers;
}

ValueMap TileMap::getPropertiesForGID(uint32_t gid) const {
    gid &= kTileGidMask;
    // upper_bound lands just past the last entry for this GID: among 5, 5, 9 a search for 5 stops
    // at 9 and the one before is the later 5. A search for 7 also steps back to a 5, which
    // differs, so the result is empty.
    auto it = std::upper_bound(tileProperties_.begin(), tileProperties_.end(), gid,
                               [](uint32_t g, const auto& entry) { return g < entry.first; });
    if (it == tileProperties_.begin() || std::prev(it)->first != gid) return {};
    return std::prev(it)->second;
}

bool TileMap::hasPropertiesForGID(uint32_t gid) const {
    gid &= kTileGidMask;
    // The same search as getPropertiesForGID(), but without copying the property map.
    auto it = std::upper_bound(tileProperties_.begin(), tileProperties_.end(), gid,
                               [](uint32_t g, const auto& entry) { return g < entry.first; });
    return it != tileProperties_.begin() && std::prev(it)->first == gid;
}

Value TileMap::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? Value() : it->second;
}

}  // namespace engine
