// The coins of the room bursts that are on screen and not yet on their way to the counter, and the
// place they fly to. A room change pays them all at once (clear), without the flight.
//
// The house on stage tells where its coin counter is (counterPoint, in world space); without it,
// coins fly to the top-left corner where the house puts the counter.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "game/rooms/GoldItem.h"

#include <functional>
#include <vector>

namespace glimbo {

class GoldBonus;
class Node;

class GoldBonusManager {
public:
    static GoldBonusManager* getIns();

    // A burst of `count` coins worth `value` each, bouncing out from `point` (in the room's space),
    // added to the room at `zOrder`. Null (logged) without a room or with nothing to give.
    GoldBonus* launchIn(Node* room, int count, int value, Vec2 point, int zOrder);

    void addObj(GoldItem* coin);
    void remove(GoldItem* coin);
    // Pays every listed coin and takes it off the screen.
    void clear();

    const std::vector<RefPtr<GoldItem>>& getCoins() const { return coins_; }
    int getPendingGold() const;

    // Where a collected coin flies to, in world space.
    static Hook<Vec2()>& counterPoint();

private:
    friend class Singleton<GoldBonusManager>;
    GoldBonusManager() = default;
    std::vector<RefPtr<GoldItem>> coins_;
};

} // namespace glimbo
