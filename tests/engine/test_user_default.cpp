// The key-value store: lazily read, written at once, kept across restarts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::UserDefault;

namespace {

using testing_support::readBytes;


// Exercises the key-value store through its process-wide instance, with a separate temporary
// folder for each test. SetUp points FileUtils at the folder and then resets the store, so that
// values held in memory from an earlier test can't be read. The tests call reset() to stand for a
// restart and look at the plist itself to see what was written; TearDown resets once more and
// deletes the folder.
class KeyValueStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        // The process id keeps parallel runs apart and the serial keeps the tests of one run
        // apart. The folder is just named here, not created.
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("userdefault-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        FileUtils::getInstance().setWritablePath(dir_.string());
        store().reset();
    }
    void TearDown() override {
        store().reset();
        // With an error_code a failed removal is reported there rather than thrown, so cleanup
        // can't fail a test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static UserDefault& store() { return UserDefault::getInstance(); }
    fs::path file() const { return dir_ / "UserDefault.plist"; }

    fs::path dir_;
};

TEST_F(KeyValueStore, MissingKeysReadTheirDefaultsWithoutCreatingTheFile) {
    EXPECT_EQ(store().getIntegerForKey("isShowAll"), 0);
    EXPECT_EQ(store().getIntegerForKey("isShowAll", 7), 7);
    EXPECT_EQ(store().getStringForKey("name"), "");
    EXPECT_EQ(store().getStringForKey("name", "none"), "none");
    EXPECT_TRUE(store().getBoolForKey("flag", true));
    EXPECT_EQ(store().getFloatForKey("volume", 0.75f), 0.75f);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(KeyValueStore, EverySetIsOnDiskAndSurvivesARestart) {
    store().setIntegerForKey("isShowAll", 1);
    // Read before any flush or reset, so the setter itself must have written the file. The match
    // includes the line break and tab of the layout.
    EXPECT_NE(readBytes(file()).find("<key>isShowAll</key>\n\t<integer>1</integer>"), std::string::npos);
    // The ampersand and angle brackets are markup characters in a plist and the kana are
    // multi-byte, so this text tests escaping and encoding both ways.
    store().setStringForKey("hero", "ゆうしゃ & <co>");
    store().setBoolForKey("seen", true);
    store().setFloatForKey("ratio", 0.3f);

    store().reset();  // as a new process would start
    EXPECT_EQ(store().getIntegerForKey("isShowAll"), 1);
    EXPECT_EQ(store().getStringForKey("hero"), "ゆうしゃ & <co>");
    EXPECT_TRUE(store().getBoolForKey("seen"));
    // Compared exactly: the float must come back from its text form without losing a bit.
    EXPECT_EQ(store().getFloatForKey("ratio"), 0.3f);

    store().setIntegerForKey("isShowAll", 0);
    store().reset();
    // A stored zero must differ from a missing key, which would give the 5.
    EXPECT_EQ(store().getIntegerForKey("isShowAll", 5), 0);
    EXPECT_TRUE(store().flush());
}

TEST_F(KeyValueStore, AnotherWritableFolderIsAnotherStore) {
    store().setIntegerForKey("isShowAll", 1);
    // No reset follows the switch, so the store has to notice the new path by itself, here and on
    // the way back.
    FileUtils::getInstance().setWritablePath((dir_ / "other").string());
    EXPECT_EQ(store().getIntegerForKey("isShowAll"), 0);
    store().setIntegerForKey("isShowAll", 2);
    FileUtils::getInstance().setWritablePath(dir_.string());
    EXPECT_EQ(store().getIntegerForKey("isShowAll"), 1);
}

TEST_F(KeyValueStore, DamagedFileReadsEmptyAndIsKeptAsideNotOverwritten) {
    fs::create_directories(dir_);
    const std::string garbage = "<plist><dict><key>isShowAll</key><integ";
    std::ofstream(file(), std::ios::binary) << garbage;

    EXPECT_EQ(store().getIntegerForKey("isShowAll", 3), 3);
    EXPECT_EQ(engine::logLines().size(), 1u);

    store().setIntegerForKey("isShowAll", 1);
    // The first write after the failed read must leave the unreadable bytes under another name,
    // unchanged.
    EXPECT_EQ(readBytes(dir_ / "UserDefault.plist.damaged"), garbage);
    store().reset();
    EXPECT_EQ(store().getIntegerForKey("isShowAll"), 1);
}

}  // namespace
