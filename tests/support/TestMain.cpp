// The main of every test binary. Before any test runs, HOME, XDG_DATA_HOME and
// TMPDIR point into one private folder of this process, so a test can never
// reach the player's own saves, and the run fails when a test wrote into the
// game's default save folder, changed the player's real one, or left files
// behind in the temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sandbox {
    fs::path root;
    fs::path home;
    fs::path dataHome;
    fs::path tmp;
    fs::path realSaves;  // the player's folder, watched, never written
};

// Every entry below `dir` with its size and modification time: enough to see a
// file created, removed, rewritten or touched.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return entries;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code e;
        std::string stamp;
        if (it->is_regular_file(e)) stamp += std::to_string(it->file_size(e));
        stamp += "@";
        stamp += std::to_string(fs::last_write_time(it->path(), e).time_since_epoch().count());
        entries[fs::relative(it->path(), dir, e).string()] = stamp;
    }
    return entries;
}

std::vector<std::string> entriesUnder(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& [name, stamp] : snapshot(dir)) names.push_back(name);
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size() && i < 12; ++i) {
        text += "\n    ";
        text += names[i];
    }
    if (names.size() > 12) text += "\n    ...";
    return text;
}

fs::path realSaveFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "dungeon";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return fs::path(home) / ".local/share/dungeon";
    return {};
}

Sandbox makeSandbox() {
    Sandbox box;
    box.realSaves = realSaveFolder();
    std::error_code ec;
    std::string base = fs::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = base + "/dungeon-tests-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("tests: cannot create the private temporary folder");
        std::exit(1);
    }
    box.root = pattern;
    box.home = box.root / "home";
    box.dataHome = box.root / "data";
    box.tmp = box.root / "tmp";
    for (const fs::path& dir : {box.home, box.dataHome, box.tmp}) fs::create_directories(dir);
    ::setenv("HOME", box.home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", box.dataHome.c_str(), 1);
    ::setenv("TMPDIR", box.tmp.c_str(), 1);
    return box;
}

// Names the first test after which the default save folder, or the temporary
// folder, was no longer empty.
class StrayWatch : public testing::EmptyTestEventListener {
public:
    explicit StrayWatch(const Sandbox& box) : box_(box) {}
    void OnTestEnd(const testing::TestInfo& info) override {
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        if (defaultCulprit_.empty() && (!entriesUnder(box_.home).empty() || !entriesUnder(box_.dataHome).empty()))
            defaultCulprit_ = name;
        if (tmpCulprit_.empty() && !entriesUnder(box_.tmp).empty()) tmpCulprit_ = name;
    }
    const std::string& defaultCulprit() const { return defaultCulprit_; }
    const std::string& tmpCulprit() const { return tmpCulprit_; }

private:
    const Sandbox& box_;
    std::string defaultCulprit_;
    std::string tmpCulprit_;
};

class SandboxCheck : public testing::Environment {
public:
    SandboxCheck(const Sandbox& box, const StrayWatch& watch) : box_(box), watch_(watch) {}
    void SetUp() override { realBefore_ = snapshot(box_.realSaves); }
    void TearDown() override {
        std::vector<std::string> strays = entriesUnder(box_.home);
        for (const std::string& name : entriesUnder(box_.dataHome)) strays.push_back("XDG_DATA_HOME/" + name);
        if (!strays.empty())
            ADD_FAILURE() << "a test wrote outside its own temporary folder (first seen after "
                          << watch_.defaultCulprit() << "):" << joined(strays);
        if (std::vector<std::string> left = entriesUnder(box_.tmp); !left.empty())
            ADD_FAILURE() << "tests left files in the temporary folder (first seen after " << watch_.tmpCulprit()
                          << "):" << joined(left);
        if (!box_.realSaves.empty() && snapshot(box_.realSaves) != realBefore_)
            ADD_FAILURE() << "the player's save folder " << box_.realSaves.string() << " changed during the tests";
    }

private:
    const Sandbox& box_;
    const StrayWatch& watch_;
    std::map<std::string, std::string> realBefore_;
};

}  // namespace

int main(int argc, char** argv) {
    static const Sandbox box = makeSandbox();
    testing::InitGoogleTest(&argc, argv);
    auto* watch = new StrayWatch(box);
    testing::UnitTest::GetInstance()->listeners().Append(watch);
    testing::AddGlobalTestEnvironment(new SandboxCheck(box, *watch));
    int status = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(box.root, ec);
    return status;
}
