// The kitchen: its plates and buttons, filling the plates, the carousel and what follows a meal.
#include "game/rooms/Kitchen.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "game/app/LayerBackStack.h"
#include "game/data/FoodVO.h"
#include "game/data/ProfileInfo.h"
#include "game/rooms/Bathwater.h"
#include "game/rooms/Food.h"
#include "game/rooms/Plate.h"
#include "game/rooms/Refrigerator.h"
#include "game/rooms/RoomView.h"
#include "game/sound/SoundManager.h"

#include <algorithm>

namespace glimbo {

namespace {
// Tags the arrows' endless fade so that btnAddFood can stop the old one before it starts another;
// untagged, every call would leave one more fade running on the same arrow.
constexpr int kPulseTag = 1510;
// A plate whose centre lies this far out of the middle is the one that leaves the row.
constexpr float kLeavingMargin = 130;
// Where the leaving plate goes out of sight and comes back in, right-hand side (mirrored on the left).
constexpr float kOutX = 800;
constexpr float kFarX = 900;
// Leaving, coming back and the four bounces take 0.1 + 0.2 + 4 x 0.05 = 0.5 s, the same as
// kCarouselSeconds, so all plates come to rest together. Keep the sums equal when changing one of
// them.
constexpr float kLeaveSeconds = 0.1f;
constexpr float kComeBackSeconds = 0.2f;
constexpr float kBounce = 30;
constexpr float kBounceSeconds = 0.05f;
} // namespace

Kitchen::Links& Kitchen::links() {
    static Links hooks;
    return hooks;
}

Kitchen::Kitchen() : BaseRoom(RoomView::kKitchen, Color4B{255, 246, 214, 255}, {0, 1, 2, 3, 4}) {}

// The button and both arrows must exist before btnAddFood at the end, which dereferences all
// three. The plates are placed in a second loop because plateStartX measures plates_[0].
void Kitchen::initRoom() {
    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuTouchPriority);
    addChild(menu_, kMenuZOrder);
    auto click = [this](MenuItem* button) { btnOnClick(button); };
    addFood_ = MenuItemImage::create("static/all_gui/LockerRoom/add_food_button.png",
                                     "static/all_gui/LockerRoom/add_food_button_select.png", click);
    addFood_->setAnchorPoint({0.5f, 0.5f});
    addFood_->setPosition(kRowCentre, kPlateY);
    addFood_->setTag(kAddFoodTag);
    menu_->addItem(addFood_.get());
    // One picture points up; turned a quarter right it is the next arrow, a quarter left the previous.
    struct Arrow {
        RefPtr<MenuItemImage>& item;
        ButtonTag tag;
        float rotation;
        Vec2 position;
    };
    for (const Arrow& arrow :
         {Arrow{next_, kNextTag, 90, {770, 420}}, Arrow{prev_, kPrevTag, -90, {190, 318}}}) {
        arrow.item = MenuItemImage::create("static/all_gui/arrow2.png", "", click);
        arrow.item->setRotation(arrow.rotation);
        arrow.item->setAnchorPoint({0, 0});
        arrow.item->setPosition(arrow.position);
        arrow.item->setTag(arrow.tag);
        arrow.item->setCascadeOpacityEnabled(true);
        menu_->addItem(arrow.item.get());
    }
    for (int i = 0; i < kPlateCount; ++i) {
        plates_[static_cast<size_t>(i)] = Plate::create();
        addChild(plates_[static_cast<size_t>(i)], kPlateZOrder);
    }
    for (int i = 0; i < kPlateCount; ++i)
        plates_[static_cast<size_t>(i)]->setPosition(plateStartX(i), kPlateY);
    btnAddFood();
}

float Kitchen::plateStep() const {
    return plates_[0]->getContentSize().width + kPlateGap;
}

// Plate 1 lands on the row's centre and the others one step to either side: a dish 195 wide gives
// a step of 235 and centres at 245, 480 and 715.
float Kitchen::plateStartX(int index) const {
    return static_cast<float>(index - kCentrePlate) * plateStep() + kRowCentre;
}

Plate* Kitchen::getPlate(int index) const {
    return index >= 0 && index < kPlateCount ? plates_[static_cast<size_t>(index)].get() : nullptr;
}

void Kitchen::onEnter() {
    BaseRoom::onEnter();
    bool visiting = ProfileInfo::getInstance()->isVisiting();
    for (const RefPtr<Plate>& plate : plates_)
        plate->setVisible(!visiting);
    menu_->setVisible(!visiting);
    // A visit leaves the plates' food, the meal counter and the touch state as they were; the next
    // entry at home resets all three.
    if (visiting) return;
    lastEaten_ = -1;
    sameFoodCount_ = 0;
    refeshFood();
    resetTouch();
    btnAddFood();
}

RefPtr<Node> Kitchen::createItemNode(int id, int type) {
    switch (type) {
    case Refrigerator::kType:
        return Refrigerator::create(id);
    case Bathwater::kType:
        return Bathwater::create(id);
    case Closetbowl::kType:
        return Closetbowl::create(id);
    default:
        return BaseRoom::createItemNode(id, type);
    }
}

void Kitchen::btnOnClick(MenuItem* button) {
    switch (button->getTag()) {
    case kNextTag:
        nextFood();
        break;
    case kPrevTag:
        prevFood();
        break;
    case kAddFoodTag:
        LayerBackStack::getInst()->setDisable(true, kShopBackKeyPause);
        links().openFoodShop();
        break;
    default:
        break;
    }
}

void Kitchen::btnAddFood() {
    for (MenuItem* arrow : {next_.get(), prev_.get()}) {
        arrow->stopActionByTag(kPulseTag);
        auto pulse =
            RepeatForever::create(Sequence::create(FadeTo::create(1.5f, 100), FadeTo::create(1, 255)));
        pulse->setTag(kPulseTag);
        arrow->runAction(pulse);
    }
    int kinds = FoodVO::getAllTypeFood();
    addFood_->setVisible(kinds == 0);
    next_->setVisible(kinds > kPlateCount);
    prev_->setVisible(kinds > kPlateCount);
}

// Neither clears the plate nor checks plateIndex, which must be 0 to 2. If Food::create gives
// null, the plate is left as it was.
bool Kitchen::putFood(int id, int plateIndex, int zOrder) {
    RefPtr<Food> food = Food::create(id, this, plateIndex);
    if (!food) return false;
    Plate* plate = plates_[static_cast<size_t>(plateIndex)].get();
    plate->addFood(food.get(), zOrder);
    plate->setFoodIdContained(id);
    return true;
}

// The potions are moved within the owned list before the plates are filled from its start, so a
// list index of 0, 1 or 2 is also the plate the potion is meant for.
void Kitchen::refeshFood() {
    ProfileInfo* needs = ProfileInfo::getInstance();
    bool healthFirst = needs->health().getStatusValue() <= 0 && FoodVO::getTotalFood(kHealthPotion) > 0;
    if (healthFirst) FoodVO::insertFoodToIdx(kHealthPotion, 1);
    // With both needs at 0 and both potions owned, health asks for index 1 and energy for index 0,
    // so neither claims the other's place.
    if (needs->energy().getStatusValue() <= 0 && FoodVO::getTotalFood(kEnergyPotion) > 0)
        FoodVO::insertFoodToIdx(kEnergyPotion, healthFirst ? 0 : 1);
    if (needs->hunger().getStatusValue() >= Food::kFullHunger && FoodVO::getTotalFood(kTummyPotion) > 0 &&
        FoodVO::getAllTypeFood() > kPlateCount)
        FoodVO::insertFoodToIdx(kTummyPotion, 2);

    for (int i = 0; i < kPlateCount; ++i) {
        Plate* plate = plates_[static_cast<size_t>(i)].get();
        // Stopping the actions ends a carousel turn under way, together with its pending refill;
        // otherwise the move would carry the plate off the position set below.
        plate->stopAllActions();
        plate->clearPlate();
        plate->setPosition(plateStartX(i), kPlateY);
    }
    const std::vector<int>& owned = FoodVO::getListFood();
    int shown = std::min(static_cast<int>(owned.size()), kPlateCount);
    if (shown == 1) {
        putFood(owned[0], kCentrePlate, kFoodZOrder);
        return;
    }
    for (int k = 0; k < shown; ++k)
        putFood(owned[static_cast<size_t>(k)], k, kFoodZOrder);
}

void Kitchen::nextFood() {
    turnCarousel(true);
}

void Kitchen::prevFood() {
    turnCarousel(false);
}

void Kitchen::turnCarousel(bool toTheRight) {
    // Every turn gives each plate an action, so the centre plate stands for the whole row. A press
    // during a turn is dropped, because half-way positions would mislead the test for the leaving
    // plate.
    if (plates_[kCentrePlate]->getNumberOfRunningActions() > 0) return;
    SoundManager::getInstance()->disk();
    float step = plateStep();
    float sign = toTheRight ? 1.f : -1.f;
    // With a step of 235 this is 600: turning right, the plates at 245 and 480 stay and the one at
    // 715 leaves.
    float leavingFrom = 2 * step + kLeavingMargin;
    for (const RefPtr<Plate>& plate : plates_) {
        float x = plate->getPositionX(), y = plate->getPositionY();
        bool leaving = toTheRight ? x >= leavingFrom : x <= kWidth - leavingFrom;
        if (!leaving) {
            plate->runAction(MoveBy::create(kCarouselSeconds, {sign * step, 0}));
            continue;
        }
        // Out of sight on one side, back in on the other, and a little bounce into place.
        float out = toTheRight ? kOutX : kWidth - kOutX;
        float far = toTheRight ? kWidth - kFarX : kFarX;
        // The bounces cancel out in pairs, so the plate ends at kRowCentre - sign x step; turning
        // right that is 480 - 235 = 245, the place of plate 0.
        plate->runAction(Sequence::create(MoveTo::create(kLeaveSeconds, {out, y}), Place::create({far, y}),
                                          MoveTo::create(kComeBackSeconds, {kRowCentre - sign * step, y}),
                                          MoveBy::create(kBounceSeconds, {sign * kBounce, 0}),
                                          MoveBy::create(kBounceSeconds, {-sign * kBounce, 0}),
                                          MoveBy::create(kBounceSeconds, {sign * kBounce, 0}),
                                          MoveBy::create(kBounceSeconds, {-sign * kBounce, 0})));
        Plate* refilled = plate.get();
        // Runs beside the move and swaps the food at 0.1 s, when the plate is out at the side. The
        // plate itself is passed, not its index, because the rotation below has changed the index
        // by then.
        plate->runAction(
            Sequence::create(DelayTime::create(kLeaveSeconds), CallFunc::create([this, refilled, toTheRight] {
                                 if (toTheRight)
                                     changeFoodNext(refilled);
                                 else
                                     changeFoodPrev(refilled);
                             })));
    }
    // Turning right, plates A, B, C become C, A, B; turning left, B, C, A. The array thus keeps
    // the left-to-right order that plateStartX and kCentrePlate depend on.
    if (toTheRight)
        std::rotate(plates_.rbegin(), plates_.rbegin() + 1, plates_.rend());
    else
        std::rotate(plates_.begin(), plates_.begin() + 1, plates_.end());
    for (int i = 0; i < kPlateCount; ++i)
        if (Food* food = plates_[static_cast<size_t>(i)]->getFood()) food->setPlateIdx(i);
}

// The list turns first, so its new front goes on the plate that comes in at the left. The index is
// looked up because the array was rotated after the turn began.
void Kitchen::changeFoodNext(Plate* plate) {
    FoodVO::nextFood();
    auto found = std::find(plates_.begin(), plates_.end(), plate);
    plate->clearPlate();
    const std::vector<int>& owned = FoodVO::getListFood();
    if (found != plates_.end() && !owned.empty())
        putFood(owned.front(), static_cast<int>(found - plates_.begin()), kFoodZOrder);
}

// The front food is handed to prevFood with the last index, then the third entry fills the plate
// that comes in at the right. In a list a, b, c, d with a moved to the end, that is d.
void Kitchen::changeFoodPrev(Plate* plate) {
    const std::vector<int>& owned = FoodVO::getListFood();
    if (!owned.empty()) FoodVO::prevFood(owned.front(), static_cast<int>(owned.size()) - 1);
    auto found = std::find(plates_.begin(), plates_.end(), plate);
    plate->clearPlate();
    if (found != plates_.end() && owned.size() > 2)
        putFood(owned[2], static_cast<int>(found - plates_.begin()), kFoodZOrder);
}

// The counter is 0 after the first serving, 1 after the second and 2 after the third, so the
// fourth in a row is the bad one.
bool Kitchen::isBadFood(int id) const {
    return id == lastEaten_ && sameFoodCount_ > 1;
}

void Kitchen::eatFood(int id, int plateIndex) {
    if (id == lastEaten_) {
        ++sameFoodCount_;
    } else {
        lastEaten_ = id;
        sameFoodCount_ = 0;
    }
    Plate* plate = getPlate(plateIndex);
    if (!plate) return;
    if (FoodVO::getTotalFood(id) > 0) {
        putFood(id, plateIndex, kFoodZOrder);
    } else {
        plate->clearPlate();
        // The first owned food that no other plate shows takes the place. If every kind left is
        // already on show, the plate stays empty.
        for (int other : FoodVO::getListFood()) {
            bool shown = std::any_of(plates_.begin(), plates_.end(), [plate, other](const RefPtr<Plate>& p) {
                return p.get() != plate && p->getFoodIdContained() == other;
            });
            if (!shown) {
                putFood(other, plateIndex, kFoodZOrder);
                break;
            }
        }
    }
    btnAddFood();
}

// The raised plate stays untouchable so that its food can be dragged, while the other two cover
// their foods and swallow touches. resetTouch must follow, or the menu stays disabled.
void Kitchen::callZoder(int plateIndex) {
    for (int i = 0; i < kPlateCount; ++i) {
        Plate* plate = plates_[static_cast<size_t>(i)].get();
        reorderChild(plate, i == plateIndex ? kRaisedPlateZOrder : kPlateZOrder);
        plate->setTouchEnabled(i != plateIndex);
    }
    menu_->setEnabled(false);
}

void Kitchen::resetTouch() {
    for (const RefPtr<Plate>& plate : plates_)
        plate->setTouchEnabled(false);
    menu_->setEnabled(true);
}

} // namespace glimbo
