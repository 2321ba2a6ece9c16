// assetgen: builds the development asset pack from the sources in assets/ and
// draws previews of it through the engine.
//
//   assetgen build --src DIR --out DIR [--font FILE]
//   assetgen preview --assets DIR --map NAME.tmx --out FILE.png [--hidden] [--max PIXELS]
//   assetgen preview --assets DIR --all --out DIR [--hidden]
//   assetgen contact --assets DIR --out FILE.png
//   assetgen crop --in FILE.png --out FILE.png --rect X,Y,W,H [--zoom N]   (to look closely)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Manifest.h"
#include "MapSource.h"
#include "Pictures.h"
#include "Preview.h"
#include "Sheet.h"
#include "Tilesets.h"
#include "TextPack.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Runs one of four jobs, picked by the command word. A build works in a fixed order: sheet, title
// and font pictures, the key font, maps, texts, and last the removal of files it no longer makes.
// Whatever goes into the pack leaves its bare name in one set shared by the whole process, and the
// last step compares that set with the list kept from the previous build. A step that fails ends
// the build at once, so nothing is removed and the old list stays. The other jobs read a finished
// pack or picture and leave the list alone.
constexpr const char* kSheetName = "_sheet_Zentharo";
constexpr const char* kFontName = "PixelMplus12-Regular.ttf";
constexpr const char* kTextName = "Localized_jp.wav";
constexpr int kSheetWidth = 2048;
// The list of what the last build wrote, so that a file whose source is gone
// does not linger in the pack.
constexpr const char* kWrittenList = ".assetgen-files";

// The set is created on the first call and lives until the program ends. It holds names without
// folders, sorted and without duplicates, so the same files give the same list text.
std::set<std::string>& writtenFiles() {
    static std::set<std::string> files;
    return files;
}

// Options are keyed with their dashes, so a lookup must ask for "--out", not "out".
struct Args {
    std::string command;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;

    // A missing option comes back as an empty string, so callers treat an absent option and an
    // empty value alike.
    std::string get(const std::string& k) const {
        auto it = options.find(k);
        return it == options.end() ? "" : it->second;
    }
};

// A stray argument turns the command into "help", which main does not know, so the usage text
// follows. The loop still goes on and names further stray arguments.
Args parseArgs(int argc, char** argv) {
    Args a;
    if (argc > 1) a.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        // Switches without a value must be listed here; an unlisted one would take the next
        // argument as its value.
        if (s == "--hidden" || s == "--all") {
            a.flags.insert(s);
        } else if (s.rfind("--", 0) == 0 && i + 1 < argc) {
            a.options[s] = argv[++i];
        } else {
            std::fprintf(stderr, "assetgen: unexpected argument %s\n", s.c_str());
            a.command = "help";
        }
    }
    return a;
}

// Binary mode keeps the bytes and line ends as they are. On failure `out` is left untouched, which
// the reading of the previous file list relies on.
bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Writes beside the target and then renames, so a write that fails midway leaves the old file in
// place.
bool writeFile(const fs::path& p, const std::string& text) {
    writtenFiles().insert(p.filename().string());
    fs::path tmp = p;
    tmp += ".tmp";
    {
        // The stream lives only in this block, so it is closed before the rename. The flush makes
        // a write error show while the target is still untouched.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

// Looks at the folder itself, not below it, and compares the extension with its dot. Directory
// order is unspecified, so the sort is what makes the order of sources, and of their messages, the
// same on each run. A folder that cannot be opened gives an empty list.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "assetgen: %s\n", why.c_str());
    return 1;
}

// Prints its own message on failure, so callers return 1 without going through fail().
bool savePicture(const Image& img, const fs::path& p) {
    writtenFiles().insert(p.filename().string());
    if (img.savePNG(p.string())) return true;
    std::fprintf(stderr, "assetgen: cannot write %s\n", p.string().c_str());
    return false;
}

int buildSheetFiles(const fs::path& src, const fs::path& out) {
    std::string text;
    fs::path manifest = src / "sheet" / "frames.txt";
    if (!readFile(manifest, text)) return fail("cannot read " + manifest.string());
    ManifestResult m = parseManifest(text);
    // All the manifest errors are printed before giving up, so one run shows the whole list.
    for (const std::string& e : m.errors) std::fprintf(stderr, "%s:%s\n", manifest.string().c_str(), e.c_str());
    if (!m.errors.empty()) return 1;
    Sheet sheet;
    std::string why;
    if (!buildSheet(m.frames, kSheetWidth, sheet, why)) return fail(why);
    std::string png = std::string(kSheetName) + ".png";
    if (!savePicture(sheet.texture, out / png)) return 1;
    if (!writeFile(out / (std::string(kSheetName) + ".plist"), sheetPlist(sheet, png))) return fail("cannot write the sheet list");
    std::printf("assetgen: %zu frames in %s (%d x %d)\n", sheet.frames.size(), png.c_str(), sheet.texture.width(),
                sheet.texture.height());
    return 0;
}

// Tile pictures are gathered by file name and saved after the last source, so maps that share a
// picture cost one drawing. Map files are written as they are made; a later error still fails the
// build but leaves them on disk.
int buildMaps(const fs::path& src, const fs::path& out, const std::string& font) {
    std::vector<std::string> errors;
    std::map<std::string, Image> tilesetPictures;
    int maps = 0;
    std::set<std::string> written;
    for (const fs::path& p : filesIn(src / "maps", ".map")) {
        std::string text;
        if (!readFile(p, text)) return fail("cannot read " + p.string());
        MapDoc doc;
        if (!parseMapSource(text, p.filename().string(), doc, errors)) continue;
        for (const TilesetUse& ts : doc.tilesets) {
            // The first use of a picture name decides its contents, so maps sharing a name must
            // agree on number and tile size. Keyboards are let through because their faces come
            // from one map: a second use has to reach the error below.
            if (tilesetPictures.count(ts.image) && ts.kind != "keyboard") continue;
            if (ts.kind == "floor") tilesetPictures[ts.image] = floorTileset(ts.number);
            if (ts.kind == "hud") tilesetPictures[ts.image] = hudTileset();
            if (ts.kind == "marker") tilesetPictures[ts.image] = markerTileset(ts.tileWidth, ts.tileHeight);
            if (ts.kind == "keyboard") {
                if (tilesetPictures.count(ts.image)) {
                    errors.push_back(p.filename().string() + ": only one map may hold key faces");
                    continue;
                }
                tilesetPictures[ts.image] = keyboardTileset(
                    doc.keyboardFaces, ts.tileWidth, ts.tileHeight,
                    [&](Image& tile, const std::string& face, Color4B c) { return paintTextWithFont(font, face, c, tile); });
            }
        }
        // The text is made once and written under each output name of this source.
        std::string tmx = writeTmx(doc);
        for (const std::string& name : doc.outputs) {
            // The first source to claim a name keeps it. A later claim makes insert() report false
            // and becomes an error instead of overwriting the file.
            if (!written.insert(name).second) {
                errors.push_back(p.filename().string() + ": " + name + " is made by two sources");
                continue;
            }
            if (!writeFile(out / name, tmx)) return fail("cannot write " + name);
            ++maps;
        }
    }
    for (const std::string& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    for (const auto& [name, img] : tilesetPictures) {
        if (!savePicture(img, out / name)) return 1;
    }
    std::printf("assetgen: %d maps, %zu tile pictures\n", maps, tilesetPictures.size());
    return 0;
}

int buildTexts(const fs::path& src, const fs::path& out) {
    std::vector<TextSource> sources;
    for (const fs::path& p : filesIn(src / "text", ".txt")) {
        TextSource s;
        s.name = p.filename().string();
        if (!readFile(p, s.text)) return fail("cannot read " + p.string());
        sources.push_back(std::move(s));
    }
    TextPack pack = buildTextPack(sources);
    // A bad line of one source must not stop the whole build: the lint test
    // reports it, the game skips it.
    for (const std::string& w : pack.warnings) std::fprintf(stderr, "assetgen: warning: %s\n", w.c_str());
    if (!writeFile(out / kTextName, pack.content)) return fail("cannot write the text file");
    return 0;
}

// Must run after the other steps, since a name not recorded by then counts as stale. If the old
// list holds a.tmx and b.tmx and this build made only a.tmx, b.tmx is removed and the new list no
// longer names it.
int forgetStaleFiles(const fs::path& out) {
    std::string previous;
    // The result is ignored on purpose: without an earlier list `previous` stays empty and nothing
    // is removed.
    readFile(out / kWrittenList, previous);
    std::stringstream in(previous);
    std::string name;
    while (std::getline(in, name)) {
        // Entries with a slash are passed over, because the list is meant to hold bare names
        // inside the pack folder.
        if (name.empty() || writtenFiles().count(name) || name.find('/') != std::string::npos) continue;
        std::error_code ec;
        fs::remove(out / name, ec);
        std::printf("assetgen: removed %s (no source makes it any more)\n", name.c_str());
    }
    std::string list;
    for (const std::string& f : writtenFiles())
        if (f != kWrittenList) list += f + "\n";
    if (!writeFile(out / kWrittenList, list)) return fail("cannot write the list of pack files");
    return 0;
}

int build(const Args& a) {
    fs::path src = a.get("--src"), out = a.get("--out");
    if (src.empty() || out.empty()) return fail("build needs --src and --out");
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return fail("cannot make " + out.string());
    // Each step returns 0 or an exit status, so a nonzero value is handed straight on.
    if (int rc = buildSheetFiles(src, out)) return rc;
    if (!savePicture(titlePicture(), out / "launch_title_p.png")) return 1;
    if (!savePicture(bitmapFont(), out / "pelmixFont_fc_v3.png")) return 1;
    std::string font = a.get("--font");
    fs::path fontOut = out / kFontName;
    if (!font.empty() && fs::exists(font)) {
        // The copy bypasses the save helpers, so the name is recorded by hand. Otherwise the
        // clean-up would delete the fresh font whenever the previous list names it.
        writtenFiles().insert(fontOut.filename().string());
        fs::copy_file(font, fontOut, fs::copy_options::overwrite_existing, ec);
        if (ec) return fail("cannot copy the font " + font);
    } else {
        // Labels then draw nothing, and say so in the log; the rest of the pack stands.
        std::fprintf(stderr, "assetgen: warning: no M+ font given (install fonts-mplus); %s is missing\n", kFontName);
        // Drops a font left by an earlier build, so the pack matches the arguments of this run.
        fs::remove(fontOut, ec);
        // A path that was given but does not exist also ends up here and must count as no font
        // below.
        font.clear();
    }
    // Key faces are drawn with the copy in the pack, so this has to follow the font step.
    if (int rc = buildMaps(src, out, font.empty() ? "" : fontOut.string())) return rc;
    if (int rc = buildTexts(src, out)) return rc;
    return forgetStaleFiles(out);
}

int preview(const Args& a) {
    std::string pack = a.get("--assets"), outPath = a.get("--out");
    if (pack.empty() || outPath.empty()) return fail("preview needs --assets and --out");
    int maxSide = 2048;
    // atoi gives 0 for text that is no number, and the lower limit turns that, like "--max 10",
    // into 64.
    if (!a.get("--max").empty()) maxSide = std::max(64, std::atoi(a.get("--max").c_str()));
    bool hidden = a.flags.count("--hidden") != 0;
    std::vector<std::string> maps;
    if (a.flags.count("--all")) {
        for (const fs::path& p : filesIn(pack, ".tmx")) maps.push_back(p.filename().string());
        fs::create_directories(outPath);
    } else if (!a.get("--map").empty()) {
        maps.push_back(a.get("--map"));
    } else {
        return fail("preview needs --map NAME or --all");
    }
    for (const std::string& m : maps) {
        std::string why;
        // With --all the output is a folder and town.tmx becomes town.png in it; otherwise it is
        // the picture file itself.
        fs::path target = a.flags.count("--all") ? fs::path(outPath) / (fs::path(m).stem().string() + ".png") : fs::path(outPath);
        if (!renderMapPreview(pack, m, target.string(), hidden, maxSide, why)) return fail(why);
        std::printf("assetgen: %s -> %s\n", m.c_str(), target.string().c_str());
    }
    return 0;
}

int contact(const Args& a) {
    std::string pack = a.get("--assets"), outPath = a.get("--out");
    if (pack.empty() || outPath.empty()) return fail("contact needs --assets and --out");
    std::string why;
    if (!renderContactSheet(pack, outPath, why)) return fail(why);
    std::printf("assetgen: contact sheet -> %s\n", outPath.c_str());
    return 0;
}

int crop(const Args& a) {
    Image in;
    if (!Image::loadPNG(a.get("--in"), in)) return fail("cannot read " + a.get("--in"));
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(a.get("--rect").c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        return fail("crop needs --rect X,Y,W,H");
    // No option gives 1, "0" or plain text is raised to 1, and 40 is cut to 16.
    int zoom = std::clamp(std::atoi(a.get("--zoom").empty() ? "1" : a.get("--zoom").c_str()), 1, 16);
    Image out(w * zoom, h * zoom);
    // Each source pixel becomes a zoom x zoom block through whole-number division. With zoom 3 and
    // x 10, output columns 0 to 2 read source column 10 and columns 3 to 5 read column 11.
    for (int yy = 0; yy < h * zoom; ++yy)
        for (int xx = 0; xx < w * zoom; ++xx) out.setPixel(xx, yy, in.getPixel(x + xx / zoom, y + yy / zoom));
    return savePicture(out, a.get("--out")) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Args a = parseArgs(argc, argv);
    if (a.command == "build") return build(a);
    if (a.command == "preview") return preview(a);
    if (a.command == "contact") return contact(a);
    if (a.command == "crop") return crop(a);
    std::fprintf(stderr,
                 "usage: assetgen build --src DIR --out DIR [--font FILE]\n"
                 "       assetgen preview --assets DIR (--map NAME.tmx --out FILE.png | --all --out DIR) [--hidden] [--max PIXELS]\n"
                 "       assetgen contact --assets DIR --out FILE.png\n");
    // A wrong call exits with 2, apart from the 1 of a job that failed.
    return 2;
}
