// The fly layers of the dark bedroom. clear() sends every fly that is still flying out of the room
// (the pet has rested or the light went on) and takes all the layers away 1.5 s later; removeFly()
// takes them away at once.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "game/rooms/FlyItem.h"

#include <functional>
#include <string>
#include <vector>

namespace glimbo {

// What swatting a fly tells the parts of the game not built yet.
struct FlyLinks {
    // The daily quests: a quest kind, a value (-1: any) and an amount.
    Hook<void(const std::string& quest, int value, int amount)> reportQuest{notBuiltYet("the daily quests")};
};

class FlyManager {
public:
    static constexpr float kLeaveSeconds = 0.5f;
    static constexpr float kRemoveAfter = 1.5f;

    static FlyManager* getIns();
    static FlyLinks& links();

    void addFly(FlyItem* layer);
    void remove(FlyItem* layer);
    void clear();
    void removeFly();

    const std::vector<RefPtr<FlyItem>>& getFlies() const { return flies_; }
    // The flies on their way (not swatted, not leaving).
    int countFlying() const;

private:
    friend class Singleton<FlyManager>;
    FlyManager() = default;
    std::vector<RefPtr<FlyItem>> flies_;
};

} // namespace glimbo
