#pragma once
// The desktop shell: shows the canvas in an SDL window scaled by the
// resolution policy, ticks the frame loop at 60 frames a second whatever the
// display's refresh rate, and turns the mouse into touch 0. Minimising the
// window sends the app to the background; restoring it brings it back;
// closing it sends it to the background and ends the loop.

#include <string>

namespace engine {

class Application;

struct ShellOptions {
    // A phone-shaped window that fits a desktop screen.
    int windowWidth = 450;
    int windowHeight = 800;
};

// False, with the reason, when no window could be shown: neither DISPLAY nor
// WAYLAND_DISPLAY is set and SDL_VIDEODRIVER does not choose a driver.
bool displayAvailable(std::string& reason);

// Runs until the window is closed; returns the process exit status.
int runDesktopShell(Application& app, const ShellOptions& options = {});

// Maps a window point to design coordinates (origin bottom left) for a window
// of the given size under the current resolution policy. False when the point
// lies in a letterbox band.
bool windowToDesign(int windowWidth, int windowHeight, float wx, float wy, float& dx, float& dy);

}  // namespace engine
