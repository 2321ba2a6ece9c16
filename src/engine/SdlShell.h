#pragma once
// The desktop shell: shows the canvas in an SDL window scaled by the
// resolution policy, ticks the frame loop at 60 frames a second whatever the
// display's refresh rate, and turns the mouse into touch 0. Minimising the
// window sends the app to the background; restoring it brings it back;
// closing it (or a stop the caller notes) sends it to the background and
// ends the loop.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Application;

struct ShellOptions {
    // The window's size in screen points; 0 x 0: canvas-shaped and as large as
    // fits the screen (windowSizeFor).
    int windowWidth = 0;
    int windowHeight = 0;
    // Asked once a frame: true closes the window as its close button does.
    bool (*stopRequested)() = nullptr;
};

struct WindowSize {
    int width;
    int height;
};
// A window of the canvas's shape for a screen whose usable area is w x h:
// as tall as fits with room for the desktop's frame, never above the canvas's
// own size, never below a quarter of it; 450 x 800 when the screen is unknown.
WindowSize windowSizeFor(int usableWidth, int usableHeight);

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
// of the given size. The window stands in for a phone's screen of the
// canvas's own shape, which both resolution policies fill alike: a window of
// another shape shows the canvas whole with black bands. False when the point
// lies in a band.
bool windowToDesign(int windowWidth, int windowHeight, float wx, float wy, float& dx, float& dy);

}  // namespace engine
