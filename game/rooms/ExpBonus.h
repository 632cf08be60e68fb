// The experience stars the pet throws off when it is hit or lands: a star bounces on the floor at a
// random depth (in front of or behind the pet), rests, and is collected 5 s after it settles, 10 s
// after its launch at the latest, or at once when tapped. Collecting flies it into the house's bonus
// node and up to the status bar, then grants 1 experience.
//
// ExpBonusList is the house's list of the stars in the current room: a room change pays every star
// still listed (1 experience each) and takes it away, so a star is paid once, whichever comes first.
// All of a star's timers are actions on the star itself and die with it.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <vector>

namespace glimbo {

class ExpBonusList;
class FlyInBox;
class Sprite;

class ExpBonus : public Layer {
public:
    static constexpr const char* kPicture = "all_gui/bg_Level.png";
    static constexpr int kTouchPriority = -545;
    static constexpr float kRestBeforeCollect = 5;
    static constexpr float kLatestCollect = 10;
    static constexpr float kFlightSeconds = 0.35f;
    // The pet's z-order in the hall: stars land in front of it or behind it.
    static constexpr int kPetZOrder = 370000;

    // `bonusNode` is where the star flies when collected (the house's bonus node); may be null.
    static RefPtr<ExpBonus> create(Node* bonusNode);
    // A star bouncing out from `point` (in the room's space) with `velocity`, added to the room and to
    // the list, collected by itself 10 s later at the latest. Null (logged) without a room.
    static ExpBonus* launchIn(Node* room, Node* bonusNode, Vec2 point, Vec2 velocity, ExpBonusList* list);

    void showAction(Vec2 velocity);
    void collect();
    bool isCollecting() const { return collecting_; }
    FlyInBox* getFlyInBox() const { return flight_.get(); }
    // Told when the star has reached the status bar, just before it grants its experience.
    void setOnCollected(std::function<void(ExpBonus*)> onCollected) { onCollected_ = std::move(onCollected); }

    bool onTouchBegan(Touch* touch) override;

private:
    explicit ExpBonus(Node* bonusNode);
    void initFlight();
    void onLanded();
    void grant();

    RefPtr<Node> bonusNode_; // dropped once the star is in it
    RefPtr<Sprite> picture_;
    RefPtr<FlyInBox> flight_;
    int depth_ = 0;
    bool collecting_ = false;
    std::function<void(ExpBonus*)> onCollected_;
};

class ExpBonusList {
public:
    ExpBonusList() = default;
    ExpBonusList(const ExpBonusList&) = delete;
    ExpBonusList& operator=(const ExpBonusList&) = delete;
    ~ExpBonusList();

    // Listed until the star is collected or paid.
    void add(ExpBonus* star);
    void remove(ExpBonus* star);
    // Takes every listed star off the screen and grants 1 experience for each; answers how many.
    int payAll();
    size_t size() const { return stars_.size(); }
    const std::vector<RefPtr<ExpBonus>>& getStars() const { return stars_; }

private:
    std::vector<RefPtr<ExpBonus>> stars_;
};

} // namespace glimbo
