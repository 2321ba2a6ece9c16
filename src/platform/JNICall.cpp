/*
 * Answers the game's calls to the phone's activity by writing each to the log. Only the battery
 * level does real work: it searches the folder held by rootFolder, which setPowerSupplyRoot can
 * change, and logs the answer before returning it.
 */
#include "platform/JNICall.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.h"

namespace {

constexpr const char* kTag = "JNICall";

std::string& rootFolder() {
    // Made on first use and handed out by reference, so that setPowerSupplyRoot can assign to it
    // and the next battery query reads the new folder.
    static std::string root = "/sys/class/power_supply";
    return root;
}

// First line of a small attribute file, without the line break; empty when unreadable.
std::string readAttribute(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    // Trailing blanks and a carriage return would make the exact comparisons with "Battery" and
    // "0" fail.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

// The charge of the first battery that reports a sane one, in device-name order
// so the answer does not depend on the order the folder lists them.
int machineBatteryLevel() {
    std::error_code ec;
    std::filesystem::directory_iterator it(rootFolder(), ec);
    // A machine without the folder ends here with -1 instead of an exception.
    if (ec) return -1;
    std::vector<std::filesystem::path> devices;
    for (const auto& entry : it) devices.push_back(entry.path());
    std::sort(devices.begin(), devices.end());
    for (const auto& device : devices) {
        if (readAttribute(device / "type") != "Battery") continue;
        // Only an explicit "0" rules a device out; one without a "present" file reads as empty and
        // stays in.
        if (readAttribute(device / "present") == "0") continue;
        std::string capacity = readAttribute(device / "capacity");
        int value = 0;
        auto [end, err] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), value);
        // The whole text has to be a number: "85" passes, while "85%" stops before its end and the
        // device is skipped, as is an empty text.
        if (err != std::errc() || end != capacity.data() + capacity.size() || capacity.empty()) {
            continue;
        }
        if (value < 0 || value > 100) continue;
        return value;
    }
    return -1;
}

void logCall(const std::string& text) { engine::logInfo(kTag, text); }

}  // namespace

void JNICall::showIntersAd() { logCall("showIntersAd"); }
void JNICall::iconADstartNoPelmix() { logCall("iconADstartNoPelmix"); }
void JNICall::iconADstop() { logCall("iconADstop"); }
void JNICall::iconADstop2() { logCall("iconADstop2"); }
void JNICall::tapGameFeat() { logCall("tapGameFeat"); }
void JNICall::tapPelmix() { logCall("tapPelmix"); }
void JNICall::tapRanking() { logCall("tapRanking"); }
void JNICall::scoreSousin(int score) { logCall("scoreSousin " + std::to_string(score)); }
void JNICall::tapBackKey() { logCall("tapBackKey"); }
void JNICall::tapBGMsite() { logCall("tapBGMsite"); }
void JNICall::tapChooser(const char* text) {
    logCall(std::string("tapChooser \"") + (text ? text : "") + "\"");
}

int JNICall::getBatteryLevel() {
    int level = machineBatteryLevel();
    logCall("getBatteryLevel -> " + std::to_string(level));
    return level;
}

void JNICall::setPowerSupplyRoot(const std::string& folder) { rootFolder() = folder; }
const std::string& JNICall::powerSupplyRoot() { return rootFolder(); }
