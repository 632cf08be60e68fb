// The daily gift: the streak over the days a player comes back (consecutive days, a missed one, the
// calendar's end, two starts on one day, a game closed with the window open), what each kind of
// reward pays and shows, and the window's three ways out, which all pay.
#include "game/progress/DailyGift.h"
#include "game/progress/DailyGiftVO.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/render/TextureCache.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/UserVO.h"
#include "tests/game/rooms/HouseFixture.h"

#include <gtest/gtest.h>

namespace glimbo::test {
namespace {

constexpr int kItem = 2101; // a hall picture no new player owns

class DailyGiftTest : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        // Three days: coins, a food, a room item with coins.
        writeTable("dailygift.json", R"({"a": [{"type": -1, "id": 0, "num": 100}],
                                         "b": [{"type": 0, "id": 9, "num": 2}],
                                         "c": [{"type": 1, "id": 2101, "num": 1}, {"type": -1, "id": 0, "num": 50}]})");
        hooks_ +=
            UserVO::links().analyticAction.install([this](int id, const std::string& text, int a, int b) {
                if (id == DailyGiftVO::kAnalyticCoins)
                    coinEvents_.push_back(text + " " + std::to_string(a) + " " + std::to_string(b));
            });
    }

    // A start of the game `days` days after the fixture's first morning.
    static DailyGiftVO* startOnDay(int days) {
        Singleton<DailyGiftVO>::purge();
        Clock::useVirtualTime(utc(2027, 1, 5 + days, 10, 0));
        DailyGiftVO* gift = DailyGiftVO::getIns();
        gift->loadDailyGift();
        gift->init();
        return gift;
    }

    std::vector<std::string> coinEvents_;
};

TEST_F(DailyGiftTest, TheStreakFollowsConsecutiveDaysAndStartsAgainAfterAMissOrTheCalendarsEnd) {
    const struct {
        int day;
        bool due;
        int shown; // the day index the window would show
    } starts[] = {
        {0, true, 0},                              // first start ever: day 1
        {0, false, 0},                             // a second start the same day: nothing more
        {1, true, 1},  {2, true, 2}, {3, true, 0}, // past the calendar's end: day 1 again
        {4, true, 1},  {6, true, 0},               // a missed day: day 1 again
    };
    for (const auto& start : starts) {
        DailyGiftVO* gift = startOnDay(start.day);
        EXPECT_EQ(gift->isDue(), start.due) << "day " << start.day;
        EXPECT_EQ(gift->getToday(), start.shown) << "day " << start.day;
        EXPECT_EQ(gift->getReward(), start.due) << "paid at most once a day";
    }
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey(DailyGiftVO::kLastDayKey), 0);
}

TEST_F(DailyGiftTest, AGameClosedWithTheWindowOpenOffersTheSameGiftAtItsNextStart) {
    startOnDay(0)->getReward();
    DailyGiftVO* gift = startOnDay(1);
    ASSERT_EQ(gift->getToday(), 1);
    // Killed with day 2's window open: nothing about the day was stored.
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey(DailyGiftVO::kLastDayKey), 0);

    gift = startOnDay(1);
    EXPECT_TRUE(gift->isDue());
    EXPECT_EQ(gift->getToday(), 1) << "still day 2, not a new streak";
    const int food = FoodVO::getTotalFood(9);
    EXPECT_TRUE(gift->getReward());
    EXPECT_EQ(FoodVO::getTotalFood(9), food + 2);
}

TEST_F(DailyGiftTest, EachKindOfRewardPaysAndShowsItsOwnPicture) {
    startOnDay(0);
    const int gold = UserVO::getGold();
    ASSERT_TRUE(DailyGiftVO::getIns()->getReward());
    EXPECT_EQ(UserVO::getGold(), gold + 100);
    startOnDay(1)->getReward();
    DailyGiftVO* gift = startOnDay(2);
    ASSERT_FALSE(ItemRoomVO::getIns()->itemIsExists(kItem));
    ASSERT_TRUE(gift->getReward());
    EXPECT_TRUE(ItemRoomVO::getIns()->itemIsExists(kItem));
    EXPECT_EQ(UserVO::getGold(), gold + 150);
    EXPECT_EQ(coinEvents_, (std::vector<std::string>{"0 100 -1", "2 50 -1"})) << "one event per coin reward";

    const std::vector<st_RewardData>& day3 = gift->getRewardsOfDay(2);
    ASSERT_EQ(day3.size(), 2u);
    EXPECT_EQ(day3[0].picture(), ItemRoomVO::getIns()->getFilePathPNG(kItem));
    EXPECT_EQ(day3[1].picture(), "all_gui/icon_coin.png");
    EXPECT_EQ(gift->getRewardsOfDay(1)[0].picture(), FoodVO::getPicturePath(9));
}

TEST_F(DailyGiftTest, ACalendarWithBrokenDaysKeepsOnlyTheRewardsItCanPay) {
    writeTable("dailygift.json", R"({"a": [{"type": 7, "id": 1, "num": 1}, {"type": -1, "num": 30}],
                                     "b": "nothing", "c": [{"type": 0, "id": 9, "num": 0}]})");
    DailyGiftVO* gift = startOnDay(0);
    ASSERT_EQ(gift->getDayCount(), 1);
    EXPECT_EQ(gift->getRewardsOfDay(0).size(), 1u);

    writeTable("dailygift.json", "[1, 2]");
    gift = startOnDay(1);
    EXPECT_EQ(gift->getDayCount(), 0);
    EXPECT_FALSE(gift->isDue()) << "no calendar, no window";
}

TEST_F(DailyGiftTest, TheWindowShowsTheDayAndEveryWayOutPaysIt) {
    openHouse();
    enum class Way { Collect, Close, Back };
    for (Way way : {Way::Collect, Way::Close, Way::Back}) {
        startOnDay(static_cast<int>(way) * 10); // each on a day of its own, a new streak
        const int gold = UserVO::getGold();
        DailyGift* window = DailyGift::showIfDue(MainView::getInstance());
        ASSERT_NE(window, nullptr);
        RefPtr<DailyGift> keep(window);
        seconds(1.2f); // grown in
        EXPECT_EQ(window->getDayLabel()->getString(), "1 DAY");
        ASSERT_EQ(window->getRewards().size(), 1u);
        EXPECT_EQ(window->getRewards()[0]->getIcon()->getTexture(),
                  TextureCache::getInstance()->addImage("all_gui/icon_coin.png"));
        if (way == Way::Back) {
            Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        } else {
            MenuItem* button = way == Way::Collect ? window->getCollectButton() : window->getCloseButton();
            Size size = button->getContentSize();
            tap(button->convertToWorldSpace({size.width / 2, size.height / 2}));
        }
        frames(1);
        EXPECT_EQ(window->getParent(), nullptr) << "the window is gone";
        EXPECT_EQ(UserVO::getGold(), gold + 100);
        EXPECT_FALSE(DailyGiftVO::getIns()->isDue());
        EXPECT_EQ(DailyGift::showIfDue(MainView::getInstance()), nullptr) << "once a day";
    }
}

} // namespace
} // namespace glimbo::test
