// The jump game's rules: the pet bouncing up an endless column of platforms, steered by tilt, in fixed
// steps of 1/60 s with the model's own seeded chance. The game layer draws what is here and plays what
// the events say; nothing here draws or sounds.
//
// Space: the pet, the platforms, the ground and the warnings are in screen coordinates of the play
// field (the visible area: origin bottom left, y up); the view scrolls by moving them all down. Crows
// and rocks live in the world layer, which moves down with the scroll (getWorldY() <= 0), so they keep
// their heights while the platforms are recycled under them. The score is the metres climbed: one for
// every 300 px the world has scrolled, so it never goes down.
//
// What a step does, in order: the scenery moves (sliding platforms, dips, crows, rocks, warnings); the
// pet moves, wrapping from one side to the other, under twice the gravity; coins, crows and rocks meet
// it; while it falls fast it takes items, lands on a platform, a spring or the ground; otherwise the
// view scrolls to keep it below 60 % of the height; then the power-ups run down. A run is over once the
// pet has dropped below the bottom.
//
// Sizes are those of the pictures (G11_Sizes); placement copes with any of them: a platform as wide as
// the field or taller than the gaps between platforms is still placed, with one draw each, never a loop.
#pragma once

#include "engine/base/Math.h"
#include "game/minigames/MiniGameModel.h"

#include <array>
#include <vector>

namespace glimbo {

// What stands on a platform (the value is the object's tag).
enum class typeObjOnLand : int {
    None = -1,
    Coin = 0,
    Magnet = 1,
    SmallSpring = 2,
    Flower = 3,
    Jetpack = 4,
    Shield = 5
};

// The platform kinds (the value is the tag).
enum class G11_LandKind : int { Still = 1, Moving = 2, Breaking = 3 };

// The pictures' sizes the rules measure with. The game layer takes them from the loaded art; the
// defaults are the art's own.
struct G11_Sizes {
    std::array<Size, 3> land{{{150, 52}, {150, 52}, {150, 52}}}; // by kind - 1
    // By typeObjOnLand: coin, magnet, small spring, flower, jetpack, shield.
    std::array<Size, 6> object{{{64, 64}, {64, 64}, {64, 44}, {80, 72}, {64, 72}, {64, 64}}};
    Size crow{96, 80};
    Size rock{84, 84};
    Size groundSpring{130, 150}; // its foot's width, its whole height
    float groundHeight = 400;
    float petHeight = 120; // the pet as it shows, at half size
};

struct G11_Land {
    int id = 0;
    G11_LandKind kind = G11_LandKind::Still;
    Vec2 position; // its centre, dips included
    Size size;
    typeObjOnLand object = typeObjOnLand::None;
    // A sliding platform: its speed, its heading (+1 right) and whether it is still on its first leg.
    float speed = 0;
    float heading = 1;
    bool firstLeg = true;
    float dipTime = -1; // seconds into the dip after a landing; -1 when still
    float dip = 0;      // how far the dip has it down now (<= 0)

    // Where the object stands: its bottom centre, 20 px below the platform's top.
    Vec2 objectBase() const { return {position.x, position.y + size.height / 2 - 20}; }
};

struct G11_CrowFlight {
    int id = 0;
    Vec2 position;            // its centre, in the world layer
    bool movingRight = false; // it flips as the crow turns
    bool patrolling = false;
    float legTime = 0; // seconds into the present crossing
    // Knocked out of the sky: where and how long ago, and its spin (degrees).
    bool hit = false;
    Vec2 hitAt;
    float hitTime = 0;
    float rotation = 0;
};

struct G11_Rock {
    int id = 0;
    Vec2 position; // its centre, in the world layer
    float startY = 0;
    float time = 0;
    bool hit = false; // it has struck and goes on falling harmlessly
    float rotation() const { return time * 180; }
};

// "Warning!!!" at the top of the screen, before a rock falls at its x.
struct G11_Warning {
    int id = 0;
    Vec2 position; // screen
    float time = 0;
};

// What happened in a step, for the drawing and the sound.
struct G11_Event {
    enum Kind {
        CoinTaken,  // at: the coin's bottom centre; value: its worth; pulled: by the magnet or jetpack
        Landed,     // id: the platform; at: its centre; perfect; value: the combo after it
        SpringUsed, // id: the platform; value: the spring (typeObjOnLand)
        JetpackOn,
        JetpackOff,
        ShieldTaken,
        ShieldBroke, // a hit taken by the shield or the jetpack
        MagnetOn,
        MagnetOff,
        CrowHit,      // id: the crow; stomped
        RockHit,      // id: the rock; the pet is down unless shielded
        GroundBounce, // at: the pet's feet
        GroundSpring, // the spring on the ground pressed
        PetRising,    // the climb animations: up, then down
        PetFalling,
        Fell, // below the bottom: the run is over
    };
    Kind kind;
    int id = 0;
    Vec2 at;
    int value = 0;
    bool flag = false; // perfect, pulled, stomped or shielded, by kind
};

class G11_Model : public MiniGameModel {
public:
    static constexpr float kGravity = -800;
    static constexpr Size kBody{100, 100};      // from the feet up
    static constexpr float kFeetHalfWidth = 35; // what must overlap a platform to land
    static constexpr float kPerfectWithin = 25;
    static constexpr std::array<int, 6> kCoinValue{{1, 1, 3, 5, 7, 10}}; // by combo
    static constexpr int kMaxCombo = 5;
    static constexpr float kTiltGain = 2 * 0.9f * 980; // vx per g of tilt
    static constexpr float kKnockBackSpeed = 600, kKnockBackSeconds = 0.35f;
    static constexpr float kMagnetSeconds = 10, kMagnetPlacedSeconds = 11;
    static constexpr float kJetpackUntil = 400; // the jetpack lets go once vy falls to this
    static constexpr float kMetre = 300;        // px of scroll
    static constexpr float kScrollLine = 0.6f;  // of the height
    static constexpr float kMostDrop = 40;      // px a frame
    static constexpr float kWrap = 20;
    static constexpr float kSpringAt = 125; // the ground spring's foot, above the ground's bottom
    static constexpr int kLandsAtStart = 15;
    static constexpr int kCrowTag = 6, kRockTag = 7;

    explicit G11_Model(Size field = {720, 1280}, const G11_Sizes& sizes = {});

    // For the next run: the play field and the pictures' sizes.
    void setField(Size field) { field_ = field; }
    void setSizes(const G11_Sizes& sizes) { sizes_ = sizes; }
    Size getField() const { return field_; }
    const G11_Sizes& getSizes() const { return sizes_; }

    // A tilt reading (x, in g). The latest one steers at every step, as a phone's readings would.
    void tilt(float ax) { tilt_ = ax; }

    // ---- The run as it stands
    Vec2 getPetPosition() const { return {x_, y_}; }
    Vec2 getPetSpeed() const { return {vx_, vy_}; }
    float getPetRotation() const { return rotation_; }
    bool isDead() const { return dead_; }
    bool isKnockedBack() const { return knockBack_; }
    bool isMagnetActive() const { return magnetActive_; }
    bool isShieldActive() const { return shieldActive_; }
    bool isJetpackActive() const { return jetpackActive_; }
    // Shield or jetpack: a hit costs nothing.
    bool isShield() const { return shieldActive_ || jetpackActive_; }
    bool isMagnetPlaced() const { return magnetPlaced_; }
    bool isShieldPlaced() const { return shieldPlaced_; }
    bool isJetpackPlaced() const { return jetpackPlaced_; }
    int getCombo() const { return combo_; }
    float getWorldY() const { return worldY_; }
    bool hasGround() const { return hasGround_; }
    float getGroundY() const { return groundY_; }
    const std::vector<G11_Land>& getLands() const { return lands_; }
    const std::vector<G11_CrowFlight>& getCrows() const { return crows_; }
    const std::vector<G11_Rock>& getRocks() const { return rocks_; }
    const std::vector<G11_Warning>& getWarnings() const { return warnings_; }
    // What happened since the last call.
    std::vector<G11_Event> takeEvents();
    // How many platforms this run has placed in all.
    long getLandsPlaced() const { return landsPlaced_; }

    // ---- Setting up a moment of play (tests, the benchmark)
    void setPet(Vec2 position, Vec2 speed);
    void setCombo(int combo) { combo_ = combo; }
    // No platforms, crows, rocks, warnings or ground: an empty sky.
    void clearScenery();
    G11_Land& placeLand(G11_LandKind kind, Vec2 centre, typeObjOnLand object = typeObjOnLand::None);
    G11_CrowFlight& launchCrow(bool fromLeft, bool patrolling, float screenY);
    G11_Rock& dropRock(float x);
    void warn(float x);

protected:
    void reset() override;
    void step() override;

private:
    // The original's two scheduled steps.
    void onFrame(float dt);
    void gameLogic(float dt);
    void moveScenery(float dt);
    void collectCoins();
    void hitCrows();
    void hitRocks();
    void takeItems();
    void landOnPlatform();
    void useSprings();
    void bounceOnGround();
    void scroll();
    void breakShield();

    // New platforms above the last one: one or two, with what stands on them.
    void resetLandT();
    G11_Land& addLand(G11_LandKind kind, bool slow);
    void generatePosForLand(G11_Land& land);
    void logicObj(G11_Land& land);
    void clearLand(size_t index, bool replace);
    void addCoin(G11_Land& land, bool pulled);

    bool isCollision(const G11_Land& land) const;
    bool isCollisionMid(const G11_Land& land) const;
    Rect bodyBox() const { return {x_ - kBody.width / 2, y_, kBody.width, kBody.height}; }
    Rect objectBox(const G11_Land& land) const;
    Size landSize(G11_LandKind kind) const { return sizes_.land[static_cast<size_t>(kind) - 1]; }
    Size objectSize(typeObjOnLand object) const { return sizes_.object[static_cast<size_t>(object)]; }
    void event(G11_Event::Kind kind, int id = 0, Vec2 at = {}, int value = 0, bool flag = false);

    Size field_;
    G11_Sizes sizes_;
    float tilt_ = 0;

    float x_ = 0, y_ = 0, vx_ = 0, vy_ = 0, rotation_ = 0;
    float gravity_ = kGravity;
    bool dead_ = false;
    bool rising_ = false;
    bool knockBack_ = false;
    float knockBackTime_ = 0;
    bool magnetPlaced_ = false, magnetActive_ = false;
    float magnetTime_ = 0;
    bool shieldPlaced_ = false, shieldActive_ = false;
    bool jetpackPlaced_ = false, jetpackActive_ = false;
    int combo_ = 0;

    float worldY_ = 0;
    bool hasGround_ = true;
    float groundY_ = 0;

    std::vector<G11_Land> lands_;
    std::vector<G11_CrowFlight> crows_;
    std::vector<G11_Rock> rocks_;
    std::vector<G11_Warning> warnings_;
    std::vector<G11_Event> events_;
    bool firstLand_ = true;
    bool hasLast_ = false;
    int lastLandId_ = 0;
    Vec2 lastLand_; // where the last platform placed is, or was when it went
    int nextId_ = 1;
    long landsPlaced_ = 0;
};

} // namespace glimbo
