// The tutorial's steps, its start and its end; see TutorialManager.h.
#include "game/progress/TutorialManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerBackStack.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/PetVO.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/progress/DailyGift.h"
#include "game/progress/ProfileView.h"
#include "game/progress/TargetTouch.h"
#include "game/progress/TutorialGift.h"
#include "game/rooms/RoomNavigator.h"
#include "game/sound/SoundManager.h"

#include <string>

namespace glimbo {

namespace {
// Runs the tutorial as a queue whose front is the current step. start() fills the queue for a
// player not yet past the tutorial, setStepComplete() takes the front off when the matching action
// is reported, and the last one leads to setTutComplete(), which the skip button reaches directly.
// The guide layers register themselves here and are told when to move on. The completion flag is
// kept both in memory and in the store, and the calls that pay or advance check it first.
const char* const kCompleteKey = "tutComplete";
constexpr Vec2 kOffScreen{-999, -999};

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}
} // namespace

TutorialManager* TutorialManager::getIns() {
    return Singleton<TutorialManager>::get();
}

bool TutorialManager::isComplete() const {
    return completedThisRun_ || store().getBoolForKey(kCompleteKey, false);
}

void TutorialManager::start() {
    steps_.clear();
    giftCollected_ = false;
    if (!isComplete()) {
        prepareFreshHouse();
        LayerBackStack::getInst()->setDisable(true);
        queueSteps();
    }
    if (ProfileView::hasInstance()) ProfileView::getIns()->updateTut();
}

void TutorialManager::completeWithoutTour() {
    if (isComplete()) return;
    GLIMBO_LOG("this player starts past the first-start tutorial, as asked");
    storeComplete();
}

void TutorialManager::prepareFreshHouse() {
    // Taking away comes before giving; in the reverse order the three starting units would be
    // taken too.
    FoodVO::addFood(kFirstFood, -99999);
    FoodVO::addFood(kFirstFood, kFirstFoodUnits);
    PetVO* pets = PetVO::getIns();
    pets->buyPet(0);
    pets->switchPet(0);
    ItemRoomVO* items = ItemRoomVO::getIns();
    // An unfinished run comes through here again, so the saved entry "item_20" is emptied before
    // the first item is put in use.
    store().setStringForKey("item_" + std::to_string(kFirstHallItemType), "");
    items->setItemUsing(kFirstHallItemType, kFirstHallItem);
    items->buyItem(kFirstHallItem);
    ProfileInfo::getInstance()->resetStatusValue();
    if (ProfileView::hasInstance()) ProfileView::getIns()->loadStatus();
}

void TutorialManager::queueSteps() {
    Director* director = Director::getInstance();
    const float W = director->getVisibleSize().width;
    const float H = director->getVisibleSize().height;
    const float oy = director->getVisibleOrigin().y;
    const float window = director->getWinSize().width;
    const float roomButtonsY = H - 220 + oy / 2;
    // Zero at a height of 1280, which puts the soap hand at exactly (550, 650). At a height of 960
    // it is 0.75 and the hand goes to (505, 593.75).
    const float s = H == 1280 ? 0 : H / 1280;

    // The rows stand in playing order, which the ids need not follow: 17 comes straight after 9.
    // Each row gives id, touch area, text number, tip position, delay, hand position and hand
    // action. The last two steps park the hand off the screen.
    const TutContent steps[] = {
        {kStepKitchen, {150, H - 180, W, 180}, 13, {W / 2, 550}, 1.5f, {W / 2, roomButtonsY}, 1},
        {kStepFeed, {100, 150, W - 200, 400}, 14, {W / 2, 700}, 0.5f, {W / 2 + 25, 180}, 2},
        {kStepBathroom, {150, H - 180, W, 180}, 15, {W / 2, 700}, 2.5f, {W / 2 + 110, roomButtonsY}, 1},
        {kStepSoap, {window / 2, 400, W / 2, 400}, 16, {W / 2, 750}, 0.5f, {550 - 60 * s, 650 - 75 * s}, 4},
        {kStepRinse, {0, 400, W / 3, H - 650}, 17, {W / 2, 750}, 1.5f, {100 * 1280 / H, 470}, 3},
        {kStepHall, {150, H - 180, W, 180}, 18, {W / 2, 750}, 0.5f, {W / 2 - 100, roomButtonsY}, 1},
        {kStepStrokeDown, {0, 100, W, 400}, 19, {W / 2, 550}, 0.5f, {W / 2 + 30, 200}, 5},
        {kStepTouchPet, {0, 100, W, 400}, 20, {W / 2, 550}, 0.5f, {W / 2, 200}, 6},
        {kStepGift, {0, 100, W, 300}, -1, {W / 2, 550}, 2.5f, kOffScreen, -1},
        {kStepGreetPet, {150, 150, W - 300, H - 300}, 23, {W / 2, 450}, 1.5f, kOffScreen, -1},
    };
    for (const TutContent& step : steps)
        pushTutStep(step);
}

void TutorialManager::pushTutStep(TutContent step) {
    // Only the touch area is shifted; tip and hand positions stay as given. With a visible origin
    // of (0, 40), an area starting at y 100 is stored starting at y 140.
    step.touchArea.origin = step.touchArea.origin + Director::getInstance()->getVisibleOrigin();
    steps_.push_back(step);
}

bool TutorialManager::setStepComplete(int id) {
    // Sent before any check, so repeated and out-of-turn reports are counted as well.
    UserVO::links().analyticAction(kAnalyticStep, std::to_string(id), -1, -1);
    if (isComplete()) return false;
    // Noted even if the gift step is not the current one, because the coins have been paid by then
    // and the end must not pay them again.
    if (id == kStepGift) giftCollected_ = true;
    // An action done out of turn changes nothing in the queue: feeding while the kitchen step is
    // current returns false, and feeding has to be reported again when its turn comes.
    if (steps_.empty() || steps_.front().TutID != id) return false;
    steps_.pop_front();
    if (ProfileView::hasInstance()) ProfileView::getIns()->updateTut();
    if (steps_.empty()) {
        setTutComplete();
        return true;
    }
    if (!guides_.empty()) {
        // Only the guide registered last is moved on. The front is already the new step here, so
        // the delay used is that of the step about to be shown.
        TargetTouch* guide = guides_.back();
        guide->stepComplete();
        GLIMBO_LOG("test %f", static_cast<double>(steps_.front().delay));
        guide->showStepAfter(steps_.front().delay);
    }
    return true;
}

void TutorialManager::setTutComplete() {
    // Read before storeComplete() below sets the flag. This method also runs when a guide
    // registers after the end, and then neither the coins nor the day's gift may come a second
    // time.
    const bool wasComplete = isComplete();
    // A gift window still waiting to come out, or out but not collected, goes away here, so its
    // coins cannot be added to those paid below.
    if (Scene* scene = Director::getInstance()->getRunningScene())
        scene->removeChildByTag(TutorialGift::kTag);
    if (!wasComplete && !giftCollected_) UserVO::updateGold(kEndCoins);
    if (!wasComplete) DailyGift::showIfDue(Director::getInstance()->getRunningScene());
    UserVO::updateTimeLogin();
    LayerBackStack::getInst()->setDisable(false);
    storeComplete();
    // No step is current once the tutorial is over, so nothing in the house keeps guiding.
    steps_.clear();
    std::vector<TargetTouch*> guides;
    // Removing a guide can lead back to forgetTargetTouchLayer(), which erases from guides_.
    // Walking a swapped-out list keeps this loop's iterators valid.
    guides.swap(guides_);
    for (TargetTouch* guide : guides) {
        // The list does not own the guides, so the parent may hold the last reference; this one
        // keeps the guide alive until its removal has returned.
        RefPtr<TargetTouch> keep(guide);
        if (guide->getParent()) guide->removeFromParent();
    }
    if (RoomNavigator* house = RoomNavigator::getInst()) house->setMenuVisibleOnTut(true);
    if (ProfileView::hasInstance()) ProfileView::getIns()->updateTut();
}

void TutorialManager::setHandVisible(bool visible) {
    for (TargetTouch* guide : guides_)
        guide->setHandVisible(visible);
}

void TutorialManager::setTipVisible(bool visible) {
    for (TargetTouch* guide : guides_)
        guide->setTipVisible(visible);
}

void TutorialManager::pushTargetTouchLayer(TargetTouch* layer) {
    if (!layer) return;
    guides_.push_back(layer);
    // The layer is already listed at this point, so the clean-up in setTutComplete() finds it and
    // removes it.
    if (isComplete()) setTutComplete();
}

void TutorialManager::removeTargetTouchLayer(TargetTouch* layer) {
    // Off the list first, so no later hand or tip call can reach a layer that is gone. A null
    // layer matches nothing and falls through harmlessly.
    forgetTargetTouchLayer(layer);
    RefPtr<TargetTouch> keep(layer);
    if (layer && layer->getParent()) layer->removeFromParent();
}

void TutorialManager::forgetTargetTouchLayer(TargetTouch* layer) {
    std::erase(guides_, layer);
}

void TutorialManager::getSoundTutorial() {
    SoundManager::getInstance()->levelUp();
}

void TutorialManager::storeComplete() {
    // Set apart from the store, so the tutorial stays complete for this run even if the write
    // below fails.
    completedThisRun_ = true;
    store().setBoolForKey(kCompleteKey, true);
}

} // namespace glimbo
