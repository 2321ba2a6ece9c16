// The desktop entry point: a window, or a headless scripted run.
#include <cstdio>
#include <filesystem>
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
    // Without its pack the game shows raw keys on black frames: name what is missing instead.
    if (!app::checkAssetPack(options.assetDir.empty() ? app::defaultAssetDir() : options.assetDir, error)) {
        std::fprintf(stderr, "dungeon: %s\n", error.c_str());
        return 1;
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
    app::catchStopSignals();
    if (!options.headless) {
        engine::ShellOptions shell;
        shell.stopRequested = [] { return app::stopSignal() != 0; };
        status = engine::runDesktopShell(delegate, error, shell);
        if (status != 0) {
            std::fprintf(stderr, "dungeon: %s; add --headless to run without a window\n", error.c_str());
        } else if (app::stopSignal()) {
            // Closed as by its button, the run saved.
            std::fprintf(stderr, "dungeon: stopped by %s; the run was saved\n", app::stopSignalName(app::stopSignal()));
            status = 128 + app::stopSignal();
        }
    } else {
        delegate.applicationDidFinishLaunching();
        if (std::ifstream script(options.script); !script) {
            std::fprintf(stderr, "dungeon: cannot read script %s\n", options.script.c_str());
            status = 2;
        } else {
            app::ScriptRunner runner(delegate);
            std::error_code ec;
            if (!options.outDir.empty()) std::filesystem::create_directories(options.outDir, ec);
            runner.setPaths(options.outDir, std::filesystem::path(options.script).parent_path().string());
            status = runner.run(script, error);
            if (app::stopSignal()) {
                // As a closed window: the run is saved before the process ends.
                runner.close();
                std::fprintf(stderr, "dungeon: %s: %s; the run was saved\n", options.script.c_str(), error.c_str());
            } else if (status == 0) {
                // The script's end or its quit closes the game as the window's button does.
                runner.close();
            } else {
                std::fprintf(stderr, "dungeon: %s: %s\n", options.script.c_str(), error.c_str());
            }
        }
    }
    // Ends the running scene while the engine's registries are all alive.
    engine::Director::getInstance().reset();
    return status;
}
