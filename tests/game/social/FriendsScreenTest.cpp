// The friends screen from the house, as the player goes through it: the login offered while logged
// out, the list after a login, a friend's house opened from it and the way home, and the wait for a
// list that cannot come. The server's replies come from the loopback test server.
#include "game/social/FriendLayout.h"

#include "tests/game/rooms/HouseFixture.h"
#include "tests/game/social/SocialTestSupport.h"

#include "engine/net/HttpClient.h"
#include "game/data/LevelConfig.h"
#include "game/progress/ProfileView.h"
#include "game/progress/WaitingLayer.h"
#include "game/social/Friend.h"
#include "game/social/FriendInfoView.h"
#include "game/social/HttpSender.h"
#include "game/ui/DialogUtil.h"

#include <gtest/gtest.h>

namespace glimbo::test {
namespace {

// Walks from the house to the friends screen, into a friend's house and home again, by running
// frames until the expected scene is up. Two sources feed it: the host's canned social answers
// give the account and its friends, and the loopback server answers the game's own commands, one
// reply per command id. Scenes are replaced along the way, so the lookup helpers search the
// running scene or the navigator's layer afresh on each call. The replies must be set before the
// house opens.
constexpr const char* kLeoProfile =
    R"({"errCode":200,"sid":"leo","fbName":"Leo","picture":{"data":{"url":""}}})";
// Mia has to appear both here and in the game server's list under the same sid. This answer
// supplies her name, the server's her uid and pet.
constexpr const char* kLeoFriends =
    R"({"errCode":200,"friendsList":[{"sid":"mia","fbName":"Mia","picture":{"data":{"url":""}}}]})";

// Every case starts logged in, past the tutorial and standing in the open house; a case that needs
// other conditions changes them after SetUp.
class FriendsScreenTest : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        LevelConfig::getInstance()->loadLookupData(); // the friends' levels
        setTutorialComplete(true);
        host_.socialAnswers = {{0, "OPENED"}, {1, kLeoFriends}, {3, kLeoProfile}};
        http_.setReply("/game/petapi?cmdid=101", 200, R"({"uid":"2","token":"t"})");
        http_.setReply("/game/petapi?cmdid=102", 200, R"({"hNC":false})");
        http_.setReply(
            "/game/petapi?cmdid=200", 200,
            R"({"friendinfo":[{"sid":"mia","uid":"1","like":4,"pet":{"id":2,"name":"Pip","exp":900}}]})");
        http_.setReply(
            "/game/petapi?cmdid=201", 200,
            R"({"profile":{"gold":3000,"currentPet":2,"items":[2000,2302],)"
            R"("pets":[{"id":0,"name":"Bun","like":1},{"id":2,"name":"Pip","exp":900,"like":3}]}})");
        // The sender appends "petapi?cmdid=N" to this base, which is why each reply above is
        // registered under a path with its own command id.
        HttpSender::getInst()->setServer(http_.url("/game/"));
        openHouse();
    }

    void TearDown() override {
        HttpClient::getInstance()->shutdown(); // before the fresh world drops what the director had queued
        HouseFixture::TearDown();
    }

    static bool runUntil(const std::function<bool()>& done) { return runFramesUntil(done); }

    // Null while another scene runs, so it doubles as a wait condition. Fetch the pointer again
    // after a scene change instead of keeping it.
    static FriendLayout* friendsScreen() {
        Scene* running = Director::getInstance()->getRunningScene();
        if (!running || running->getTag() != FriendLayout::kSceneTag) return nullptr;
        for (Node* child : running->getChildren())
            if (auto* layout = dynamic_cast<FriendLayout*>(child)) return layout;
        return nullptr;
    }
    static bool houseShows() {
        Scene* running = Director::getInstance()->getRunningScene();
        return running && running->getTag() == MainView::kSceneTag;
    }
    // The bar sits in the navigator's touch layer only during a visit; null means no visit is
    // being shown.
    static FriendInfoView* visitingBar() {
        for (Node* child : navigator()->getTouchLayer()->getChildren())
            if (auto* bar = dynamic_cast<FriendInfoView*>(child)) return bar;
        return nullptr;
    }

    TestHttpServer http_;
};

TEST_F(FriendsScreenTest, LoggedOutTheButtonOffersTheLoginAndTheBackKeyGoesHome) {
    // Set after the house has opened, so it is the tap that meets the closed session.
    host_.socialStatus = "CLOSED";
    tap(kFriendsButton);
    ASSERT_TRUE(runUntil([] { return friendsScreen() != nullptr; }));
    EXPECT_FALSE(friendsScreen()->isLoggedInForm());
    EXPECT_NE(friendsScreen()->getLoginButton(), nullptr);
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable()) << "the screen answers the back key";

    Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    ASSERT_TRUE(runUntil(houseShows));
    EXPECT_TRUE(navigator()->getFriendButton()->isEnabled());
}

TEST_F(FriendsScreenTest, AFriendsHouseOpensFromTheListAndBackAndCloseLeadHome) {
    tap(kFriendsButton);
    // Checked before any frame runs: the tap itself must raise the wait.
    EXPECT_TRUE(WaitingControler::getIns()->isWaiting()) << "the list is on its way";
    ASSERT_TRUE(runUntil([] { return friendsScreen() != nullptr; }));
    EXPECT_FALSE(WaitingControler::getIns()->isWaiting());
    ASSERT_EQ(friendsScreen()->getShownFriends().size(), 1u);
    EXPECT_EQ(friendsScreen()->getShownFriends()[0].name, "Mia");

    friendsScreen()->visit(0);
    // The house scene also runs when the player is at home, so the scene alone would not show that
    // the visit has begun.
    ASSERT_TRUE(runUntil([] { return houseShows() && navigator()->isVisiting(); }));
    ASSERT_NE(visitingBar(), nullptr);
    EXPECT_EQ(visitingBar()->getShownPetId(), 2);
    EXPECT_EQ(visitingBar()->getLikeText(), "3 like");
    EXPECT_EQ(navigator()->getVisitedFriend().gold, 3000);
    ASSERT_TRUE(ProfileView::hasInstance());
    // Guards the next check: if 900 experience and the player's own gave the same level, the label
    // would look right even when it showed the wrong pet.
    ASSERT_NE(LevelConfig::getInstance()->getLevel(900),
              LevelConfig::getInstance()->getLevel(UserVO::getExp()));
    EXPECT_EQ(ProfileView::getIns()->getLevelLabel()->getString(),
              std::to_string(LevelConfig::getInstance()->getLevel(900)))
        << "the status bar shows Mia's pet";
    // Place 23 in the hall is filled by 2302 from the items of Mia's profile reply.
    EXPECT_NE(room(RoomView::kHall)->getItem(23), nullptr) << "Mia's wall hangs in the hall";
    EXPECT_EQ(room(RoomView::kHall)->getItem(23)->getName(), "2302");

    visitingBar()->onBack();
    ASSERT_TRUE(runUntil([] { return friendsScreen() != nullptr; }));
    EXPECT_EQ(visitingBar(), nullptr);
    friendsScreen()->onClose();
    ASSERT_TRUE(runUntil(houseShows));
    EXPECT_FALSE(navigator()->isVisiting());
    // Comparing with 2302 is enough here, as the visit put exactly that item on the wall; the
    // player's own wall must have replaced it.
    EXPECT_NE(room(RoomView::kHall)->getItem(23)->getName(), "2302") << "the player's own wall is back";
    EXPECT_TRUE(navigator()->getFriendButton()->isEnabled());
}

TEST_F(FriendsScreenTest, AListThatCannotComeEndsTheWaitAndTheHousePlaysOn) {
    // The server is swapped after the house has opened, so the start went through normally and
    // only the friend list meets the closed port.
    HttpSender::getInst()->setServer("http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) +
                                     "/");
    tap(kFriendsButton);
    ASSERT_TRUE(runUntil([] { return !WaitingControler::getIns()->isWaiting(); }));
    frames(2);
    // Exactly one dialog, and its text carries no command number or status. Two frames have passed
    // because dialogs are built on a later tick.
    ASSERT_EQ(DialogUtil::openDialogs().size(), 1u);
    EXPECT_EQ(DialogUtil::openDialogs()[0]->getMessage(),
              "No network connection. Please check it and try again.");
    EXPECT_TRUE(houseShows());
    EXPECT_TRUE(navigator()->getFriendButton()->isEnabled());
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
}

} // namespace
} // namespace glimbo::test
