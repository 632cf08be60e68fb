/*
 * Plays the host on the far side of the game's bridge: what the game sends is compared as exact
 * JSON text, and answers are fed back through callIn and CallFunctionName. A purchase runs in two
 * steps. Its answer credits the pack and opens a message at once, and the screen's callback runs
 * when that message is closed, which a test does with pressOk(). Between the steps the tests
 * change the order, repeat or drop answers, and let the asking screen go.
 */
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/ModelLocator.h"
#include "game/app/PlatformInterface.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/shop/GetCoinVO.h"
#include "tests/game/app/RecordingHost.h"
#include "tests/game/data/GameDataFixture.h"

namespace glimbo::test {
namespace {

// Adds a recording host, two coin packs and a captured message box to the game data fixture, so a
// test sees each message and chooses when it is closed.
class BridgeTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        writePet("[0,0,0,0]");
        // The two texts tell the outcomes apart in the tests below: m_69 after a success, m_70
        // after a purchase that failed.
        writeTable("text.json",
                   R"({"Text": {"m_69": "Thank you!", "m_70": "The purchase did not go through."}})");
        // Packs 2 and 3 are the whole table. Their 2000 and 6500 coins are the sums the tests
        // expect, and any other pack id is unknown. The tables are written before the loads below
        // read them.
        writeTable("getcoin.json",
                   R"({"GetcoinConfig": {"2": {"name": "Handful", "payment": 0.99, "gold": 2000},
                                                           "3": {"name": "Pouch", "payment": 2.99, "gold": 6500}}})");
        ConfigLoader::getInstance()->loadTextConfig();
        GetCoinVO::GetIns()->loadData();
        UserVO::loadData();
        // Stands in for the dialog: the text is kept for good in shown_, while the OK action waits
        // in pendingOks_ and runs when pressOk() reaches it.
        hooks_ += PlatformInterface::messageBox().install(
            [this](const std::string& text, std::function<void()> onOk) {
                shown_.push_back(text);
                pendingOks_.push_back(std::move(onOk));
            });
    }
    PlatformInterface* bridge() { return PlatformInterface::getIns(); }
    // Closes the oldest message still open.
    void pressOk() {
        // With no message open this does nothing, so a test may press once more than it expects
        // messages.
        if (pendingOks_.empty()) return;
        // The action is moved out and its slot erased before it runs. It may open another message,
        // which appends to this same vector, so it must not be running from inside it.
        auto ok = std::move(pendingOks_.front());
        pendingOks_.erase(pendingOks_.begin());
        // A message may come without an action.
        if (ok) ok();
    }
    // A screen on stage, as the shops are when they ask for a purchase.
    static RefPtr<Scene> runningScreen() {
        auto screen = Scene::create();
        Director::getInstance()->runWithScene(screen);
        Director::getInstance()->drawScene(1 / 60.f);
        return screen;
    }
    // Counts payment commands since the start of the test; a big sale has a command of its own and
    // is not among them.
    int purchasesSent() const {
        return static_cast<int>(std::count(host_.commands.begin(), host_.commands.end(), kCmdPayment));
    }

    RecordingHost host_;
    std::vector<std::string> shown_;
    std::vector<std::function<void()>> pendingOks_;
};

TEST_F(BridgeTest, EveryCommandIsOneCompactMessage) {
    // The texts are compared whole, so the order of the keys, the lack of spaces and the kind of
    // each value are all part of the contract with the host. Some values are turned on the way:
    // false goes out as 0 in command 12, scene 2 as "bath", and quotes inside a text are escaped.
    // An analytics action uses its own number as the functionName.
    const struct {
        std::function<void(PlatformInterface*)> send;
        const char* message;
    } cases[] = {
        {[](PlatformInterface* p) { p->callOutPayment(3); }, R"({"functionName":2,"params":[3,"GLMB"]})"},
        {[](PlatformInterface*) { ModelLocator::callOutCommon(false); },
         R"({"functionName":12,"params":[0,0,""]})"},
        {[](PlatformInterface* p) { p->callOutCheckNetworkConnection(); },
         R"({"functionName":13,"params":[]})"},
        {[](PlatformInterface*) { ModelLocator::callOutSaveData("/w/a.jpg", "/sdcard/Vexa/", "a.jpg"); },
         R"({"functionName":15,"params":["/w/a.jpg","/sdcard/Vexa/","a.jpg"]})"},
        {[](PlatformInterface* p) { p->setWakeLock(-1); }, R"({"functionName":17,"params":[-1]})"},
        {[](PlatformInterface* p) { p->pushNotification(1, 120, "Bath \"me\"!"); },
         R"({"functionName":20,"params":[1,120,"Bath \"me\"!"]})"},
        {[](PlatformInterface* p) { p->callOutWeb("https://example.org/a?b=1&c=2"); },
         R"({"functionName":21,"params":["https://example.org/a?b=1&c=2"]})"},
        {[](PlatformInterface* p) { p->callOutBigSale(2, 4.5f); }, R"({"functionName":23,"params":[2,4.5]})"},
        {[](PlatformInterface* p) { p->showInterstitialAdmob(); }, R"({"functionName":25,"params":[]})"},
        {[](PlatformInterface* p) { p->setBannerAdmobVisible(true, 1); },
         R"({"functionName":26,"params":[true,1]})"},
        {[](PlatformInterface* p) { p->callOutAnalyticScene(2); },
         R"({"functionName":100,"params":["bath"]})"},
        {[](PlatformInterface* p) { p->callOutAnalyticAction(109, "KILL_FLY", 5); },
         R"({"functionName":109,"params":["KILL_FLY",5]})"},
        {[](PlatformInterface* p) { p->callOutAnalyticAction(104, "0", 150, 4); },
         R"({"functionName":104,"params":["0",150,4]})"},
        {[](PlatformInterface* p) { p->callOutAnalyticAction(105, "skip"); },
         R"({"functionName":105,"params":["skip"]})"},
    };
    for (const auto& c : cases) {
        // Drops what earlier rows and the setup sent, so the count of one below belongs to this
        // command.
        host_.messages.clear();
        c.send(bridge());
        ASSERT_EQ(host_.messages.size(), 1u) << c.message;
        EXPECT_EQ(host_.messages[0], c.message);
    }
}

TEST_F(BridgeTest, AnswersAreReadSafely) {
    struct Turn : RotationListener {
        std::string text;
        void onRotationDone(const std::string& t) override { text = t; }
    } turn;
    bridge()->setRotationListener(&turn);
    // The rows share one bridge and run in order. The second must turn off the network the first
    // turned on, and a device id that is a number or broken JSON must replace the "abc-123" before
    // it with an empty one. `network` is compared for command 13 and `deviceId` for 18; command 77
    // is unknown and has to be survived.
    const struct {
        int command;
        const char* text;
        bool network;
        const char* deviceId;
    } cases[] = {
        {13, "True", true, ""},
        {13, "true", false, ""},
        {18, R"({"deviceID": "abc-123"})", false, "abc-123"},
        {18, R"({"deviceID": 42})", false, ""},
        {18, "{oops", false, ""},
        {77, "[[[", false, ""},
        {12, "landscape", false, ""},
    };
    for (const auto& c : cases) {
        bridge()->callIn(c.command, c.text);
        if (c.command == 13) {
            EXPECT_EQ(bridge()->isNetworkAvailable(), c.network) << c.text;
        }
        if (c.command == 18) {
            EXPECT_EQ(bridge()->getAnsweredDeviceId(), c.deviceId) << c.text;
        }
    }
    EXPECT_EQ(turn.text, "landscape");
    // The id the host answered is kept apart from the device's own, which the answers above leave
    // unchanged.
    EXPECT_EQ(bridge()->getDeviceID(), "test-device");
}

TEST_F(BridgeTest, TheNetworkCheckIsAnsweredInsideTheCall) {
    // The question returns its result directly, so the host has to call back before the call is
    // over. The second answer shows that each call asks afresh.
    host_.answerInsideCall = true;
    host_.answers[13] = "True";
    EXPECT_TRUE(bridge()->callOutIsNetworkAvailible());
    host_.answers[13] = "False";
    EXPECT_FALSE(bridge()->callOutIsNetworkAvailible());
}

TEST_F(BridgeTest, APurchaseCreditsItsPackOnceAndCallsTheScreenBack) {
    auto screen = runningScreen();
    int answered = 0;
    // The callback gets a void pointer to an int, the pack id, and copies the value out during the
    // call.
    bridge()->setCallBackFc(screen, [&answered](Node*, void* data) { answered = *static_cast<int*>(data); });
    int gold = UserVO::getGold();
    bridge()->callOutPayment(3);
    EXPECT_EQ(purchasesSent(), 1);
    // The coins, the "payment" flag and the message come with the answer itself; closing the
    // message adds just the callback.
    bridge()->callIn(kCmdPayment, R"({"packId": 3})");
    EXPECT_EQ(UserVO::getGold(), gold + 6500);
    EXPECT_TRUE(KeyValueStore::getInstance()->getBoolForKey("payment"));
    EXPECT_EQ(shown_, std::vector<std::string>{"Thank you!"});
    EXPECT_EQ(answered, 0); // not before the player closes the message
    pressOk();
    EXPECT_EQ(answered, 3);
    // The purchase is also reported to the host's analytics, with the pack as a string and its
    // coins as a number.
    EXPECT_EQ(host_.messages.back(), R"({"functionName":110,"params":["3",6500]})");

    // With "payment" set, no advertisements are asked for.
    size_t sent = host_.messages.size();
    bridge()->showInterstitialAdmob();
    bridge()->setBannerAdmobVisible(true, 0);
    EXPECT_EQ(host_.messages.size(), sent);
}

TEST_F(BridgeTest, ASecondPurchaseIsSentAndItsCallbackReplacesTheFirst) {
    auto screen = runningScreen();
    std::vector<std::string> calls;
    // Makes a callback that writes down its label and the pack it was handed, so "second:2" reads
    // as the second callback called with pack 2.
    auto record = [&calls](const char* who) {
        return [&calls, who](Node*, void* data) {
            calls.push_back(who + std::to_string(*static_cast<int*>(data)));
        };
    };
    int gold = UserVO::getGold();
    bridge()->setCallBackFc(screen, record("first:"));
    bridge()->callOutPayment(2);
    // The bridge holds one waiting callback, so this replaces the first even though pack 2 has not
    // been answered yet.
    bridge()->setCallBackFc(screen, record("second:"));
    bridge()->callOutPayment(3);
    EXPECT_EQ(purchasesSent(), 2);

    // Both answers come in before the player closes either message: each shows its own, each pack is
    // credited, and the one waiting callback goes with the first answer, with that answer's pack.
    bridge()->callIn(kCmdPayment, R"({"packId": 2})");
    bridge()->callIn(kCmdPayment, R"({"packId": 3})");
    EXPECT_EQ(shown_, (std::vector<std::string>{"Thank you!", "Thank you!"}));
    // 2000 and 6500 are both credited, 8500 in all, before either message is closed.
    EXPECT_EQ(UserVO::getGold(), gold + 2000 + 6500);
    // The first press runs the waiting callback and uses it up; the second closes a message that
    // has none left to run.
    pressOk();
    pressOk();
    EXPECT_EQ(calls, std::vector<std::string>{"second:2"});
}

TEST_F(BridgeTest, AStoreThatNeverAnswersBlocksNoLaterPurchase) {
    auto screen = runningScreen();
    int gold = UserVO::getGold();
    bridge()->callOutPayment(2); // never answered
    int answered = 0;
    bridge()->setCallBackFc(screen, [&answered](Node*, void* data) { answered = *static_cast<int*>(data); });
    bridge()->callOutPayment(3);
    bridge()->callOutBigSale(0, 1.99f);
    // Both payments went out although the first is still open, and the sale below is counted under
    // its own command.
    EXPECT_EQ(purchasesSent(), 2);
    EXPECT_EQ(std::count(host_.commands.begin(), host_.commands.end(), kCmdBigSale), 1);
    bridge()->callIn(kCmdPayment, R"({"packId": 3})");
    pressOk();
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(UserVO::getGold(), gold + 6500);

    // The first purchase's answer, long after: credited and shown, with nobody left to call.
    answered = 0;
    // Pack 2 is still on the list of purchases sent, so its answer is accepted after pack 3's. The
    // callback went with pack 3, and `answered` therefore stays at the 0 it was just set to.
    bridge()->callIn(kCmdPayment, R"({"packId": 2})");
    pressOk();
    EXPECT_EQ(shown_.back(), "Thank you!");
    EXPECT_EQ(UserVO::getGold(), gold + 6500 + 2000);
    EXPECT_EQ(answered, 0);
}

TEST_F(BridgeTest, DeclinedUnknownAndLateAnswersCreditNothingOrCallNobody) {
    int gold = UserVO::getGold();
    // A refusal, a pack that is not in the table, an id sent as a string and a text that is no
    // JSON: each ends as a failed purchase with the same message.
    const char* declined[] = {R"({"packId": -1})", R"({"packId": 99})", R"({"packId": "3"})", "not json"};
    for (const char* answer : declined) {
        // Each bad answer needs a purchase of its own, because an answer is heard only while one
        // is waiting.
        bridge()->callOutPayment(2);
        bridge()->callIn(kCmdPayment, answer);
        pressOk();
        EXPECT_EQ(UserVO::getGold(), gold) << answer;
        EXPECT_EQ(shown_.back(), "The purchase did not go through.") << answer;
    }
    EXPECT_FALSE(KeyValueStore::getInstance()->getBoolForKey("payment"));

    // The screen that asked has closed: the coins still arrive, nobody is called.
    auto screen = Scene::create();
    bool called = false;
    bridge()->setCallBackFc(screen, [&called](Node*, void*) { called = true; });
    bridge()->callOutPayment(2);
    // This scene was never run, so the test holds the last reference and the screen is gone here.
    // The bridge must not keep it alive, and must notice that it is gone before it calls back.
    screen.reset();
    bridge()->callIn(kCmdPayment, R"({"packId": 2})");
    pressOk();
    EXPECT_FALSE(called);
    EXPECT_EQ(UserVO::getGold(), gold + 2000);
}

TEST_F(BridgeTest, OnlyAPurchaseThatWasSentIsAnsweredAndOnlyOnce) {
    auto screen = runningScreen();
    int calls = 0;
    bridge()->setCallBackFc(screen, [&calls](Node*, void*) { ++calls; });
    int gold = UserVO::getGold();

    // Nothing was asked: neither a success nor a failure is heard.
    bridge()->callIn(kCmdPayment, R"({"packId": 2})");
    bridge()->callIn(kCmdPayment, R"({"packId": -1})");
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(UserVO::getGold(), gold);
    EXPECT_FALSE(KeyValueStore::getInstance()->getBoolForKey("payment"));

    // Pack 3 was asked: an answer for pack 2 is refused, pack 3's is credited, a second one is not.
    bridge()->callOutPayment(3);
    // An answer has to name a pack that was asked for. This one is dropped without a message, and
    // the purchase of pack 3 goes on waiting.
    bridge()->callIn(kCmdPayment, R"({"packId": 2})");
    EXPECT_TRUE(shown_.empty());
    bridge()->callIn(kCmdPayment, R"({"packId": 3})");
    // The first answer settled the purchase, so the same text again finds nothing waiting and
    // credits nothing.
    bridge()->callIn(kCmdPayment, R"({"packId": 3})");
    // One message was opened, so the second press finds none; it is there to show that no second
    // callback was queued.
    pressOk();
    pressOk();
    EXPECT_EQ(shown_, std::vector<std::string>{"Thank you!"});
    EXPECT_EQ(UserVO::getGold(), gold + 6500);
    EXPECT_EQ(calls, 1);
}

TEST_F(BridgeTest, ABigSaleGrantsAPetOnlyOnSuccess) {
    auto screen = runningScreen();
    // A pet is granted when "success" is true and the pet is one the game knows. A missing
    // "success" counts as false, and pet 7 is refused even with true.
    const struct {
        const char* answer;
        int pet;
        const char* message;
    } cases[] = {
        {R"({"success": true, "petID": 0})", 0, "Thank you!"},
        {R"({"success": false, "petID": 0})", -1, "The purchase did not go through."},
        {R"({"success": true, "petID": 7})", -1, "The purchase did not go through."},
        {R"({"petID": 0})", -1, "The purchase did not go through."},
    };
    for (const auto& c : cases) {
        // Neither a pet nor the -1 of a failure, so a callback that is not called cannot pass for
        // either.
        int granted = -99;
        // Set anew in each pass, since an answer uses the callback up. A failed sale calls it too,
        // with -1.
        bridge()->setCallBackFc(screen,
                                [&granted](Node*, void* data) { granted = *static_cast<int*>(data); });
        bridge()->callOutBigSale(0, 1.99f);
        bridge()->callIn(kCmdBigSale, c.answer);
        pressOk();
        EXPECT_EQ(granted, c.pet) << c.answer;
        EXPECT_EQ(shown_.back(), c.message) << c.answer;
    }
}

TEST_F(BridgeTest, SocialAnswersGoToTheDelegatesWaitingForThem) {
    // Each delegate hears the answers sent under its own callback id, whatever the order of
    // registering or answering.
    struct Waiting : PlatformDelegate {
        std::vector<std::string> heard;
        void platformCallBack(std::string text) override { heard.push_back(text); }
    } login, friends;
    login.setCallbackId(1);
    friends.setCallbackId(2);
    bridge()->registerDelegate(&login);
    bridge()->registerDelegate(&friends);
    bridge()->CallFunctionName(2, "[]");
    // No delegate has id 9, so the text is dropped, and neither list below contains it.
    bridge()->CallFunctionName(9, "nobody waits");
    bridge()->CallFunctionName(1, "OPENED");
    EXPECT_EQ(login.heard, std::vector<std::string>{"OPENED"});
    EXPECT_EQ(friends.heard, std::vector<std::string>{"[]"});
    // The delegates are locals and the bridge was given their addresses, so both are taken off
    // before they go out of scope.
    bridge()->unregisterDelegate(&login);
    bridge()->unregisterDelegate(&friends);

    // This id belongs to the photo share and needs no delegate: "1" opens the message and "0"
    // opens none.
    bridge()->CallFunctionName(12312, "0");
    EXPECT_TRUE(shown_.empty()); // a failed share says nothing of success
    bridge()->CallFunctionName(12312, "1");
    EXPECT_EQ(shown_, std::vector<std::string>{"Your photo has been shared."});
}

TEST_F(BridgeTest, ASaveSendsTheSoonestReminderToTheHost) {
    writePet("[36,60,100,200]");
    ProfileInfo::getInstance()->saveData(); // reminders reach the bridge as the game wires them
    std::vector<std::string> reminders;
    // Searching backwards from position 0 can match at the start and nowhere else, so this keeps
    // just the messages of command 20.
    for (const std::string& m : host_.messages)
        if (m.rfind(R"({"functionName":20,)", 0) == 0) reminders.push_back(m);
    // Reading the front of an empty vector is undefined, so the test stops here if no reminder was
    // sent.
    ASSERT_FALSE(reminders.empty());
    // Hunger is already at 0 (due now, two minutes at least), so nothing later replaces it.
    EXPECT_EQ(reminders.front(), R"({"functionName":20,"params":[1,120,"NiBby hungry, feed me please!"]})");
    EXPECT_EQ(reminders.size(), 1u);
}

} // namespace
} // namespace glimbo::test
