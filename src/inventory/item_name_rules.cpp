/*
 * Builds an item's displayed name from its fields, its identification state and a look name
 * supplied by the caller. The caller first asks goesByLook whether a look is needed, then passes
 * it to displayName, which picks a rule by category and puts the prefixes in front. The rules read
 * the state through shownState, so a stored value outside the known ones counts as unidentified in
 * each of them. Texts come through the TextOf function, and the item itself is not changed.
 */
#include "inventory/item_name_rules.h"

#include "catalogue/Item.h"
#include "text/TextFormat.h"

namespace inventory {

namespace {

constexpr int kKindHerb = 1224;
constexpr const char* kStar = "★";

struct GroupWordRow {
    int category;
    const char* key;
};
constexpr GroupWordRow kGroupWords[] = {
    {ItemCategory::Food, "word_47"},   {ItemCategory::Herb, "word_48"},      {ItemCategory::Scroll, "word_49"},
    {ItemCategory::Wand, "word_50"},   {ItemCategory::Accessory, "word_51"}, {ItemCategory::Pot, "word_35"},
};

const char* starOf(const Item& item) { return item.isStarred ? kStar : ""; }

// Known wands show their charges. Otherwise the count of uses appears, so 2 uses give "[-2]" and
// none gives the bare name; a negative usedCount marks a wand found empty and shows "[0]".
std::string wandName(const Item& item, const std::string& look) {
    const int state = shownState(item);
    if (state == IdentifyState::Known) return stringf("%s[%d]", item.itemName, item.quantity);
    const std::string& base = state == IdentifyState::KindKnown ? item.itemName : look;
    if (item.usedCount >= 1) return stringf("%s[-%d]", base, item.usedCount);
    if (item.usedCount == 0) return base;
    return stringf("%s[0]", base);  // known to be empty
}

std::string equipmentName(const Item& item) {
    // A known plus value of 0 is left out, so such a weapon reads the same as one not yet
    // identified.
    if (shownState(item) != IdentifyState::Known || item.plusValue == 0) {
        return stringf("%s%s", item.itemName, starOf(item));
    }
    // A negative plus value brings its own sign.
    const char* format = item.plusValue < 0 ? "%s%d%s" : "%s+%d%s";
    // A plus value of 3 gives "+3" through the format and -2 gives "-2" through the number itself.
    return stringf(format, item.itemName, item.plusValue, starOf(item));
}

std::string arrowName(const Item& item, TextOf text) {
    // One arrow goes by its bare name; other counts, 0 included, are written in front.
    if (item.quantity == 1) return item.itemName;
    return stringf("%d%s%s", item.quantity, text("word_31"), item.itemName);
}

std::string potName(const Item& item, const std::string& look, TextOf text) {
    // Both sides are made signed and wide before subtracting, because size() is unsigned and would
    // wrap. Quantity 5 with 2 items inside gives 3, and 6 inside would give -1.
    const long long freeRoom = static_cast<long long>(item.quantity) - static_cast<long long>(item.potContents.size());
    if (shownState(item) != IdentifyState::Known) return stringf("%s%s[%d]", look, starOf(item), freeRoom);
    // A custom label shows just on an identified storage pot, and numbers below 100 count as no
    // label.
    if (item.itemId == ItemId::StoragePot && item.customLabel >= 100) {
        return stringf("%s:%s%s[%d]", text("word_133"), text(stringf("hozon_%d", item.customLabel)), starOf(item),
                       freeRoom);
    }
    return stringf("%s%s[%d]", item.itemName, starOf(item), freeRoom);
}

std::string plainName(const Item& item, const std::string& look, TextOf text) {
    // KindKnown is not enough here: these categories keep their look until the item is Known, as
    // the default case of goesByLook says too.
    if (shownState(item) != IdentifyState::Known) return look;
    // The kind herb names the companion kind it was made for.
    if (item.itemId == kKindHerb && item.abilitySlots[0] != 0) {
        return stringf("%s%s", text(stringf("name_%d", item.abilitySlots[0])), text("word_215"));
    }
    return item.itemName;
}

std::string baseName(const Item& item, const std::string& look, TextOf text) {
    switch (item.itemCategory) {
        case ItemCategory::Wand: return wandName(item, look);
        case ItemCategory::Weapon:
        case ItemCategory::Shield: return equipmentName(item);
        case ItemCategory::Accessory:
            return stringf("%s%s", shownState(item) == IdentifyState::Unidentified ? look : item.itemName, starOf(item));
        case ItemCategory::Arrow: return arrowName(item, text);
        case ItemCategory::Pot: return potName(item, look, text);
        case ItemCategory::Valuable:
            // For gold, plusValue holds the amount, so 250 is written in front of the name.
            if (item.itemId == ItemId::Gold) return stringf("%d%s", item.plusValue, item.itemName);
            return item.itemName;
        default: return plainName(item, look, text);
    }
}

}  // namespace

int shownState(const Item& item) {
    if (item.identifyState == IdentifyState::Known || item.identifyState == IdentifyState::KindKnown) {
        return item.identifyState;
    }
    return IdentifyState::Unidentified;
}

// Must agree with baseName. Where this returns false the caller may pass an empty look, so a rule
// in baseName that uses the look in such a state would produce a name without its main part.
bool goesByLook(const Item& item) {
    const int state = shownState(item);
    switch (item.itemCategory) {
        case ItemCategory::Wand:
        case ItemCategory::Accessory: return state == IdentifyState::Unidentified;
        case ItemCategory::Weapon:
        case ItemCategory::Shield:
        case ItemCategory::Arrow:
        case ItemCategory::Valuable: return false;
        default: return state != IdentifyState::Known;
    }
}

std::string displayName(const Item& item, const std::string& lookName, TextOf text) {
    std::string name = baseName(item, lookName, text);
    if (item.mimicState == RevealState::Shown) name = stringf("%s:%s", text("word_206"), name);
    // Added after the mimic prefix, so it stands outermost when both apply. It does not depend on
    // the identification state.
    if (item.itemCategory == ItemCategory::Scroll && item.abilitySlots[0] != 0) {
        name = stringf("%s:%s", text("word_207"), name);
    }
    return name;
}

std::string groupWord(int category, TextOf text) {
    for (const GroupWordRow& row : kGroupWords) {
        if (row.category == category) return text(row.key);
    }
    return {};
}

}  // namespace inventory
