// Dragging a food to the pet: the mouth opening near it, eating, drinking, refusing and the angry
// pet after too many passes past its open mouth.
#include "game/rooms/Food.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/data/ConfigConstance.h"
#include "game/data/FoodVO.h"
#include "game/data/ProfileInfo.h"
#include "game/pet/Kuvo.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/Kitchen.h"
#include "game/rooms/Plate.h"

namespace glimbo {

namespace {
// Turns one finger's drag into feeding, refusing or teasing the pet. A touch passes from
// onTouchBegan through onTouchMoved, which opens and closes the mouth, to onTouchEnded, which
// decides by the drop point; both ways of ending go through letGo. The mouth flag, the miss count
// and the anger flag are kept between drags, so passes add up until a feeding or a full pet's
// refusal sets the count to zero. The pet is looked up anew for each event, because it may have
// left the kitchen in the meantime.
constexpr float kZoneMargin = 100;

int constant(const char* name) {
    return ConfigConstance::getIns()->getConstant(name);
}

ProfileInfo* needs() {
    return ProfileInfo::getInstance();
}

// The pet in the kitchen, or null while it is elsewhere (asleep in the bedroom, lent to a screen).
Kuvo* petHere(const Node* room) {
    if (!Kuvo::hasInstance()) return nullptr;
    Kuvo* pet = Kuvo::getInst();
    return pet->getParent() == room && pet->isVisible() ? pet : nullptr;
}
} // namespace

RefPtr<Food> Food::create(int id, Kitchen* kitchen, int plateIndex) {
    const st_FoodData* data = FoodVO::getFood(id);
    if (!data) {
        GLIMBO_ERROR("food %d is not in the catalogue; no food made", id);
        return nullptr;
    }
    // Only the pointer to the catalogue entry is stored, so the entry must outlive the food.
    RefPtr<Food> food(new Food(id, data, kitchen, plateIndex));
    food->init();
    return food;
}

Food::Food(int id, const st_FoodData* data, Kitchen* kitchen, int plateIndex)
    : id_(id), data_(data), kitchen_(kitchen), plateIndex_(plateIndex) {}

Food::~Food() = default;

bool Food::init() {
    sprite_ = Sprite::create(FoodVO::getPicturePath(id_));
    sprite_->setAnchorPoint({0, 0});
    sprite_->setOpacity(0);
    sprite_->runAction(FadeIn::create(kFadeInSeconds));
    setContentSize(sprite_->getContentSize());
    if (isPotion()) {
        shadow_ = Sprite::create(kPotionShadow);
        shadow_->setAnchorPoint({0, 0});
        // The shadow sits 10 to the left and, at z -1, is drawn under the picture.
        shadow_->setPosition(-10, 0);
        addChild(shadow_, -1);
    }
    addChild(sprite_, 0);
    // Without this the layer would be placed by its corner and the centre anchor set next would
    // not count.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(Plate::kFoodPosition);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool Food::isPotion() const {
    return data_->type == constant("F_POTION");
}

bool Food::isDrink() const {
    return data_->type == constant("F_DRINK");
}

// Widens the body by 100 on each side and by 200 at the top, with the bottom edge unchanged. A
// body 300 x 400 at (200, 100) gives x from 100 to 600 and y from 100 to 700.
Rect Food::feedZoneOf(const Rect& body) {
    return {body.minX() - kZoneMargin, body.minY(), body.size.width + 2 * kZoneMargin,
            body.size.height + 2 * kZoneMargin};
}

Rect Food::worldRect() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2(), getContentSize()));
}

// Resets the flag directly, not through logicAnimEat0, so a refusal is not counted as a pass.
void Food::callBackDeny() {
    mouthOpen_ = false;
    if (Kuvo* pet = petHere(kitchen_)) pet->logicAnimIdle();
}

// Does nothing while the mouth is closed, so it can be called on every move outside the zone and
// still count one pass per opening. Clearing angryShown_ lets a later pass anger the pet again.
void Food::logicAnimEat0() {
    if (!mouthOpen_) return;
    if (Kuvo* pet = petHere(kitchen_)) pet->animCloseMouth(1, pet->idle());
    mouthOpen_ = false;
    angryShown_ = false;
    ++misses_;
}

bool Food::onTouchBegan(Touch* touch) {
    // One finger at a time: a second touch is turned down until letGo brings the count back to
    // zero, and so is one during the cool-down.
    if (needs()->isVisiting() || coolingDown_ || touches_ > 0) return false;
    if (!worldRect().containsPoint(touch->getLocation())) return false;
    ++touches_;
    if (TutorialManager::getIns()->getcurrentTutID() == TutorialManager::kStepFeed)
        Kitchen::links().showTutorialHand(false);
    kitchen_->callZoder(plateIndex_);
    // Cancels a Show still waiting from the last release, which would bring the shadow back in
    // mid-drag.
    if (shadow_) shadow_->stopAllActions();
    mouthOpen_ = false;
    return true;
}

void Food::onTouchMoved(Touch* touch) {
    // The food may have been taken off its plate during the drag, and then there is no space to
    // convert the finger into.
    if (!getParent()) return;
    setPosition(getParent()->convertToNodeSpace(touch->getLocation()));
    if (needs()->energy().getIsActive()) return; // asleep
    if (shadow_) shadow_->setVisible(false);
    Kuvo* pet = petHere(kitchen_);
    if (!pet || pet->getAnimState() == ANIM_DENY) return;

    if (feedZoneOf(pet->getBodyRect()).containsPoint(touch->getLocation())) {
        if (mouthOpen_) return;
        if ((needs()->health().getStatusValue() <= 0 && !isPotion()) || kitchen_->isBadFood(id_)) {
            // mouthOpen_ stays false here, so carrying this food away again is not a pass.
            pet->animDeny(1, pet->idle());
            return;
        }
        // Set before the refusal too, so further moves inside the zone return early until
        // callBackDeny clears it.
        mouthOpen_ = true;
        if (needs()->hunger().getStatusValue() > kFullHunger && !isPotion()) {
            RefPtr<Food> self(this); // the refusal may end after the plate was refilled
            pet->animDeny(1, [self] { self->callBackDeny(); });
            misses_ = 0;
        } else {
            pet->animEat0();
        }
        return;
    }
    // Three passes bring misses_ to 3, the last on the move that leaves the zone; the next move
    // outside then shows the anger. angryShown_ keeps it from restarting on every move after that.
    if (misses_ < kMissesBeforeAngry || angryShown_) {
        logicAnimEat0();
    } else {
        angryShown_ = true;
        pet->animMiss3Time();
    }
}

void Food::letGo() {
    --touches_;
    kitchen_->resetTouch();
    runAction(MoveTo::create(kReturnSeconds, Plate::kFoodPosition));
    // The cool-down lasts as long as the flight home, 0.2 s each, so the food is not grabbed on
    // its way.
    coolingDown_ = true;
    scheduleOnce([this](float) { coolingDown_ = false; }, kCoolDownSeconds, "coolDown");
    // The potion's shadow is back once it stands on its plate again (an eaten potion is gone by then).
    if (shadow_) shadow_->runAction(Sequence::create(DelayTime::create(kReturnSeconds), Show::create()));
}

void Food::onTouchEnded(Touch* touch) {
    RefPtr<Food> keep(this); // eating takes the food off its plate
    letGo();
    if (!getParent()) return; // the plate was refilled meanwhile
    Kuvo* pet = petHere(kitchen_);
    if (!pet || pet->getAnimState() == ANIM_DENY) return;
    // Closing the mouth may add a miss, so the feeding branches below must reset misses_ after
    // this, not before.
    logicAnimEat0();

    Rect dropped = worldRect();
    // The rectangle is centred on the finger, wherever the node itself stands: an 80 x 60 food let
    // go at (300, 500) gets its origin at (260, 470).
    dropped.origin = touch->getLocation() - Vec2(dropped.size.width, dropped.size.height) * 0.5f;
    bool onMouth = dropped.intersectsRect(pet->getMouthRect());
    bool full = needs()->hunger().getStatusValue() > kFullHunger;
    // A bad food dropped on the mouth of a pet that is not full matches no branch: it flies home
    // and misses_ is not reset.
    if (onMouth && !full && !kitchen_->isBadFood(id_)) {
        Kitchen::links().doQuest("feed", -1, 1);
        TutorialManager::getIns()->setStepComplete(TutorialManager::kStepFeed);
        eat();
        misses_ = 0;
    } else if (onMouth && full) {
        if (isPotion()) {
            eat();
        } else {
            pet->animDeny(1, pet->idle());
        }
        misses_ = 0;
    } else if (!onMouth) {
        if (TutorialManager::getIns()->getcurrentTutID() == TutorialManager::kStepFeed)
            Kitchen::links().showTutorialHand(true);
        ++misses_;
        if (misses_ >= kMissesBeforeAngry && !angryShown_) {
            angryShown_ = true;
            pet->animMiss3Time();
        }
    }
}

void Food::eat() {
    Kuvo* pet = petHere(kitchen_);
    // The caller's own reference keeps this object alive from here on, as id_ and plateIndex_ are
    // still read below.
    removeFromParent();
    if (pet) {
        if (isDrink() || isPotion())
            pet->animDrink();
        else
            pet->animChew(1, pet->idle());
    }
    FoodVO::eatFood(id_);
    kitchen_->eatFood(id_, plateIndex_);
}

void Food::onTouchCancelled(Touch*) {
    // The system took the finger away (the game went to the background): nothing is eaten.
    letGo();
    logicAnimEat0();
}

} // namespace glimbo
