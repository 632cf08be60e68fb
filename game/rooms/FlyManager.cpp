// The bedroom's flies; see FlyManager.h.
#include "game/rooms/FlyManager.h"

#include "game/pet/MySkeleton.h"
#include "game/rooms/FlyItem.h"

#include <algorithm>

namespace glimbo {

// Keeps the bedroom's fly layers in a list without duplicates, each held by a counted reference,
// so a listed layer stays alive even off the screen. clear() only tells the layers to leave and
// keeps them listed, while removeFly() empties the list itself.
FlyManager* FlyManager::getIns() {
    return Singleton<FlyManager>::get();
}

FlyLinks& FlyManager::links() {
    static FlyLinks links;
    return links;
}

void FlyManager::addFly(FlyItem* layer) {
    if (layer && std::find(flies_.begin(), flies_.end(), layer) == flies_.end()) flies_.emplace_back(layer);
}

void FlyManager::remove(FlyItem* layer) {
    auto it = std::find(flies_.begin(), flies_.end(), layer);
    if (it != flies_.end()) flies_.erase(it);
}

void FlyManager::clear() {
    for (const RefPtr<FlyItem>& layer : flies_)
        layer->leave();
}

void FlyManager::removeFly() {
    std::vector<RefPtr<FlyItem>> flies;
    // Emptying the list first means a remove() call made while a layer goes cannot disturb the
    // loop.
    flies.swap(flies_);
    for (const RefPtr<FlyItem>& layer : flies)
        layer->removeFromParent();
}

int FlyManager::countFlying() const {
    return static_cast<int>(std::count_if(flies_.begin(), flies_.end(), [](const RefPtr<FlyItem>& layer) {
        return !layer->isLeaving() && layer->getFly() && layer->getFly()->getTag() != FlyItem::kSwatted;
    }));
}

} // namespace glimbo
