// The one name of an item that every message, row and description shows.

#include "catalogue/Item.h"
#include "hud/Hud.h"
#include "inventory/item_name_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

std::string textOf(const std::string& key) { return LocalizedString(key); }

// The kind's look this run, or the player's label for it. A kind the table
// does not hold (or holds as identified) has no look: its plain name shows.
std::string lookName(Hud& hud, Item& item) {
    const KindRecord record = hud.sikiRet(item.itemId);
    if (!record.found() || record.appearance == 0) return item.itemName;
    const size_t index = static_cast<size_t>(record.index);
    if (index < hud.identifyLabels.size() && !hud.identifyLabels[index].empty()) {
        item.showsOwnLabel = true;
        return stringf("%s:%s", hud.nameGroup(&item), hud.identifyLabels[index]);
    }
    return LocalizedString(stringf("siki_%d_%d", item.itemCategory, record.appearance));
}

}  // namespace

std::string Hud::nameItem(Item* item) {
    if (!item) return {};
    item->showsOwnLabel = false;
    if (item->itemCategory == ItemCategory::Pot) item->usedCount = static_cast<int32_t>(item->potContents.size());
    const std::string look = inventory::goesByLook(*item) ? lookName(*this, *item) : std::string();
    return inventory::displayName(*item, look, textOf);
}

std::string Hud::nameGroup(Item* item) {
    if (!item) return {};
    return inventory::groupWord(item->itemCategory, textOf);
}
