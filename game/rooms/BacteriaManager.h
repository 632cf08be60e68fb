// The germs living on a sick pet's house, and the kills that heal it.
//
// Each kill is counted; the last germ killed heals the pet completely. Going to the background heals
// 7 health for each large germ and 2.5 for each small one killed since the kills last healed the pet,
// and sends the remaining germs away if the pet is no longer at 0. Either way the kills that healed
// are spent, so a kill heals once, however often the game goes to the background afterwards.
//
// While the rooms slide and while the player visits a friend the germs hide (invisible and deaf);
// germs that come meanwhile come hidden.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "game/rooms/BacteriaItem.h"

#include <vector>

namespace glimbo {

class BacteriaManager {
public:
    static constexpr float kHealthPerLarge = 7;
    static constexpr float kHealthPerSmall = 2.5f;
    static constexpr float kFullHeal = 100;

    static BacteriaManager* getIns();

    void addObj(BacteriaItem* germ);
    void remove(BacteriaItem* germ);
    // Every living germ off the screen and the list (the pet is well again).
    void clear();
    void actHide();
    void actShow();
    // On going to the background: the kills not yet healed for heal now.
    void updatHealth();
    // After a kill: with no germ left the pet is healed.
    void removeFly();
    // Counts a kill: 1 a large germ, anything else a small one.
    void setNbTouch(int kind);

    const std::vector<RefPtr<BacteriaItem>>& getGerms() const { return germs_; }
    int getLargeKills() const { return largeKills_; }
    int getSmallKills() const { return smallKills_; }

private:
    friend class Singleton<BacteriaManager>;
    BacteriaManager() = default;
    void show(BacteriaItem* germ) const;

    std::vector<RefPtr<BacteriaItem>> germs_;
    // Kills since the kills last healed the pet.
    int largeKills_ = 0;
    int smallKills_ = 0;
    bool shown_ = true;
};

} // namespace glimbo
