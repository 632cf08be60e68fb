// The level table "kanu/level.json": element i holds "exp", the experience at which level i is left,
// and "coin", the coin bonus of level i. Past the table's end every further step of the last "exp"
// adds one level.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

#include <rapidjson/document.h>

namespace glimbo {

class LevelConfig : public Ref {
public:
    static LevelConfig* getInstance();

    // Reads the table, then the player's profile, which depends on it.
    void loadLookupData();

    int getLevel(int exp) const;
    int getExpAtLevel(int level) const;
    int getCoinBonusAtLevel(int level) const;
    int getLevelCount() const;

private:
    friend class Singleton<LevelConfig>;
    LevelConfig() = default;
    int valueAtLevel(int level, const char* member) const;

    rapidjson::Document levels_;
};

} // namespace glimbo
