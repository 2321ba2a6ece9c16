#include "app/AppDelegate.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "platform/AndroidLog.h"
#include "platform/Clock.h"

namespace {

class PlaceholderLayer : public engine::Layer {
public:
    static PlaceholderLayer* create() {
        auto* l = new PlaceholderLayer();
        l->init();
        l->autorelease();
        return l;
    }
    const char* typeName() const override { return "PlaceholderLayer"; }
};

engine::Scene* createFirstScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(PlaceholderLayer::create());
    return scene;
}

}  // namespace

void AppDelegate::initGLContextAttrs() {
    engine::RenderWindow::setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    platform::androidLog(3, "main", "applicationDidFinishLaunching");
    initGLContextAttrs();
    engine::Director& director = engine::Director::getInstance();
    engine::RenderWindow* window = engine::getRenderWindow();
    if (!window) {
        window = engine::RenderWindow::createWithRect("dungeon", engine::Rect(0, 0, 640, 1136), 1.0f);
        engine::setRenderWindow(window);
    }
    engine::setProjection2D();
    engine::setDepthTest(false);
    int showAll = engine::UserDefault::getInstance().getIntegerForKey("isShowAll", 0);
    window->setDesignResolutionSize(640, 1136,
                                    showAll != 0 ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::ExactFit);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);
    director.runWithScene(createFirstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
}
