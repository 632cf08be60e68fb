// The settings window and the rating request: the switches kept across a restart, reminders that
// stay at home when the player turned them off, the banner, the back key and the store page.
#include "tests/game/ui/UiTestFixture.h"

#include "engine/storage/KeyValueStore.h"
#include "game/app/PlatformInterface.h"
#include "game/data/NotificationManager.h"
#include "game/progress/AskRating.h"
#include "game/progress/Setting.h"
#include "game/sound/SoundManager.h"
#include "tests/game/app/RecordingHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace glimbo::testing {
namespace {

using test::RecordingHost;

// Drives the settings window and the rating request with taps on their own buttons, then checks
// what reaches the switches, the store, the sound manager and the commands recorded by host_.
// open() puts a window on the scene. restart() drops it, reopens the store at the same path and
// reloads the sound settings, so later checks see only what the store kept. The counts from sent()
// run on through a test, which is why the expected numbers grow instead of starting over.
class SettingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The zone is fixed as well as the clock, so that ten o'clock UTC is also ten o'clock
        // local time; elsewhere the same instant could fall at night and no reminder would go out.
        setenv("TZ", "UTC", 1); // reminders are only sent in the daytime
        tzset();
        Clock::useVirtualTime(1799193600.0 + 10 * 3600); // 2027-01-06 10:00 UTC
        // The store must be open before loadSetting(), which takes the sound and music switches
        // from it.
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        SoundManager::getInstance()->loadSetting();
    }
    void TearDown() override {
        // Members are destroyed only after TearDown() has returned, so without this the window
        // would outlive the base fixture's own clean-up.
        window_.reset();
        UiTest::TearDown();
    }
    Setting* open() {
        window_ = Setting::create();
        EXPECT_TRUE(window_);
        scene_->addChild(window_, Setting::kZOrderInHouse);
        // Taps are aimed at world positions taken from the nodes, and those are still shifting
        // while the panel grows.
        frames(80); // the panel has grown in
        return window_.get();
    }
    // Closing the window and starting the game again: the store is read afresh.
    void restart() {
        // The window may have closed itself already, so it is removed only if it still has a
        // parent.
        if (window_ && window_->getParent()) window_->removeFromParent();
        window_.reset();
        KeyValueStore::getInstance()->close();
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        SoundManager::getInstance()->loadSetting();
    }
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        // Half the content size in the node's own space, carried into world space, is the centre
        // whatever the anchor or the scale of the parents.
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    int sent(int command) const {
        return static_cast<int>(std::count(host_.commands.begin(), host_.commands.end(), command));
    }

    glimbo::test::TempDir data_;
    RecordingHost host_;
    RefPtr<Setting> window_;
};

TEST_F(SettingTest, EverySwitchIsKeptAcrossARestart) {
    Setting* window = open();
    // The tag counts the less obvious way: 0 is on and 1 is off.
    for (auto kind : {Setting::kSound, Setting::kMusic, Setting::kNotification})
        EXPECT_EQ(window->getSwitch(kind)->getTag(), 0) << "a first start has everything on";
    tap(centreOf(window->getSwitch(Setting::kSound)));
    tap(centreOf(window->getSwitch(Setting::kNotification)));
    EXPECT_EQ(window->getSwitch(Setting::kSound)->getTag(), 1);
    EXPECT_FALSE(SoundManager::getInstance()->isSoundEnable());

    restart();
    window = open();
    EXPECT_EQ(window->getSwitch(Setting::kSound)->getTag(), 1);
    EXPECT_EQ(window->getSwitch(Setting::kMusic)->getTag(), 0);
    EXPECT_EQ(window->getSwitch(Setting::kNotification)->getTag(), 1);
    // Sound goes back on and music goes off, so the second restart has to keep a switch that was
    // turned on again as well as one newly turned off.
    tap(centreOf(window->getSwitch(Setting::kSound)));
    tap(centreOf(window->getSwitch(Setting::kMusic)));

    restart();
    EXPECT_TRUE(SoundManager::getInstance()->isSoundEnable());
    EXPECT_FALSE(SoundManager::getInstance()->isMusicEnable());
    EXPECT_FALSE(Setting::isNotificationEnabled());
}

TEST_F(SettingTest, TheSwitchesAreCentredOnOneColumnAtTheirRowsHeights) {
    Setting* window = open();
    const Size panel = Setting::kPanelSize;
    const struct {
        Setting::SwitchKind kind;
        float y;
    } rows[] = {{Setting::kSound, panel.height - 140},
                {Setting::kMusic, panel.height - 320},
                {Setting::kNotification, panel.height - 500}};
    for (const auto& row : rows) {
        MenuItemSprite* toggle = window->getSwitch(row.kind);
        // The switch's centre, in the panel's space, wherever its anchor is.
        Vec2 centre = window->getPanel()->convertToNodeSpace(centreOf(toggle));
        EXPECT_NEAR(centre.x, panel.width - 180, 0.01f) << row.kind;
        EXPECT_NEAR(centre.y, row.y, 0.01f) << row.kind;
    }
}

TEST_F(SettingTest, RemindersAreNotScheduledWhileTheSwitchIsOff) {
    NotificationManager* reminders = NotificationManager::getInstance();
    ASSERT_TRUE(reminders->offer(102, 3600));
    EXPECT_EQ(sent(kCmdPushNotification), 1) << "on by default";

    Setting* window = open();
    tap(centreOf(window->getSwitch(Setting::kNotification)));
    // The marker is cleared before each later offer, so that the switch is the only thing left to
    // hold the reminder back.
    reminders->clearMarker();
    reminders->offer(102, 1800);
    EXPECT_EQ(sent(kCmdPushNotification), 1);

    restart(); // still off after a restart
    reminders->clearMarker();
    reminders->offer(101, 1800);
    EXPECT_EQ(sent(kCmdPushNotification), 1);

    window = open();
    tap(centreOf(window->getSwitch(Setting::kNotification)));
    reminders->clearMarker();
    reminders->offer(101, 1800);
    EXPECT_EQ(sent(kCmdPushNotification), 2);
}

TEST_F(SettingTest, TheWindowShowsTheBannerAndClosesByButtonOrBackKey) {
    open();
    EXPECT_EQ(sent(kCmdBanner), 1);
    EXPECT_EQ(LayerBackStack::getInst()->top(), window_.get());
    back();
    frames(1);
    EXPECT_EQ(window_->getParent(), nullptr);
    EXPECT_EQ(LayerBackStack::getInst()->size(), 0u);
    window_.reset();
    // Showing and hiding use the same command, so the 1 counted on opening becomes 2 here.
    EXPECT_EQ(sent(kCmdBanner), 2) << "the banner hides with the window";

    Setting* window = open();
    tap(centreOf(window->getCloseButton()));
    EXPECT_EQ(window_->getParent(), nullptr);
}

TEST_F(SettingTest, RatingOpensTheStorePageAndEitherButtonCloses) {
    // Rating comes first and cancelling second, each with a new window; the single kCmdWeb after
    // both passes shows that cancelling opens no page.
    for (bool rate : {true, false}) {
        RefPtr<AskRating> ask = AskRating::create();
        ASSERT_TRUE(ask);
        scene_->addChild(ask, AskRating::kZOrderInScene);
        ask->show();
        frames(40);
        EXPECT_NEAR(ask->getPanel()->getScale(), 1.0f, 1e-4);
        EXPECT_NEAR(ask->getPanel()->getRotation(), 0.0f, 1e-4);
        EXPECT_EQ(LayerBackStack::getInst()->size(), 0u) << "not on the back-key stack";
        tap(centreOf(rate ? ask->getRateButton() : ask->getCancelButton()));
        EXPECT_EQ(ask->getParent(), nullptr);
    }
    EXPECT_EQ(sent(kCmdWeb), 1);
}

} // namespace
} // namespace glimbo::testing
