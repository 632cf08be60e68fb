// The player's profile over the key-value store: balances, experience and level, login counting.
#include "game/data/UserVO.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/LevelConfig.h"
#include "game/data/ProfileInfo.h"
#include "game/progress/TutorialManager.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace glimbo {

namespace {
const char* const kGoldKey = "PetGold";
const char* const kOwedGoldKey = "PetGoldOwed";
const char* const kCandyKey = "PetCandy";
const char* const kMaxLevelKey = "maxLevel";
const char* const kBankedExpKey = "expTemp";
const char* const kLoginsTodayKey = "timeOnceDay";
const char* const kLoginDayKey = "day";

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The experience a level spans, in step with LevelConfig::getLevel: a level of the table ends at its
// "exp"; past the table each level is one more step of the last "exp".
struct ExpSpan {
    long long low, high;
};

ExpSpan spanOfLevel(int level) {
    LevelConfig* table = LevelConfig::getInstance();
    int count = table->getLevelCount();
    if (level < count) return {level > 0 ? table->getExpAtLevel(level - 1) : 0, table->getExpAtLevel(level)};
    long long step = count > 0 ? table->getExpAtLevel(count - 1) : 0;
    long long low = step * (level - count + 1);
    return {low, low + step};
}

float percentWithinLevel(int exp, int level) {
    if (LevelConfig::getInstance()->getLevelCount() == 0) return 0;
    ExpSpan span = spanOfLevel(level);
    // A level without width (two equal steps in the table) is complete as soon as it is reached.
    if (span.high <= span.low) return exp >= span.high ? 100.0f : 0.0f;
    double percent = static_cast<double>(exp - span.low) * 100.0 / static_cast<double>(span.high - span.low);
    return static_cast<float>(std::clamp(percent, 0.0, 100.0));
}
} // namespace

int UserVO::gold_ = UserVO::kStartGold;
int UserVO::pendingGold_ = 0;
int UserVO::owedGold_ = 0;
int UserVO::candy_ = UserVO::kStartCandy;
int UserVO::pendingCandy_ = 0;
int UserVO::maxLevel_ = 1;
int UserVO::level_ = 0;
LevelUpReward UserVO::levelUp_;

ProfileLinks& UserVO::links() {
    static ProfileLinks links;
    return links;
}

void UserVO::loadData() {
    PetVO* pets = PetVO::getIns();
    maxLevel_ = store().getIntegerForKey(kMaxLevelKey, 1);
    pets->refreshNewData(); // the roster may have been built before the highest level was known
    gold_ = store().getIntegerForKey(kGoldKey, kStartGold);
    owedGold_ = std::max(store().getIntegerForKey(kOwedGoldKey, 0), 0);
    if (owedGold_ > 0) {
        // The game ended while a purchase's coins were owed: they are taken now, with nothing to show.
        GLIMBO_LOG("%d coins owed for food bought before the game ended are taken", owedGold_);
        KeyValueStore::Transaction together(store());
        gold_ = clampToInt(static_cast<long long>(std::max(gold_, 0)) - owedGold_);
        store().setIntegerForKey(kGoldKey, gold_);
        store().removeKey(kOwedGoldKey);
        owedGold_ = 0;
    }
    candy_ = store().getIntegerForKey(kCandyKey, kStartCandy);
    store().setIntegerForKey(kCandyKey, candy_);
    if (!TutorialManager::getIns()->isComplete()) gold_ = kStartGold; // in memory only
    pendingGold_ = 0;
    pendingCandy_ = 0;
    level_ = getLevel();
    levelUp_ = {};
}

// ---- balances ----------------------------------------------------------------------------------

int UserVO::getGold() {
    return std::max(gold_, 0);
}

void UserVO::updateGold(int delta, bool animate) {
    GLIMBO_LOG("update gold %d", delta);
    gold_ = clampToInt(static_cast<long long>(getGold()) + delta);
    store().setIntegerForKey(kGoldKey, gold_);
    pendingGold_ = clampToInt(static_cast<long long>(delta) + getGoldValueUpdate());
    if (animate) startAnimGold();
}

void UserVO::startAnimGold() {
    long change = pendingGold_;
    pendingGold_ = 0; // before telling: a counter may change the balance from its callback
    GoldUpdateDispatcher::getIns()->onGoldUpdated(change);
}

int UserVO::getGoldValueUpdate() {
    return std::max(pendingGold_, 0);
}

int UserVO::getCandy() {
    return std::max(store().getIntegerForKey(kCandyKey, kStartCandy), 0);
}

void UserVO::updateCandy(int delta) {
    candy_ = clampToInt(static_cast<long long>(candy_) + delta);
    store().setIntegerForKey(kCandyKey, candy_);
    pendingCandy_ = clampToInt(static_cast<long long>(pendingCandy_) + delta);
    startAnimCandy();
}

void UserVO::startAnimCandy() {
    long change = pendingCandy_;
    pendingCandy_ = 0;
    CandyUpdateDispatcher::getIns()->onGoldUpdated(change);
}

bool UserVO::buyItem(int) {
    return true;
}

void UserVO::oweGold(int amount) {
    if (amount <= 0) return;
    owedGold_ = clampToInt(static_cast<long long>(owedGold_) + amount);
    store().setIntegerForKey(kOwedGoldKey, owedGold_);
}

void UserVO::payOwedGold() {
    if (owedGold_ == 0) return;
    int owed = std::exchange(owedGold_, 0);
    {
        KeyValueStore::Transaction together(store());
        store().removeKey(kOwedGoldKey);
        updateGold(-owed, false);
    }
    startAnimGold(); // once it is committed
}

void UserVO::paymentSuccess(int pack) {
    if (pack != -1) startAnimGold();
}

// ---- experience and level ------------------------------------------------------------------------

int UserVO::getExp() {
    return PetVO::getIns()->getExp();
}

int UserVO::getLevel() {
    level_ = LevelConfig::getInstance()->getLevel(getExp());
    return level_;
}

float UserVO::getExpPercent() {
    return percentWithinLevel(getExp(), getLevel());
}

float UserVO::getExpPercent(int exp) {
    return percentWithinLevel(exp, LevelConfig::getInstance()->getLevel(exp));
}

bool UserVO::isVisiting() {
    return ProfileInfo::links().isVisiting() ||
           (ProfileInfo::hasInstance() && ProfileInfo::getInstance()->isVisiting());
}

void UserVO::addExp(int amount, bool bank) {
    if (isVisiting()) {
        if (bank)
            store().setIntegerForKey(kBankedExpKey, store().getIntegerForKey(kBankedExpKey, 0) + amount);
        return;
    }
    int levelBefore = getLevel();
    PetVO::getIns()->addExp(amount);
    links().setLevelProgress(checkUpLevel(levelBefore) ? 100 : getExpPercent());
}

void UserVO::applyBankedExp() {
    if (isVisiting()) return; // still away: it waits for the return
    int banked = store().getIntegerForKey(kBankedExpKey, 0);
    if (banked == 0) return;
    store().setIntegerForKey(kBankedExpKey, 0);
    addExp(banked, false);
}

bool UserVO::checkUpLevel(int levelBefore) {
    int level = getLevel();
    if (level <= levelBefore) return false; // losing a level is no level-up
    for (int crossed = levelBefore + 1; crossed <= level; ++crossed)
        settleLevel(crossed);
    levelUp_.level = level;
    return true;
}

void UserVO::settleLevel(int level) {
    int bonus = LevelConfig::getInstance()->getCoinBonusAtLevel(level);
    links().analyticAction(kCmdAnalyticLevel, std::to_string(PetVO::getIns()->getMyPetUsing()), bonus, level);
    updateGold(bonus);
    levelUp_.bonus = clampToInt(static_cast<long long>(levelUp_.bonus) + bonus);
    if (level <= maxLevel_) return; // reached before, by this pet or another: nothing is new

    // The shop badges, and the "new" marker of everything the level unlocks.
    FoodVO::updateNewTypeAtLevel(level);
    ItemRoomVO* items = ItemRoomVO::getIns();
    items->updateTotalNewTypeAtLevel(level);
    PetVO* pets = PetVO::getIns();
    const std::vector<int> foods = FoodVO::getListNewFoodIdAtLevel(level);
    const std::vector<int> roomItems = items->getListNewItemIdAtLevel(level);
    const std::vector<int> newPets = pets->getListNewPetAtLevel(level);
    for (int id : foods)
        FoodVO::setState(id, true);
    for (int id : roomItems)
        items->setState(id, true);
    for (int id : newPets)
        pets->setPetState(id, true);
    auto count = [level](const std::vector<int>& ids, int& total, int& lastLevel) {
        if (ids.empty()) return;
        total += static_cast<int>(ids.size());
        lastLevel = level;
    };
    count(foods, levelUp_.newFoods, levelUp_.foodLevel);
    count(roomItems, levelUp_.newItems, levelUp_.itemLevel);
    count(newPets, levelUp_.newPets, levelUp_.petLevel);
    maxLevel_ = level;
    store().setIntegerForKey(kMaxLevelKey, maxLevel_);
}

void UserVO::updateMaxLevel() {
    // The highest level reached never falls, even when asked from a pet with less experience.
    maxLevel_ = std::max(maxLevel_, getLevel());
    store().setIntegerForKey(kMaxLevelKey, maxLevel_);
}

LevelUpReward UserVO::takeLevelUp() {
    LevelUpReward taken = levelUp_;
    levelUp_ = {};
    if (taken.level == 0) taken.level = getLevel(); // nothing settled: the level as it stands
    return taken;
}

void UserVO::onPetSwitched() {
    ProfileInfo* needs = ProfileInfo::getInstance();
    needs->reloadPetConfig();
    for (int tag = 0; tag < 5; ++tag) {
        needs->need(tag).updateValue(0, true);
        needs->need(tag).saveStatusValue();
    }
    links().refreshStatusBar();
}

// ---- logins ----------------------------------------------------------------------------------------

void UserVO::updateTimeLogin() {
    int today = DateTimeUtil::getDateInLocal();
    bool sameDay = store().hasKey(kLoginDayKey) && store().getIntegerForKey(kLoginDayKey) == today;
    store().setIntegerForKey(kLoginsTodayKey,
                             sameDay ? store().getIntegerForKey(kLoginsTodayKey, -1) + 1 : 0);
    store().setIntegerForKey(kLoginDayKey, today);
}

int UserVO::getTimeLoginOnceDay() {
    return store().getIntegerForKey(kLoginsTodayKey, -1);
}

int UserVO::getDay() {
    return store().getIntegerForKey(kLoginDayKey, DateTimeUtil::getDateInLocal());
}

// ---- lists for the server ------------------------------------------------------------------------

std::vector<int> UserVO::getItemListUsing() {
    static const int kinds[kItemKindsInUse] = {40, 41, 42, 44, 46, 48, 64, 65, 66, 67, 68,
                                               0,  1,  2,  3,  20, 21, 22, 23, 25, 26};
    std::vector<int> items;
    items.reserve(kItemKindsInUse);
    // What the house shows for each kind, so a friend's visit finds the same furniture: a kind the
    // player never chose ("it_" unset, or 0) shows its first item, not none.
    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    for (int kind : kinds)
        items.push_back(catalogue->getItemUsingByType(kind));
    return items;
}

std::vector<str_PetInfo> UserVO::getPetList() {
    PetVO* pets = PetVO::getIns();
    std::vector<str_PetInfo> owned;
    for (int id = 0; id < pets->getTotalPet(); ++id) {
        st_PetSave record;
        if (pets->petIsExists(id) && pets->readDataFromDb(id, record)) owned.push_back(record);
    }
    return owned;
}

} // namespace glimbo
