// The floor-wide sweeps and the hero's change of form, in the running game:
// the items pulled around the hero on the play floor (the hero on (10, 8),
// the shop's room at (26, 5)), the rivers dried on the rules floor (24 x 20,
// smaller than the minimap, its river on (12, 13)), and the pad, status bar
// and sprite each form shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/TurnProbe.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "items/PlayFloorItems.h"
#include "items/hero_form_table.h"
#include "map/ActorMarks.h"
#include "map/Coordinates.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace {

using playfloor::cellLine;
using playfloor::hero;
using playfloor::hud;
using playfloor::map;
using playfloor::said;
using playfloor::scene;
using testing_support::packText;

// Builds on the play-floor fixture, adding what the sweep tests share: an item laid on a chosen
// cell and handed back as a pointer, a ledger count started on request, and straight-line
// distances between cells.
class FloorSweeps : public playfloor::PlayFloorItems {
protected:
    // Called once a test has finished its staging and before the sweep runs, so the count starts
    // from the items as laid.
    void countItemsFromHere() { turnprobe::watch().ledger.start(hud()); }
    // Relies on the "item" command appending to the floor list: the pointer returned is the list's
    // last entry, and the list, not the caller, keeps the item.
    Item* lay(int id, TilePos cell) {
        run({cellLine("item", id, cell)});
        return hud().floorItems.back();
    }
    // Straight-line distance, not a count of cells. The limit of 2.9 used below takes in the whole
    // 5 x 5 square around the hero, since its corner (2, 2) is 2.83 away, but not a cell three
    // steps off in a line.
    static double distance(TilePos a, TilePos b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

// ---------------------------------------------------------------- pulling

TEST_F(FloorSweeps, ThePullMovesTwentyOneItemsAndLeavesTheNearTheFixedAndTheRest) {
    // Far enough: the corridor (14..25, 8) and the room's far columns and row.
    std::vector<TilePos> far;
    // The order matters, because the tests index into it. The loops give 12, 6 and 7 cells and the
    // last push one more, 26 in all, so far[24] is (13, 11) and far[25] is (7, 6). The closest,
    // (10, 11), is 3 cells from the hero and so starts outside the 2.9 limit.
    for (int x = 14; x <= 25; ++x) far.push_back({static_cast<float>(x), 8});
    for (int y = 6; y <= 11; ++y) far.push_back({6, static_cast<float>(y)});
    for (int x = 7; x <= 13; ++x) far.push_back({static_cast<float>(x), 11});
    far.push_back({7, 6});
    ASSERT_GE(far.size(), 26u);
    Item* gold = lay(2300, {13, 6});  // first in the list: pulled
    std::vector<Item*> wares;
    // Twenty-four wares and the gold make 25 candidates, four more than the sweep moves, so the
    // stop at 21 is seen.
    for (size_t k = 0; k < 24; ++k) wares.push_back(lay(1100, far[k]));
    Item* near = lay(1101, {11, 9});  // 1.41 away: stays and is not counted
    Item* trap = lay(1900, far[24]);
    Item* valuable = lay(2301, far[25]);
    countItemsFromHere();
    scene().hikiyoseBook();
    run({"check"});
    EXPECT_LE(distance(gold->itemTilePos, hero().tilePos), 2.9);
    int moved = 0;
    // Each ware started more than 2.9 away, so being within 2.9 now means it was pulled. Of the
    // 24, four stay behind.
    for (Item* w : wares) moved += distance(w->itemTilePos, hero().tilePos) <= 2.9 ? 1 : 0;
    EXPECT_EQ(moved, 20) << "21 with the gold, then the sweep stops";
    EXPECT_EQ(near->itemTilePos, TilePos(11, 9));
    EXPECT_EQ(trap->itemTilePos, far[24]);
    EXPECT_EQ(valuable->itemTilePos, far[25]);
    EXPECT_EQ(maprules::gidAt(map().frontLayer, far[0]), 0) << "the old cell is cleared";
    EXPECT_TRUE(said(packText("text_310")));
}

// An unpaid ware lying in the shop pulled to the hero: a theft when he stands
// outside the shop's room (x 26..33, y 5..11).
class PullingAWare : public FloorSweeps, public ::testing::WithParamInterface<bool> {};

// The parameter is true for the hero standing outside. Both starting cells, 6 and 4 steps from the
// ware, are beyond the 2.9 limit, so the ware is pulled in either case and the hero's place alone
// decides the theft.
TEST_P(PullingAWare, IsATheftOnlyFromOutsideTheShop) {
    const bool outside = GetParam();
    hud().shopRoom = 1;
    scene().enemyRePos(&hero(), outside ? TilePos(25, 8) : TilePos(27, 8));
    Item* ware = lay(1100, {31, 8});
    {
        // The shop flag is set by hand inside a ledger scope with the Script reason; the scope
        // closes at the brace, before the counting starts.
        const itemledger::Measured staged(hud(), itemledger::Reason::Script);
        ware->isShopGoods = true;
    }
    countItemsFromHere();
    scene().hikiyoseBook();
    EXPECT_LE(distance(ware->itemTilePos, hero().tilePos), 2.9);
    // A theft shows twice: the shop's room no longer reads 1, and the ware loses its unpaid mark.
    // Inside the shop both stay as they were.
    EXPECT_EQ(hud().shopRoom != 1, outside);
    EXPECT_EQ(ware->isShopGoods, !outside);
    run({"check"});
}

// Bool() yields false and then true, and the lambda turns them into the test names Inside and
// Outside.
INSTANTIATE_TEST_SUITE_P(FromWhere, PullingAWare, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Outside" : "Inside"; });

// ----------------------------------------------------------------- drying

TEST_F(FloorSweeps, DryingAFloorWithoutRiversFailsAndWritesNothing) {
    // Any file from an earlier run is removed first, so finding none afterwards proves that the
    // sweep wrote nothing.
    const std::filesystem::path changed = h_->savePath("C0KJfpRHOReHWg20dYdu");
    std::filesystem::remove(changed);
    scene().mizuGare();
    EXPECT_TRUE(said(packText("text_98")));
    EXPECT_FALSE(std::filesystem::exists(changed));
}

// Sets up a harness of its own instead of deriving from the play-floor fixture, because these
// tests need another floor loaded after the common prelude.
class DryingTheRulesFloor : public ::testing::Test {
protected:
    void SetUp() override {
        Hud::resetForTests();
        h_ = std::make_unique<testing_support::Harness>();
        h_->commands(testing_support::playFloorPrelude());
        h_->commands({std::string("load-floor ") + DUNGEON_FIXTURE_DIR + "/tmx/floor_rules.tmx 11 13"});
    }
    // The harness is destroyed before the HUD is reset, so its destructor still runs against the
    // HUD the test used.
    void TearDown() override {
        h_.reset();
        Hud::resetForTests();
    }
    std::unique_ptr<testing_support::Harness> h_;
};

// The minimap is larger than this floor: the sweep reads and writes only the
// cells both maps have (the sanitizer build runs this too).
TEST_F(DryingTheRulesFloor, TheRiverBecomesFloorAndBothListsAreSaved) {
    MapTile& m = *scene().mapLayer;
    // Without this size difference the sweep would never meet minimap cells beyond the floor's
    // edge, and the test would pass without trying them.
    ASSERT_LT(m.floorMap->getMapSize().width, m.hudMap->getMapSize().width);
    ASSERT_EQ(maprules::gidAt(m.metaLayer, {12, 13}), 255);
    // Emptied so that the exact comparison below sees the cells of this sweep alone.
    hud().changedCells.clear();
    scene().mizuGare();
    EXPECT_EQ(maprules::gidAt(m.metaLayer, {12, 13}), 0);
    EXPECT_EQ(maprules::gidAt(m.backLayer, {12, 13}), 62);
    // The minimap's tiles step by 16 for each colour row: with hudColorRow at 2, the tile expected
    // is 32 below hudWayGid.
    EXPECT_EQ(maprules::gidAt(m.hudFrontLayer, {12, 13}), m.hudWayGid - 16 * m.hudColorRow);
    EXPECT_EQ(hud().changedCells, std::vector<TilePos>{TilePos(12, 13)});
    EXPECT_TRUE(m.riverCells.empty());
    EXPECT_TRUE(said(packText("text_302")));
    EXPECT_TRUE(std::filesystem::exists(h_->savePath("C0KJfpRHOReHWg20dYdu")));
    EXPECT_TRUE(std::filesystem::exists(h_->savePath("RcSNpOrhv4VliG3f7ArO")));
    EXPECT_EQ(maprules::gidAt(m.metaLayer, {14, 13}), 254) << "a fall is no river";
}

// ----------------------------------------------------------- the hero's form

struct LookSeen {
    std::string caption12, caption11, shotCount;
    engine::Color3B colour12, colour16, colour17, colour18;
    std::string weaponIcon, shotIcon, weaponSprite;
    float weaponScale, shieldScale;
};

// Copies the texts, colours and scales out as values, so a look taken in one form is not altered
// by the next change. The hero must have a child under both the weapon and the shield tag.
LookSeen seen() {
    Hud& h = hud();
    auto* weapon = hero().getChildByTag<engine::Sprite>(maprules::kWeaponTag);
    auto* shield = hero().getChildByTag<engine::Sprite>(maprules::kShieldTag);
    // The values fill LookSeen by position. Most neighbours share a type, so two swapped entries
    // would still compile and be compared under the wrong name.
    return {h.padCaption12->getString(),   h.padCaption11->getString(),   h.shotCountLabel->getString(),
            h.padCaption12->getColor(),    h.padCaption16->getColor(),    h.padCaption17->getColor(),
            h.padCaption18->getColor(),    h.weaponIcon->getSpriteFrameName(), h.shotIcon->getSpriteFrameName(),
            weapon->getSpriteFrameName(),  weapon->getScale(),            shield->getScale()};
}

TEST_F(FloorSweeps, EachFormShowsItsPadStatusBarAndSprite) {
    run({"give 1500 equip"});
    const std::string sword = Item::itemFrameName(1500);
    struct FormCase {
        const char* name;
        bool wornWeapon;
        std::string weaponFrame;  // as himself
    } cases[] = {{"a worn weapon", true, sword}, {"no worn weapon", false, "empty.png"}};
    for (const FormCase& f : cases) {
        SCOPED_TRACE(f.name);
        // The sword is the pouch's single item, and its flag is switched directly. The second case
        // starts from the human form in which the first one ended.
        hud().pouch.back()->isEquipped = f.wornWeapon;
        // Here true with 25 turns the hero into kind 25; the call with false and 0 further down
        // turns him back.
        scene().henge(true, true, 25);
        LookSeen monster = seen();
        EXPECT_EQ(monster.caption12, packText("word_3"));
        EXPECT_EQ(monster.colour12, heroform::kMagenta);
        EXPECT_EQ(monster.caption11, packText("word_147"));
        EXPECT_EQ(monster.shotCount, "");
        for (const engine::Color3B& c : {monster.colour16, monster.colour17, monster.colour18})
            EXPECT_EQ(c, heroform::kGreyed);
        EXPECT_EQ(monster.weaponIcon, "sword_0.png");
        EXPECT_EQ(monster.shotIcon, "empty.png");
        EXPECT_EQ(monster.weaponSprite, "empty.png");
        EXPECT_EQ(monster.weaponScale, 0.0f);
        EXPECT_EQ(monster.shieldScale, 0.0f);

        scene().henge(true, false, 0);
        LookSeen human = seen();
        EXPECT_EQ(human.caption12, packText("word_4"));
        EXPECT_EQ(human.colour12, heroform::kWhite);
        EXPECT_EQ(human.caption11, "");
        EXPECT_EQ(human.shotCount, "[ ]");
        for (const engine::Color3B& c : {human.colour16, human.colour17, human.colour18})
            EXPECT_EQ(c, heroform::kWhite);
        // With nothing worn the status bar still shows a placeholder, sword_0.png, while the
        // sprite on the hero is empty.png. With the sword worn both show the sword's own frame.
        EXPECT_EQ(human.weaponIcon, f.wornWeapon ? sword : "sword_0.png");
        EXPECT_EQ(human.weaponSprite, f.weaponFrame);
        EXPECT_EQ(human.weaponScale, 1.0f);
        EXPECT_EQ(human.shieldScale, 1.0f);
        EXPECT_EQ(hero().monsterKind, 0);
    }
}

TEST_F(FloorSweeps, TheFormHandsTheHeroItsFieldsAndTheWayBackTakesThemAgain) {
    // Freshly created enemies of kind 25 and kind 0 serve as the yardstick, so the expected
    // numbers come from the catalogue and are not repeated here.
    engine::RefPtr<Enemy> form(Enemy::createEnemy(25));
    engine::RefPtr<Enemy> own(Enemy::createEnemy(0));
    hero().specialSeal = 3;
    scene().henge(false, true, 25);
    // The two tables hold pointers to members, so a field added to them is compared here without a
    // change to this test.
    for (int32_t Enemy::*field : heroform::kCopiedNumbers) EXPECT_EQ(hero().*field, (*form).*field);
    for (bool Enemy::*flag : heroform::kCopiedFlags) EXPECT_EQ(hero().*flag, (*form).*flag);
    EXPECT_EQ(hero().passWalls, form->passWalls);
    EXPECT_EQ(hero().unitName, form->unitName);
    EXPECT_EQ(hero().specialSeal, 0) << "a new form lifts the seal";
    scene().henge(true, false, 0);
    for (int32_t Enemy::*field : heroform::kCopiedNumbers) {
        // These two are left out of the comparison with kind 0 and checked by value at the end
        // instead.
        if (field == &Enemy::speedState || field == &Enemy::actionsPerTurn) continue;  // reset by the speed's end
        EXPECT_EQ(hero().*field, (*own).*field);
    }
    EXPECT_EQ(hero().passWalls, 0);
    EXPECT_EQ(hero().speedState, SpeedState::Normal);
    EXPECT_EQ(hero().actionsPerTurn, 1);
}

}  // namespace
