// The pet roster: every pet the game knows is an entry of the pet list ("kanu/transform.json"), and
// its position in that list is its id. PetVO keeps which pet is in use, reads a pet's configuration
// record from the list, keeps one small save record per owned pet under "pet_<id>", the cool-down
// mark and the "new" badge of each pet, and which pets each coming level unlocks.
//
// Ids come from the list, from saves and from the host; every one is checked against the list, and
// an unknown id is refused with a log line (a read gives an empty record, a write does nothing).
// Reading a pet's record makes the pet owned when it has none yet: code that only looks asks
// petIsExists first.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Singleton.h"
#include "game/data/ProfileInfo.h"

#include <rapidjson/document.h>

#include <array>
#include <string>
#include <vector>

namespace glimbo {

// The interaction ranges of a pet, in the order the pet list gives them.
enum PetInteraction { kRangeSit, kRangeThrow, kRangeDrag, kRangeLick, kRangeFly, kRangeOther, kRangeCount };

// One entry of the pet list.
struct st_PetDataConfig {
    int id = -1; // -1: no such pet
    int type = 0;
    int eggID = 0;
    std::string name;  // a new pet's default name
    int lv = 0;        // the level from which it can be bought
    int price = 0;     // coins
    float bigsale = 0; // real-money price; 0 when not offered
    int rank = 0;
    std::string info, bg, infobigsale;
    std::array<Vec2, 4> positions{}; // per room, from (480, 0)
    Size size;
    // How much hunger and energy one point of fun costs: sitting, stroking, other play.
    std::array<float, 3> hungerFactors{};
    std::array<float, 3> energyFactors{};
    // Fun, hunger, dirt and energy: points per second asleep, awake and playing.
    std::array<st_StatusValueUpdate, 4> needRates{};
    // Per PetInteraction: fun base, fun spread, experience base (-1: the fun amount), experience spread.
    std::array<std::array<int, 4>, kRangeCount> ranges{};
    // Health per penalty unit for fun, hunger, dirt and energy, already negated.
    std::array<float, 4> healthChanges{};
    // Seconds from a gesture's start to its second sound.
    float soundTapTap = 0, soundAngry = 0;
    float shadow = 0;
    float soundFly = 0, soundThrow = 0, soundEat = 0, soundDrink = 0, soundWelcome = 0;
};

// An owned pet as lists show it.
struct str_PetInfo {
    int id = -1;
    int exp = 0;
    int like = 0; // likes received from friends
    std::string name;
};

// An owned pet as it is saved.
struct st_PetSave : str_PetInfo {
    int cd = -1; // the minute-clock time of the last cool-down start, -1 for none
};

class PetVO {
public:
    static constexpr int kNewPetLevels = 9; // the levels from the highest reached on

    // On first use the roster takes the saved pet in use ("petID").
    static PetVO* getIns();
    static bool hasInstance();
    // Forgets the roster (tests start each case from a fresh one).
    static void purgeInstance();

    int getTotalPet() const;
    bool isValidPet(int id) const;
    // The entry of the pet list, or nullptr (logged) for an unknown id.
    const rapidjson::Value* getPetRecord(int id) const;
    st_PetDataConfig getDataConfigByIndex(int id) const;
    st_PetDataConfig getCurPetDataConfig() const { return currentConfig_; }

    bool petIsExists(int id) const;
    // The pet's save record; a pet without one gets a new record, stored at once.
    st_PetSave getDataFromDb(int id);
    void saveDataToDb(const st_PetSave& record);
    // Owned pets only: false when the pet has no record or the id is unknown.
    bool readDataFromDb(int id, st_PetSave& out) const;

    // Makes `id` the pet in use and remembers it; refused (false) for an unknown id.
    bool switchPet(int id);
    // Adds the pet with a fresh record, replacing any old one. The caller takes the coins.
    void buyPet(int id);

    int getMyPetUsing() const { return petUsing_; }
    int getExp() const { return current_.exp; }
    const std::string& getName() const { return current_.name; }
    const st_PetSave& getCurrentRecord() const { return current_; }
    // Never below 0.
    void addExp(int delta);
    void updateName(const std::string& name);

    void updateCoolDownTime(int id);
    int getCoolDownTime(int id) const;

    bool petIsNew(int id) const;
    void setPetState(int id, bool isNew);

    // Shows a friend's pet: the current configuration becomes that pet's.
    void visitFriends(int id);
    int getCurrentPetOfFriends();

    void refreshNewData();
    int getNewDataBase() const { return newBase_; }
    int getTotalNewPetAtLevel(int level);
    std::vector<int> getListNewPetAtLevel(int level);

private:
    friend class Singleton<PetVO>;
    PetVO();
    void takeSavedPet();
    st_PetSave freshRecord(int id) const;
    // The new-pet slot of a level, rebuilt once from the highest level when it lies outside; -1 if still
    // outside.
    int newPetSlot(int level);

    int petUsing_ = 0;
    int friendPet_ = 0;
    st_PetSave current_;
    st_PetDataConfig currentConfig_;
    int newBase_ = 0;
    std::array<std::vector<int>, kNewPetLevels> newPets_;
};

} // namespace glimbo
