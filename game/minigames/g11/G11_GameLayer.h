// The jump game's play layer: the sky, the clouds and the starting ground, the platforms and what stands
// on them, the crows and rocks in the world layer, the pet at half size with what it wears, the effects,
// and the coins and height at the top left. The rules are G11_Model's; each frame the layer plays the
// model's events (sounds, effects, the pet's animations) and then draws the model as it stands, so the
// pictures are pools kept in step with the model's lists rather than things that move by themselves.
//
// The pet is lent to the game: the layer puts the jetpack, the shield and two effects on it for each run
// and takes them all off again when the run restarts and when the player leaves, so the pet goes home
// wearing nothing of the game.
#pragma once

#include "engine/action/Animate.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/minigames/BaseMiniGame.h"
#include "game/minigames/g11/G11_Model.h"
#include "game/sound/QLAudioEngine.h"

#include <array>
#include <map>
#include <vector>

namespace glimbo {

class G11_Block;
class G11_Crow;
class G11_Spring;
class MySkeleton;

class G11_GameLayer : public BaseMiniGame {
public:
    static constexpr float kPetScale = 0.5f;
    static constexpr int kWorldZ = 15, kHudZ = 10, kPetZ = 1;

    static RefPtr<G11_GameLayer> create();
    // Whatever way the layer goes, the pet keeps nothing of it (nor a callback into it).
    ~G11_GameLayer() override;

    void initGameData() override;
    void onPause() override;
    void onResume() override;
    void onStartGame() override;
    void onRestartGame() override;
    // Takes off everything the game put on the pet.
    void onExitGame() override;
    void setContinueGame() override {}
    bool onTouchBegan(Touch*) override { return true; } // every touch is swallowed
    void didAccelerate(const Acceleration& reading) override { model_.tilt(static_cast<float>(reading.x)); }

    G11_Model& getModel() { return model_; }
    Node* getWorld() const { return world_.get(); }
    LabelBMFont* getCoinLabel() const { return coinLabel_.get(); }
    LabelBMFont* getHeightLabel() const { return heightLabel_.get(); }
    Sprite* getCoinIcon() const { return coinIcon_.get(); }
    // What the game has on the pet now (the jetpack, the shield, the start burst, the magnet's sparks).
    std::vector<Node*> getPetGear() const;
    MySkeleton* getShield() const { return shield_.get(); }
    ParticleSystemQuad* getTrail() const { return trail_.get(); }
    // The magnet's hum, while it plays.
    const st_PlayingSound* getMagnetSound() const { return magnetSounding_ ? &magnetSound_ : nullptr; }
    Sprite* getJetpack() const { return jetpack_.get(); }
    // The picture of a platform of the model, or null.
    Sprite* getLandSprite(int landId) const;

protected:
    void onModelStepped() override;
    // The fall off the bottom is heard before the end screen.
    float getEndDelay() const override { return 1.0f; }

private:
    struct LandView {
        RefPtr<Sprite> land;
        RefPtr<Sprite> object;
        typeObjOnLand shown = typeObjOnLand::None;
        bool seen = false;
    };
    struct PulledCoin {
        RefPtr<Sprite> coin;
        int steps = 0;
    };

    G11_Sizes measureArt() const;
    void buildSky();
    void buildClouds();
    void buildGround();
    void buildHud();
    void initAnimation();
    void initFxLand();
    // A fresh run of the model on screen: nothing left of the last one.
    void startRun();
    void resetKuvo();
    void dressPet();
    void undressPet();

    void play(const G11_Event& event);
    void addCoin(Vec2 base, bool pulled);
    void showPerfect(Vec2 at, int combo);
    void showFXLand(Vec2 point, Size size, bool grass);
    void breakShield();
    void setMagnetSound(bool on);

    void drawModel();
    void syncLands();
    void recycle(LandView& view);
    void syncCrows();
    void syncRocks();
    void syncWarnings();
    void scrollScenery(float amount);
    void placeSky();
    void resetCloud();
    void resetBgCloud();
    void movePulledCoins();
    void clearRunPictures();

    G11_Model model_;
    Size visible_;
    float scrolled_ = 0; // how far the model's world has scrolled, as drawn

    RefPtr<Node> world_;
    RefPtr<Sprite> ground_;
    RefPtr<G11_Spring> spring_;
    RefPtr<SpriteBatchNode> sky_;
    RefPtr<SpriteBatchNode> clouds_, bgClouds_;
    std::vector<RefPtr<Sprite>> cloudList_, bgCloudList_;
    size_t nextCloud_ = 0, nextBgCloud_ = 0;
    Sprite* lastCloud_ = nullptr;
    Sprite* lastBgCloud_ = nullptr;
    RefPtr<Node> hud_;
    RefPtr<Sprite> coinIcon_;
    RefPtr<LabelBMFont> coinLabel_, heightLabel_;
    RefPtr<SpriteBatchNode> flyingCoins_;
    std::vector<PulledCoin> pulled_;
    RefPtr<SpriteBatchNode> dust_, grass_;

    std::map<int, LandView> lands_;
    std::array<std::vector<RefPtr<Sprite>>, 3> freeLands_; // by kind - 1
    std::map<int, RefPtr<G11_Crow>> crows_;
    std::map<int, RefPtr<G11_Block>> rocks_;
    std::map<int, RefPtr<LabelBMFont>> warnings_;

    RefPtr<FrameAnimation> spring5_, spring7_, crowFlap_;

    RefPtr<ParticleSystemQuad> trail_, startBurst_, magnetEffect_;
    RefPtr<Sprite> jetpack_;
    RefPtr<MySkeleton> shield_;
    st_PlayingSound magnetSound_;
    bool magnetSounding_ = false;
    int shownScore_ = -1, shownGold_ = -1;
};

} // namespace glimbo
