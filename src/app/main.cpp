// The desktop entry point: a window, or a headless scripted run.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/AppDelegate.h"
#include "app/Driver.h"
#include "app/FileKillSwitch.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SdlShell.h"

int main(int argc, char** argv) {
    app::LaunchOptions options;
    std::string error;
    if (!app::parseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "dungeon: %s\n", error.c_str());
        std::fprintf(stderr, "dungeon: --help lists the options\n");
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    // A window that nobody can see would run on unnoticed: say so before anything starts.
    if (!options.headless) {
        if (std::string reason; !engine::displayAvailable(reason)) {
            std::fprintf(stderr, "dungeon: %s; add --headless to run without a window\n", reason.c_str());
            return 1;
        }
    }
    app::configure(options);
    app::armFileKillSwitch();
    // A game that could never be saved is not worth starting.
    if (!app::prepareDataDir(engine::FileUtils::getInstance().getWritablePath(), error)) {
        std::fprintf(stderr, "dungeon: %s\n", error.c_str());
        return 1;
    }
    AppDelegate delegate;
    int status = 0;
    if (!options.headless) {
        status = engine::runDesktopShell(delegate);
    } else {
        delegate.applicationDidFinishLaunching();
        if (options.script.empty()) {
            app::ScriptRunner::stepFrames(1);
        } else if (std::ifstream script(options.script); !script) {
            std::fprintf(stderr, "dungeon: cannot read script %s\n", options.script.c_str());
            status = 2;
        } else {
            app::ScriptRunner runner(delegate);
            status = runner.run(script, error);
            if (status != 0) std::fprintf(stderr, "dungeon: %s: %s\n", options.script.c_str(), error.c_str());
        }
    }
    // Ends the running scene while the engine's registries are all alive.
    engine::Director::getInstance().reset();
    return status;
}
