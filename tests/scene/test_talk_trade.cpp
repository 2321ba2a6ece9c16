// Talking, the shop's sums and companions joining and leaving, on the test
// floor with actors staged by hand and the pad pressed as a player would.

#include <algorithm>

#include "catalogue/CompanionRecord.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "support/FloorStage.h"
#include "scene/TalkRules.h"
#include "text/TextFormat.h"

namespace {

// Stages the play floor with a shop and an empty companion list. The helpers put goods on the
// floor or in the pouch and set the talk target by hand, so a test can call the scene's talk
// methods without walking the hero there.
class TalkTrade : public testing_support::FloorStage {
protected:
    void SetUp() override {
        FloorStage::SetUp();
        stagePlayFloor();
        // Its cells run from x 26 to 33 and from y 5 to 11. The floor goods in the tests are
        // placed against these edges.
        hud().shopRoom = 1;  // (26, 5) 8 x 7
        hud().companionRecords.clear();
    }

    // The item is in no list yet; the caller has to push it onto the floor, into the pouch or into
    // a pot. Category and price replace those that came with item 1200.
    static Item* ware(int category, int price, TilePos cell) {
        Item* item = Item::createItem(1200, engine::Vec2());
        item->itemCategory = category;
        item->basePrice = price;
        item->itemTilePos = cell;
        return item;
    }
    static Item* onFloor(int category, int price, TilePos cell) {
        Item* item = ware(category, price, cell);
        hud().floorItems.pushBack(item);
        return item;
    }
    static Item* carried(int price, bool unpaid) {
        // The default TilePos means the item lies on no floor cell.
        Item* item = ware(ItemCategory::Herb, price, TilePos());
        item->isShopGoods = unpaid;
        hud().pouch.pushBack(item);
        return item;
    }
    // The actor beside the hero the next talk addresses.
    Enemy* talkingTo(int kind) {
        Enemy* unit = addMonster(kind, TilePos(11, 8));
        // Relies on addMonster appending to the list, so the last index is the new actor. Talks go
        // by this index, not by the cell, so an earlier actor still standing at (11, 8) is not
        // addressed.
        hud().talkTargetIndex = static_cast<int>(hud().floorMonsters.size()) - 1;
        return unit;
    }
    static bool said(const std::string& key) { return saidLine(LocalizedString(key.c_str())); }
    // Matches a part of a line, and looks in the queue as well as the history because a message
    // may still be waiting to be shown.
    static bool saidLine(const std::string& text) {
        auto has = [&](const std::vector<std::string>& lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.find(text) != std::string::npos; });
        };
        return has(hud().messageHistory) || has(hud().messageQueue);
    }
    // Each companion takes three rows, and the z of the first row is its tag. A tag of 0 marks a
    // record with no follower on the floor.
    static void fillRecords(int records, int tag) {
        for (int i = 0; i < records; ++i) {
            hud().companionRecords.push_back({0, 12, static_cast<float>(tag), 0});
            hud().companionRecords.push_back({0, 1, 9, 13});
            hud().companionRecords.push_back({40, 12, 0, 55});
        }
    }
};

TEST(TalkRules, SummaryAttackAndTradedCells) {
    EXPECT_EQ(talk::attackValue(5, 12), 9);
    // A strongly negative first value gives 0 rather than a negative attack, even with 40 beside
    // it.
    EXPECT_EQ(talk::attackValue(-8, 40), 0);
    for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 10}) EXPECT_TRUE(talk::isTraded(c)) << c;
    for (int c : {0, 9, 11, 12, 13}) EXPECT_FALSE(talk::isTraded(c)) << c;
    // The last cell inside is start plus size minus one: x 26 + 8 - 1 = 33 and y 5 + 7 - 1 = 11.
    // So 34 and 12 are already outside.
    const Record4 room{26, 5, 8, 7};
    EXPECT_TRUE(talk::cellInRoom(TilePos(26, 5), room));
    EXPECT_TRUE(talk::cellInRoom(TilePos(33, 11), room));
    EXPECT_FALSE(talk::cellInRoom(TilePos(34, 11), room));
    EXPECT_FALSE(talk::cellInRoom(TilePos(33, 12), room));
    EXPECT_FALSE(talk::cellInRoom(TilePos(25, 6), room));
}

TEST_F(TalkTrade, CompanionLevelFromItsRecordShowsTheSpecialToggleFromTen) {
    struct Case {
        int points;
        int seal;
        bool toggle;
        const char* mark;
    };
    // 95 points fall short of level ten and 100 reach it. With the toggle shown, a seal of 0 is
    // marked o and a seal of 3 is marked x.
    for (const Case& c : {Case{95, 0, false, ""}, Case{100, 0, true, "o"}, Case{100, 3, true, "x"}}) {
        SCOPED_TRACE(c.points);
        Enemy* f = talkingTo(12);
        f->isFriend = true;
        f->friendTag = 1;
        f->specialSeal = c.seal;
        hud().monsterRecordStore(12, c.points);
        // A marker text: if the toggle is not offered, the caption must still read \"-\", which
        // shows that the talk left it alone.
        hud().padCaption12->setString("-");
        hud().padButton12->setVisible(false);
        scene().playerTalk();
        EXPECT_EQ(hud().uiMode, UiMode::Talking);
        EXPECT_EQ(hud().padButton12->isVisible(), c.toggle);
        const std::string caption = c.toggle ? LocalizedString("word_147") + c.mark : "-";
        EXPECT_EQ(hud().padCaption12->getString(), caption);
        EXPECT_EQ(hud().cursorIndex, 0);
        hud().uiMode = UiMode::Free;
        // Clears the cell beside the hero, since the next round stages its companion on the same
        // one.
        scene().retire(f);
    }
}

TEST_F(TalkTrade, OnlyThoseWhoTurnToFaceTheHeroRefuseAConfusedHero) {
    hero().confusedTurns = 5;
    hero().facing = 2;
    Enemy* keeper = talkingTo(1);
    keeper->aiMode = AiMode::Shopkeeper;
    scene().playerTalk();
    // The keeper turns to the direction opposite the hero's: 2 + 4 = 6, passed through the same
    // wrap that keeps directions in range.
    EXPECT_EQ(keeper->facing, MapTile::flipOverSet(2 + 4));
    EXPECT_EQ(hero().hurtTimer, -11);
    EXPECT_TRUE(said("text_223"));

    // The keeper's refusal is still in these lists. Without clearing both, the check that text_223
    // is not said would find the old line.
    hud().messageHistory.clear();
    hud().messageQueue.clear();
    hero().hurtTimer = 0;
    Enemy* plain = talkingTo(12);
    const int facing = plain->facing;
    scene().playerTalk();
    EXPECT_EQ(plain->facing, facing);
    EXPECT_EQ(hero().hurtTimer, 0);
    EXPECT_FALSE(said("text_223"));
}

TEST_F(TalkTrade, ShopSellPricesTheHerosGoodsInTheShopRoomOnly) {
    Item* sword = onFloor(ItemCategory::Weapon, 1000, TilePos(27, 6));
    Item* pot = onFloor(ItemCategory::Pot, 400, TilePos(33, 11));
    // The pot itself is shop goods and adds nothing, but the herb inside belongs to the hero and
    // must still be counted. It lies on the room's last cell, so the far corner is tested too.
    pot->isShopGoods = true;
    Item* herb = ware(ItemCategory::Herb, 300, TilePos());
    Item* unpaid = ware(ItemCategory::Herb, 5000, TilePos());
    unpaid->isShopGoods = true;
    pot->potContents.pushBack(herb);
    pot->potContents.pushBack(unpaid);
    onFloor(ItemCategory::Trap, 900, TilePos(28, 6));
    onFloor(ItemCategory::Valuable, 900, TilePos(29, 6));
    onFloor(ItemCategory::Weapon, 800, TilePos(25, 6));  // outside, one cell short
    onFloor(ItemCategory::Weapon, 800, TilePos(34, 6));  // outside, past the edge
    scene().shopSell(false);
    EXPECT_EQ(hud().saleAmount, hud().shopPriceSell(sword) + hud().shopPriceSell(herb));
    // Goods sell at half their base price here: 1000 gives 500 and 300 gives 150. The unpaid herb,
    // the trap, the valuable and the two weapons outside add nothing.
    EXPECT_EQ(hud().saleAmount, 500 + 150);

    // With true the priced goods pass to the shop. They are then no longer the hero's, which is
    // why pricing them again gives 0.
    scene().shopSell(true);
    EXPECT_TRUE(sword->isShopGoods);
    EXPECT_TRUE(herb->isShopGoods);
    scene().shopSell(false);
    EXPECT_EQ(hud().saleAmount, 0);

    // The sword is made the hero's again, so a sum of 0 can come only from the shop room index,
    // which names no room.
    hud().shopRoom = -2;
    sword->isShopGoods = false;
    scene().shopSell(false);
    EXPECT_EQ(hud().saleAmount, 0);
}

TEST_F(TalkTrade, ShopItemBoshuTakesBackEveryUnpaidItemAndFreesThePot) {
    Item* a = carried(100, true);
    a->isEquipped = true;
    carried(200, true);
    Item* mine = carried(300, false);
    Item* pot = carried(400, false);
    pot->itemCategory = ItemCategory::Pot;
    // The pot is paid for but both herbs inside are not. They must go while the pot stays, and
    // usedCount has to fall with them from 2 to 0.
    for (int i = 0; i < 2; ++i) pot->potContents.pushBack(ware(ItemCategory::Herb, 50, TilePos()));
    for (Item* inside : pot->potContents) inside->isShopGoods = true;
    pot->usedCount = 2;
    hud().dialogTopic = 0;
    scene().shopItemBoshu();
    // Of the four items carried, only the two that were not unpaid remain, in their old order.
    ASSERT_EQ(hud().pouch.size(), 2u);
    EXPECT_EQ(hud().pouch.at(0), mine);
    EXPECT_EQ(hud().pouch.at(1), pot);
    EXPECT_TRUE(pot->potContents.empty());
    EXPECT_EQ(pot->usedCount, 0);
    EXPECT_FALSE(a->isEquipped);
    EXPECT_EQ(hud().dialogTopic, 1);
}

TEST_F(TalkTrade, JoiningChecksTheListBeforeThePartySize) {
    struct Case {
        int records;
        int companionsOnFloor;
        bool joins;
        int modeAfter;
    };
    // Twenty-nine records leave room for one more. With 30 the list is full, and the talk ends
    // without the party question although the party is full too. With no records but one companion
    // on the floor, the limit of 1 is reached and Dialog94 opens.
    for (const Case& c : {Case{29, 0, true, UiMode::Free}, Case{30, 1, false, UiMode::Free},
                          Case{0, 1, false, UiMode::Dialog94}}) {
        SCOPED_TRACE(c.records);
        hud().companionRecords.clear();
        fillRecords(c.records, 0);
        hud().companionLimit = 1;
        std::vector<Enemy*> staged;
        for (int i = 0; i < c.companionsOnFloor; ++i) {
            Enemy* f = addMonster(12, TilePos(12, 9));
            // The party size is taken from friends on the floor, not from records: the third case
            // has no record at all and still counts as full.
            f->isFriend = true;
            f->friendTag = 9;
            staged.push_back(f);
        }
        Enemy* joiner = talkingTo(20);
        joiner->orderMode = OrderMode::Inert;
        hud().uiMode = UiMode::TalkDialog93;
        h_->press(10);
        EXPECT_EQ(joiner->isFriend, c.joins);
        EXPECT_EQ(hud().uiMode, c.modeAfter);
        if (c.joins) {
            // Thirty records of three rows make 90. The joiner's first row is therefore at 29 * 3
            // = 87, and its tag is 30.
            EXPECT_EQ(hud().companionRecords.size(), 90u);
            EXPECT_EQ(joiner->friendTag, 30);
            EXPECT_EQ(joiner->unitName[0], '*');
            EXPECT_EQ(hud().companionRecords[87], (Record4{0, 20, 30, static_cast<float>(joiner->specialKind)}));
            EXPECT_EQ(hud().monsterRecordPoints(20), 20);
        }
        hud().uiMode = UiMode::Free;
        // Each case starts with an empty party, so the joiner and the staged companions are taken
        // off the floor again.
        scene().retire(joiner);
        for (Enemy* f : staged) scene().retire(f);
    }
}

TEST_F(TalkTrade, AFullPartySendsTheJoinerToTheRosterAndLetsGoOfIt) {
    Enemy* f = addMonster(12, TilePos(12, 9));
    f->isFriend = true;
    f->friendTag = 1;
    fillRecords(1, 1);
    hud().companionLimit = 1;
    Enemy* joiner = talkingTo(20);
    ActorHandle held(joiner);
    scene().actionTarget = joiner;
    hud().uiMode = UiMode::TalkDialog93;
    h_->press(10);
    ASSERT_EQ(hud().uiMode, UiMode::Dialog94);
    // The second yes sends the newcomer to the roster instead of the party.
    h_->press(10);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    // Two records of three rows. The joiner's begins at row 3, and its tag stays 0 because it does
    // not follow the hero.
    ASSERT_EQ(hud().companionRecords.size(), 6u);
    EXPECT_EQ(hud().companionRecords[3].z, 0.0f);
    EXPECT_EQ(hud().companionRecords[3].y, 20.0f);
    // Nothing may go on pointing at the actor that left: the handle, the action target, the talk
    // index and the floor list all have to let go of it.
    EXPECT_FALSE(held);
    EXPECT_FALSE(scene().actionTarget.isSet());
    EXPECT_EQ(hud().talkTargetIndex, -1);
    EXPECT_EQ(hud().floorMonsters.getIndex(joiner), -1);
}

TEST_F(TalkTrade, MakeFriendRebuildsTheCompanionOfARecord) {
    // Row one holds kind, tag and special kind; row two the experience, attack and defence curves;
    // row three attack, defence and, last, hit points. The checks below follow these columns.
    hud().companionRecords = {{0, 12, 2, 5}, {0, 1, 9, 13}, {40, 12, 0, 55}};
    const size_t before = hud().floorMonsters.size();
    scene().makeFriend(0, false);
    ASSERT_EQ(hud().floorMonsters.size(), before + 1);
    const Enemy& f = *hud().floorMonsters.back();
    EXPECT_EQ(f.monsterKind, 12);
    EXPECT_EQ(f.friendTag, 2);
    EXPECT_EQ(f.specialKind, 5);
    EXPECT_EQ(f.expCurve, 1);
    EXPECT_EQ(f.attackCurve, 9);
    EXPECT_EQ(f.defenceCurve, 13);
    EXPECT_EQ(f.attackPower, 40);
    EXPECT_EQ(f.defencePower, 12);
    EXPECT_EQ(f.hitPoints, 55);
    EXPECT_EQ(f.maxHitPoints, 55);
    EXPECT_EQ(f.satiety, 0);
    EXPECT_TRUE(f.isFriend);
    EXPECT_EQ(f.unitName[0], '*');
    // A placeholder cell: the companion is seated near the hero later, by the floor or town build.
    EXPECT_EQ(f.tilePos, TilePos(1, 1));

    scene().makeFriend(3, false);  // no such record: nothing made
    scene().makeFriend(1, false);  // not a record's first row
    EXPECT_EQ(hud().floorMonsters.size(), before + 1);
}

TEST_F(TalkTrade, RemoveFriendFreesTheFirstRecordOfItsTagOnly) {
    fillRecords(2, 4);
    Enemy* f = talkingTo(12);
    f->isFriend = true;
    f->friendTag = 4;
    ActorHandle held(f);
    // Built before the removal, while the actor and its name are certain to exist.
    const std::string line = textf("text_241", f->unitName);
    scene().removeFriend(f, false);
    // Both records carry tag 4. Only the first may be freed, or a second companion would lose its
    // place with it.
    EXPECT_EQ(hud().companionRecords[0].z, 0.0f);
    EXPECT_EQ(hud().companionRecords[3].z, 4.0f);
    EXPECT_TRUE(saidLine(line));
    EXPECT_FALSE(held);
    EXPECT_EQ(hud().talkTargetIndex, -1);
}

TEST_F(TalkTrade, RemoveFriendInTownSaysNothing) {
    fillRecords(1, 1);
    hud().inTown = true;
    Enemy* f = talkingTo(12);
    f->isFriend = true;
    f->friendTag = 1;
    // Emptied so that the check sees only what removeFriend itself says.
    hud().messageHistory.clear();
    hud().messageQueue.clear();
    scene().removeFriend(f, true);
    EXPECT_FALSE(said("text_249"));
    EXPECT_EQ(hud().floorMonsters.getIndex(f), -1);
}

TEST(CompanionRecord, ReTagNumbersTheFollowersInListOrder) {
    // The tags are 5, 0, 5 and 7. Records in use are numbered 1, 2, 3 in list order and the free
    // one stays 0, so a takes 1 from the first record and b takes 3 from the last.
    std::vector<Record4> records = {{0, 12, 5, 0}, {}, {}, {0, 13, 0, 0}, {}, {}, {0, 14, 5, 0}, {}, {}, {0, 15, 7, 0}, {}, {}};
    Enemy* a = Enemy::createEnemy(12);
    Enemy* b = Enemy::createEnemy(15);
    // These two are on no floor list, so the test holds its own reference to each and gives it
    // back at the end.
    a->retain();
    b->retain();
    a->friendTag = 5;
    b->friendTag = 7;
    companion::reTag(records, {a, b});
    EXPECT_EQ(records[0].z, 1.0f);
    EXPECT_EQ(records[3].z, 0.0f);
    EXPECT_EQ(records[6].z, 2.0f);  // shared the tag; its actor was already taken
    EXPECT_EQ(records[9].z, 3.0f);
    EXPECT_EQ(a->friendTag, 1);
    EXPECT_EQ(b->friendTag, 3);
    // Counts records, not used tags: four records give 5, although the highest tag is now 3.
    EXPECT_EQ(companion::nextTag(records), 5);
    EXPECT_TRUE(companion::freeFirstRecord(records, 3));
    // The first call has already set the only tag 3 to 0, so a second finds nothing to free.
    EXPECT_FALSE(companion::freeFirstRecord(records, 3));
    a->release();
    b->release();
}

TEST_F(TalkTrade, TheKeeperAsksForPaymentAndTheTurnGoesOn) {
    Enemy* keeper = talkingTo(1);
    keeper->aiMode = AiMode::Shopkeeper;
    keeper->unitLevel = 1;
    carried(500, true);
    hud().dungeonGold = 1000;
    scene().playerTalk();
    ASSERT_EQ(hud().uiMode, UiMode::ShopPayment);
    const int price = hud().dialogValue;
    // With a price of 0 the gold check below would hold even if no payment took place.
    ASSERT_GT(price, 0);
    const long started = scene().trace.starts();
    h_->press(10);
    EXPECT_EQ(hud().dungeonGold, 1000 - price);
    // Paying makes the item the hero's own; it stays in the pouch.
    EXPECT_FALSE(hud().pouch.at(0)->isShopGoods);
    EXPECT_EQ(hud().dialogValue, 0);
    h_->step(60);
    EXPECT_GT(scene().trace.starts() + scene().trace.ends(), started);
    EXPECT_NE(hud().uiMode, UiMode::ShopPayment);
}

TEST_F(TalkTrade, TooLittleGoldAndARefusingKeeper) {
    Enemy* keeper = talkingTo(1);
    keeper->aiMode = AiMode::Shopkeeper;
    keeper->unitLevel = 1;
    carried(500, true);
    hud().dungeonGold = 10;
    scene().playerTalk();
    h_->press(10);
    EXPECT_EQ(hud().dungeonGold, 10);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_TRUE(said("text_91"));
    // At level 1 the keeper deals with the hero. At level 3 he only refuses, and no dialog is
    // opened.
    keeper->unitLevel = 3;
    scene().playerTalk();
    EXPECT_TRUE(said("text_94"));
    EXPECT_EQ(hud().uiMode, UiMode::Free);
}

TEST_F(TalkTrade, TheKeeperBuysTheHerosGoodsLyingInTheShop) {
    Enemy* keeper = talkingTo(1);
    keeper->aiMode = AiMode::Shopkeeper;
    keeper->unitLevel = 1;
    Item* sword = onFloor(ItemCategory::Weapon, 1000, TilePos(27, 6));
    hud().dungeonGold = 0;
    scene().playerTalk();
    ASSERT_EQ(hud().uiMode, UiMode::TalkDialog69);
    h_->press(10);
    // Half of the sword's 1000, the same rule as in shopSell. The sword stays on the floor and
    // becomes shop goods.
    EXPECT_EQ(hud().dungeonGold, 500);
    EXPECT_TRUE(sword->isShopGoods);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
}

TEST_F(TalkTrade, YesToTheTownShopkeeperOpensThePouchAsItsSaleList) {
    hud().inTown = true;
    hud().townNumber = 4;
    talkingTo(1);
    carried(500, false);
    scene().playerTalk();
    ASSERT_EQ(hud().uiMode, UiMode::TalkDialog89);
    h_->press(10);
    EXPECT_EQ(hud().uiMode, UiMode::ItemList);
    EXPECT_EQ(hud().menuState, MenuState::ShopItemList);
    EXPECT_EQ(hud().itemListPage, 1);
    // Nothing has been chosen yet, so the list opens with an empty sum.
    EXPECT_EQ(hud().saleAmount, 0);
    EXPECT_LE(hud().messageTimer, 1) << "the question folds away";
    // The list takes the whole pad, not the question's three answers.
    for (int position : {2, 4, 6, 8, 10, 11, 15}) {
        EXPECT_TRUE(hud().padPanel->getChildByTag(position)->isVisible()) << "pad button " << position;
    }
    EXPECT_EQ(hud().padCaption11->getString(), LocalizedString("word_38"));
    EXPECT_EQ(hud().padCaption15->getString(), LocalizedString("word_33"));
}

TEST_F(TalkTrade, TheStorySceneFollowsThePageCounter) {
    Enemy* boss = addMonster(12, TilePos(24, 8));
    // Ten pages starting at page 1: nine presses reach the last page and the tenth closes the
    // story. The presses below add up to 3 + 1 + 2 + 4 = 10.
    hud().longMessage(2, 10);
    for (int page = 2; page <= 4; ++page) h_->press(10);
    EXPECT_EQ(hud().dialogValue, 4);
    EXPECT_EQ(boss->hitPoints, 500);
    EXPECT_EQ(boss->actionsPerTurn, 2);
    // A monster that appears before the boss's last page leaves the boss alone.
    Enemy* later = addMonster(13, TilePos(20, 8));
    const int laterHp = later->hitPoints;
    // Lowered so that the 500 after the next page can come only from the story healing the boss,
    // not from the earlier page.
    boss->hitPoints = 1;
    h_->press(10);
    EXPECT_EQ(boss->hitPoints, 500);
    EXPECT_EQ(later->hitPoints, laterHp);
    h_->press(10);
    h_->press(10);  // counter 7
    ASSERT_GE(hud().floorMonsters.size(), 5u);
    // The two helpers are appended last, so they are at n - 2 and n - 1. They stand on the cells
    // diagonally below the boss at (24, 8), one on each side.
    const size_t n = hud().floorMonsters.size();
    EXPECT_EQ(hud().floorMonsters.at(n - 2)->monsterKind, 38);
    EXPECT_EQ(hud().floorMonsters.at(n - 2)->tilePos, TilePos(23, 9));
    EXPECT_EQ(hud().floorMonsters.at(n - 1)->tilePos, TilePos(25, 9));
    EXPECT_EQ(hud().floorMonsters.at(n - 1)->facing, 6);
    for (int i = 0; i < 4; ++i) h_->press(10);
    EXPECT_EQ(hud().dialogTopic, 0);
    EXPECT_EQ(hud().uiMode, UiMode::Free);
    EXPECT_EQ(hud().bgmNumber, 46);
}

}  // namespace
