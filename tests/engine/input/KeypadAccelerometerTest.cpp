// The back key and tilt readings: every registered handler hears them in registration order, and
// handlers may leave (or be deleted) while a press or a reading is being delivered.
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"

#include "../scene/SceneTestSupport.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace glimbo {
namespace {

using Log = std::vector<std::string>;

// Puts layers on a running scene, sends back, menu and tilt events straight into the director's
// dispatchers, and compares one shared log with the expected deliveries. Each layer writes the
// event and its own name to that log, so the order of entries is the order of delivery. The hook
// that runs before an entry lets a layer leave the stage in the middle of a delivery, which is how
// skipping and object lifetime are tested. The scene must be running before layers are added, so
// the fixture's set-up starts it and runs one frame first.
class InputLayer : public Layer {
public:
    static RefPtr<InputLayer> create(const std::string& name, Log* log, bool* destroyed = nullptr) {
        RefPtr<InputLayer> layer(new InputLayer(log, destroyed));
        layer->setName(name);
        layer->setKeypadEnabled(true);
        layer->setAccelerometerEnabled(true);
        return layer;
    }
    ~InputLayer() override {
        if (destroyed_) *destroyed_ = true;
    }
    void keyBackClicked() override { hear("back"); }
    void keyMenuClicked() override { hear("menu"); }
    void didAccelerate(const Acceleration& a) override {
        // The cast drops the decimals that std::to_string gives a double, so a reading of 2 logs
        // as "tilt 2 a".
        hear("tilt " + std::to_string(static_cast<int>(a.x)));
    }

    std::function<void()> onHear;

private:
    InputLayer(Log* log, bool* destroyed) : log_(log), destroyed_(destroyed) {}
    void hear(const std::string& what) {
        if (onHear) onHear();
        log_->push_back(what + " " + getName()); // after onHear: the layer may have let go of itself
    }
    Log* log_;
    bool* destroyed_;
};

class KeypadAccelerometerTest : public test::DirectorTest {
protected:
    Log log;
    Director* director = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();

    void SetUp() override {
        test::DirectorTest::SetUp();
        director->runWithScene(scene);
        runFrames(1);
    }
    void TearDown() override {
        // Gives up the fixture's own reference before the base class tears the director down.
        scene.reset();
        test::DirectorTest::TearDown();
    }

    // The local reference ends with this method, so the scene is the layer's only holder and the
    // returned pointer is good only while the layer stays in it.
    InputLayer* addLayer(const std::string& name, bool* destroyed = nullptr) {
        auto layer = InputLayer::create(name, &log, destroyed);
        scene->addChild(layer);
        return layer.get();
    }

    void back() { director->getKeypadDispatcher()->dispatchBack(); }
    void tilt(double x) { director->getAccelerometer()->dispatch({x, 0, -1, 0}); }
};

TEST_F(KeypadAccelerometerTest, EveryLayerOnStageHearsInRegistrationOrder) {
    addLayer("a");
    InputLayer* b = addLayer("b");
    // Both inputs are enabled here too, but the layer is never added to the scene, so its name
    // must be missing from the log.
    auto offStage = InputLayer::create("off", &log);
    back();
    director->getKeypadDispatcher()->dispatchMenu();
    tilt(2);
    EXPECT_EQ(log, (Log{"back a", "back b", "menu a", "menu b", "tilt 2 a", "tilt 2 b"}));
    EXPECT_EQ(director->getAccelerometer()->last().x, 2);

    log.clear();
    b->setKeypadEnabled(false);
    b->setAccelerometerEnabled(false);
    back();
    tilt(3);
    EXPECT_EQ(log, (Log{"back a", "tilt 3 a"}));
}

struct LeaveCase {
    const char* name;
    int removedBy1; // index of the layer that layer 1 removes from the stage when it hears the key
    Log expected;
};

class LeaveDuringDispatchTest : public KeypadAccelerometerTest,
                                public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveDuringDispatchTest, RemovedLayerHearsNothingMore) {
    InputLayer* layers[3] = {addLayer("0"), addLayer("1"), addLayer("2")};
    InputLayer* removed = layers[GetParam().removedBy1];
    bool done = false;
    layers[1]->onHear = [removed, &done] {
        // The hook runs for the press and again for the tilt. By then the removed layer may be
        // deleted, so the flag keeps the raw pointer from being used twice.
        if (!std::exchange(done, true)) removed->removeFromParent();
    };
    back();
    tilt(1);
    EXPECT_EQ(log, GetParam().expected);
}

// With index 2 the layer leaves before its turn and logs nothing at all; with index 0 it has
// already logged "back 0" and is missing only from the tilt.
INSTANTIATE_TEST_SUITE_P(
    Input, LeaveDuringDispatchTest,
    ::testing::Values(LeaveCase{"itself", 1, {"back 0", "back 1", "back 2", "tilt 1 0", "tilt 1 2"}},
                      LeaveCase{"a_later_one", 2, {"back 0", "back 1", "tilt 1 0", "tilt 1 1"}},
                      LeaveCase{"an_earlier_one", 0, {"back 0", "back 1", "back 2", "tilt 1 1", "tilt 1 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadAccelerometerTest, LayerClosingItselfOnBackLivesUntilThePressIsDelivered) {
    bool destroyed = false, aliveForLater = false;
    InputLayer* popup = addLayer("popup", &destroyed);
    popup->onHear = [popup] { popup->removeFromParent(); }; // the scene held its only reference
    InputLayer* later = addLayer("later");
    // Runs after the popup has left, within the same press, so the flag must still be false here
    // and turn true by the time back() returns.
    later->onHear = [&] { aliveForLater = !destroyed; };
    back();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(aliveForLater);
    EXPECT_EQ(log, (Log{"back popup", "back later"}));
}

TEST_F(KeypadAccelerometerTest, LayerClosingItselfOnTiltLivesUntilTheReadingIsDelivered) {
    bool destroyed = false;
    InputLayer* popup = addLayer("popup", &destroyed);
    popup->setKeypadEnabled(false);
    popup->onHear = [popup] { popup->removeFromParent(); };
    tilt(4);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log, (Log{"tilt 4 popup"}));
}

} // namespace
} // namespace glimbo
