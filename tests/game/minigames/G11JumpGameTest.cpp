// The jump game on the frame, as the player gets it: the scene drawn from the rules, a run that climbs,
// pays its coins and keeps its best score, the pause holding the climb and the magnet's hum, and the pet
// given back without anything the game put on it.
#include "tests/game/minigames/MiniGameFixture.h"

#include "engine/base/Random.h"
#include "game/data/ConfigConstance.h"
#include "game/data/PetVO.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/minigames/MiniGameScoreVO.h"
#include "game/minigames/g11/G11_GameLayer.h"
#include "game/minigames/g11/G11_MiniGameController.h"
#include "game/pet/Kuvo.h"
#include "game/pet/MySkeleton.h"

namespace glimbo::testing {
namespace {

class G11JumpGameTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        ConfigConstance::getIns()->loadData();
        ConfigLoader::getInstance()->loadLookupTransformPet();
        ConfigLoader::getInstance()->loadLookupData();
        PetVO::purgeInstance(); // the roster, made again from the tables just read
        ASSERT_FALSE(Kuvo::hasInstance());
        Random::seed(5);
        game_ = G11_MiniGameController::create();
        ASSERT_TRUE(game_);
        scene_->addChild(game_);
        frames(1);
    }
    void TearDown() override {
        game_.reset();
        MiniGameTest::TearDown();
    }
    G11_GameLayer* layer() const { return static_cast<G11_GameLayer*>(game_->getGameLayer()); }
    G11_Model& model() const { return layer()->getModel(); }
    static Kuvo* pet() { return Kuvo::getInst(); }
    void start() {
        game_->getPreGame()->onStartButtonClicked();
        frames(1);
    }
    // The pet falling onto something just under its feet: it meets it in the next step.
    void fallOnto(typeObjOnLand object) {
        model().clearScenery();
        model().placeLand(G11_LandKind::Still, {200, 600}, object);
        model().setPet({200, 620}, {0, -600});
        frames(1);
    }
    static bool isHoney(Color4B c) { return c.r > 220 && c.g > 150 && c.b < 120; }
    // The design-space box of everything in the shot that is not the background.
    Rect drawnBox(const Image& shot, Color4B background) const {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (int row = 0; row < 1280; row += 4)
            for (int column = 0; column < 720; column += 4) {
                auto x = static_cast<float>(column), y = static_cast<float>(row);
                if (near(designPixel(shot, {x, y}), background, 8)) continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        return {minX, minY, maxX - minX, maxY - minY};
    }

    RefPtr<G11_MiniGameController> game_;
};

TEST_F(G11JumpGameTest, TheStartScreenShowsTheSceneWithThePetAtHalfSize) {
    EXPECT_EQ(game_->getGameId(), 11);
    EXPECT_EQ(st_GameIconInfo::getGameNameById(11), std::string("Viva Ravu"));
    EXPECT_EQ(pet()->getParent(), layer());
    EXPECT_FLOAT_EQ(pet()->getScale(), 0.5f);
    EXPECT_EQ(pet()->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_FALSE(pet()->getShadow()->isVisible());
    auto* preGame = static_cast<G11_PreGameLayer*>(game_->getPreGame());
    ASSERT_EQ(preGame->getItems().size(), 4u);
    EXPECT_EQ(preGame->getItems()[0].icon, "game/g11/item_shield.png");
    EXPECT_EQ(model().getLands().size(), 16u) << "the column is there behind the start screen";
    EXPECT_FALSE(model().isOver());
    Vec2 before = model().getPetPosition();
    frames(30);
    EXPECT_EQ(model().getPetPosition(), before) << "nothing moves before Start";
}

TEST_F(G11JumpGameTest, ThePlatformsTheHudAndTheCrowsAreDrawnWhereTheRulesHaveThem) {
    start();
    model().clearScenery();
    const G11_Land& land = model().placeLand(G11_LandKind::Still, {500, 300});
    int landId = land.id;
    G11_CrowFlight& crow = model().launchCrow(true, true, 900);
    model().setPet({150, 700}, {0, 0});
    frames(1);
    crow.position.x = 400; // where the next frame draws it
    crow.legTime = 0.2f;
    frames(1);
    Sprite* sprite = layer()->getLandSprite(landId);
    ASSERT_TRUE(sprite);
    RefPtr<Image> shot = drawFrame(scene_);
    // The platform's mint grass cap, 5 px above its centre; the crow's lilac body, mirrored to fly right.
    Color4B grass = designPixel(*shot, sprite->getPosition() + Vec2(30, 5));
    EXPECT_GT(grass.g, grass.r + 20) << int(grass.r) << "," << int(grass.g) << "," << int(grass.b);
    Vec2 crowAt = model().getCrows().front().position + Vec2(0, model().getWorldY());
    Color4B body = designPixel(*shot, crowAt + Vec2(0, -4));
    EXPECT_GT(body.b, body.g + 40) << int(body.r) << "," << int(body.g) << "," << int(body.b);
    EXPECT_EQ(layer()->getWorld()->getChildrenCount(), 1u);
    // The coin of the counter, top left: its golden rim beside the star.
    EXPECT_TRUE(isHoney(designPixel(*shot, layer()->getCoinIcon()->getPosition() + Vec2(-18, 0))));
}

TEST_F(G11JumpGameTest, ARunClimbsPaysItsCoinsAndKeepsItsBestScore) {
    start();
    // Up a few metres in one go, then through a coin at a combo of five.
    model().setPet({360, 2000}, {0, 0});
    frames(1);
    EXPECT_EQ(model().getScore(), 4);
    model().setCombo(5);
    model().placeLand(G11_LandKind::Still, {360, 700}, typeObjOnLand::Coin);
    model().setPet({360, 700}, {0, 300});
    frames(1);
    ASSERT_EQ(model().getGold(), 10);
    frames(30);
    EXPECT_EQ(layer()->getCoinLabel()->getString(), "10");
    EXPECT_EQ(layer()->getHeightLabel()->getString(), std::to_string(model().getScore()) + "m");

    // Nothing under the pet: it drops off the bottom, and after its fall the end screen shows.
    model().clearScenery();
    int frame = 0;
    while (game_->getRunState() == BaseMiniGameController::RunState::Playing && frame++ < 600)
        frames(1);
    EXPECT_EQ(game_->getRunState(), BaseMiniGameController::RunState::Ending);
    frames(61);
    EXPECT_EQ(game_->getRunState(), BaseMiniGameController::RunState::Ended);
    EXPECT_EQ(game_->getEndGame()->getParent(), game_.get());
    EXPECT_EQ(goldEarned(), 10);
    int climbed = model().getScore();
    EXPECT_GE(climbed, 4);
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("game_11", -1), climbed);

    // A lower run keeps the best.
    game_->getEndGame()->onPlayAgainButtonClicked();
    frames(1);
    EXPECT_EQ(model().getScore(), 0);
    EXPECT_EQ(layer()->getCoinLabel()->getString(), "0");
    model().clearScenery();
    while (game_->getRunState() == BaseMiniGameController::RunState::Playing && frame++ < 1200)
        frames(1);
    frames(61);
    EXPECT_EQ(MiniGameScoreVO::getScore(11), climbed);
}

TEST_F(G11JumpGameTest, PausingHoldsTheClimbAndTheMagnetsHum) {
    start();
    fallOnto(typeObjOnLand::Magnet);
    ASSERT_TRUE(model().isMagnetActive());
    const st_PlayingSound* hum = layer()->getMagnetSound();
    ASSERT_TRUE(hum);
    EXPECT_TRUE(QLAudioEngine::getIns()->isPlaying(*hum));
    st_PlayingSound playing = *hum;

    game_->pauseGame();
    Vec2 held = model().getPetPosition();
    frames(30);
    EXPECT_EQ(model().getPetPosition(), held);
    EXPECT_FALSE(QLAudioEngine::getIns()->isPlaying(playing));
    EXPECT_FALSE(layer()->getMagnetSound());

    game_->resumeGame();
    frames(2);
    EXPECT_NE(model().getPetPosition(), held);
    ASSERT_TRUE(layer()->getMagnetSound());
    EXPECT_TRUE(QLAudioEngine::getIns()->isPlaying(*layer()->getMagnetSound()));
}

TEST_F(G11JumpGameTest, LeavingTakesOffEverythingTheGamePutOnThePet) {
    start();
    fallOnto(typeObjOnLand::Shield);
    ASSERT_TRUE(model().isShieldActive());
    fallOnto(typeObjOnLand::Jetpack);
    ASSERT_TRUE(model().isJetpackActive());
    frames(1);
    std::vector<RefPtr<Node>> gear;
    for (Node* node : layer()->getPetGear())
        gear.push_back(node);
    ASSERT_EQ(gear.size(), 4u);
    EXPECT_TRUE(layer()->getShield()->isVisible());
    EXPECT_TRUE(layer()->getJetpack()->isVisible());
    EXPECT_TRUE(layer()->getTrail()->isActive());
    EXPECT_GT(pet()->getFrontLayer()->getChildrenCount() + pet()->getBackLayer()->getChildrenCount(), 0u);

    game_->pauseGame();
    game_->getPauseView()->onQuit();
    frames(1);
    for (const RefPtr<Node>& node : gear)
        EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(pet()->getFrontLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(pet()->getBackLayer()->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(pet()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(pet()->getRotation(), 0.0f);

    // At home on a plain background, everything drawn lies within the pet's own box: no jetpack stands
    // out at its sides, no bubble round it, at twice the size they had on the half-size pet.
    game_.reset();
    scene_->removeAllChildren();
    Color4B background{255, 241, 220, 255};
    RefPtr<LayerColor> room = LayerColor::create(background);
    scene_->addChild(room);
    pet()->addToParent(room);
    pet()->setPosition(360, 640);
    frames(2);
    RefPtr<Image> shot = drawFrame(scene_);
    Rect drawn = drawnBox(*shot, background);
    Rect box = pet()->getBoundingBox();
    EXPECT_GE(drawn.minX(), box.minX() - 20) << "left";
    EXPECT_LE(drawn.maxX(), box.maxX() + 20) << "right";
    EXPECT_LE(drawn.maxY(), box.maxY() + 40) << "top";
    EXPECT_GE(drawn.minY(), box.minY() - 20) << "bottom";
}

} // namespace
} // namespace glimbo::testing
