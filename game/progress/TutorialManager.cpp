// The tutorial's saved flag and its step queue; see TutorialManager.h.
#include "game/progress/TutorialManager.h"

#include "engine/base/Hook.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerBackStack.h"
#include "game/progress/ProfileView.h"
#include "game/rooms/RoomNavigator.h"

namespace glimbo {

namespace {
const char* const kCompleteKey = "tutComplete";
const auto showNextStep = notBuiltYet("the tutorial's guide layer, which shows the next step");
const auto payEndingRewards = notBuiltYet("the tutorial's ending rewards (2000 coins, the daily gift)");
} // namespace

TutorialManager* TutorialManager::getIns() {
    return Singleton<TutorialManager>::get();
}

bool TutorialManager::isComplete() const {
    return completedThisRun_ || KeyValueStore::getInstance()->getBoolForKey(kCompleteKey, false);
}

bool TutorialManager::setStepComplete(int id) {
    if (isComplete() || steps_.empty() || steps_.front().TutID != id) return false;
    steps_.pop_front();
    if (ProfileView::hasInstance()) ProfileView::getIns()->updateTut();
    if (steps_.empty())
        setTutComplete();
    else
        showNextStep();
    return true;
}

void TutorialManager::setTutComplete() {
    if (!isComplete()) payEndingRewards();
    storeComplete();
    LayerBackStack::getInst()->setDisable(false);
    if (RoomNavigator* house = RoomNavigator::getInst()) house->setMenuVisibleOnTut(true);
    if (ProfileView::hasInstance()) ProfileView::getIns()->updateTut();
}

void TutorialManager::completeWithoutTour() {
    if (isComplete()) return;
    GLIMBO_LOG("not built yet: the first-start tutorial; this player starts past it");
    storeComplete();
}

void TutorialManager::storeComplete() {
    completedThisRun_ = true;
    KeyValueStore::getInstance()->setBoolForKey(kCompleteKey, true);
}

} // namespace glimbo
