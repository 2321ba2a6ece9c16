// Small Hud operations that many windows and game rules share: window frames,
// the animated menu cursor, sprite pictures and animations, sound, and a few
// lookups in the run state.

#include <iterator>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "text/LocalizedString.h"

namespace {

constexpr int kFrameWidth = 4;

struct FramePiece {
    int tag;
    // Size and position as multiples of (window width W, window height H, frame width F).
    int sizeW, sizeH;    // 1: W or H, 0: F
    int posWx, posFx;    // x = posWx * W + posFx * F
    int posHy, posFy;    // y = posHy * H + posFy * F
};

// Outer edges on all four sides, inner squares over the window's own corners.
constexpr FramePiece kFramePieces[] = {
    {80, 0, 1, 0, -1, 0, 0},   // left edge, outside
    {81, 1, 0, 0, 0, 1, 0},    // top edge, outside
    {82, 0, 1, 1, 0, 0, 0},    // right edge, outside
    {83, 1, 0, 0, 0, 0, -1},   // bottom edge, outside
    {84, 0, 0, 0, 0, 1, -1},   // top-left corner, inside
    {85, 0, 0, 1, -1, 1, -1},  // top-right corner, inside
    {86, 0, 0, 1, -1, 0, 0},   // bottom-right corner, inside
    {87, 0, 0, 0, 0, 0, 0},    // bottom-left corner, inside
};

constexpr const char* kGrowthNames[] = {
    "word_158",
    "word_159",
    "word_160",
    "word_161",
    "word_162",
    "word_163",
    "word_164",
    "word_165",
};

constexpr float kCursorFrameSeconds = 0.18f;

}  // namespace

void Hud::textBoxWaku(engine::ColorLayer* window) {
    if (!window) return;
    const int w = static_cast<int>(window->getContentSize().width);
    const int h = static_cast<int>(window->getContentSize().height);
    const int f = kFrameWidth;
    for (const FramePiece& p : kFramePieces) {
        float width = static_cast<float>(p.sizeW ? w : f);
        float height = static_cast<float>(p.sizeH ? h : f);
        auto* piece = engine::ColorLayer::create(engine::Color4B(frameColor, 255), width, height);
        piece->setPosition(static_cast<float>(p.posWx * w + p.posFx * f),
                           static_cast<float>(p.posHy * h + p.posFy * f));
        window->addChild(piece, 1, p.tag);
    }
}

engine::Sprite* Hud::spSelectMake() {
    engine::Sprite* cursor = engine::Sprite::createWithSpriteFrameName("select_1.png");
    if (setCursorType != 0) {
        // Style 1 blinks; style 2 alternates with the second picture.
        const char* last = setCursorType == 1 ? "empty.png" : "select_2.png";
        auto* animation = engine::Animation::createWithFrameNames(
            {"select_1.png", "select_1.png", "select_1.png", last}, kCursorFrameSeconds, -1);
        cursor->runAction(engine::Animate::create(animation));
    }
    return cursor;
}

void Hud::changeSprite(const std::string& frameName, engine::Sprite* sprite) {
    if (sprite) sprite->setSpriteFrame(frameName);
}

void Hud::animeSprite(engine::Sprite* sprite, const std::vector<std::string>& frameNames, float delay,
                      int loops) {
    if (!sprite) return;
    auto* animation = engine::Animation::createWithFrameNames(frameNames, delay, loops);
    auto* animate = engine::Animate::create(animation);
    if (loops == -1) {
        sprite->runAction(animate);
        return;
    }
    sprite->runAction(engine::Sequence::create(animate, engine::RemoveSelf::create(true)));
}

void Hud::animeSprite(engine::Sprite* sprite, const std::vector<std::string>& frameNames, float delay, int loops,
                      std::function<void()> atEnd) {
    if (!sprite) return;
    auto* animation = engine::Animation::createWithFrameNames(frameNames, delay, loops);
    sprite->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                               engine::CallFunc::create(std::move(atEnd)),
                                               engine::RemoveSelf::create(true)));
}

void Hud::soundBGM(const std::string& file) {
    engine::AudioEngine::getInstance().playBackgroundMusic(file, true);
}

void Hud::soundEffect(const std::string& file) { engine::AudioEngine::getInstance().playEffect(file); }

namespace {
bool isShotItem(const Item* item) {
    return item->itemCategory == ItemCategory::Wand || item->itemCategory == ItemCategory::Arrow;
}
}  // namespace

// The pouch's own worn wand or arrows come first; only then one worn inside a pot.
Item* Hud::retWandYa(Item* item, bool keepCursor) {
    if (item) return item;
    for (Item* p : pouch) {
        if (isShotItem(p) && p->isEquipped) {
            itemListPage = 1;
            return p;
        }
    }
    for (size_t i = 0; i < pouch.size(); ++i) {
        for (Item* inside : pouch.at(i)->potContents) {
            if (!inside->isEquipped || !isShotItem(inside)) continue;
            if (!keepCursor) {
                const int index = static_cast<int>(i);
                itemListPage = 4;
                doreRow = index >= 10 ? index - 10 : index;
                dorePage = index >= 10 ? 2 : 1;
                potPage = dorePage;
                potRow = doreRow;
            }
            return inside;
        }
    }
    return nullptr;
}

bool Hud::isEnemyCollision(const TilePos& tile) {
    for (Enemy* unit : floorMonsters) {
        if (unit->tilePos == tile) return true;
    }
    return false;
}

Enemy* Hud::retFriend() {
    if (pageIndex == 0) {
        int seen = 0;
        for (Enemy* unit : floorMonsters) {
            if (unit->friendTag == 0) continue;
            if (seen == cursorIndex) return unit;
            ++seen;
        }
        return nullptr;
    }
    // Stored companions: three records each, ten to a page.
    const long record = (static_cast<long>(pageIndex - 1) * 10 + cursorIndex) * 3;
    if (record < 0 || record >= static_cast<long>(companionRecords.size())) return nullptr;
    const int tag = static_cast<int>(companionRecords[static_cast<size_t>(record)].z);
    if (tag == 0) return nullptr;
    for (Enemy* unit : floorMonsters) {
        if (unit->friendTag == tag) return unit;
    }
    return nullptr;
}

bool Hud::dungeonEnter() {
    // Only dungeon 3 limits what the player may carry in, pot contents counted.
    size_t count = pouch.size();
    for (Item* p : pouch) count += p->potContents.size();
    return !(dialogValue == 3 && count > 15);
}

std::string Hud::nameGrowth(int type) {
    if (type < 0 || type >= static_cast<int>(std::size(kGrowthNames))) return {};
    return LocalizedString(kGrowthNames[type]);
}
