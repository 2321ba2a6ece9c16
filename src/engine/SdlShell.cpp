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

// Where the canvas lands in a window of w x h.
SDL_Rect canvasRect(int w, int h) {
    if (Director::getInstance().getResolutionPolicy() == ResolutionPolicy::ExactFit) return SDL_Rect{0, 0, w, h};
    double scale = std::min(static_cast<double>(w) / kDesignWidth, static_cast<double>(h) / kDesignHeight);
    int cw = static_cast<int>(kDesignWidth * scale);
    int ch = static_cast<int>(kDesignHeight * scale);
    return SDL_Rect{(w - cw) / 2, (h - ch) / 2, cw, ch};
}

}  // namespace

bool windowToDesign(int windowWidth, int windowHeight, float wx, float wy, float& dx, float& dy) {
    SDL_Rect r = canvasRect(windowWidth, windowHeight);
    if (r.w <= 0 || r.h <= 0) return false;
    float u = (wx - static_cast<float>(r.x)) / static_cast<float>(r.w);
    float v = (wy - static_cast<float>(r.y)) / static_cast<float>(r.h);
    dx = u * kDesignWidth;
    dy = (1.0f - v) * kDesignHeight;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

int frameSleepMillis(double ticksUntilDue, double ticksPerSecond) {
    if (!(ticksUntilDue > 0) || !(ticksPerSecond > 0)) return 0;
    return static_cast<int>(std::ceil(ticksUntilDue * 1000.0 / ticksPerSecond));
}

bool ShownPicture::change(const uint8_t* bytes, size_t size) {
    if (valid_ && bytes_.size() == size && std::memcmp(bytes_.data(), bytes, size) == 0) return false;
    bytes_.assign(bytes, bytes + size);
    valid_ = true;
    return true;
}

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

int runDesktopShell(Application& app, const ShellOptions& options) {
    if (std::string reason; !displayAvailable(reason)) {
        logError("shell", reason);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        logError("shell", std::string("cannot open the window: ") + SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("dungeon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.windowWidth, options.windowHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        logError("shell", std::string("cannot create the window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, 0);
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = sdlRenderer ? SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ABGR8888,
                                                           SDL_TEXTUREACCESS_STREAMING, kDesignWidth, kDesignHeight)
                                       : nullptr;
    if (!texture) {
        logError("shell", std::string("cannot create the canvas texture: ") + SDL_GetError());
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    bool quit = false;
    setMessageBoxHandler([window](const std::string& message, const std::string& title) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window);
    });
    AudioEngine::getInstance().useSdlMixer();
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        logError("shell", "the game did not launch");
        quit = true;
    }

    Director& director = Director::getInstance();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const double ticksPerFrame = static_cast<double>(frequency) / 60.0;
    double due = static_cast<double>(SDL_GetPerformanceCounter());
    bool background = false;
    bool mouseDown = false;

    ShownPicture shown;
    auto present = [&](const Image& canvas) {
        SDL_UpdateTexture(texture, nullptr, canvas.data(), static_cast<int>(canvas.stride()));
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_Rect r = canvasRect(ww, wh);
        // High-density displays: the output is larger than the window.
        if (ww > 0 && wh > 0 && (w != ww || h != wh)) {
            r = SDL_Rect{r.x * w / ww, r.y * h / wh, r.w * w / ww, r.h * h / wh};
        }
        SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer);
        SDL_RenderCopy(sdlRenderer, texture, nullptr, &r);
        SDL_RenderPresent(sdlRenderer);
    };

    auto toDesign = [window](int x, int y, Vec2& out) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        float dx = 0, dy = 0;
        bool inside = windowToDesign(w, h, static_cast<float>(x), static_cast<float>(y), dx, dy);
        out = Vec2(dx, dy);
        return inside;
    };

    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    // Exposed, resized, restored ...: the window's picture may be gone.
                    shown.forget();
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background) {
                        background = true;
                        app.applicationDidEnterBackground();
                    } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                e.window.event == SDL_WINDOWEVENT_SHOWN) && background) {
                        background = false;
                        app.applicationWillEnterForeground();
                        due = static_cast<double>(SDL_GetPerformanceCounter());
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        Vec2 p;
                        if (toDesign(e.button.x, e.button.y, p)) {
                            mouseDown = true;
                            director.queueTouch(Director::TouchPhase::Began, 0, p);
                        }
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown) {
                        Vec2 p;
                        toDesign(e.motion.x, e.motion.y, p);
                        director.queueTouch(Director::TouchPhase::Moved, 0, p);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        Vec2 p;
                        toDesign(e.button.x, e.button.y, p);
                        mouseDown = false;
                        director.queueTouch(Director::TouchPhase::Ended, 0, p);
                    }
                    break;
                default: break;
            }
        }
        if (quit) break;

        // Fixed tick: run as many frames as are due (at most a few, so a stall
        // does not fast-forward the game), then show the last one.
        double now = static_cast<double>(SDL_GetPerformanceCounter());
        int ran = 0;
        while (now >= due && ran < 4) {
            director.mainLoop(false);
            due += ticksPerFrame;
            ++ran;
        }
        if (now >= due) due = now + ticksPerFrame;
        if (ran > 0 && !background) {
            director.drawScene();
            const Image& canvas = director.getRenderer().canvas();
            const size_t bytes = canvas.stride() * static_cast<size_t>(canvas.height());
            if (shown.change(canvas.data(), bytes)) present(canvas);
        }
        // Sleep until the next frame is due; rounding up means the loop never
        // wakes a moment early only to spin until then. Input waits in SDL's
        // queue meanwhile, at most one frame.
        int sleep = frameSleepMillis(due - static_cast<double>(SDL_GetPerformanceCounter()),
                                     static_cast<double>(frequency));
        if (sleep > 0) SDL_Delay(static_cast<Uint32>(sleep));
    }

    if (!background) app.applicationDidEnterBackground();
    setMessageBoxHandler(nullptr);
    // The mixer closes before SDL does, not from a static destructor afterwards.
    AudioEngine::getInstance().useNullBackend();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace engine
