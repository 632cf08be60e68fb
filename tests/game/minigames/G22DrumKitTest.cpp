// The drum kit on the frame: its ten pads where the kit's table puts them, each touch playing the
// pad under it, the stage mirrored about the centre, and a restart that changes nothing.
#include "tests/game/minigames/MiniGameFixture.h"

#include "engine/input/TouchDispatcher.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/minigames/g22/G22_Controller.h"
#include "game/minigames/g22/G22_DrumKit.h"
#include "game/minigames/g22/G22_GameLayer.h"

namespace glimbo::testing {
namespace {

class G22DrumKitTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // Landscape, as the list leaves the screen for this game.
        Director::getInstance()->setFrameSize({640, 360});
        Director::getInstance()->setDesignResolutionSize(1280, 720, ResolutionPolicy::NoBorder);
        game_ = G22_Controller::create();
        scene_->addChild(game_);
        frames(1);
        game_->getPreGame()->onStartButtonClicked();
        frames(1);
    }
    G22_GameLayer* layer() const { return static_cast<G22_GameLayer*>(game_->getGameLayer()); }
    // The pad sounds loaded so far: a pad's sound loads when it first plays.
    std::vector<std::string> padsHeard() const {
        std::vector<std::string> heard;
        for (const G22_Pad& pad : G22_DrumKit::kPads)
            if (QLAudioEngine::getIns()->isLoaded(SoundManager::getSoundPath(pad.sound)))
                heard.push_back(pad.sound);
        return heard;
    }
    void touch(Vec2 at) {
        QLAudioEngine::getIns()->reset();
        tap(at);
    }

    RefPtr<G22_Controller> game_;
};

TEST_F(G22DrumKitTest, TenPadsWhereTheKitPutsThem) {
    const auto& pads = layer()->getPads();
    ASSERT_EQ(pads.size(), G22_DrumKit::kPads.size());
    EXPECT_FLOAT_EQ(layer()->getKit()->getScale(), 1.0f) << "the kit fills the 1280 px width";
    for (size_t i = 0; i < pads.size(); ++i) {
        const G22_Pad& pad = G22_DrumKit::kPads[i];
        EXPECT_EQ(pads[i]->getPosition(), pad.position) << i;
        EXPECT_EQ(pads[i]->getTouchPriority(), pad.touchPriority) << i;
        EXPECT_FLOAT_EQ(pads[i]->getScale(), pad.scale) << i;
        EXPECT_EQ(pads[i]->getLocalZOrder(), pad.zOrder) << i;
        EXPECT_EQ(pads[i]->getSound(), pad.sound) << i;
    }
    EXPECT_EQ(game_->getGameId(), 22);
    EXPECT_EQ(st_GameIconInfo::getGameNameById(22), std::string("Zova Zozi"));
}

TEST_F(G22DrumKitTest, EachTouchPlaysThePadUnderItAndNothingIsCounted) {
    for (const G22_Pad& pad : G22_DrumKit::kPads) {
        touch(pad.position);
        EXPECT_EQ(padsHeard(), std::vector<std::string>{pad.sound}) << pad.sound;
    }
    // Beside every pad: the kit's layer takes the touch and nothing sounds.
    touch({640, 40});
    touch({1260, 40});
    EXPECT_TRUE(padsHeard().empty());
    EXPECT_EQ(game_->getRunState(), BaseMiniGameController::RunState::Playing);
    EXPECT_EQ(game_->getEndCount(), 0);
    EXPECT_EQ(goldEarned(), 0);
}

TEST_F(G22DrumKitTest, ARestartChangesNothingOnTheKit) {
    std::vector<Vec2> before;
    for (const auto& pad : layer()->getPads())
        before.push_back(pad->getPosition());
    game_->pauseGame();
    game_->getPauseView()->onRestart();
    EXPECT_EQ(game_->getRunState(), BaseMiniGameController::RunState::Playing);
    std::vector<Vec2> after;
    for (const auto& pad : layer()->getPads())
        after.push_back(pad->getPosition());
    EXPECT_EQ(after, before);
    touch(G22_DrumKit::kPads[4].position);
    EXPECT_EQ(padsHeard(), std::vector<std::string>{G22_DrumKit::kPads[4].sound});
}

TEST_F(G22DrumKitTest, TheStageAndThePadsAreDrawn) {
    RefPtr<Image> shot = drawFrame(scene_);
    // The kick drum's mint badge in the middle of the kit, a golden cymbal, the cream head of the snare.
    Color4B badge = designPixel(*shot, G22_DrumKit::kPads[4].position + Vec2(-30, 0));
    EXPECT_GT(badge.g, badge.r + 30) << int(badge.r) << "," << int(badge.g) << "," << int(badge.b);
    Color4B cymbal = designPixel(*shot, G22_DrumKit::kPads[6].position + Vec2(-60, 0));
    EXPECT_GT(cymbal.r, 200);
    EXPECT_LT(cymbal.b, 150) << "gold";
    // The four quarters of the stage mirror each other about the centre.
    Color4B topLeft = designPixel(*shot, {20, 700});
    Color4B bottomRight = designPixel(*shot, {1260, 20});
    EXPECT_TRUE(near(topLeft, bottomRight, 12)) << int(topLeft.r) << " vs " << int(bottomRight.r);
}

} // namespace
} // namespace glimbo::testing
