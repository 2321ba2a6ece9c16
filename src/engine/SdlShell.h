#pragma once
// The desktop shell: shows the canvas in an SDL window scaled by the
// resolution policy, ticks the frame loop at 60 frames a second whatever the
// display's refresh rate, and turns the mouse into touch 0. Minimising the
// window sends the app to the background; restoring it brings it back;
// closing it sends it to the background and ends the loop.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// False, with the reason, when SDL came up on a driver that shows nothing
// (it falls back to "offscreen" or "dummy" when no display answers) although
// the user did not ask for one with SDL_VIDEODRIVER.
bool driverShowsAWindow(const std::string& driver, const char* requested, std::string& reason);

// Runs until the window is closed; returns the process exit status: 0, or 1
// with the reason in `error` when the window could not be opened.
int runDesktopShell(Application& app, std::string& error, const ShellOptions& options = {});

// Milliseconds to sleep until a frame due `ticksUntilDue` ticks from now,
// rounded up so the loop never wakes early only to spin; 0 when it is due.
int frameSleepMillis(double ticksUntilDue, double ticksPerSecond);

// The picture the window shows now: an idle screen draws the same picture
// frame after frame, and only a changed one (or one the window lost, after an
// expose or resize) needs to go to the window.
class ShownPicture {
public:
    // True, and remembers the picture, when it differs from the one shown.
    bool change(const uint8_t* bytes, size_t size);
    // The window lost its picture: the next one goes out whatever it holds.
    void forget() { valid_ = false; }
    bool valid() const { return valid_; }

private:
    std::vector<uint8_t> bytes_;
    bool valid_ = false;
};

// Maps a window point to design coordinates (origin bottom left) for a window
// of the given size under the current resolution policy. False when the point
// lies in a letterbox band.
bool windowToDesign(int windowWidth, int windowHeight, float wx, float wy, float& dx, float& dy);

}  // namespace engine
