#pragma once
// The phone's activity offers a few services to the native game: ads, the
// ranking, the back key, a chooser and the battery level. On the desktop there
// is no activity, so each call is written to the log and does nothing else;
// the battery level comes from the machine's own battery when it has one.

#include <string>

class JNICall {
public:
    JNICall() = delete;

    static void showIntersAd();
    static void iconADstartNoPelmix();
    static void iconADstop();
    static void iconADstop2();
    static void tapGameFeat();
    static void tapPelmix();
    static void tapRanking();
    static void scoreSousin(int score);
    static void tapBackKey();
    static void tapBGMsite();
    static void tapChooser(const char* text);
    // Battery charge in percent (0..100), or -1 when the machine has no battery.
    static int getBatteryLevel();

    // Where the power-supply devices are listed ("/sys/class/power_supply" unless
    // a test points it at a folder of its own).
    static void setPowerSupplyRoot(const std::string& folder);
    static const std::string& powerSupplyRoot();
};
