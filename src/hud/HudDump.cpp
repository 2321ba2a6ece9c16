// The "hud" section of the driver's dump: the run state held by the Hud, each
// field under its own name, the actors with their kind and cell, and the items
// with every field, their shown name and what they hold.

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "hud/Dump.h"
#include "catalogue/Enemy.h"
#include "catalogue/FieldVisit.h"
#include "catalogue/Item.h"
#include "hud/FieldJson.h"
#include "hud/Hud.h"

namespace {

using nlohmann::json;

// Vec2, TilePos and PixelPos are separate types, so these overloads let HUD_POINT write whichever
// one a field has, as [x, y].
json point(const engine::Vec2& p) { return json::array({p.x, p.y}); }
json point(const TilePos& p) { return json::array({p.x, p.y}); }
json point(const PixelPos& p) { return json::array({p.x, p.y}); }
// Flattened with the origin first: the third and fourth numbers are a size, not the opposite
// corner.
json rect(const engine::Rect& r) { return json::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }
// The letters become positions, so a record's z is entry 2 of its array.
json record(const Record4& r) { return json::array({r.x, r.y, r.z, r.w}); }

// Keeps the list's order, so for the lists that can be set, position N in the dump is the index a
// set path takes. Starting from json::array() makes an empty list come out as [], where a default
// json would come out as null.
template <class T, class F>
json listOf(const T& list, F entry) {
    json out = json::array();
    for (const auto& e : list) out.push_back(entry(e));
    return out;
}

// Each inner pair starts with a string, which makes nlohmann::json build an object here and not an
// array of arrays.
json actor(const Enemy* unit) {
    return {{"monsterKind", unit->monsterKind}, {"tilePos", point(unit->tilePos)},
            {"friendTag", unit->friendTag}, {"unitLevel", unit->unitLevel},
            {"hitPoints", unit->hitPoints}};
}

// Every field of the item and of what it holds, what it restores them to.
void keepFields(Item& thing, std::vector<std::function<void()>>& restore) {
    // Each step keeps a reference to the item's own field, so the steps must run while the item
    // and everything it holds are still alive.
    catalogue::visitItemFields(thing, [&restore](const char*, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        // A built-in array cannot be assigned whole, so its elements travel in a std::array that
        // the step holds by value. The reference is stripped from T first, since is_array_v is
        // false for a reference to an array.
        if constexpr (std::is_array_v<T>) {
            std::array<std::remove_extent_t<T>, std::extent_v<T>> copy{};
            std::copy(std::begin(field), std::end(field), copy.begin());
            restore.push_back([&field, copy] { std::copy(copy.begin(), copy.end(), std::begin(field)); });
        } else {
            // The value is copied now while the field is held by reference. With both held by
            // reference, the step would only write the changed value over itself.
            restore.push_back([&field, copy = field] { field = copy; });
        }
    });
    // Goes down through pots inside pots, so notes made in a held item are undone as well.
    for (Item* inside : thing.potContents) keepFields(*inside, restore);
}

// The name the windows show. The name rule keeps notes of its own in the
// item (its label flag, a pot's count), so it is read with every field put
// back after: a dump never changes the state it shows.
std::string shownName(Item& thing) {
    // Needs a mutable item because nameItem may write to it, which is why item() takes a plain
    // pointer while actor() takes a const one.
    Hud* hud = Hud::hud_Singleton;
    if (!hud) return thing.itemName;
    std::vector<std::function<void()>> restore;
    // Has to come before nameItem, or the copies would already contain its notes.
    keepFields(thing, restore);
    std::string name = hud->nameItem(&thing);
    // The name is in its own string by now, so putting the fields back cannot alter it.
    for (const std::function<void()>& put : restore) put();
    return name;
}

// Calls itself through listOf for the contents, so a pot holding a pot gives nested objects, and
// an item holding nothing gets an empty potContents array.
json item(Item* thing) {
    json out = json::object();
    catalogue::visitItemFields(*thing, dump::FieldWriter{out});
    // Written after the visited fields, so these two keys win if a field was written under the
    // same name.
    out["name"] = shownName(*thing);
    out["potContents"] = listOf(thing->potContents, item);
    return out;
}

// Both macros expect locals called j and h. The member's spelling becomes the key, so renaming a
// member of Hud renames it in the dump, while the names in visitHudFields are plain strings and
// must be changed by hand.
#define HUD_FIELD(name) j[#name] = h.name
#define HUD_POINT(name) j[#name] = point(h.name)

// Units and item lists.
void dumpUnitsAndItems(json& j, const Hud& h) {
    HUD_POINT(townArrivalCell);
    j["floorMonsters"] = listOf(h.floorMonsters, actor);
    j["floorItems"] = listOf(h.floorItems, item);
    j["pouch"] = listOf(h.pouch, item);
    j["lostItems"] = listOf(h.lostItems, item);
    j["storageBox"] = listOf(h.storageBox, item);
    // Shown only: setHud has no entry for this list and refuses a path into it.
    j["itemOverride"] = listOf(h.itemOverride, item);
}

// Room, floor and window flags.
void dumpRoomAndWindowFlags(json& j, const Hud& h) {
    HUD_FIELD(currentRoom);
    HUD_FIELD(saveSlotPrefix);
    HUD_FIELD(pouchToResale);
    HUD_FIELD(fixedMapType);
    j["currentRoomRect"] = rect(h.currentRoomRect);
    HUD_FIELD(dashStopRequest);
    HUD_FIELD(boxMode);
    HUD_FIELD(boxStoreMode);
    HUD_FIELD(messageTimer);
}

// Cursors, modes and dialog values.
void dumpCursorsAndDialogs(json& j, const Hud& h) {
    HUD_FIELD(itemListPage);
    HUD_FIELD(itemListRow);
    HUD_FIELD(savedListRow);
    HUD_FIELD(auxCursor);
    HUD_FIELD(potPage);
    HUD_FIELD(potRow);
    HUD_FIELD(potContentRow);
    HUD_FIELD(doreRow);
    HUD_FIELD(dorePage);
    HUD_FIELD(enterRow);
    HUD_FIELD(enterPage);
    HUD_FIELD(cursorIndex);
    HUD_FIELD(pageIndex);
    HUD_FIELD(talkTargetIndex);
    HUD_FIELD(itemAction);
    HUD_FIELD(keyRepeatVertical);
    HUD_FIELD(keyRepeatHorizontal);
    HUD_FIELD(menuState);
    HUD_FIELD(footItemIndex);
    HUD_FIELD(uiMode);
    HUD_FIELD(keyboardReturnMode);
    HUD_FIELD(keyboardReturnMenu);
    HUD_FIELD(clockTick);
    HUD_FIELD(boxNumber);
    HUD_FIELD(dialogValue);
    HUD_FIELD(dialogPageCount);
    HUD_FIELD(dialogTopic);
    HUD_FIELD(auxValue);
    HUD_FIELD(oneShotFlag);
    HUD_FIELD(subCursor);
    HUD_FIELD(floorsInDungeon);
    HUD_FIELD(markedMonsterKind);
    HUD_FIELD(stairsFromShop);
    // Can be read here but not set, as visitHudFields does not offer it.
    HUD_FIELD(floorEffects);
    HUD_POINT(keyCursorCell);
    HUD_POINT(roomLeaveCell);
}

// Frame colour, flags, queues and records.
void dumpQueuesAndRecords(json& j, const Hud& h) {
    // Three parts only: textBoxWaku adds the alpha of 255 itself when it draws a frame.
    j["frameColor"] = json::array({h.frameColor.r, h.frameColor.g, h.frameColor.b});
    HUD_FIELD(abilityFlags);
    HUD_FIELD(killCount);
    HUD_POINT(listCursorOffset);
    HUD_FIELD(messageHistory);
    HUD_FIELD(messageQueue);
    HUD_FIELD(messageQueueKinds);
    HUD_FIELD(floorItemKinds);
    HUD_FIELD(specialItemKinds);
    HUD_FIELD(resumeFlag);
    HUD_FIELD(runEndCause);
    // One flat array, although a stored companion takes three records in a row. Hud::retFriend
    // finds the first at ((pageIndex - 1) * 10 + cursorIndex) * 3: page 2, cursor 4 gives record
    // 42, whose z, entry 2, is the friend tag.
    j["companionRecords"] = listOf(h.companionRecords, record);
    j["floorStateRecords"] = listOf(h.floorStateRecords, record);
    // For the two explored sets only the number of cells is written, not the cells themselves.
    j["exploredFrontCells"] = h.exploredFrontCells.size();
    j["exploredBackCells"] = h.exploredBackCells.size();
    // point is overloaded, so its bare name cannot be passed to a template parameter; the lambda
    // picks the TilePos version.
    j["changedCells"] = listOf(h.changedCells, [](const TilePos& p) { return point(p); });
    j["identifyTable"] = listOf(h.identifyTable, record);
    HUD_FIELD(identifyLabels);
    HUD_POINT(playerStartPos);
    HUD_POINT(stairsPos);
    HUD_POINT(savedPlayerPos);
    HUD_FIELD(companionLimit);
    HUD_FIELD(tilesetNumber);
    HUD_FIELD(baseWaitSeconds);
}

// Settings.
void dumpSettings(json& j, const Hud& h) {
    HUD_FIELD(setVolBGM);
    HUD_FIELD(setVolSE);
    // Unlike frameColor, this one carries its own alpha as a fourth number.
    j["windowColor"] = json::array({h.windowColor.r, h.windowColor.g, h.windowColor.b, h.windowColor.a});
    HUD_FIELD(setPadType1);
    HUD_FIELD(setPadType2);
    HUD_FIELD(setPadType3);
    HUD_FIELD(setTabletMode);
    HUD_FIELD(setGameSpeed);
    HUD_FIELD(setDashSpeed);
    HUD_FIELD(setFlipAuto);
    HUD_FIELD(setAutoEquip);
    HUD_FIELD(setClockBattery);
    HUD_FIELD(setMapType);
    HUD_FIELD(setMapSize);
    HUD_FIELD(setMapRoom);
    HUD_FIELD(setMapWay);
    HUD_FIELD(setMapAlpha);
    HUD_FIELD(setCursorType);
    HUD_FIELD(isCellGroupSprite);
    HUD_FIELD(setKeyboardEng);
    HUD_FIELD(setTidyType);
    HUD_FIELD(setPotOpen);
    HUD_FIELD(setMapFlip);
    HUD_FIELD(setShadow);
    HUD_FIELD(setSuperDash);
    HUD_FIELD(autoTurnFlip);
    HUD_FIELD(setDashFlip);
    HUD_FIELD(setSaveNum);
    HUD_FIELD(setPutSC);
    HUD_FIELD(setPopup);
    HUD_FIELD(setWandBtn);
    HUD_FIELD(setMapZ);
    HUD_FIELD(setShopNoWindow);
    HUD_FIELD(setMekkiHogo);
    HUD_FIELD(setKeyFrick);
    HUD_FIELD(setPierceChange);
}

// Counters and floor state of the run.
void dumpRunCounters(json& j, const Hud& h) {
    HUD_FIELD(townNumber);
    HUD_FIELD(inTown);
    HUD_FIELD(strength);
    HUD_FIELD(strengthMax);
    HUD_FIELD(strengthBonus);
    HUD_FIELD(defense);
    HUD_FIELD(defenseMax);
    HUD_FIELD(defenseBonus);
    HUD_FIELD(boostTurns);
    HUD_FIELD(dungeonGold);
    HUD_FIELD(townGold);
    HUD_FIELD(turnCounter);
    HUD_FIELD(shopRoom);
    HUD_POINT(shopDoorCell);
    HUD_POINT(shopKeeperCell);
    HUD_FIELD(shopEntranceSide);
    HUD_FIELD(shopDebt);
    HUD_FIELD(unpaidTotal);
    HUD_FIELD(dungeonId);
    HUD_FIELD(saleAmount);
    HUD_FIELD(floorNumber);
    HUD_FIELD(inputWait);
    HUD_FIELD(playerDead);
    HUD_FIELD(mapRevealLevel);
    HUD_FIELD(bgmNumber);
    HUD_FIELD(persistentStatus);
    HUD_FIELD(keptCounter);
    HUD_FIELD(monsterHouseRoom);
    HUD_FIELD(floorTurnLimit);
    HUD_FIELD(quakeStage);
}

#undef HUD_FIELD
#undef HUD_POINT

json dumpHud() {
    // Looked up on every dump, so the section follows whichever Hud exists at that moment and is
    // null when there is none.
    const Hud* hud = Hud::hud_Singleton;
    if (!hud) return nullptr;
    // Starts as null and turns into an object at the first key written. The helpers share it, so a
    // key used twice would keep only the later value.
    json j;
    dumpUnitsAndItems(j, *hud);
    dumpRoomAndWindowFlags(j, *hud);
    dumpCursorsAndDialogs(j, *hud);
    dumpQueuesAndRecords(j, *hud);
    dumpSettings(j, *hud);
    dumpRunCounters(j, *hud);
    return j;
}

}  // namespace

// Defined in HudSet.cpp. It is declared outside the unnamed namespace because a declaration inside
// would name a different, local function.
void registerHudSetSection();

// Called once, when the Hud is made.
void registerHudDumpSection() {
    dump::registerDumpSection("hud", dumpHud);
    registerHudSetSection();
}
