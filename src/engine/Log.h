#pragma once
// The engine's log: every line goes to standard error and is kept (the last
// few thousand) so that tests and the driver's dump can read it back.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

void log(LogLevel level, std::string_view tag, std::string_view text);
inline void logInfo(std::string_view tag, std::string_view text) { log(LogLevel::Info, tag, text); }
inline void logWarn(std::string_view tag, std::string_view text) { log(LogLevel::Warn, tag, text); }
inline void logError(std::string_view tag, std::string_view text) { log(LogLevel::Error, tag, text); }
// Logs a line only the first time this exact text is seen in the process, so a
// missing asset asked for every frame does not flood the log.
void logOnce(LogLevel level, std::string_view tag, std::string_view text);

// Kept lines, oldest first, each as "TAG: text".
const std::vector<std::string>& logLines();
void clearLogLines();
// Quiet mode keeps lines but writes nothing to standard error (tests).
void setLogQuiet(bool quiet);

}  // namespace engine
