// The title scene as the player meets it: layout, splash, start, the save menu
// and its repair, save slots, and the shell's background handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/BackHud.h"
#include "app/GameGlobals.h"
#include "app/HelloWorld.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "scene/GameScene.h"
#include "support/Harness.h"
#include "text/LocalizedString.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using nlohmann::json;

namespace {

using testing_support::readBytes;

// The design size in points. Positions below are worked out from it, so W / 2 - 200 is x 120 and H
// / 2 - 15 is y 553.
constexpr float W = 640, H = 1136;


// Reads one level of the folder into a map from file name to contents. Directory order is
// unspecified, so the sorted map is what lets two snapshots be compared with ==: a file added,
// removed or altered by one byte makes them differ.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = readBytes(e.path());
    return out;
}

// Searches depth first, the node itself before its children, and returns the first match or null.
// The result points into the dump passed in, so the dump must outlive it. Indexing a const json
// needs the key to exist, so each node visited must have a "children" entry.
const json* findNode(const json& node, const std::function<bool(const json&)>& match) {
    if (match(node)) return &node;
    for (const auto& child : node["children"])
        if (const json* hit = findNode(child, match)) return hit;
    return nullptr;
}

// Returns a reference into the dump, so callers keep the dump in a local variable rather than
// passing a temporary.
const json& titleLayer(const json& dump) { return dump["nodes"]["children"][0]; }

// Counts matching lines, not occurrences: a line that holds the needle twice adds one.
int countIn(const std::vector<std::string>& lines, const std::string& needle) {
    int n = 0;
    for (const auto& l : lines)
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

// Centre-left of a title menu entry, inside its label.
constexpr float kEntryX = W / 2 - 150 + 20;
// With H at 1136 this is y 553 and the save entry below is y 428; y grows upwards, so Start is the
// upper of the two. Both are tapped at x 190.
constexpr float kStartY = H / 2 - 15;
constexpr float kSaveY = H / 2 - 140;

TEST(TitleScene, LaysOutVersionCaptionEntriesAndFigures) {
    Harness h;
    h.step(2);
    json dump = h.dump();
    ASSERT_EQ(dump["scene"], "HelloWorld");
    const json& layer = titleLayer(dump);
    // value() with a default lets the search pass nodes that have no "text" key, where plain
    // indexing of a const json would not be valid.
    const json* version = findNode(layer, [](const json& n) { return n.value("text", "") == "v6"; });
    ASSERT_NE(version, nullptr);
    EXPECT_EQ((*version)["x"], W - 10);
    EXPECT_EQ((*version)["y"], 150);  // under the popups' frame (y 196 up), not half behind its edge
    EXPECT_EQ((*version)["anchor"], json::array({1.0, 0.0}));
    EXPECT_EQ((*version)["z"], 1);

    // The caption is found by its type and place, x 170 and y 614, so moving it makes the search
    // return null and the assertion below stop the test.
    const json* caption = findNode(layer, [](const json& n) {
        return n["type"] == "Label" && n["x"] == W / 2 - 150 && n["y"] == H / 2 + 46;
    });
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ((*caption)["opacity"], 150);
    EXPECT_EQ((*caption)["color"], json::array({255, 127, 0}));
    EXPECT_EQ((*caption)["anchor"], json::array({0.0, 0.5}));

    const json* map = findNode(layer, [](const json& n) { return n["type"] == "TileMap"; });
    ASSERT_NE(map, nullptr);
    EXPECT_EQ((*map)["x"], 0);
    EXPECT_EQ((*map)["y"], -20);

    const json* hero = findNode(layer, [](const json& n) {
        return n["type"] == "Sprite" && n["x"] == W / 2 - 200 && n["y"] == H / 2 - 15;
    });
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ((*hero)["scaleX"], 2.5);
    // rfind with position 0 can match only at the start, so this is a prefix test: the rest of the
    // frame's name may vary.
    EXPECT_EQ((*hero)["frame"].get<std::string>().rfind("obj_000_6_", 0), 0u);
    // Here the frame name is the search key, so the position can be checked separately and a moved
    // icon shows up as a wrong coordinate rather than a missing node.
    const json* icon = findNode(layer, [](const json& n) { return n.value("frame", "") == "group_10.png"; });
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ((*icon)["x"], W / 2 - 200);
    EXPECT_EQ((*icon)["y"], H / 2 - 145);
}

TEST(TitleScene, SplashCoversTheTitleForOnePointThreeSecondsOnceAProcess) {
    Harness h;
    // Takes a fresh dump at each call, since a dump is a snapshot and would not follow later
    // steps. The splash is recognised as a sprite at z 10 directly or deeper under the title
    // layer.
    auto splashShown = [&] {
        json dump = h.dump();
        return findNode(titleLayer(dump), [](const json& n) { return n["z"] == 10 && n["type"] == "Sprite"; }) != nullptr;
    };
    h.step(1);
    EXPECT_TRUE(splashShown());
    // At sixty frames a second 1.3 seconds is 78 frames. This brings the total to 77, just inside
    // the limit, and the two steps after it reach 79, just past it.
    h.step(76);
    EXPECT_TRUE(splashShown());
    h.step(2);
    EXPECT_FALSE(splashShown());
    // The texture is still cached when the sprite has just gone; its release comes some frames
    // later, which is why eight more steps run before the cache is checked again.
    EXPECT_NE(engine::TextureCache::getInstance().getTextureForKey("launch_title_p.png"), nullptr);
    h.step(8);
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("launch_title_p.png"), nullptr)
        << "the splash's picture is not kept once the splash is gone";

    // Back from the dungeon: no second splash, the same Hud.
    Hud* hud = Hud::getInstance();
    h.tap(kEntryX, kStartY);
    h.step(70);
    ASSERT_EQ(h.dump()["scene"], "GameScene");
    // Swaps the scene directly instead of going through the dungeon's own way out, so this checks
    // only what building a second title scene does in the same process.
    engine::Director::getInstance().replaceScene(HelloWorld::createScene());
    h.step(2);
    EXPECT_EQ(h.dump()["scene"], "HelloWorld");
    EXPECT_FALSE(splashShown());
    EXPECT_EQ(Hud::getInstance(), hud);
}

TEST(TitleScene, StartLeadsToTheThreeLayerDungeonSceneWithTheSameHud) {
    Harness h;
    h.step(80);
    Hud* hud = Hud::getInstance();
    h.tap(kEntryX, kStartY);
    EXPECT_TRUE(isStart);
    // The transition is sampled twice: 30 frames after the tap it must still be running, and at 70
    // it must be over. Other tests here step 70 after Start for the same reason.
    h.step(30);
    EXPECT_TRUE(h.dump()["inTransition"]);
    h.step(40);
    json dump = h.dump();
    EXPECT_FALSE(dump["inTransition"]);
    const json& kids = dump["nodes"]["children"];
    // The size is asserted first because the checks below index the array. The children come in
    // ascending z: -1, 0, 1.
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0]["type"], "BackHud");
    EXPECT_EQ(kids[0]["z"], -1);
    EXPECT_EQ(kids[1]["type"], "GameScene");
    EXPECT_EQ(kids[1]["z"], 0);
    EXPECT_EQ(kids[2]["type"], "Hud");
    EXPECT_EQ(kids[2]["z"], 1);
    EXPECT_EQ(Hud::getInstance(), hud);
    // The Hud that already existed under the title must now hang under the dungeon scene and have
    // its update scheduled there, or it would be present but not running.
    EXPECT_EQ(hud->getParent(), engine::Director::getInstance().getRunningScene());
    EXPECT_TRUE(hud->isUpdateScheduled());
}

// Looks through the scene's direct children by type, so it doesn't depend on their order. Returns
// null when no scene runs or when the running one has no GameScene child, as on the title.
GameScene* dungeonLayer() {
    auto* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
    return nullptr;
}

TEST(TitleScene, TwoGamesFromTheTitleRunTheHudOnceAFrameOverOneFlashLayer) {
    Harness h;
    h.step(80);
    // The second trip is the real check: updates scheduled twice or a flash layer left over from
    // the first game could only show up there.
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        h.tap(kEntryX, kStartY);
        h.step(70);
        ASSERT_NE(dungeonLayer(), nullptr);
        // The held-direction counter moves once per Hud update.
        Hud* hud = Hud::getInstance();
        // Starting from 1, ten frames must give exactly 11. A Hud updated twice a frame would give
        // 21, and one whose update had stopped would stay at 1.
        hud->keyRepeatVertical = 1;
        h.step(10);
        EXPECT_EQ(hud->keyRepeatVertical, 11);
        // Put back to zero so that the direction doesn't count as held during the rest of the
        // trip.
        hud->keyRepeatVertical = 0;
        size_t flashLayers = 0;
        for (engine::Node* child : BackHud::getInstance()->getChildren())
            if (child->getTag() == 1) ++flashLayers;
        EXPECT_EQ(flashLayers, 1u);
        dungeonLayer()->returnToTitle();
        h.step(70);
        ASSERT_EQ(h.dump()["scene"], "HelloWorld");
        // BackHud is reached through its singleton again on the next trip, so its pointer to the
        // finished game's flash layer must be cleared on the way out.
        EXPECT_EQ(BackHud::getInstance()->flashLayer, nullptr);
    }
}

TEST(TitleScene, TwoTapsOnStartGiveOneGameAndOneAdStop) {
    Harness h;
    h.step(80);
    h.tap(kEntryX, kStartY);
    h.tap(kEntryX, kStartY);
    h.step(10);
    h.tap(kEntryX, kStartY);  // during the transition: reaches nothing
    h.step(70);
    EXPECT_EQ(h.dump()["scene"], "GameScene");
    EXPECT_EQ(countIn(engine::logLines(), "JNICall: iconADstop"), 1);
    int enters = 0;
    // The dump is kept in a named variable because the loop below walks a part of it; a temporary
    // would be destroyed before the first pass.
    const json dump = h.dump();
    for (const auto& c : dump["audio"])
        if (c.get<std::string>().find("se_enter.wav") != std::string::npos) ++enters;
    EXPECT_EQ(enters, 1);
}

TEST(TitleScene, BackgroundOnTheTitleLeavesEverySaveFileUnchanged) {
    Harness h;
    h.step(5);
    auto before = folderBytes(h.dataDir());
    // Without this check two empty snapshots would compare equal and the test would prove nothing.
    ASSERT_FALSE(before.empty());  // the first start wrote the user file
    h.background();
    h.step(3);  // the frame loop is stopped: nothing runs
    h.foreground();
    h.step(3);
    EXPECT_EQ(folderBytes(h.dataDir()), before);
}

TEST(TitleScene, BackgroundStopsTheFrameLoopUntilForeground) {
    Harness h;
    h.step(5);
    auto frames = engine::Director::getInstance().getTotalFrames();
    h.background();
    h.step(10);
    EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), frames);
    h.foreground();
    h.step(10);
    // Exactly ten more: the ten steps asked for in the background are dropped, not made up for
    // after the return.
    EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), frames + 10);
    EXPECT_EQ(saveTime, 1767225600);  // the pinned clock at launch: no frames ran in between
}

// Returns null unless the running scene's first child is a HelloWorld. In the dungeon the first
// child is the BackHud, so the cast fails there.
HelloWorld* title() {
    auto* scene = engine::Director::getInstance().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<HelloWorld*>(scene->getChildren().front()) : nullptr;
}

// Runs the repair dialog through its three confirmations.
void runRepair(Harness& h) {
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on with its
    // own checks.
    HelloWorld* t = title();
    ASSERT_NE(t, nullptr);
    t->tapBtnSaveOpen();
    h.step(1);
    EXPECT_FALSE(t->titleMenu->isVisible());
    // The dialog is driven without taps: the step is zeroed and the save popup removed by hand
    // before tapKikan opens the first step.
    t->repairStep = 0;
    t->titlePopup->removeFromParentAndCleanup(true);
    t->tapKikan();
    EXPECT_EQ(t->repairStep, 1);
    // Each pass takes down the current popup and confirms it. With the call above that makes four
    // calls of tapKikan, taking repairStep from 0 to 1 and finally to 40, the finished state.
    for (int i = 0; i < 3; ++i) {
        t->titlePopup->removeFromParentAndCleanup(true);
        t->tapKikan();
    }
    EXPECT_EQ(t->repairStep, 40);
}

TEST(TitleScene, RepairChangesOnlyRowsFourAndSix) {
    auto dir = testing_support::makeTempDir("title-repair");
    {
        // The enclosing block closes the stream, so the whole file is on disk before the harness
        // launches and reads the folder. S1 is the prefix of the first slot, the one in use when
        // no other has been chosen.
        std::ofstream f(dir / (std::string("S1") + savefiles::kVecListFiles[0]));
        f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        const char* rows[] = {"1,2,3,4", "5,-6,7,8", "9,10,11,12", "13,14,15,16", "3,4,17,18", "19,20,21,22", "0,23,24,25"};
        for (int i = 0; i < 7; ++i) f << "<key>" << i << "</key><string>" << rows[i] << "</string>";
        f << "</dict></plist>\n";
    }
    HarnessOptions o;
    o.dataDir = dir;
    Harness h(o);
    h.step(2);
    runRepair(h);
    engine::ValueMap m = engine::FileUtils::getInstance().getValueMapFromFile(
        (dir / (std::string("S1") + savefiles::kVecListFiles[0])).string());
    // Row 4 loses its first two numbers, 3,4,17,18 becoming 0,0,17,18, and row 6 has its first set
    // to 1, 0,23,24,25 becoming 1,23,24,25. The numbers after them and the other five rows must
    // come through untouched, the negative one included.
    const char* expected[] = {"1,2,3,4", "5,-6,7,8", "9,10,11,12", "13,14,15,16", "0,0,17,18", "19,20,21,22", "1,23,24,25"};
    ASSERT_EQ(m.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m[std::to_string(i)].asString(), expected[i]) << "row " << i;
    std::filesystem::remove_all(dir);
}

TEST(TitleScene, RepairCreatesTheFloorStateFileWhenMissing) {
    Harness h;
    h.step(2);
    runRepair(h);
    engine::ValueMap m =
        engine::FileUtils::getInstance().getValueMapFromFile(h.savePath(savefiles::kVecListFiles[0]).string());
    ASSERT_EQ(m.size(), 7u);
    // A missing file is treated as seven rows of zeros and then repaired in the same way, so only
    // row 6 differs from zero.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m[std::to_string(i)].asString(), i == 6 ? "1,0,0,0" : "0,0,0,0");
}

TEST(TitleScene, ClosingTheRepairAtStepTwoAndReopeningStartsAtStepOne) {
    Harness h;
    h.step(2);
    HelloWorld* t = title();
    t->repairStep = 0;
    t->tapKikan();
    // Closing the popup alone leaves repairStep as it was, so the next tapKikan goes on from 1 to
    // 2.
    t->titlePopup->removeFromParentAndCleanup(true);
    t->tapKikan();
    EXPECT_EQ(t->repairStep, 2);
    t->titlePopup->removeFromParentAndCleanup(true);
    t->tapBtnSaveOpen();  // the save menu resets the step before the dialog
    t->repairStep = 0;
    t->titlePopup->removeFromParentAndCleanup(true);
    t->tapKikan();
    EXPECT_EQ(t->repairStep, 1);
}

struct SlotCase {
    int stored;
    const char* prefix;
    int shown;
};

TEST(TitleScene, StoredSlotNumberChoosesThePrefixAndCaption) {
    // The stored number counts from zero and the prefix from one, so 2 means S3. The 7 stands for
    // a number outside the three slots and must fall back to the first.
    const SlotCase cases[] = {{0, "S1", 1}, {1, "S2", 2}, {2, "S3", 3}, {7, "S1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Harness h;
        h.step(1);
        // Set before the call because changeSave takes the slot from this field.
        Hud::getInstance()->setSaveNum = c.stored;
        title()->changeSave();
        EXPECT_EQ(Hud::getInstance()->saveSlotPrefix, c.prefix);
        // An out-of-range number is also corrected in the field itself: 7 becomes 0, so later code
        // sees a valid slot.
        EXPECT_EQ(Hud::getInstance()->setSaveNum, c.stored > 2 ? 0 : c.stored);
        // Everything written from now on goes to the slot's files.
        EXPECT_EQ(h.savePath("x").filename().string().substr(0, 2), c.prefix);
        // Changing to a slot that has no user file yet must create one.
        EXPECT_TRUE(std::filesystem::exists(h.savePath(savefiles::kUserFile)));
    }
}

TEST(TitleScene, ASecondSlotNeverCarriesTheFirstSlotsCounters) {
    auto dir = testing_support::makeTempDir("title-slots");
    HarnessOptions o;
    o.dataDir = dir;
    {
        // A first launch writes slot 1; then slot 2 is chosen and some money kept in slot 1.
        Harness h(o);
        Hud* hud = Hud::getInstance();
        // Money is stored encoded, so the text goes through angou here and through hukugou when it
        // is read back below.
        hud->userSave(userkeys::kTownGold, Hud::angou("500"));
        // Written after the money, which belongs to slot 1. The number counts from zero, so 1
        // selects the S2 files at the next launch.
        hud->userSave("setSaveNum", "1");
    }
    {
        Harness h(o);
        h.step(1);
        Hud* hud = Hud::getInstance();
        EXPECT_EQ(hud->saveSlotPrefix, "S2");
        EXPECT_EQ(hud->setSaveNum, 1);
        // Slot 1 holds 500, so anything but zero here would mean its counters had leaked into the
        // new slot.
        EXPECT_EQ(hud->townGold, 0);
        EXPECT_EQ(hud->strength, 8);
        // Slot 2 got its own first-start file; slot 1 keeps its money.
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string("S2") + savefiles::kUserFile)));
        // Read straight from disk, since the Hud now works on slot 2 and no longer shows what slot
        // 1 holds.
        engine::ValueMap s1 = engine::FileUtils::getInstance().getValueMapFromFile(
            (dir / (std::string("S1") + savefiles::kUserFile)).string());
        EXPECT_EQ(Hud::hukugou(s1[userkeys::kTownGold].asString()), "500");
    }
    std::filesystem::remove_all(dir);
}

TEST(TitleScene, FirstLaunchWithAnEmptyStoreUsesExactFit) {
    Harness h;
    EXPECT_EQ(engine::Director::getInstance().getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
}

TEST(TitleScene, StoredShowAllIsUsedAtTheNextLaunch) {
    auto dir = testing_support::makeTempDir("title-showall");
    HarnessOptions o;
    o.dataDir = dir;
    {
        Harness h(o);
        // Storing the setting must not change the policy of the running launch, as the next line
        // checks; only the second harness, started over the same folder, picks it up.
        engine::UserDefault::getInstance().setIntegerForKey("isShowAll", 1);
        EXPECT_EQ(engine::Director::getInstance().getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    }
    {
        Harness h(o);
        EXPECT_EQ(engine::Director::getInstance().getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

TEST(TitleScene, TheDumpsPadAndDialogSayWhatTheScreenShows) {
    Harness h;
    h.step(200);
    // The title keeps the Hud, but not its pad on screen.
    json dump = h.dump();
    EXPECT_EQ(dump["pad"]["visible"], false);
    for (const json& b : dump["pad"]["buttons"]) EXPECT_EQ(b["visible"], false) << b["number"];
    EXPECT_TRUE(dump["dialog"]["visibleButtons"].empty());
    EXPECT_EQ(dump["dialog"]["open"], false);
    EXPECT_TRUE(dump["dialog"]["popup"].is_null());

    // The save popup is the title's dialog.
    h.tap(kEntryX, kSaveY);
    h.step(10);
    dump = h.dump();
    EXPECT_EQ(dump["dialog"]["open"], true);
    // A reference into dump, which is assigned again further down, so popup and entries may be
    // used only until then.
    const json& popup = dump["dialog"]["popup"];
    // Must come before the lookups below: if popup were null, indexing it by key would not be
    // valid.
    ASSERT_TRUE(popup.is_object()) << dump["dialog"].dump();
    EXPECT_EQ(popup["screen"], "title");
    const json& entries = popup["entries"];
    EXPECT_NE(std::find(entries.begin(), entries.end(), LocalizedString("word_9")), entries.end()) << entries.dump();

    // Closed again, and then in the town, the pad is what is on screen.
    h.tap(40 + 560 / 2 + 150, 200 + 600 / 2 - 230);  // the popup's Close entry
    h.step(10);
    EXPECT_EQ(h.dump()["dialog"]["open"], false);
    h.tap(kEntryX, kStartY);
    h.step(120);
    // Five presses of button 10 page through the town's story, and only after it is the pad's
    // visibility checked.
    for (int i = 0; i < 5; ++i) h.press(10);
    h.step(5);
    dump = h.dump();
    EXPECT_EQ(dump["pad"]["visible"], true);
    EXPECT_FALSE(dump["dialog"]["visibleButtons"].empty());
    // In the town the answers sit on the pad's buttons, so the dialog lists visible buttons while
    // its popup stays null; on the title's save menu it is the popup that is filled.
    EXPECT_TRUE(dump["dialog"]["popup"].is_null());
}
