// The daily gift's calendar, the streak and the paying of a day.
#include "game/progress/DailyGiftVO.h"

#include "engine/base/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigLoader.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/TimeVO.h"
#include "game/data/UserVO.h"
#include "game/sound/SoundManager.h"

#include <algorithm>

namespace glimbo {

namespace {
// Holds the calendar of gift days and the player's place in it, and pays a day. loadDailyGift()
// fills reward_ and init() takes the saved streak and today's number; once both have run, isDue()
// and getToday() answer from memory. getReward() relies on both answers, then moves the streak
// forward. Each st_RewardData pays and pictures itself according to its type.
constexpr const char* kCoinPicture = "all_gui/icon_coin.png";

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

bool readReward(const rapidjson::Value& entry, st_RewardData& out) {
    if (!entry.IsObject()) return false;
    // The default 99 is none of the known types, so an entry without a type is refused below
    // rather than taken for food, which is 0.
    out.type = Json::getInt(entry, "type", 99);
    out.id = Json::getInt(entry, "id", 0);
    out.num = Json::getInt(entry, "num", 0);
    switch (out.type) {
    case st_RewardData::kCoins:
    case st_RewardData::kFood:
        return out.num > 0;
    case st_RewardData::kRoomItem:
        // num is not checked here, because a room item counts as one whatever the table says.
        return true;
    default:
        return false;
    }
}
} // namespace

bool st_RewardData::addGift() const {
    switch (type) {
    case kCoins:
        UserVO::updateGold(num);
        return true;
    case kFood:
        return FoodVO::addFood(id, num);
    case kRoomItem:
        return ItemRoomVO::getIns()->buyItem(id);
    default:
        return false;
    }
}

std::string st_RewardData::picture() const {
    switch (type) {
    case kFood:
        return FoodVO::getPicturePath(id);
    case kRoomItem:
        return ItemRoomVO::getIns()->getFilePathPNG(id);
    default:
        return kCoinPicture;
    }
}

DailyGiftVO* DailyGiftVO::getIns() {
    return Singleton<DailyGiftVO>::get();
}

void DailyGiftVO::loadDailyGift() {
    // Emptied before reading, so a second load does not append to the first and a failed one
    // leaves no days.
    reward_.clear();
    rapidjson::Document table;
    if (!ConfigLoader::readDocument(kTable, table)) return;
    if (!table.IsObject()) {
        GLIMBO_WARN("%s is not an object of days; no daily gift", kTable);
        return;
    }
    for (const auto& day : table.GetObject()) {
        std::vector<st_RewardData> rewards;
        if (day.value.IsArray()) {
            for (const auto& entry : day.value.GetArray()) {
                st_RewardData reward;
                if (readReward(entry, reward))
                    rewards.push_back(reward);
                else
                    GLIMBO_WARN("%s: day %s has a reward that is not one; skipped", kTable,
                                day.name.GetString());
            }
        }
        // A day left out moves the later ones up: if the second of three gives nothing, the third
        // becomes index 1. Every day kept has at least one reward.
        if (rewards.empty()) {
            GLIMBO_WARN("%s: day %s gives nothing; left out", kTable, day.name.GetString());
            continue;
        }
        reward_.push_back(std::move(rewards));
    }
}

void DailyGiftVO::init() {
    lastDay_ = store().getIntegerForKey(kLastDayKey, -1);
    lastDayOfYear_ = store().getIntegerForKey(kLastDayOfYearKey, -1);
    // Read once: a game left running into the next day keeps this number until init() is called
    // again.
    today_ = TimeVO::create()->getDayOfTime();
    started_ = true;
}

// Say index 2 was paid on day 40. On day 40 the answer stays 2; on day 41 it is 3 if the calendar
// has more than three days, else 0; from day 42 on it is 0. The max() calls keep a saved negative
// index from coming through.
int DailyGiftVO::getToday() const {
    if (today_ == lastDayOfYear_) return std::max(lastDay_, 0);
    if (today_ == lastDayOfYear_ + 1 && lastDay_ + 1 < getDayCount()) return std::max(lastDay_ + 1, 0);
    return 0;
}

bool DailyGiftVO::isDue() const {
    return started_ && !reward_.empty() && today_ != lastDayOfYear_;
}

bool DailyGiftVO::getReward() {
    if (!isDue()) return false;
    // Must be worked out before the streak changes below. isDue() has ruled out an empty calendar
    // and a day already paid, so the index is within reward_.
    const int day = getToday();
    {
        // The rewards and the day they pay for are kept together or not at all.
        KeyValueStore::Transaction together(store());
        for (const st_RewardData& reward : reward_[day]) {
            // A reward that cannot be given is only logged; the others are still paid and the day
            // counts as paid.
            if (!reward.addGift())
                GLIMBO_WARN("daily gift day %d: reward %d of type %d not given", day + 1, reward.id,
                            reward.type);
            if (reward.type == st_RewardData::kCoins)
                UserVO::links().analyticAction(kAnalyticCoins, std::to_string(day), reward.num, -1);
        }
        lastDay_ = day;
        lastDayOfYear_ = today_;
        store().setIntegerForKey(kLastDayKey, lastDay_);
        store().setIntegerForKey(kLastDayOfYearKey, static_cast<int>(lastDayOfYear_));
    }
    // Played after the block has closed, when the transaction is over.
    SoundManager::getInstance()->gift();
    return true;
}

const std::vector<st_RewardData>& DailyGiftVO::getRewardsOfDay(int index) const {
    // Static, so the reference returned for an index out of range stays valid.
    static const std::vector<st_RewardData> none;
    return index >= 0 && index < getDayCount() ? reward_[index] : none;
}

} // namespace glimbo
