// Targeted touch dispatch: who hears a touch and in what order, claims and swallowing, and handlers
// that come and go (or are deleted) while a touch is being dispatched.
#include "engine/input/TouchDispatcher.h"

#include "../scene/SceneTestSupport.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glimbo {
namespace {

using Log = std::vector<std::string>;

// Sends hand-made touches through a dispatcher and checks a shared log of who heard what.
// Recorders stand in for handlers: each logs the phase and its name, runs an optional hook and
// answers whether it claims the touch. The first tests use a dispatcher of their own, while the
// lifetime tests use the director's, with layers that register by being on a running scene. A hook
// that adds or removes handlers runs inside the dispatch, so it shows what a change does to the
// touch under way and to the next one. A touch has to begin before its moves and its end can reach
// anyone.
class Recorder : public TouchDelegate {
public:
    Recorder(std::string name, Log* log, bool claims) : name_(std::move(name)), log_(log), claims_(claims) {}
    bool onTouchBegan(Touch*) override {
        log_->push_back("began " + name_);
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch*) override {
        log_->push_back("moved " + name_);
        if (onMoved) onMoved();
    }
    void onTouchEnded(Touch*) override { log_->push_back("ended " + name_); }
    void onTouchCancelled(Touch*) override { log_->push_back("cancelled " + name_); }

    std::function<void()> onBegan, onMoved;

private:
    std::string name_;
    Log* log_;
    bool claims_;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    TouchDispatcher dispatcher;
    Log log;
    // The dispatcher is given raw pointers, and unique_ptr keeps each recorder at one address
    // while the vector grows.
    std::vector<std::unique_ptr<Recorder>> recorders;
    int nextId = 1;

    Recorder* add(const std::string& name, int priority, bool swallows, bool claims) {
        recorders.push_back(std::make_unique<Recorder>(name, &log, claims));
        dispatcher.addTargetedDelegate(recorders.back().get(), priority, swallows);
        return recorders.back().get();
    }

    // Takes one touch through began, moved and ended. Each call uses a new id, so two full touches
    // in one test are never taken for the same one.
    void fullTouch() {
        RefPtr<Touch> touch = makeRef<Touch>(nextId++, Vec2(10, 10));
        dispatcher.touchBegan(touch);
        touch->moveTo({20, 20});
        dispatcher.touchMoved(touch);
        dispatcher.touchEnded(touch);
    }
};

struct HandlerSpec {
    const char* name;
    int priority;
    bool swallows;
    bool claims;
};

struct OrderCase {
    const char* name;
    std::vector<HandlerSpec> handlers; // in registration order
    Log expected;
};

class TouchOrderTest : public TouchDispatcherTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TouchOrderTest, BeganByPriorityAndTheRestToClaimersOnly) {
    for (const HandlerSpec& h : GetParam().handlers)
        add(h.name, h.priority, h.swallows, h.claims);
    fullTouch();
    EXPECT_EQ(log, GetParam().expected);
}

// In the first case b (-1) hears before c (0) and a (5). Only c claims, and it does not swallow,
// so a still hears the beginning, but the move and the end go to c alone. Swallowing counts only
// together with a claim: a handler that swallows but returns false lets the touch go on to the
// next.
INSTANTIATE_TEST_SUITE_P(
    TouchDispatcher, TouchOrderTest,
    ::testing::Values(OrderCase{"lower_priority_first",
                                {{"a", 5, true, false}, {"b", -1, true, false}, {"c", 0, false, true}},
                                {"began b", "began c", "began a", "moved c", "ended c"}},
                      OrderCase{"equal_priorities_in_registration_order",
                                {{"a", 0, false, false}, {"b", 0, true, false}, {"c", 0, false, false}},
                                {"began a", "began b", "began c"}},
                      OrderCase{"swallowing_claimer_hides_the_touch",
                                {{"later", 1, false, true}, {"first", 0, true, true}},
                                {"began first", "moved first", "ended first"}},
                      OrderCase{"non_swallowing_claimer_shares_it",
                                {{"a", 0, false, true}, {"b", 1, true, true}, {"c", 2, false, true}},
                                {"began a", "began b", "moved a", "moved b", "ended a", "ended b"}},
                      OrderCase{"swallowing_non_claimer_passes_it_on",
                                {{"a", 0, true, false}, {"b", 1, false, true}},
                                {"began a", "began b", "moved b", "ended b"}},
                      OrderCase{"nobody_claims", {{"a", 0, true, false}}, {"began a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchDispatcherTest, EachTouchGoesToItsOwnClaimersAndCancelAllEndsThem) {
    Recorder* a = add("a", 0, true, true);
    RefPtr<Touch> first = makeRef<Touch>(1, Vec2(1, 1));
    dispatcher.touchBegan(first);
    // Ends the claim on the first touch, which then has no claimer left. Adding the same handler
    // again below does not bring the claim back, so the move of the first touch logs nothing.
    dispatcher.removeDelegate(a);
    add("b", 0, true, true);
    RefPtr<Touch> second = makeRef<Touch>(2, Vec2(2, 2));
    dispatcher.touchBegan(second);
    dispatcher.addTargetedDelegate(a, -1, true);
    dispatcher.touchMoved(first); // a re-registered: its old claim is gone
    dispatcher.touchMoved(second);
    dispatcher.cancelAllTouches();
    dispatcher.touchEnded(second); // already cancelled
    EXPECT_EQ(log, (Log{"began a", "began b", "moved b", "cancelled b"}));
}

TEST_F(TouchDispatcherTest, CancelAllReachesEveryClaimerOfEveryTouch) {
    add("a", 0, false, true);
    add("b", 1, true, true);
    RefPtr<Touch> first = makeRef<Touch>(1, Vec2(1, 1));
    RefPtr<Touch> second = makeRef<Touch>(2, Vec2(2, 2));
    dispatcher.touchBegan(first);
    dispatcher.touchBegan(second);
    log.clear();
    dispatcher.cancelAllTouches();
    // The order is touch by touch, and by priority within each touch; going handler by handler
    // would give a, a, b, b.
    EXPECT_EQ(log, (Log{"cancelled a", "cancelled b", "cancelled a", "cancelled b"}));
    log.clear();
    // The first call used up the claims, so neither another cancel nor a late end reaches anyone.
    dispatcher.cancelAllTouches();
    dispatcher.touchEnded(first);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatcherTest, NoNewTouchesWhileDispatchIsOffButClaimedOnesFinish) {
    add("a", 0, true, true);
    // Id 99 stays clear of the ids that fullTouch() hands out, which start at 1.
    RefPtr<Touch> held = makeRef<Touch>(99, Vec2(1, 1));
    dispatcher.touchBegan(held);
    dispatcher.setDispatchEvents(false);
    fullTouch();
    dispatcher.touchEnded(held);
    EXPECT_EQ(log, (Log{"began a", "ended a"}));
}

struct RemovalCase {
    const char* name;
    int removed; // index of the handler that the middle one removes
    Log expected;
};

class RemovalDuringDispatchTest : public TouchDispatcherTest,
                                  public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalDuringDispatchTest, RemovedHandlerHearsNothingMore) {
    // Equal priorities, claims from all three and no swallowing: without a removal each handler
    // would hear every phase, in the order 0, 1, 2.
    Recorder* handlers[3] = {add("0", 0, false, true), add("1", 0, false, true), add("2", 0, false, true)};
    int removed = GetParam().removed;
    handlers[1]->onBegan = [&] { dispatcher.removeDelegate(handlers[removed]); };
    fullTouch();
    // The second touch runs without the hook, so it shows that the removal lasts and was not just
    // a skip within one dispatch.
    handlers[1]->onBegan = nullptr;
    fullTouch();
    EXPECT_EQ(log, GetParam().expected);
}

// In the "itself" case handler 1 logs "began 1" before its hook removes it, and then returns true.
// That claim must not count, so no "moved 1" follows, while handler 2 still gets its turn in the
// same dispatch.
INSTANTIATE_TEST_SUITE_P(TouchDispatcher, RemovalDuringDispatchTest,
                         ::testing::Values(RemovalCase{"itself",
                                                       1,
                                                       {"began 0", "began 1", "began 2", "moved 0", "moved 2",
                                                        "ended 0", "ended 2", "began 0", "began 2", "moved 0",
                                                        "moved 2", "ended 0", "ended 2"}},
                                           RemovalCase{"a_later_one",
                                                       2,
                                                       {"began 0", "began 1", "moved 0", "moved 1", "ended 0",
                                                        "ended 1", "began 0", "began 1", "moved 0", "moved 1",
                                                        "ended 0", "ended 1"}},
                                           RemovalCase{"an_earlier_one",
                                                       0,
                                                       {"began 0", "began 1", "began 2", "moved 1", "moved 2",
                                                        "ended 1", "ended 2", "began 1", "began 2", "moved 1",
                                                        "moved 2", "ended 1", "ended 2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchDispatcherTest, ClaimerRemovedWhileMovingGetsNoEnd) {
    Recorder* a = add("a", 0, false, true);
    add("b", 1, false, true);
    // The entry "moved a" is written before the hook runs, so it stays in the log. The removal
    // must not cost b the same move, and the end goes to b alone.
    a->onMoved = [&] { dispatcher.removeDelegate(a); };
    fullTouch();
    EXPECT_EQ(log, (Log{"began a", "began b", "moved a", "moved b", "ended b"}));
}

TEST_F(TouchDispatcherTest, HandlerAddedDuringADispatchHearsTheNextTouchOnly) {
    Recorder* a = add("a", 0, false, true);
    a->onBegan = [&] {
        a->onBegan = nullptr;
        // Priority -10 puts the new handler ahead of a, yet it misses the touch being dispatched.
        // On the next touch it hears first, claims and swallows, so a hears nothing.
        add("new", -10, true, true);
    };
    fullTouch();
    EXPECT_EQ(log, (Log{"began a", "moved a", "ended a"}));
    log.clear();
    fullTouch();
    EXPECT_EQ(log, (Log{"began new", "moved new", "ended new"}));
}

TEST_F(TouchDispatcherTest, PriorityChangeMovesAHandlerBehindItsNewEquals) {
    Recorder* a = add("a", 0, false, false);
    add("b", 0, false, false);
    Recorder* c = add("c", 1, false, false);
    // The value is the one a already has, but setting it still places a behind b, as if it had
    // just registered at 0.
    dispatcher.setPriority(a, 0);
    fullTouch();
    EXPECT_EQ(log, (Log{"began b", "began a", "began c"}));
    log.clear();
    dispatcher.setPriority(c, -1);
    fullTouch();
    EXPECT_EQ(log, (Log{"began c", "began b", "began a"}));
}

TEST_F(TouchDispatcherTest, DuplicateRegistrationKeepsTheFirst) {
    Recorder* a = add("a", 5, false, false);
    add("b", 0, false, false);
    // The second call must change nothing. Had priority -5 been taken over, a would be logged
    // before b.
    dispatcher.addTargetedDelegate(a, -5, true);
    fullTouch();
    EXPECT_EQ(log, (Log{"began b", "began a"}));
}

// ---- engine objects deleted during a dispatch ------------------------------------------------

class DoomedLayer : public Layer {
public:
    // Enabling touches here does not register the layer yet; that happens when it is on a stage.
    // The flag behind the pointer has to outlive the layer, whose destructor writes to it.
    static RefPtr<DoomedLayer> create(bool* destroyed, int priority) {
        RefPtr<DoomedLayer> layer(new DoomedLayer(destroyed));
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    ~DoomedLayer() override { *destroyed_ = true; }
    bool onTouchBegan(Touch*) override {
        ++began;
        // From here on only the dispatch can keep the object alive, and the counter below writes
        // to a member to make use of that.
        if (leaveOnTouch) removeFromParent(); // the parent held the last reference
        ++afterLeaving;                       // touches the object after it let go of itself
        return true;
    }
    bool leaveOnTouch = false;
    int began = 0, afterLeaving = 0;

private:
    explicit DoomedLayer(bool* destroyed) : destroyed_(destroyed) {}
    bool* destroyed_;
};

class TouchLifetimeTest : public test::DirectorTest {
protected:
    Log log;
    bool destroyedA = false, destroyedB = false; // outlive layers that the director lets go in TearDown
    TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }
    // Runs one frame after handing the scene over, so that layers added by the caller join a scene
    // that is already on stage.
    RefPtr<Scene> runningScene() {
        auto scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return scene;
    }
};

TEST_F(TouchLifetimeTest, LayerReleasedInItsOwnTouchBeganLivesUntilTheDispatchEnds) {
    auto scene = runningScene();
    bool destroyed = false;
    {
        // The local reference ends with this block, leaving the scene as the only holder. Removing
        // the layer in its own handler therefore drops the last reference outside the dispatch.
        auto layer = DoomedLayer::create(&destroyed, 0);
        layer->leaveOnTouch = true;
        // The layer claims the touch, so it must not swallow it: the later handler has to run in
        // the same dispatch to see whether the layer is still alive.
        layer->setSwallowsTouches(false);
        scene->addChild(layer);
    }
    bool aliveForLaterHandler = false;
    Recorder later("later", &log, true);
    later.onBegan = [&] { aliveForLaterHandler = !destroyed; };
    dispatcher()->addTargetedDelegate(&later, 1, true);

    RefPtr<Touch> touch = makeRef<Touch>(1, Vec2(5, 5));
    dispatcher()->touchBegan(touch);
    EXPECT_TRUE(aliveForLaterHandler) << "a node removed during a dispatch lives until the dispatch ends";
    // The dispatch has returned, so whatever it kept alive must be gone by now and not linger
    // until a later frame.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    dispatcher()->touchEnded(touch);
    EXPECT_EQ(log, (Log{"began later", "ended later"}));
    // The director's dispatcher lives on after this test, while the recorder is a local, so it has
    // to be taken out before it goes out of scope.
    dispatcher()->removeDelegate(&later);
}

TEST_F(TouchLifetimeTest, LayerReleasedByAnEarlierHandlerIsSkippedAndStaysValid) {
    auto scene = runningScene();
    bool destroyed = false;
    // Priority 5 lies between the handlers at 0 and 10: the first removes the layer before its
    // turn, and the last looks at its state after that turn was skipped.
    RefPtr<DoomedLayer> victim = DoomedLayer::create(&destroyed, 5);
    scene->addChild(victim);
    Recorder killer("killer", &log, false);
    killer.onBegan = [&] {
        victim->removeFromParent();
        // The scene has let go one line earlier, so this drops the last reference while the
        // dispatcher still has the layer ahead of it.
        victim.reset();
    };
    bool aliveForLastHandler = false;
    Recorder last("last", &log, false);
    last.onBegan = [&] { aliveForLastHandler = !destroyed; };
    dispatcher()->addTargetedDelegate(&killer, 0, false);
    dispatcher()->addTargetedDelegate(&last, 10, false);

    RefPtr<Touch> touch = makeRef<Touch>(1, Vec2(5, 5));
    dispatcher()->touchBegan(touch);
    dispatcher()->touchEnded(touch);
    // The layer would claim and, by default, swallow the touch, so "began last" also shows that it
    // was passed over.
    EXPECT_EQ(log, (Log{"began killer", "began last"}));
    EXPECT_TRUE(aliveForLastHandler);
    EXPECT_TRUE(destroyed);
    dispatcher()->removeDelegate(&killer);
    dispatcher()->removeDelegate(&last);
}

TEST_F(TouchLifetimeTest, LayerTakesTouchesOnlyWhileOnAStage) {
    bool destroyed = false;
    auto layer = DoomedLayer::create(&destroyed, 0);
    EXPECT_FALSE(dispatcher()->isRegistered(layer.get()));
    // Having a parent is not enough: this one is not part of a running scene, so the layer must
    // stay unregistered.
    auto offStage = Node::create();
    offStage->addChild(layer);
    EXPECT_FALSE(dispatcher()->isRegistered(layer.get()));
    offStage->removeChild(layer);

    auto scene = runningScene();
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher()->isRegistered(layer.get()));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher()->isRegistered(layer.get()));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher()->isRegistered(layer.get()));
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher()->isRegistered(layer.get()));

    RefPtr<Touch> touch = makeRef<Touch>(1, Vec2(5, 5));
    dispatcher()->touchBegan(touch);
    dispatcher()->touchEnded(touch);
    EXPECT_EQ(layer->began, 0);
}

TEST_F(TouchLifetimeTest, TouchPriorityOfARegisteredLayerReordersIt) {
    auto scene = runningScene();
    auto a = DoomedLayer::create(&destroyedA, 0);
    auto b = DoomedLayer::create(&destroyedB, 1);
    scene->addChild(a);
    scene->addChild(b);
    auto tap = [&] {
        // The same id serves for every tap, because each touch has ended before the next one
        // begins.
        RefPtr<Touch> touch = makeRef<Touch>(1, Vec2(5, 5));
        dispatcher()->touchBegan(touch);
        dispatcher()->touchEnded(touch);
    };
    tap();
    EXPECT_EQ(a->began, 1);
    EXPECT_EQ(b->began, 0) << "a swallows";
    // Now b at 1 comes before a at 2 and swallows the second tap, so only b's count goes up.
    a->setTouchPriority(2);
    tap();
    EXPECT_EQ(a->began, 1);
    EXPECT_EQ(b->began, 1);
    // The third tap reaches b first and then a, which takes both counts from 1 to 2.
    b->setSwallowsTouches(false);
    tap();
    EXPECT_EQ(a->began, 2);
    EXPECT_EQ(b->began, 2);
}

} // namespace
} // namespace glimbo
