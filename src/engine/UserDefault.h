#pragma once
// The engine's key-value store for display options: a property list
// "UserDefault.plist" in the writable folder, read on first use and written
// whole (atomically) on every change and on flush.

#include <string>

#include "engine/Value.h"

namespace engine {

class UserDefault {
public:
    static UserDefault& getInstance();

    // A missing key reads as the default; a stored value of another type is
    // converted by the value rules.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setStringForKey(const std::string& key, const std::string& value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    void setFloatForKey(const std::string& key, float value);

    // Returns false when the file could not be written.
    bool flush();
    // Forgets the in-memory copy; the next access reads the file again.
    void reset();

    // Where the store lives now: the writable folder + "UserDefault.plist".
    static std::string filePath();

private:
    UserDefault() = default;
    const Value* find(const std::string& key);
    void set(const std::string& key, Value value);
    void load();

    bool loaded_ = false;
    std::string loadedPath_;
    // The file on disk was damaged when read: it is moved aside, not overwritten.
    bool damaged_ = false;
    ValueMap values_;
};

}  // namespace engine
