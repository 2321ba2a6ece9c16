// The driver's `set` on the "hud" section: a plain field of the run state by
// its dump name, or a field of an actor or item of the lists the dump shows
// (/hud/floorMonsters/N/FIELD; /hud/floorItems, pouch, storageBox or
// lostItems /N/FIELD, and inside a pot /N/potContents/M/FIELD, as deep as
// pots go).

#include <string>
#include <utility>
#include <vector>

#include "catalogue/FieldVisit.h"
#include "hud/Dump.h"
#include "hud/FieldJson.h"
#include "hud/Hud.h"

namespace {

using nlohmann::json;

// The fields of the Hud a script may set, each under its dump name.
template <class Visit>
void visitHudFields(Hud& hud, Visit&& visit) {
    // The visitor receives the member itself, so what it writes is in the Hud at once. Each string
    // has to match the key that dumpHud writes for the same member, or a name copied from the dump
    // would not be found.
    visit("townArrivalCell", hud.townArrivalCell);
    visit("currentRoom", hud.currentRoom);
    visit("saveSlotPrefix", hud.saveSlotPrefix);
    visit("pouchToResale", hud.pouchToResale);
    visit("fixedMapType", hud.fixedMapType);
    visit("dashStopRequest", hud.dashStopRequest);
    visit("boxMode", hud.boxMode);
    visit("boxStoreMode", hud.boxStoreMode);
    visit("messageTimer", hud.messageTimer);
    visit("itemListPage", hud.itemListPage);
    visit("itemListRow", hud.itemListRow);
    visit("savedListRow", hud.savedListRow);
    visit("auxCursor", hud.auxCursor);
    visit("potPage", hud.potPage);
    visit("potRow", hud.potRow);
    visit("potContentRow", hud.potContentRow);
    visit("doreRow", hud.doreRow);
    visit("dorePage", hud.dorePage);
    visit("enterRow", hud.enterRow);
    visit("enterPage", hud.enterPage);
    visit("cursorIndex", hud.cursorIndex);
    visit("pageIndex", hud.pageIndex);
    visit("talkTargetIndex", hud.talkTargetIndex);
    visit("itemAction", hud.itemAction);
    visit("keyRepeatVertical", hud.keyRepeatVertical);
    visit("keyRepeatHorizontal", hud.keyRepeatHorizontal);
    visit("menuState", hud.menuState);
    visit("footItemIndex", hud.footItemIndex);
    visit("uiMode", hud.uiMode);
    visit("keyboardReturnMode", hud.keyboardReturnMode);
    visit("keyboardReturnMenu", hud.keyboardReturnMenu);
    visit("clockTick", hud.clockTick);
    visit("boxNumber", hud.boxNumber);
    visit("dialogValue", hud.dialogValue);
    visit("dialogPageCount", hud.dialogPageCount);
    visit("dialogTopic", hud.dialogTopic);
    visit("auxValue", hud.auxValue);
    visit("oneShotFlag", hud.oneShotFlag);
    visit("subCursor", hud.subCursor);
    visit("floorsInDungeon", hud.floorsInDungeon);
    visit("markedMonsterKind", hud.markedMonsterKind);
    visit("stairsFromShop", hud.stairsFromShop);
    visit("keyCursorCell", hud.keyCursorCell);
    visit("roomLeaveCell", hud.roomLeaveCell);
    // The dump shows more around here than can be set: abilityFlags, listCursorOffset, the message
    // lists and the item kind lists have no line in this function, and neither do the colours,
    // currentRoomRect or the record tables. Naming one of them ends in setHud's "no settable
    // field" error.
    visit("killCount", hud.killCount);
    visit("resumeFlag", hud.resumeFlag);
    visit("runEndCause", hud.runEndCause);
    visit("playerStartPos", hud.playerStartPos);
    visit("stairsPos", hud.stairsPos);
    visit("savedPlayerPos", hud.savedPlayerPos);
    visit("companionLimit", hud.companionLimit);
    visit("tilesetNumber", hud.tilesetNumber);
    visit("baseWaitSeconds", hud.baseWaitSeconds);
    // Many names from here on begin with "set", yet they are data members like the rest. Visiting
    // one calls no method; it only hands over the stored value.
    visit("setVolBGM", hud.setVolBGM);
    visit("setVolSE", hud.setVolSE);
    visit("setPadType1", hud.setPadType1);
    visit("setPadType2", hud.setPadType2);
    visit("setPadType3", hud.setPadType3);
    visit("setTabletMode", hud.setTabletMode);
    visit("setGameSpeed", hud.setGameSpeed);
    visit("setDashSpeed", hud.setDashSpeed);
    visit("setFlipAuto", hud.setFlipAuto);
    visit("setAutoEquip", hud.setAutoEquip);
    visit("setClockBattery", hud.setClockBattery);
    visit("setMapType", hud.setMapType);
    visit("setMapSize", hud.setMapSize);
    visit("setMapRoom", hud.setMapRoom);
    visit("setMapWay", hud.setMapWay);
    visit("setMapAlpha", hud.setMapAlpha);
    visit("setCursorType", hud.setCursorType);
    visit("isCellGroupSprite", hud.isCellGroupSprite);
    visit("setKeyboardEng", hud.setKeyboardEng);
    visit("setTidyType", hud.setTidyType);
    visit("setPotOpen", hud.setPotOpen);
    visit("setMapFlip", hud.setMapFlip);
    visit("setShadow", hud.setShadow);
    visit("setSuperDash", hud.setSuperDash);
    visit("autoTurnFlip", hud.autoTurnFlip);
    visit("setDashFlip", hud.setDashFlip);
    visit("setSaveNum", hud.setSaveNum);
    visit("setPutSC", hud.setPutSC);
    visit("setPopup", hud.setPopup);
    visit("setWandBtn", hud.setWandBtn);
    visit("setMapZ", hud.setMapZ);
    visit("setShopNoWindow", hud.setShopNoWindow);
    visit("setMekkiHogo", hud.setMekkiHogo);
    visit("setKeyFrick", hud.setKeyFrick);
    visit("setPierceChange", hud.setPierceChange);
    visit("townNumber", hud.townNumber);
    visit("inTown", hud.inTown);
    // Current value, maximum and bonus are separate entries, and one set reaches one name, so a
    // script that wants them to agree has to set each of them.
    visit("strength", hud.strength);
    visit("strengthMax", hud.strengthMax);
    visit("strengthBonus", hud.strengthBonus);
    visit("defense", hud.defense);
    visit("defenseMax", hud.defenseMax);
    visit("defenseBonus", hud.defenseBonus);
    visit("boostTurns", hud.boostTurns);
    visit("dungeonGold", hud.dungeonGold);
    visit("townGold", hud.townGold);
    visit("turnCounter", hud.turnCounter);
    visit("shopRoom", hud.shopRoom);
    visit("shopDoorCell", hud.shopDoorCell);
    visit("shopKeeperCell", hud.shopKeeperCell);
    visit("shopEntranceSide", hud.shopEntranceSide);
    visit("shopDebt", hud.shopDebt);
    visit("unpaidTotal", hud.unpaidTotal);
    visit("dungeonId", hud.dungeonId);
    visit("saleAmount", hud.saleAmount);
    visit("floorNumber", hud.floorNumber);
    visit("inputWait", hud.inputWait);
    visit("playerDead", hud.playerDead);
    visit("mapRevealLevel", hud.mapRevealLevel);
    visit("bgmNumber", hud.bgmNumber);
    visit("persistentStatus", hud.persistentStatus);
    visit("keptCounter", hud.keptCounter);
    visit("monsterHouseRoom", hud.monsterHouseRoom);
    visit("floorTurnLimit", hud.floorTurnLimit);
    visit("quakeStage", hud.quakeStage);
}

// Reads a whole decimal number and checks it against the list; out is written only on success. For
// a list of 3, "2" gives 2, while "3", "-1" and "2x" fail. With an empty list every index fails.
bool listIndex(const std::string& text, size_t size, size_t& out, std::string& error) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol reads nothing from it and returns 0 with end at
    // the terminator, which would pass for index 0. A number too large for long comes back as
    // LONG_MAX and is stopped by the size test.
    if (text.empty() || *end != '\0' || n < 0 || static_cast<size_t>(n) >= size) {
        error = "no entry " + text + " in a list of " + std::to_string(size);
        return false;
    }
    out = static_cast<size_t>(n);
    return true;
}

// Handles a flat list, where the path is exactly list name, index and field. The visit argument
// supplies the field walk for the element type, and the setter picks the field whose name matches.
template <class T, class Visit>
bool setInList(engine::RefVector<T>& list, const std::vector<std::string>& path, const json& value,
               std::string& error, Visit visit) {
    size_t index = 0;
    // path[0] can be used in the message because setHud has already turned away an empty path.
    if (path.size() != 3) {
        error = "set needs /hud/" + path[0] + "/INDEX/FIELD";
        return false;
    }
    if (!listIndex(path[1], list.size(), index, error)) return false;
    // A named object and not a temporary, since found and ok are read from it after the walk.
    dump::FieldSetter setter{path[2], value, error};
    visit(*list.at(index), setter);
    // Only an unknown name replaces the error text. When the field was found but its value was not
    // accepted, whatever the setter left in error stays.
    if (!setter.found) error = "no field " + path[2];
    return setter.found && setter.ok;
}

// An item of a list by the rest of the path: INDEX/FIELD, or
// INDEX/potContents/... into what the item holds.
bool setItemIn(engine::RefVector<Item>& list, const std::vector<std::string>& path, size_t at, const json& value,
               std::string& error) {
    // at is the position of the index in the path, and each pot level uses up two parts. For
    // pouch/4/potContents/1/FIELD the first call has at = 1 and takes entry 4, the second has at =
    // 3 and takes entry 1 of that pot, and the field is path[4].
    size_t index = 0;
    // Guards both path[at] and path[at + 1] below. It also catches a path that stops at
    // potContents, because the nested call then finds no index.
    if (path.size() < at + 2) {
        error = "set needs .../INDEX/FIELD";
        return false;
    }
    if (!listIndex(path[at], list.size(), index, error)) return false;
    Item& item = *list.at(index);
    // Must come before the exact length test, since going into a pot is the one case where more
    // parts may follow.
    if (path[at + 1] == "potContents") return setItemIn(item.potContents, path, at + 2, value, error);
    // A plain field has to be the last part: pouch/4/FIELD/x has four parts where at + 2 is 3, so
    // it is refused before anything is written.
    if (path.size() != at + 2) {
        error = "no settable field at " + path[at + 1] + "/...";
        return false;
    }
    dump::FieldSetter setter{path[at + 1], value, error};
    catalogue::visitItemFields(item, setter);
    if (!setter.found) error = "no field " + path[at + 1];
    return setter.found && setter.ok;
}

// The path starts after the section name, so path[0] is a list or a field of the Hud. Lists are
// tried first, then plain fields. The result is true only if a field was found and took the value;
// otherwise error holds the reason.
bool setHud(const std::vector<std::string>& path, const json& value, std::string& error) {
    Hud* hud = Hud::hud_Singleton;
    if (!hud || path.empty()) {
        error = "no hud to set";
        return false;
    }
    // Fixes the setter's type so that the enemy field walk can be passed to setInList as an
    // ordinary argument.
    auto actorFields = [](Enemy& unit, dump::FieldSetter& s) { catalogue::visitEnemyFields(unit, s); };
    if (path[0] == "floorMonsters") return setInList(hud->floorMonsters, path, value, error, actorFields);
    // The pairs hold pointers to the lists, so the Hud's own items are changed and not copies. The
    // 1 passed on skips the list name.
    for (auto [name, list] : {std::pair{"floorItems", &hud->floorItems}, std::pair{"pouch", &hud->pouch},
                              std::pair{"storageBox", &hud->storageBox}, std::pair{"lostItems", &hud->lostItems}}) {
        if (path[0] == name) return setItemIn(*list, path, 1, value, error);
    }
    // A list missing from the loop above, such as itemOverride, ends here when its path goes
    // deeper than the name.
    if (path.size() != 1) {
        error = "no settable field at /hud/" + path[0] + "/...";
        return false;
    }
    dump::FieldSetter setter{path[0], value, error};
    visitHudFields(*hud, setter);
    if (!setter.found) error = "no settable field " + path[0] + " in the hud section";
    return setter.found && setter.ok;
}

}  // namespace

// Outside the unnamed namespace so that registerHudDumpSection can link to it. The section name
// has to equal the one given to the dump.
void registerHudSetSection() { dump::registerSetSection("hud", setHud); }
