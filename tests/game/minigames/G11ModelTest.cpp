// The jump game's rules on their own, step by step: the wrap at the sides, landings and the combo, what
// is taken while falling, the shield and the jetpack, crows and rocks, the score, and a thousand seeded
// runs played to their end by a pilot.
#include "game/minigames/g11/G11_Model.h"
#include "tests/game/minigames/G11PilotSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace glimbo::testing {
namespace {

constexpr float kWidth = 720, kHeight = 1280;

class G11ModelTest : public ::testing::Test {
protected:
    // An empty sky, nothing in the lists, no ground: each test puts in what it needs.
    void SetUp() override {
        model_.start(1);
        model_.clearScenery();
        model_.takeEvents();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            model_.advance(MiniGameModel::kStepSeconds);
            for (const G11_Event& event : model_.takeEvents())
                events_.push_back(event);
        }
    }
    int count(G11_Event::Kind kind) const {
        return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                              [kind](const G11_Event& event) { return event.kind == kind; }));
    }
    // The pet just above the first platform, falling onto it in the next step.
    void dropOnto(float petX) {
        model_.setPet({petX, model_.getLands().front().position.y + 10}, {0, -600});
        steps(1);
    }
    // Where the pet will be after one more step, with no tilt and nothing in its way.
    Vec2 nextPetPosition() const {
        Vec2 pet = model_.getPetPosition();
        float vy = model_.getPetSpeed().y + 2 * G11_Model::kGravity / 60;
        return {pet.x, pet.y + 2 * vy / 60};
    }
    // Holds the pet still at `at` for `count` steps, out of the way of what the test watches.
    void hover(Vec2 at, int count) {
        for (int i = 0; i < count; ++i) {
            model_.setPet(at, {0, 0});
            steps(1);
        }
    }
    void fallThrough(Vec2 at, float vy) {
        model_.setPet(at, {0, vy});
        steps(1);
    }

    G11_Model model_;
    std::vector<G11_Event> events_;
};

TEST_F(G11ModelTest, LeavingOneSideComesInAtTheOther) {
    struct Case {
        float x, tilt, expected;
    };
    // One step at a tilt of 0.5 g moves the pet 0.5 * 1764 * 1.4 / 60 = 20.6 px.
    const Case cases[] = {
        {kWidth - 25, 0.5f, -20},           // past window width - 20: in at -20
        {-15, -0.5f, kWidth - 20},          // past -20: in at window width - 20
        {600, 0.5f, 600 + 882 * 1.4f / 60}, // on screen it just moves
        {-20, 0.0f, -20},                   // standing on the edge is not past it
    };
    for (const Case& c : cases) {
        model_.tilt(c.tilt);
        model_.setPet({c.x, 900}, {0, 0});
        steps(1);
        EXPECT_NEAR(model_.getPetPosition().x, c.expected, 0.01f) << "from " << c.x;
    }
}

TEST_F(G11ModelTest, LandingsBounceByKindAndCentre) {
    struct Case {
        const char* name;
        G11_LandKind kind;
        float offset; // of the pet from the platform's centre
        bool lands;
        float vy;
        int combo; // after one landing from a combo of 2
    };
    const Case cases[] = {
        {"still, dead centre", G11_LandKind::Still, 0, true, 1350, 3},
        {"still, 25 px off: still perfect", G11_LandKind::Still, 25, true, 1350, 3},
        {"still, 26 px off", G11_LandKind::Still, 26, true, 1050, 1},
        {"moving, perfect", G11_LandKind::Moving, -10, true, 1350, 3},
        {"breaking, perfect", G11_LandKind::Breaking, 0, true, 1050, 3},
        {"breaking, off centre", G11_LandKind::Breaking, 40, true, 750, 1},
        {"feet just on the edge", G11_LandKind::Still, 109, true, 1050, 1},
        {"feet beside it", G11_LandKind::Still, 110, false, 0, 2},
    };
    for (const Case& c : cases) {
        model_.clearScenery();
        model_.setCombo(2);
        const G11_Land& land = model_.placeLand(c.kind, {300, 400});
        int id = land.id;
        dropOnto(300 + c.offset);
        EXPECT_EQ(model_.getPetSpeed().y > 0, c.lands) << c.name;
        if (c.lands) {
            EXPECT_FLOAT_EQ(model_.getPetSpeed().y, c.vy) << c.name;
        }
        EXPECT_EQ(model_.getCombo(), c.combo) << c.name;
        bool still = std::any_of(model_.getLands().begin(), model_.getLands().end(),
                                 [id](const G11_Land& l) { return l.id == id; });
        EXPECT_EQ(still, !(c.lands && c.kind == G11_LandKind::Breaking)) << c.name << ": a breaking one goes";
    }
}

TEST_F(G11ModelTest, FivePerfectLandingsMakeACoinWorthTenAndAnOffCentreOneDropsTheCombo) {
    model_.placeLand(G11_LandKind::Still, {360, 400});
    std::vector<int> combos;
    for (int landing = 0; landing < 6; ++landing) {
        dropOnto(360);
        combos.push_back(model_.getCombo());
    }
    EXPECT_EQ(combos, (std::vector<int>{1, 2, 3, 4, 5, 5})) << "the combo stops at five";

    // A coin taken now is worth 10.
    model_.placeLand(G11_LandKind::Still, {100, 900}, typeObjOnLand::Coin);
    model_.setPet({100, 900}, {0, 300});
    steps(1);
    EXPECT_EQ(model_.getGold(), 10);

    model_.clearScenery();
    model_.placeLand(G11_LandKind::Still, {360, 400});
    dropOnto(360 + 60);
    EXPECT_EQ(model_.getCombo(), 4) << "one landing off the centre drops it by one";
    model_.placeLand(G11_LandKind::Still, {100, 900}, typeObjOnLand::Coin);
    model_.setPet({100, 900}, {0, 300});
    steps(1);
    EXPECT_EQ(model_.getGold(), 10 + 7);

    model_.setCombo(0);
    model_.clearScenery();
    model_.placeLand(G11_LandKind::Still, {360, 400});
    dropOnto(360 + 60);
    EXPECT_EQ(model_.getCombo(), 0) << "and never below nothing";
}

TEST_F(G11ModelTest, ItemsAndSpringsAreTakenOnlyWhileFallingFast) {
    struct Case {
        const char* name;
        typeObjOnLand object;
        float vy;
        bool taken;
    };
    const Case cases[] = {
        {"a magnet passed rising", typeObjOnLand::Magnet, 600, false},
        {"a magnet passed at the top of a jump", typeObjOnLand::Magnet, -150, false},
        {"a magnet fallen onto", typeObjOnLand::Magnet, -600, true},
        {"a shield passed rising", typeObjOnLand::Shield, 600, false},
        {"a shield fallen onto", typeObjOnLand::Shield, -600, true},
        {"a flower passed rising", typeObjOnLand::Flower, 600, false},
        {"a flower fallen onto", typeObjOnLand::Flower, -600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_.start(1);
        model_.clearScenery();
        // The platform well away, the object's box at (500 +- 32, 1006 up): the pet's body meets only it.
        const G11_Land& land = model_.placeLand(G11_LandKind::Still, {500, 1000}, c.object);
        int id = land.id;
        fallThrough({500, 1030}, c.vy);
        bool taken = c.object == typeObjOnLand::Flower
                         ? model_.getPetSpeed().y == 2100
                         : model_.getLands().front().object == typeObjOnLand::None;
        EXPECT_EQ(taken, c.taken);
        if (c.object == typeObjOnLand::Magnet) {
            EXPECT_EQ(model_.isMagnetActive(), c.taken);
        } else if (c.object == typeObjOnLand::Shield) {
            EXPECT_EQ(model_.isShieldActive(), c.taken);
        } else {
            EXPECT_EQ(model_.getLands().front().object, typeObjOnLand::Flower)
                << "a spring stays to be used again";
        }
        EXPECT_EQ(model_.getLands().front().id, id);
    }
}

TEST_F(G11ModelTest, TheMagnetPullsEveryCoinInSightForTenSeconds) {
    model_.placeLand(G11_LandKind::Still, {360, 400}, typeObjOnLand::Magnet);
    dropOnto(360);
    ASSERT_TRUE(model_.isMagnetActive());
    // Far from the pet: one in the band is pulled, one too near the top and one too near the bottom are not.
    model_.placeLand(G11_LandKind::Still, {650, 700}, typeObjOnLand::Coin);
    model_.placeLand(G11_LandKind::Still, {60, 1250}, typeObjOnLand::Coin);
    model_.placeLand(G11_LandKind::Still, {60, 60}, typeObjOnLand::Coin);
    events_.clear();
    hover({360, 300}, 1);
    ASSERT_EQ(count(G11_Event::CoinTaken), 1);
    EXPECT_TRUE(events_.front().flag) << "pulled";
    EXPECT_NEAR(events_.front().at.x, 650, 0.01f);

    hover({360, 300}, 10 * 60 - 3); // it was taken in the first of these ten seconds' steps
    EXPECT_TRUE(model_.isMagnetActive());
    hover({360, 300}, 1);
    EXPECT_FALSE(model_.isMagnetActive()) << "ten seconds after it was taken";
    EXPECT_EQ(count(G11_Event::MagnetOff), 1);
}

TEST_F(G11ModelTest, TheJetpackThrowsThePetUpAndTakesHitsLikeAShield) {
    model_.placeLand(G11_LandKind::Still, {360, 400}, typeObjOnLand::Jetpack);
    model_.setPet({360, 480}, {0, -600});
    steps(1);
    ASSERT_TRUE(model_.isJetpackActive());
    EXPECT_FALSE(model_.isShieldActive());
    EXPECT_GT(model_.getPetSpeed().y, 4000);

    // A rock and a crow right on the pet: neither costs anything, each breaks the shield it does not wear.
    Vec2 pet = nextPetPosition();
    G11_Rock& rock = model_.dropRock(pet.x);
    rock.startY = pet.y + 50 - model_.getWorldY();
    steps(1);
    EXPECT_FALSE(model_.isDead());
    pet = nextPetPosition();
    G11_CrowFlight& crow = model_.launchCrow(true, false, pet.y + 50);
    crow.position.x = pet.x - (kWidth + model_.getSizes().crow.width) / 60;
    steps(1);
    EXPECT_FALSE(model_.isKnockedBack());
    EXPECT_EQ(count(G11_Event::RockHit), 1);
    EXPECT_EQ(count(G11_Event::CrowHit), 1);
    EXPECT_EQ(count(G11_Event::ShieldBroke), 2);
    EXPECT_TRUE(model_.isJetpackActive());

    // It lets go once the climb slows to 400.
    int flying = 0;
    while (model_.isJetpackActive() && flying < 600) {
        steps(1);
        ++flying;
    }
    EXPECT_LE(model_.getPetSpeed().y, 400);
    EXPECT_NEAR(flying / 60.0f, 2.6f, 0.2f) << "about 2.6 s of flight";
    EXPECT_FALSE(model_.isJetpackPlaced());
}

TEST_F(G11ModelTest, CrowsAreStompedFromAboveAndKnockThePetAsideOtherwise) {
    struct Case {
        const char* name;
        float feetAboveCrow; // the pet's feet over the crow's middle
        float vy;
        float knock; // vx after the hit
        bool fromLeft;
        bool stomped;
    };
    const Case cases[] = {
        {"falling onto it", 25, -300, 0, true, true},
        {"rising into it from below", -60, 500, 540, true, false},
        {"meeting it head on", -30, -300, -540, false, false},
        {"falling, but only its lower half", 5, -300, -540, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_.start(1);
        model_.clearScenery();
        model_.tilt(0);
        G11_CrowFlight& crow = model_.launchCrow(c.fromLeft, false, 800);
        // Where the crow will be after one step of flight.
        float crossing = (kWidth + model_.getSizes().crow.width) / 60 * (c.fromLeft ? 1 : -1);
        crow.position.x = 300 - crossing;
        model_.setPet({300, 800 + c.feetAboveCrow}, {0, c.vy});
        steps(1);
        ASSERT_EQ(model_.getCrows().size(), 1u);
        EXPECT_TRUE(model_.getCrows().front().hit);
        if (c.stomped) {
            EXPECT_FLOAT_EQ(model_.getPetSpeed().y, 900);
            EXPECT_FALSE(model_.isKnockedBack());
        } else {
            EXPECT_TRUE(model_.isKnockedBack());
            EXPECT_NEAR(model_.getPetSpeed().x, c.knock, 0.01f);
        }
    }
    // Knocked back, tilt does not steer; after 0.35 s the pet stops and tilt takes over again.
    model_.tilt(0.5f);
    steps(19);
    EXPECT_TRUE(model_.isKnockedBack());
    steps(3);
    EXPECT_FALSE(model_.isKnockedBack());
    EXPECT_GT(model_.getPetSpeed().x, 800);
}

TEST_F(G11ModelTest, CrowsFromTheLeftFlyAcrossAndPatrol) {
    G11_CrowFlight& patrol = model_.launchCrow(true, true, 1000);
    int patrolId = patrol.id;
    model_.launchCrow(true, false, 900);
    hover({60, 300}, 30);
    ASSERT_EQ(model_.getCrows().size(), 2u) << "both fly in from the left";
    for (const G11_CrowFlight& crow : model_.getCrows()) {
        EXPECT_TRUE(crow.movingRight);
        EXPECT_NEAR(crow.position.x, kWidth / 2, 2);
    }
    hover({60, 300}, 31);
    ASSERT_EQ(model_.getCrows().size(), 1u) << "the one that does not patrol has flown out at the right";
    EXPECT_EQ(model_.getCrows().front().id, patrolId);
    EXPECT_FALSE(model_.getCrows().front().movingRight) << "the patrol turned back";
    hover({60, 300}, 120);
    ASSERT_EQ(model_.getCrows().size(), 1u);
    EXPECT_FALSE(model_.getCrows().front().movingRight)
        << "and turns at each side, for as long as it is in sight";
}

TEST_F(G11ModelTest, AfterARockHitThePetOnlyFallsAndTheRunEnds) {
    model_.placeLand(G11_LandKind::Still, {360, 300}, typeObjOnLand::SmallSpring);
    model_.setPet({360, 600}, {0, 800});
    G11_Rock& rock = model_.dropRock(360);
    rock.startY = 700;
    steps(1);
    ASSERT_TRUE(model_.isDead());
    EXPECT_EQ(count(G11_Event::RockHit), 1);
    float y = model_.getPetPosition().y;
    int fallen = 0;
    while (!model_.isOver() && fallen < 600) {
        steps(1);
        ++fallen;
        EXPECT_LE(model_.getPetPosition().y, y) << "step " << fallen;
        EXPECT_LE(model_.getPetSpeed().y, 0) << "step " << fallen;
        y = model_.getPetPosition().y;
    }
    EXPECT_TRUE(model_.isOver()) << "falling past the spring and the platform below the screen";
    EXPECT_EQ(count(G11_Event::SpringUsed) + count(G11_Event::Landed), 0);
}

TEST_F(G11ModelTest, AWarningDropsARockAtItsPlaceHalfASecondLater) {
    model_.warn(200);
    hover({60, 300}, 29);
    EXPECT_TRUE(model_.getRocks().empty());
    hover({60, 300}, 1);
    ASSERT_EQ(model_.getRocks().size(), 1u);
    EXPECT_TRUE(model_.getWarnings().empty());
    EXPECT_FLOAT_EQ(model_.getRocks().front().position.x, 200);
    EXPECT_GT(model_.getRocks().front().position.y, kHeight) << "it starts above the screen";
    hover({60, 300}, static_cast<int>(1.5f * kHeight / 1000 * 60) + 1);
    EXPECT_TRUE(model_.getRocks().empty()) << "gone after its fall of one and a half heights";
}

// ---- Whole runs --------------------------------------------------------------------------------

TEST(G11ModelRuns, AThousandSeededRunsClimbThenEndWithEveryPlatformInPlace) {
    G11_Model model;
    int climbed = 0;
    for (long seed = 1; seed <= 1000; ++seed) {
        model.start(seed);
        size_t lands = model.getLands().size();
        ASSERT_EQ(lands, 16u) << "seed " << seed << ": the first platform and fifteen more";
        int lastScore = 0;
        long steps = 0;
        // Climb twenty metres (or for a minute), then let the pet drop off the bottom.
        for (G11Pilot::Aim aim : {G11Pilot::Aim::Climb, G11Pilot::Aim::Fall}) {
            while (!model.isOver() && steps < 10 * 60 * 60) {
                if (aim == G11Pilot::Aim::Climb && (model.getScore() >= 20 || steps > 60 * 60)) break;
                model.tilt(G11Pilot::tiltFor(model, aim));
                model.advance(MiniGameModel::kStepSeconds);
                model.takeEvents();
                ++steps;
                ASSERT_GE(model.getScore(), lastScore) << "seed " << seed << " step " << steps;
                lastScore = model.getScore();
                ASSERT_EQ(model.getLands().size(), lands)
                    << "seed " << seed << ": each platform gone is replaced";
            }
            if (aim == G11Pilot::Aim::Climb && model.getScore() >= 20) ++climbed;
        }
        ASSERT_TRUE(model.isOver()) << "seed " << seed << " did not end";
        EXPECT_EQ(model.getScore(), static_cast<int>(-model.getWorldY() / G11_Model::kMetre));
    }
    EXPECT_GT(climbed, 950) << "the pilot climbs twenty metres in nearly every run";
}

TEST(G11ModelRuns, PlacementTakesAnyPictureSize) {
    struct Case {
        const char* name;
        Size land;
    };
    const Case cases[] = {
        {"the art's own", {150, 52}},
        {"wider than a quarter of the field", {200, 52}},
        {"wider than half of it", {400, 52}},
        {"as wide as the field", {720, 52}},
        {"wider than the field", {900, 52}},
        {"taller than the gaps", {150, 140}},
        {"flat", {150, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G11_Sizes sizes;
        sizes.land = {c.land, c.land, c.land};
        G11_Model model({kWidth, kHeight}, sizes);
        for (long seed = 1; seed <= 50; ++seed) {
            model.start(seed);
            ASSERT_EQ(model.getLands().size(), 16u);
            // Scroll through a few hundred platforms.
            model.setPet({360, 700}, {0, 0});
            for (int i = 0; i < 300; ++i) {
                model.setPet({-100, 10000}, {0, 0}); // far up: the world scrolls the lands away
                model.advance(MiniGameModel::kStepSeconds);
                model.takeEvents();
            }
            ASSERT_EQ(model.getLands().size(), 16u);
            EXPECT_GT(model.getLandsPlaced(), 100);
            float previous = -1e9f;
            for (const G11_Land& land : model.getLands()) {
                float x = land.position.x;
                ASSERT_TRUE(std::isfinite(x) && std::isfinite(land.position.y));
                if (c.land.width < kWidth) {
                    EXPECT_GE(x, c.land.width / 2);
                    EXPECT_LE(x, kWidth - c.land.width / 2);
                }
                EXPECT_GT(land.position.y, previous - 1e-3f) << "each one above the one before";
                previous = land.position.y;
            }
        }
    }
}

} // namespace
} // namespace glimbo::testing
