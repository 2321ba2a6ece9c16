#pragma once
// Stand-in for the phone's system log: lines go to the engine's log.

#include <string_view>

namespace platform {

// The phone's priority numbers.
enum AndroidLogPriority : int {
    LogVerbose = 2,
    LogDebug = 3,
    LogInfo = 4,
    LogWarn = 5,
    LogError = 6,
    LogFatal = 7,
};

void androidLog(int priority, const char* tag, std::string_view text);

}  // namespace platform
