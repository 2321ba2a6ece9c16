#pragma once
// Keys of the user file. Settings are stored under their own names in plain
// decimal text; every other value is a scrambled counter (Hud::angou of "%d"),
// except the total play time, which is plain.

namespace userkeys {

// "1" once the first start has written the defaults.
inline constexpr const char* kSaveValue = "saveValue";

// Persistent values loaded into Hud fields at start-up (scrambled).
inline constexpr const char* kBoostTurns = "rLlhWfdwg7xdH79OBCpq";
inline constexpr const char* kDungeonGold = "T44lboJnDd6fHyp6dMMR";
inline constexpr const char* kTownGold = "1S7A1Tee5bSHmaMzkQcP";
inline constexpr const char* kTurnCounter = "RRb9lw2jeoIlt8CAMwNF";
inline constexpr const char* kShopDebt = "lAwXScG2SGhnWm44ZIe2";
inline constexpr const char* kUnpaidTotal = "QIkTANSimTKUkYVGStIF";
inline constexpr const char* kFloorNumber = "ztt4MvKxN5R4bWeDwVPW";
inline constexpr const char* kInputWait = "3F06i02WRq1TIxqIuw3g";
inline constexpr const char* kPlayerDead = "CsRHhGXVIfW0F0mHSWdz";
inline constexpr const char* kMapRevealLevel = "GZvS8e82fkahemRMFQMW";
inline constexpr const char* kBgmNumber = "xi1km0Ws7mQl2lb5S1IC";
inline constexpr const char* kPersistentStatus = "g23OAEjhkkTpQGhPBLdT";
inline constexpr const char* kKeptCounter = "rN9URE3tc9aqUuqMxMZy";
inline constexpr const char* kCompanionLimit = "juKx216Nbfy6AjMMWOAD";
inline constexpr const char* kMarkedMonsterKind = "mFFzoSgZ086skW9g06d4";
inline constexpr const char* kFloorEffects[5] = {
    "0gmuhGXbKMx92jS9uBTV",
    "jJVYpEUvDRXQvRJfdlVP",
    "5pcnhM38FoillbxHI5V6",
    "xx5i6I1ofCpOtgO54uKM",
    "99f4t72MlOdfQ24RAFp8",
};
inline constexpr const char* kKillCount = "QhIXNdYBR5NIlRzsBnwk";
inline constexpr const char* kStrength = "oVUqtENkZIWc3uVhdzYg";
inline constexpr const char* kStrengthMax = "JA13dW0SMZjwpTP6iUTH";
inline constexpr const char* kDefense = "8m618p8q9tNxNOP4vcAY";
inline constexpr const char* kDefenseMax = "g5dqJ3kfx4kexd4IFPj4";

// Values read on demand by the code that needs them.
inline constexpr const char* kPlayTimeTotal = "NhKQI2U5jtO0MNI1Emi1";  // plain
inline constexpr const char* kRunCount = "Hgai6OaJkSXKxG1sQ61x";
inline constexpr const char* kRunPlayTime = "qb7g0s94EIzTG5i4HVPw";
inline constexpr const char* kStoryProgress = "laqfkIwZ3OG9DhWrQTIU";
inline constexpr const char* kScenarioStep = "9Ekg1cKQU4atmBG3QPeG";
inline constexpr const char* kTheftCount = "N6nYIckMuN9lNtxuHhQb";
inline constexpr const char* kDeathCount = "U14zErENVVMLfTIyXBxe";
inline constexpr const char* kRareFindCount = "WaF7w0qM40tq5xJuduug";
inline constexpr const char* kSpecialWareBought = "mV8d0g2xPXt1ehf7Sp4n";
inline constexpr const char* kFloorBuildMark = "ik0JaTiJE76B3eIIWZb0";

// Cap of the long-run counters, and of the money and turn values kept here.
inline constexpr int kCounterCap = 99999999;
// The deepest floor a stored floor number may name (floors count down from 0).
inline constexpr int kDeepestFloor = -99;
// The most companions that may follow the hero.
inline constexpr int kMostCompanions = 3;

}  // namespace userkeys
