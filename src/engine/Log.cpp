/*
 * Writes tagged messages to stderr and keeps them in memory, where logLines exposes them. logOnce
 * passes a message to log only if its tag and text are new to a set of those seen. Quiet mode
 * stops the printing but not the keeping, and clearing empties both stores, so logOnce reports
 * again.
 */
#include "engine/Log.h"

#include <cstdio>
#include <set>

namespace engine {

namespace {
constexpr size_t kKeptLines = 4000;
std::vector<std::string>& lines() {
    static std::vector<std::string> kept;
    return kept;
}
std::set<std::string>& seenOnce() {
    static std::set<std::string> seen;
    return seen;
}
bool gQuiet = false;
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}
}  // namespace

void log(LogLevel level, std::string_view tag, std::string_view text) {
    std::string line;
    line.reserve(tag.size() + text.size() + 2);
    line.append(tag).append(": ").append(text);
    if (!gQuiet) std::fprintf(stderr, "%s/%s\n", levelName(level), line.c_str());
    auto& kept = lines();
    // Drops the oldest 1000 of 4000 lines together, so the remaining ones are shifted only now and
    // then.
    if (kept.size() >= kKeptLines) kept.erase(kept.begin(), kept.begin() + kKeptLines / 4);
    kept.push_back(std::move(line));
}

void logOnce(LogLevel level, std::string_view tag, std::string_view text) {
    std::string key;
    key.append(tag).append("\x1f").append(text);
    if (!seenOnce().insert(key).second) return;
    log(level, tag, text);
}

const std::vector<std::string>& logLines() { return lines(); }
void clearLogLines() {
    lines().clear();
    seenOnce().clear();
}
void setLogQuiet(bool quiet) { gQuiet = quiet; }

}  // namespace engine
