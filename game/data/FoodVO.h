// Everything the pet can eat or drink: the five food categories and the potions, read once from the
// "food" section of "kanu/lookup", with the units the player owns of each ("food_<id>").
//
// FoodVO also keeps the owned list, the order in which the kitchen's plates offer food (the last
// bought first; rebuilt in lookup order at each start, never saved), the items each coming level
// unlocks, a "NEW" marker per item ("nFood<id>") and a counter of new items per category
// ("newFoodType", a JSON array of six integers) for the shop's badges.
//
// A category is a type of 1000 to 1005 whose number comes from the constants table; the category
// index is type - 1000. Ids are checked against the catalogue everywhere: an unknown id from a
// save or a caller is refused with a log line and never enters the owned list.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace glimbo {

class Texture2D;

struct st_FoodData {
    int id = -1;
    int type = 0;
    int price = 0;
    int level = 0;
    std::string name;
    int rank = 0;  // potions: which need the potion acts on
    int value = 0; // strength of the effect
    int exp = 0;
    int count = 0; // units owned, never below 0
};

class FoodVO {
public:
    static constexpr int kCategoryCount = 6;
    // The needs a potion acts on, by its rank.
    static constexpr int kRankHealth = 10;
    static constexpr int kRankEnergy = 11;
    static constexpr int kRankHunger = 12;

    // Builds the catalogue from the lookup; the profile and the constants are loaded before.
    static void initData();

    // The record of an id, or nullptr when the id is not in the catalogue.
    static const st_FoodData* getFood(int id);
    static const std::map<int, st_FoodData>& getAll() { return all_; }
    // The ids of one category (a type such as 1000), in lookup order; empty for an unknown type.
    static const std::vector<int>& getListByType(int type);
    // The counter index of a type (type modulo 1000), -1 when it lies outside 0 to 5.
    static int categoryIndex(int type);

    static int getTotalFood(int id);
    // Kinds of food owned, the length of the owned list.
    static int getAllTypeFood() { return static_cast<int>(listFood_.size()); }
    static const std::vector<int>& getListFood() { return listFood_; }
    static std::string getPicturePath(int id);
    static Texture2D* getTexture(int id);

    // Adds (or with a negative delta takes) units; the count never falls below 0. A purchase moves
    // the item to the front of the owned list. False (logged) for an id not in the catalogue.
    static bool addFood(int id, int delta);
    // Takes one unit and applies its effect on the needs and the experience. False (logged, nothing
    // happens) when none is owned.
    static bool eatFood(int id);

    static void insertFoodToList(int id);
    static void updateFoodList();
    // Moves an owned item to a place in the owned list (the kitchen puts a potion on a plate).
    static void insertFoodToIdx(int id, int index);
    // The carousel: the last item comes first / the first item goes last.
    static void nextFood();
    static void prevFood(int id, int index);

    static bool isNew(int id);
    static void setState(int id, bool isNew);

    // The shop's badge counter of the category of `type`; 0 when nothing is stored.
    static int getNewItemByType(int type);
    static void resetTotalNewItemByType(int type);
    static int getTotalNewFoodAtLevelByType(int categoryIndex, int level);
    // On reaching a new highest level: each category's counter grows by what that level unlocks.
    static void updateNewTypeAtLevel(int level);
    static void saveNewTypeAtLevelToDb(const std::array<int, kCategoryCount>& counts);

    static int getTotalNewFoodAtLevel(int level);
    // The category of the first item a level unlocks, 0 if none.
    static int getTypeAtLevel(int level);
    static std::vector<int> getListNewFoodIdAtLevel(int level);
    // The highest level reached when the catalogue was built.
    static int getLevelAtLoad() { return level_; }

private:
    static std::array<int, kCategoryCount> readNewCounters();
    static void removeFromList(int id);

    static std::map<int, st_FoodData> all_;
    static std::map<int, std::vector<int>> categories_; // by category type
    static std::vector<int> listFood_;
    static int level_;
    static std::array<std::map<int, int>, kCategoryCount> totalNewItemAtLevel_;
    static std::map<int, int> foodTypeAtLevel_;
    static std::map<int, std::vector<int>> foodIdAtLevel_;
};

} // namespace glimbo
