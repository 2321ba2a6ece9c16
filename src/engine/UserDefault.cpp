/*
 * Keeps a map of settings in memory and mirrors it to a property list file. Getters and setters
 * first go through load, which reads the file once per path; setters then write the whole map back
 * through flush. A file that could not be read is renamed at the next write, before the new one is
 * created.
 */
#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr const char* kFileName = "UserDefault.plist";
}

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

// Built afresh on each call, which is how load notices that the writable folder has changed.
std::string UserDefault::filePath() { return FileUtils::getInstance().getWritablePath() + kFileName; }

void UserDefault::load() {
    std::string path = filePath();
    // A new writable folder means another store.
    if (loaded_ && path == loadedPath_) return;
    FileUtils& files = FileUtils::getInstance();
    values_ = files.getValueMapFromFile(path);
    damaged_ = files.lastReadFailed();
    loadedPath_ = path;
    loaded_ = true;
}

// The pointer refers to an entry inside values_, so use it before the next set, reset or reload.
const Value* UserDefault::find(const std::string& key) {
    load();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefault::set(const std::string& key, Value value) {
    load();
    values_.insert_or_assign(key, std::move(value));
    flush();
}

bool UserDefault::flush() {
    // Without this, a flush as the very first call would write an empty map over the stored
    // settings.
    load();
    FileUtils& files = FileUtils::getInstance();
    if (damaged_) {
        // Keep the damaged file for inspection rather than writing over it.
        std::string aside = loadedPath_ + ".damaged";
        // Clears the name for the rename, so just the latest damaged file is kept.
        files.removeFile(aside);
        if (files.renameFile(loadedPath_, aside)) logWarn("userdefault", "damaged store moved to " + aside);
        damaged_ = false;
    }
    return files.writeValueMapToFile(values_, loadedPath_);
}

void UserDefault::reset() {
    loaded_ = false;
    loadedPath_.clear();
    damaged_ = false;
    values_.clear();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    // The default stands in for a missing key only: a stored text "x" reads as 0, not as
    // defaultValue.
    return v ? v->asInt() : defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key);
    return v ? v->asString() : defaultValue;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const Value* v = find(key);
    return v ? v->asFloat() : defaultValue;
}

void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }

}  // namespace engine
