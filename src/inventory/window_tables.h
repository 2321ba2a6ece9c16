#pragma once
// The colours of the pouch and box window: the box windows by box number, and
// the row colours with the rules that pick them, tried in order (a later rule
// that holds overrides an earlier one).

#include <cstdint>

#include "catalogue/Item.h"
#include "engine/Types.h"

namespace inventory {

struct BoxColour {
    int32_t boxNumber;
    engine::Color4B colour;
};
inline constexpr BoxColour kBoxColours[] = {
    {1, {0, 0, 80, 200}},
    {2, {80, 0, 0, 200}},
    {3, {0, 80, 0, 200}},
    {4, {80, 80, 0, 200}},
    {5, {80, 80, 80, 200}},
    {8, {0, 0, 0, 200}},
};
// Any other box is drawn fully transparent.
inline constexpr engine::Color4B kOtherBoxColour{0, 0, 0, 0};

inline constexpr engine::Color3B kOwnLabelColour{55, 255, 60};
inline constexpr engine::Color3B kHiddenColour{255, 210, 60};
inline constexpr engine::Color3B kAbilityColour{60, 225, 255};

inline bool showsOwnLabel(const Item& i) { return i.showsOwnLabel; }
// Something of it still hidden: its kind, or a wand's charges not known to be gone.
inline bool partHidden(const Item& i) {
    if (i.showsOwnLabel) return false;
    return i.identifyState == IdentifyState::Unidentified ||
           (i.itemCategory == ItemCategory::Wand && i.identifyState == IdentifyState::KindKnown && i.usedCount != -1);
}
inline bool knownEquipmentWithAbility(const Item& i) {
    return (i.itemCategory == ItemCategory::Weapon || i.itemCategory == ItemCategory::Shield) &&
           i.abilitySlots[0] != 0 && i.identifyState == IdentifyState::Known;
}
inline bool accessoryOfKnownKind(const Item& i) {
    return i.itemCategory == ItemCategory::Accessory && i.identifyState == IdentifyState::KindKnown;
}
inline bool accessoryWithSecondAbility(const Item& i) { return accessoryOfKnownKind(i) && i.abilitySlots[1] != 0; }

struct RowColourRule {
    bool (*holds)(const Item&);
    engine::Color3B colour;
};
inline constexpr RowColourRule kRowColourRules[] = {
    {showsOwnLabel, kOwnLabelColour},
    {partHidden, kHiddenColour},
    {knownEquipmentWithAbility, kAbilityColour},
    {accessoryOfKnownKind, kHiddenColour},
    {accessoryWithSecondAbility, kAbilityColour},
};

}  // namespace inventory
