/*
 * Takes the app through launch, background and foreground. Launch makes sure of a window, lays a
 * 640 x 1136 design canvas over it, asks for 60 frames a second and runs the first scene. Going to
 * the background stops the animation before the map is saved; coming back starts it again and sets
 * saveTime to the clock's seconds.
 */
#include "app/AppDelegate.h"

#include "app/GameGlobals.h"
#include "app/HelloWorld.h"
#include "hud/Hud.h"
#include "map/MapTile.h"

#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "platform/AndroidLog.h"
#include "platform/Clock.h"

void AppDelegate::initGLContextAttrs() {
    engine::RenderWindow::setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    platform::androidLog(3, "main", "applicationDidFinishLaunching");
    initGLContextAttrs();
    engine::Director& director = engine::Director::getInstance();
    engine::RenderWindow* window = engine::getRenderWindow();
    // A window already set is used again, as the script command relaunch calls this method anew in
    // the same process.
    if (!window) {
        window = engine::RenderWindow::createWithRect("dungeon", engine::Rect(0, 0, 640, 1136), 1.0f);
        engine::setRenderWindow(window);
    }
    engine::setProjection2D();
    engine::setDepthTest(false);
    // With nothing stored the default 0 picks ExactFit.
    int showAll = engine::UserDefault::getInstance().getIntegerForKey("isShowAll", 0);
    window->setDesignResolutionSize(640, 1136,
                                    showAll != 0 ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::ExactFit);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);
    director.runWithScene(HelloWorld::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    // A key held on the flick keypad is let go without a flick.
    if (Hud::hud_Singleton) Hud::hud_Singleton->keyboardTouchReset();
    MapTile::saveMap(true);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    saveTime = static_cast<int>(platform::epochSeconds());
}
