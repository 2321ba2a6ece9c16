// The death of an actor: the hero's fall, the boss's, and everybody else's
// picture, drop and removal.

#include "combat/death.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "combat/monster_rules.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/UserFileKeys.h"
#include "map/MapTile.h"
#include "map/RoomRules.h"
#include "platform/Random.h"
#include "scene/GameScene.h"
#include "text/TextFormat.h"

namespace death {

// Carries out an actor's death. The rules in the death namespace work from plain inputs and a
// passed-in random source; enemyRemove gathers those inputs from the Hud and the actor and acts on
// the answers. The hero's path ends in playerDeath, and the boss's first removes the other hostile
// monsters by recursion; everybody else goes through record, picture, calming, drop and finally
// retire. Records come in groups of three rows whose first row holds the friend tag in z; 0 marks
// a free group, so a tag of 0 never matches.
bool releaseRecord(std::vector<Record4>& records, int friendTag) {
    for (size_t row = 0; row < records.size(); row += 3) {
        Record4& head = records[row];
        if (static_cast<int>(head.z) != 0 && static_cast<int>(head.z) == friendTag) {
            head.z = 0;
            return true;
        }
    }
    return false;
}

// The distance test is strict: a heading exactly 6 away does not keep the house awake, 5.9 does.
// With no headings left both tests pass, so the last monster's death calms it.
bool houseCalms(const std::vector<TilePos>& livingHeadings, TilePos hero) {
    if (static_cast<int>(livingHeadings.size()) > kCalmMaxLeft) return false;
    return std::none_of(livingHeadings.begin(), livingHeadings.end(), [&](const TilePos& p) {
        return combatrules::cellDistance(p, hero) < static_cast<float>(kCalmDistance);
    });
}

DropPlan planDrop(const DropInput& in, const Draw& draw, const std::function<int(bool)>& floorItem) {
    DropPlan plan;
    // Nothing is ever dropped there, doubled chance or not.
    if (in.dungeonId == kNoDropDungeon) return plan;
    // r runs from 0 to 99, so a chance of 30 drops on 0 to 29, a doubled one on 0 to 59, and 0
    // never drops.
    const int r = static_cast<int>(draw() % 100u);
    const int chance = in.doubleChance ? in.dropChance * 2 : in.dropChance;
    if (r >= chance) return plan;
    plan.drops = true;
    plan.itemId = in.heldItem != 0 ? in.heldItem : floorItem(true);
    // The extra draw is taken only when there is a rare item, and one remainder in twenty hits. On
    // floor 4 item 1521 turns into 1615; on floor 5 it stays.
    if (in.rareDropItem != 0 && draw() % 20u == 2u) {
        plan.itemId = in.rareDropItem;
        if (plan.itemId == kRareSwapFrom && in.floorNumber % 2 == 0) plan.itemId = kRareSwapTo;
    }
    // Gold overrides both the held and the rare item; one remainder in fifty gives the rarer kind.
    if (in.allGold) plan.itemId = draw() % 50u == 47u ? kGoldRare : kGold;
    // Must come after the other choices: here heldItem is a mark, not an item to hand out, so a
    // floor item replaces whatever was picked, gold included. It hides a mimic unless
    // markedMonsterKind equals that same mark.
    if (in.heldItem == kSmokeBanished) {
        plan.itemId = floorItem(false);
        plan.mimic = in.markedMonsterKind != kSmokeBanished;
    }
    // Judged on the final id, so a held jar that was replaced above does not keep the kind.
    plan.keepKind = plan.itemId == kSealJar;
    return plan;
}

}  // namespace death

namespace {
constexpr float kExplosionScale = 3.0f;
constexpr int kExplosionZ = 15;
constexpr float kHeroExplosionDelay = 0.12f;
constexpr float kBossExplosionDelay = 0.17f;
constexpr int kHeroTint = 11;
constexpr int kBossTint = 15;
constexpr float kDeathScale = 2.5f;
constexpr int kDeathZ = 1;
constexpr float kVanishSeconds = 0.5f;
constexpr float kDeathFrameDelay = 0.04f;
constexpr int kDropZ = 5;
constexpr float kDropSeconds = 0.2f;
constexpr float kDropHeight = 25;
constexpr int kUnseenItemTile = 193;
constexpr int kSealJarEffect = 3;
constexpr int kSealJarEffectParam = 14;
constexpr int kScenarioBossStep = 6;
constexpr float kBossEventDelay = 1.0f;
constexpr int kFixtureFacing = 6;
constexpr int kVanishFrame = 7;

// An accessory whose flag index is negative or past the end of the vector counts as not worn,
// instead of reading outside it.
bool worn(const Hud& hud, int accessory) {
    const int flag = roomrules::abilityFlagIndex(accessory);
    return flag >= 0 && flag < static_cast<int>(hud.abilityFlags.size()) && hud.abilityFlags[static_cast<size_t>(flag)];
}

std::vector<std::string> series(const char* format, int style, int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) names.push_back(stringf(format, style, i));
    return names;
}
// How long the frames play once, to the frame.
float animationSeconds(const std::vector<std::string>& frames, float delay) {
    const engine::Animate* play = engine::Animate::create(engine::Animation::createWithFrameNames(frames, delay, 1));
    return static_cast<float>(play->getDurationFrames()) * engine::kFrameSeconds;
}
std::vector<std::string> explosionFrames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 16; ++i) names.push_back(stringf("exp1_%d.png", i));
    return names;
}
}  // namespace

void GameScene::enemyRemove(Enemy* actor) {
    // Hit points are not checked; the caller decides that the actor is dead. One that is not on
    // the floor is ignored.
    if (!actor || !actor->onFloor()) return;
    Hud& hud = *Hud::getInstance();
    // Pictures that outlive the actor: the explosion, the death sprite.
    auto picture = [&](float scale, int z) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("empty.png");
        sprite->setPosition(actor->getPosition());
        sprite->setScale(scale);
        sprite->setAliased(true);
        if (mapLayer) mapLayer->addChild(sprite, z);
        return sprite;
    };

    if (player.names(actor)) {
        hud.labelMake(textf("text_208", actor->unitName), 0);
        sceneLock = 1;
        hud.playerDead = 1;
        hud.soundEffect("se_tiun.wav");
        // The hero is hidden, not retired: this branch returns before the record, drop and removal
        // steps and leaves the rest to playerDeath.
        actor->setVisible(false);
        if (!mapLayer) return;
        engine::Sprite* blast = picture(kExplosionScale, kExplosionZ);
        blast->setColor(color3Ret(kHeroTint));
        // One list is both played and timed, so playerDeath is set for the blast's end: 16 frames
        // at 0.12 seconds are about 1.92 seconds.
        const std::vector<std::string> frames = explosionFrames();
        hud.animeSprite(blast, frames, kHeroExplosionDelay, 1);
        // The fall goes on as the turn's continuation: whatever mode the blow
        // left, nothing is idle until the death is handled.
        after("playerDeath", animationSeconds(frames, kHeroExplosionDelay), [this] { playerDeath(); });
        return;
    }

    if (actor->monsterKind == death::kBossKind && !actor->isFriend) {
        sceneLock = 99;
        if (hud.userLoad(userkeys::kScenarioStep) < kScenarioBossStep) {
            hud.userSave(userkeys::kStoryProgress, Hud::angou(std::to_string(hud.dungeonId)));
            afterDraw(this, kBossEventDelay, [this] { eventYusha(3); });
        }
        // Every other monster vanishes with it; each leaves through deferred
        // removal, so the walk over the snapshot stays sound.
        const std::vector<ActorHandle> others = actorsNow();
        for (size_t i = 1; i < others.size(); ++i) {
            Enemy* other = others[i];
            if (!other || other == actor || other->isFriend || other->hitPoints <= 0) continue;
            // Prepares the recursive call below: a dropChance of 0 loses to any roll, and
            // kVanishStyle picks the fade without a death sound.
            other->hitPoints = 0;
            other->expReward = 0;
            other->dropChance = 0;
            other->deathStyle = death::kVanishStyle;
            enemyStop(other);
            enemyRemove(other);
        }
        hud.uiMode = UiMode::UnitRemoval;
        hud.soundEffect("se_tiun.wav");
        actor->setVisible(false);
        if (!mapLayer) return;
        engine::Sprite* blast = picture(kExplosionScale, kExplosionZ);
        blast->setColor(color3Ret(kBossTint));
        hud.animeSprite(blast, explosionFrames(), kBossExplosionDelay, 1, [this] { eventYusha(2); });
        return;
    }

    if (actor->friendTag != 0) death::releaseRecord(hud.companionRecords, actor->friendTag);

    if (mapLayer) {
        engine::Sprite* remains = picture(kDeathScale, kDeathZ);
        // A fixture fades from pose 6, frame 1, while others use frame 7 of their current facing:
        // file number 12 facing 4 gives obj_012_4_7.png.
        if (actor->deathStyle == death::kVanishStyle) {
            const int pose = actor->isFixture ? kFixtureFacing : actor->facing;
            const int frame = actor->isFixture ? 1 : kVanishFrame;
            changeSprite(stringf("obj_%03d_%d_%d.png", nameFile(actor), pose, frame), remains);
            remains->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::TintTo::create(kVanishSeconds, 0, 0, 0),
                                      engine::FadeOut::create(kVanishSeconds)),
                engine::RemoveSelf::create(true)));
        } else {
            hud.soundEffect(stringf("se_death_%d.wav", actor->deathStyle));
            hud.animeSprite(remains, series("death_%d_%d.png", actor->deathStyle, 1, 5), kDeathFrameDelay, 1);
        }
    }

    Enemy* hero = player.get();
    // -2 is the woken state; setting -1 below ends it, so later deaths skip this check.
    // floorMonsters still holds the dying actor here, since retire comes last, hence the test
    // against actor in the loop.
    if (!actor->isFriend && hud.monsterHouseRoom == -2 && hud.floorMonsters.size() < death::kCalmFloorLimit && hero) {
        std::vector<TilePos> headings;
        for (size_t i = 1; i < hud.floorMonsters.size(); ++i) {
            const Enemy* other = hud.floorMonsters.at(i);
            if (other != actor && !other->isFriend && other->hitPoints > 0) headings.push_back(other->nextTilePos);
        }
        if (death::houseCalms(headings, hero->tilePos)) {
            hud.monsterHouseRoom = -1;
            // The house calms in any case, but while the gold label shows or shopRoom is -2 the
            // music is left alone.
            const bool shopping = (hud.goldLabel && hud.goldLabel->isVisible()) || hud.shopRoom == -2;
            if (!shopping) {
                hud.bgmNumber = hud.bgmDungeon();
                hud.soundBGM(stringf("bgm_dungeon_%d.mp3", hud.bgmNumber));
            }
        }
    }

    death::DropInput in;
    in.dungeonId = hud.dungeonId;
    in.floorNumber = hud.floorNumber;
    in.doubleChance = worn(hud, death::kDoubleDropAccessory);
    in.allGold = worn(hud, death::kGoldDropAccessory);
    in.dropChance = actor->dropChance;
    in.heldItem = actor->heldItem;
    in.rareDropItem = actor->rareDropItem;
    in.markedMonsterKind = hud.markedMonsterKind;
    const death::DropPlan plan = death::planDrop(in, [] { return platform::random32(); },
                                                 [&hud](bool gold) { return hud.floorItem(gold); });
    if (plan.drops && mapLayer) dropItem(*actor, plan.itemId, plan.mimic, plan.keepKind);
    // Must be last: the steps above still read the actor's kind, position and cell.
    retire(actor);
}

void GameScene::dropItem(Enemy& actor, int itemId, bool mimic, bool keepKind) {
    Hud& hud = *Hud::getInstance();
    if (keepKind) effectMake(kSealJarEffect, actor.getPosition(), kSealJarEffectParam, &actor);
    // An x of 0 means there is no cell to use; the drop is then given up, though the jar's effect
    // has already been started.
    const TilePos cell = mapLayer->pointPut(actor.tilePos, false, false, true);
    if (cell.x == 0) return;
    // The growth check makes sure back() is the new item and not one that lay there before.
    const size_t before = hud.floorItems.size();
    if (!mapLayer->createItem(itemId, cell, false) || hud.floorItems.size() <= before) return;
    Item* item = hud.floorItems.back();
    itemledger::added(itemledger::Reason::Drop, *item);
    item->mimicState = mimic ? RevealState::Hidden : RevealState::None;
    if (keepKind) item->abilitySlots[0] = actor.monsterKind;
    const engine::Vec2 at(cell.x, cell.y);
    // Tile 193 holds the cell while the picture flies; the callback puts in the item's own tile on
    // landing.
    if (mapLayer->frontLayer) mapLayer->frontLayer->setTileGID(kUnseenItemTile, at);
    const std::string frame = itemId == death::kGoldRare ? stringf("item_%d.png", itemId)
                                                         : stringf("group_%d.png", item->itemCategory);
    engine::Sprite* flying = engine::Sprite::createWithSpriteFrameName(frame);
    flying->setScale(kDeathScale);
    flying->setAliased(true);
    flying->setPosition(actor.getPosition());
    mapLayer->addChild(flying, kDropZ);
    const engine::Vec2 target = mapLayer->tileCoordDecoord(true, at, false, false);
    // Keeps the Item alive until the callback runs, even if it leaves floorItems during the
    // 0.2-second flight, so the contains test compares a live pointer.
    engine::RefPtr<Item> landed(item);
    MapTile* map = mapLayer;
    flying->runAction(engine::Sequence::create(
        engine::JumpTo::create(kDropSeconds, target, kDropHeight, 1),
        engine::CallFunc::create([map, landed, &hud] {
            // Picked up or swept away in the meantime: nothing to show.
            if (!hud.floorItems.contains(landed.get()) || GameScene::running() == nullptr) return;
            // Read from the item on landing, not from the cell chosen at the start, so the tiles
            // follow the item's current place.
            const engine::Vec2 cellAt(landed->itemTilePos.x, landed->itemTilePos.y);
            if (map->frontLayer) map->frontLayer->setTileGID(static_cast<uint32_t>(landed->itemTileGid), cellAt);
            if (map->hudItemLayer)
                map->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(landed->itemTileGid)), cellAt);
        }),
        engine::RemoveSelf::create(true)));
}
