#pragma once
// One thing that is not an actor: food, herbs, scrolls, wands, weapons, shields,
// accessories, arrows, traps, pots, the stairs and other map objects, gold and
// valuables. It lies on the floor, in the pouch, in a storage box, in the lost
// items or inside a pot.
//
// Made by createItem from its id's row of the item table plus the creation
// rolls; every other rule reads and writes the public fields directly. Held by
// the lists that contain it (and its parent node while drawn): createItem hands
// back an autoreleased item that the caller puts into a list or a node in the
// same frame. A pot holds a reference to each of its contents and releases them
// when it goes.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ItemTable.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "catalogue/GridTypes.h"

namespace IdentifyState {
enum Value : int32_t {
    Known = 0,         // fully known
    KindKnown = 1,     // the kind is known, not the plus value or the charges
    Unidentified = 2,  // goes by its appearance or the player's label
};
}  // namespace IdentifyState

// A curse or a mimic.
namespace RevealState {
enum Value : int32_t {
    None = 0,
    Hidden = 1,  // present, not yet shown to the player
    Shown = 2,   // a worn item whose curse is shown cannot be taken off
};
}  // namespace RevealState

class Item : public engine::Sprite {
public:
    static constexpr int kAbilitySlotCount = 10;

    // An autoreleased item of `itemId` with its creation rolls drawn, placed at
    // `position` (pixels of the layer it will join).
    static Item* createItem(int itemId, const engine::Vec2& position);
    // Fills the item from the item table and draws its random values. Always true.
    bool initWithItem(int itemId);
    // An autoreleased item equal to `source` in every stored field. The contents
    // of a pot are cloned too, as new items: the clone never shares them.
    static Item* cloneItem(const Item* source);

    // The item table: attribute `attr` (ItemAttr) of `itemId`; 0 for an id without a row.
    static int retItem(int itemId, int attr) { return catalogue::itemValue(itemId, attr); }

    // "group_%d.png" of a category, the picture most items show.
    static std::string groupFrameName(int category);
    // "item_%d.png" of an id, the picture of map objects and valuables.
    static std::string itemFrameName(int itemId);

    const char* typeName() const override { return "Item"; }

    // The census the item ledger checks at rest: every Item alive, and those
    // made only to carry an effect.
    static long liveCount();
    static long temporaryCount();
    // The ids of the temporary items alive, for a report.
    static std::vector<int> temporaryIds();
    ~Item() override;

    // --- fields, in declaration order ---
    std::string itemName;           // the text of "item_%d"; the shown name is built from it
    int32_t itemTileGid = 0;        // map and minimap tile showing the item
    int32_t itemCategory = ItemCategory::Food;
    int32_t itemPower = 0;          // attack, defence, thrown damage or the tile offset
    int32_t basePrice = 0;
    PixelPos flightPos;             // pixels in flight; x = 0 before the flight starts
    int32_t flightSteps = 0;        // tiles flown; -99 marks a special throw
    engine::RefVector<Item> potContents;  // the items inside a pot
    bool isThrown = false;          // flying as a throw, so it can miss
    bool isReflected = false;       // a bolt already reflected once
    bool isTemporaryItem = false;   // carries an effect only, never put in a list
    int32_t isPiercing = 0;         // passes through every actor on its line
    int32_t flightDir = 0;          // facing code 1..8 of the flight
    int32_t floorRequirement = 0;
    int32_t itemReserved1 = 0;
    int32_t itemId = 1;
    int32_t isHiddenOnMap = 1;      // lies on the map, not revealed yet
    TilePos itemTilePos;            // cell, in whole tile coordinates
    int32_t itemReserved2 = 0;
    int32_t identifyState = IdentifyState::Known;
    int32_t plusValue = 0;          // -99..99; the amount of gold of item 2300
    int32_t quantity = 1;           // arrows in the stack, charges, a pot's capacity
    int32_t usedCount = 0;          // a pot's contents; zaps of a wand of unknown charges
    bool isStarred = false;         // a starred pot does not break when thrown
    bool isShopGoods = false;       // unpaid
    int32_t curseState = RevealState::None;
    int32_t abilitySlots[kAbilitySlotCount] = {};  // ability item ids, 0 empty
    bool isEquipped = false;
    int32_t containerIndex = -1;    // in a saved list, the index of the holding pot
    int32_t mimicState = RevealState::None;
    int32_t abilitySlotCount = 0;   // usable ability slots, 0..10
    // The storage pot's label, 100 + n for "hozon_%d" of n; 0 none. A save
    // stores 1 here when the item's last name showed the player's label.
    int32_t customLabel = 0;
    int32_t itemRank = 1;
    int32_t itemReserved3 = 0;
    int32_t itemReserved4 = 0;
    // The last name built for the item showed the player's label for its kind
    // (the lists colour such rows). Kept apart from customLabel so naming never
    // overwrites a storage label.
    bool showsOwnLabel = false;
    // An effect item whose bringer has already told of the warp: the warp
    // takes the unit away without its own line.
    bool warpsQuietly = false;

protected:
    Item();
};
