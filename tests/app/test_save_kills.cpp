// The driver killed at every step it takes on a file of its data folder, over
// a scripted run (a new game, a floor from the town, the background, a floor
// of the same dungeon, the background, a floor of another dungeon, the
// background): every next start resumes the last committed save or the one
// under way, whole, never a rebuild and never a mix, and leaves no temporary
// file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "hud/Hud.h"
#include "hud/SaveCommit.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kClock = "1767225600";

const char* kRunScript =
    "wait 3\n"
    "tap 320 568\n"
    "wait 120\n"
    "press 10\npress 10\npress 10\npress 10\npress 10\n"
    "wait 5\n"
    "floor 1 1\nwait 5\nbackground\nforeground\n"
    "floor 1 2\nwait 5\nbackground\nforeground\n"
    "floor 2 1\nwait 5\nbackground\n"
    "quit\n";
// Under the sanitizer every start is slow: the run stops after the first floor.
const char* kShortRunScript =
    "wait 3\n"
    "tap 320 568\n"
    "wait 120\n"
    "press 10\npress 10\npress 10\npress 10\npress 10\n"
    "wait 5\n"
    "floor 1 1\nwait 5\nbackground\n"
    "quit\n";

const char* kResumeScript =
    "wait 3\n"
    "tap 320 568\n"
    "wait 120\n"
    "dump resume.json\n"
    "quit\n";

using Files = std::map<std::string, std::string>;

bool isTemp(const std::string& name) { return name.find(engine::FileUtils::kTempMark) != std::string::npos; }

Files readFolder(const fs::path& dir) {
    Files out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) out[e.path().filename().string()] = testing_support::readBytes(e.path());
    }
    return out;
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

void copyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
}

// Starts the driver in `cwd` with extra environment; its output goes to cwd/out.txt.
pid_t startDriver(const fs::path& cwd, const fs::path& data, const fs::path& script,
                  const std::vector<std::string>& env) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    std::FILE* out = std::freopen("out.txt", "w", stdout);
    if (!out || !::dup2(::fileno(stdout), 2)) ::_exit(121);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::execl(DUNGEON_BINARY, DUNGEON_BINARY, "--headless", "--data", data.c_str(), "--seed", "5", "--clock", kClock,
            "--script", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(122);
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Runs jobs `jobsAtOnce` at a time; each job returns its driver's pid.
template <class Job>
std::vector<int> runAll(size_t count, const Job& job) {
    std::vector<int> statuses(count);
    std::map<pid_t, size_t> running;
    size_t next = 0;
    while (next < count || !running.empty()) {
        while (next < count && running.size() < 6) {
            running[job(next)] = next;
            ++next;
        }
        int status = 0;
        const pid_t done = ::wait(&status);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        statuses[it->second] = status;
        running.erase(it);
    }
    return statuses;
}

// The run state a resumed start shows, without its log lines (a resume after a
// kill says what it repaired).
nlohmann::json resumedState(const fs::path& cwd) {
    std::ifstream in(cwd / "resume.json");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object()) j.erase("log");
    return j;
}

// Each folder between two saves with the step it was kept at; the end of the run is the last.
using Commits = std::vector<std::pair<int, Files>>;

// The last commit made before the kill at step `n`.
size_t lastCommitAt(const Commits& commits, int n) {
    size_t old = 0;
    while (old + 1 < commits.size() && commits[old + 1].first <= n) ++old;
    return old;
}

// What a start after a kill finds, as a worker writes it down.
enum Found : char { Old = 'o', New = 'n', Mixed = 'm', TempLeft = 't' };

struct Tally {
    int kills = 0;
    int resumedOld = 0;
    int resumedNew = 0;
    int mixed = 0;
    std::map<size_t, std::vector<int>> byCommit;  // commit index -> kills resumed there, in order
};

// A folder the game starts over: a kill's, or the save as a run that was never killed left it.
struct Resume {
    fs::path data;
    size_t commit;
    int kill;  // 0: the uncut save
};

// For each save, the uncut one and a kill that resumed it (the first one and
// the last one in turn: a finished move and a dropped save).
std::vector<Resume> resumesOf(const fs::path& root, const std::map<size_t, std::vector<int>>& byCommit) {
    std::vector<Resume> resumes;
    size_t picked = 0;
    for (const auto& [commit, kills] : byCommit) {
        // Under the sanitizer a start is slow: every other save.
        if (kSanitized && picked++ % 2 != 0) continue;
        const fs::path base = root / ("resume-" + std::to_string(commit));
        resumes.push_back({base / "uncut", commit, 0});
        const int k = commit % 2 == 0 ? kills.front() : kills.back();
        resumes.push_back({base / ("kill-" + std::to_string(k)), commit, k});
    }
    return resumes;
}

class SaveKills : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        root_ = testing_support::makeTempDir("save-kills");
        fs::create_directories(root_ / "empty");
        engine::FileUtils::getInstance().setWritablePath((root_ / "empty").string());
        engine::FileUtils::getInstance().setSearchPaths({testing_support::assetDir()});
        Hud::resetForTests();
        hud_ = Hud::getInstance();
        writeText(root_ / "run.txt", kSanitized ? kShortRunScript : kRunScript);
        writeText(root_ / "resume.txt", kResumeScript);
    }
    void TearDown() override {
        Hud::resetForTests();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The folder as the next start leaves it, recovered in this process.
    Files recovered(const fs::path& snapshot, const fs::path& work) {
        copyFolder(snapshot, work);
        engine::FileUtils::getInstance().setWritablePath(work.string());
        savecommit::recover(*hud_);
        engine::FileUtils::getInstance().setWritablePath((root_ / "empty").string());
        return readFolder(work);
    }

    // One run: before every step on a file, a forked copy of the driver is
    // killed, and the folder it leaves is kept in `keep`, one folder a step.
    void runKeepingEveryStep(const fs::path& keep, std::vector<int>& steps) {
        fs::create_directories(root_ / "full");
        const int full = waitFor(startDriver(root_ / "full", root_ / "full" / "data", root_ / "run.txt",
                                             {"DUNGEON_KILL_EACH_FILE_OP=" + keep.string()}));
        ASSERT_TRUE(WIFEXITED(full) && WEXITSTATUS(full) == 0)
            << testing_support::readBytes(root_ / "full" / "out.txt");
        for (const auto& e : fs::directory_iterator(keep))
            steps.push_back(std::stoi(e.path().filename().string()));
        std::sort(steps.begin(), steps.end());
        ASSERT_GT(steps.size(), kSanitized ? 100u : 300u);
        ASSERT_EQ(steps.back(), static_cast<int>(steps.size()));
    }

    // A folder between two saves: no temporary file. Those states are the
    // commits; the end of the run is the last.
    Commits commitsOf(const fs::path& keep, const std::vector<int>& steps) {
        Commits commits;
        for (int n : steps) {
            bool between = true;
            for (const auto& e : fs::directory_iterator(keep / std::to_string(n))) {
                between = between && !isTemp(e.path().filename().string());
            }
            if (between) commits.emplace_back(n, readFolder(keep / std::to_string(n)));
        }
        commits.emplace_back(steps.back() + 1, readFolder(root_ / "full" / "data"));
        return commits;
    }

    // The folder the kill at step `n` left, recovered in `work`, against the
    // commit before the kill and the one after it.
    Found recoverOne(const fs::path& keep, int n, const Commits& commits, const fs::path& work) {
        const Files files = recovered(keep / std::to_string(n), work);
        const size_t old = lastCommitAt(commits, n);
        const size_t next = std::min(old + 1, commits.size() - 1);
        Found f = files == commits[old].second ? Old : files == commits[next].second ? New : Mixed;
        for (const auto& [name, bytes] : files) {
            if (isTemp(name)) f = TempLeft;
        }
        return f;
    }

    // The kills of `sampled` recovered in six processes at once, each writing
    // what it found, then counted here.
    void recoverEveryKill(const fs::path& keep, const std::vector<int>& sampled, const Commits& commits,
                          Tally& tally) {
        std::vector<pid_t> workers;
        for (int w = 0; w < 6; ++w) {
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid == 0) {
                std::string found;
                for (size_t i = w; i < sampled.size(); i += 6) {
                    found += static_cast<char>(
                        recoverOne(keep, sampled[i], commits, root_ / ("work-" + std::to_string(w))));
                }
                writeText(root_ / ("found-" + std::to_string(w)), found);
                ::_exit(0);
            }
            workers.push_back(pid);
        }
        for (pid_t pid : workers) ASSERT_EQ(waitFor(pid), 0);
        for (int w = 0; w < 6; ++w) {
            const std::string found = testing_support::readBytes(root_ / ("found-" + std::to_string(w)));
            size_t k = 0;
            for (size_t i = w; i < sampled.size(); i += 6, ++k) {
                const int n = sampled[i];
                ASSERT_LT(k, found.size());
                ++tally.kills;
                const size_t old = lastCommitAt(commits, n);
                switch (found[k]) {
                    case Old:
                        ++tally.resumedOld;
                        tally.byCommit[old].push_back(n);
                        break;
                    case New:
                        ++tally.resumedNew;
                        tally.byCommit[std::min(old + 1, commits.size() - 1)].push_back(n);
                        break;
                    case TempLeft:
                        ADD_FAILURE() << "a temporary file survives the start after kill " << n;
                        break;
                    default:
                        ++tally.mixed;
                        ADD_FAILURE()
                            << "the start after kill " << n << " is neither the last save nor the next";
                }
            }
        }
        for (auto& [commit, list] : tally.byCommit) std::sort(list.begin(), list.end());
    }

    // The game itself starts over each folder of `resumes`; every kill's start
    // must show the run state its uncut save shows.
    void resumeEachSave(const fs::path& keep, const Commits& commits, const std::vector<Resume>& resumes,
                        int& rebuilt, int& compared) {
        for (const Resume& r : resumes) {
            if (r.kill != 0) {
                copyFolder(keep / std::to_string(r.kill), r.data / "data");
                continue;
            }
            fs::create_directories(r.data / "data");
            for (const auto& [name, bytes] : commits[r.commit].second)
                writeText(r.data / "data" / name, bytes);
        }
        const std::vector<int> statuses = runAll(resumes.size(), [&](size_t i) {
            return startDriver(resumes[i].data, resumes[i].data / "data", root_ / "resume.txt", {});
        });
        std::map<size_t, nlohmann::json> uncut;
        for (size_t i = 0; i < resumes.size(); ++i) {
            const Resume& r = resumes[i];
            const std::string out = testing_support::readBytes(r.data / "out.txt");
            ASSERT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0) << r.data << "\n" << out;
            if (out.find("REMAKE") != std::string::npos) ++rebuilt;
            if (r.kill == 0) uncut[r.commit] = resumedState(r.data);
        }
        for (size_t i = 0; i < resumes.size(); ++i) {
            const Resume& r = resumes[i];
            if (r.kill == 0) continue;
            ++compared;
            const nlohmann::json state = resumedState(r.data);
            ASSERT_TRUE(state.is_object()) << r.data;
            EXPECT_EQ(state, uncut[r.commit])
                << "the start after kill " << r.kill << " differs from the save it resumed";
        }
    }

    // A few kills of the driver itself, not of a copy: the folder it leaves
    // starts exactly as the kept one.
    void killTheDriverItself(const fs::path& keep, const std::vector<int>& steps, std::vector<int>& real) {
        for (size_t k = 1; k <= (kSanitized ? 1u : 3u); ++k) real.push_back(steps[steps.size() * k / 4]);
        const std::vector<int> realStatus = runAll(real.size(), [&](size_t i) {
            const fs::path dir = root_ / ("real-" + std::to_string(real[i]));
            fs::create_directories(dir);
            return startDriver(dir, dir / "data", root_ / "run.txt",
                               {"DUNGEON_KILL_AT_FILE_OP=" + std::to_string(real[i])});
        });
        for (size_t i = 0; i < real.size(); ++i) {
            ASSERT_TRUE(WIFSIGNALED(realStatus[i]) && WTERMSIG(realStatus[i]) == SIGKILL) << real[i];
            const fs::path dir = root_ / ("real-" + std::to_string(real[i]));
            const Files kept = recovered(keep / std::to_string(real[i]), root_ / "work");
            EXPECT_EQ(recovered(dir / "data", root_ / "work-real"), kept) << real[i];
        }
    }

    // Plays `script` in its own folder (started from `startData` when given),
    // keeping the save folder as it stood before each file operation in `kept`.
    void keepEachStep(const char* script, const fs::path& kept, int wantStatus, const fs::path& startData = {}) {
        const fs::path cwd = root_ / (std::string("run-") + script);
        if (startData.empty()) {
            fs::create_directories(cwd);
        } else {
            copyFolder(startData, cwd / "data");
        }
        const int status = waitFor(startDriver(cwd, cwd / "data", root_ / script,
                                               {"DUNGEON_KILL_EACH_FILE_OP=" + kept.string()}));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == wantStatus)
            << testing_support::readBytes(cwd / "out.txt");
    }

    fs::path root_;
    Hud* hud_ = nullptr;
};

}  // namespace

TEST_F(SaveKills, EveryKillResumesTheLastCommitOrTheSaveUnderWayWhole) {
    const fs::path keep = root_ / "keep";
    std::vector<int> steps;
    ASSERT_NO_FATAL_FAILURE(runKeepingEveryStep(keep, steps));
    const Commits commits = commitsOf(keep, steps);

    // Every kill, or a sample of them under the sanitizer.
    const int stride = kSanitized ? 5 : 1;
    std::vector<int> sampled;
    for (int n : steps) {
        if ((n - 1) % stride == 0) sampled.push_back(n);
    }
    Tally tally;
    ASSERT_NO_FATAL_FAILURE(recoverEveryKill(keep, sampled, commits, tally));
    EXPECT_EQ(tally.mixed, 0);
    EXPECT_GT(tally.resumedNew, 0);

    int rebuilt = 0;
    int compared = 0;
    const std::vector<Resume> resumes = resumesOf(root_, tally.byCommit);
    ASSERT_NO_FATAL_FAILURE(resumeEachSave(keep, commits, resumes, rebuilt, compared));
    EXPECT_EQ(rebuilt, 0);

    std::vector<int> real;
    ASSERT_NO_FATAL_FAILURE(killTheDriverItself(keep, steps, real));

    std::printf(
        "kill test: %zu file steps, %d kills landed, %d resumed the old save, %d the new one, %d rebuilt, "
        "%d mixed; %zu saves; %d resumed dumps compared with the uncut saves; %zu kills of the driver "
        "itself\n",
        steps.size(), tally.kills, tally.resumedOld, tally.resumedNew, rebuilt, tally.mixed, commits.size(),
        compared, real.size());
}

namespace {

// The town with a saved pouch, one more item carried since, and the quest
// list open on quest 3.
const char* kQuestPrelude =
    "wait 3\n"
    "tap 320 568\n"
    "wait 120\n"
    "press 10\npress 10\npress 10\npress 10\npress 10\n"
    "wait 5\n"
    "give 1100\ngive 1200\nbackground\nforeground\nwait 2\n"
    "give 1500 equip\n"
    "set /hud/uiMode 84\npress 10\npress 6\npress 6\n";

std::vector<int> keptSteps(const fs::path& keep) {
    std::vector<int> steps;
    if (!fs::exists(keep)) return steps;
    for (const auto& e : fs::directory_iterator(keep)) steps.push_back(std::stoi(e.path().filename().string()));
    std::sort(steps.begin(), steps.end());
    return steps;
}

// The steps `keep` has past those of `before` (the two runs are the same up to
// there); every other one under the sanitizers, which run slowly.
std::vector<int> stepsAfter(const fs::path& before, const fs::path& keep) {
    const size_t first = keptSteps(before).size() + 1;
    std::vector<int> steps;
    for (int n : keptSteps(keep)) {
        if (n >= static_cast<int>(first) && (!kSanitized || n % 2 == 0)) steps.push_back(n);
    }
    return steps;
}

// One folder per kept step, named `prefix` and the step, holding that step's data.
std::vector<fs::path> keptFolders(const fs::path& root, const fs::path& keep, const std::vector<int>& steps,
                                  const std::string& prefix) {
    std::vector<fs::path> dirs;
    for (int n : steps) {
        dirs.push_back(root / (prefix + std::to_string(n)));
        copyFolder(keep / std::to_string(n), dirs.back() / "data");
    }
    return dirs;
}

// The pouch a start shows, as "id id ..." (the town's build takes off what is worn).
std::string resumedPouch(const fs::path& cwd) {
    const nlohmann::json state = resumedState(cwd);
    if (!state.is_object() || !state["hud"].is_object()) return "<no dump>";
    std::string out;
    for (const auto& item : state["hud"]["pouch"]) {
        if (!out.empty()) out += " ";
        out += std::to_string(item["itemId"].get<int>());
    }
    return out;
}

}  // namespace

// The quest start writes the pouch to its file on its own, before the quest's
// floor is built, and a quest saves nothing else of the pouch: a kill at any
// step of the start resumes the town with the pouch of the last save or the
// one carried at the start, whole; never an empty pouch, never a part of one.
TEST_F(SaveKills, AKillAtAnyStepOfAQuestStartLeavesThePouchWhole) {
    // The prelude stops on a missed expectation: a script's end would save the run once more.
    writeText(root_ / "prelude.txt", std::string(kQuestPrelude) + "expect /hud/uiMode -1\n");
    writeText(root_ / "quest.txt", std::string(kQuestPrelude) + "press 10\nwait 90\nexpect /hud/dungeonId 70\nquit\n");
    const fs::path before = root_ / "keep-before";
    const fs::path keep = root_ / "keep-quest";
    ASSERT_NO_FATAL_FAILURE(keepEachStep("prelude.txt", before, 3));
    ASSERT_NO_FATAL_FAILURE(keepEachStep("quest.txt", keep, 0));
    // The runs are the same up to the start: its steps are the ones the prelude never took.
    const std::vector<int> steps = stepsAfter(before, keep);
    ASSERT_GE(steps.size(), kSanitized ? 2u : 4u) << "the start writes the pouch and the run's counters";

    std::vector<fs::path> dirs = keptFolders(root_, keep, steps, "quest-kill-");
    dirs.push_back(root_ / "quest-uncut");
    copyFolder(root_ / "run-quest.txt" / "data", dirs.back() / "data");
    const std::vector<int> statuses = runAll(dirs.size(), [&](size_t i) {
        return startDriver(dirs[i], dirs[i] / "data", root_ / "resume.txt", {});
    });
    const std::string saved = "1100 1200";
    const std::string carried = "1100 1200 1500";
    int resumedSaved = 0;
    int resumedCarried = 0;
    for (size_t i = 0; i < dirs.size(); ++i) {
        ASSERT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)
            << dirs[i] << "\n" << testing_support::readBytes(dirs[i] / "out.txt");
        const std::string pouch = resumedPouch(dirs[i]);
        EXPECT_TRUE(pouch == saved || pouch == carried) << dirs[i].filename() << ": the pouch is [" << pouch << "]";
        resumedSaved += pouch == saved ? 1 : 0;
        resumedCarried += pouch == carried ? 1 : 0;
    }
    EXPECT_EQ(resumedPouch(dirs.back()), carried) << "the start left the carried pouch in its file";
    EXPECT_GT(resumedSaved, 0) << "kills before the pouch's write resume the last save";
    std::printf("quest start kill test: %zu file steps resumed, %d with the saved pouch, %d with the carried one\n",
                steps.size(), resumedSaved, resumedCarried);
}

namespace {

// Script lines as one text.
std::string scriptOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Bumps into the town's first storage box and opens its own list.
std::string openBox() {
    return scriptOf(testing_support::resumeLines()) +
           "arrive 5 17 2\npress 2\nturn\nexpect /hud/uiMode 71\npress 10\nexpect /hud/uiMode 29\n";
}

// Every item of a kind in the pouch and the open box, as a start shows them.
int countOf(const nlohmann::json& state, int itemId) {
    int n = 0;
    for (const char* place : {"pouch", "storageBox"}) {
        for (const auto& item : state["hud"][place]) n += item["itemId"].get<int>() == itemId ? 1 : 0;
    }
    return n;
}

}  // namespace

// The box and the pouch are saved together: a kill at any step of taking an
// item out of a town box, or of closing the box, leaves the item in the box or
// in the pouch when the game starts again, never in both and never in neither.
TEST_F(SaveKills, AKillWhileTakingOutOfABoxOrClosingItLeavesTheItemInExactlyOnePlace) {
    writeText(root_ / "stored.txt", scriptOf(testing_support::newGameLines()) +
                                        "give 1100\ngive 1200\narrive 5 17 2\npress 2\nturn\n"
                                        "press 12\npress 10\nexpect /hud/storageBox size 1\npress 12\n"
                                        "expect /hud/uiMode 0\nquit\n");
    // The prefix stops on a missed expectation: a script's end would save the run once more.
    writeText(root_ / "open.txt", openBox() + "expect /hud/uiMode -1\n");
    writeText(root_ / "take.txt", openBox() +
                                      "press 10\nexpect /hud/pouch size 2\npress 12\nexpect /hud/uiMode 0\nquit\n");
    writeText(root_ / "look.txt", openBox() + "dump resume.json\nquit\n");
    const fs::path stored = root_ / "stored";
    fs::create_directories(stored);
    ASSERT_EQ(waitFor(startDriver(stored, stored / "data", root_ / "stored.txt", {})), 0)
        << testing_support::readBytes(stored / "out.txt");

    const fs::path beforeKeep = root_ / "keep-open";
    const fs::path keep = root_ / "keep-take";
    ASSERT_NO_FATAL_FAILURE(keepEachStep("open.txt", beforeKeep, 3, stored / "data"));
    ASSERT_NO_FATAL_FAILURE(keepEachStep("take.txt", keep, 0, stored / "data"));
    // The two runs are the same until the take-out: its steps and the close's come after.
    const std::vector<int> steps = stepsAfter(beforeKeep, keep);
    ASSERT_GE(steps.size(), kSanitized ? 2u : 4u) << "the take-out and the close write the box and the pouch";

    std::vector<fs::path> dirs = keptFolders(root_, keep, steps, "box-kill-");
    const std::vector<int> statuses = runAll(dirs.size(), [&](size_t i) {
        return startDriver(dirs[i], dirs[i] / "data", root_ / "look.txt", {});
    });
    int inTheBox = 0;
    for (size_t i = 0; i < dirs.size(); ++i) {
        ASSERT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)
            << dirs[i] << "\n" << testing_support::readBytes(dirs[i] / "out.txt");
        const nlohmann::json state = resumedState(dirs[i]);
        ASSERT_TRUE(state.is_object()) << dirs[i];
        EXPECT_EQ(countOf(state, 1100), 1) << dirs[i].filename();
        EXPECT_EQ(countOf(state, 1200), 1) << dirs[i].filename();
        inTheBox += state["hud"]["storageBox"].size() == 1 ? 1 : 0;
    }
    EXPECT_GT(inTheBox, 0) << "kills before the take-out's save find the item still in the box";
    EXPECT_LT(inTheBox, static_cast<int>(dirs.size())) << "kills after it find the item in the pouch";
}

namespace {

// The entries of a geometry file in a data folder, whatever the slot's prefix.
std::vector<std::string> geometryEntries(const fs::path& data, const std::string& fileKey) {
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        if (name.size() <= fileKey.size() || name.compare(name.size() - fileKey.size(), fileKey.size(), fileKey) != 0)
            continue;
        const engine::ValueMap map = engine::FileUtils::getInstance().getValueMapFromFile(e.path().string());
        std::vector<std::string> out(map.size());
        for (const auto& [index, value] : map) {
            const size_t i = static_cast<size_t>(std::stoul(index));
            if (i < out.size()) out[i] = value.asString();
        }
        return out;
    }
    return {};
}

}  // namespace

// The big room saves the floor's new geometry and the run together: a kill at
// any step of it resumes the old floor or the big room, whole; never the one
// room on the old floor's corridors and exits.
TEST_F(SaveKills, AKillWhileTheBigRoomIsSavedResumesTheOldFloorOrTheBigRoomWhole) {
    const std::string prelude = scriptOf(testing_support::newGameLines()) +
                                "floor 1 1\nwait 5\nempty-pouch\ngive 1328\nexpect /hud/fixedMapType 0\n";
    writeText(root_ / "before.txt", prelude + "expect /hud/uiMode -1\n");
    writeText(root_ / "read.txt", prelude + "press 12\npress 10\npress 10\nturn\nexpect /play/roomStates size 1\nquit\n");
    const fs::path beforeKeep = root_ / "keep-before";
    const fs::path keep = root_ / "keep-read";
    ASSERT_NO_FATAL_FAILURE(keepEachStep("before.txt", beforeKeep, 3));
    ASSERT_NO_FATAL_FAILURE(keepEachStep("read.txt", keep, 0));
    const size_t oldRooms = geometryEntries(root_ / "run-before.txt" / "data", "44FkqS1TEoFk47tu3fw6").size();
    ASSERT_GT(oldRooms, 1u);
    const std::vector<int> steps = stepsAfter(beforeKeep, keep);
    ASSERT_GE(steps.size(), kSanitized ? 2u : 4u) << "the big room writes its lists and the run";

    std::vector<fs::path> dirs = keptFolders(root_, keep, steps, "room-kill-");
    const std::vector<int> statuses = runAll(dirs.size(), [&](size_t i) {
        return startDriver(dirs[i], dirs[i] / "data", root_ / "resume.txt", {});
    });
    int bigRooms = 0;
    for (size_t i = 0; i < dirs.size(); ++i) {
        ASSERT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)
            << dirs[i] << "\n" << testing_support::readBytes(dirs[i] / "out.txt");
        const nlohmann::json state = resumedState(dirs[i]);
        ASSERT_TRUE(state.is_object()) << dirs[i];
        EXPECT_EQ(state["hud"]["floorNumber"], -1) << dirs[i].filename() << ": the first floor down";
        const fs::path data = dirs[i] / "data";
        const std::vector<std::string> rooms = geometryEntries(data, "44FkqS1TEoFk47tu3fw6");
        const size_t states = state["play"]["roomStates"].size();
        if (rooms.size() == 1) {
            ++bigRooms;
            EXPECT_EQ(rooms[0], "4,4,55,33") << dirs[i].filename();
            EXPECT_EQ(states, 1u) << dirs[i].filename();
            EXPECT_EQ(geometryEntries(data, "kynWu8RQE6FrameeRBj6").size(), 1u) << dirs[i].filename();
            EXPECT_TRUE(geometryEntries(data, "QPU2F86BS8611gZXz2vM").empty()) << dirs[i].filename();
            EXPECT_TRUE(geometryEntries(data, "RcSNpOrhv4VliG3f7ArO").empty()) << dirs[i].filename();
        } else {
            EXPECT_EQ(rooms.size(), oldRooms) << dirs[i].filename();
            EXPECT_EQ(states, oldRooms) << dirs[i].filename();
        }
    }
    EXPECT_GT(bigRooms, 0) << "kills after the big room's save resume it";
    EXPECT_LT(bigRooms, static_cast<int>(dirs.size())) << "kills before it resume the old floor";
    std::printf("big room kill test: %zu file steps resumed, %d with the big room, %zu with the old floor\n",
                dirs.size(), bigRooms, dirs.size() - static_cast<size_t>(bigRooms));
}
