/*
 * Turns an item id into a live item in three stages: the fixed values of its table row, the random
 * values of its category, then its map tile and picture. Cloning runs the same creation and
 * afterwards lays the source's state over it, going down into pots. The constructor and destructor
 * keep a set of all living items, from which the counts and the report of temporary items are
 * read. The rolls are drawn in a fixed order, so adding or moving one changes what later draws in
 * the same sequence are used for.
 */
#include "catalogue/Item.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Log.h"
#include "platform/Random.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Ids whose creation differs from the rest of their category.
constexpr int kTwoChargeWand = 1418;
constexpr int kEmptyWand = 1434;
constexpr int kFourChargeWandA = 1440;
constexpr int kFourChargeWandB = 1441;
constexpr int kStarredShield = 1611;
constexpr int kStarredAccessory = 1732;
constexpr int kSmallPot = 2010;
constexpr int kSingleSlotPot = 2012;

// A first ability of 99 on a weapon or shield draws one of the six elements.
constexpr int kRandomElement = 99;
// The roll of 0 to 5 is added to this, giving ability ids 1400 to 1405.
constexpr int kFirstElement = 1400;

// Tiles of the item layer: map objects and valuables by their power, the rest by category.
constexpr int kObjectTileBase = 208;
constexpr int kCategoryTileBase = 193;

// Pots inside pots are cloned to this depth at most, so a pot that somehow holds
// itself cannot recurse without end.
constexpr int kMaxCloneDepth = 8;

// depth counts the pots already entered: 0 for the item asked for, 1 for its contents.
Item* cloneAtDepth(const Item* source, int depth);

// Never destroyed: items released while the process ends still leave it.
std::unordered_set<const Item*>& census() {
    static auto* live = new std::unordered_set<const Item*>();
    return *live;
}

}  // namespace

// The census stores bare addresses and holds no reference, so being counted never keeps an item
// alive.
Item::Item() { census().insert(this); }

Item::~Item() { census().erase(this); }

long Item::liveCount() { return static_cast<long>(census().size()); }

// The flag is read at the time of the call, so an item marked temporary after its creation is
// counted too.
long Item::temporaryCount() {
    long n = 0;
    for (const Item* item : census()) n += item->isTemporaryItem ? 1 : 0;
    return n;
}

// Sorted because the set's own order is arbitrary; two temporary items with the same id give that
// id twice.
std::vector<int> Item::temporaryIds() {
    std::vector<int> ids;
    for (const Item* item : census())
        if (item->isTemporaryItem) ids.push_back(item->itemId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

Item* Item::createItem(int itemId, const engine::Vec2& position) {
    auto* item = new Item();
    item->initWithItem(itemId);
    item->setPosition(position);
    item->autorelease();
    return item;
}

// An id without a row gets 0 for every table value, replacing even defaults such as rank 1, and is
// then handled as category 0.
bool Item::initWithItem(int id) {
    itemId = id;
    itemName = LocalizedString(stringf("item_%d", id));

    itemCategory = retItem(id, ItemAttr::Category);
    itemPower = retItem(id, ItemAttr::Power);
    isPiercing = retItem(id, ItemAttr::Piercing);
    itemRank = retItem(id, ItemAttr::Rank);
    abilitySlotCount = retItem(id, ItemAttr::SlotCount);
    basePrice = retItem(id, ItemAttr::Price);
    floorRequirement = retItem(id, ItemAttr::Floor);
    abilitySlots[0] = retItem(id, ItemAttr::Ability);

    switch (itemCategory) {
        case ItemCategory::Wand: {
            // Gives 4 to 6 charges. The roll comes before the checks by id, so wands with a fixed
            // charge use up a draw as well.
            int r = platform::roll(3);
            quantity = r + 4;
            abilitySlots[0] = id;
            if (id == kTwoChargeWand) quantity = 2;
            if (id == kEmptyWand) quantity = 0;
            if (id == kFourChargeWandA || id == kFourChargeWandB) quantity = 4;
            break;
        }
        case ItemCategory::Weapon:
        case ItemCategory::Shield: {
            identifyState = IdentifyState::KindKnown;
            // Half of these items keep plus 0. The rest get -1 to 3, and -1 brings a hidden curse,
            // so about one in ten is cursed.
            int plusRoll = platform::roll(2);
            if (plusRoll == 0) {
                int value = platform::roll(5);
                plusValue = value - 1;
                if (plusValue == -1) curseState = RevealState::Hidden;
            }
            if (abilitySlots[0] == kRandomElement) {
                int element = platform::roll(6);
                abilitySlots[0] = element + kFirstElement;
            }
            if (id == kStarredShield) isStarred = true;
            // A roll of 7 passes both tests: with 3 slots in the table, 7 gives 5, 12 gives 4 and
            // 50 leaves 3.
            int s = platform::roll(100);
            if (s <= 19) abilitySlotCount += 1;
            if (s == 7) abilitySlotCount += 1;
            // The count must not exceed the length of the abilitySlots array.
            if (abilitySlotCount > kAbilitySlotCount) abilitySlotCount = kAbilitySlotCount;
            break;
        }
        case ItemCategory::Accessory: {
            int r = platform::roll(10);
            if (r == 7) curseState = RevealState::Hidden;
            // Any ability in the table is replaced by the accessory's own id; 0 stays an empty
            // slot.
            if (abilitySlots[0] != 0) abilitySlots[0] = id;
            if (id == kStarredAccessory) isStarred = true;
            break;
        }
        case ItemCategory::Arrow: {
            // Gives a stack of 7 to 15.
            int r = platform::roll(9);
            quantity = r + 7;
            break;
        }
        case ItemCategory::Pot: {
            // For a pot, quantity is the capacity: 2 to 4 for the small one, 3 to 6 for the
            // others.
            if (id == kSmallPot) {
                int r = platform::roll(3);
                quantity = r + 2;
            } else {
                int r = platform::roll(4);
                quantity = r + 3;
            }
            if (id == kSingleSlotPot) quantity = 1;
            break;
        }
        default:
            break;
    }

    switch (itemCategory) {
        case ItemCategory::Trap:
            // A trap is seen only as a tile of the map.
            itemTileGid = itemPower + kObjectTileBase;
            init();
            break;
        case ItemCategory::StairsObject:
        case ItemCategory::MapObject:
        case ItemCategory::Valuable:
            itemTileGid = itemPower + kObjectTileBase;
            initWithSpriteFrameName(itemFrameName(id));
            break;
        default:
            // Category 3, for example, gets tile 196 and the picture group_3.png.
            itemTileGid = itemCategory + kCategoryTileBase;
            initWithSpriteFrameName(groupFrameName(itemCategory));
            break;
    }
    return true;
}

Item* Item::cloneItem(const Item* source) { return cloneAtDepth(source, 0); }

std::string Item::groupFrameName(int category) { return stringf("group_%d.png", category); }

std::string Item::itemFrameName(int itemId) { return stringf("item_%d.png", itemId); }

namespace {

// Name, category, power, price and tile come from the table again, not from the source. Flight
// state and isTemporaryItem start at their defaults, so a copy of a temporary item is not itself
// temporary.
Item* cloneAtDepth(const Item* source, int depth) {
    if (!source) return nullptr;
    // The new item's own creation rolls are drawn and then overwritten.
    Item* clone = Item::createItem(source->itemId, source->getPosition());
    clone->itemReserved1 = source->itemReserved1;
    clone->isHiddenOnMap = source->isHiddenOnMap;
    clone->itemTilePos = source->itemTilePos;
    clone->itemReserved2 = source->itemReserved2;
    clone->identifyState = source->identifyState;
    clone->plusValue = source->plusValue;
    clone->quantity = source->quantity;
    clone->usedCount = source->usedCount;
    clone->isStarred = source->isStarred;
    clone->isShopGoods = source->isShopGoods;
    clone->curseState = source->curseState;
    for (int slot = 0; slot < Item::kAbilitySlotCount; ++slot)
        clone->abilitySlots[slot] = source->abilitySlots[slot];
    clone->isEquipped = source->isEquipped;
    // Contents are copied as new items: two pots sharing one content would save it
    // twice and bring it back as two items.
    if (depth < kMaxCloneDepth) {
        // Order is kept and null entries are dropped. A pot holding only itself is copied at
        // depths 0 to 8, which makes nine pots with the innermost empty.
        for (const Item* content : source->potContents) {
            if (Item* copy = cloneAtDepth(content, depth + 1)) clone->potContents.pushBack(copy);
        }
    } else if (!source->potContents.empty()) {
        engine::logOnce(engine::LogLevel::Warn, "item",
                        stringf("pots nested deeper than %d: inner contents not cloned",
                                kMaxCloneDepth));
    }
    clone->containerIndex = source->containerIndex;
    clone->mimicState = source->mimicState;
    clone->abilitySlotCount = source->abilitySlotCount;
    clone->customLabel = source->customLabel;
    clone->itemRank = source->itemRank;
    clone->itemReserved3 = source->itemReserved3;
    clone->itemReserved4 = source->itemReserved4;
    return clone;
}

}  // namespace
