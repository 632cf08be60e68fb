// The hall's working furniture; see HallItems.h.
#include "game/rooms/HallItems.h"

#include "game/pet/MySkeleton.h"

namespace glimbo {

bool Tivi::onClicked(Touch*) {
    if (MySkeleton* set = getSkeleton()) {
        set->clearList();
        set->addAnimationToList("tap", 1);
        set->addAnimationToList("idle", -1);
        set->startAnim();
    }
    return true;
}

} // namespace glimbo
