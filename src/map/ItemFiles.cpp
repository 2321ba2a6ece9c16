/*
 * Moves item lists between the live lists of the Hud and their save files, and puts floor items on
 * the map's tile layers. A selector picks both the file and the list, and saving and loading may
 * use different lists: the resale file is written from the pouch or the floor and read back onto
 * the floor. Saving flattens a pot and its contents into consecutive records, where a content
 * carries its pot's place among the top-level items. Loading goes through the records in number
 * order and rebuilds the pots from those places, so a pot has to come before its contents. A
 * content that names a place not yet loaded goes to the lost items, which are saved once after the
 * last record.
 */
#include "map/ItemFiles.h"

#include <algorithm>
#include <array>
#include <vector>

#include "catalogue/Item.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "map/MapTile.h"
#include "map/SaveManifest.h"
#include "map/SaveRecords.h"
#include "text/TextFormat.h"

namespace runsave {

namespace {

constexpr const char* kTag = "save";

// These keys name the stored files, so changing one leaves whatever was saved under the old key
// unread.
constexpr const char* kFloorItemsFile = "5ikuPsiW5ebPUq3Lyoow";
constexpr const char* kPouchFile = "mXD8j4vArLrGvjqd6uYk";
// In selector order: selector 3 takes the first key and selector 7 the last.
constexpr std::array<const char*, 5> kBoxFiles = {
    "DXIwlBYim3JreefghCls",
    "yq03QZ0aiMzyMNL62HLb",
    "xNZp3Ah7DZdurKWStu1F",
    "97SNGHsVBkrl2CpAvlWk",
    "XaPfgvvDM5qlNjUqXEvl",
};
constexpr const char* kLostItemsFile = "PBMc4ytU9ZHiDOVRsXHq";
constexpr const char* kTown2ItemsFile = "RpnU9V85pmVO4HVrqMae";
constexpr const char* kResaleFile = "fN8hh60Z0hdVtmdnfKgv";

// The shop cells of town 5 where the resale list is laid out; (42, 27) is not one.
constexpr std::array<TilePos, kShopCellCount> kShopCells = {{
    {39, 25}, {40, 25}, {41, 25}, {42, 25}, {43, 25}, {44, 25}, {45, 25},
    {39, 26}, {40, 26}, {41, 26}, {42, 26}, {43, 26}, {44, 26}, {45, 26},
    {39, 27}, {40, 27}, {41, 27}, {43, 27}, {44, 27}, {45, 27},
}};

// Front-layer tiles of hidden items: a hidden trap shows the plain trap tile
// unless it is the one trap revealed like an item; other hidden items a
// generic tile, their sprite showing only inside the light.
constexpr int kRevealedTrap = 1915;
constexpr int kHiddenTrapGid = 202;
constexpr int kHiddenItemGid = 193;
constexpr int kObjectMadeByItem = 2201;
constexpr int kObjectMetaGid = 248;
constexpr float kItemScale = 2.5f;
constexpr int kHiddenItemZ = -10;

// Selectors whose top-level items load into the floor list. FloorToResale is left out because it
// is for writing.
bool isFloorSelector(int selector) {
    return selector == ItemListSlot::Floor || selector == ItemListSlot::Town2 || selector == ItemListSlot::Resale;
}

bool isBoxSelector(int selector) {
    return selector >= ItemListSlot::FirstBox && selector <= ItemListSlot::LastBox;
}

// The list whose top-level items a selector loads into.
engine::RefVector<Item>* loadTarget(Hud& hud, int selector) {
    // BoxToLost and FloorToResale match no line here and give null, which makes loadItemList stop
    // before it reads a file.
    if (isFloorSelector(selector)) return &hud.floorItems;
    if (selector == ItemListSlot::Pouch) return &hud.pouch;
    if (isBoxSelector(selector) || selector == ItemListSlot::LostToBox) return &hud.storageBox;
    if (selector == ItemListSlot::Lost) return &hud.lostItems;
    return nullptr;
}

// The list a selector writes.
engine::RefVector<Item>* saveSource(Hud& hud, int selector) {
    // Not the mirror of loadTarget: Resale writes the pouch but loads to the floor, and LostToBox
    // writes the lost items but loads into the box. Lost falls to the default and gives null,
    // since the lost items are written through LostToBox.
    switch (selector) {
        case ItemListSlot::Floor:
        case ItemListSlot::Town2:
        case ItemListSlot::FloorToResale:
            return &hud.floorItems;
        case ItemListSlot::Pouch:
        case ItemListSlot::Resale:
            return &hud.pouch;
        case ItemListSlot::LostToBox:
            return &hud.lostItems;
        case ItemListSlot::BoxToLost:
            return &hud.storageBox;
        default:
            return isBoxSelector(selector) ? &hud.storageBox : nullptr;
    }
}

// True when the cell can be indexed on the layer. The size itself is already outside, so a layer
// 50 wide takes x from 0 to 49. A null layer holds no cell, which lets callers pass optional
// layers.
bool onLayer(const engine::TileLayer* layer, const TilePos& cell) {
    if (!layer) return false;
    const engine::Size& size = layer->getLayerSize();
    return cell.x >= 0 && cell.y >= 0 && cell.x < size.width && cell.y < size.height;
}

// Hidden curse and mimic states become Shown; other values stay, so an item without such a secret
// does not gain one.
void makeKnown(Item& item) {
    item.identifyState = IdentifyState::Known;
    if (item.curseState == RevealState::Hidden) item.curseState = RevealState::Shown;
    if (item.mimicState == RevealState::Hidden) item.mimicState = RevealState::Shown;
}

// Changes the live item, not just its record. The equipped check matters because itemReEquip is
// meant here for worn items alone.
void markForResale(Hud& hud, Item* item) {
    item->isShopGoods = true;
    if (item->isEquipped) hud.itemReEquip(item);
}

}  // namespace

// Three selectors share the lost-items file and two the resale file; they differ in the list they
// read or write. A null result means there is nothing to load or save.
const char* itemListFileKey(int selector) {
    switch (selector) {
        case ItemListSlot::Floor: return kFloorItemsFile;
        case ItemListSlot::Pouch: return kPouchFile;
        case ItemListSlot::LostToBox:
        case ItemListSlot::BoxToLost:
        case ItemListSlot::Lost: return kLostItemsFile;
        case ItemListSlot::Town2: return kTown2ItemsFile;
        case ItemListSlot::Resale:
        case ItemListSlot::FloorToResale: return kResaleFile;
        default:
            return isBoxSelector(selector) ? kBoxFiles[static_cast<size_t>(selector - ItemListSlot::FirstBox)] : nullptr;
    }
}

namespace {

// The items of a list in the file's numbering, each made ready to be stored.
std::vector<const Item*> itemsToStore(Hud& hud, const engine::RefVector<Item>& list, int selector) {
    // The result borrows its pointers from the list and its pots, so it must be used before either
    // changes. A list of sword, pot with two contents and potion gives five entries with container
    // places -1, -1, 1, 1, -1.
    std::vector<const Item*> out;
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Item* item = list.at(i);
        if (selector == ItemListSlot::Resale) markForResale(hud, item);
        // Only a pot's content carries a place: a stray one on a top-level
        // item would read back as a content.
        item->containerIndex = -1;
        // The pot goes in ahead of its contents, since loading looks a pot up among the items it
        // has already made.
        out.push_back(item);
        for (Item* content : item->potContents) {
            // The place counts top-level items, not records: a pot that is second in the list is
            // place 1, however many contents the first pot put before it.
            content->containerIndex = static_cast<int32_t>(i);
            if (selector == ItemListSlot::Resale) markForResale(hud, content);
            out.push_back(content);
        }
    }
    return out;
}

}  // namespace

// Building the records also updates the container places of the live items, and marks them as shop
// goods for Resale, just as itemListText does. Keys run from "0" without gaps, as loadItemList
// expects.
engine::ValueMap itemListRecords(Hud& hud, const engine::RefVector<Item>& list, int selector) {
    engine::ValueMap map;
    const std::vector<const Item*> items = itemsToStore(hud, list, selector);
    for (size_t k = 0; k < items.size(); ++k) map[std::to_string(k)] = recordOf(kItemFields, *items[k]);
    return map;
}

std::string itemListText(Hud& hud, const engine::RefVector<Item>& list, int selector) {
    const std::vector<const Item*> items = itemsToStore(hud, list, selector);
    engine::PlistWriter out;
    // Room reserved up front for the text, by a rough size per record, so that a long list does
    // not keep growing the buffer.
    out.reserve(items.size() * 1700 + 256);
    out.indexed(static_cast<int>(items.size()),
                [&](int k) { writeRecord(out, kItemFields, *items[static_cast<size_t>(k)]); });
    return out.finish();
}

namespace {

// The whole numbers of one stored record; fields past its end stay 0.
struct StoredItem {
    std::array<int, kItemFieldCount> values{};
    size_t count = 0;
};

// Strings beyond the known fields are ignored. The count is kept beside the values so that a field
// missing from a short record can be told from a stored 0.
StoredItem storedItem(const engine::ValueVector& strings) {
    StoredItem out;
    out.count = std::min(strings.size(), kItemFieldCount);
    for (size_t j = 0; j < out.count; ++j) out.values[j] = storedValue(strings[j]);
    return out;
}

// One reading of an item file into its list.
class ItemListLoad {
public:
    // A layer without a front layer counts as no floor: its items still enter the floor list, but
    // no tile is set.
    ItemListLoad(Hud& hud, MapTile* layer, int selector, const char* fileKey)
        : hud_(hud), floor_(layer && layer->frontLayer ? layer : nullptr), selector_(selector), fileKey_(fileKey) {}

    // The order matters: the item is made, then given its stored fields, then drawn and made
    // known, and last put into its pot or list.
    void record(int n, const StoredItem& stored) {
        const int containerIndex = stored.values[kItemIdContainer];
        const bool isContent = containerIndex >= 0;
        int id = stored.values[kItemIdField];
        // An id whose rank reads as 0 is replaced by the unknown item, so the record still yields
        // an item and keeps its turn in the numbering.
        if (Item::retItem(id, ItemAttr::Rank) == 0) id = kUnknownItemId;
        const bool hidden = stored.values[kItemHiddenField] != 0;
        TilePos cell(static_cast<float>(stored.values[kItemCellXField]),
                     static_cast<float>(stored.values[kItemCellYField]));

        bool laid = false;
        // A content in a floor file is made like any other item and gets no cell of its own; it
        // belongs in its pot.
        Item* item = isFloorSelector(selector_) && !isContent ? floorItem(n, id, hidden, &cell, &laid)
                                                               : Item::createItem(id, engine::Vec2());
        item->containerIndex = isContent ? containerIndex : -1;
        setStoredFields(n, *item, stored);
        if (laid) showLaid(*item, cell);
        // Comes after the stored fields, which could otherwise put back a hidden state. Floor and
        // pouch items keep what the player has yet to find out.
        if (selector_ != ItemListSlot::Floor && selector_ != ItemListSlot::Pouch) makeKnown(*item);

        if (isContent) {
            addContent(item, containerIndex);
        } else {
            addTopLevel(item);
        }
    }

    void finish() {
        // Saving through LostToBox writes the lost list to its file. Waiting until the end means
        // one write however many contents were lost.
        if (lostChanged_) MapTile::saveItem(ItemListSlot::LostToBox);
    }

private:
    // A top-level item of a floor list: laid on the floor when its cell is
    // one, otherwise kept in the list only.
    Item* floorItem(int n, int id, bool hidden, TilePos* cell, bool* laid) {
        bool place = true;
        if (selector_ == ItemListSlot::Resale) {
            // Wares beyond the shop's cells wait in the list for a free cell.
            place = shopIndex_ < kShopCellCount;
            *cell = place ? MapTile::pointDropShop(shopIndex_) : TilePos();
            shopIndex_ += 1;
        }
        if (place && floor_ && !onLayer(floor_->frontLayer, *cell)) {
            // Kept in the list, so that saving it again loses nothing.
            engine::logWarn(kTag, stringf("item file %s record %d lies off the map at %d,%d; not laid out", fileKey_,
                                          n, static_cast<int>(cell->x), static_cast<int>(cell->y)));
            // From here the item is treated like a ware without a cell: it joins the floor list
            // marked as hidden and no tile is drawn.
            place = false;
        }
        Item* item = nullptr;
        if (place && floor_) {
            floor_->createItemLoad(id, hidden, *cell);
            // createItemLoad returns nothing but adds its item at the end of the floor list, so
            // the last entry is the one just made.
            item = hud_.floorItems.back();
            *laid = true;
        } else {
            item = Item::createItem(id, engine::Vec2());
            // An item without a place is marked hidden whatever the file says; with a place but no
            // floor it keeps the stored flag.
            item->isHiddenOnMap = place ? (hidden ? 1 : 0) : 1;
            hud_.floorItems.pushBack(item);
        }
        item->itemTilePos = *cell;
        return item;
    }

    void setStoredFields(int n, Item& item, const StoredItem& stored) const {
        // The fields up to kItemMadeAfterField were used to make the item and are not set again.
        // Fields missing from a short record are not touched, so they keep the values createItem
        // gave them.
        for (size_t j = kItemMadeAfterField + 1; j < stored.count; ++j) kItemFields[j].set(item, stored.values[j]);
        if (item.abilitySlotCount < 0 || item.abilitySlotCount > Item::kAbilitySlotCount) {
            engine::logWarn(kTag, stringf("item file %s record %d has %d ability slots; kept to 0..10", fileKey_, n,
                                          item.abilitySlotCount));
            // A stored count of -1 becomes 0, and one above the limit becomes the limit, so loops
            // over the slots stay within them.
            item.abilitySlotCount = std::clamp(item.abilitySlotCount, 0, Item::kAbilitySlotCount);
        }
    }

    // Completes what createItemLoad began. A visible item gets its tile on the hud layer; a hidden
    // one has no tile there, and its sprite is moved to the cell instead.
    void showLaid(Item& item, const TilePos& cell) const {
        if (item.isHiddenOnMap == 0) {
            if (onLayer(floor_->hudItemLayer, cell)) {
                floor_->hudItemLayer->setTileGID(static_cast<uint32_t>(MapTile::hudTile(item.itemTileGid)),
                                                 engine::Vec2(cell.x, cell.y));
            }
        } else {
            item.setPosition(floor_->tileCoordDecoord(cell, false, false).toVec2());
        }
    }

    void addContent(Item* item, int containerIndex) {
        // Equal to the size is already too far: with two top-level items loaded, places 0 and 1
        // exist and place 2 does not.
        if (static_cast<size_t>(containerIndex) >= loaded_.size()) {
            // A content that finds its pot keeps no shop cell; a stray one keeps its turn.
            if (selector_ == ItemListSlot::Resale) shopIndex_ += 1;
            engine::logInfo(kTag, stringf("______________________cont________%d ", containerIndex));
            engine::logInfo(kTag, "****************************************");
            engine::logInfo(kTag, "****************************************");
            makeLost(item);
            return;
        }
        Item* pot = loaded_[static_cast<size_t>(containerIndex)];
        // The place can also lead to an item that is not a pot, which must not receive contents.
        if (pot->itemCategory == ItemCategory::Pot) {
            pot->potContents.pushBack(item);
        } else {
            engine::logInfo(kTag, stringf("***************haiki %d", item->itemId));
            if (selector_ != ItemListSlot::LostToBox) makeLost(item);
        }
    }

    void addTopLevel(Item* item) {
        // Done for every selector, as the contents that follow look their pot up here. Floor items
        // match no branch below because floorItem has already put them in their list.
        loaded_.push_back(item);
        if (selector_ == ItemListSlot::Pouch) {
            hud_.pouch.pushBack(item);
        } else if (isBoxSelector(selector_) || selector_ == ItemListSlot::LostToBox) {
            // Items in the box are not worn, whatever the record says.
            item->isEquipped = false;
            hud_.storageBox.pushBack(item);
        } else if (selector_ == ItemListSlot::Lost) {
            hud_.lostItems.pushBack(item);
        }
    }

    void makeLost(Item* content) {
        // At the cap the oldest lost item makes room: with 100 in the list the first is dropped
        // and the new one becomes the last.
        if (static_cast<int>(hud_.lostItems.size()) >= kLostItemsCap) hud_.lostItems.erase(0);
        // Without this it would be stored with the place of a pot that is not in the lost list.
        content->containerIndex = -1;
        hud_.lostItems.pushBack(content);
        lostChanged_ = true;
    }

    Hud& hud_;
    MapTile* floor_;
    const int selector_;
    const char* fileKey_;
    // Pots of this file by their place in it: a list may already hold other
    // items (the town's own wares), which the stored places do not count.
    std::vector<Item*> loaded_;
    int shopIndex_ = 0;
    bool lostChanged_ = false;
};

}  // namespace

void loadItemList(Hud& hud, MapTile* layer, int selector) {
    // The box list is shared by all boxes, so it is emptied before another load, even one for the
    // floor or pouch. Lost is spared because lostItemsFromBox reloads the lost items while the box
    // is open. The other lists are not cleared here; loaded items are added to what they hold.
    if (selector != ItemListSlot::Lost) hud.storageBox.clear();
    const char* fileKey = itemListFileKey(selector);
    if (!fileKey || !loadTarget(hud, selector)) return;

    const engine::ValueMap map = hud.saveFileRead(fileKey);
    ItemListLoad load(hud, layer, selector, fileKey);
    for (size_t n = 0; n < map.size(); ++n) {
        const int record = static_cast<int>(n);
        auto it = map.find(std::to_string(n));
        if (it == map.end()) {
            engine::logWarn(kTag, stringf("item file %s has no record %d; skipped", fileKey, record));
            continue;
        }
        const engine::ValueVector& strings = it->second.asValueVector();
        // A record must reach past kItemMadeAfterField, as the fields up to there decide which
        // item is made. Later fields may be missing.
        if (strings.size() <= kItemMadeAfterField) {
            engine::logWarn(kTag,
                            stringf("item file %s record %d is too short to make an item; skipped", fileKey, record));
            continue;
        }
        load.record(record, storedItem(strings));
    }
    load.finish();
}

}  // namespace runsave

// Does nothing for a selector without a file or a list to write. The list's items are updated on
// the way, as itemsToStore describes.
void MapTile::saveItem(int selector) {
    Hud& hud = *Hud::getInstance();
    const char* fileKey = runsave::itemListFileKey(selector);
    engine::RefVector<Item>* list = runsave::saveSource(hud, selector);
    if (!fileKey || !list || selector == runsave::ItemListSlot::Lost) return;
    runsave::writeGuardedText(hud, fileKey, runsave::itemListText(hud, *list, selector));
}

void MapTile::loadItem(int selector) { runsave::loadItemList(*Hud::getInstance(), this, selector); }

// Makes the open box's content the new lost items by way of the file. The box has to be saved
// first, because the reload reads that same file. Without a layer the file is written but the list
// in memory stays empty.
void MapTile::lostItemsFromBox(MapTile* layer) {
    Hud& hud = *Hud::getInstance();
    saveItem(runsave::ItemListSlot::BoxToLost);
    const itemledger::Measured reclaim(hud, itemledger::Reason::Reclaim);
    hud.lostItems.clear();
    if (layer) layer->loadItem(runsave::ItemListSlot::Lost);
}

// Reports the items to the ledger before the list is emptied, while they can still be counted. It
// writes no file, so a box to be kept must be saved beforehand.
void MapTile::putAwayBox() {
    Hud& hud = *Hud::getInstance();
    itemledger::removed(itemledger::Reason::Box, hud.storageBox);
    hud.storageBox.clear();
}

// Gives one field of an item in its stored form, or an empty string for a null item or a number
// outside the field table.
std::string MapTile::saveItemSt(int fieldNumber, Item* item) {
    if (!item || fieldNumber < 0 || fieldNumber >= static_cast<int>(runsave::kItemFieldCount)) return {};
    const auto& field = runsave::kItemFields[static_cast<size_t>(fieldNumber)];
    return runsave::storedString(field.form, field.get(*item));
}

// Adds the item to the floor list even when the cell is off the layer; then no tile is set. It
// does not set itemTilePos, which floorItem does after the call.
void MapTile::createItemLoad(int itemId, bool hidden, const TilePos& cell) {
    using namespace runsave;
    Item* item = Item::createItem(itemId, engine::Vec2());
    item->isHiddenOnMap = hidden ? 1 : 0;
    const engine::Vec2 at(cell.x, cell.y);
    const bool onFront = onLayer(frontLayer, cell);
    if (!hidden) {
        if (onFront) frontLayer->setTileGID(static_cast<uint32_t>(item->itemTileGid), at);
    } else if (item->itemCategory == ItemCategory::Trap) {
        const int gid = itemId == kRevealedTrap ? item->itemTileGid : kHiddenTrapGid;
        if (onFront) frontLayer->setTileGID(static_cast<uint32_t>(gid), at);
    } else {
        item->setScale(kItemScale);
        item->setAliased(true);
        // As a child of the light's clipping node the sprite is drawn within the light.
        if (sightClip) sightClip->addChild(item, kHiddenItemZ);
        if (onFront) frontLayer->setTileGID(kHiddenItemGid, at);
    }
    if (itemId == kObjectMadeByItem && onLayer(metaLayer, cell)) metaLayer->setTileGID(kObjectMetaGid, at);
    Hud::getInstance()->floorItems.pushBack(item);
}

// The gap at (42, 27) shifts the end of the last row: index 16 is (41, 27) and index 17 is (43,
// 27). An index outside 0 to 19 gives a default TilePos.
TilePos MapTile::pointDropShop(int index) {
    if (index < 0 || index >= runsave::kShopCellCount) return {};
    return runsave::kShopCells[static_cast<size_t>(index)];
}
