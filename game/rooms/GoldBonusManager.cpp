// The coins waiting in the rooms; see GoldBonusManager.h.
#include "game/rooms/GoldBonusManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/data/UserVO.h"
#include "game/rooms/GoldBonus.h"
#include "game/rooms/GoldItem.h"

#include <algorithm>

namespace glimbo {

// Lists the coins that still have to be paid and pays them together when asked. Coins enter the
// list once, through addObj, and leave by remove or clear; whichever takes a coin off the list
// decides how it is paid, so its value counts once.
GoldBonusManager* GoldBonusManager::getIns() {
    return Singleton<GoldBonusManager>::get();
}

GoldBonus* GoldBonusManager::launchIn(Node* room, int count, int value, Vec2 point, int zOrder) {
    if (!room || count <= 0) {
        GLIMBO_WARN("GoldBonusManager: no coins to launch (room %p, %d coins)", static_cast<void*>(room),
                    count);
        return nullptr;
    }
    RefPtr<GoldBonus> bonus = GoldBonus::create(count, value, point);
    room->addChild(bonus, zOrder);
    // The room now holds the burst; the caller gets a plain pointer that is good only while the
    // burst lives.
    return bonus;
}

void GoldBonusManager::addObj(GoldItem* coin) {
    if (coin && std::find(coins_.begin(), coins_.end(), coin) == coins_.end()) coins_.emplace_back(coin);
}

void GoldBonusManager::remove(GoldItem* coin) {
    auto it = std::find(coins_.begin(), coins_.end(), coin);
    if (it != coins_.end()) coins_.erase(it);
}

void GoldBonusManager::clear() {
    std::vector<RefPtr<GoldItem>> coins;
    // The list is emptied first, so a remove() call during the loop finds nothing to erase.
    coins.swap(coins_);
    int total = 0;
    for (const RefPtr<GoldItem>& coin : coins) {
        total += coin->getVal();
        coin->removeFromParent();
    }
    // One payment for all: three coins worth 5 each give a single update of 15.
    if (total != 0) UserVO::updateGold(total);
}

int GoldBonusManager::getPendingGold() const {
    int total = 0;
    for (const RefPtr<GoldItem>& coin : coins_)
        total += coin->getVal();
    return total;
}

Hook<Vec2()>& GoldBonusManager::counterPoint() {
    static Hook<Vec2()> worldPoint{[] {
        Director* director = Director::getInstance();
        Vec2 origin = director->getVisibleOrigin();
        // With a visible origin of (0, 0) and a height of 1280 this gives (74, 1105).
        return origin + Vec2(40 + GoldItem::kCounterPoint.x,
                             director->getVisibleSize().height - 150 - 60 + GoldItem::kCounterPoint.y);
    }};
    return worldPoint;
}

} // namespace glimbo
