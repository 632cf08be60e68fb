/*
 * Turns experience into a level, and a level into its experience or coin value, by reading a JSON
 * array held in levels_. loadLookupData fills it; until then the row count is 0 and the queries
 * answer 0. The search takes the first row whose exp is greater, so the rows need to be in
 * ascending order.
 */
#include "game/data/LevelConfig.h"

#include "engine/storage/Json.h"
#include "game/data/ConfigLoader.h"
#include "game/data/UserVO.h"

namespace glimbo {

LevelConfig* LevelConfig::getInstance() {
    return Singleton<LevelConfig>::get();
}

void LevelConfig::loadLookupData() {
    ConfigLoader::readDocument("kanu/level.json", levels_);
    UserVO::loadData();
}

int LevelConfig::getLevelCount() const {
    return levels_.IsArray() ? static_cast<int>(levels_.Size()) : 0;
}

int LevelConfig::getLevel(int exp) const {
    int count = getLevelCount();
    if (count == 0) return 0;
    for (int i = 0; i < count; ++i)
        if (Json::getInt(levels_[i], "exp") > exp) return i;
    long long last = Json::getInt(levels_[count - 1], "exp");
    if (last <= 0) return count - 1;
    // The smallest k >= 0 with (k + 1) * last >= exp.
    long long k = (exp + last - 1) / last - 1;
    // With three rows and a last exp of 100, exp 250 gives k = 349 / 100 - 1 = 2 and so level 4.
    return count - 1 + static_cast<int>(k < 0 ? 0 : k);
}

int LevelConfig::valueAtLevel(int level, const char* member) const {
    int count = getLevelCount();
    if (count == 0 || level < 0) return 0;
    if (level < count) return Json::getInt(levels_[level], member);
    return Json::getInt(levels_[count - 1], member) * (level - count + 1);
}

int LevelConfig::getExpAtLevel(int level) const {
    return valueAtLevel(level, "exp");
}

int LevelConfig::getCoinBonusAtLevel(int level) const {
    return valueAtLevel(level, "coin");
}

} // namespace glimbo
