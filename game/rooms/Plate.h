// One of the kitchen's three plates: the dish, the food standing on it and a badge with the units
// the player owns of that food.
//
// A plate takes no touches of its own. While the food of another plate is dragged the kitchen makes
// it touchable, and it then swallows every touch on it, so no second food can be picked up.
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class Food;
class LabelBMFont;
class Scale9Sprite;
class Sprite;

class Plate : public Layer {
public:
    static constexpr int kTouchPriority = -500;
    static constexpr const char* kPicture = "static/all_gui/LockerRoom/dia.png";
    static constexpr const char* kBadge = "all_gui/notification.png";
    static constexpr const char* kFont = "fonts/font.fnt";
    // Where a food stands in the holder: its centre, over the middle of the dish.
    static constexpr Vec2 kFoodPosition{97.5f, 110};

    ~Plate() override;

    static RefPtr<Plate> create();

    // Puts a food on the plate; the holder takes the z-order.
    void addFood(Food* food, int zOrder);
    Food* getFood() const;
    // No food, no badge.
    void clearPlate();
    void setFoodIdContained(int id);
    int getFoodIdContained() const { return foodId_; }
    // The badge shows the units owned of the food on the plate, and hides when none are left.
    void updateLabel();

    Node* getHolder() const { return holder_.get(); }
    Scale9Sprite* getBadge() const { return badge_.get(); }
    LabelBMFont* getLabel() const { return label_.get(); }

    bool onTouchBegan(Touch* touch) override;

private:
    Plate() = default;
    bool init();

    RefPtr<Sprite> dish_;
    RefPtr<Scale9Sprite> badge_;
    RefPtr<LabelBMFont> label_;
    RefPtr<Node> holder_;
    int foodId_ = -1;
};

} // namespace glimbo
