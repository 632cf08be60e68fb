// The thrown pet's flight on its own: a pet-sized box flown inside a node that stands where the pet
// stands, with the screen's edges as walls and the node's floor as the floor.
#include "game/pet/FlyInTheRoom.h"

#include "engine/audio/AudioSystem.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "tests/game/data/GameDataFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace glimbo::test {
namespace {

// Throws a box around and checks where it comes to rest, how many walls it met and what it
// reported on the way. The flight reports through three handlers that only append to vectors, so a
// test reads the number and order of events afterwards. Time moves in two ways: flyAt() draws
// frames through the director, as in the game, while some tests call step() by hand to look at
// single steps. The box is a child of the pet node, so its positions are in the pet's space and a
// y of 0 is the floor.
class FlyInTheRoomTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        Random::seed(3);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        pet_ = Node::create();
        pet_->setPosition(250, 180); // the pet's own space starts where Nibby's box does in the hall
        scene_->addChild(pet_);
        box_ = Node::create();
        box_->setContentSize({220, 240});
        pet_->addChild(box_);
        // The handlers are set before create() is given events_, so they are in place from the
        // first launch.
        events_.wallHit = [this](bool right) { walls_.push_back(right); };
        events_.star = [this](Vec2 launch) { stars_.push_back(launch); };
        events_.landed = [this](bool stunned) { landings_.push_back(stunned); };
        flight_ = FlyInTheRoom::create(box_, events_);
    }

    // Runs frames of `dt` until the flight rests (or a minute has gone by).
    void flyAt(float dt) {
        // The limit of 60 s keeps a flight that does not come to rest from hanging the run; the
        // test's own check of isFlying() then fails instead.
        for (float t = 0; flight_->isFlying() && t < 60; t += dt)
            Director::getInstance()->drawScene(dt);
    }

    RefPtr<Scene> scene_;
    RefPtr<Node> pet_, box_;
    FlightEvents events_;
    RefPtr<FlyInTheRoom> flight_;
    std::vector<bool> walls_, landings_;
    std::vector<Vec2> stars_;
};

struct Launch {
    Vec2 velocity;
    int impacts;
    bool stunned;
};

class FlightEnding : public FlyInTheRoomTest, public ::testing::WithParamInterface<Launch> {};

// The impact count, the wall events and the landing must agree. The size of landings_ is asserted
// before its first entry is read, because a flight without a landing would leave nothing to index.
TEST_P(FlightEnding, LandsAfterTwoImpactsAndIsStunnedByAThirdOrAHeightAbove1000) {
    flight_->startAction(GetParam().velocity);
    flyAt(FlyInTheRoom::kStepSeconds);
    ASSERT_FALSE(flight_->isFlying()) << "the flight comes to rest";
    EXPECT_EQ(flight_->getImpactCount(), GetParam().impacts);
    EXPECT_EQ(walls_.size(), static_cast<size_t>(GetParam().impacts)) << "one wall event per impact";
    ASSERT_EQ(landings_.size(), 1u);
    EXPECT_EQ(landings_[0], GetParam().stunned);
    EXPECT_EQ(box_->getPositionY(), 0) << "at rest on the floor";
}

// The rows sit on both sides of the two limits. Two impacts leave the pet awake and three stun it;
// without any impact, a height of 977 leaves it awake and 1108 stuns it.
INSTANTIATE_TEST_SUITE_P(Launches, FlightEnding,
                         ::testing::Values(Launch{{300, 1500}, 0, false}, // a hop
                                           Launch{{0, 3000}, 0, false},   // straight up, to 977
                                           Launch{{0, 3200}, 0, true},    // straight up, to 1108
                                           Launch{
                                               {2600, 1200}, 2, false}, // the right wall, the left wall, down
                                           Launch{{3000, 1200}, 3, true}, // and the right wall again
                                           Launch{{-4000, 1800}, 5, true}));

TEST_F(FlyInTheRoomTest, AFlingAtThirtyFramesASecondFliesTheSamePathAsAtSixty) {
    struct Run {
        int impacts;
        float height;
        Vec2 rest;
    };
    // Position, seed and launch are set again for each run, so the frame time is the only thing
    // that differs. The box starts 200 above the floor.
    auto fling = [this](float dt) {
        box_->setPosition(0, 200);
        Random::seed(3);
        flight_->startAction({3100, 2400});
        flyAt(dt);
        return Run{flight_->getImpactCount(), flight_->getMaxHeight(), box_->getPosition()};
    };
    Run sixty = fling(1.0f / 60), thirty = fling(1.0f / 30), slow = fling(0.1f);
    // With fewer impacts the three runs could agree without having tested the bounces, so this is
    // a precondition for the comparison below.
    ASSERT_GE(sixty.impacts, 3) << "a fling that reaches both walls";
    for (const Run& other : {thirty, slow}) {
        EXPECT_EQ(other.impacts, sixty.impacts);
        EXPECT_FLOAT_EQ(other.height, sixty.height);
        EXPECT_FLOAT_EQ(other.rest.x, sixty.rest.x);
    }
}

TEST_F(FlyInTheRoomTest, AWallContactIsOneImpactHoweverFarTheStepWentPastIt) {
    // Far past the left wall, still moving out: the bounce puts the box back at the wall.
    box_->setPosition(-900, 400);
    flight_->startAction({-200, 0});
    flight_->step();
    EXPECT_EQ(flight_->getImpactCount(), 1);
    EXPECT_FLOAT_EQ(pet_->convertToWorldSpace(box_->getPosition()).x, -FlyInTheRoom::kLeftWallMargin);
    EXPECT_GT(flight_->getVelocity().x, 0) << "heading back into the room";
    // The box was set down on the wall itself, so a test of position alone could count it again;
    // ten more steps show that the same contact is counted once.
    for (int i = 0; i < 10; ++i)
        flight_->step();
    EXPECT_EQ(flight_->getImpactCount(), 1) << "no second impact while it leaves the wall";
    ASSERT_EQ(stars_.size(), 1u);
    EXPECT_GE(stars_[0].x, 1100) << "the wall's star flies back into the room";
    EXPECT_EQ(walls_, std::vector<bool>{false});
}

TEST_F(FlyInTheRoomTest, FloorFrictionStopsASlowSlideWithoutTurningItRound) {
    box_->setPosition(200, 0);
    flight_->startAction({100, 0});
    flight_->step();
    EXPECT_FALSE(flight_->isFlying()) << "slower than the stop thresholds after the floor's friction";
    // The comparison is exact on purpose: friction that took off more than the remaining speed
    // would leave a small negative value and push the box back to the left.
    EXPECT_EQ(flight_->getVelocity().x, 0) << "friction takes the speed to zero, not past it";
    EXPECT_GE(box_->getPositionX(), 200) << "the pet never slides back";
}

TEST_F(FlyInTheRoomTest, APetSlidingAlongTheFloorThudsOncePerLanding) {
    namespace fs = std::filesystem;
    // The content root of the fixture is a temporary directory, so the built sounds are linked in
    // to give the audio system something to play and count.
    fs::create_symlink(fs::path(GLIMBO_CONTENT_ROOT) / "sounds", fs::path(content_.path()) / "sounds");
    AudioSystem& audio = *AudioSystem::getInstance();
    auto thuds = [&] {
        int started = 0, playing = audio.getPlayingCount();
        while (flight_->isFlying()) {
            flight_->step();
            // Only rises in the number of playing sounds count as thuds. Going from 1 to 2 adds
            // one, while a sound that ends, from 2 to 1, gives max(-1, 0) and adds nothing.
            started += std::max(audio.getPlayingCount() - playing, 0);
            playing = audio.getPlayingCount();
        }
        return started;
    };
    box_->setPosition(200, 0);
    flight_->startAction({1000, 0}); // seven steps of sliding before it rests
    EXPECT_EQ(thuds(), 1);
    box_->setPosition(200, 0);
    flight_->startAction({0, 1200}); // a hop, and a little bounce before it rests
    EXPECT_EQ(thuds(), 2);
}

TEST_F(FlyInTheRoomTest, KeepsTheMostImpactsAndTheGreatestHeightAsRecords) {
    KeyValueStore& store = *KeyValueStore::getInstance();
    flight_->startAction({-4200, 1800});
    flyAt(FlyInTheRoom::kStepSeconds);
    // Both values are copied now because a new launch starts the flight's own count and height
    // afresh, while the records in the store have to outlive it.
    int impacts = flight_->getImpactCount();
    float height = flight_->getMaxHeight();
    EXPECT_EQ(store.getIntegerForKey(FlyInTheRoom::kImpactRecordKey), impacts);
    EXPECT_FLOAT_EQ(store.getFloatForKey(FlyInTheRoom::kHeightRecordKey), height);

    box_->setPosition(250, 0);
    flight_->startAction({300, 900}); // a smaller hop beats neither record
    flyAt(FlyInTheRoom::kStepSeconds);
    EXPECT_EQ(store.getIntegerForKey(FlyInTheRoom::kImpactRecordKey), impacts);
    EXPECT_FLOAT_EQ(store.getFloatForKey(FlyInTheRoom::kHeightRecordKey), height);
}

TEST_F(FlyInTheRoomTest, GivesOneLandingStarAndRunsOnTheGlobalSchedulerUntilStopped) {
    flight_->startAction({300, 1500});
    // Clearing the actions of both nodes must not stop the flight, since the pet changes its
    // animations and actions while it is in the air.
    box_->stopAllActions(); // the pet's actions are not the flight's
    pet_->stopAllActions();
    Director::getInstance()->drawScene(FlyInTheRoom::kStepSeconds);
    EXPECT_GT(box_->getPositionY(), 0) << "it flies on the director's scheduler";
    flight_->stopAction();
    Vec2 stopped = box_->getPosition();
    Director::getInstance()->drawScene(FlyInTheRoom::kStepSeconds);
    EXPECT_EQ(box_->getPosition(), stopped);
    EXPECT_TRUE(landings_.empty()) << "a stopped flight does not land";

    flight_->startAction({300, 1500});
    flyAt(FlyInTheRoom::kStepSeconds);
    // stars_ has not been cleared since the first launch, so a count of one also shows that the
    // stopped flight gave no star.
    ASSERT_EQ(stars_.size(), 1u) << "a hop without impacts throws off the one landing star";
    EXPECT_EQ(stars_[0].y, 400);
    EXPECT_TRUE(flight_->isStarGiven());
}

} // namespace
} // namespace glimbo::test
