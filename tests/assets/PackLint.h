#pragma once
// Readers shared by the lint tests of the built asset pack. They parse what
// they check themselves, so a fault in the tool or in the game's own readers
// is not hidden by the same fault here.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace assetlint {

// The built pack and the sources it was made from.
std::filesystem::path packDir();
std::filesystem::path sourceDir();
// The game's own sources (src/).
std::filesystem::path codeDir();
std::string readText(const std::filesystem::path& file);

// One definition of the text file, read by the game's rules: the line split at
// '=', empty pieces dropped, the rest trimmed of ; blank tab vt cr lf " '.
struct TextLine {
    int line = 0;
    std::string key;
    std::string text;
    int pieces = 0;  // 2 for a plain key=text line
};
// Every line that is not blank; those that define nothing have pieces < 2.
std::vector<TextLine> readTextLines(const std::string& content);
// key -> text of the first definition, as the game keeps it.
std::map<std::string, std::string> textTable(const std::string& content);

// The conversions of a text ("d", "s", "f" in order); false, with `why`, when a
// placeholder is one the game's formatter does not take.
bool placeholderSignature(const std::string& text, std::string& signature, std::string& why);

// Brace-group expansion of the sheet manifest ("{1..3,7}", "{0..46:03}", "{a,b}").
std::vector<std::string> expandNames(const std::string& pattern);

struct ManifestFrame {
    std::string name;
    int width = 0;
    int height = 0;
};
std::vector<ManifestFrame> manifestFrames();

}  // namespace assetlint
