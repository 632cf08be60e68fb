/*
 * Keeps plain pointers to the list views and reloads them in the order they were pushed.
 */
#include "game/app/TableViewManager.h"

#include <algorithm>

namespace glimbo {

TableViewManager* TableViewManager::getIns() {
    return Singleton<TableViewManager>::get();
}

void TableViewManager::push(ReloadableTable* view) {
    if (view) views_.push_back(view);
}

void TableViewManager::remove(ReloadableTable* view) {
    auto it = std::find(views_.rbegin(), views_.rend(), view);
    // A reverse iterator's base() lies one past its element, hence the step. From A, B, A the last
    // A goes.
    if (it != views_.rend()) views_.erase(std::next(it).base());
}

void TableViewManager::reloadData() {
    auto views = views_; // a reload may create or drop views
    for (ReloadableTable* view : views)
        if (std::find(views_.begin(), views_.end(), view) != views_.end()) view->reloadData();
}

} // namespace glimbo
