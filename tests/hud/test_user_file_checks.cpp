// A user file that is damaged, edited or left by another run: missing or
// mistyped settings, values out of their range, backups of unreadable files.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "hud/UserFileKeys.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The settings of a later start, each at its first-start text.
ValueMap laterStartSettings() {
    // Values are kept as text because that is how the file stores them. Tests break single entries
    // of the map built from this list, so the rest must be acceptable as they are.
    static const std::pair<const char*, const char*> kSettings[] = {
        {"setVolBGM", "10.0f"},     {"setVolSE", "10.0f"},    {"layerColorR", "0"},   {"layerColorG", "0"},
        {"layerColorB", "30"},      {"layerColorA", "150"},   {"setGameSpeed", "1"},  {"setPadType1", "0"},
        {"setPadType2", "0"},       {"setPadType3", "0"},     {"setTabletMode", "0"}, {"setDashSpeed", "3"},
        {"setFlipAuto", "1"},       {"setAutoEquip", "1"},    {"setClockBattery", "0"}, {"setMapType", "2"},
        {"setMapSize", "3"},        {"setMapRoom", "3"},      {"setMapWay", "3"},     {"setMapAlpha", "0"},
        {"setCursorType", "1"},     {"isCellGroupSprite", "1"}, {"setKeyboardEng", "0"}, {"setTidyType", "1"},
        {"setPotOpen", "1"},        {"setMapFlip", "0"},      {"setShadow", "1"},     {"setSuperDash", "1"},
        {"setDashFlip", "1"},       {"setSaveNum", "0"},      {"setPutSC", "1"},      {"setPopup", "1"},
        {"setWandBtn", "0"},        {"setMapZ", "0"},         {"setShopNoWindow", "0"}, {"setMekkiHogo", "0"},
        {"setKeyFrick", "0"},       {"setPierceChange", "0"},
    };
    ValueMap map;
    // Without this marker the start would count as a first one and overwrite the entries a test
    // has damaged.
    map["saveValue"] = "1";
    for (const auto& [key, text] : kSettings) map[key] = text;
    return map;
}

// The content "4" would be a valid number by itself, so a reader that looked inside the list would
// give 4 and not the default the tests expect.
ValueVector aList() { return ValueVector{Value("4")}; }
ValueMap aDictionary() {
    ValueMap m;
    m["a"] = "4";
    return m;
}

}  // namespace

// Fixture for files with faulty content in slot S1. Each test writes its file first and then
// creates the Hud, which reads it once at creation.
class UserFileChecks : public HudFixture {
protected:
    std::filesystem::path userFile() const { return file("S1", savefiles::kUserFile); }
    // The Hud made over `map` with each progress value stored scrambled, as a run stores it.
    Hud& hudWithProgress(engine::ValueMap map, std::initializer_list<std::pair<const char*, int>> progress) {
        // Works on its own copy of the map, so the caller's stays unchanged. An entry given here
        // replaces one already in the map under the same key.
        for (const auto& [key, value] : progress) map[key] = Hud::scrambledText(value);
        writeMap(userFile(), map);
        // A Hud from earlier in the same test has to be dropped with resetForTests first, or the
        // new file is not loaded.
        return makeHud();
    }
};

// Removes six settings whose first-start values are not zero, so a reader that turned a missing
// key into 0 would fail each check.
TEST_F(UserFileChecks, AMissingSettingReadsAsItsFirstStartValueNotZero) {
    ValueMap map = laterStartSettings();
    for (const char* key : {"setVolBGM", "setVolSE", "layerColorA", "setDashSpeed", "setMapType", "setShadow"})
        map.erase(key);
    writeMap(userFile(), map);
    Hud& hud = makeHud();
    EXPECT_EQ(hud.setVolBGM, 10.0f);  // not muted
    EXPECT_EQ(hud.setVolSE, 10.0f);
    EXPECT_EQ(hud.windowColor.a, 150);
    EXPECT_EQ(hud.setDashSpeed, 3);
    EXPECT_EQ(hud.setMapType, 2);
    EXPECT_EQ(hud.setShadow, 1);
    // The log quotes the first-start text as it is written to the file, including the f.
    EXPECT_TRUE(logHas("setting setVolBGM is missing, using its first-start value 10.0f"));
    EXPECT_TRUE(logHas("setting layerColorA is missing"));
}

// Each stored value has the wrong type or is not numeric, and the log must say which kind was
// found. The defaults expected here differ from what a simple conversion would give: false would
// turn setFlipAuto into 0, but 1 is expected.
TEST_F(UserFileChecks, ASettingOfAnotherTypeReadsAsItsFirstStartValue) {
    struct Case {
        const char* key;
        Value stored;
        const char* logged;
    };
    const Case cases[] = {
        {"setVolSE", Value(aList()), "setting setVolSE holds a list"},
        {"setMapRoom", Value(aDictionary()), "setting setMapRoom holds a dictionary"},
        {"setFlipAuto", Value(false), "setting setFlipAuto holds a yes/no value"},
        {"layerColorB", Value("blue"), "setting layerColorB holds a text that is no number"},
        {"setVolBGM", Value(""), "setting setVolBGM holds a text that is no number"},
    };
    ValueMap map = laterStartSettings();
    for (const Case& c : cases) map[c.key] = c.stored;
    map["setTidyType"] = 2;  // a number stored as a number is still a number
    writeMap(userFile(), map);
    Hud& hud = makeHud();
    EXPECT_EQ(hud.setVolSE, 10.0f);
    EXPECT_EQ(hud.setVolBGM, 10.0f);
    EXPECT_EQ(hud.setMapRoom, 3);
    EXPECT_EQ(hud.setFlipAuto, 1);
    EXPECT_EQ(hud.windowColor.b, 30);
    // 2 differs from the default 1, so the plain number was accepted and not replaced.
    EXPECT_EQ(hud.setTidyType, 2);
    for (const Case& c : cases) EXPECT_TRUE(logHas(c.logged)) << c.logged;
}

// Progress values move to the nearest limit, whereas settings return to their default. Strength
// 120 becomes 99 and not 8, and floor -150 becomes -99, so a damaged run keeps as much as its
// range allows.
TEST_F(UserFileChecks, StoredProgressIsBroughtInsideWhatARunCanGive) {
    struct Case {
        const char* key;
        int stored;
        int Hud::*field;
        int expected;
    };
    const Case cases[] = {
        {userkeys::kTownGold, -5, &Hud::townGold, 0},
        {userkeys::kDungeonGold, 123456789, &Hud::dungeonGold, 99999999},
        {userkeys::kShopDebt, -1, &Hud::shopDebt, 0},
        {userkeys::kUnpaidTotal, 100000000, &Hud::unpaidTotal, 99999999},
        {userkeys::kTurnCounter, -40, &Hud::turnCounter, 0},
        {userkeys::kBoostTurns, -3, &Hud::boostTurns, 0},
        {userkeys::kKillCount, 2000000000, &Hud::killCount, 99999999},
        {userkeys::kKeptCounter, -9, &Hud::keptCounter, 0},
        {userkeys::kFloorNumber, -150, &Hud::floorNumber, -99},
        {userkeys::kInputWait, 7, &Hud::inputWait, 1},
        {userkeys::kPlayerDead, -1, &Hud::playerDead, 0},
        {userkeys::kMapRevealLevel, 5, &Hud::mapRevealLevel, 2},
        {userkeys::kBgmNumber, 100, &Hud::bgmNumber, 99},
        {userkeys::kPersistentStatus, 3, &Hud::persistentStatus, 2},
        {userkeys::kCompanionLimit, 0, &Hud::companionLimit, 1},
        {userkeys::kMarkedMonsterKind, 47, &Hud::markedMonsterKind, 46},
        {userkeys::kStrength, 120, &Hud::strength, 99},
        {userkeys::kStrengthMax, -2, &Hud::strengthMax, 0},
        {userkeys::kDefense, 100, &Hud::defense, 99},
        {userkeys::kDefenseMax, 1000, &Hud::defenseMax, 99},
    };
    ValueMap map = laterStartSettings();
    // Scrambled like real progress, so the values pass the type check and it is the range check
    // that acts on them.
    for (const Case& c : cases) map[c.key] = Hud::scrambledText(c.stored);
    writeMap(userFile(), map);
    Hud& hud = makeHud();
    for (const Case& c : cases) EXPECT_EQ(hud.*c.field, c.expected) << c.key << " = " << c.stored;
    EXPECT_TRUE(logHas(std::string("value ") + userkeys::kFloorNumber + " = -150 is outside -99..0, using -99"));
    // Values already inside are left alone, the ends included.
    Hud::resetForTests();
    // The map still holds the bad values from the cases, with these four replaced. Floor 3 and
    // companion limit 9 test the upper ends and become 0 and 3, while 99999999 and 99 are exactly
    // the limits and stay.
    Hud& again = hudWithProgress(map, {{userkeys::kFloorNumber, 3},
                                       {userkeys::kCompanionLimit, 9},
                                       {userkeys::kTownGold, 99999999},
                                       {userkeys::kStrength, 99}});
    EXPECT_EQ(again.floorNumber, 0);
    EXPECT_EQ(again.companionLimit, 3);
    EXPECT_EQ(again.townGold, 99999999);
    EXPECT_EQ(again.strength, 99);
}

// A value that cannot be read as scrambled text gives what a new Hud holds, so strength is 8 and
// not 12.
TEST_F(UserFileChecks, AProgressValueOfAnotherTypeReadsAsANewHudHoldsIt) {
    ValueMap map = laterStartSettings();
    map[userkeys::kStrength] = 12;  // a plain number, not scrambled text
    map[userkeys::kCompanionLimit] = Value(aList());
    // A good value next to the two bad ones: reading 70 shows that they do not spoil the rest of
    // the file.
    map[userkeys::kTownGold] = Hud::scrambledText(70);
    writeMap(userFile(), map);
    Hud& hud = makeHud();
    EXPECT_EQ(hud.strength, 8);
    EXPECT_EQ(hud.companionLimit, 1);
    EXPECT_EQ(hud.townGold, 70);
    EXPECT_TRUE(logHas(std::string("value ") + userkeys::kCompanionLimit + " holds a list, using 1"));
}

// Runs once without the marker and once with "0", both of which count as a first start. The stored
// progress must not leak into the new run, although strength 20 remains in the file.
TEST_F(UserFileChecks, AFirstStartLeavesTheRunAtANewHudsValuesWhateverTheOldFileHeld) {
    for (const char* marker : {"", "0"}) {
        SCOPED_TRACE(marker);
        ValueMap map = laterStartSettings();
        if (*marker) {
            map["saveValue"] = marker;
        } else {
            map.erase("saveValue");
        }
        // 9 is within the accepted range, so ending at 3 proves that the setting was not loaded.
        map["setMapRoom"] = "9";
        Hud& hud = hudWithProgress(map, {{userkeys::kStrength, 20},
                                         {userkeys::kDefenseMax, 30},
                                         {userkeys::kTownGold, 500}});
        EXPECT_EQ(hud.strength, 8);
        EXPECT_EQ(hud.defenseMax, 8);
        EXPECT_EQ(hud.townGold, 0);
        EXPECT_EQ(hud.setMapRoom, 3);
        // The keys the first start does not write stay in the file for their readers.
        EXPECT_EQ(Hud::scrambledValue(readMap(userFile()), userkeys::kStrength), 20);
        // The next pass writes another file and needs a new Hud to read it.
        Hud::resetForTests();
    }
}

// Damages the file three times with different text. A later backup must not overwrite an earlier
// one, so each text has to be found again under its own name.
TEST_F(UserFileChecks, EachDamagedFileIsKeptUnderItsOwnNumberedName) {
    const std::string first = "<plist><dict><key>saveValue</key><str";
    const std::string second = "<plist><dict><key>setVolBGM</key>";
    const std::string third = "not a plist";
    const std::string path = userFile().string();
    for (const std::string& damaged : {first, second, third}) {
        // Replaces the good file that the previous start left behind. The stream closes at the end
        // of the statement, before makeHud reads the file.
        std::ofstream(userFile(), std::ios::trunc) << damaged;
        makeHud();
        // Lets the next round read the file anew; without it the second and third damaged texts
        // would not be noticed.
        Hud::resetForTests();
    }
    // The first backup carries no number and counting begins at 2 with the second.
    EXPECT_EQ(readText(path + ".bad"), first);
    EXPECT_EQ(readText(path + ".bad.2"), second);
    EXPECT_EQ(readText(path + ".bad.3"), third);
    EXPECT_TRUE(logHas("kept as " + path + ".bad.3"));
    // After the last backup the file in use is again a complete first-start file with its marker
    // set.
    EXPECT_EQ(readMap(userFile())["saveValue"].asString(), "1");
}
