// The bathroom, room 2, where Nibby is washed: the soap rubbed over the pet covers it in foam and wipes
// the dirt off its skin, then the tub's tap or the shower runs water that rinses the foam away in
// floating bubbles and raises cleanliness, but only as far as the skin is clean, so foam comes first.
//
// The room draws three effects from one sheet in one batch above the pet: foam (at most 40 puffs;
// rubbing on reuses the oldest), falling water drops and soap bubbles floating up. The first full wash
// of a dirty pet on each visit to the room pays a burst of coins; a wash from dirty to spotless is
// reported to the daily quests.
//
// The water falls from the water line of the tub in use (ItemRoomVO::getDataBathRoom) to the floor line
// inside the tub. The finger in the tub, below kTubWaterY, makes no foam.
#pragma once

#include "engine/base/Hook.h"
#include "game/rooms/BaseRoom.h"

#include <string>
#include <vector>

namespace glimbo {

class Sprite;
class SpriteBatchNode;
class Water;

class BathRoom : public BaseRoom {
public:
    static constexpr int kTapHandleType = 68; // turns while the water runs
    static constexpr int kMaxFoam = 40;
    static constexpr int kEffectsZOrder = 28; // just above the pet
    static constexpr int kFoamZOrder = 100;
    static constexpr int kFloatingZOrder = 8798;
    static constexpr float kTubWaterY = 400;
    static constexpr Vec2 kFloorFrom{320, 400};
    static constexpr Vec2 kFloorTo{470, 400};
    static constexpr float kDropSpeed = 400;  // px a second
    static constexpr float kRinseRise = 0.4f; // cleanliness a frame while water runs
    static constexpr int kBonusCoins = 5;
    static constexpr int kBonusCoinValue = 10;
    static constexpr float kArmBonusAtDirt = 50;
    static constexpr float kQuestFromDirt = 49;
    static constexpr int kPulseTag = 6701;
    static constexpr const char* kEffectsSheet = "static/Client/linker_effBathRoom_packer.plist";
    static constexpr const char* kEffectsPicture = "static/Client/linker_effBathRoom_packer.png";
    static constexpr const char* kFoamFrame = "eff_Bot.png";
    static constexpr const char* kDropFrame = "eff_Nuoc.png";
    static constexpr const char* kFloatingFrame = "Bubble.png";

    static RefPtr<BathRoom> create(RoomView* owner) { return createRoom<BathRoom>(owner); }
    ~BathRoom() override;
    void initRoom() override;

    // ---- Washing
    // A puff of foam near `point` (in the room's space); foam on a dirt patch wipes some dirt off.
    void addBubble(Vec2 point);
    // A soap bubble floating up from `point` (in the room's space).
    void addBubbleFly(Vec2 point);
    // One frame of running water: cleanliness, the daily quest and three new drops.
    void addWater();
    // The foam and the drops go (a touch on the pet, a room change).
    void removeAllBubble();
    // Every effect goes and the skin shows the dirt the need says again (leaving the room).
    void clean();
    // The coins of a first full wash, once per visit to the room.
    void bonusGold();
    // The soap pulses: rub me.
    void actionSoapSuggest();
    // The shower and the tap pulse: rinse now; and stop.
    void actionShowerSuggest();
    void stopShowerSuggest();
    // Reads the water line of the tub in use.
    void updateStartPoition();
    // Rinsing: drops that meet foam wash it away.
    void onFrame(float dt);

    Water* getWater() const { return water_.get(); }
    bool isSoaped() const { return soaped_; }
    bool isBonusArmed() const { return bonusArmed_; }
    float getLowestDirt() const { return lowestDirt_; }
    const std::vector<RefPtr<Sprite>>& getFoam() const { return foam_; }
    const std::vector<RefPtr<Sprite>>& getDrops() const { return drops_; }
    const std::vector<RefPtr<Sprite>>& getFloating() const { return floating_; }
    // The water line of the tub it was read for.
    Vec2 getWaterLineFrom() const { return waterFrom_; }
    Vec2 getWaterLineTo() const { return waterTo_; }
    int getWaterLineTub() const { return waterLineTub_; }
    SpriteBatchNode* getEffects() const { return effects_.get(); }

    void onEnter() override;
    void onExit() override;
    // Sees every touch first and claims none: a touch on the pet wipes the foam off.
    bool onTouchBegan(Touch* touch) override;

    // What washing asks of parts of the game built elsewhere.
    struct Links {
        // A wash from dirty to spotless: ("bath", -1, 1).
        Hook<void(const std::string& quest, int value, int amount)> reportQuest{
            notBuiltYet("the daily quests, counting a bath")};
        // The tutorial's hand over the soap or the shower.
        Hook<void(bool shown)> showTutorialHand{notBuiltYet("the tutorial's guide hand")};
    };
    static Links& links();

private:
    friend class BaseRoom;
    BathRoom();
    RefPtr<Node> createItemNode(int id, int type) override;
    RefPtr<Sprite> effect(const char* frame, Vec2 at, int zOrder);
    void removeEffect(std::vector<RefPtr<Sprite>>& list, Sprite* sprite);
    void addDrop(float along);
    void addSplash();
    void rinse(Sprite* foam);

    RefPtr<SpriteBatchNode> effects_;
    RefPtr<Water> water_;
    std::vector<RefPtr<Sprite>> foam_;
    std::vector<RefPtr<Sprite>> drops_;
    std::vector<RefPtr<Sprite>> floating_;
    size_t nextFoam_ = 0; // the puff reused next once all 40 exist
    bool soaped_ = false;
    Vec2 waterFrom_, waterTo_;
    int waterLineTub_ = -1;
    float lowestDirt_ = 100;
    bool bonusArmed_ = false;
};

} // namespace glimbo
