// The boards laid over the game screen: sign boards and stone tablets read in
// the town, the record of a finished run, the count board of a quest-dungeon
// run and the play statistics, which also book the play time since the last
// booking. The caller has put the pad into its dialog mode and removes the
// board (menuBackLayer) again.

#include <algorithm>
#include <string>

#include "app/GameGlobals.h"
#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "catalogue/ItemTable.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/BoardLayoutTable.h"
#include "hud/Hud.h"
#include "hud/RecordBoards.h"
#include "hud/SaveFiles.h"
#include "hud/UserFileKeys.h"
#include "platform/Clock.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace boards {

long long bookedPlayTime(long long stored, long long now, long long lastBooking) {
    const long long since = std::max(0LL, now - lastBooking);
    // A negative stored total counts as 0 before the addition, so it cannot swallow new seconds:
    // -50 stored with 30 since the last booking gives 30, not 0.
    return std::clamp(std::max(0LL, stored) + since, 0LL, kPlayTimeCap);
}

// Hours are not wrapped into days: 3725 seconds give 1, 2 and 5, and the cap of 99,999,999 gives
// 27777 hours, 46 minutes and 39 seconds. The boards pass in a result of bookedPlayTime, so no
// part comes out negative.
PlayClock splitPlayTime(long long seconds) {
    PlayClock c;
    c.hours = seconds / 60 / 60;
    c.minutes = (seconds / 60) % 60;
    c.seconds = seconds % 60;
    return c;
}

}  // namespace boards

namespace {

constexpr const char* kTag = "board";
constexpr const char* kBoardFont = "PixelMplus12-Regular.ttf";
constexpr int kBackLayerZ = 10;
constexpr int kWindowTag = 1;
// The run record and the count board each put two labels under this tag, the sekiban text and the
// word_205 line, so a lookup by tag does not name just one of them.
constexpr int kTextTag = 100;
constexpr int kAbilityLineTag = 2;
constexpr float kAbilityLineWidth = 426.8f;
// The player counts as one of these, which leaves room for three followers.
constexpr int kMaxPartyPictures = 4;

engine::Color4B toColour(const boards::Rgba& c) { return engine::Color4B(c.r, c.g, c.b, c.a); }

// Left and top aligned, a transparent outline, and the shadow while the
// setting asks for it.
engine::Label* boardLabel(const Hud& hud, const std::string& text, float size) {
    // The label has no parent yet. addLabel hangs it on the window, while showParty hangs its
    // level labels on a picture.
    engine::Label* label = engine::Label::createWithTTF(text, kBoardFont, size, engine::Size(),
                                                        engine::TextHAlignment::Left,
                                                        engine::TextVAlignment::Top);
    label->enableOutline(engine::Color4B(0, 0, 0, 0), 2);
    if (hud.setShadow != 0) label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    return label;
}

engine::Label* addLabel(Hud& hud, engine::Node* window, const std::string& text, float size,
                        const engine::Vec2& anchor, const engine::Vec2& at, int tag = -1) {
    engine::Label* label = boardLabel(hud, text, size);
    // The anchor picks the point of the text that lands on the given position: (1, 1) hangs the
    // text down and to the left of it, (0, 1) down and to the right.
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    window->addChild(label, 1, tag);
    return label;
}

std::string dungeonName(int dungeonId) { return LocalizedString(stringf("dungeon_%d", dungeonId)); }

// The worn weapon, shield and accessory of the pouch, revealed, with their lines.
struct Equipment {
    // A text stays empty and a pointer null when nothing of that kind is worn. The pointers refer
    // to the pouch's own items; the accessory has none because showParty draws no picture of it.
    std::string weapon, shield, accessory;
    Item* weaponItem = nullptr;
    Item* shieldItem = nullptr;
};

// The equipment lines lie this far apart; each one's ability line sits on its top.
constexpr int kEquipmentRowPitch = 58;

// The distance below the first gear line, in the order text_155 gets its arguments: 0, 58 and 116.
// The default case stands for the accessory, since showEquipment lets no other category through.
int abilityRow(int category) {
    switch (category) {
        case ItemCategory::Weapon: return 0;
        case ItemCategory::Shield: return kEquipmentRowPitch;
        default: return 2 * kEquipmentRowPitch;
    }
}

// Line spacing 20 under lines of the board's font at size 30 makes the rows
// the ability lines are placed on; a font with taller lines keeps the rows
// (and the window's last line off its frame) with less spacing.
void keepEquipmentRows(engine::Label* gear, const std::string& text) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // Spacing is taken out before measuring, or the height would include it and the computed line
    // height would be too large.
    gear->setLineSpacing(0);
    const float lineHeight = gear->getContentSize().height / static_cast<float>(lines);
    // Three lines measuring 126 are 42 each and get spacing 16, which makes 58 again. Lines of 30
    // would need 28 but get no more than 20, and lines taller than 58 get 0, not a negative
    // spacing.
    gear->setLineSpacing(std::min(20.0f, std::max(0.0f, kEquipmentRowPitch - lineHeight)));
}

std::string equipmentLine(Hud& hud, Item* item) {
    if (item->curseState == 0) return hud.nameItem(item);
    const char* mark = item->curseState == 3 ? "word_240" : "word_128";
    return stringf("%s:%s", LocalizedString(mark), hud.nameItem(item));
}

// One pass over the pouch fills the result and puts the ability lines on the window. It counts on
// one worn item per category: a second one would replace the first one's text and place its
// ability line in the same row.
Equipment showEquipment(Hud& hud, engine::Node* window, float height) {
    Equipment e;
    for (Item* item : hud.pouch) {
        const int category = item->itemCategory;
        if (!item->isEquipped) continue;
        if (category != ItemCategory::Weapon && category != ItemCategory::Shield &&
            category != ItemCategory::Accessory) {
            continue;
        }
        // This changes the pouch's own item, so it outlasts the board. It comes before the calls
        // of nameItem and nameAbility, which build the texts from the item.
        item->identifyState = 0;
        const std::string line = equipmentLine(hud, item);
        if (category == ItemCategory::Weapon) {
            e.weapon = line;
            e.weaponItem = item;
        } else if (category == ItemCategory::Shield) {
            e.shield = line;
            e.shieldItem = item;
        } else {
            e.accessory = line;
        }
        std::string abilities;
        // The clamp keeps k within the item's ability slots whatever count the item carries; a
        // count of 0 or less leaves the line empty.
        const int slots = std::clamp(item->abilitySlotCount, 0, Item::kAbilitySlotCount);
        for (int k = 0; k < slots; ++k) abilities = stringf("%s%s", abilities, hud.nameAbility(k, item));
        engine::Label* label = addLabel(hud, window, abilities, 18, engine::Vec2(0, 0),
                                        engine::Vec2(60, height - 410 - abilityRow(category)), kAbilityLineTag);
        label->setOpacity(180);
        const float width = label->getContentSize().width;
        if (width > kAbilityLineWidth) label->setScale(label->getScale() * kAbilityLineWidth / width);
    }
    return e;
}

engine::Sprite* pixelSprite(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    // The pictures are enlarged 1.75 and 2 times, and smoothing would blur their pixels.
    sprite->setAliased(true);
    return sprite;
}

// The first friend in floorMonsters is taken as the player and drawn at the left with weapon and
// shield; the friends after it form a row of followers with their levels.
void showParty(Hud& hud, engine::Node* window, float width, float height, const Equipment& e) {
    int count = 0;
    // The offset also grows for the player, whose row position is replaced below, so the followers
    // stand at 60, 120 and 180 right of the window's middle.
    float xOffset = 50;
    engine::Sprite* player = nullptr;
    for (Enemy* unit : hud.floorMonsters) {
        if (!unit->isFriend) continue;
        ++count;
        engine::Sprite* picture = pixelSprite(Enemy::frameName(unit->monsterKind, 6, 1));
        picture->setPosition(width / 2 + xOffset - 50, height - 40);
        picture->setScale(1.75f);
        if (count == 1) {
            player = picture;
            picture->setPosition(70, height - 106);
            picture->setScale(2.0f);
            if (e.weaponItem) {
                engine::Sprite* weapon = pixelSprite(stringf("item_%d.png", e.weaponItem->itemId));
                // Weapon and shield are children of the picture and share its scale of 2, so these
                // offsets count in the picture's unscaled size.
                weapon->setPosition(10, 24);
                picture->addChild(weapon);
            }
            if (e.shieldItem) {
                engine::Sprite* shield = pixelSprite(stringf("item_%d.png", e.shieldItem->itemId));
                shield->setPosition(26, 15);
                picture->addChild(shield);
            }
        } else {
            // The caption appears once, and only when there is a follower. It ends 26 to the left
            // of the first follower's centre.
            if (count == 2) {
                addLabel(hud, window, LocalizedString("word_63"), 20, engine::Vec2(1, 0),
                         engine::Vec2(width / 2 + 34, height - 62));
            }
            // Drawn at size 32, then shrunk to a quarter and enlarged by the picture's 1.75, the
            // text ends up at about 14.
            engine::Label* level = boardLabel(hud, stringf("Lv%d", unit->unitLevel), 32);
            level->setScale(0.25f);
            level->setAnchorPoint(engine::Vec2(1, 0));
            // The player's picture is set by then, because the first friend always takes the
            // branch above.
            level->setPosition(player->getContentSize().width - 3, 0);
            // Replaces the transparent outline that boardLabel gave the text.
            level->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
            picture->addChild(level, 10);
        }
        window->addChild(picture, 1);
        xOffset += 60;
        if (count >= kMaxPartyPictures) break;
    }
}

void showRunRecord(Hud& hud, engine::Node* window, const boards::Layout& l, int runCount) {
    const float w = static_cast<float>(l.width);
    const float h = static_cast<float>(l.height);
    hud.setFloorItem();
    // The field and the stored value are reset together, so a later load does not bring the mark
    // back.
    hud.markedMonsterKind = 0;
    hud.userSave(userkeys::kMarkedMonsterKind, Hud::angou("0"));

    // Shown, not booked: the run's time is booked when the run is saved.
    const long long t = boards::bookedPlayTime(hud.userLoad(userkeys::kRunPlayTime), platform::epochSeconds(), saveTime);
    const boards::PlayClock c = boards::splitPlayTime(t);
    engine::Label* time = addLabel(hud, window, textf("text_153", runCount, c.hours, c.minutes, c.seconds), 26,
                                   engine::Vec2(1, 1), engine::Vec2(w - 20, h - 80));
    time->setHorizontalAlignment(engine::TextHAlignment::Right);
    addLabel(hud, window, textf("text_154", dungeonName(hud.dungeonId), hud.kaiRet(), hud.runEndCause),
             static_cast<float>(l.fontSize), engine::Vec2(0.5f, 1), engine::Vec2(w / 2, h - 177));

    // This has to run first: the gear text and showParty both use its result.
    const Equipment e = showEquipment(hud, window, h);
    const std::string gearText = textf("text_155", e.weapon, e.shield, e.accessory);
    // The top edge at h - 410 is also where showEquipment starts counting its ability rows, so the
    // two must move together.
    engine::Label* gear = addLabel(hud, window, gearText, static_cast<float>(l.fontSize), engine::Vec2(0, 1),
                                   engine::Vec2(20, h - 410));
    keepEquipmentRows(gear, gearText);

    if (!hud.floorMonsters.empty()) {
        // The values come from the first entry of the list, the picture in showParty from the
        // first friend; they show the same unit as long as the player heads the list. Satiety is
        // divided by 10 without rounding, so 995 shows as 99.
        const Enemy* p = hud.floorMonsters.at(0);
        addLabel(hud, window,
                 textf("text_156", p->unitLevel, p->hitPoints, p->maxHitPoints, p->satiety / 10, p->maxSatiety / 10,
                       hud.strength, hud.strengthMax, hud.defense, hud.defenseMax),
                 28, engine::Vec2(0, 1), engine::Vec2(25, h - 285));
    }
    showParty(hud, window, w, h, e);
}

void showCountBoard(Hud& hud, engine::Node* window, const boards::Layout& l, int runCount) {
    const float w = static_cast<float>(l.width);
    const float h = static_cast<float>(l.height);
    addLabel(hud, window, textf("text_295", runCount), static_cast<float>(l.fontSize), engine::Vec2(1, 1),
             engine::Vec2(w - 30, h - 30));
    // The run record uses text_154 too, so its three arguments must keep the same order in both
    // places.
    addLabel(hud, window, textf("text_154", dungeonName(hud.dungeonId), hud.kaiRet(), hud.runEndCause),
             static_cast<float>(l.fontSize), engine::Vec2(0.5f, 1), engine::Vec2(w / 2, h - 104));
}

void showStatistics(Hud& hud, engine::Node* window, const boards::Layout& l, engine::ValueMap& file,
                    bool writable) {
    const float w = static_cast<float>(l.width);
    const float h = static_cast<float>(l.height);
    // One reading of the clock serves both the total and the new saveTime, so no second falls
    // between them or counts twice.
    const long long now = platform::epochSeconds();
    // A file without the key starts from 0.
    long long stored = 0;
    if (auto it = file.find(userkeys::kPlayTimeTotal); it != file.end()) {
        stored = engine::parseLeadingInt(it->second.asString());
    }
    const long long total = boards::bookedPlayTime(stored, now, saveTime);
    file[userkeys::kPlayTimeTotal] = stringf("%d", total);
    // The next booking counts from here. With 5000 stored and saveTime 400, opening at 1000 gives
    // 5600, and opening again at 1010 gives 5610.
    saveTime = static_cast<int>(now);
    // The map read by keijibanOpen goes back whole with the new total in it; when that read
    // cleared the flag, the file on disk is left alone.
    if (writable) hud.saveFileWrite(savefiles::kUserFile, file);

    const boards::PlayClock c = boards::splitPlayTime(total);
    const int runs = Hud::scrambledValue(file, userkeys::kRunCount);
    const int kills = Hud::scrambledValue(file, userkeys::kKillCount);
    const int thefts = Hud::scrambledValue(file, userkeys::kTheftCount);
    const int deaths = Hud::scrambledValue(file, userkeys::kDeathCount);
    const int rare = Hud::scrambledValue(file, userkeys::kRareFindCount);

    // Captions end at w / 2 + 10 and values start at w / 2 + 25. Both labels share font size, top
    // edge and line spacing, which keeps each value beside its caption, so a change to one needs
    // the same in the other.
    engine::Label* captions = addLabel(hud, window, LocalizedString("text_296"), 26, engine::Vec2(1, 1),
                                       engine::Vec2(w / 2 + 10, h - 120));
    captions->setLineSpacing(10);
    captions->setHorizontalAlignment(engine::TextHAlignment::Right);
    engine::Label* values = addLabel(hud, window, textf("text_297", c.hours, c.minutes, runs, kills, thefts, deaths, rare),
                                     26, engine::Vec2(0, 1), engine::Vec2(w / 2 + 25, h - 120));
    values->setLineSpacing(10);
}

}  // namespace

// Builds the layers and the board's own text, reads the user file, then lets the board's function
// add the rest. exitDungeon passes 999 + mode, which is 1000 for the record and 1005 for the
// count.
void Hud::keijibanOpen(int boardId) {
    using namespace boards;
    // A board left open would stay behind the new one for good.
    if (menuBackLayer) {
        engine::logWarn(kTag, stringf("board %d opened over an open board; the old one is removed", boardId));
        keijibanClose();
    }
    const Layout l = layoutFor(boardId);
    const float w = static_cast<float>(l.width);
    const float h = static_cast<float>(l.height);

    // Everything on the board hangs below this transparent layer, so removing it takes the whole
    // board away.
    menuBackLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
    addChild(menuBackLayer, kBackLayerZ);
    menuWindow = engine::ColorLayer::create(l.userWindowColour ? windowColor : toColour(l.windowColour), w, h);
    menuWindow->setPosition(static_cast<float>(l.x), static_cast<float>(l.y));
    menuBackLayer->addChild(menuWindow, 1, kWindowTag);
    textBoxWaku(menuWindow);

    engine::Label* main = addLabel(*this, menuWindow, LocalizedString(stringf("sekiban_%d", boardId)),
                                   static_cast<float>(l.fontSize), engine::Vec2(0, 1),
                                   engine::Vec2(5, h - static_cast<float>(l.topMargin)), kTextTag);
    main->setColor(engine::Color3B(l.textColour.r, l.textColour.g, l.textColour.b));

    bool writable = true;
    // The third argument is true just for the statistics, the one board that hands this map back
    // to saveFileWrite.
    engine::ValueMap file = saveFileRead(savefiles::kUserFile, boardId == BoardId::PlayStatistics, &writable);
    // The comparison relies on the order of the board ids. Signs and tablets get 1, which they do
    // not use.
    const int runCount = boardId >= BoardId::RunRecord ? scrambledValue(file, userkeys::kRunCount) : 1;

    if (boardId == BoardId::RunRecord || boardId == BoardId::CountBoard) {
        addLabel(*this, menuWindow, LocalizedString("word_205"), 36, engine::Vec2(0, 1), engine::Vec2(5, h - 15),
                 kTextTag);
    }
    switch (boardId) {
        case BoardId::RunRecord: showRunRecord(*this, menuWindow, l, runCount); break;
        case BoardId::CountBoard: showCountBoard(*this, menuWindow, l, runCount); break;
        case BoardId::PlayStatistics: showStatistics(*this, menuWindow, l, file, writable); break;
        default: break;
    }
}

// May be called with no board open. Both pointers are cleared because the window goes with its
// parent layer, and keijibanOpen takes a set menuBackLayer for an open board.
void Hud::keijibanClose() {
    if (menuBackLayer) menuBackLayer->removeFromParentAndCleanup(true);
    menuBackLayer = nullptr;
    menuWindow = nullptr;
}

std::string Hud::convertCommaSeparatedNumber(int value) {
    const bool negative = value < 0;
    // Through a wider type, so the lowest int keeps its digits.
    long long magnitude = value;
    if (negative) magnitude = -magnitude;
    // The sign is left out of the digits and put back at the end; counted as a digit, it would
    // turn -100 into "-,100".
    std::string digits = std::to_string(magnitude);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        const size_t left = n - 1 - i;
        // A comma follows a digit when a multiple of three digits is still to come: in 1234567
        // that is after the 1 (six left) and the 4 (three left), giving 1,234,567. Zero left is
        // excluded, or the number would end in a comma.
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return negative ? "-" + out : out;
}
