/*
 * Holds the current application, the render window and the GL attributes in file-level variables
 * for the rest of the engine to reach. createWithRect returns an autoreleased window, so it must
 * be retained, as setRenderWindow does, to outlive the next clearing of the pool.
 */
#include "engine/Application.h"

namespace engine {

namespace {
Application* gApplication = nullptr;
GLContextAttrs gAttrs;
RefPtr<RenderWindow> gWindow;
}  // namespace

RenderWindow* RenderWindow::createWithRect(const std::string& name, const Rect& rect, float frameZoom) {
    auto* w = new RenderWindow();
    w->name_ = name;
    w->frame_ = rect;
    w->zoom_ = frameZoom;
    w->autorelease();
    return w;
}

void RenderWindow::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = Size(width, height);
    Director::getInstance().setResolutionPolicy(policy);
}

void RenderWindow::setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }
const GLContextAttrs& RenderWindow::getGLContextAttrs() { return gAttrs; }

Application::Application() { gApplication = this; }
Application::~Application() {
    // A newer Application may have taken the pointer over, and destroying the older one must not
    // clear it.
    if (gApplication == this) gApplication = nullptr;
}
Application* Application::getInstance() { return gApplication; }

RenderWindow* getRenderWindow() { return gWindow.get(); }
void setRenderWindow(RenderWindow* window) { gWindow = window; }
void setProjection2D() {}
void setDepthTest(bool) {}

}  // namespace engine
