// The busy overlay: it takes every touch and the back key while it is up, and one call closes every
// overlay open at once, giving the back key back.
#include "game/progress/WaitingLayer.h"

#include "tests/game/ui/UiTestFixture.h"

#include <gtest/gtest.h>

namespace glimbo::testing {
namespace {

class WaitingLayerTest : public UiTest {};

TEST_F(WaitingLayerTest, TwoOverlaysOpenAtOnceAreBothClosedByOneCall) {
    WaitingLayer* first = WaitingLayer::showOnRunningScene();
    WaitingLayer* second = WaitingLayer::showOnRunningScene();
    ASSERT_TRUE(first && second);
    RefPtr<WaitingLayer> keepFirst(first), keepSecond(second);
    EXPECT_EQ(WaitingControler::getIns()->size(), 2u);
    EXPECT_TRUE(LayerBackStack::getInst()->isDisable());

    // A touch anywhere is the overlay's: nothing under it is reached.
    bool reached = false;
    struct Probe : Layer {
        bool* reached = nullptr;
        bool onTouchBegan(Touch*) override { return *reached = true; }
    };
    RefPtr<Probe> probe = makeRef<Probe>();
    probe->reached = &reached;
    probe->setTouchPriority(0);
    probe->setTouchEnabled(true);
    scene_->addChild(probe);
    frames(1);
    tap({360, 640});
    EXPECT_FALSE(reached);

    WaitingControler::getIns()->waitingComplete();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FALSE(WaitingControler::getIns()->isWaiting());
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
    tap({360, 640});
    EXPECT_TRUE(reached) << "the screen below answers again";
}

} // namespace
} // namespace glimbo::testing
