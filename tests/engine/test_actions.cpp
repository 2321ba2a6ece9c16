// Action timing in whole frames and the order of work inside a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// Steps the director one frame at a time and checks on which frame an action, a scheduled callback
// or a picture change takes effect. SetUp resets the shared Director and runs a new scene holding
// one node; tests then attach work to a node in that scene and advance it through frames or
// framesUntil. Expected counts are seconds times 60, so a 0.2 s delay ends on frame 12. Nothing
// moves between calls, so each expectation describes the state right after the last frame run.
class ActionFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // The director outlives the test as a singleton, so it is reset before the new scene is
        // handed over and again in TearDown.
        Director::getInstance().reset();
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_.get());
        node_ = Node::create();
        scene_->addChild(node_.get());
    }
    void TearDown() override { Director::getInstance().reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().mainLoop(false);
    }
    // Frames until `fired` becomes true, counting the frame it fires in.
    int framesUntil(const bool& fired, int limit = 1000) {
        // The frame runs before the flag is read, so a callback firing on the very first step
        // gives 1. The flag comes in by reference because it changes inside frames; -1 means it
        // was still false after `limit` frames.
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (fired) return i;
        }
        return -1;
    }
    RefPtr<Scene> scene_;
    RefPtr<Node> node_;
};

struct TimingCase {
    const char* name;
    // A factory rather than a finished action, because the callback captures a flag that is
    // created anew for each case in the loop.
    std::function<Action*(std::function<void()>)> make;
    int expectedFrame;
};

TEST_F(ActionFrames, CallbacksFireOnTheFrameTheirDelaysAdd) {
    // The expected frame is the delay in steps of 1/60 s. A delay that is no whole number of steps
    // still ends on a frame: 0.13 s is 7.8 steps, and 8 is expected.
    const TimingCase cases[] = {
        {"0.2 s delay is 12 frames",
         [](auto cb) { return Sequence::create(DelayTime::create(0.2f), CallFunc::create(cb)); }, 12},
        {"0.4 s delay is 24 frames",
         [](auto cb) { return Sequence::create(DelayTime::create(0.4f), CallFunc::create(cb)); }, 24},
        {"0 s delay fires on its first step",
         [](auto cb) { return Sequence::create(DelayTime::create(0.0f), CallFunc::create(cb)); }, 1},
        {"a bare call fires on its first step", [](auto cb) { return CallFunc::create(cb); }, 1},
        {"sequences add up", [](auto cb) {
             // 0.2 s and 0.4 s are 12 and 24 frames, and no frame is lost at the joint, so the
             // call comes on frame 36.
             return Sequence::create(DelayTime::create(0.2f), DelayTime::create(0.4f), CallFunc::create(cb));
         }, 36},
        {"a spawn lasts as long as its longest part", [](auto cb) {
             // The delay is over after 6 frames but the move needs 30, and the call has to wait
             // for the longer one.
             return Sequence::create(Spawn::create(DelayTime::create(0.1f), MoveBy::create(0.5f, Vec2(5, 5))),
                                     CallFunc::create(cb));
         }, 30},
        {"0.13 s rounds to 8 frames",
         [](auto cb) { return Sequence::create(DelayTime::create(0.13f), CallFunc::create(cb)); }, 8},
        {"a call leading a repeat fires when the delay before it ends", [](auto cb) {
             // The first round's call runs in frame 12, the same frame in which the delay ends,
             // not in frame 13. The second round would call again 6 frames later, after the
             // measurement has stopped.
             return Sequence::create(DelayTime::create(0.2f),
                                     Repeat::create(Sequence::create(CallFunc::create(cb), DelayTime::create(0.1f)), 2));
         }, 12},
        {"a call leading a spawn fires when the delay before it ends", [](auto cb) {
             return Sequence::create(DelayTime::create(0.1f), Spawn::create(CallFunc::create(cb), DelayTime::create(0.1f)));
         }, 6},
        {"a repeat of instant calls takes no frames of its own", [](auto cb) {
             // Three rounds of a zero-length call all pass within frame 6, so the final call is
             // not pushed to a later frame.
             return Sequence::create(DelayTime::create(0.1f), Repeat::create(CallFunc::create([] {}), 3),
                                     CallFunc::create(cb));
         }, 6},
        {"an eased move lasts as long as the move", [](auto cb) {
             // Easing bends the progress, not the duration: 0.3 s stays 18 frames.
             return Sequence::create(EaseIn::create(MoveBy::create(0.3f, Vec2(10, 0)), 2.0f), CallFunc::create(cb));
         }, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool fired = false;
        node_->runAction(c.make([&fired] { fired = true; }));
        EXPECT_EQ(framesUntil(fired), c.expectedFrame);
        // A case can still have work left, such as the second round of a repeat, whose callback
        // refers to this iteration's `fired`. Stopping here ends it before that variable goes out
        // of scope and before the next case starts.
        node_->stopAllActions();
    }
}

TEST_F(ActionFrames, MovesReachTheirEndExactlyOnTheirLastFrame) {
    node_->setPosition(10, 20);
    node_->runAction(MoveTo::create(0.2f, Vec2(70, 80)));
    // Half of the 12 frames gives half of the way: 10 + 60 * 6 / 12 = 40. After 11 frames x is
    // about 65, still short of 70.
    frames(6);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 40);
    frames(5);
    EXPECT_LT(node_->getPositionX(), 70);
    frames(1);
    EXPECT_EQ(node_->getPosition(), Vec2(70, 80));
    // The finished action leaves the node in the same frame in which it lands.
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFrames, EasingsStartAndEndWhereThePlainActionDoes) {
    const float rates[] = {2.0f, 3.0f};
    for (float rate : rates) {
        for (int kind = 0; kind < 3; ++kind) {
            // MoveBy is relative, so without going back to the origin each round would end 100
            // further to the right.
            node_->setPosition(0, 0);
            auto* move = MoveBy::create(0.5f, Vec2(100, 0));
            // The three easings are different types, and the conditional operator needs one common
            // type, hence the casts to the base pointer.
            FiniteTimeAction* eased = kind == 0   ? static_cast<FiniteTimeAction*>(EaseIn::create(move, rate))
                                      : kind == 1 ? static_cast<FiniteTimeAction*>(EaseOut::create(move, rate))
                                                  : static_cast<FiniteTimeAction*>(EaseBounceOut::create(move));
            node_->runAction(eased);
            frames(1);
            EXPECT_LT(node_->getPositionX(), 100.0f);
            // With the single frame above this makes 30, the whole 0.5 s.
            frames(29);
            EXPECT_NEAR(node_->getPositionX(), 100.0f, 1e-3) << "kind " << kind;
        }
    }
}

TEST_F(ActionFrames, RepeatedInstantTintsHoldEachColourTheSameNumberOfFrames) {
    // The backdrop's cycle: four colours switched at once, 0.4 s each.
    auto* cycle = Sequence::create(TintTo::create(0, 0, 0, 0), DelayTime::create(0.4f), TintTo::create(0, 120, 120, 120),
                                   DelayTime::create(0.4f), TintTo::create(0, 205, 205, 205), DelayTime::create(0.4f),
                                   TintTo::create(0, 120, 120, 120), DelayTime::create(0.4f));
    // A colour that is not in the cycle, so black after the first frame proves that the leading
    // zero-length tint has run.
    node_->setColor(Color3B(1, 2, 3));
    node_->runAction(Repeat::create(cycle, 0xffffffffu));
    std::vector<int> colours;
    // One cycle is four delays of 24 frames, 96 in all, so three full cycles are sampled and the
    // wrap back to black is covered twice.
    for (int i = 0; i < 96 * 3; ++i) {
        frames(1);
        colours.push_back(node_->getColor().r);
    }
    // The colour switches on steps 24, 48, 72, 96, ...: the layer is black
    // before the first step, so every colour shows for 24 frames.
    const int expected[] = {0, 120, 205, 120};
    for (size_t i = 0; i < colours.size(); ++i) {
        size_t step = i + 1;
        // Step 23 gives index 0 and black, step 24 gives index 1 and 120, and step 96 gives 4 % 4
        // = 0, black again. ASSERT stops at the first wrong step, since one shifted frame would
        // make many later ones fail too.
        ASSERT_EQ(colours[i], expected[(step / 24) % 4]) << "step " << step;
    }
}

TEST_F(ActionFrames, RepeatCountOfAllOnesNeverEnds) {
    node_->runAction(Repeat::create(DelayTime::create(0.1f), 0xffffffffu));
    frames(5000);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFrames, RepeatRunsItsCountAndStops) {
    int calls = 0;
    node_->runAction(Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; })), 3));
    // A round takes 3 frames, so three rounds are done by about frame 9; the remaining frames
    // would expose a fourth call.
    frames(100);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFrames, FadeAndScaleAndRotateLandOnTheirTargets) {
    node_->setOpacity(0);
    node_->runAction(Spawn::create(FadeIn::create(0.25f), ScaleTo::create(0.25f, 1.5f), RotateBy::create(0.25f, 90)));
    frames(15);
    EXPECT_EQ(node_->getOpacity(), 255);
    EXPECT_FLOAT_EQ(node_->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node_->getRotation(), 90);
}

TEST_F(ActionFrames, BlinkRestoresVisibility) {
    node_->runAction(Blink::create(0.5f, 5));
    bool sawHidden = false;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        // Visibility is sampled after each frame and collected, so one hidden frame among the 30
        // is enough, whichever it is.
        sawHidden |= !node_->isVisible();
    }
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(node_->isVisible());
}

TEST_F(ActionFrames, RemoveSelfInTheFrameAnotherActionEndedIsSafe) {
    node_->runAction(DelayTime::create(0));
    // Both actions end in the same step, so the node leaves its parent while its own actions are
    // being worked through. The fixture's reference keeps the node alive for the check.
    node_->runAction(RemoveSelf::create());
    frames(1);
    EXPECT_EQ(node_->getParent(), nullptr);
}

TEST_F(ActionFrames, RemoveSelfTakesTheNodeOutAndStopsItsOtherActions) {
    node_->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    // RepeatForever would never finish by itself, so a count of zero after 6 frames shows that
    // removal also ended it.
    node_->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    frames(6);
    EXPECT_EQ(node_->getParent(), nullptr);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// A node that records when its update runs relative to touches and actions.
class Recorder : public Node {
public:
    // The new node is autoreleased, so a caller that needs it longer has to hold a reference. The
    // log is only borrowed and must outlive the last update.
    static Recorder* create(std::vector<std::string>* log) {
        auto* r = new Recorder();
        r->log_ = log;
        r->setContentSize(Size(100, 100));
        r->autorelease();
        return r;
    }
    void update(float) override { log_->push_back("update"); }
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(ActionFrames, FrameOrderIsTouchThenUpdateThenActions) {
    std::vector<std::string> log;
    RefPtr<Recorder> r = Recorder::create(&log);
    scene_->addChild(r.get());
    r->scheduleUpdate();
    r->scheduleUpdate();  // registering twice runs it once a frame
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("touch");
        return true;
    };
    r->addTouchListener(listener);
    // The one-frame delay makes the call come round once per frame instead of repeating within a
    // single one.
    r->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { log.push_back("action"); }),
                                                        DelayTime::create(1.0f / 60.0f))));
    // A first frame gets the schedule and the action going; its entries are dropped so that the
    // log holds exactly one later frame.
    frames(1);
    log.clear();
    Director::getInstance().queueTouch(Director::TouchPhase::Began, 0, Vec2(10, 10));
    frames(1);
    // The exact list also proves the double registration harmless, as a second "update" would make
    // it longer.
    EXPECT_EQ(log, (std::vector<std::string>{"touch", "update", "action"}));
}

TEST_F(ActionFrames, IntervalCallbacksCountFrames) {
    int calls = 0;
    node_->schedule([&](float) { ++calls; }, 1.0f, "tick");
    // An interval of 1 s is 60 frames: nothing after 59, the first call on 60, the third on 180.
    frames(59);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(120);
    EXPECT_EQ(calls, 3);
    node_->unschedule("tick");
    frames(60);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionFrames, FrameAnimationShowsEachFrameForItsDelay) {
    // Frame names are recorded even when the sheet lacks them.
    auto* sprite = Sprite::create();
    scene_->addChild(sprite);
    // Three pictures of 6 frames each, played twice, take 36 frames. Entry i is the state after
    // frame i + 1, so a.png fills entries 0 to 5, b.png 6 to 11 and c.png 12 to 17, and the second
    // round starts at 18.
    auto* anim = Animation::createWithFrameNames({"a.png", "b.png", "c.png"}, 0.1f, 2);
    sprite->runAction(Animate::create(anim));
    std::vector<std::string> shown;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        shown.push_back(sprite->getSpriteFrameName());
    }
    EXPECT_EQ(shown[0], "a.png");
    EXPECT_EQ(shown[5], "a.png");
    EXPECT_EQ(shown[6], "b.png");
    EXPECT_EQ(shown[12], "c.png");
    EXPECT_EQ(shown[18], "a.png");
    EXPECT_EQ(shown[35], "c.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

}  // namespace
