/*
 * Turns the phone's priority numbers into engine log levels: 6 and above become Error, anything
 * below 4 becomes Debug, and a null tag is logged as empty.
 */
#include "platform/AndroidLog.h"

#include "engine/Log.h"

namespace platform {

void androidLog(int priority, const char* tag, std::string_view text) {
    engine::LogLevel level = engine::LogLevel::Debug;
    if (priority >= LogError) {
        level = engine::LogLevel::Error;
    } else if (priority == LogWarn) {
        level = engine::LogLevel::Warn;
    } else if (priority == LogInfo) {
        level = engine::LogLevel::Info;
    }
    engine::log(level, tag ? tag : "", text);
}

}  // namespace platform
