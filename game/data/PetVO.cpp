// The pet roster: configuration records read from the pet list, save records in the key-value
// store, the pet in use, cool-downs, new badges and the pets each coming level unlocks.
#include "game/data/PetVO.h"

#include "engine/base/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigLoader.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/UserVO.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace glimbo {

namespace {
const char* const kPetInUseKey = "petID";
const char* const kNewPetsKey = "petIsNew";

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

std::string recordKey(int id) {
    return "pet_" + std::to_string(id);
}

// Gives nullptr for a missing array, an index outside it or an element that is no number, so the
// readers below can fall back to 0 without checks of their own.
const rapidjson::Value* elementAt(const rapidjson::Value* array, int i) {
    if (!array || i < 0 || i >= static_cast<int>(array->Size())) return nullptr;
    const rapidjson::Value& element = (*array)[static_cast<rapidjson::SizeType>(i)];
    return element.IsNumber() ? &element : nullptr;
}

// Goes through double, so a fraction in the list is accepted and cut toward zero: 2.9 reads as 2.
int intAt(const rapidjson::Value* array, int i) {
    const rapidjson::Value* element = elementAt(array, i);
    return element ? static_cast<int>(element->GetDouble()) : 0;
}

float floatAt(const rapidjson::Value* array, int i) {
    const rapidjson::Value* element = elementAt(array, i);
    return element ? element->GetFloat() : 0.0f;
}

// The list gives seconds per point; 0 means the need holds still rather than changing at once.
float rateAt(const rapidjson::Value* array, int i) {
    const rapidjson::Value* element = elementAt(array, i);
    double seconds = element ? element->GetDouble() : 0.0;
    // 20 seconds per point becomes 0.05 points per second. A missing element also ends up as 0
    // here, so that need holds still.
    return seconds == 0.0 ? 0.0f : static_cast<float>(1.0 / seconds);
}

// A member of a saved record. Old saves have no likes, so a missing "like" is not worth a line.
int recordInt(const rapidjson::Value& record, const char* key, int fallback, int id,
              bool quietWhenMissing = false) {
    auto member = record.FindMember(key);
    if (member == record.MemberEnd()) {
        if (!quietWhenMissing) GLIMBO_WARN("pet %d record has no \"%s\"; using %d", id, key, fallback);
        return fallback;
    }
    // IsInt is strict: a number written as 12.0 or one beyond the int range is refused and the
    // fallback is used.
    if (!member->value.IsInt()) {
        GLIMBO_WARN("pet %d record: \"%s\" is not an integer; using %d", id, key, fallback);
        return fallback;
    }
    return member->value.GetInt();
}
} // namespace

PetVO* PetVO::getIns() {
    // The constructor loads nothing; the pet in use and the new-pet table are set up by the
    // function handed over here.
    return Singleton<PetVO>::get([](PetVO& pets) { pets.takeSavedPet(); });
}

bool PetVO::hasInstance() {
    return Singleton<PetVO>::find() != nullptr;
}

void PetVO::purgeInstance() {
    Singleton<PetVO>::purge();
}

void PetVO::takeSavedPet() {
    int saved = store().getIntegerForKey(kPetInUseKey, 0);
    if (getTotalPet() == 0) {
        GLIMBO_WARN("the pet list is empty: there is no pet to play with");
        return;
    }
    // The replacement is lasting: switchPet writes pet 0 back to the store as the pet in use.
    if (!isValidPet(saved)) {
        GLIMBO_WARN("the saved pet in use %d is not in the pet list; using pet 0", saved);
        saved = 0;
    }
    switchPet(saved);
    refreshNewData();
}

PetVO::PetVO() = default;

int PetVO::getTotalPet() const {
    const rapidjson::Value& list = ConfigLoader::getInstance()->getPetList();
    return list.IsArray() ? static_cast<int>(list.Size()) : 0;
}

// The range test has to come before the indexing, since rapidjson does not allow an index past the
// end. A list that is no array counts 0 pets, so it is never indexed.
bool PetVO::isValidPet(int id) const {
    return id >= 0 && id < getTotalPet() &&
           ConfigLoader::getInstance()->getPetList()[static_cast<rapidjson::SizeType>(id)].IsObject();
}

// A pet's id is its position in the list; the "id" member of the entry plays no part in the
// lookup. The pointer leads into the loader's own list, so it must not be kept beyond a change of
// that list.
const rapidjson::Value* PetVO::getPetRecord(int id) const {
    if (!isValidPet(id)) {
        GLIMBO_WARN("pet %d is not in the pet list (%d pets)", id, getTotalPet());
        return nullptr;
    }
    return &ConfigLoader::getInstance()->getPetList()[static_cast<rapidjson::SizeType>(id)];
}

// Copies one list entry into a plain record, turning percentages into factors and seconds per
// point into rates on the way. An id that is not in the list gives a default-constructed record,
// with the warning logged by getPetRecord.
st_PetDataConfig PetVO::getDataConfigByIndex(int id) const {
    GLIMBO_DEBUG("idx %d", id);
    st_PetDataConfig config;
    const rapidjson::Value* entry = getPetRecord(id);
    if (!entry) return config;
    const rapidjson::Value& pet = *entry;

    config.id = Json::getInt(pet, "id");
    config.type = Json::getInt(pet, "type");
    config.eggID = Json::getInt(pet, "eggID");
    config.name = Json::getString(pet, "name");
    config.lv = Json::getInt(pet, "lv");
    config.price = Json::getInt(pet, "price");
    config.bigsale = Json::getFloat(pet, "bigsale");
    config.rank = Json::getInt(pet, "rank");
    config.info = Json::getString(pet, "info");
    config.bg = Json::getString(pet, "bg");
    config.infobigsale = Json::getString(pet, "infobigsale");

    const rapidjson::Value* posX = Json::getArray(pet, "posX");
    const rapidjson::Value* posY = Json::getArray(pet, "posY");
    for (int room = 0; room < 4; ++room)
        config.positions[room] = Vec2(floatAt(posX, room), floatAt(posY, room));
    const rapidjson::Value* size = Json::getArray(pet, "size");
    config.size = Size(floatAt(size, 0), floatAt(size, 1));

    // "percent" interleaves hunger and energy: sitting, stroking, other play.
    const rapidjson::Value* percent = Json::getArray(pet, "percent");
    for (int i = 0; i < 3; ++i) {
        // For i = 1, entries 2 and 3 are read: 80 and 150 become a hunger factor of 0.8 and an
        // energy factor of 1.5. Fractions are cut before the division, so 12.5 gives 0.12.
        config.hungerFactors[i] = static_cast<float>(intAt(percent, 2 * i)) / 100.0f;
        config.energyFactors[i] = static_cast<float>(intAt(percent, 2 * i + 1)) / 100.0f;
    }

    const rapidjson::Value* asleep = Json::getArray(pet, "sleep");
    const rapidjson::Value* awake = Json::getArray(pet, "normal");
    const rapidjson::Value* playing = Json::getArray(pet, "playing");
    const rapidjson::Value* health = Json::getArray(pet, "health");
    for (int need = 0; need < 4; ++need) {
        // The order of the three rates is asleep, awake, playing.
        config.needRates[need] = {rateAt(asleep, need), rateAt(awake, need), rateAt(playing, need)};
        // The sign is turned: a listed 5 is kept as -5.
        config.healthChanges[need] = -floatAt(health, need);
    }

    // Each name is the key looked up in the list, and its place is the first index into
    // config.ranges, so neither the spelling nor the order can change here alone.
    static const char* const rangeNames[kRangeCount] = {"sit", "throw", "drag", "lick", "fly", "orther"};
    for (int kind = 0; kind < kRangeCount; ++kind) {
        const rapidjson::Value* range = Json::getArray(pet, rangeNames[kind]);
        for (int i = 0; i < 4; ++i)
            config.ranges[kind][i] = intAt(range, i);
    }

    // A null value for the reference below to bind to when the pet has no "sound" object.
    static const rapidjson::Value noSounds;
    const rapidjson::Value* soundsMember = Json::getObject(pet, "sound");
    const rapidjson::Value& sounds = soundsMember ? *soundsMember : noSounds;
    config.soundTapTap = Json::getFloat(sounds, "taptap");
    config.soundAngry = Json::getFloat(sounds, "angry");
    config.shadow = Json::getFloat(pet, "shadow");
    config.soundFly = Json::getFloat(sounds, "fly");
    config.soundThrow = Json::getFloat(sounds, "throw");
    config.soundEat = Json::getFloat(sounds, "eat");
    config.soundDrink = Json::getFloat(sounds, "drink");
    config.soundWelcome = Json::getFloat(sounds, "welcome");
    return config;
}

// ---- save records ----------------------------------------------------------------------------

bool PetVO::petIsExists(int id) const {
    // Any non-empty record text counts, readable or not. Since getDataFromDb saves a record for a
    // listed pet that has none, this answers true after such a call.
    return isValidPet(id) && !store().getStringForKey(recordKey(id)).empty();
}

// Fills in the id and the name from the list; the other members keep the defaults of st_PetSave.
st_PetSave PetVO::freshRecord(int id) const {
    st_PetSave record;
    record.id = id;
    const rapidjson::Value* entry = getPetRecord(id);
    record.name = entry ? Json::getString(*entry, "name") : std::string();
    return record;
}

// Returns false, with out untouched, when the pet is not listed or has no record text. Damaged
// text still returns true, with out holding a fresh record.
bool PetVO::readDataFromDb(int id, st_PetSave& out) const {
    if (!isValidPet(id)) {
        GLIMBO_WARN("no record for pet %d: it is not in the pet list", id);
        return false;
    }
    std::string text = store().getStringForKey(recordKey(id));
    if (text.empty()) return false;

    // Starting from a fresh record lets a missing or non-text name keep the one from the pet list.
    out = freshRecord(id);
    rapidjson::Document record;
    if (!Json::parse(text, record, recordKey(id).c_str()) || !record.IsObject()) {
        GLIMBO_WARN("pet %d record is unreadable; it starts afresh", id);
        // True keeps getDataFromDb from saving over the damaged text; it stays in the store until
        // the pet is next saved.
        return true;
    }
    int savedId = recordInt(record, "id", id, id);
    if (savedId != id) GLIMBO_WARN("pet %d record names pet %d; keeping it as pet %d", id, savedId, id);
    out.exp = std::max(recordInt(record, "exp", 0, id), 0);
    // -1 is also what getCoolDownTime answers for a pet without a record.
    out.cd = recordInt(record, "cd", -1, id);
    out.like = recordInt(record, "like", 0, id, true);
    auto name = record.FindMember("name");
    if (name != record.MemberEnd() && name->value.IsString())
        out.name = name->value.GetString();
    else
        GLIMBO_WARN("pet %d record has no name text; using \"%s\"", id, out.name.c_str());
    return true;
}

// Reading can write: a listed pet without a record gets a fresh one saved. Use readDataFromDb
// where a question must leave the store as it is.
st_PetSave PetVO::getDataFromDb(int id) {
    st_PetSave record;
    if (readDataFromDb(id, record)) return record;
    record = freshRecord(id);
    if (isValidPet(id)) saveDataToDb(record);
    return record;
}

void PetVO::saveDataToDb(const st_PetSave& record) {
    if (!isValidPet(record.id)) {
        GLIMBO_WARN("not saving pet %d: it is not in the pet list", record.id);
        return;
    }
    Json::Builder text;
    text.set("id", record.id).set("exp", record.exp).set("name", record.name).set("cd", record.cd);
    text.set("like", record.like);
    store().setStringForKey(recordKey(record.id), text.str());
    // Keeps the cached record in step with the store. Otherwise a later addExp or updateName would
    // write the old copy back over this one.
    if (record.id == petUsing_) current_ = record;
}

// ---- the pet in use ------------------------------------------------------------------------------

bool PetVO::switchPet(int id) {
    // Checked before anything changes, so a refused switch leaves the previous pet, its record and
    // its configuration in place.
    if (!isValidPet(id)) {
        GLIMBO_WARN("cannot switch to pet %d: it is not in the pet list", id);
        return false;
    }
    petUsing_ = id;
    store().setIntegerForKey(kPetInUseKey, id);
    current_ = getDataFromDb(id);
    // This also brings the player's own configuration back after visitFriends has replaced it.
    currentConfig_ = getDataConfigByIndex(id);
    return true;
}

// Writes a fresh record over whatever the pet's key held, and does not make the pet the one in
// use. Pet 0 is added without being reported as a purchase.
void PetVO::buyPet(int id) {
    if (!isValidPet(id)) {
        GLIMBO_WARN("cannot add pet %d: it is not in the pet list", id);
        return;
    }
    st_PetSave record = freshRecord(id);
    if (id != 0) {
        const rapidjson::Value* entry = getPetRecord(id);
        UserVO::links().analyticAction(kCmdAnalyticPetBought, record.name, Json::getInt(*entry, "price"), -1);
    }
    saveDataToDb(record);
}

void PetVO::addExp(int delta) {
    // Added in 64 bits so that the sum cannot overflow before it is clamped: 2147483600 plus 100
    // stops at INT_MAX, and a loss larger than the balance stops at 0.
    long long exp = static_cast<long long>(current_.exp) + delta;
    current_.exp = static_cast<int>(std::clamp<long long>(exp, 0, INT_MAX));
    saveDataToDb(current_);
}

void PetVO::updateName(const std::string& name) {
    current_.name = name;
    saveDataToDb(current_);
}

void PetVO::updateCoolDownTime(int id) {
    if (!isValidPet(id)) {
        GLIMBO_WARN("no cool-down for pet %d: it is not in the pet list", id);
        return;
    }
    st_PetSave record = getDataFromDb(id);
    // The current time itself is stored, not a duration. If this is the pet in use, saveDataToDb
    // refreshes current_ as well.
    record.cd = static_cast<int>(DateTimeUtil::getCurrentTimeInLocal());
    saveDataToDb(record);
}

// Reads through readDataFromDb, so asking about a pet without a record does not create one.
int PetVO::getCoolDownTime(int id) const {
    st_PetSave record;
    return readDataFromDb(id, record) ? record.cd : -1;
}

// ---- new-pet badges ------------------------------------------------------------------------------

bool PetVO::petIsNew(int id) const {
    std::string text = store().getStringForKey(kNewPetsKey);
    if (text.empty() || id < 0) return false;
    rapidjson::Document markers;
    if (!Json::parse(text, markers, kNewPetsKey) || !markers.IsArray()) return false;
    // The markers are indexed by pet id. An array saved when the list was shorter has no place for
    // later pets, and those count as not new.
    if (id >= static_cast<int>(markers.Size())) return false;
    const rapidjson::Value& marker = markers[static_cast<rapidjson::SizeType>(id)];
    return marker.IsNumber() && marker.GetDouble() != 0;
}

void PetVO::setPetState(int id, bool isNew) {
    if (!isValidPet(id)) {
        GLIMBO_WARN("no new badge for pet %d: it is not in the pet list", id);
        return;
    }
    rapidjson::Document markers(rapidjson::kArrayType);
    // Rebuilds the whole array at the current list length. petIsNew still reads the old text here,
    // because the store is written after the loop. With three pets and nothing saved, marking pet
    // 2 writes [0,0,1].
    for (int i = 0; i < getTotalPet(); ++i)
        markers.PushBack((i == id ? isNew : petIsNew(i)) ? 1 : 0, markers.GetAllocator());
    store().setStringForKey(kNewPetsKey, Json::write(markers));
}

// ---- visiting --------------------------------------------------------------------------------------

void PetVO::visitFriends(int id) {
    if (!isValidPet(id)) {
        GLIMBO_WARN("cannot show a friend's pet %d: it is not in the pet list", id);
        return;
    }
    // petUsing_ and current_ stay as they are, so experience and names are still saved to the
    // player's own pet while the friend's configuration is shown.
    friendPet_ = id;
    currentConfig_ = getDataConfigByIndex(id);
}

// More than a getter: it loads the friend's pet into currentConfig_ again, replacing the
// configuration of the pet in use if a switch came in between.
int PetVO::getCurrentPetOfFriends() {
    currentConfig_ = getDataConfigByIndex(friendPet_);
    return friendPet_;
}

// ---- pets per coming level ---------------------------------------------------------------------------

void PetVO::refreshNewData() {
    newBase_ = UserVO::getMaxLevel();
    for (auto& pets : newPets_)
        pets.clear();
    const rapidjson::Value& list = ConfigLoader::getInstance()->getPetList();
    for (int id = 0; id < getTotalPet(); ++id) {
        // With a base of 5, a pet of lv 7 lands in slot 2. Pets below the base, or kNewPetLevels
        // or more above it, are left out.
        int slot = Json::getInt(list[static_cast<rapidjson::SizeType>(id)], "lv") - newBase_;
        if (slot >= 0 && slot < kNewPetLevels) newPets_[slot].push_back(id);
    }
}

// Maps a level to its slot and rebuilds the table at most once, when the level lies outside it.
// The base is therefore not moved by each new highest level, and a slot number obtained earlier is
// no longer valid after a rebuild.
int PetVO::newPetSlot(int level) {
    auto inTable = [this](int l) { return l - newBase_ >= 0 && l - newBase_ < kNewPetLevels; };
    if (!inTable(level)) refreshNewData();
    if (!inTable(level)) {
        GLIMBO_WARN("no new-pet table for level %d (it covers %d to %d)", level, newBase_,
                    newBase_ + kNewPetLevels - 1);
        return -1;
    }
    return level - newBase_;
}

int PetVO::getTotalNewPetAtLevel(int level) {
    int slot = newPetSlot(level);
    // Logged after newPetSlot, which may have moved newBase_.
    GLIMBO_LOG("level %d %d", level, newBase_);
    return slot < 0 ? 0 : static_cast<int>(newPets_[slot].size());
}

// The list is a copy, so it stays valid when a later call rebuilds the table; a level outside the
// table gives an empty one.
std::vector<int> PetVO::getListNewPetAtLevel(int level) {
    int slot = newPetSlot(level);
    return slot < 0 ? std::vector<int>() : newPets_[slot];
}

} // namespace glimbo
