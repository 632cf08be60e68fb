// A food (or potion) on a kitchen plate, which the player drags to the pet.
//
// Near the pet the mouth opens; dropped on the mouth the food is eaten or drunk, and the kitchen puts
// the next one on the plate. The pet refuses food when it is full (hunger above 125, potions excepted),
// when it is sick (potions excepted) and after the same food three times in a row. Waved past the
// open mouth three times without feeding, the pet gets angry.
//
// The food stands on its plate by its centre, so while dragged it sits centred on the finger, and the
// rectangle tested against the mouth is the food's own rectangle around the finger.
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class Kitchen;
class Sprite;
struct st_FoodData;

class Food : public Layer {
public:
    static constexpr int kTouchPriority = -450;
    static constexpr float kFadeInSeconds = 0.2f;
    static constexpr float kReturnSeconds = 0.2f;
    static constexpr float kCoolDownSeconds = 0.2f;
    static constexpr float kFullHunger = 125; // above it only potions go down
    static constexpr int kMissesBeforeAngry = 3;
    static constexpr const char* kPotionShadow = "food/shadow_thuoc.png";

    // The id must be in the catalogue.
    ~Food() override;

    static RefPtr<Food> create(int id, Kitchen* kitchen, int plateIndex);

    int getFoodId() const { return id_; }
    const st_FoodData& getData() const { return *data_; }
    bool isPotion() const;
    bool isDrink() const;
    void setPlateIdx(int index) { plateIndex_ = index; }
    int getPlateIdx() const { return plateIndex_; }

    // The end of a refusal while the mouth was open.
    void callBackDeny();
    // Closes an open mouth; a close counts as one more pass without feeding.
    void logicAnimEat0();

    bool isMouthOpen() const { return mouthOpen_; }
    int getMisses() const { return misses_; }
    bool isAngryShown() const { return angryShown_; }
    Sprite* getShadow() const { return shadow_.get(); }
    // The pet's body widened: food coming into it makes the pet open its mouth.
    static Rect feedZoneOf(const Rect& body);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    Food(int id, const st_FoodData* data, Kitchen* kitchen, int plateIndex);
    bool init();
    Rect worldRect() const;
    // The finger let go: the kitchen takes its touches back and the food flies home to the middle of
    // its plate.
    void letGo();
    void eat();

    int id_;
    const st_FoodData* data_;
    Kitchen* kitchen_; // the kitchen holds the plate that holds this food
    int plateIndex_;
    RefPtr<Sprite> sprite_;
    RefPtr<Sprite> shadow_;
    int touches_ = 0;
    bool coolingDown_ = false;
    bool mouthOpen_ = false;
    int misses_ = 0;
    bool angryShown_ = false;
};

} // namespace glimbo
