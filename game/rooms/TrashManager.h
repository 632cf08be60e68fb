// The pieces of trash on screen in a visited friend's house, and the hand hint that teaches cleaning.
//
// A piece goes on the hall (room "R_HALL") or on the kitchen's table (the kitchen item "K_TABLE"), just
// below the pet. The hint is learned at the first touch on any piece ("tut_trash"): every hand goes
// and no piece shows one again.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Singleton.h"
#include "game/rooms/TrashVO.h"

#include <string>
#include <vector>

namespace glimbo {

class Node;
class TrashItem;

// What cleaning a piece tells the parts of the game built elsewhere.
struct TrashLinks {
    // The daily quests: ("help", -1, 1) for every piece cleaned.
    Hook<void(const std::string& quest, int value, int amount)> reportQuest{notBuiltYet("the daily quests")};
};

class TrashManager {
public:
    static constexpr const char* kTipLearnedKey = "tut_trash";
    static constexpr int kZOrder = 369999; // just below the pet in the hall

    static TrashManager* getIns();
    static TrashLinks& links();
    static bool isTipLearned();

    // One piece on screen, on its room's parent; nothing (logged) without one.
    void initWithData(const str_TrashData& piece, bool tip);
    // Every piece off the screen (the visit ends).
    void clean();
    // Every hand hint off, for good.
    void removeTip();

    // Kept by the items themselves: each joins as it is made and leaves as it goes.
    void addObj(TrashItem* item);
    void remove(TrashItem* item);
    const std::vector<TrashItem*>& getItems() const { return items_; }
    // Where a room's pieces lie: the hall, or the kitchen's table; null when it is not there.
    static Node* parentOf(int room);

private:
    friend class Singleton<TrashManager>;
    TrashManager() = default;

    std::vector<TrashItem*> items_;
};

} // namespace glimbo
