/*
 * Checks how a pet's needs change with time, how they cost health, and how they are saved,
 * restored and turned into reminders. Each test writes a pet's rates and any saved values first,
 * because the model reads them when needs() creates it. Time then moves in separate ways: tick()
 * applies seconds directly, runSeconds() draws frames that lead to ticks, and advanceMinutes()
 * moves just the clock, which the penalties, revival and catch-up compare with saved minutes.
 * Reminders are caught by a hook and collected in sent_ instead of reaching the platform.
 */
#include "tests/game/data/GameDataFixture.h"

#include "engine/scene/Scheduler.h"
#include "game/data/DateTimeUtil.h"

#include <climits>
#include <cmath>
#include <vector>

namespace glimbo::test {
namespace {

// One reminder as handed to the sender; the delay is in seconds from now.
struct SentReminder {
    int slot;
    long delay;
    std::string text;
};

class NeedsModelTest : public GameDataFixture {
protected:
    // The sender is replaced before any test creates the model, so that reminders sent from its
    // first save onwards are recorded.
    void SetUp() override {
        GameDataFixture::SetUp();
        hooks_ +=
            NotificationManager::sender().install([this](int slot, long delay, const std::string& text) {
                sent_.push_back({slot, delay, text});
            });
    }

    // The first call creates the model, which loads the save and applies one second of change.
    // Saved values a test wants loaded must therefore be stored before it.
    ProfileInfo* needs() { return ProfileInfo::getInstance(); }
    KeyValueStore& store() { return *KeyValueStore::getInstance(); }
    // Moves the clock without drawing frames, so no ticks happen until the test asks for them.
    void advanceMinutes(int minutes) { Clock::advance(minutes * 60.0); }
    // Runs the engine for whole seconds of 1/60 s frames.
    void runSeconds(int seconds) {
        // Sixty frames of 1/60 s make one second, so 19 seconds are 1140 frames.
        for (int i = 0; i < seconds * 60; ++i)
            Director::getInstance()->drawScene(1.0f / 60.0f);
    }

    std::vector<SentReminder> sent_;
};

// All rates are 0, so the second applied at creation changes nothing and the bare defaults show.
// Tags 0 to 4 are fun, hunger, dirt, energy and health.
TEST_F(NeedsModelTest, AFreshInstallStartsFromTheDefaults) {
    writePet("[0,0,0,0]");
    const float expected[] = {75, 0, 25, 50, 100};
    for (int tag = 0; tag < 5; ++tag)
        EXPECT_FLOAT_EQ(needs()->need(tag).getStatusValue(), expected[tag]) << tag;
    EXPECT_FLOAT_EQ(needs()->hunger().getMaxValue(), 150);
}

// A rate is the number of seconds per point, in the order fun, hunger, dirt, energy. A positive
// rate lowers the need, a negative one raises it and 0 leaves it alone: 36 gives -1/36 a tick, and
// -20 gives +1/20.
TEST_F(NeedsModelTest, EachTickAppliesTheRateOfTheCurrentState) {
    writePet("[36,10,20,40]", "[100,50,200,-20]", "[-5,8,16,32]");
    store().setFloatForKey("statusHungryKey", 100);
    ProfileInfo* model = needs(); // init applies one second awake
    // The values are set after creation, which has already changed them, and far enough from both
    // ends that no clamping hides a rate.
    model->fun().setValue(50);
    model->hunger().setValue(100);
    model->dirt().setValue(50);
    model->energy().setValue(50);

    const struct {
        bool playing, asleep;
        float fun, hunger, dirt, energy; // the change of one tick
    } states[] = {
        {false, false, -1 / 36.f, -1 / 10.f, -1 / 20.f, -1 / 40.f},
        {false, true, -1 / 100.f, -1 / 50.f, -1 / 200.f, +1 / 20.f},
        {true, true, +1 / 5.f, -1 / 8.f, -1 / 16.f, -1 / 32.f}, // playing wins over asleep
    };
    for (const auto& s : states) {
        // The active flag of fun means playing and that of energy means asleep; the model picks
        // its row of rates from these two.
        model->fun().setIsActive(s.playing);
        model->energy().setIsActive(s.asleep);
        // Health is left out of the comparison, having no rate, and is checked after the loop.
        float before[4];
        for (int tag = 0; tag < 4; ++tag)
            before[tag] = model->need(tag).getStatusValue();
        model->tick(1);
        const float change[] = {s.fun, s.hunger, s.dirt, s.energy};
        for (int tag = 0; tag < 4; ++tag)
            EXPECT_NEAR(model->need(tag).getStatusValue() - before[tag], change[tag], 1e-5)
                << "tag " << tag << " playing " << s.playing << " asleep " << s.asleep;
    }
    EXPECT_FLOAT_EQ(model->health().getStatusValue(), 100); // health has no rate of its own
}

// Creation takes 1/36 off fun without counting as a tick. Twenty ticks follow, so the saved value
// is 75 - 21/36, about 74.417. The counter returns to 0 with the save.
TEST_F(NeedsModelTest, TicksComeOnceASecondAndSaveEveryTwentyOfThem) {
    writePet("[36,0,0,0]");
    // Called just to create the model before the first frame is drawn.
    needs(); // fun 75 - 1/36 from the initial state
    runSeconds(19);
    EXPECT_FALSE(store().hasKey("statusFunKey"));
    EXPECT_EQ(needs()->getTickCount(), 19);
    runSeconds(1);
    EXPECT_EQ(needs()->getTickCount(), 0);
    EXPECT_NEAR(store().getFloatForKey("statusFunKey"), 75 - 21 / 36.f, 1e-4);
}

TEST_F(NeedsModelTest, ANeedAtZeroCostsHealthAfterTwoHoursThenHourly) {
    writePet("[0,1,0,0]", "[0,0,0,0]", "[0,0,0,0]", "[0,3,0,0]"); // hunger falls at once, 3 health a unit
    // The save keeps the minute at which a need reached 0. Setting it to now makes minute 0 of the
    // timeline the start of the two hours.
    store().setIntegerForKey("lastTimeHungry", static_cast<int>(DateTimeUtil::getCurrentTimeInLocal()));
    ProfileInfo* model = needs();
    model->tick(1);
    // The timeline makes sense only with hunger at 0, so the test stops here otherwise.
    ASSERT_FLOAT_EQ(model->hunger().getStatusValue(), 0);
    const struct {
        int atMinute;
        float health;
    } timeline[] = {{119, 100}, {120, 94}, {179, 94}, {180, 88}, {240, 82}};
    int minute = 0;
    for (const auto& step : timeline) {
        // The timeline holds minutes from the start, so the clock moves by the difference from the
        // step before.
        advanceMinutes(step.atMinute - minute);
        minute = step.atMinute;
        model->tick(1);
        EXPECT_FLOAT_EQ(model->health().getStatusValue(), step.health) << "minute " << step.atMinute;
    }
}

TEST_F(NeedsModelTest, ADeadPetRevivesInTheFifteenthMinuteEveryTime) {
    writePet("[0,0,0,0]");
    std::vector<std::string> calls;
    hooks_ += ProfileInfo::links().clearBacteria.install([&calls] { calls.push_back("clear"); });
    hooks_ += ProfileInfo::links().releaseGerms.install([&calls] { calls.push_back("germs"); });
    ProfileInfo* model = needs();
    // The second round proves that revival clears the death time: a stale one would let the pet
    // revive before its own fifteen minutes had passed.
    for (int death = 0; death < 2; ++death) {
        model->health().setValue(0);
        model->tick(1);
        EXPECT_NE(model->getDeathTime(), -1) << "death " << death;
        advanceMinutes(14);
        model->tick(1);
        EXPECT_FLOAT_EQ(model->health().getStatusValue(), 0)
            << "still dead after 14 minutes, death " << death;
        advanceMinutes(1);
        model->tick(1);
        EXPECT_FLOAT_EQ(model->health().getStatusValue(), 100) << "revived, death " << death;
        // A death time of -1 means the pet is alive.
        EXPECT_EQ(model->getDeathTime(), -1);
        // Revival restarts the zero time of hunger, so the new life is not charged for hours spent
        // at 0 in the old one.
        EXPECT_EQ(store().getIntegerForKey("lastTimeHungry"),
                  static_cast<int>(DateTimeUtil::getCurrentTimeInLocal()));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"germs", "clear", "clear"})); // germs come once a run
}

TEST_F(NeedsModelTest, CatchUpAppliesTheTimeAwayOnce) {
    writePet("[600,600,600,600]"); // a point every ten minutes
    ProfileInfo* model = needs();
    model->tick(1); // records the login time
    // The save and the login time from the tick are the two things catch-up starts from.
    model->saveData();
    float fun = model->fun().getStatusValue();
    advanceMinutes(90);
    model->loadStatus();
    // Ninety minutes at ten minutes a point cost 9 points.
    EXPECT_NEAR(model->fun().getStatusValue(), fun - 9, 1e-3);
    EXPECT_FLOAT_EQ(model->hunger().getStatusValue(), 0); // clamped at empty
    EXPECT_NEAR(store().getFloatForKey("statusFunKey"), fun - 9, 1e-3);
    EXPECT_FLOAT_EQ(model->health().getStatusValue(), 100); // nothing sat at 0 for two hours
    model->loadStatus();                                    // a second return before any tick
    // Catch-up must use up the time away; otherwise this second call would take another 9 points.
    EXPECT_NEAR(model->fun().getStatusValue(), fun - 9, 1e-3);
}

// Thirty days are 43200 minutes, or 4320 points at this rate, far more than a need can hold. The
// results must stop at 0 rather than go negative, for health as well.
TEST_F(NeedsModelTest, ThirtyDaysAwayEmptiesTheNeedsAndCostsHealth) {
    writePet("[600,600,600,600]", "[0,0,0,0]", "[0,0,0,0]", "[1,1,1,1]");
    ProfileInfo* model = needs();
    model->tick(1);
    model->saveData();
    advanceMinutes(30 * 24 * 60);
    model->loadStatus();
    for (int tag = 0; tag < 4; ++tag)
        EXPECT_FLOAT_EQ(model->need(tag).getStatusValue(), 0) << tag;
    EXPECT_FLOAT_EQ(model->health().getStatusValue(), 0);
    // The fallback of -1 tells a saved 0 from a missing key.
    EXPECT_FLOAT_EQ(store().getFloatForKey("statusHealthKey", -1), 0);
}

// With all rates at 0, just the penalty can move health. Login charges one unit of 5, giving 95,
// and a live penalty charges two, giving 85.
TEST_F(NeedsModelTest, AtLoginANeedAtZeroForTwoHoursCostsOnceAndMovesItsZeroTime) {
    writePet("[0,0,0,0]", "[0,0,0,0]", "[0,0,0,0]", "[0,5,0,0]");
    ProfileInfo* model = needs();
    model->hunger().setValue(0);
    int now = static_cast<int>(DateTimeUtil::getCurrentTimeInLocal());
    store().setIntegerForKey("lastTimeHungry", now - 120);
    // A login time of now means no time away, which keeps catch-up out of the result.
    store().setIntegerForKey("lastTimeLogin", now);
    model->loadStatus();
    EXPECT_FLOAT_EQ(model->health().getStatusValue(), 95);
    // The zero time moves forward by an hour instead of to now, so after 60 more minutes the two
    // hours are full again.
    EXPECT_EQ(store().getIntegerForKey("lastTimeHungry"), now - 60); // next live penalty in 60 minutes
    advanceMinutes(60);
    model->tick(1);
    EXPECT_FLOAT_EQ(model->health().getStatusValue(), 85); // two units, as a live penalty costs
}

TEST_F(NeedsModelTest, ANeedSavedAsNanOrInfinityStartsFromItsDefaultAndIsSavedFinite) {
    writePet("[0,0,0,0]");
    const char* keys[] = {"statusFunKey", "statusHungryKey", "statusDirtyKey", "statusEnergyKey",
                          "statusHealthKey"};
    const char* stored[] = {"nan", "inf", "-inf", "-nan", "infinity"};
    // Stored as text so that loading has to deal with each of these spellings, one for each need.
    for (int tag = 0; tag < 5; ++tag)
        store().setStringForKey(keys[tag], stored[tag]);
    ProfileInfo* model = needs();
    const float defaults[] = {75, 0, 25, 50, 100};
    for (int tag = 0; tag < 5; ++tag)
        EXPECT_FLOAT_EQ(model->need(tag).getStatusValue(), defaults[tag]) << keys[tag];
    model->hunger().updateValue(30); // feeding works on it
    model->saveData();
    for (int tag = 0; tag < 5; ++tag) {
        float expected = tag == kNeedHunger ? 30 : defaults[tag];
        // Whole values are saved without decimals, so 75 is stored as the text 75. Comparing text
        // also shows that no nan or inf was written back.
        EXPECT_EQ(store().getStringForKey(keys[tag]), std::to_string(static_cast<int>(expected)))
            << keys[tag];
    }
}

TEST_F(NeedsModelTest, AChangeThatIsNotANumberLeavesTheNeedAsItWas) {
    writePet("[0,0,0,0]");
    ProfileInfo* model = needs();
    model->fun().updateValue(std::nanf(""));
    EXPECT_FLOAT_EQ(model->fun().getStatusValue(), 75);
    // Minus infinity still has a direction, so it is clamped to the lower end, while NaN is
    // ignored.
    model->fun().updateValue(-INFINITY);
    EXPECT_FLOAT_EQ(model->fun().getStatusValue(), 0);
}

// Minutes in the save that no clock gave (an edited save, a clock set back): the penalty and the
// catch-up treat them as now, instead of overflowing into an empty pet.
TEST_F(NeedsModelTest, SavedTimesOutsideTheClockCostNoHealthAndCatchNothingUp) {
    writePet("[600,1,0,0]", "[0,0,0,0]", "[0,0,0,0]", "[0,3,0,0]"); // hunger sits at 0, 3 health an hour
    const struct {
        const char* key;
        int minutes;
    } cases[] = {
        {"lastTimeHungry", -2147483647}, {"lastTimeHungry", INT_MAX}, {"lastTimeHungry", INT_MIN},
        {"lastTimeLogin", -2147483647},  {"lastTimeLogin", INT_MAX},
    };
    for (const auto& c : cases) {
        // The model is dropped and its keys removed for each case, so that it loads the odd minute
        // afresh and no earlier case leaks in.
        ProfileInfo::purgeInstance();
        for (const char* key : {"lastTimeHungry", "lastTimeLogin", "statusFunKey", "statusHealthKey"})
            store().removeKey(key);
        // Subtracting -2147483647 from a positive minute count gives more than an int can hold,
        // which is why such values need a case of their own.
        store().setIntegerForKey(c.key, c.minutes);
        ProfileInfo* model = needs();
        float fun = model->fun().getStatusValue();
        model->loadStatus();
        model->tick(1);
        const std::string label = std::string(c.key) + " = " + std::to_string(c.minutes);
        EXPECT_FLOAT_EQ(model->health().getStatusValue(), 100) << label;
        // One tick of 1/600 is the whole change, so loadStatus added nothing for time away.
        EXPECT_NEAR(model->fun().getStatusValue(), fun - 1 / 600.f, 1e-4) << label;
        int now = static_cast<int>(DateTimeUtil::getCurrentTimeInLocal());
        // The odd minute is replaced by the current one, so later penalties and catch-ups count
        // from a real time.
        EXPECT_EQ(store().getIntegerForKey(c.key), now) << label;
    }
}

// Day and night are judged at the moment of delivery, not of the offer: 08:00 is the first minute
// allowed and 20:59 the last. At 06:00 an offer two hours ahead is therefore sent, while one hour
// ahead is refused.
TEST_F(NeedsModelTest, RemindersKeepToDaytimeTheSoonestAndATwoMinuteMinimum) {
    NotificationManager* reminders = NotificationManager::getInstance();
    const struct {
        int hour, minute;
        long seconds;
        bool sent;
        long delay;
    } cases[] = {
        {10, 0, 60, true, 120},           // due soon: two minutes at least
        {10, 0, 3600, true, 3600},        // 11:00
        {20, 30, 29 * 60, true, 29 * 60}, // 20:59 is still day
        {20, 30, 30 * 60, false, 0},      // 21:00 is night
        {6, 0, 3600, false, 0},           // 07:00
        {6, 0, 2 * 3600, true, 2 * 3600}, // 08:00
    };
    for (const auto& c : cases) {
        Clock::useVirtualTime(utc(2027, 1, 5, c.hour, c.minute));
        // Forgets the soonest reminder offered so far; without this a later case would be refused
        // for being later than an earlier one.
        reminders->clearMarker();
        sent_.clear();
        EXPECT_EQ(reminders->offer(102, c.seconds), c.sent) << c.hour << ":" << c.minute << " +" << c.seconds;
        if (c.sent) {
            ASSERT_EQ(sent_.size(), 1u);
            EXPECT_EQ(sent_[0].slot, 1);
            EXPECT_EQ(sent_[0].delay, c.delay);
            EXPECT_EQ(sent_[0].text, "NiBby hungry, feed me please!");
        }
    }
    Clock::useVirtualTime(utc(2027, 1, 5, 10, 0));
    reminders->clearMarker();
    sent_.clear();
    EXPECT_TRUE(reminders->offer(101, 3600));
    EXPECT_FALSE(reminders->offer(102, 7200)); // later than the one already offered
    // Sooner than the 3600 s already offered, so it is sent as well.
    EXPECT_TRUE(reminders->offer(104, 600));
    EXPECT_EQ(sent_.back().text, "Bath me! Bath me!");
}

TEST_F(NeedsModelTest, ASleepingPetIsWokenWhenItsEnergyWillBeFull) {
    // With the other rates at 0, the wake-up is the one reminder expected.
    writePet("[0,0,0,0]", "[0,0,0,-10]"); // energy rises a point every 10 s asleep
    store().setBoolForKey("logoutIsSleep", true);
    store().setFloatForKey("statusEnergyKey", 40);
    ProfileInfo* model = needs();
    model->saveData();
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].text, "Nib By wake up!");
    float energy = model->energy().getStatusValue();
    // From about 40 the pet needs some 60 points at 10 s each, so about 600 s, which falls in
    // daytime. The tolerance of one second allows for the delay being a whole number.
    EXPECT_NEAR(sent_[0].delay, (100 - energy) * 10, 1.0);
}

TEST_F(NeedsModelTest, ANeedThatIsBeingMetSendsNoReminder) {
    writePet("[0,0,0,0]", "[0,0,0,0]", "[-5,0,0,0]"); // playing a mini-game: fun rises
    ProfileInfo* model = needs();
    model->fun().setIsActive(true);
    model->tick(1);
    model->saveData();
    for (const SentReminder& reminder : sent_)
        EXPECT_NE(reminder.text, "NiBby sad, play with me!");
    // The second half shows that the reminder does come once fun falls, so its absence above was
    // due to the rising rate. The new table reaches the model through reloadPetConfig.
    writePet("[60,0,0,0]");
    model->fun().setIsActive(false);
    model->reloadPetConfig();
    model->tick(1);
    model->saveData();
    ASSERT_FALSE(sent_.empty());
    EXPECT_EQ(sent_.back().text, "NiBby sad, play with me!");
}

TEST_F(NeedsModelTest, AVisitNeverTouchesThePlayersOwnNeeds) {
    writePet("[60,60,60,60]");
    ProfileInfo* model = needs();
    model->tick(1);
    // This save is what the model returns to after the visit.
    model->saveData();
    float ownFun = store().getFloatForKey("statusFunKey");

    model->setVisitFriends(true);
    // setValue still works during a visit so that the friend's values can be shown, while
    // updateValue, which feeding uses, is ignored.
    model->fun().setValue(3); // the friend's pet on show
    float shownHunger = model->hunger().getStatusValue();
    model->hunger().updateValue(50);
    EXPECT_FLOAT_EQ(model->hunger().getStatusValue(), shownHunger); // feeding changes nothing
    model->saveData();                                              // the game goes to the background
    EXPECT_FLOAT_EQ(store().getFloatForKey("statusFunKey"), ownFun);
    runSeconds(3);
    EXPECT_FLOAT_EQ(model->fun().getStatusValue(), 3); // no ticks while away

    model->setVisitFriends(false);
    // The player's saved value is back, neither the friend's 3 nor one lowered by the seconds
    // spent visiting.
    EXPECT_NEAR(model->fun().getStatusValue(), ownFun, 1e-3);
    runSeconds(1);
    EXPECT_NEAR(model->fun().getStatusValue(), ownFun - 1 / 60.f, 1e-3); // ticking again
}

TEST_F(NeedsModelTest, SkinDirtFollowsCleanlinessOutsideTheBathroom) {
    writePet("[0,0,0,0]");
    // A value the model would not send, so a strength of -1 after a tick means the hook was not
    // called.
    float strength = -1;
    int room = 0;
    hooks_ += ProfileInfo::links().setSkinDirt.install([&strength](float s) { strength = s; });
    hooks_ += ProfileInfo::links().currentRoom.install([&room] { return room; });
    ProfileInfo* model = needs();
    model->dirt().setValue(40);
    model->tick(1);
    // The dirt need counts cleanliness: at 40 the skin shows 1 - 40/100 = 0.6 of the dirt.
    EXPECT_FLOAT_EQ(strength, 0.6f);
    strength = -1;
    room = 2; // the bathroom
    model->tick(1);
    EXPECT_FLOAT_EQ(strength, -1);
}

} // namespace
} // namespace glimbo::test
