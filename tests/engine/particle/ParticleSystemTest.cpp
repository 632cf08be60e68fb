// Particle emitters over scripted frames: how many are born and when they die, stopping, finishing
// and removing themselves, repeatability with a seed, where particles stay when the emitter moves,
// radius mode, and the bounds a hostile configuration is held to.
#include "engine/particle/ParticleSystem.h"

#include "ParticleTestSupport.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glimbo {
namespace {

// Puts a running, empty scene under each test. The base SetUp runs first because the rest uses the
// Director, and the fixed seed makes random variances repeat from run to run.
class ParticleSystemTest : public test::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        Random::seed(7);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Spends a frame before an emitter exists, so frame counts in the tests start at the
        // emitter's own first frame.
        runFrames(1);
    }

    // The returned reference keeps the emitter alive after it leaves the scene, so tests can still
    // query it once it has removed itself.
    RefPtr<ParticleSystemQuad> onStage(const ParticleConfig& config) {
        auto system = ParticleSystemQuad::createWithConfig(config);
        scene->addChild(system);
        return system;
    }

    // The midpoint of two opposite corners is the centre even when the quad is rotated.
    static Vec2 centre(const Quad& q) { return (q.bl.position + q.tr.position) / 2; }

    RefPtr<Scene> scene;
};

struct EmissionCase {
    int frames;
};

// Adds only the parameter interface, since the fixture already brings the gtest base class;
// TestWithParam would bring in a second one.
class EmissionCountTest : public ParticleSystemTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(EmissionCountTest, CountFollowsTheRateWhileNothingHasDied) {
    // 100 particles of 2 s: 50 a second, and none dies within the first second.
    auto system = onStage(test::steadyConfig(100, 2.0f));
    const float rate = system->getEmissionRate();
    ASSERT_FLOAT_EQ(rate, 50.0f);
    int frames = GetParam().frames;
    runFrames(frames);
    // Births are whole particles, so the fraction is dropped: 37 frames give 30.83, hence 30. The
    // small addition protects exact results, such as 5 after 6 frames, from being floored to 4 by
    // float rounding.
    EXPECT_EQ(system->getParticleCount(), static_cast<size_t>(std::floor(frames * rate / 60.0f + 1e-4f)));
}

// One frame is too short for a birth (0.83), 6 and 60 frames land on whole numbers where rounding
// matters, and 2 and 37 fall between.
INSTANTIATE_TEST_SUITE_P(Frames, EmissionCountTest,
                         ::testing::Values(EmissionCase{1}, EmissionCase{2}, EmissionCase{6},
                                           EmissionCase{37}, EmissionCase{60}));

TEST_F(ParticleSystemTest, ParticlesDieWhenTheirLifeIsOverAndAFiniteDurationStopsBirths) {
    // 60 particles of 0.5 s (120 a second = 2 a frame) for 0.1 s: born in the first 6 frames.
    ParticleConfig config = test::steadyConfig(60, 0.5f);
    config.duration = 0.1f;
    auto system = onStage(config);
    const int lifeFrames = 30, birthFrames = 6, perFrame = 2;

    runFrames(birthFrames);
    EXPECT_EQ(system->getParticleCount(), static_cast<size_t>(perFrame * birthFrames));
    // Being active refers to births only: the duration is over while all 12 particles still live.
    EXPECT_FALSE(system->isActive());
    // Brings the total to 30 frames. The frame of birth does not use up life, so even the first
    // pair is still there.
    runFrames(lifeFrames - birthFrames);
    EXPECT_EQ(system->getParticleCount(), static_cast<size_t>(perFrame * birthFrames)) << "all still alive";
    runFrames(1); // the first frame's particles have lived 0.5 s
    EXPECT_EQ(system->getParticleCount(), static_cast<size_t>(perFrame * (birthFrames - 1)));
    // The remaining five pairs expire one frame apart, in the order they were born.
    runFrames(birthFrames - 1);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), scene.get()) << "not told to remove itself";
}

TEST_F(ParticleSystemTest, ADurationOfMinusOneKeepsEmittingAtTheSteadyCount) {
    auto system = onStage(test::steadyConfig(30, 0.5f)); // 60 a second
    // Ten seconds, or twenty lifetimes, so the count can only hold if the dead are replaced.
    runFrames(600);
    EXPECT_TRUE(system->isActive());
    // Rate times life is 30. One less is accepted because a particle may have died just before its
    // successor is due.
    EXPECT_GE(system->getParticleCount(), 29u);
    EXPECT_LE(system->getParticleCount(), 30u);
    // The longest remaining life belongs to the newest particle. More than 0.467 s of 0.5 s left
    // proves that births go on, which the count alone would not show.
    float youngest = 0;
    for (const auto& p : system->getParticles())
        youngest = std::max(youngest, p.timeToLive);
    EXPECT_GT(youngest, 0.5f - 2.0f / 60.0f) << "a particle was born in the last frames";
}

TEST_F(ParticleSystemTest, StopSystemLetsTheLivingLiveOutThenResetStartsAfresh) {
    auto system = onStage(test::steadyConfig(100, 1.0f));
    runFrames(30);
    size_t alive = system->getParticleCount();
    ASSERT_GT(alive, 0u);
    system->stopSystem();
    runFrames(1);
    EXPECT_EQ(system->getParticleCount(), alive) << "nothing born, nothing old enough to die yet";
    // With the frame above this makes 61 frames since the stop, one more than the youngest
    // particle needs to use up its 1 s.
    runFrames(60);
    EXPECT_EQ(system->getParticleCount(), 0u);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    runFrames(30);
    // The same 30 frames must give the same count, so neither old particles nor a leftover
    // fraction of a birth may survive the reset.
    EXPECT_EQ(system->getParticleCount(), alive);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesTheNodeOffOnceTheLastParticleDied) {
    ParticleConfig config = test::steadyConfig(10, 0.25f);
    // At 40 a second, 0.05 s is 3 frames and 2 particles. Each lives 15 frames, so they are alive
    // at frame 10 and gone well before frame 25.
    config.duration = 0.05f;
    auto system = onStage(config);
    system->setAutoRemoveOnFinish(true);
    runFrames(10);
    EXPECT_EQ(system->getParent(), scene.get()) << "particles are still alive";
    runFrames(15);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleConfig config = test::steadyConfig(50, 1.0f);
    config.speed = 100;
    config.speedVar = 40;
    config.angleVar = 180;
    config.startSizeVar = 5;
    // Reseeds before the emitter is created, so every random draw of the run follows from the
    // seed. The emitter is removed at the end; otherwise it would keep drawing from the shared
    // generator during the next run.
    auto positions = [&](long seed) {
        Random::seed(seed);
        auto system = onStage(config);
        runFrames(20);
        std::vector<Vec2> out;
        for (const auto& p : system->getParticles())
            out.push_back(p.pos);
        system->removeFromParent();
        return out;
    };
    std::vector<Vec2> first = positions(42);
    // Two empty lists would compare equal and make the next check pass without proving anything.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(positions(42), first);
    EXPECT_NE(positions(43), first);
}

struct RepositionCase {
    ParticleSystem::PositionType type;
    Vec2 expectedAfterMoves; // world centre of a particle born at the emitter at (100, 100) in a parent at
                             // (0, 0)
};

class RepositionTest : public ParticleSystemTest, public ::testing::WithParamInterface<RepositionCase> {};

TEST_P(RepositionTest, ParticlesStayWhereTheirPositionTypeSays) {
    // One motionless particle; then the emitter moves +200 in x and its parent +50 in y.
    ParticleConfig config = test::steadyConfig(1, 10.0f);
    auto parent = Node::create();
    scene->addChild(parent);
    auto system = ParticleSystemQuad::createWithConfig(config);
    system->setPositionType(GetParam().type);
    // Left alone, one particle per 10 s of life would mean a rate of 0.1 a second and a wait of 10
    // s for the birth.
    system->setEmissionRate(60); // the one particle comes in the first frame
    system->setPosition(100, 100);
    parent->addChild(system);
    runFrames(2);
    ASSERT_EQ(system->getParticleCount(), 1u);

    // No frame runs between these moves and the visit, so the emitter gets no update in which to
    // correct positions; they have to come out right while drawing.
    system->setPosition(300, 100);
    parent->setPosition(0, 50);
    test::QuadCapturingRenderer renderer;
    scene->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.captured.size(), 1u);
    Vec2 at = centre(renderer.captured[0]);
    EXPECT_TRUE(at.fuzzyEquals(GetParam().expectedAfterMoves, 1e-3f)) << at.x << ", " << at.y;
}

// Free ignores both moves, Relative follows only the parent's +50 in y, and Grouped follows the
// parent and the emitter's +200 in x.
INSTANTIATE_TEST_SUITE_P(Types, RepositionTest,
                         ::testing::Values(RepositionCase{ParticleSystem::PositionType::Free, {100, 100}},
                                           RepositionCase{ParticleSystem::PositionType::Relative, {100, 150}},
                                           RepositionCase{ParticleSystem::PositionType::Grouped,
                                                          {300, 150}}));

TEST_F(ParticleSystemTest, QuadsAreSizedPremultipliedAndBlendedForPremultipliedTextures) {
    ParticleConfig config = test::steadyConfig(1, 10.0f);
    config.startSize = 20;
    // Equal start and end colours keep the result independent of the particle's age.
    config.startColor = config.endColor = {1, 0.5f, 0, 0.5f};
    config.blend = {0x0302, 1}; // additive, as plists write it
    auto system = onStage(config);
    system->setEmissionRate(60);
    runFrames(2);
    test::QuadCapturingRenderer renderer;
    scene->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.captured.size(), 1u);
    const Quad& q = renderer.captured[0];
    EXPECT_NEAR(q.tr.position.x - q.bl.position.x, 20, 0.1f);
    // Colour is multiplied by the alpha of 0.5 before conversion to bytes: red 0.5 gives 128 and
    // green 0.25 gives 64, while alpha itself stays 128.
    EXPECT_EQ(q.bl.color, Color4B(128, 64, 0, 128));
    // The source factor turns into 1 because the vertex colours already contain alpha; keeping
    // 0x0302 would apply it twice.
    EXPECT_EQ(renderer.lastBlend, (BlendFunc{1, 1}));
}

TEST_F(ParticleSystemTest, RadiusModeMovesFromTheStartRadiusToTheEndRadius) {
    ParticleConfig config = test::steadyConfig(1, 1.0f);
    config.mode = ParticleConfig::EmitterMode::Radius;
    config.startRadius = 100;
    config.endRadius = 20;
    config.rotatePerSecond = 90;
    auto system = onStage(config);
    system->setEmissionRate(60);
    runFrames(1);
    ASSERT_EQ(system->getParticleCount(), 1u);
    // In its first frame the particle is still exactly at the start radius, which makes this angle
    // a valid reference for the turn measured later.
    EXPECT_NEAR(system->getParticles()[0].pos.length(), 100, 1e-3f);
    float angleAtBirth = system->getParticles()[0].pos.angle();
    // Half of the 1 s life: the radius is midway between 100 and 20, and 90 degrees a second has
    // turned it by 45.
    runFrames(30);
    EXPECT_NEAR(system->getParticles()[0].pos.length(), 60, 0.1f);
    EXPECT_NEAR(system->getParticles()[0].pos.angle() - angleAtBirth, degreesToRadians(45), 1e-3f);
}

TEST_F(ParticleSystemTest, HugeCountsAreCappedAndTheSystemStaysBounded) {
    test::LogCapture log;
    auto system = onStage(test::steadyConfig(10, 1.0f));
    // Goes through the setters after creation, so the limits must hold there as well as when a
    // plist is read.
    system->setTotalParticles(5'000'000);
    EXPECT_EQ(system->getTotalParticles(), ParticleConfig::kMaxParticlesCap);
    system->setEmissionRate(1e12f);
    EXPECT_TRUE(log.mentions("capped"));
    EXPECT_TRUE(log.mentions("emission rate"));
    runFrames(3);
    // Checks for equality, not just an upper limit: such a rate must fill the system to the cap
    // within three frames and then stop.
    EXPECT_EQ(system->getParticleCount(), static_cast<size_t>(ParticleConfig::kMaxParticlesCap));
}

TEST_F(ParticleSystemTest, AHostilePlistGivesABoundedSystemWithoutATexture) {
    test::LogCapture log;
    auto system = ParticleSystemQuad::create(std::string(GLIMBO_TEST_FIXTURES) + "/particle/huge.plist");
    scene->addChild(system);
    EXPECT_EQ(system->getTotalParticles(), ParticleConfig::kMaxParticlesCap);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_TRUE(log.mentions("no_such_picture.png"));
    // Checks after each frame, so a brief overshoot while filling up is caught too.
    for (int i = 0; i < 5; ++i) {
        runFrames(1);
        EXPECT_LE(system->getParticleCount(), static_cast<size_t>(ParticleConfig::kMaxParticlesCap));
    }
    test::QuadCapturingRenderer renderer;
    scene->visit(renderer, AffineTransform::identity());
    // Without a texture, each living particle must still yield exactly one quad.
    EXPECT_EQ(renderer.captured.size(), system->getParticleCount()) << "still drawable, as flat squares";
}

// A failed load still yields a node that can be added to a scene and updated. It emits nothing,
// and the log names the file.
TEST_F(ParticleSystemTest, AMissingPlistGivesAnIdleSystem) {
    test::LogCapture log;
    auto system = ParticleSystemQuad::create(std::string(GLIMBO_TEST_FIXTURES) + "/particle/not_there.plist");
    scene->addChild(system);
    runFrames(30);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(log.mentions("not_there.plist"));
}

} // namespace
} // namespace glimbo
