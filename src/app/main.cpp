// The desktop entry point: a window, or a headless scripted run.
#include <cstdio>
#include <fstream>

#include "app/AppDelegate.h"
#include "app/Driver.h"
#include "engine/SdlShell.h"

int main(int argc, char** argv) {
    app::LaunchOptions options;
    std::string error;
    if (!app::parseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "dungeon: %s\n", error.c_str());
        return 2;
    }
    app::configure(options);
    AppDelegate delegate;
    if (!options.headless) return engine::runDesktopShell(delegate);

    delegate.applicationDidFinishLaunching();
    if (options.script.empty()) {
        app::ScriptRunner::stepFrames(1);
        return 0;
    }
    std::ifstream script(options.script);
    if (!script) {
        std::fprintf(stderr, "dungeon: cannot read script %s\n", options.script.c_str());
        return 2;
    }
    app::ScriptRunner runner(delegate);
    int status = runner.run(script, error);
    if (status != 0) std::fprintf(stderr, "dungeon: %s: %s\n", options.script.c_str(), error.c_str());
    return status;
}
