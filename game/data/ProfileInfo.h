// The pet's five needs: fun, hunger (fullness, up to 150), dirt (cleanliness), energy and health.
//
// ProfileInfo ticks once a second: four needs move at the current pet's rates for its state
// (playing a mini-game, awake or asleep), a need left at 0 for two hours costs health every hour,
// a dead pet revives after 14 minutes. Values reach the key-value store every 20 ticks, on going to
// the background and before a visit; time away is caught up once on return. While the player visits
// a friend the model shows the friend's pet and nothing changes or is saved for the player's own.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace glimbo {

enum NeedTag { kNeedFun = 0, kNeedHunger = 1, kNeedDirt = 2, kNeedEnergy = 3, kNeedHealth = 4 };

// stateActive: what the pet is doing, which picks the rate of each need.
enum NeedState { kStatePlaying = 0, kStateAwake = 1, kStateAsleep = 2 };

struct st_StatusValueUpdate {
    float asleep = 0, awake = 0, playing = 0; // points per second; positive makes the need fall
};

class ProfileBase {
public:
    ProfileBase() = default;
    virtual ~ProfileBase() = default;

    virtual const char* getKeyStatus() const { return key_.c_str(); }
    virtual void setKeyStatus(const std::string& key) { key_ = key; }
    virtual int getTag() const { return tag_; }
    virtual void setTag(int tag) { tag_ = tag; }
    virtual bool getIsActive() const { return isActive_; }
    virtual void setIsActive(bool active) { isActive_ = active; }
    virtual float getPercentPerSec() const { return percentPerSec_; }
    virtual void setPercentPerSec(float rate) { percentPerSec_ = rate; }
    virtual float getMaxValue() const { return maxValue_; }
    virtual void setMaxValue(float value) { maxValue_ = value; }

    // Changes the value within 0..max and tells the status bar; ignored while visiting a friend.
    void updateValue(float delta, bool show = false);
    // Picks the rate for a state and applies one second of it.
    void updateState(int state);
    int getState() const { return state_; }

    float getStatusValue() const { return statusValue_; }
    // Shows a value without limits or saving (a friend's pet).
    void setValue(int value) { statusValue_ = static_cast<float>(value); }
    void setDefaultValue(float value) { defaultValue_ = value; }
    float getDefaultValue() const { return defaultValue_; }

    // Seconds until the value reaches 0 at the current rate; negative while it rises or holds.
    int getTimeRemain() const;
    void saveStatusValue();
    void getValueFromDb();
    void setStatusValueConfig(const st_StatusValueUpdate& rates);
    // Back to the default, shown and saved.
    void resetValue();
    const st_StatusValueUpdate& getRates() const { return rates_; }

    // Login catch-up: applies `minutes` at the last state's rate, then saves.
    void setStatusValueWhenLogin(uint32_t minutes);
    // The health penalty units owed for the time this need sat at 0 while the game was closed;
    // moves the stored zero-time on accordingly.
    int getHealthPercentWhenLogin(const char* zeroTimeKey);

private:
    void setClamped(float value);

    std::string key_;
    int tag_ = 0;
    bool isActive_ = false;
    float percentPerSec_ = 0;
    float maxValue_ = 100;
    float statusValue_ = 0;
    float defaultValue_ = 0;
    int state_ = kStateAwake;
    st_StatusValueUpdate rates_;
};

// What the needs model asks of the rest of the game, answered as GameApp wires it. Unwired, the
// model keeps to itself: no visit, the hall, nothing shown.
struct NeedsLinks {
    Hook<bool()> isVisiting{[] { return false; }};
    // The room on screen.
    Hook<int()> currentRoom{[] { return 0; }};
    // The status bar of a need shows a new value (show: with its little animation).
    Hook<void(int tag, float value, bool show)> showNeed{[](int, float, bool) {}};
    // The status bar shows the player's own pet again after a visit.
    Hook<void()> showOwnPet{[] {}};
    Hook<void()> releaseGerms{notBuiltYet("the germs that come when the pet falls ill")};
    Hook<void()> clearBacteria{notBuiltYet("the germs going when the pet is well again")};
    // The dirt overlay of the pet's skin slots "banL" and "banR".
    Hook<void(float strength)> setSkinDirt{[](float) {}};
    // The dirt on a skin slot of the pet; none while there is no pet.
    Hook<std::optional<float>(const char* slot)> skinDirt{[](const char*) { return std::optional<float>(); }};
};

class ProfileInfo : public Ref {
public:
    static ProfileInfo* getInstance();
    static bool hasInstance();
    // Drops the instance (tests start each case from a fresh model).
    static void purgeInstance();
    static NeedsLinks& links();

    void init();
    void tick(float dt);
    void saveData();
    void loadStatus();
    // Takes the rates of the pet in use and its own saved needs. Each pet keeps its needs apart: on a
    // switch the pet left behind keeps what it had, and a pet never played before starts from the
    // defaults. A stored pet's needs rest until it is played again.
    void reloadPetConfig();
    // The pet in use's needs back to their defaults (a new player's house).
    void resetStatusValue();
    // The saved key of a need of a pet: Nibby's (pet 0) are the plain keys, the others' carry the id.
    static std::string needKey(int tag, int pet);
    // The pet whose needs the model holds (-1 before the first load).
    int getNeedsPet() const { return needsPet_; }
    void eatPotionHealth();
    void setVisitFriends(bool visiting);
    bool isVisiting() const;

    // Whether the pet went to bed: kept as the energy need's flag and, across restarts, in the store.
    static constexpr const char* kSleepKey = "logoutIsSleep";
    // Writes both, always to the same value (the light is off while the pet sleeps).
    void setAsleep(bool asleep);
    bool isAsleep() const { return needs_[kNeedEnergy].getIsActive(); }

    int getLastTime(const char* key) const;
    void updateLastTime(const char* key);
    void updateLastTime(const char* key, int minutes);

    ProfileBase& need(int tag) { return needs_[static_cast<size_t>(tag)]; }
    ProfileBase& fun() { return needs_[kNeedFun]; }
    ProfileBase& hunger() { return needs_[kNeedHunger]; }
    ProfileBase& dirt() { return needs_[kNeedDirt]; }
    ProfileBase& energy() { return needs_[kNeedEnergy]; }
    ProfileBase& health() { return needs_[kNeedHealth]; }
    // Health lost per penalty unit for fun, hunger, dirt and energy, already negated.
    float getHealthChange(int tag) const { return healthChange_[static_cast<size_t>(tag)]; }
    int getDeathTime() const { return deathTime_; }
    int getTickCount() const { return tickCount_; }

    static const char* zeroTimeKey(int tag);

private:
    friend class Singleton<ProfileInfo>;
    ProfileInfo();
    void onPurge();
    // Once a second on the engine's scheduler, from creation and again after a visit.
    void scheduleTick();
    void applyHealthPenalty(int tag, uint32_t now);
    void offerReminders();

    std::array<ProfileBase, 5> needs_;
    std::array<float, 4> healthChange_{};
    int tickCount_ = 0;
    bool deathRecorded_ = false;
    int deathTime_ = -1;
    bool germLatch_ = true;
    bool visiting_ = false;
    int needsPet_ = -1;
};

} // namespace glimbo
