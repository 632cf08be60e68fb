/*
 * Moves the needs of the pet in use with the clock and turns long neglect into lost health. Each
 * tick picks one state, moves the four falling needs at that state's rate and sets the minute mark
 * of those still above 0 to now, so a mark left behind tells how long a need has been empty.
 * Coming back replays the time away from these marks and the last tick's minute, penalties before
 * needs. Values live under keys that depend on the pet, so the keys must be set before a value is
 * read.
 */
#include "game/data/ProfileInfo.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/NotificationManager.h"
#include "game/data/PetVO.h"
#include "game/progress/TutorialManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace glimbo {

namespace {
const char* const kTickKey = "needsTick";
// Written on every tick, so it holds the last minute the model ran; loadStatus measures the time
// away from it.
const char* const kLastLoginKey = "lastTimeLogin";
// Health is left out because it has no rate. The tags also index the rate arrays of the pet list,
// healthChange_ and the zero-time keys, so they must stay 0 to 3.
constexpr int kFallingNeeds[] = {kNeedFun, kNeedHunger, kNeedDirt, kNeedEnergy};

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

int nowMinutes() {
    return static_cast<int>(DateTimeUtil::getCurrentTimeInLocal());
}

// A minute of the clock kept in the save. One that is negative or later than now is no moment the
// game wrote there (an edited or broken save, or a clock set back); it would send the needs'
// sums out of range, so it reads as the fallback.
int storedMinute(const char* key, int fallback) {
    int value = store().getIntegerForKey(key, fallback);
    int now = nowMinutes();
    // A value equal to the fallback passes without a warning, which lets -1 stand for "no mark
    // yet" although it is negative.
    if (value == fallback || (value >= 0 && value <= now)) return value;
    GLIMBO_WARN("the saved time \"%s\" (%d) is not a minute before now (%d); using %d", key, value, now,
                fallback);
    return fallback;
}

// The configuration record of the pet in use: the roster's once there is one, else the entry of the
// pet list at "petID".
const rapidjson::Value* petRecordInUse() {
    // Asking hasInstance first keeps this lookup from creating the roster.
    if (PetVO::hasInstance()) {
        PetVO* roster = PetVO::getIns();
        return roster->getPetRecord(roster->getMyPetUsing());
    }
    const rapidjson::Value& pets = ConfigLoader::getInstance()->getPetList();
    int id = store().getIntegerForKey("petID", 0);
    // The id is checked while still signed: cast to SizeType, -1 would become a huge index.
    if (!pets.IsArray() || id < 0 || id >= static_cast<int>(pets.Size())) return nullptr;
    return &pets[static_cast<rapidjson::SizeType>(id)];
}

// Seconds per point in the table become points per second; 0 means the need holds still.
float rateFrom(const rapidjson::Value& secondsPerPoint) {
    // 50 seconds per point give 0.02 points per second. A negative entry keeps its sign, so -20
    // gives -0.05 and the need rises; an entry that is not a number counts as 0.
    double seconds = secondsPerPoint.IsNumber() ? secondsPerPoint.GetDouble() : 0.0;
    return seconds == 0.0 ? 0.0f : static_cast<float>(1.0 / seconds);
}
} // namespace

// ---- ProfileBase -----------------------------------------------------------------------------

void ProfileBase::updateValue(float delta, bool show) {
    // The host is asked first, and the model only if it exists, so changing a need never creates
    // the model as a side effect.
    bool visiting = ProfileInfo::links().isVisiting() ||
                    (ProfileInfo::hasInstance() && ProfileInfo::getInstance()->isVisiting());
    if (visiting) return;
    setClamped(statusValue_ + delta);
    if (tag_ != kNeedHealth) ProfileInfo::links().showNeed(tag_, statusValue_, show);
}

// std::clamp lets NaN through, and no later change could repair it: a sum that is not a number
// (an infinite rate times no time) leaves the value as it was.
void ProfileBase::setClamped(float value) {
    if (std::isnan(value)) {
        GLIMBO_WARN("need %d: a change that is not a number is ignored", tag_);
        return;
    }
    statusValue_ = std::clamp(value, 0.0f, maxValue_);
}

void ProfileBase::updateState(int state) {
    state_ = state;
    switch (state) {
    case kStateAsleep:
        percentPerSec_ = -rates_.asleep;
        break;
    case kStateAwake:
        percentPerSec_ = -rates_.awake;
        break;
    case kStatePlaying:
        percentPerSec_ = -rates_.playing;
        break;
    default:
        percentPerSec_ = 0;
        break;
    }
    // The rate is added whole, with no elapsed time, so each call counts as one second. The call
    // in init moves the needs by a second too.
    updateValue(percentPerSec_, false);
}

int ProfileBase::getTimeRemain() const {
    if (percentPerSec_ == 0) return statusValue_ > 0 ? -1 : 0; // holding still: never reaches 0
    // A value of 30 falling at 0.01 per second gives 3000 seconds. A tiny rate can give more than
    // an int holds, and casting such a double is undefined, hence the clamp before the cast.
    double seconds = -static_cast<double>(statusValue_) / percentPerSec_;
    return static_cast<int>(std::clamp(seconds, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void ProfileBase::saveStatusValue() {
    // setValue can leave a number outside the limits, so it is brought back into range before it
    // is stored.
    setClamped(statusValue_);
    store().setFloatForKey(key_, statusValue_);
}

void ProfileBase::getValueFromDb() {
    statusValue_ = store().getFloatForKey(key_, defaultValue_);
}

void ProfileBase::setStatusValueConfig(const st_StatusValueUpdate& rates) {
    rates_ = rates;
    // This reads under the current key: on a change of pet, setKeyStatus must have run before.
    getValueFromDb();
}

void ProfileBase::resetValue() {
    statusValue_ = defaultValue_;
    updateValue(0, true);
    saveStatusValue();
}

void ProfileBase::setStatusValueWhenLogin(uint32_t minutes) {
    float before = statusValue_;
    // The rate is per second, so 90 minutes at -0.01 take off 54 points. It is whatever rate the
    // last updateState left, so one must have run first.
    float change = static_cast<float>(minutes) * percentPerSec_ * 60.0f;
    setClamped(before + change);
    GLIMBO_LOG("setStatusValueWhenLogin %f %f %f", before, change, statusValue_);
    saveStatusValue();
}

// Must run before the time away is applied to this need, because the moment it reached 0 is worked
// out from the value it had at the stored mark.
int ProfileBase::getHealthPercentWhenLogin(const char* zeroTimeKey) {
    int now = nowMinutes();
    int last = storedMinute(zeroTimeKey, -1);
    int remain = getTimeRemain();
    // With no mark, or a need that rises or holds above 0, there is no moment of reaching 0:
    // nothing is owed and counting starts from now.
    if (last == -1 || remain < 0) {
        store().setIntegerForKey(zeroTimeKey, now);
        return 0;
    }
    int64_t zeroAt = static_cast<int64_t>(last) + remain / 60; // the minute this need reached 0
    int64_t sinceZero = now - zeroAt;
    if (sinceZero > 119) {
        // The first hour at 0 is free. With a mark at 1000, 3000 seconds remaining and now at
        // 1300, zero was reached at 1050, 250 minutes ago: 3 units are owed and the mark moves to
        // 1230. The 70 minutes left over stay below the limit, so they are not charged twice but
        // still count towards the next unit.
        auto units = static_cast<int>(sinceZero / 60 - 1);
        store().setIntegerForKey(zeroTimeKey, static_cast<int>(zeroAt + 60LL * units));
        return units;
    }
    // A need that has not run out yet has its zero moment in the future; storedMinute would reject
    // such a mark, so now is the latest one stored.
    store().setIntegerForKey(zeroTimeKey, static_cast<int>(std::min<int64_t>(now, zeroAt)));
    return 0;
}

// ---- ProfileInfo -----------------------------------------------------------------------------

NeedsLinks& ProfileInfo::links() {
    static NeedsLinks links;
    return links;
}

void ProfileInfo::scheduleTick() {
    // Target and key together name this timer: setVisitFriends stops it by both, onPurge by the
    // target alone.
    Director::getInstance()->getScheduler()->schedule([this](float dt) { tick(dt); }, this, 1.0f, false,
                                                      kTickKey);
}

ProfileInfo* ProfileInfo::getInstance() {
    return Singleton<ProfileInfo>::get([](ProfileInfo& needs) {
        // init reaches updateValue, which looks the instance up again, so this set-up is kept out
        // of the constructor.
        needs.scheduleTick();
        needs.init();
    });
}

bool ProfileInfo::hasInstance() {
    return Singleton<ProfileInfo>::find() != nullptr;
}

void ProfileInfo::purgeInstance() {
    Singleton<ProfileInfo>::purge();
}

void ProfileInfo::onPurge() {
    // The scheduled lambda holds a bare this; left in the scheduler, it would be called on a
    // destroyed model.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

ProfileInfo::ProfileInfo() {
    for (int tag = 0; tag < 5; ++tag) {
        needs_[tag].setTag(tag);
        needs_[tag].setKeyStatus(needKey(tag, 0));
    }
}

std::string ProfileInfo::needKey(int tag, int pet) {
    static const char* const keys[] = {"statusFunKey", "statusHungryKey", "statusDirtyKey", "statusEnergyKey",
                                       "statusHealthKey"};
    // Hunger of pet 3 is kept under "statusHungryKey_3". The tag is not checked and must be 0 to
    // 4.
    std::string key = keys[tag];
    return pet == 0 ? key : key + "_" + std::to_string(pet);
}

const char* ProfileInfo::zeroTimeKey(int tag) {
    static const char* const keys[] = {"lastTimeSad", "lastTimeHungry", "lastTimeDirty", "lastTimeSleepy"};
    // Health has no mark and gives nullptr, so callers go through kFallingNeeds. The marks carry
    // no pet id: they are shared by all pets.
    return tag >= 0 && tag < 4 ? keys[tag] : nullptr;
}

void ProfileInfo::init() {
    deathTime_ = -1;
    // In tag order. Defaults must be in place before reloadPetConfig, which falls back on them for
    // needs that were never saved.
    static const float defaults[] = {75, 0, 25, 50, 100};
    for (int tag = 0; tag < 5; ++tag) {
        needs_[tag].setDefaultValue(defaults[tag]);
        needs_[tag].setMaxValue(tag == kNeedHunger ? 150.0f : 100.0f);
    }
    reloadPetConfig();
    energy().setIsActive(store().getBoolForKey(kSleepKey, false));
    // Besides the first second, this sets the rate that loadStatus uses for the time away, so a
    // pet put to bed before closing is caught up at its sleeping rate.
    int state = energy().getIsActive() ? kStateAsleep : kStateAwake;
    for (int tag : kFallingNeeds)
        needs_[tag].updateState(state);
}

void ProfileInfo::setAsleep(bool asleep) {
    // The running tick looks at the flag; init, loadStatus and the end of a visit restore it from
    // the store.
    energy().setIsActive(asleep);
    store().setBoolForKey(kSleepKey, asleep);
}

void ProfileInfo::reloadPetConfig() {
    int inUse =
        PetVO::hasInstance() ? PetVO::getIns()->getMyPetUsing() : store().getIntegerForKey("petID", 0);
    // Saving comes before the keys change, or the old pet's values would land under the new pet's
    // keys. At the first load needsPet_ is -1 and there is nothing to save; during a visit the
    // values are not the player's.
    if (inUse != needsPet_) {
        // The pet left behind keeps its needs; the model then reads the new pet's own.
        if (needsPet_ >= 0 && !visiting_)
            for (auto& need : needs_)
                need.saveStatusValue();
        needsPet_ = inUse;
        for (int tag = 0; tag < 5; ++tag)
            needs_[tag].setKeyStatus(needKey(tag, inUse));
    }
    const rapidjson::Value* record = petRecordInUse();
    static const rapidjson::Value none;
    const rapidjson::Value& pet = record ? *record : none;
    if (!record) GLIMBO_WARN("no configuration for the pet in use; its needs hold still");
    const rapidjson::Value* asleep = Json::getArray(pet, "sleep");
    const rapidjson::Value* awake = Json::getArray(pet, "normal");
    const rapidjson::Value* playing = Json::getArray(pet, "playing");
    const rapidjson::Value* healthTable = Json::getArray(pet, "health");
    // A missing or short array gives rate 0, so an incomplete entry makes a need stand still.
    auto at = [](const rapidjson::Value* array, int i) {
        return array && static_cast<int>(array->Size()) > i
                   ? rateFrom((*array)[static_cast<rapidjson::SizeType>(i)])
                   : 0.0f;
    };
    for (int tag : kFallingNeeds) {
        needs_[tag].setStatusValueConfig({at(asleep, tag), at(awake, tag), at(playing, tag)});
        auto index = static_cast<rapidjson::SizeType>(tag);
        bool hasHealth = healthTable && healthTable->Size() > index && (*healthTable)[index].IsNumber();
        // Negated because updateValue adds: an entry of 5 becomes -5 per unit.
        healthChange_[tag] = hasHealth ? -(*healthTable)[index].GetFloat() : 0.0f;
    }
    health().getValueFromDb();
}

void ProfileInfo::tick(float) {
    // A running game wins over sleep when both flags are set.
    int state = fun().getIsActive() ? kStatePlaying : energy().getIsActive() ? kStateAsleep : kStateAwake;
    for (int tag : kFallingNeeds)
        needs_[tag].updateState(state);

    int now = nowMinutes();
    store().setIntegerForKey(kLastLoginKey, now);
    // Once a need is at 0 its mark stops moving, and its age is the time spent empty.
    for (int tag : kFallingNeeds)
        if (needs_[tag].getStatusValue() != 0) store().setIntegerForKey(zeroTimeKey(tag), now);
    for (int tag : kFallingNeeds)
        applyHealthPenalty(tag, static_cast<uint32_t>(now));

    // Without the latch the hook would be called every second while health stays at 0.
    if (health().getStatusValue() == 0 && germLatch_) {
        germLatch_ = false;
        links().releaseGerms();
    }
    // The flag keeps the first minute of death; otherwise each tick would move it on and the
    // revival would never come due.
    if (health().getStatusValue() <= 0 && !deathRecorded_) {
        deathRecorded_ = true;
        deathTime_ = now;
    }
    if (deathTime_ != -1 && DateTimeUtil::subtraction(deathTime_) > 14) {
        health().updateValue(100);
        links().clearBacteria();
        // Restarts the marks of all four needs, so one still at 0 takes another two hours before
        // it costs health again.
        eatPotionHealth();
        deathTime_ = -1;
        deathRecorded_ = false; // the next death revives too
    }

    float cleanliness = dirt().getStatusValue();
    // Cleanliness 50 gives strength 0.5 and 0 gives 1. Above 50, or in the bathroom, the overlay
    // is left as it is.
    if (cleanliness <= 50 && links().currentRoom() != ConfigConstance::getIns()->getConstant("R_BATHROOM"))
        links().setSkinDirt((100 - cleanliness) * 0.01f);

    // The 20th tick since the last save, from wherever that save came, triggers this one.
    if (++tickCount_ > 19) saveData();
}

void ProfileInfo::applyHealthPenalty(int tag, uint32_t now) {
    const char* key = zeroTimeKey(tag);
    // A missing or impossible mark reads as now, so it charges nothing.
    int zeroTime = getLastTime(key);
    uint32_t minutesAtZero = DateTimeUtil::subtraction(now, zeroTime);
    if (minutesAtZero < 120) return;
    // Moving the mark by an hour instead of to now keeps the rhythm: a mark of 1000 charged at
    // 1120 becomes 1060, and the next charge falls due at 1180.
    store().setIntegerForKey(key, zeroTime + 60);
    health().updateValue(healthChange_[tag] * static_cast<float>(minutesAtZero / 60));
}

void ProfileInfo::saveData() {
    tickCount_ = 0;
    // While visiting, the model holds the friend's values: the player's own were saved on leaving.
    if (visiting_) return;
    for (auto& need : needs_)
        need.saveStatusValue();
    // Stored only as a pair; with no pet on screen the last saved dirt stays.
    std::optional<float> left = links().skinDirt("banL"), right = links().skinDirt("banR");
    if (left && right) {
        store().setFloatForKey("dirtyL", *left);
        store().setFloatForKey("dirtyR", *right);
    }
    offerReminders();
}

void ProfileInfo::offerReminders() {
    NotificationManager* reminders = NotificationManager::getInstance();
    reminders->clearMarker();
    auto offerFalling = [reminders](ProfileBase& need, int id) {
        if (need.getPercentPerSec() < 0) reminders->offer(id, need.getTimeRemain());
    };
    offerFalling(hunger(), 102);
    offerFalling(fun(), 101);
    ProfileBase& rest = energy();
    if (rest.getPercentPerSec() < 0) {
        reminders->offer(103, rest.getTimeRemain());
    } else if (rest.getPercentPerSec() > 0) {
        // Rising while asleep: wake the player when energy will be full.
        auto untilFull =
            static_cast<long>((rest.getMaxValue() - rest.getStatusValue()) / rest.getPercentPerSec());
        reminders->offer(110, untilFull);
    }
    offerFalling(dirt(), 104);
}

void ProfileInfo::loadStatus() {
    if (!TutorialManager::getIns()->isComplete()) return;
    // Penalties come first: once the time away is applied a need may already be 0, and its whole
    // absence would count as time at 0.
    for (int tag : kFallingNeeds) {
        int units = needs_[tag].getHealthPercentWhenLogin(zeroTimeKey(tag));
        health().updateValue(healthChange_[tag] * static_cast<float>(units));
    }
    int now = nowMinutes();
    // Without a usable last minute the fallback is now, so no time is applied.
    int lastLogin = storedMinute(kLastLoginKey, now);
    uint32_t minutes = DateTimeUtil::subtraction(now, lastLogin);
    hunger().setStatusValueWhenLogin(minutes);
    energy().setIsActive(store().getBoolForKey(kSleepKey, false));
    energy().setStatusValueWhenLogin(minutes);
    dirt().setStatusValueWhenLogin(minutes);
    fun().setStatusValueWhenLogin(minutes);
    // The time away is now applied: a second catch-up before the next tick must not apply it again.
    store().setIntegerForKey(kLastLoginKey, now);
    // The zero-times just moved on past the penalties they paid: keep the health they cost with them.
    health().saveStatusValue();
}

void ProfileInfo::resetStatusValue() {
    for (auto& need : needs_)
        need.resetValue();
}

void ProfileInfo::eatPotionHealth() {
    for (int tag : kFallingNeeds)
        updateLastTime(zeroTimeKey(tag));
}

bool ProfileInfo::isVisiting() const {
    return visiting_ || links().isVisiting();
}

void ProfileInfo::setVisitFriends(bool visiting) {
    if (visiting) {
        // Must come before visiting_ is set, because saveData stores nothing after that. A second
        // call while visiting therefore cannot save the friend's values.
        saveData();
        visiting_ = true;
        Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
        // Only the flag changes; the stored sleep key stays and brings the player's own state back
        // afterwards.
        energy().setIsActive(false);
        health().setValue(100); // in memory only: the friend's pet is on show
        return;
    }
    // Cleared before loadStatus, whose health penalties go through updateValue and are dropped
    // during a visit. For the same reason links().isVisiting() must already answer false here.
    visiting_ = false;
    energy().setIsActive(store().getBoolForKey(kSleepKey, false));
    for (auto& need : needs_)
        need.getValueFromDb();
    // No tick ran during the visit, so its length is caught up like any other time away, on the
    // values just read back.
    loadStatus();
    scheduleTick();
    links().showOwnPet();
}

int ProfileInfo::getLastTime(const char* key) const {
    return storedMinute(key, nowMinutes());
}

void ProfileInfo::updateLastTime(const char* key) {
    updateLastTime(key, nowMinutes());
}

void ProfileInfo::updateLastTime(const char* key, int minutes) {
    store().setIntegerForKey(key, minutes);
}

} // namespace glimbo
