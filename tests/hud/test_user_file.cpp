// The user file: what the first start writes, what a later start loads, and
// what a damaged or out-of-range file does.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "hud/UserFileKeys.h"

using engine::ValueMap;

namespace {

// One setting as text. The value stays a string, so the exact spelling is compared: "10.0f" has to
// appear in the file with its trailing f, which a numeric comparison would not notice.
struct PlainKey {
    const char* key;
    const char* text;
};

// Every setting in writing order, with its first-start text.
constexpr PlainKey kFirstStartSettings[] = {
    {"setVolBGM", "10.0f"},     {"setVolSE", "10.0f"},        {"layerColorR", "0"},
    {"layerColorG", "0"},       {"layerColorB", "30"},        {"layerColorA", "150"},
    {"setGameSpeed", "1"},      {"setPadType1", "0"},         {"setPadType2", "0"},
    {"setPadType3", "0"},       {"setTabletMode", "0"},       {"setDashSpeed", "3"},
    {"setFlipAuto", "1"},       {"setAutoEquip", "1"},        {"setClockBattery", "0"},
    {"setMapType", "2"},        {"setMapSize", "3"},          {"setMapRoom", "3"},
    {"setMapWay", "3"},         {"setMapAlpha", "0"},         {"setCursorType", "1"},
    {"isCellGroupSprite", "1"}, {"setKeyboardEng", "0"},      {"setTidyType", "1"},
    {"setPotOpen", "1"},        {"setMapFlip", "0"},          {"setShadow", "1"},
    {"setSuperDash", "1"},      {"setDashFlip", "1"},         {"setSaveNum", "0"},
    {"setPutSC", "1"},          {"setPopup", "1"},            {"setWandBtn", "0"},
    {"setMapZ", "0"},           {"setShopNoWindow", "0"},     {"setMekkiHogo", "0"},
    {"setKeyFrick", "0"},       {"setPierceChange", "0"},
};

// One counter as a plain number. In the file it is stored scrambled, so a check has to pass the
// value through Hud::scrambledText before comparing.
struct CounterKey {
    const char* key;
    int value;
};

// The entries are all zero but one: juKx216Nbfy6AjMMWOAD, which loads into companionLimit, starts
// at 1. The 25 rows are counted again by the size check of the first-start test, so a row added
// here changes that sum too.
constexpr CounterKey kFirstStartCounters[] = {
    {"Hgai6OaJkSXKxG1sQ61x", 0}, {"laqfkIwZ3OG9DhWrQTIU", 0}, {"rLlhWfdwg7xdH79OBCpq", 0},
    {"T44lboJnDd6fHyp6dMMR", 0}, {"1S7A1Tee5bSHmaMzkQcP", 0}, {"RRb9lw2jeoIlt8CAMwNF", 0},
    {"lAwXScG2SGhnWm44ZIe2", 0}, {"QIkTANSimTKUkYVGStIF", 0}, {"ztt4MvKxN5R4bWeDwVPW", 0},
    {"3F06i02WRq1TIxqIuw3g", 0}, {"CsRHhGXVIfW0F0mHSWdz", 0}, {"GZvS8e82fkahemRMFQMW", 0},
    {"xi1km0Ws7mQl2lb5S1IC", 0}, {"g23OAEjhkkTpQGhPBLdT", 0}, {"rN9URE3tc9aqUuqMxMZy", 0},
    {"juKx216Nbfy6AjMMWOAD", 1}, {"mFFzoSgZ086skW9g06d4", 0}, {"QhIXNdYBR5NIlRzsBnwk", 0},
    {"qb7g0s94EIzTG5i4HVPw", 0}, {"0gmuhGXbKMx92jS9uBTV", 0}, {"jJVYpEUvDRXQvRJfdlVP", 0},
    {"5pcnhM38FoillbxHI5V6", 0}, {"xx5i6I1ofCpOtgO54uKM", 0}, {"99f4t72MlOdfQ24RAFp8", 0},
    {"9Ekg1cKQU4atmBG3QPeG", 0},
};

// Written only by their first event, never by the first start.
constexpr const char* kNotWrittenAtFirstStart[] = {
    "oVUqtENkZIWc3uVhdzYg", "JA13dW0SMZjwpTP6iUTH", "8m618p8q9tNxNOP4vcAY",
    "g5dqJ3kfx4kexd4IFPj4", "N6nYIckMuN9lNtxuHhQb", "U14zErENVVMLfTIyXBxe",
    "WaF7w0qM40tq5xJuduug", "mV8d0g2xPXt1ehf7Sp4n", "ik0JaTiJE76B3eIIWZb0",
};

// A later start's file: every setting and persistent value differs from its default.
struct LoadedInt {
    // Key as it stands in the file. Both the settings and the scrambled values share this one
    // table, and the flag below tells them apart.
    const char* key;
    const char* stored;  // plain text, or the number to scramble
    // True sends the stored text through Hud::angou before it is written; false writes it as it
    // is.
    bool scrambled;
    // Pointer to the int member that the key loads into, so one loop can check every row. The
    // volumes are floats and the window colour is built from four keys, so those are checked
    // separately.
    int Hud::*field;
    // The number behind the stored text. It has to differ from the default, otherwise a key that
    // was never read would still pass.
    int expected;
};

// Many settings here sit on the last accepted value, such as setMapRoom 12, setPadType2 23 and
// setTabletMode 8. The clamping test stores values past those ends, so the two tables pin the
// limits from both sides and should be changed together.
constexpr LoadedInt kLaterStart[] = {
    {"setGameSpeed", "2", false, &Hud::setGameSpeed, 2},
    {"setPadType1", "5", false, &Hud::setPadType1, 5},
    {"setPadType2", "23", false, &Hud::setPadType2, 23},
    {"setPadType3", "3", false, &Hud::setPadType3, 3},
    {"setTabletMode", "8", false, &Hud::setTabletMode, 8},
    {"setDashSpeed", "0", false, &Hud::setDashSpeed, 0},
    {"setFlipAuto", "0", false, &Hud::setFlipAuto, 0},
    {"setAutoEquip", "0", false, &Hud::setAutoEquip, 0},
    {"setClockBattery", "6", false, &Hud::setClockBattery, 6},
    {"setMapType", "0", false, &Hud::setMapType, 0},
    {"setMapSize", "1", false, &Hud::setMapSize, 1},
    {"setMapRoom", "12", false, &Hud::setMapRoom, 12},
    {"setMapWay", "0", false, &Hud::setMapWay, 0},
    {"setMapAlpha", "2", false, &Hud::setMapAlpha, 2},
    {"setCursorType", "2", false, &Hud::setCursorType, 2},
    {"isCellGroupSprite", "0", false, &Hud::isCellGroupSprite, 0},
    {"setKeyboardEng", "1", false, &Hud::setKeyboardEng, 1},
    {"setTidyType", "3", false, &Hud::setTidyType, 3},
    {"setPotOpen", "0", false, &Hud::setPotOpen, 0},
    {"setMapFlip", "1", false, &Hud::setMapFlip, 1},
    {"setShadow", "0", false, &Hud::setShadow, 0},
    {"setSuperDash", "0", false, &Hud::setSuperDash, 0},
    {"setDashFlip", "0", false, &Hud::setDashFlip, 0},
    {"setSaveNum", "2", false, &Hud::setSaveNum, 2},
    {"setPutSC", "0", false, &Hud::setPutSC, 0},
    {"setPopup", "3", false, &Hud::setPopup, 3},
    {"setWandBtn", "1", false, &Hud::setWandBtn, 1},
    {"setMapZ", "1", false, &Hud::setMapZ, 1},
    {"setShopNoWindow", "1", false, &Hud::setShopNoWindow, 1},
    {"setMekkiHogo", "1", false, &Hud::setMekkiHogo, 1},
    {"setKeyFrick", "1", false, &Hud::setKeyFrick, 1},
    {"setPierceChange", "1", false, &Hud::setPierceChange, 1},
    {"rLlhWfdwg7xdH79OBCpq", "11", true, &Hud::boostTurns, 11},
    {"T44lboJnDd6fHyp6dMMR", "1200", true, &Hud::dungeonGold, 1200},
    {"1S7A1Tee5bSHmaMzkQcP", "98765", true, &Hud::townGold, 98765},
    {"RRb9lw2jeoIlt8CAMwNF", "321", true, &Hud::turnCounter, 321},
    {"lAwXScG2SGhnWm44ZIe2", "40", true, &Hud::shopDebt, 40},
    {"QIkTANSimTKUkYVGStIF", "75", true, &Hud::unpaidTotal, 75},
    {"ztt4MvKxN5R4bWeDwVPW", "-12", true, &Hud::floorNumber, -12},
    {"3F06i02WRq1TIxqIuw3g", "1", true, &Hud::inputWait, 1},
    {"CsRHhGXVIfW0F0mHSWdz", "1", true, &Hud::playerDead, 1},
    {"GZvS8e82fkahemRMFQMW", "2", true, &Hud::mapRevealLevel, 2},
    {"xi1km0Ws7mQl2lb5S1IC", "99", true, &Hud::bgmNumber, 99},
    {"g23OAEjhkkTpQGhPBLdT", "2", true, &Hud::persistentStatus, 2},
    {"rN9URE3tc9aqUuqMxMZy", "17", true, &Hud::keptCounter, 17},
    {"juKx216Nbfy6AjMMWOAD", "3", true, &Hud::companionLimit, 3},
    {"mFFzoSgZ086skW9g06d4", "21", true, &Hud::markedMonsterKind, 21},
    {"QhIXNdYBR5NIlRzsBnwk", "4567", true, &Hud::killCount, 4567},
    {"oVUqtENkZIWc3uVhdzYg", "12", true, &Hud::strength, 12},
    {"JA13dW0SMZjwpTP6iUTH", "14", true, &Hud::strengthMax, 14},
    {"8m618p8q9tNxNOP4vcAY", "9", true, &Hud::defense, 9},
    {"g5dqJ3kfx4kexd4IFPj4", "10", true, &Hud::defenseMax, 10},
};

// The order matters: the key at index i belongs to floorEffects[i]. These five are also among the
// counters that a first start writes as 0.
constexpr const char* kFloorEffectKeys[5] = {
    "0gmuhGXbKMx92jS9uBTV", "jJVYpEUvDRXQvRJfdlVP", "5pcnhM38FoillbxHI5V6",
    "xx5i6I1ofCpOtgO54uKM", "99f4t72MlOdfQ24RAFp8",
};

}  // namespace

// Fixture for tests that prepare the file of slot S1 and then create the Hud. Loading happens at
// creation, so a file written after makeHud would not reach the fields.
class UserFile : public HudFixture {
protected:
    // S1 is the slot a new Hud starts in, so this is the file that makeHud reads or creates.
    std::filesystem::path userFile() const { return file("S1", savefiles::kUserFile); }
    // A file as a later start finds it.
    ValueMap laterStartFile() const {
        // Holds the marker and the settings but no persistent values. A test adds the ones it
        // needs or overwrites single settings before writing the map out.
        ValueMap map;
        // The marker "1" makes the start load the file. With "0" the start would write the
        // defaults over the settings the test has prepared.
        map["saveValue"] = "1";
        for (const PlainKey& k : kFirstStartSettings) map[k.key] = k.text;
        return map;
    }
};

// Creates a Hud with no file present, then reads the file back from disk and compares it entry by
// entry. The fields are checked last, because writing the defaults must not disturb what the
// constructor set.
TEST_F(UserFile, FirstStartWritesEveryDefaultKeyByKeyAndLeavesTheFields) {
    // An assertion that stops the test, since a leftover file would turn this into a later start
    // and make the checks below meaningless.
    ASSERT_FALSE(std::filesystem::exists(userFile()));
    Hud& hud = makeHud();
    ValueMap map = readMap(userFile());
    EXPECT_EQ(map["saveValue"].asString(), "1");
    for (const PlainKey& k : kFirstStartSettings) EXPECT_EQ(map[k.key].asString(), k.text) << k.key;
    // This entry is plain text "0", unlike the counters after it, which are scrambled.
    EXPECT_EQ(map["NhKQI2U5jtO0MNI1Emi1"].asString(), "0");
    for (const CounterKey& k : kFirstStartCounters) {
        EXPECT_EQ(map[k.key].asString(), Hud::scrambledText(k.value)) << k.key;
    }
    // Uses count because indexing would add the absent key to the map and spoil the size check
    // that follows.
    for (const char* key : kNotWrittenAtFirstStart) EXPECT_EQ(map.count(key), 0u) << key;
    // One marker, 38 settings, the single plain "0" entry and 25 counters make 65. The sum catches
    // an extra key that none of the loops above would look for.
    EXPECT_EQ(map.size(), 1u + 38u + 1u + 25u);

    EXPECT_EQ(hud.setVolBGM, 10.0f);
    EXPECT_EQ(hud.windowColor, engine::Color4B(0, 0, 30, 150));
    EXPECT_EQ(hud.companionLimit, 1);
    // The file has no strength key at this point, so 8 comes from the Hud itself.
    EXPECT_EQ(hud.strength, 8);
}

// Fills the file with values that differ from the defaults, creates the Hud and compares each
// field. A key that is skipped or tied to the wrong field shows up as a mismatch.
TEST_F(UserFile, ALaterStartLoadsEverySettingAndPersistentValue) {
    ValueMap map = laterStartFile();
    for (const LoadedInt& k : kLaterStart) {
        map[k.key] = k.scrambled ? Hud::angou(k.stored) : std::string(k.stored);
    }
    map["setVolBGM"] = "3.0";
    map["setVolSE"] = "0.7";
    map["layerColorR"] = "150";
    map["layerColorG"] = "45";
    map["layerColorB"] = "0";
    // 300 is 256 + 44, so the alpha expected below is 44. Colour parts are thus cut to a byte and
    // do not fall back to a default as other settings do when out of range.
    map["layerColorA"] = "300";  // the colour keeps the low 8 bits
    // Stores 1 to 5, a different number for each key, so that two swapped effects would be
    // noticed.
    for (int i = 0; i < 5; ++i) map[kFloorEffectKeys[i]] = Hud::scrambledText(i + 1);
    writeMap(userFile(), map);
    // Taken after the test's own write and before the Hud exists, so any difference later must
    // come from the start itself.
    const std::string before = readText(userFile());

    Hud& hud = makeHud();
    for (const LoadedInt& k : kLaterStart) EXPECT_EQ(hud.*k.field, k.expected) << k.key;
    EXPECT_FLOAT_EQ(hud.setVolBGM, 3.0f);
    EXPECT_FLOAT_EQ(hud.setVolSE, 0.7f);
    EXPECT_EQ(hud.windowColor, engine::Color4B(150, 45, 0, 44));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hud.floorEffects[static_cast<size_t>(i)], i + 1);
    EXPECT_EQ(readText(userFile()), before);  // a later start writes nothing
}

TEST_F(UserFile, SecondStartReadsWhatTheFirstWrote) {
    makeHud();
    // Drops the first Hud, so the next makeHud has to build a new one from the file.
    Hud::resetForTests();
    Hud& hud = makeHud();
    EXPECT_EQ(hud.setVolBGM, 10.0f);  // from "10.0f"
    EXPECT_EQ(hud.companionLimit, 1);
    EXPECT_EQ(hud.setMapType, 2);
    EXPECT_EQ(hud.setTidyType, 1);
}

// An out-of-range setting goes back to its first-start value and not to the nearest limit:
// setMapRoom accepts 0 to 12, yet 40 gives 3 and not 12.
TEST_F(UserFile, ASettingOutsideItsOptionIsClampedToItsDefault) {
    struct Case {
        const char* key;
        const char* stored;
        int Hud::*field;
        int expected;
    };
    const Case cases[] = {
        {"setMapRoom", "40", &Hud::setMapRoom, 3},       {"setMapWay", "-1", &Hud::setMapWay, 3},
        {"setTidyType", "0", &Hud::setTidyType, 1},      {"setPadType2", "24", &Hud::setPadType2, 0},
        {"setTabletMode", "9", &Hud::setTabletMode, 0},  {"setClockBattery", "7", &Hud::setClockBattery, 0},
        {"setCursorType", "3", &Hud::setCursorType, 1},  {"setSaveNum", "5", &Hud::setSaveNum, 0},
        {"setDashSpeed", "x", &Hud::setDashSpeed, 3},    // a word is no number: the first-start value
        {"setMapSize", "4", &Hud::setMapSize, 3},        {"setPopup", "4", &Hud::setPopup, 1},
        {"setGameSpeed", "3", &Hud::setGameSpeed, 1},    {"setMapAlpha", "3", &Hud::setMapAlpha, 0},
        {"setPadType1", "6", &Hud::setPadType1, 0},      {"setPadType3", "4", &Hud::setPadType3, 0},
        {"setMapType", "4", &Hud::setMapType, 2},
    };
    ValueMap map = laterStartFile();
    for (const Case& c : cases) map[c.key] = c.stored;
    map["setVolBGM"] = "11";
    // Slightly below zero gives 10 and not 0, so the volumes follow the same rule as the int
    // settings.
    map["setVolSE"] = "-0.1";
    writeMap(userFile(), map);

    Hud& hud = makeHud();
    for (const Case& c : cases) EXPECT_EQ(hud.*c.field, c.expected) << c.key << "=" << c.stored;
    EXPECT_EQ(hud.setVolBGM, 10.0f);
    EXPECT_EQ(hud.setVolSE, 10.0f);
    // The log names the key, the rejected value, the accepted range and the value used instead.
    EXPECT_TRUE(logHas("setMapRoom = 40 is outside 0..12, using 3"));
}

TEST_F(UserFile, AMissingPersistentValueKeepsTheConstructorDefault) {
    // Before the first run save the strength and defence keys do not exist.
    ValueMap map = laterStartFile();
    // One stored value among the missing ones. Reading back 50 shows that the file was really
    // loaded and that the defaults above are not the result of a first start.
    map[userkeys::kTownGold] = Hud::scrambledText(50);
    writeMap(userFile(), map);
    Hud& hud = makeHud();
    EXPECT_EQ(hud.strength, 8);
    EXPECT_EQ(hud.strengthMax, 8);
    EXPECT_EQ(hud.defense, 8);
    EXPECT_EQ(hud.defenseMax, 8);
    EXPECT_EQ(hud.companionLimit, 1);
    EXPECT_EQ(hud.townGold, 50);
}

// A marker of "0" is treated as a first start even though the file exists. Keys that a first start
// writes are reset, and the others survive: town gold goes from 900 to 0 while the death count
// stays 4.
TEST_F(UserFile, AZeroMarkerRewritesTheDefaultsAndKeepsOtherKeys) {
    ValueMap map;
    map["saveValue"] = "0";
    // 7 is a valid setting, so its change to 3 comes from the rewrite and not from the range
    // check.
    map["setMapRoom"] = "7";
    map[userkeys::kTownGold] = Hud::scrambledText(900);
    map[userkeys::kDeathCount] = Hud::scrambledText(4);
    writeMap(userFile(), map);
    Hud& hud = makeHud();
    ValueMap after = readMap(userFile());
    EXPECT_EQ(after["saveValue"].asString(), "1");
    EXPECT_EQ(after["setMapRoom"].asString(), "3");
    EXPECT_EQ(Hud::scrambledValue(after, userkeys::kTownGold), 0);
    EXPECT_EQ(Hud::scrambledValue(after, userkeys::kDeathCount), 4);
    EXPECT_EQ(hud.townGold, 0);
}

TEST_F(UserFile, AnUnreadableFileIsKeptAsideThenTheGameStartsFromDefaults) {
    // Cut off in the middle of a tag, so the file cannot be parsed as XML.
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>saveValue</key><str";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // Hud reads it.
    std::ofstream(userFile()) << damaged;
    Hud& hud = makeHud();
    // The copy has to match the damaged text exactly, so nothing the player had is lost when the
    // new file replaces it.
    EXPECT_EQ(readText(userFile().string() + ".bad"), damaged);
    EXPECT_TRUE(logHas("kept as"));
    ValueMap map = readMap(userFile());
    EXPECT_EQ(map["saveValue"].asString(), "1");
    // The same 65 entries as an ordinary first start.
    EXPECT_EQ(map.size(), 65u);
    EXPECT_EQ(hud.setMapType, 2);
}

// Only slot S2 has a file, with setMapRoom 9. Seeing 9 at either check would mean the wrong slot
// was read or that a slot change triggered a load.
TEST_F(UserFile, LoadingAlwaysReadsTheSlotCurrentAtCreation) {
    ValueMap map = laterStartFile();
    map["setMapRoom"] = "9";
    writeMap(file("S2", savefiles::kUserFile), map);
    Hud& hud = makeHud();
    EXPECT_EQ(hud.setMapRoom, 3);  // slot "S1": a first start
    hud.saveSlotPrefix = "S2";
    EXPECT_EQ(hud.setMapRoom, 3);  // changing the slot reloads nothing
}
