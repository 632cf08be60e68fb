// The food and potion catalogue over the lookup and the key-value store.
#include "game/data/FoodVO.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"

#include <algorithm>
#include <climits>

namespace glimbo {

namespace {
const char* const kNewCountersKey = "newFoodType";
const char* const kCategoryNames[] = {"F_DRINK", "F_MAIN_FOOD", "F_FAST_FOOD",
                                      "F_FRUIT", "F_CAKE",      "F_POTION"};

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

std::string countKey(int id) {
    return "food_" + std::to_string(id);
}
std::string newKey(int id) {
    return "nFood" + std::to_string(id);
}

int constant(const char* name) {
    return ConfigConstance::getIns()->getConstant(name);
}
} // namespace

std::map<int, st_FoodData> FoodVO::all_;
std::map<int, std::vector<int>> FoodVO::categories_;
std::vector<int> FoodVO::listFood_;
int FoodVO::level_ = 0;
std::array<std::map<int, int>, FoodVO::kCategoryCount> FoodVO::totalNewItemAtLevel_;
std::map<int, int> FoodVO::foodTypeAtLevel_;
std::map<int, std::vector<int>> FoodVO::foodIdAtLevel_;

int FoodVO::categoryIndex(int type) {
    if (type < 0) return -1;
    int index = type % 1000;
    return index < kCategoryCount ? index : -1;
}

void FoodVO::initData() {
    all_.clear();
    categories_.clear();
    listFood_.clear();
    for (auto& levels : totalNewItemAtLevel_)
        levels.clear();
    foodTypeAtLevel_.clear();
    foodIdAtLevel_.clear();
    level_ = UserVO::getMaxLevel();

    for (const char* name : kCategoryNames)
        categories_[constant(name)];

    const rapidjson::Value& section = ConfigLoader::getInstance()->getLookupSection("food");
    auto visit = [](const rapidjson::Value& entry) {
        if (!entry.IsObject() || !entry.HasMember("id") || !entry["id"].IsNumber())
            return; // a note, not an item
        st_FoodData food;
        food.id = Json::getInt(entry, "id");
        food.type = Json::getInt(entry, "type");
        food.level = Json::getInt(entry, "level");
        food.price = Json::getInt(entry, "price");
        food.name = Json::getString(entry, "name");
        food.rank = Json::getInt(entry, "rank");
        food.value = Json::getInt(entry, "value");
        food.exp = Json::getInt(entry, "exp");
        if (all_.count(food.id)) {
            GLIMBO_WARN("food %d is in the lookup twice; keeping the first", food.id);
            return;
        }
        int index = categoryIndex(food.type);
        if (food.level > level_ && index >= 0) {
            int& unlocked = totalNewItemAtLevel_[static_cast<size_t>(index)][food.level];
            if (++unlocked == 1) foodTypeAtLevel_.emplace(food.level, food.type); // keeps an earlier entry
            foodIdAtLevel_[food.level].push_back(food.id);
        }
        food.count = std::max(store().getIntegerForKey(countKey(food.id), 0), 0);
        if (food.count > 0) listFood_.push_back(food.id);
        auto category = categories_.find(food.type);
        if (category != categories_.end())
            category->second.push_back(food.id);
        else
            GLIMBO_WARN("food %d has the type %d, which is no category; no booth shows it", food.id,
                        food.type);
        all_.emplace(food.id, food);
    };
    if (section.IsObject()) {
        for (const auto& member : section.GetObject())
            visit(member.value);
    } else if (section.IsArray()) {
        for (const auto& element : section.GetArray())
            visit(element);
    }
    GLIMBO_LOG("food catalogue: %zu items, %zu kinds owned", all_.size(), listFood_.size());
}

const st_FoodData* FoodVO::getFood(int id) {
    auto found = all_.find(id);
    return found == all_.end() ? nullptr : &found->second;
}

const std::vector<int>& FoodVO::getListByType(int type) {
    static const std::vector<int> none;
    auto found = categories_.find(type);
    return found == categories_.end() ? none : found->second;
}

int FoodVO::getTotalFood(int id) {
    const st_FoodData* food = getFood(id);
    return food ? food->count : 0;
}

std::string FoodVO::getPicturePath(int id) {
    return "food/" + std::to_string(id) + ".png";
}

Texture2D* FoodVO::getTexture(int id) {
    return TextureCache::getInstance()->addImage(getPicturePath(id));
}

bool FoodVO::addFood(int id, int delta) {
    auto found = all_.find(id);
    if (found == all_.end()) {
        GLIMBO_WARN("food %d is not in the catalogue; %d units not added", id, delta);
        return false;
    }
    st_FoodData& food = found->second;
    long long count = static_cast<long long>(food.count) + delta;
    food.count = static_cast<int>(std::clamp<long long>(count, 0, INT_MAX));
    store().setIntegerForKey(countKey(id), food.count);
    if (delta >= 1)
        insertFoodToList(id);
    else
        updateFoodList();
    return true;
}

bool FoodVO::eatFood(int id) {
    const st_FoodData* food = getFood(id);
    if (!food) {
        GLIMBO_WARN("food %d is not in the catalogue; nothing eaten", id);
        return false;
    }
    if (food->count <= 0) {
        GLIMBO_WARN("no food %d in stock; nothing eaten", id);
        return false;
    }
    const st_FoodData eaten = *food; // addFood may move records around the owned list, not the map
    addFood(id, -1);

    ProfileInfo* needs = ProfileInfo::getInstance();
    auto value = static_cast<float>(eaten.value);
    if (eaten.type != constant("F_POTION")) {
        needs->hunger().updateValue(value, true);
        needs->dirt().updateValue(-value / 5.0f, false);
        needs->fun().updateValue(-value / 25.0f, false);
        UserVO::addExp(eaten.exp, false);
        return true;
    }
    switch (eaten.rank) {
    case kRankHealth:
        // Only a pet that was really ill earns experience for getting well.
        if (needs->health().getStatusValue() == 0.0f) UserVO::addExp(eaten.exp, false);
        needs->health().updateValue(value, true);
        needs->eatPotionHealth();
        ProfileInfo::links().clearBacteria();
        break;
    case kRankEnergy:
        needs->energy().updateValue(value, true);
        break;
    case kRankHunger:
        needs->hunger().updateValue(value, true);
        break;
    default:
        GLIMBO_WARN("potion %d has the rank %d, which acts on no need", id, eaten.rank);
        break;
    }
    return true;
}

void FoodVO::removeFromList(int id) {
    listFood_.erase(std::remove(listFood_.begin(), listFood_.end(), id), listFood_.end());
}

void FoodVO::insertFoodToList(int id) {
    if (getTotalFood(id) == 0) return;
    removeFromList(id);
    listFood_.insert(listFood_.begin(), id);
}

void FoodVO::updateFoodList() {
    listFood_.erase(
        std::remove_if(listFood_.begin(), listFood_.end(), [](int id) { return getTotalFood(id) == 0; }),
        listFood_.end());
}

void FoodVO::insertFoodToIdx(int id, int index) {
    if (std::find(listFood_.begin(), listFood_.end(), id) == listFood_.end()) return;
    removeFromList(id);
    int place = std::clamp(index, 0, static_cast<int>(listFood_.size()));
    listFood_.insert(listFood_.begin() + place, id);
}

void FoodVO::nextFood() {
    if (listFood_.size() > 1) std::rotate(listFood_.rbegin(), listFood_.rbegin() + 1, listFood_.rend());
}

void FoodVO::prevFood(int, int) {
    if (listFood_.size() > 1) std::rotate(listFood_.begin(), listFood_.begin() + 1, listFood_.end());
}

bool FoodVO::isNew(int id) {
    return store().getBoolForKey(newKey(id), false);
}

void FoodVO::setState(int id, bool isNew) {
    if (!getFood(id)) {
        GLIMBO_WARN("food %d is not in the catalogue; no marker set", id);
        return;
    }
    store().setBoolForKey(newKey(id), isNew);
}

std::array<int, FoodVO::kCategoryCount> FoodVO::readNewCounters() {
    std::array<int, kCategoryCount> counts{};
    std::string text = store().getStringForKey(kNewCountersKey, "");
    if (text.empty()) return counts;
    rapidjson::Document saved;
    bool wellFormed =
        Json::parse(text, saved, kNewCountersKey) && saved.IsArray() && saved.Size() == kCategoryCount;
    for (rapidjson::SizeType i = 0; wellFormed && i < kCategoryCount; ++i)
        wellFormed = saved[i].IsInt();
    if (!wellFormed) {
        GLIMBO_WARN("saved %s is not six integers; counting all as 0", kNewCountersKey);
        return counts;
    }
    for (rapidjson::SizeType i = 0; i < kCategoryCount; ++i)
        counts[i] = saved[i].GetInt();
    return counts;
}

int FoodVO::getNewItemByType(int type) {
    int index = categoryIndex(type);
    return index < 0 ? 0 : readNewCounters()[static_cast<size_t>(index)];
}

void FoodVO::resetTotalNewItemByType(int type) {
    int index = categoryIndex(type);
    if (index < 0) {
        GLIMBO_WARN("food type %d is no category; no counter reset", type);
        return;
    }
    std::array<int, kCategoryCount> counts = readNewCounters();
    counts[static_cast<size_t>(index)] = 0;
    saveNewTypeAtLevelToDb(counts);
}

int FoodVO::getTotalNewFoodAtLevelByType(int index, int level) {
    if (index < 0 || index >= kCategoryCount) return 0;
    const std::map<int, int>& levels = totalNewItemAtLevel_[static_cast<size_t>(index)];
    auto found = levels.find(level);
    return (found == levels.end() ? 0 : found->second) + getNewItemByType(index);
}

void FoodVO::updateNewTypeAtLevel(int level) {
    std::array<int, kCategoryCount> counts{};
    for (int i = 0; i < kCategoryCount; ++i)
        counts[static_cast<size_t>(i)] = getTotalNewFoodAtLevelByType(i, level);
    saveNewTypeAtLevelToDb(counts);
}

void FoodVO::saveNewTypeAtLevelToDb(const std::array<int, kCategoryCount>& counts) {
    rapidjson::Document array(rapidjson::kArrayType);
    for (int count : counts)
        array.PushBack(count, array.GetAllocator());
    store().setStringForKey(kNewCountersKey, Json::write(array));
}

int FoodVO::getTotalNewFoodAtLevel(int level) {
    int total = 0;
    for (const auto& levels : totalNewItemAtLevel_) {
        auto found = levels.find(level);
        if (found != levels.end()) total += found->second;
    }
    return total;
}

int FoodVO::getTypeAtLevel(int level) {
    auto found = foodTypeAtLevel_.find(level);
    return found == foodTypeAtLevel_.end() ? 0 : found->second;
}

std::vector<int> FoodVO::getListNewFoodIdAtLevel(int level) {
    auto found = foodIdAtLevel_.find(level);
    return found == foodIdAtLevel_.end() ? std::vector<int>() : found->second;
}

} // namespace glimbo
