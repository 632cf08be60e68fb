// The germs of the house; see BacteriaManager.h.
#include "game/rooms/BacteriaManager.h"

#include "engine/base/Log.h"
#include "game/data/ProfileInfo.h"

#include <algorithm>

namespace glimbo {

// Owns the living germs, counts the kills and turns them into health. A tapped germ leaves the
// list through remove(), is counted by setNbTouch() and then calls removeFly(), which heals fully
// once the list is empty. updatHealth() instead cashes in the kills made so far. Both reset the
// counters when they heal, and that order of calls keeps a kill from being used twice.
BacteriaManager* BacteriaManager::getIns() {
    return Singleton<BacteriaManager>::get();
}

void BacteriaManager::addObj(BacteriaItem* germ) {
    // A second listing would leave an entry behind after remove(), which erases just one, and the
    // list would never become empty.
    if (!germ || std::find(germs_.begin(), germs_.end(), germ) != germs_.end()) return;
    germs_.emplace_back(germ);
    show(germ);
}

void BacteriaManager::remove(BacteriaItem* germ) {
    auto it = std::find(germs_.begin(), germs_.end(), germ);
    if (it != germs_.end()) germs_.erase(it);
}

void BacteriaManager::clear() {
    std::vector<RefPtr<BacteriaItem>> germs;
    // The list is empty before any germ leaves its parent, so a call back into the manager cannot
    // disturb the loop.
    germs.swap(germs_);
    for (const RefPtr<BacteriaItem>& germ : germs)
        germ->removeFromParent();
}

void BacteriaManager::show(BacteriaItem* germ) const {
    germ->setVisible(shown_);
    germ->setTouchEnabled(shown_);
}

void BacteriaManager::actHide() {
    shown_ = false;
    for (const RefPtr<BacteriaItem>& germ : germs_)
        show(germ.get());
}

void BacteriaManager::actShow() {
    shown_ = true;
    for (const RefPtr<BacteriaItem>& germ : germs_)
        show(germ.get());
}

void BacteriaManager::updatHealth() {
    ProfileInfo* needs = ProfileInfo::getInstance();
    // While visiting, the needs hold the friend's pet: the kills wait to heal the player's own.
    if (needs->isVisiting()) return;
    // Two large and four small germs give 2 * 7 + 4 * 2.5 = 24 health.
    float heal =
        kHealthPerLarge * static_cast<float>(largeKills_) + kHealthPerSmall * static_cast<float>(smallKills_);
    largeKills_ = smallKills_ = 0;
    if (heal > 0) needs->health().updateValue(heal);
    // Tested even when no kill was waiting, so germs also leave if the health has risen above 0 in
    // some other way.
    if (needs->health().getStatusValue() > 0) clear();
}

void BacteriaManager::removeFly() {
    if (!germs_.empty()) return;
    largeKills_ = smallKills_ = 0; // the full heal is what these kills earned
    ProfileInfo::getInstance()->health().updateValue(kFullHeal, true);
}

void BacteriaManager::setNbTouch(int kind) {
    if (kind == 1)
        ++largeKills_;
    else
        ++smallKills_;
    GLIMBO_LOG("germs killed: %d large, %d small", largeKills_, smallKills_);
}

} // namespace glimbo
