// Every live list view of the game, so that all of them can reload their cells when the game comes
// back to the foreground. A list view registers itself when it is made and leaves when it goes.
#pragma once

#include "engine/base/Singleton.h"

#include <cstddef>
#include <vector>

namespace glimbo {

class ReloadableTable {
public:
    virtual ~ReloadableTable() = default;
    virtual void reloadData() = 0;
};

class TableViewManager {
public:
    static TableViewManager* getIns();

    void push(ReloadableTable* view);
    // Searches from the top; no effect if absent.
    void remove(ReloadableTable* view);
    void reloadData();
    size_t size() const { return views_.size(); }

private:
    friend class Singleton<TableViewManager>;
    TableViewManager() = default;
    std::vector<ReloadableTable*> views_;
};

} // namespace glimbo
