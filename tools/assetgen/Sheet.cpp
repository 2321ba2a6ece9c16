/*
 * Lays the frames out on shelves, paints each into its place in one texture, then describes the
 * places as a property list. buildSheet works in two passes, because the texture's height is known
 * only once the last frame has its position. sheetPlist reads names, rectangles and the texture's
 * size from the finished Sheet, so it must follow a successful buildSheet.
 */
#include "Sheet.h"

#include <algorithm>
#include <numeric>

#include "FramePainter.h"
#include "engine/FileUtils.h"
#include "engine/Value.h"

namespace assetgen {

namespace {
// Used between frames and also as the margin along the sheet's edges.
constexpr int kGap = 2;

// Built by appending to one string: a literal prepended to a temporary
// (`"{" + std::string`) is an insert at the front, which GCC 12 at -O3
// misreads as an overlapping copy.
std::string pair(int a, int b) {
    std::string out("{");
    out.append(std::to_string(a)).append(",").append(std::to_string(b)).append("}");
    return out;
}

std::string rectText(int x, int y, int w, int h) {
    std::string out("{");
    out.append(pair(x, y)).append(",").append(pair(w, h)).append("}");
    return out;
}
}  // namespace

bool buildSheet(const std::vector<FrameSpec>& specs, int width, Sheet& out, std::string& why) {
    // Tallest first, then by name, so the layout is the same on every build.
    std::vector<size_t> order(specs.size());
    // Indices are sorted rather than the specs, so out.frames[i] still belongs to specs[i] in the
    // painting pass.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (specs[a].height != specs[b].height) return specs[a].height > specs[b].height;
        return specs[a].name < specs[b].name;
    });
    out.frames.clear();
    out.frames.resize(specs.size());
    int x = kGap, y = kGap, shelf = 0;
    for (size_t i : order) {
        const FrameSpec& s = specs[i];
        // A frame needs a gap on both sides: a sheet 100 wide takes frames up to 96. Without this
        // test a wider one would run past the edge even on a new shelf.
        if (s.width + 2 * kGap > width) {
            why = "frame " + s.name + " is wider than the sheet";
            return false;
        }
        if (x + s.width + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        out.frames[i] = {s.name, x, y, s.width, s.height};
        x += s.width + kGap;
        // Since heights only fall along the order, the first frame on a shelf already sets its
        // height.
        shelf = std::max(shelf, s.height);
    }
    int height = y + shelf + kGap;
    out.texture.reset(width, height);
    for (size_t i = 0; i < specs.size(); ++i) {
        Image picture;
        // On failure `out` keeps the full layout but only the pictures painted so far, so the
        // caller must discard it.
        if (!paintFrame(specs[i], picture, why)) {
            why = specs[i].name + ": " + why;
            return false;
        }
        const PackedFrame& f = out.frames[i];
        copyRect(out.texture, picture, 0, 0, f.w, f.h, f.x, f.y);
    }
    return true;
}

std::string sheetPlist(const Sheet& sheet, const std::string& textureFileName) {
    engine::ValueMap frames;
    for (const PackedFrame& f : sheet.frames) {
        engine::ValueMap entry;
        entry["frame"] = rectText(f.x, f.y, f.w, f.h);
        // Frames are stored untrimmed and upright, hence a zero offset, no rotation and a source
        // size equal to the packed size.
        entry["offset"] = "{0,0}";
        entry["rotated"] = false;
        entry["sourceSize"] = pair(f.w, f.h);
        frames[f.name] = entry;
    }
    engine::ValueMap metadata;
    metadata["format"] = 2;
    metadata["textureFileName"] = textureFileName;
    metadata["size"] = pair(sheet.texture.width(), sheet.texture.height());
    engine::ValueMap root;
    root["frames"] = frames;
    root["metadata"] = metadata;
    return engine::FileUtils::valueMapToPlist(root);
}

}  // namespace assetgen
