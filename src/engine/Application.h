#pragma once
// The application object the shell drives: launch, background, foreground.
// The game derives from it; the desktop shell and the headless driver call it.

#include <string>

#include "engine/Director.h"

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// The render window as the game sees it: a name, a frame and the design resolution.
class RenderWindow : public Ref {
public:
    static RenderWindow* createWithRect(const std::string& name, const Rect& rect, float frameZoom);
    const std::string& getName() const { return name_; }
    const Rect& getFrame() const { return frame_; }
    float getFrameZoom() const { return zoom_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();

private:
    RenderWindow() = default;
    std::string name_;
    Rect frame_;
    float zoom_ = 1.0f;
    Size design_{kDesignWidth, kDesignHeight};
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// Render-window and projection settings kept by the director's side of the engine.
RenderWindow* getRenderWindow();
void setRenderWindow(RenderWindow* window);
void setProjection2D();
void setDepthTest(bool on);

}  // namespace engine
