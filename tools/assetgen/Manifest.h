#pragma once
// The sprite-sheet manifest: every frame name the game asks for, its size and
// how its placeholder is drawn. One line per frame or family of frames:
//
//   NAME  WxH  STYLE  [key=value ...]
//
// NAME may hold brace groups that expand to several names: "{1..4,7}" gives
// 1, 2, 3, 4, 7; "{0..46:03}" pads to three digits; "{sleep,panic}" lists
// words. Groups multiply left to right. In the values, $1, $2, ... stand for
// what the groups gave for that name. '#' starts a comment.

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct FrameSpec {
    std::string name;
    int width = 0;
    int height = 0;
    std::string style;
    std::map<std::string, std::string> args;
    int line = 0;

    // Argument as a number; `fallback` when missing or not a number.
    int num(const std::string& key, int fallback = 0) const;
    std::string str(const std::string& key, const std::string& fallback = "") const;
};

struct ManifestResult {
    std::vector<FrameSpec> frames;
    std::vector<std::string> errors;  // "line N: why"
};

ManifestResult parseManifest(const std::string& text);

// Expands one name pattern; each result carries what every group gave.
struct Expansion {
    std::string text;
    std::vector<std::string> captures;
};
// False (with `why`) on an unbalanced brace or a bad range.
bool expandPattern(const std::string& pattern, std::vector<Expansion>& out, std::string& why);

}  // namespace assetgen
