// A kitchen plate: the dish, the count badge behind the food and the holder the food stands in.
#include "game/rooms/Plate.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/data/FoodVO.h"
#include "game/rooms/Food.h"

#include <algorithm>
#include <string>

namespace glimbo {

namespace {
constexpr float kLabelScale = 0.7f;
constexpr float kBadgeMinWidth = 60;
constexpr float kBadgePadding = 30;
// The badge picture's corners (56 x 48, corners 18 x 16), so it widens without stretching them.
const Rect kBadgeCaps{18, 16, 20, 16};
} // namespace

Plate::~Plate() = default;

RefPtr<Plate> Plate::create() {
    RefPtr<Plate> plate(new Plate());
    plate->init();
    return plate;
}

// The dish lies at 0, the badge at 5 and the holder at 10. The anchor is in the middle and
// respected, so the plate's position is its centre, as the kitchen's row arithmetic needs.
bool Plate::init() {
    dish_ = Sprite::create(kPicture);
    Size size = dish_->getContentSize();
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    dish_->setAnchorPoint({0, 0});
    addChild(dish_, 0);

    badge_ = Scale9Sprite::create(kBadge, kBadgeCaps);
    badge_->setPosition(size.width * 0.5f, 10);
    badge_->setVisible(false);
    addChild(badge_, 5);
    label_ = LabelBMFont::create("", kFont);
    label_->setScale(kLabelScale);
    label_->setAnchorPoint({0.5f, 0.5f});
    badge_->addChild(label_);

    holder_ = Node::create();
    addChild(holder_, 10);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// The z-order ranks the holder against the dish and the badge, not the food among the holder's
// children; a value above 5 keeps the food in front of the badge.
void Plate::addFood(Food* food, int zOrder) {
    holder_->addChild(food);
    reorderChild(holder_.get(), zOrder);
}

Food* Plate::getFood() const {
    for (const RefPtr<Node>& child : holder_->getChildren())
        if (auto* food = dynamic_cast<Food*>(child.get())) return food;
    return nullptr;
}

// The id is forgotten as well, so a later updateLabel returns at once and leaves the badge hidden.
void Plate::clearPlate() {
    foodId_ = -1;
    badge_->setVisible(false);
    holder_->removeAllChildren();
}

void Plate::setFoodIdContained(int id) {
    foodId_ = id;
    updateLabel();
}

void Plate::updateLabel() {
    if (foodId_ < 0) return;
    int count = FoodVO::getTotalFood(foodId_);
    if (count <= 0) {
        badge_->setVisible(false);
        return;
    }
    label_->setString(std::to_string(count));
    float height = badge_->getContentSize().height;
    // The label is drawn scaled, so its width is scaled too: a text 20 wide gives 14 + 30 = 44 and
    // is raised to 60, one 100 wide gives 70 + 30 = 100.
    float width = std::max(kBadgeMinWidth, label_->getContentSize().width * kLabelScale + kBadgePadding);
    badge_->setPreferredSize(Size(width, height));
    label_->setPosition(width * 0.5f, height * 0.5f);
    badge_->setVisible(true);
}

bool Plate::onTouchBegan(Touch* touch) {
    // In the plate's own space its lower left corner is 0, 0, so the test holds wherever the
    // carousel has moved the plate.
    Vec2 point = convertTouchToNodeSpace(touch);
    return Rect(Vec2(), getContentSize()).containsPoint(point);
}

} // namespace glimbo
