// Child order, reference counting and clean-up of the node tree.
#include <gtest/gtest.h>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"

using namespace engine;

namespace {

// Steps small node trees through the shared Director and checks what is kept, dropped or stopped
// as nodes and scenes come and go. A typical test builds a scene, hands it to runWithScene,
// changes the tree or queues touches, runs some frames and reads the nodes back. Pool releases,
// action steps and queued touches are worked off in the main loop, so checks on them come after
// frames(). The Director is a singleton, so it is reset on both sides of each test.
class SceneGraph : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }
    // One call stands for n steps of 1/60 s: the tests below count on 60 frames to the second.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().mainLoop(false);
    }
};

TEST_F(SceneGraph, ChildrenOrderByZThenInsertion) {
    RefPtr<Node> parent = Node::create();
    struct Child { int z; int tag; };
    const Child added[] = {{1, 10}, {-1, 11}, {0, 12}, {1, 13}, {0, 14}, {-1, 15}};
    for (const auto& c : added) parent->addChild(Node::create(), c.z, c.tag);
    std::vector<int> tags;
    for (Node* n : parent->getChildren()) tags.push_back(n->getTag());
    // Sorted by z first: -1 gives 11, 15, then 0 gives 12, 14, then 1 gives 10, 13, with equal z
    // in the order of adding.
    EXPECT_EQ(tags, (std::vector<int>{11, 15, 12, 14, 10, 13}));
    // Re-ordering moves a child behind the others of its new z.
    parent->reorderChild(parent->getChildByTag(12), 1);
    tags.clear();
    for (Node* n : parent->getChildren()) tags.push_back(n->getTag());
    EXPECT_EQ(tags, (std::vector<int>{11, 15, 14, 10, 13, 12}));
}

TEST_F(SceneGraph, AutoreleasedObjectsLiveUntilTheFrameEndsUnlessKept) {
    Node* kept = Node::create();
    Node* dropped = Node::create();
    RefPtr<Node> holder = kept;
    EXPECT_EQ(dropped->getReferenceCount(), 1u);
    frames(1);  // the pool drains: `dropped` is freed (ASan would catch a later use)
    // Two references before the frame, the pool's and the holder's; the drain takes one and the
    // holder's is left.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(SceneGraph, RefVectorRetainsAndReleasesItsElements) {
    RefPtr<Node> n = Node::create();
    // The pool still owes a release here, so the counts are taken relative to base; a frame run
    // inside this test would shift it.
    const unsigned base = n->getReferenceCount();
    {
        RefVector<Node> list;
        list.pushBack(n.get());
        // The same node twice is two elements and two references, so erasing one must leave the
        // other's hold in place.
        list.pushBack(n.get());
        EXPECT_EQ(n->getReferenceCount(), base + 2);
        list.erase(0);
        EXPECT_EQ(n->getReferenceCount(), base + 1);
        RefVector<Node> copy = list;
        EXPECT_EQ(n->getReferenceCount(), base + 2);
    }
    EXPECT_EQ(n->getReferenceCount(), base);
}

TEST_F(SceneGraph, RemovalWithCleanupStopsActionsAndUpdates) {
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance().runWithScene(scene.get());
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandchild = Node::create();
    scene->addChild(child.get());
    child->addChild(grandchild.get());
    // RepeatForever never finishes by itself, so a count of zero later can only come from the
    // clean-up.
    grandchild->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    grandchild->scheduleUpdate();
    // Called on the child while the checks look at the grandchild: clean-up has to go down the
    // whole subtree. The RefPtrs keep both nodes alive to be asked.
    child->removeFromParentAndCleanup(true);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(grandchild->isUpdateScheduled());
}

TEST_F(SceneGraph, RemovalWithoutCleanupPausesAndReAddingResumes) {
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance().runWithScene(scene.get());
    RefPtr<Node> child = Node::create();
    scene->addChild(child.get());
    // One degree per 1/60 s, so the angle counts the frames in which the action ran: 3 before the
    // removal, none of the 3 while detached, 2 after the return, 5 in all.
    child->runAction(RepeatForever::create(RotateBy::create(1.0f / 60, 1)));
    frames(3);
    child->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_FLOAT_EQ(child->getRotation(), 3);
    scene->addChild(child.get());
    frames(2);
    EXPECT_FLOAT_EQ(child->getRotation(), 5);
}

TEST_F(SceneGraph, ReplacedSceneStopsItsNodesEvenWhenSomeoneElseKeepsThem) {
    RefPtr<Scene> first = Scene::create();
    Director::getInstance().runWithScene(first.get());
    RefPtr<Node> kept = Node::create();
    first->addChild(kept.get());
    kept->scheduleUpdate();
    kept->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    // The RefPtrs to first and kept outlive the swap, so nothing stops through destruction; the
    // scene's exit itself has to stop the node's update and action.
    Director::getInstance().replaceScene(Scene::create());
    frames(1);
    EXPECT_FALSE(kept->isUpdateScheduled());
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(kept->isRunning());
}

TEST_F(SceneGraph, AChildMovedToAnotherSceneKeepsItsStateAndJoinsTheNewScene) {
    RefPtr<Scene> first = Scene::create();
    Director::getInstance().runWithScene(first.get());
    RefPtr<Node> singleton = Node::create();
    singleton->setTag(7);
    first->addChild(singleton.get(), 1);
    RefPtr<Scene> second = Scene::create();
    second->addChild(singleton.get(), 1);  // taken from the old scene, not added twice
    EXPECT_EQ(first->getChildrenCount(), 0u);
    EXPECT_EQ(singleton->getParent(), second.get());
    Director::getInstance().replaceScene(second.get());
    // By now singleton hangs under second alone, so first's exit must not stop it.
    frames(1);
    EXPECT_TRUE(singleton->isRunning());
    EXPECT_EQ(singleton->getTag(), 7);
}

TEST_F(SceneGraph, TransitionsRunTheirLengthAndIgnoreTouches) {
    RefPtr<Scene> first = Scene::create();
    Director::getInstance().runWithScene(first.get());
    RefPtr<Node> button = Node::create();
    button->setContentSize(Size(640, 1136));
    first->addChild(button.get());
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { ++touches; return true; };
    button->addTouchListener(l);
    RefPtr<Scene> second = Scene::create();
    // A length of 1.0 s is 60 frames: after 1 + 58 the transition still runs, and the 60th ends
    // it.
    Director::getInstance().replaceScene(TransitionTileSweep::create(1.0f, second.get()));
    frames(1);
    EXPECT_TRUE(Director::getInstance().isInTransition());
    Director::getInstance().queueTouch(Director::TouchPhase::Began, 0, Vec2(5, 5));
    Director::getInstance().queueTouch(Director::TouchPhase::Ended, 0, Vec2(5, 5));
    frames(58);
    EXPECT_TRUE(Director::getInstance().isInTransition());
    frames(1);
    EXPECT_FALSE(Director::getInstance().isInTransition());
    EXPECT_EQ(Director::getInstance().getRunningScene(), second.get());
    EXPECT_EQ(touches, 0);
    EXPECT_FALSE(button->isRunning());
}

TEST_F(SceneGraph, BoundingBoxAndSpaceConversionFollowAnchorScaleAndRotation) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    Node* child = Node::create();
    parent->addChild(child);
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(50, 50);
    child->setScale(2.0f);
    // Scaled by 2 the node is 80 x 40 around its centre anchor at (50, 50): the left edge is 50 -
    // 40 = 10, the bottom edge 50 - 20 = 30.
    Rect box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 10);
    EXPECT_FLOAT_EQ(box.origin.y, 30);
    EXPECT_FLOAT_EQ(box.size.width, 80);
    Vec2 world = child->convertToWorldSpace(Vec2(20, 10));  // the anchor
    EXPECT_FLOAT_EQ(world.x, 150);
    EXPECT_FLOAT_EQ(world.y, 250);
    child->setRotation(90);  // clockwise: local +x points down
    // The point lies 10 right of the anchor, 20 after scaling; turned a quarter clockwise it ends
    // 20 below the anchor, at (150, 250 - 20).
    Vec2 right = child->convertToWorldSpace(Vec2(30, 10));
    EXPECT_NEAR(right.x, 150, 1e-4);
    EXPECT_NEAR(right.y, 230, 1e-4);
    Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 30, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
}

TEST_F(SceneGraph, FrontMostListenerGetsTheTouchFirstAndSwallowsIt) {
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance().runWithScene(scene.get());
    std::vector<int> order;
    auto make = [&](int z, int id, bool swallow) {
        Node* n = Node::create();
        scene->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // id is captured by value because it is a parameter of make and is gone when the touch
        // arrives; order outlives the frame and can be a reference.
        l->onTouchBegan = [&order, id](Touch* t, Event*) {
            order.push_back(id);
            EXPECT_EQ(t->getId(), 0);
            return true;
        };
        n->addTouchListener(l);
        return n;
    };
    make(0, 1, false);
    make(2, 2, false);
    Node* hidden = make(3, 3, true);
    hidden->setVisible(false);
    make(1, 4, true);
    Director::getInstance().queueTouch(Director::TouchPhase::Began, 0, Vec2(1, 1));
    frames(1);
    // Listeners by falling z are 3, 2, 4, 1: 3 is hidden and neither hears nor swallows the touch,
    // 2 hears it and lets it pass, 4 swallows it, so 1 gets nothing.
    EXPECT_EQ(order, (std::vector<int>{2, 4}));
}

TEST_F(SceneGraph, TouchCallbacksMayRemoveTheirOwnOrAnotherListenersNode) {
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance().runWithScene(scene.get());
    // Removed while claiming: the claim is dropped.
    Node* self = Node::create();
    scene->addChild(self, 3);
    auto* l1 = EventListenerTouchOneByOne::create();
    l1->onTouchBegan = [self](Touch*, Event*) { self->removeFromParent(); return true; };
    l1->onTouchEnded = [](Touch*, Event*) { ADD_FAILURE() << "a removed listener got the end"; };
    self->addTouchListener(l1);
    // The front claimant's end removes the back one, and a close button removes itself.
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    int backEnds = 0;
    std::string seen;
    // Longer than the buffer a std::string usually keeps inside itself, so the closure's copy has
    // heap memory that would be gone if the closure were destroyed while running.
    const std::string label = "a caption long enough to live on the heap";
    auto* lb = EventListenerTouchOneByOne::create();
    lb->onTouchBegan = [](Touch*, Event*) { return true; };
    lb->onTouchEnded = [&backEnds](Touch*, Event*) { ++backEnds; };
    back->addTouchListener(lb);
    auto* lf = EventListenerTouchOneByOne::create();
    lf->onTouchBegan = [](Touch*, Event*) { return true; };
    lf->onTouchEnded = [back, front, label, &seen](Touch*, Event*) {
        back->removeFromParent();
        front->removeFromParent();
        seen = label;  // the function's captures outlive the removal
    };
    front->addTouchListener(lf);
    // This frame drains the pool, so the scene's child list is what keeps the nodes alive and a
    // removal inside a callback can free them.
    frames(1);
    Director::getInstance().queueTouch(Director::TouchPhase::Began, 0, Vec2(10, 10));
    frames(1);
    Director::getInstance().queueTouch(Director::TouchPhase::Ended, 0, Vec2(10, 10));
    frames(1);
    EXPECT_EQ(seen, label);
    EXPECT_EQ(backEnds, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
