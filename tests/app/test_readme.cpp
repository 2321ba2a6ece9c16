// What the README tells a newcomer holds for the game as built: the recipe of
// a new game, the pad's table and the dump's paths it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Harness.h"

namespace {

// Found from the fixture directory, two levels up, so moving the fixtures breaks this path.
std::string readme() {
    return testing_support::readBytes(std::filesystem::path(DUNGEON_FIXTURE_DIR) / ".." / ".." / "README.md");
}

// The indented lines of the first code block after the line holding `lead`.
std::vector<std::string> blockAfter(const std::string& text, const std::string& lead) {
    std::vector<std::string> lines;
    const size_t at = text.find(lead);
    // A lead that is not in the text gives an empty list, which the recipe test catches by asking
    // for at least three lines.
    if (at == std::string::npos) return lines;
    // Reading starts at the lead itself, so code blocks further up are not seen.
    std::istringstream in(text.substr(at));
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with four spaces.
        const bool code = line.rfind("    ", 0) == 0;
        if (code) {
            inBlock = true;
            // Just the four spaces go; deeper indentation is kept.
            lines.push_back(line.substr(4));
        } else if (inBlock) {
            // The first line without the indent ends the block, a blank one included.
            break;
        }
    }
    return lines;
}

}  // namespace

TEST(Readme, TheNewGameRecipeLeadsIntoTheTownWithItsStoryRead) {
    const std::vector<std::string> recipe = blockAfter(readme(), "A new game, into the town");
    // Without this an empty recipe would run no commands, and the failures below would hide the
    // reason.
    ASSERT_GE(recipe.size(), 3u) << "no recipe found";
    testing_support::Harness h;
    h.commands(recipe);
    const nlohmann::json dump = h.dump();
    EXPECT_EQ(dump["hud"]["inTown"], true);
    EXPECT_EQ(dump["hud"]["uiMode"], 0) << "the story is read and the pad is free";
    h.commands({"floor 1 3"});
    const nlohmann::json below = h.dump();
    EXPECT_EQ(below["hud"]["floorNumber"], -3) << "floor 3 is -3, as the README says";
    // The hero is listed in two parts of the dump, and both must show the same hit points.
    EXPECT_EQ(below["turn"]["actors"][0]["hitPoints"], below["hud"]["floorMonsters"][0]["hitPoints"]);
    EXPECT_GT(below["turn"]["actors"][0]["hitPoints"].get<int>(), 0);
    EXPECT_EQ(below["turn"]["actors"][0]["monsterKind"], 0) << "the first actor is the hero";
}

TEST(Readme, ThePadTableNamesEveryButtonWithTheCaptionItShows) {
    const std::string text = readme();
    const size_t table = text.find("| button | place | on the idle pad |");
    ASSERT_NE(table, std::string::npos);
    testing_support::Harness h;
    h.commands(blockAfter(text, "A new game, into the town"));
    h.commands({"floor 1 1"});
    const nlohmann::json pad = h.dump()["pad"]["buttons"];
    std::set<int> named;
    std::istringstream rows(text.substr(table));
    std::string row;
    // Skips the header and the ruled line under it, neither of which has a button number.
    std::getline(rows, row);
    std::getline(rows, row);
    // Reads one number, a range or a pair: "| 5 to 8 |" gives 5 and 8 in the first two groups and
    // so names 5, 6, 7 and 8.
    const std::regex numbers(R"(^\| (\d+)(?: to (\d+)|, (\d+))? \|)");
    const std::regex caption(R"re(\("([^"]+)"\))re");
    // The table ends at the first line that does not begin with a bar.
    while (std::getline(rows, row) && row.rfind("|", 0) == 0) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(row, m, numbers)) << row;
        const int first = std::stoi(m[1]);
        const int last = m[2].matched ? std::stoi(m[2]) : m[3].matched ? std::stoi(m[3]) : first;
        for (int b = first; b <= last; ++b) named.insert(b);
        if (m[3].matched) named.insert(std::stoi(m[3]));
        std::smatch c;
        if (std::regex_search(row, c, caption)) {
            // A caption belongs to one button, so a row for several may not carry one.
            ASSERT_EQ(first, last) << row;
            // The bounds are asserted before the lookup, since buttons count from 1 and the array
            // from 0: button 4 is at index 3.
            ASSERT_GE(first, 1);
            ASSERT_LE(first, static_cast<int>(pad.size()));
            EXPECT_EQ(pad[first - 1]["number"], first);
            EXPECT_EQ(pad[first - 1]["caption"], c[1].str()) << row;
        }
    }
    std::set<int> every;
    for (int b = 1; b <= 18; ++b) every.insert(b);
    // Comparing whole sets catches a missing button as well as a number beyond 18.
    EXPECT_EQ(named, every) << "every pad button has its row";
}

// scripts/setup, run with stand-ins for dpkg and apt that note what they are asked.
TEST(Setup, InstallsOnlyWhatIsMissingWithoutUpgradesOrRecommendedExtras) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_support::makeTempDir("setup");
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const auto tool = [&](const char* name, const std::string& body) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is made executable.
        std::ofstream(bin / name) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(bin / name, fs::perms::owner_all);
    };
    // Two packages are installed already; the others are missing.
    tool("dpkg-query", R"(for p; do :; done; case "$p" in cmake|fonts-mplus) echo "install ok installed";; esac)");
    // Each call adds one line with its arguments, so the log keeps the order of the calls.
    tool("apt-get", "echo \"$@\" >> " + (dir / "apt.log").string());
    // Runs its arguments as they are, so the test needs no rights and still reaches the apt-get
    // above.
    tool("sudo", "exec \"$@\"");
    const fs::path script = fs::path(DUNGEON_FIXTURE_DIR) / ".." / ".." / "scripts" / "setup";
    // The test's own tools come first on the path and win over the system's; the rest of the
    // script's commands come from the usual places.
    const std::string command = "PATH=" + bin.string() + ":/usr/bin:/bin bash " + script.string() + " >" +
                                (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testing_support::readBytes(dir / "out.txt");
    std::istringstream log(testing_support::readBytes(dir / "apt.log"));
    std::string update;
    std::string install;
    // The package lists must be refreshed before anything is installed.
    std::getline(log, update);
    std::getline(log, install);
    EXPECT_EQ(update.rfind("update", 0), 0u) << update;
    EXPECT_EQ(install.rfind("install", 0), 0u) << install;
    for (const char* flag : {" -y", " --no-upgrade", " --no-install-recommends", " libsdl2-dev", " libgtest-dev"}) {
        EXPECT_NE(install.find(flag), std::string::npos) << flag << " in: " << install;
    }
    // The space after cmake keeps a longer name such as cmake-data from matching, and the one
    // added to the line lets a name at its very end be found.
    for (const char* installed : {" cmake ", " fonts-mplus"}) {
        EXPECT_EQ((install + " ").find(installed), std::string::npos) << installed << " is installed already";
    }
    fs::remove_all(dir);
}
