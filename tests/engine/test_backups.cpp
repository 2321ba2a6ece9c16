// Backup names for damaged files: a new backup never takes an older one's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "support/Harness.h"

TEST(Backups, TheFirstFreeNumberedNameIsChosen) {
    auto dir = testing_support::makeTempDir("backups");
    auto& files = engine::FileUtils::getInstance();
    const std::string path = (dir / "save").string();
    EXPECT_EQ(files.freeBackupPath(path, ".bad"), path + ".bad");
    std::ofstream(path + ".bad") << "1";
    EXPECT_EQ(files.freeBackupPath(path, ".bad"), path + ".bad.2");
    std::ofstream(path + ".bad.2") << "2";
    // A gap is filled, and a dangling link counts as taken, never followed.
    std::filesystem::create_symlink(dir / "nowhere", path + ".bad.3");
    EXPECT_EQ(files.freeBackupPath(path, ".bad"), path + ".bad.4");
    std::filesystem::remove(path + ".bad.2");
    EXPECT_EQ(files.freeBackupPath(path, ".bad"), path + ".bad.2");
    std::filesystem::remove_all(dir);
}

TEST(Backups, NoNameIsGivenWhenEveryNumberIsTaken) {
    auto dir = testing_support::makeTempDir("backups");
    auto& files = engine::FileUtils::getInstance();
    const std::string path = (dir / "save").string();
    std::ofstream(path + ".bad") << "1";
    for (int n = 2; n <= engine::FileUtils::kMaxBackups; ++n) std::ofstream(path + ".bad." + std::to_string(n)) << n;
    EXPECT_EQ(files.freeBackupPath(path, ".bad"), "");
    std::filesystem::remove_all(dir);
}
