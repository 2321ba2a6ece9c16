#include "app/TurnSoak.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <stdlib.h>
#include <unistd.h>

#include "app/Driver.h"
#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "engine/Director.h"
#include "engine/TileMap.h"
#include "hud/Dump.h"
#include "hud/Hud.h"
#include "hud/PadButton.h"
#include "map/Collision.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace turnsoak {

namespace {

// Answering yes to these would end the run for good or leave for the title.
bool neverYes(int uiMode) { return uiMode == UiMode::ConfirmGiveUp || uiMode == UiMode::ReturnToTitle; }

// Main-menu rows whose confirm gives the quest up, retries it or asks to go
// back to the title: the soak never takes them.
bool neverChosen(const std::string& key) { return key == "word_150" || key == "word_151" || key == "word_152"; }

// The item windows: the pouch, box and pot lists, a sub-menu, a description.
enum class ItemWindow { None, List, SubMenu, Description };
ItemWindow itemWindowOf(int uiMode) {
    switch (uiMode) {
        case UiMode::ItemList:
        case UiMode::PotView:
        case UiMode::BoxSell: return ItemWindow::List;
        case UiMode::FootItemMenu:
        case UiMode::PotSubMenu: return ItemWindow::SubMenu;
        case UiMode::ItemDescription:
        case UiMode::PotItemDescription: return ItemWindow::Description;
        default: return ItemWindow::None;
    }
}

// Some pad layouts of the settings leave a button off the screen.
bool shown(PadButton button) { return app::padButtonCentre(static_cast<int>(button)).has_value(); }

// Storage boxes 1 to 7 are the town map's markers 33 to 39.
constexpr int kFirstBoxGid = 256 + 33;
constexpr int kLastBoxGid = 256 + 39;
// Things a box visit brings along to put away.
constexpr size_t kPouchLimit = 20;
constexpr int kBoxVisitKinds[] = {1100, 1200, 1300, 1500, 1801, 2000};
// What a browsing run on the play floor carries: pots of each rule with things
// to put in, merge and sort.
constexpr int kBrowseKinds[] = {2000, 2001, 2002, 2010, 2012, 1500, 1501, 1401, 1401, 1801, 1801, 1100, 2300};
constexpr size_t kBrowsePouch = 16;
bool stairPrompt(int uiMode) {
    return uiMode == UiMode::StairPrompt42 || uiMode == UiMode::StairPrompt43 || uiMode == UiMode::StairPrompt44;
}

std::string where(int dungeon) {
    return dungeon == kPlayFloor ? std::string("the play floor") : "dungeon " + std::to_string(dungeon);
}

// A file in the temporary folder with no name left: it goes with the process.
std::FILE* unnamedTempFile() {
    std::error_code ec;
    std::string path = (std::filesystem::temp_directory_path(ec) / "turnsoak-XXXXXX").string();
    if (ec) return nullptr;
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return nullptr;
    ::unlink(path.c_str());
    std::FILE* file = ::fdopen(fd, "w+");
    if (!file) ::close(fd);
    return file;
}

// The lines a segment played, for its replay script: written to an unnamed
// temporary file as they go, so a long soak keeps none of them in memory.
// Without a folder for failures nothing is kept but the count.
class ReplayLog {
public:
    explicit ReplayLog(bool keep) : file_(keep ? unnamedTempFile() : nullptr), failed_(keep && !file_) {}
    ~ReplayLog() {
        if (file_) std::fclose(file_);
    }
    ReplayLog(const ReplayLog&) = delete;
    ReplayLog& operator=(const ReplayLog&) = delete;

    void add(const std::string& line) {
        ++count_;
        if (!file_) return;
        if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) failed_ = true;
    }
    long count() const { return count_; }
    // Every line so far onto `out`; false when they could not all be kept.
    bool copyTo(std::ostream& out) {
        if (!file_ || failed_ || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
        char buffer[1 << 14];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            out.write(buffer, static_cast<std::streamsize>(got));
        const bool whole = !std::ferror(file_);
        std::fseek(file_, 0, SEEK_END);
        return whole;
    }

private:
    std::FILE* file_;
    bool failed_;
    long count_ = 0;
};

class Segment {
public:
    Segment(app::ScriptRunner& runner, const Options& o, Summary& sum, int dungeon, unsigned seed)
        : runner_(runner), o_(o), sum_(sum), dungeon_(dungeon), seed_(seed),
          pick_(seed * 7919u + static_cast<unsigned>(dungeon) * 104729u + 17u), lines_(!o.outDir.empty()) {}

    void play();

private:
    // Runs one line and keeps it for the replay; false once the segment failed.
    bool exec(const std::string& line);
    bool fail(const std::string& why);
    void writeFailure();
    // The lines so far as a replay script, the dump beside it; its path.
    std::string writeScript(const std::string& suffix, const std::string& message);
    unsigned roll(unsigned n) { return n == 0 ? 0 : static_cast<unsigned>(pick_() % n); }
    std::vector<int> visibleButtons() const;
    bool startRun();
    bool arm();
    bool giveScrollsAndPot();
    bool idleInput();
    bool pouchRows();
    bool settingsVisit();
    bool answer(int uiMode);
    bool itemWindowInput(ItemWindow window);
    bool mainMenuInput();
    bool visitBox();
    bool boxBeside(TilePos& stand, int& facing);
    bool pressSome(const std::vector<int>& buttons, bool hold);
    bool slide(const std::vector<int>& buttons);
    void countTurns();

    app::ScriptRunner& runner_;
    const Options& o_;
    Summary& sum_;
    int dungeon_;
    unsigned seed_;
    std::mt19937 pick_;
    ReplayLog lines_;
    std::string failure_;
    long turns_ = 0;
    int lastTurn_ = 0;
    bool planted_ = false;
    bool boxVisited_ = false;
    const GameScene* lastScene_ = nullptr;
    bool resync_ = false;
    int lastMode_ = -1;
    int sameMode_ = 0;
};

bool Segment::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    return false;
}

bool Segment::exec(const std::string& line) {
    if (!failure_.empty()) return false;
    lines_.add(line);
    ++sum_.lines;
    if (line == "relaunch" || line.rfind("floor", 0) == 0 || line.rfind("load-floor", 0) == 0) resync_ = true;
    std::string error;
    if (!runner_.execute(line, error)) return fail(line + ": " + error);
    const turnprobe::Violations& found = turnprobe::watch().violations();
    if (!found.empty()) return fail("after " + line + ": " + turnprobe::describe(found));
    return true;
}

std::vector<int> Segment::visibleButtons() const {
    std::vector<int> out;
    const Hud* hud = Hud::hud_Singleton;
    if (!hud || !hud->padPanel || !hud->padPanel->isVisible()) return out;
    for (int b = 1; b <= kPadButtonCount; ++b) {
        const engine::Node* button = hud->padPanel->getChildByTag(b);
        if (button && button->isVisible() && app::padButtonCentre(b)) out.push_back(b);
    }
    return out;
}

bool Segment::startRun() {
    ++sum_.runs;
    boxVisited_ = false;
    if (dungeon_ == kPlayFloor) {
        for (const std::string& line :
             {std::string("floor 1 1"), "load-floor " + o_.playFloorMap + " 10 8", std::string("room 6 6 8 6"),
              std::string("corridor 14 8 12 1"), std::string("monster 7 12 8 0"), std::string("monster 3 8 10 0"),
              std::string("item 1100 11 9")})
            if (!exec(line)) return false;
        // Free cells of the room, away from the hero and the floor's own actors.
        constexpr int kCells[][2] = {{7, 6}, {12, 6}, {6, 10}, {13, 10}, {8, 11}, {11, 11},
                                     {13, 7}, {6, 7}, {9, 6}, {12, 11}, {7, 9}, {13, 9}};
        size_t placed = 0;
        for (int kind : o_.playFloorKinds) {
            if (placed >= std::size(kCells)) break;
            const auto& c = kCells[placed];
            const std::string index = std::to_string(placed + 3);
            if (!exec("monster " + std::to_string(kind) + " " + std::to_string(c[0]) + " " + std::to_string(c[1]) +
                      " 0") ||
                !exec("set /hud/floorMonsters/" + index + "/sleepTurns 0") ||
                !exec("set /hud/floorMonsters/" + index + "/awareness 30"))
                return false;
            ++placed;
        }
    } else if (!exec("floor " + std::to_string(dungeon_) + " 1")) {
        return false;
    }
    if (o_.armed && !arm()) return false;
    if (o_.browse && dungeon_ == kPlayFloor) {
        // A pouch carried over from the last run keeps room to pick things up.
        for (int kind : kBrowseKinds) {
            const Hud* hud = Hud::hud_Singleton;
            if (hud && hud->pouch.size() >= kBrowsePouch) break;
            if (!exec("give " + std::to_string(kind))) return false;
        }
    }
    if (o_.sturdy)
        return exec("set /hud/floorMonsters/0/maxHitPoints 999") && exec("set /hud/floorMonsters/0/hitPoints 999");
    return true;
}

// A worn wand of any kind with a few charges, or a stack of worn arrows.
bool Segment::arm() {
    constexpr int kFirstWand = 1400;
    constexpr int kWandKinds = 42;
    constexpr int kFirstArrow = 1800;
    constexpr int kArrowKinds = 5;
    const bool arrows = roll(3) == 0;
    const int id = arrows ? kFirstArrow + static_cast<int>(roll(kArrowKinds))
                          : kFirstWand + static_cast<int>(roll(kWandKinds));
    const Hud* hud = Hud::hud_Singleton;
    // A run that kept a full pouch plays on with what it carries.
    if (hud && hud->pouch.size() >= kPouchLimit) return true;
    if (!exec("give " + std::to_string(id) + " equip")) return false;
    if (!hud || hud->pouch.size() == 0) return true;
    const std::string slot = std::to_string(hud->pouch.size() - 1);
    if (!exec("set /hud/pouch/" + slot + "/quantity " + (arrows ? "20" : "6"))) return false;
    return giveScrollsAndPot();
}

// Two scrolls of any kind and a pot used for an effect, for the idle play to
// read, use and throw; as many of them as the pouch still has room for.
bool Segment::giveScrollsAndPot() {
    constexpr int kFirstScroll = 1300;
    constexpr int kScrollKinds = 39;
    constexpr int kUsedPots[] = {2009, 2011, 2014};
    const Hud* hud = Hud::hud_Singleton;
    const auto roomLeft = [hud] { return !hud || hud->pouch.size() < kPouchLimit; };
    for (int n = 0; n < 2; ++n) {
        const int scroll = kFirstScroll + static_cast<int>(roll(kScrollKinds));
        if (roomLeft() && !exec("give " + std::to_string(scroll))) return false;
    }
    const int pot = kUsedPots[roll(static_cast<unsigned>(std::size(kUsedPots)))];
    return !roomLeft() || exec("give " + std::to_string(pot));
}

bool Segment::pressSome(const std::vector<int>& buttons, bool hold) {
    if (buttons.empty()) return exec("wait 1");
    // Directions are most of what a player presses.
    std::vector<int> weighted;
    for (int b : buttons)
        for (int k = 0; k < (b <= 8 ? 4 : 1); ++k) weighted.push_back(b);
    const int b = weighted[roll(static_cast<unsigned>(weighted.size()))];
    if (hold) return exec("hold " + std::to_string(b) + " " + std::to_string(2 + roll(40)));
    return exec("press " + std::to_string(b));
}

bool Segment::slide(const std::vector<int>& buttons) {
    if (buttons.size() < 2) return exec("wait 1");
    auto at = [](int b) {
        const engine::Vec2 p = *app::padButtonCentre(b);
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    };
    const int from = buttons[roll(static_cast<unsigned>(buttons.size()))];
    const int to = buttons[roll(static_cast<unsigned>(buttons.size()))];
    if (!exec("touch " + at(from))) return false;
    for (unsigned k = roll(6); k > 0; --k)
        if (!exec("wait 1")) return false;
    return exec("move " + at(to)) && exec("wait " + std::to_string(1 + roll(20))) && exec("release");
}

bool Segment::idleInput() {
    // Monsters strike: a sturdy hero is topped up at every command, as his
    // fall would hold the turn for the death sequence.
    if (o_.sturdy &&
        !(exec("set /hud/floorMonsters/0/maxHitPoints 999") && exec("set /hud/floorMonsters/0/hitPoints 999")))
        return false;
    if (o_.browse && roll(4) == 0) return pouchRows();
    if (o_.settings && roll(50) == 0) return settingsVisit();
    const unsigned r = roll(100);
    const std::vector<int> buttons = visibleButtons();
    if (r < 40) return exec("pass");
    if (r < 62) return pressSome(buttons, false);
    if (r < 70) return pouchRows();
    if (r < 73) {
        std::vector<int> side;
        for (int b : {15, 16, 17, 18})
            if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) side.push_back(b);
        return pressSome(side, false);
    }
    if (r < 80) return pressSome(buttons, true);
    if (r < 87) return slide(buttons);
    if (r < 93) return exec("wait " + std::to_string(1 + roll(10)));
    if (r < 99) return exec("background") && exec("wait 3") && exec("foreground");
    ++sum_.relaunches;
    return exec("background") && exec("relaunch");
}

// The pouch opened and a few rows and pages walked, now and then by a held
// direction with --browse; what the window then offers is answered like any
// window.
bool Segment::pouchRows() {
    if (!shown(PadButton::Pouch)) return exec("wait 1");
    if (!exec("press 12")) return false;
    for (unsigned k = roll(6); k > 0; --k) {
        const unsigned r = roll(10);
        const char* b = r < 7 ? (r < 4 ? "6" : "2") : (r < 9 ? "4" : "8");
        const bool held = o_.browse && roll(5) == 0;
        if (!exec(held ? std::string("hold ") + b + " " + std::to_string(12 + roll(30)) : std::string("press ") + b))
            return false;
    }
    return true;
}

bool Segment::itemWindowInput(ItemWindow window) {
    ++sum_.itemWindows;
    const unsigned r = roll(100);
    switch (window) {
        case ItemWindow::List:
            if (r < 35) return exec(r < 20 ? "press 6" : "press 2");
            if (r < 45) return exec(r < 40 ? "press 4" : "press 8");
            if (r < 75) return exec("press 10");
            if (r < 95) return exec("press 11");
            return exec(shown(PadButton::Sort) ? "press 15" : "press 11");
        case ItemWindow::SubMenu:
            if (r < 40) return exec(r < 25 ? "press 6" : "press 2");
            if (r < 80) return exec("press 10");
            if (r < 95) return exec("press 11");
            return exec(shown(PadButton::Sort) ? "press 15" : "press 11");
        default:
            return exec(r < 80 ? "press 11" : "press 4");
    }
}

bool Segment::mainMenuInput() {
    const Hud* hud = Hud::hud_Singleton;
    const unsigned r = roll(100);
    if (r < 45) return exec(r < 30 ? "press 6" : "press 2");
    const size_t row = hud ? static_cast<size_t>(std::max(0, hud->cursorIndex)) : 0;
    const bool refused = hud && row < hud->menuKeys.size() && neverChosen(hud->menuKeys[row]);
    if (r < 75 && !refused) return exec("press 10");
    return exec("press 11");
}

// The settings from the main menu's first row: a few rows edited by a few
// steps each, then every window closed again.
bool Segment::settingsVisit() {
    auto mode = [] { return Hud::hud_Singleton ? Hud::hud_Singleton->uiMode : -1; };
    if (!shown(PadButton::Sort)) return exec("wait 1");
    if (!exec("press 15") || !exec("press 10")) return false;
    if (mode() != UiMode::SettingsList) return true;
    constexpr const char* kMoves[] = {"press 2", "press 4", "press 6", "press 8"};
    for (unsigned edits = 1 + roll(3); edits > 0; --edits) {
        for (unsigned moves = roll(6); moves > 0; --moves)
            if (!exec(kMoves[roll(4)])) return false;
        if (!exec("press 10")) return false;
        if (mode() != UiMode::SettingEdit) continue;
        for (unsigned steps = 1 + roll(4); steps > 0; --steps, ++sum_.settingSteps)
            if (!exec(roll(2) == 0 ? "press 4" : "press 8")) return false;
        if (!exec("press 10")) return false;
    }
    return exec("press 12");
}

bool Segment::answer(int uiMode) {
    const std::vector<int> buttons = visibleButtons();
    auto shown = [&buttons](PadButton b) {
        return std::find(buttons.begin(), buttons.end(), static_cast<int>(b)) != buttons.end();
    };
    // A choice dialog puts the directions away and leaves confirm and cancel.
    const bool dialog = !buttons.empty() && buttons.front() > static_cast<int>(PadButton::Centre) &&
                        shown(PadButton::Confirm) && shown(PadButton::Cancel);
    sameMode_ = uiMode == lastMode_ ? sameMode_ + 1 : 0;
    lastMode_ = uiMode;
    if (dialog) {
        bool yes = roll(2) == 0;
        if (stairPrompt(uiMode)) yes = roll(3) == 0;
        // A dialog whose one answer does nothing gets the other one in the end.
        if (sameMode_ > 3) yes = !yes || sameMode_ % 2 == 0;
        if (neverYes(uiMode)) yes = false;
        return exec(yes ? "press 10" : "press 11");
    }
    if (neverYes(uiMode)) return exec("press 11");
    if (const ItemWindow window = itemWindowOf(uiMode); window != ItemWindow::None) return itemWindowInput(window);
    if (uiMode == UiMode::MainMenu) return mainMenuInput();
    // A setting being edited answers only its rows and confirm.
    if (uiMode == UiMode::SettingEdit) return exec(roll(4) == 0 ? "press 6" : "press 10");
    if (roll(10) < 7 && app::padButtonCentre(static_cast<int>(PadButton::Cancel))) return exec("press 11");
    return pressSome(buttons, false);
}

// The cells of the storage boxes on the town's map.
std::vector<TilePos> townBoxes(const MapTile& map) {
    std::vector<TilePos> boxes;
    const engine::Size size = map.floorMap->getMapSize();
    for (int y = 0; y < static_cast<int>(size.height); ++y) {
        for (int x = 0; x < static_cast<int>(size.width); ++x) {
            const TilePos cell(static_cast<float>(x), static_cast<float>(y));
            const int gid = static_cast<int>(map.makeLayer->getTileGIDAt(engine::Vec2(cell.x, cell.y)));
            if (gid >= kFirstBoxGid && gid <= kLastBoxGid) boxes.push_back(cell);
        }
    }
    return boxes;
}

// A storage box of this town and a cell beside it the hero may stand on,
// with the facing that bumps into it; false when the town has none.
bool Segment::boxBeside(TilePos& stand, int& facing) {
    const Hud* hud = Hud::hud_Singleton;
    const GameScene* scene = GameScene::running();
    const MapTile* map = scene ? scene->mapLayer : nullptr;
    if (!hud || !map || !map->makeLayer || !map->floorMap || hud->floorMonsters.empty()) return false;
    const std::vector<TilePos> boxes = townBoxes(*map);
    if (boxes.empty()) return false;
    const TilePos box = boxes[roll(static_cast<unsigned>(boxes.size()))];
    const Enemy& hero = *hud->floorMonsters.at(0);
    maprules::CollisionWorld cells;
    cells.floor = map->floorView();
    cells.inTown = hud->inTown;
    cells.townNumber = hud->townNumber;
    for (int dir : {2, 4, 6, 8}) {
        // The hero stands on the side opposite `dir` and faces the box.
        const TilePos step = MapTile::flipAddPoint(dir, 0);
        const TilePos at(box.x - step.x, box.y - step.y);
        bool taken = false;
        for (const Enemy* unit : hud->floorMonsters) taken = taken || (unit != &hero && unit->tilePos == at);
        if (taken || map->mapCollisionMax(at)) continue;
        if (maprules::collide(cells, &hero, at, 0, false, false, false).result != CollisionResult::Free) continue;
        stand = at;
        facing = dir;
        return true;
    }
    return false;
}

// Now and then in the town, before the next run: things are put into a box
// through its put-in list, and taken out again through its own list.
bool Segment::visitBox() {
    boxVisited_ = true;
    TilePos stand;
    int facing = 0;
    if (!boxBeside(stand, facing)) return true;
    for (unsigned k = 1 + roll(2); k > 0; --k) {
        const int kind = kBoxVisitKinds[roll(static_cast<unsigned>(std::size(kBoxVisitKinds)))];
        // A full pouch has things enough to put in.
        if (Hud::hud_Singleton && Hud::hud_Singleton->pouch.size() >= kPouchLimit) break;
        if (!exec("give " + std::to_string(kind))) return false;
    }
    const std::string bump = "press " + std::to_string(facing);
    auto boxAsks = [] { return Hud::hud_Singleton && Hud::hud_Singleton->uiMode == UiMode::TownDialog71; };
    if (!exec("arrive " + std::to_string(static_cast<int>(stand.x)) + " " + std::to_string(static_cast<int>(stand.y)) +
              " " + std::to_string(facing)) ||
        !exec(bump) || !exec("turn " + std::to_string(o_.frameLimit)))
        return false;
    if (!boxAsks()) return true;
    ++sum_.boxVisits;
    // Put in: the pouch list in the box's mode, a row or two stored, closed.
    if (!exec("press 12")) return false;
    for (unsigned k = 1 + roll(3); k > 0; --k)
        if (!exec(roll(3) == 0 ? "press 6" : "press 10")) return false;
    if (!exec("press 12") || !exec(bump) || !exec("turn " + std::to_string(o_.frameLimit))) return false;
    if (!boxAsks()) return true;
    // Take out: the box's own list, a row or two taken, closed.
    if (!exec("press 10")) return false;
    for (unsigned k = 1 + roll(3); k > 0; --k)
        if (!exec(roll(3) == 0 ? "press 6" : "press 10")) return false;
    return exec("press 12");
}

void Segment::countTurns() {
    const Hud* hud = Hud::hud_Singleton;
    const GameScene* scene = GameScene::running();
    if (!hud) return;
    // A new scene (a relaunch, a floor change, a new run) brings its counter
    // from the save or from 0: only the turns played in one scene count.
    if (scene != lastScene_ || resync_) {
        lastScene_ = scene;
        resync_ = false;
    } else if (hud->turnCounter > lastTurn_) {
        turns_ += hud->turnCounter - lastTurn_;
    }
    lastTurn_ = hud->turnCounter;
}

void Segment::play() {
    turnprobe::watch().clearViolations();
    turnprobe::watch().frameLimit = o_.frameLimit;
    const long long firstFrame = turnprobe::watch().framesSeen();
    bool ok = exec("wait 3") && exec("tap 320 568") && exec("wait 120") && startRun();
    countTurns();
    const long maxLines = 40 * o_.turns + 2000;
    long idleLines = 0;
    while (ok && turns_ < o_.turns && lines_.count() < maxLines) {
        const Hud* hud = Hud::hud_Singleton;
        GameScene* scene = GameScene::running();
        if (!hud || !scene) {
            ok = exec("tap 320 568") && exec("wait 30");
        } else if (!turnprobe::waitingForInput()) {
            ok = exec("turn " + std::to_string(o_.frameLimit));
        } else if (o_.plantTurn >= 0 && !planted_ && hud->turnCounter >= o_.plantTurn) {
            planted_ = true;
            for (const std::string& line : o_.plantLines) ok = ok && exec(line);
            ok = ok && exec("wait 1");
        } else if (hud->inTown) {
            ok = !boxVisited_ && roll(3) == 0 ? visitBox() : startRun();
        } else if (hud->uiMode == UiMode::Free) {
            ok = idleInput();
        } else {
            ok = answer(hud->uiMode);
        }
        const int before = lastTurn_;
        const long counted = turns_;
        countTurns();
        if (!o_.quiet && turns_ / 1000 != counted / 1000)
            std::fprintf(stderr, "\r%s, seed %u: %ld turns", where(dungeon_).c_str(), seed_, turns_);
        idleLines = lastTurn_ == before ? idleLines + 1 : 0;
        // A window that no cancel closes is the menus' business, not the turn's: move on.
        if (idleLines > 400) {
            ++sum_.stalls;
            if (Hud::hud_Singleton) sum_.stallModes.push_back(Hud::hud_Singleton->uiMode);
            writeScript("-stall", "stalled in uiMode " +
                                      std::to_string(Hud::hud_Singleton ? Hud::hud_Singleton->uiMode : -1));
            break;
        }
    }
    if (ok && failure_.empty()) exec("check");
    sum_.turns += turns_;
    sum_.frames += static_cast<long>(turnprobe::watch().framesSeen() - firstFrame);
    if (!failure_.empty()) writeFailure();
}

void Segment::writeFailure() {
    ++sum_.failures;
    const std::string message = where(dungeon_) + ", seed " + std::to_string(seed_) + ": " + failure_;
    if (sum_.firstFailure.empty()) sum_.firstFailure = message;
    const std::string script = writeScript("", message);
    if (!script.empty()) sum_.failureScripts.push_back(script);
}

std::string Segment::writeScript(const std::string& suffix, const std::string& message) {
    if (o_.outDir.empty()) return {};
    std::error_code made;
    std::filesystem::create_directories(o_.outDir, made);
    if (made) {
        std::fprintf(stderr, "turnsoak: cannot make %s: %s\n", o_.outDir.c_str(), made.message().c_str());
        return {};
    }
    std::string name = "turnsoak-";
    name += std::to_string(dungeon_);
    name += "-";
    name += std::to_string(seed_);
    name += suffix;
    const std::string script = o_.outDir + "/" + name + ".script";
    std::ofstream out(script);
    out << "# turnsoak: " << message << "\n";
    out << "# replay: dungeon --headless --data EMPTY_DIR --seed " << seed_ << " --clock " << o_.clock
        << " --script " << script << "\n";
    if (!lines_.copyTo(out)) {
        std::fprintf(stderr, "turnsoak: the lines of %s were not all kept\n", script.c_str());
        out << "# the lines played were not all kept: this script does not replay the run\n";
    }
    out << "check\n";
    std::ofstream(o_.outDir + "/" + name + ".json") << dump::dumpState().dump(1);
    return script;
}

void progress(const Options& o, long done, long total, const Summary& sum) {
    if (o.quiet || total == 0) return;
    const int width = 30;
    const int filled = static_cast<int>(width * done / total);
    std::fprintf(stderr, "\r[%.*s%*s] %ld/%ld floors, %ld turns, %ld failures", filled,
                 "##############################", width - filled, "", done, total, sum.turns, sum.failures);
    if (done == total) std::fprintf(stderr, "\n");
}

}  // namespace

Summary run(const Options& options, const Launch& launch) {
    Summary sum;
    const auto start = std::chrono::steady_clock::now();
    const long total =
        static_cast<long>(options.dungeons.size()) * static_cast<long>(options.lastSeed - options.firstSeed + 1);
    progress(options, 0, total, sum);
    for (unsigned seed = options.firstSeed; seed <= options.lastSeed; ++seed) {
        for (int dungeon : options.dungeons) {
            app::ScriptRunner& runner = launch(seed, options.clock);
            Segment(runner, options, sum, dungeon, seed).play();
            ++sum.segments;
            progress(options, sum.segments, total, sum);
        }
        if (seed == options.lastSeed) break;  // an unsigned range may end at its largest value
    }
    sum.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return sum;
}

std::string describe(const Summary& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%ld floors, %ld runs, %ld turns, %ld frames, %ld script lines, %ld relaunches, %ld failures in "
                  "%.1f s (%.0f frames a second)",
                  s.segments, s.runs, s.turns, s.frames, s.lines, s.relaunches, s.failures, s.seconds,
                  s.seconds > 0 ? static_cast<double>(s.frames) / s.seconds : 0.0);
    std::string out = line;
    out += "; " + std::to_string(s.itemWindows) + " inputs to the item windows, " + std::to_string(s.boxVisits) +
           " storage boxes opened";
    if (s.settingSteps > 0) out += ", " + std::to_string(s.settingSteps) + " settings steps";
    if (s.stalls > 0) {
        out += "\n";
        out += std::to_string(s.stalls);
        out += " floors left early, the turn not moving for 400 inputs, in uiMode";
        for (int mode : s.stallModes) {
            out += " ";
            out += std::to_string(mode);
        }
    }
    if (!s.firstFailure.empty()) out += "\nfirst failure: " + s.firstFailure;
    for (const std::string& f : s.failureScripts) out += "\nreplay script: " + f;
    return out;
}

}  // namespace turnsoak
