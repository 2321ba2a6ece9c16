/*
 * Runs the game in a desktop window: it opens SDL, launches the application, then loops over
 * events, due frames and sleep until the window closes or a stop is requested. Mouse input is
 * mapped to design points and queued on the director; frames come back as the renderer's canvas,
 * which is uploaded to a streaming texture. Drawing and input share canvasRect, so a click lands
 * on what is shown under it. A picture is presented only if its bytes differ from the last one
 * shown. Shutdown order matters: message box handler and mixer go before SDL.
 */
#include "engine/SdlShell.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"

namespace engine {

namespace {

// Where the canvas lands in a window of w x h: whole, at its own shape.
SDL_Rect canvasRect(int w, int h) {
    // The smaller of the two ratios fits both sides; the spare space is split evenly into bars by
    // the centring below.
    double scale = std::min(static_cast<double>(w) / kDesignWidth, static_cast<double>(h) / kDesignHeight);
    int cw = static_cast<int>(kDesignWidth * scale);
    int ch = static_cast<int>(kDesignHeight * scale);
    return SDL_Rect{(w - cw) / 2, (h - ch) / 2, cw, ch};
}

}  // namespace

// Maps a window position to design space, whose origin is at the bottom left, hence the flipped v.
// A point in the bars still gets coordinates, outside the design area, along with a false result;
// only an empty canvas rectangle leaves dx and dy untouched.
bool windowToDesign(int windowWidth, int windowHeight, float wx, float wy, float& dx, float& dy) {
    SDL_Rect r = canvasRect(windowWidth, windowHeight);
    if (r.w <= 0 || r.h <= 0) return false;
    float u = (wx - static_cast<float>(r.x)) / static_cast<float>(r.w);
    float v = (wy - static_cast<float>(r.y)) / static_cast<float>(r.h);
    dx = u * kDesignWidth;
    dy = (1.0f - v) * kDesignHeight;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// Picks a height and derives the width from it, so the window has the design's shape up to
// rounding. The limits apply in turn: 90% of the usable height, the design height, then the height
// whose width fills 95% of the usable width. The floor of a quarter of the design height comes
// last and wins over them on a tiny display.
WindowSize windowSizeFor(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {450, 800};
    // A tenth of the height for the title bar and the panels around it.
    double height = std::min(usableHeight * 0.9, static_cast<double>(kDesignHeight));
    height = std::min(height, usableWidth * 0.95 * kDesignHeight / kDesignWidth);
    height = std::max(height, kDesignHeight / 4.0);
    const int h = static_cast<int>(height);
    return {static_cast<int>(std::lround(h * static_cast<double>(kDesignWidth) / kDesignHeight)), h};
}

// Rounds up to whole milliseconds: 5,200,000 ticks at 1,000,000,000 a second is 5.2 ms and gives
// 6. A frame already due gives 0.
int frameSleepMillis(double ticksUntilDue, double ticksPerSecond) {
    // Written as negated comparisons so that NaN also ends here, along with zero and negative
    // values.
    if (!(ticksUntilDue > 0) || !(ticksPerSecond > 0)) return 0;
    return static_cast<int>(std::ceil(ticksUntilDue * 1000.0 / ticksPerSecond));
}

// Keeps its own copy of the last picture, so the caller may reuse its buffer. The sizes are
// compared before memcmp, which would otherwise read past the shorter one. While valid_ is false,
// even identical bytes count as a change.
bool ShownPicture::change(const uint8_t* bytes, size_t size) {
    if (valid_ && bytes_.size() == size && std::memcmp(bytes_.data(), bytes, size) == 0) return false;
    bytes_.assign(bytes, bytes + size);
    valid_ = true;
    return true;
}

// A variable that is set but empty counts as unset. The reason is written only on failure.
bool displayAvailable(std::string& reason) {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // An explicit driver (dummy, offscreen, kmsdrm ...) is the user's choice.
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    reason = "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
}

// Refuses a driver that shows nothing on screen unless it was asked for by name, since the game
// would otherwise run unseen.
bool driverShowsAWindow(const std::string& driver, const char* requested, std::string& reason) {
    if (requested && *requested) return true;
    if (driver != "offscreen" && driver != "dummy") return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string where;
    // Names the displays that were set, joined when there are two, for example "DISPLAY=:0 or
    // WAYLAND_DISPLAY=wayland-0".
    if (display && *display) where += std::string("DISPLAY=") + display;
    if (wayland && *wayland) where += std::string(where.empty() ? "" : " or ") + "WAYLAND_DISPLAY=" + wayland;
    reason = "cannot open the window: no display answers at " + (where.empty() ? std::string("the display") : where);
    return false;
}

namespace {

// The window, its renderer and the streaming texture the canvas goes through.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

// SDL up and the window open; false (with SDL shut again) when any of it fails.
bool openWindow(const ShellOptions& options, Window& out, std::string& error) {
    // The caller's handlers stop the game; SDL's own would only stand in for them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // The driver can only be judged after SDL_Init has chosen one, so a refusal has to shut SDL
    // down again.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverShowsAWindow(driver ? driver : "", std::getenv("SDL_VIDEODRIVER"), error)) {
        SDL_Quit();
        return false;
    }
    WindowSize size{options.windowWidth, options.windowHeight};
    // Either side missing discards both, and the size is worked out from the display instead.
    if (size.width <= 0 || size.height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        // A failed query is reset to zeros, which makes windowSizeFor return its fixed fallback
        // size.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
        size = windowSizeFor(usable.w, usable.h);
    }
    SDL_Window* window = SDL_CreateWindow("dungeon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, 0);
    // Software rendering is the second try, for machines where the default renderer cannot be
    // created.
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A, the canvas' own layout, so no conversion is needed before upload.
    SDL_Texture* texture = sdlRenderer ? SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ABGR8888,
                                                           SDL_TEXTUREACCESS_STREAMING, kDesignWidth, kDesignHeight)
                                       : nullptr;
    // One test covers both failures, as the texture stays null without a renderer. The error text
    // is read before the cleanup calls, which could replace it.
    if (!texture) {
        error = std::string("cannot create the window's canvas: ") + SDL_GetError();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return false;
    }
    out = Window{window, sdlRenderer, texture};
    return true;
}

// Reverse order of creation: destroying the renderer also frees its textures, so the texture must
// go first.
void closeWindow(const Window& w) {
    SDL_DestroyTexture(w.texture);
    SDL_DestroyRenderer(w.renderer);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
}

void present(const Window& win, const Image& canvas) {
    SDL_UpdateTexture(win.texture, nullptr, canvas.data(), static_cast<int>(canvas.stride()));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(win.renderer, &w, &h);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(win.window, &ww, &wh);
    SDL_Rect r = canvasRect(ww, wh);
    // High-density displays: the output is larger than the window.
    if (ww > 0 && wh > 0 && (w != ww || h != wh)) {
        // The rectangle was computed in window units, but the renderer draws in output pixels. For
        // a 450 x 800 window with a 900 x 1600 output, each value doubles.
        r = SDL_Rect{r.x * w / ww, r.y * h / wh, r.w * w / ww, r.h * h / wh};
    }
    // Black fills the bars around the canvas, and clearing is needed each time because the back
    // buffer's contents are not kept after a present.
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    SDL_RenderCopy(win.renderer, win.texture, nullptr, &r);
    SDL_RenderPresent(win.renderer);
}

// The running game in its window: events in, frames out on a fixed tick.
class Shell {
public:
    // due_ starts at the current time, so the first frame runs without waiting.
    Shell(Application& app, const Window& window)
        : app_(app),
          window_(window),
          director_(Director::getInstance()),
          frequency_(SDL_GetPerformanceFrequency()),
          ticksPerFrame_(static_cast<double>(frequency_) / 60.0),
          due_(static_cast<double>(SDL_GetPerformanceCounter())) {}

    // Polls every waiting event; false once the window is closed.
    bool handleEvents() {
        bool quit = false;
        SDL_Event e;
        // The queue is drained even after a quit event, so events behind it are still handled.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit = true;
            else handle(e);
        }
        return !quit;
    }

    // Fixed tick: run as many frames as are due (at most a few, so a stall
    // does not fast-forward the game), then show the last one.
    void runDueFrames() {
        double now = static_cast<double>(SDL_GetPerformanceCounter());
        int ran = 0;
        // due_ advances by whole frames rather than from now, which keeps the tick steady: 2.5
        // frames late runs 3 and leaves the next one half a frame away.
        while (now >= due_ && ran < 4) {
            director_.mainLoop(false);
            due_ += ticksPerFrame_;
            ++ran;
        }
        // Still behind after four frames: the rest are dropped. Ten frames late runs 4, and the
        // next is due one frame from now.
        if (now >= due_) due_ = now + ticksPerFrame_;
        // In the background the game still ticks, but nothing is drawn or presented.
        if (ran > 0 && !background_) {
            // Nothing in the tree changed since the frame shown: drawing would repeat it.
            if (shown_.valid() && sceneRevision() == drawnRevision_) return;
            director_.drawScene();
            // Read after drawing, so a revision bump made by drawScene itself does not cause
            // another draw.
            drawnRevision_ = sceneRevision();
            const Image& canvas = director_.getRenderer().canvas();
            const size_t bytes = canvas.stride() * static_cast<size_t>(canvas.height());
            // A changed tree can still give the same picture; then the upload and present are
            // skipped.
            if (shown_.change(canvas.data(), bytes)) present(window_, canvas);
        }
    }

    // Sleep until the next frame is due; rounding up means the loop never
    // wakes a moment early only to spin until then. Input waits in SDL's
    // queue meanwhile, at most one frame.
    void sleepUntilDue() const {
        int sleep = frameSleepMillis(due_ - static_cast<double>(SDL_GetPerformanceCounter()),
                                     static_cast<double>(frequency_));
        if (sleep > 0) SDL_Delay(static_cast<Uint32>(sleep));
    }

    bool inBackground() const { return background_; }

private:
    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_WINDOWEVENT:
                // Exposed, resized, restored ...: the window's picture may be gone.
                shown_.forget();
                // The background_ tests pair the callbacks: repeated minimise events, or the first
                // shown event at startup, do not notify the application again.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background_) {
                    background_ = true;
                    app_.applicationDidEnterBackground();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                           background_) {
                    background_ = false;
                    app_.applicationWillEnterForeground();
                    // Taken after the callback, so the time it used is not owed as late frames.
                    due_ = static_cast<double>(SDL_GetPerformanceCounter());
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vec2 p;
                    // A touch can begin only on the canvas; a press on the bars is ignored.
                    if (toDesign(e.button.x, e.button.y, p)) {
                        mouseDown_ = true;
                        director_.queueTouch(Director::TouchPhase::Began, 0, p);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) {
                    Vec2 p;
                    // The result is ignored on purpose: a drag that began on the canvas is
                    // followed beyond its edge, so p may lie outside the design area.
                    toDesign(e.motion.x, e.motion.y, p);
                    director_.queueTouch(Director::TouchPhase::Moved, 0, p);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // Without the mouseDown_ test, releasing a press that began on the bars would
                // queue an Ended with no Began.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    Vec2 p;
                    toDesign(e.button.x, e.button.y, p);
                    mouseDown_ = false;
                    director_.queueTouch(Director::TouchPhase::Ended, 0, p);
                }
                break;
            default: break;
        }
    }

    bool toDesign(int x, int y, Vec2& out) const {
        int w = 0, h = 0;
        // Mouse events come in window units, so this asks for the window size, not the output size
        // that present scales to.
        SDL_GetWindowSize(window_.window, &w, &h);
        float dx = 0, dy = 0;
        bool inside = windowToDesign(w, h, static_cast<float>(x), static_cast<float>(y), dx, dy);
        out = Vec2(dx, dy);
        return inside;
    }

    Application& app_;
    Window window_;
    Director& director_;
    // Must stay declared before ticksPerFrame_, whose initialiser reads it: members are
    // initialised in declaration order.
    const Uint64 frequency_;
    const double ticksPerFrame_;
    double due_;
    bool background_ = false;
    bool mouseDown_ = false;
    ShownPicture shown_;
    unsigned long long drawnRevision_ = 0;
};

}  // namespace

// Returns 1, with error filled in, when no window could be opened, and 0 once the shell has run
// and closed.
int runDesktopShell(Application& app, std::string& error, const ShellOptions& options) {
    if (!displayAvailable(error)) return 1;
    Window window;
    if (!openWindow(options, window, error)) return 1;
    // The handler holds the raw window pointer, so it must be cleared before the window is
    // destroyed.
    setMessageBoxHandler([w = window.window](const std::string& message, const std::string& title) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), w);
    });
    AudioEngine::getInstance().useSdlMixer();
    app.initGLContextAttrs();
    bool quit = false;
    if (!app.applicationDidFinishLaunching()) {
        logError("shell", "the game did not launch");
        quit = true;
    }

    Shell shell(app, window);
    // stopRequested may be empty, and calling an empty std::function throws, so it is tested
    // first.
    const auto stopped = [&options] { return options.stopRequested && options.stopRequested(); };
    // A failed launch skips the loop but still goes through the full shutdown below.
    while (!quit && !stopped() && shell.handleEvents()) {
        shell.runDueFrames();
        shell.sleepUntilDue();
    }

    // Closing counts as going to the background, unless the application was already told so when
    // minimised.
    if (!shell.inBackground()) app.applicationDidEnterBackground();
    setMessageBoxHandler(nullptr);
    // The mixer closes before SDL does, not from a static destructor afterwards.
    AudioEngine::getInstance().useNullBackend();
    closeWindow(window);
    return 0;
}

}  // namespace engine
