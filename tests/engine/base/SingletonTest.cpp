// Singletons: made once on first use and set up with the instance already reachable, dropped one by
// one or all together the last made first, letting go of what they hold as they go.
#include "engine/base/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimbo {
namespace {

std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

// A plain class, and a counted one that must be told before it goes.
class Roster {
public:
    ~Roster() { events().push_back("roster deleted"); }
    int setUps = 0;
    bool sawItselfDuringSetUp = false;

private:
    friend class Singleton<Roster>;
    Roster() { events().push_back("roster made"); }
};

class Bar : public Ref {
public:
    ~Bar() override { events().push_back("bar deleted"); }

private:
    friend class Singleton<Bar>;
    Bar() { events().push_back("bar made"); }
    void onPurge() { events().push_back("bar leaves the scene"); }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::purgeAll();
        events().clear();
    }
    void TearDown() override { Singletons::purgeAll(); }
};

TEST_F(SingletonTest, IsMadeOnceOnFirstUseAndSetUpWithTheInstanceInPlace) {
    EXPECT_EQ(Singleton<Roster>::find(), nullptr);
    auto setUp = [](Roster& roster) {
        ++roster.setUps;
        roster.sawItselfDuringSetUp = Singleton<Roster>::find() == &roster;
    };
    Roster* roster = Singleton<Roster>::get(setUp);
    EXPECT_EQ(Singleton<Roster>::get(setUp), roster);
    EXPECT_EQ(Singleton<Roster>::find(), roster);
    EXPECT_EQ(roster->setUps, 1);
    EXPECT_TRUE(roster->sawItselfDuringSetUp);
    EXPECT_EQ(events(), std::vector<std::string>{"roster made"});
}

TEST_F(SingletonTest, APurgedInstanceIsDeletedAndTheNextUseMakesAFreshOne) {
    Singleton<Bar>::get();
    Singleton<Bar>::purge();
    EXPECT_EQ(Singleton<Bar>::find(), nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"bar made", "bar leaves the scene", "bar deleted"}));
    Singleton<Bar>::purge(); // nothing left: nothing happens
    EXPECT_EQ(events().size(), 3u);
    EXPECT_NE(Singleton<Bar>::get(), nullptr);
    EXPECT_EQ(events().back(), "bar made");
}

TEST_F(SingletonTest, PurgingAllDropsTheLastMadeFirstAndWhatASetUpMadeAfterItsMaker) {
    // The bar's set-up makes the roster, as a screen makes the models it shows.
    Singleton<Bar>::get([](Bar&) { Singleton<Roster>::get(); });
    events().clear();
    Singletons::purgeAll();
    EXPECT_EQ(events(), (std::vector<std::string>{"bar leaves the scene", "bar deleted", "roster deleted"}));
    EXPECT_EQ(Singleton<Bar>::find(), nullptr);
    EXPECT_EQ(Singleton<Roster>::find(), nullptr);
}

TEST_F(SingletonTest, ACountedInstanceHeldElsewhereOutlivesItsPurgeButIsNoLongerTheOne) {
    RefPtr<Bar> kept(Singleton<Bar>::get());
    Singleton<Bar>::purge();
    EXPECT_EQ(events(), (std::vector<std::string>{"bar made", "bar leaves the scene"}));
    EXPECT_NE(Singleton<Bar>::get(), kept.get());
    kept.reset();
    EXPECT_EQ(events()[3], "bar deleted");
}

} // namespace
} // namespace glimbo
