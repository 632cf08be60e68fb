// The tutorial's state: the one saved flag every part reads, start-up ending the tutorial that has
// no tour yet without paying or showing anything, and steps done strictly in their order.
#include "game/progress/TutorialManager.h"
#include "game/app/LayerBackStack.h"
#include "game/data/UserVO.h"
#include "tests/game/data/ProfileFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace glimbo::test {
namespace {

class TutorialManagerTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        setTutorialComplete(false); // a first start
    }
    static TutorialManager* tutorial() { return TutorialManager::getIns(); }
};

TEST_F(TutorialManagerTest, StartUpEndsTheTutorialThatHasNoTourQuietlyAndOnce) {
    LogCapture log;
    int gold = UserVO::getGold();
    EXPECT_FALSE(tutorial()->isComplete());
    tutorial()->completeWithoutTour();
    EXPECT_TRUE(tutorial()->isComplete());
    EXPECT_TRUE(KeyValueStore::getInstance()->getBoolForKey("tutComplete"));
    EXPECT_EQ(UserVO::getGold(), gold) << "the tour's rewards are the tour's";
    EXPECT_EQ(log.count(LogLevel::Info, "not built yet: the first-start tutorial"), 1);

    // The next start finds it over and says nothing; the coins it keeps are the saved ones.
    UserVO::updateGold(500);
    Singleton<TutorialManager>::purge(); // the next start makes it afresh
    load();
    tutorial()->completeWithoutTour();
    EXPECT_EQ(UserVO::getGold(), gold + 500);
    EXPECT_EQ(log.count(LogLevel::Info, "not built yet: the first-start tutorial"), 1);
}

TEST_F(TutorialManagerTest, StepsAreDoneOnlyInTheirOrderAndTheLastEndsTheTutorial) {
    for (int id : {TutorialManager::kStepKitchen, 2}) {
        TutContent step;
        step.TutID = id;
        tutorial()->pushTutStep(step);
    }
    LayerBackStack::getInst()->setDisable(true); // the tutorial holds the back key
    const struct {
        int reported;
        bool done;
        int currentAfter;
        bool completeAfter;
    } reports[] = {{2, false, 1, false},
                   {1, true, 2, false},
                   {1, false, 2, false},
                   {2, true, 0, true},
                   {2, false, 0, true}};
    for (const auto& r : reports) {
        EXPECT_EQ(tutorial()->setStepComplete(r.reported), r.done) << "step " << r.reported;
        EXPECT_EQ(tutorial()->getcurrentTutID(), r.currentAfter) << "after step " << r.reported;
        EXPECT_EQ(tutorial()->isComplete(), r.completeAfter) << "after step " << r.reported;
    }
    EXPECT_TRUE(KeyValueStore::getInstance()->getBoolForKey("tutComplete"));
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
}

} // namespace
} // namespace glimbo::test
