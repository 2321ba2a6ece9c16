/*
 * Counts the game's file steps in its writable folder and either dies at a chosen one or records
 * what a death at each would leave. armFileKillSwitch reads the settings and installs onFileStep
 * as a FileUtils hook only if one is set; keepFolder then makes the snapshots.
 */
#include "app/FileKillSwitch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// 0 means no kill; steps count from 1.
long long gKillAt = 0;
long long gStep = 0;
std::string gKeepDir;

// The second test accepts the folder itself, named without its closing slash.
bool inDataFolder(const std::string& path) {
    const std::string& folder = engine::FileUtils::getInstance().getWritablePath();
    return path.compare(0, folder.size(), folder) == 0 ||
           path + "/" == folder;
}

// The folder as a killed process leaves it. A file the game replaces gets a
// new inode, so a hard link keeps the old bytes; only a temporary file is
// still being written and must be copied.
void keepFolder(const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    const fs::path from = engine::FileUtils::getInstance().getWritablePath();
    for (const auto& e : fs::directory_iterator(from, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const fs::path target = to / e.path().filename();
        const bool temp = e.path().filename().string().find(engine::FileUtils::kTempMark) != std::string::npos;
        if (temp) {
            fs::copy_file(e.path(), target, ec);
        } else {
            fs::create_hard_link(e.path(), target, ec);
        }
        if (ec) std::fprintf(stderr, "dungeon: cannot keep %s: %s\n", e.path().c_str(), ec.message().c_str());
    }
}

void onFileStep(const char*, const std::string& path) {
    if (!inDataFolder(path)) return;
    ++gStep;
    if (gKillAt > 0 && gStep == gKillAt) ::raise(SIGKILL);
    if (gKeepDir.empty()) return;
    // The child dies at once and the parent waits for it, so the snapshot is taken after a real
    // SIGKILL. Any other outcome ends the run with status 3.
    const pid_t child = ::fork();
    if (child == 0) ::raise(SIGKILL);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        std::fprintf(stderr, "dungeon: the kill at step %lld did not land\n", gStep);
        std::_Exit(3);
    }
    keepFolder(fs::path(gKeepDir) / std::to_string(gStep));
}

}  // namespace

void armFileKillSwitch() {
    // Text that is not a number reads as 0, which leaves the kill off.
    if (const char* at = std::getenv("DUNGEON_KILL_AT_FILE_OP")) gKillAt = std::atoll(at);
    if (const char* keep = std::getenv("DUNGEON_KILL_EACH_FILE_OP")) gKeepDir = keep;
    if (gKillAt > 0 || !gKeepDir.empty()) engine::FileUtils::setOperationHook(onFileStep);
}

}  // namespace app
