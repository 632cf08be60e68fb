// Friends as the game keeps them: who is listed, the ranking by a game's best score, a friend's house
// as their profile tells it, and likes with their once-a-day record. The server's replies come from
// the loopback test server, so each case decides exactly what the server says.
#include "game/social/Friend.h"

#include "tests/game/social/SocialTestSupport.h"

#include "game/data/DateTimeUtil.h"
#include "game/minigames/MiniGameScoreVO.h"
#include "game/rooms/RoomNavigator.h"
#include "game/social/FriendInfoView.h"

#include <gtest/gtest.h>

namespace glimbo::test {
namespace {

// Drives the friend list, the ranking, a visited house and likes against a loopback server that
// gives one scripted reply per path. The loading helper first inserts the social account's rows,
// then lets the server's list reply fill them in; the visiting helper requests a profile, which
// the house and bar cases then read. Both run frames until the reply has been handled, so the
// checks after them see settled state. The like cases also share the stored entry "uid_17", which
// maps pet ids to the minute of the last like.
class FriendTest : public SocialUiTest {
protected:
    static Friend* friends() { return Friend::getIns(); }

    // The server answers `path` with `body`; the next command goes there.
    void serverSays(const std::string& path, const std::string& body, int status = 200) {
        // The reply is in place before the sender is pointed at it, so the next command cannot
        // reach the path while it has no answer.
        http_.setReply(path, status, body);
        HttpSender::getInst()->setServer(http_.url(path));
    }

    // The social account lists `sids`; the server's friend list answers with `friendinfo`.
    void loadFriends(const std::vector<std::string>& sids, const std::string& friendinfo) {
        // The rows go in before the request because the server's reply carries no names: "Name of
        // leo" can only come from here.
        for (const std::string& sid : sids) {
            str_FriendsInfo info;
            info.name = "Name of " + sid;
            friends()->insertFbData(sid, info);
        }
        // A fresh path for every load keeps replies apart. The counter is shared with visit, so a
        // load followed by a visit uses /list1/ and /house2/.
        serverSays("/list" + std::to_string(++lists_) + "/", R"({"friendinfo":[)" + friendinfo + "]}");
        friends()->requestGetDataFriendsFromServer();
        ASSERT_TRUE(runUntil([] { return friends()->isLoadDataFromServerComplete(); }));
    }

    // A friend who plays, with a best score in game 11 (none when score < 0).
    static std::string player(const std::string& sid, int uid, int score) {
        // Only a negative score means the game was never played; 0 would still be sent as a score.
        // 94 gives [{"id":11,"point":94}], while -1 gives an empty array.
        std::string games = score < 0 ? "[]" : R"([{"id":11,"point":)" + std::to_string(score) + "}]";
        // The outer like, 2, belongs to the friend and the inner one, 1, to the pet; the case that
        // records a like counts on the outer one.
        return R"({"sid":")" + sid + R"(","uid":")" + std::to_string(uid) +
               R"(","like":2,"pet":{"id":1,"name":"Hops","exp":4400,"like":1},"games":)" + games + "}";
    }

    // Works without a loaded friend list, since uid and sid are passed in. The current pet is
    // fixed at 2, so `pets` should contain id 2 when a case looks at the pet in use.
    void visit(const std::string& pets) {
        serverSays("/house" + std::to_string(++lists_) + "/",
                   R"({"profile":{"gold":48300,"currentPet":2,"items":[2000,2300],"pets":[)" + pets + "]}}");
        friends()->requestGetProfileOfFriend("17", "leo");
        // The wait must have begun before any frame runs, otherwise the loop below would end at
        // once, with the profile still on its way.
        EXPECT_TRUE(WaitingControler::getIns()->isWaiting());
        ASSERT_TRUE(runUntil([] { return !WaitingControler::getIns()->isWaiting(); }));
    }

    static std::vector<std::string> sidsOf(const std::vector<str_FriendsInfo>& list) {
        std::vector<std::string> sids;
        for (const str_FriendsInfo& info : list)
            sids.push_back(info.sid);
        return sids;
    }

    TestHttpServer http_;
    int lists_ = 0;
};

TEST_F(FriendTest, OnlyFriendsWhoPlayAreListedInTheAccountsOrder) {
    // The reply names mia before leo and leaves out ann. The result follows the order of
    // insertion, with ann dropped, so the server decides who is listed but not where.
    loadFriends({"ann", "leo", "mia"}, player("mia", 18, 5) + "," + player("leo", 17, 7));
    EXPECT_EQ(sidsOf(friends()->getFriendsInfoList()), (std::vector<std::string>{"leo", "mia"}));
    str_FriendsInfo leo = friends()->getFriendInfoBySid("leo");
    EXPECT_EQ(leo.uid, "17");
    EXPECT_EQ(leo.name, "Name of leo");
    EXPECT_FALSE(leo.noAccount);
    EXPECT_EQ(leo.pet.name, "Hops");
    EXPECT_EQ(leo.scores, (std::map<int, int>{{11, 7}}));
    EXPECT_EQ(friends()->getFriendDetailByUId("18").sid, "mia");
    // An unlisted sid yields an entry with an empty sid, which is how a caller recognises that
    // nothing was found.
    EXPECT_TRUE(friends()->getFriendInfoBySid("ann").sid.empty());
}

TEST_F(FriendTest, AFailedListShowsNoFriendTheServerHasNotAnsweredFor) {
    // This first load succeeds, so leo has been confirmed once. After the clear and the failed
    // request he must vanish like ann, which shows that an earlier answer does not carry over.
    loadFriends({"leo"}, player("leo", 17, 7));
    friends()->clearList(); // the social account's list again, for a new request
    for (const char* sid : {"leo", "ann"})
        friends()->insertFbData(sid, str_FriendsInfo());
    serverSays("/broken/", "{}", 500);
    friends()->requestGetDataFriendsFromServer();
    ASSERT_TRUE(runUntil([] { return friends()->getFriendsInfoList().empty(); }));
    EXPECT_TRUE(friends()->isLoadDataFromServerComplete()) << "the screen still opens, with nobody to visit";
}

TEST_F(FriendTest, TheRankingKeepsScoresWithinTheBoundsExactly) {
    // The scores sit on and just beyond the edges of the window around 100, which runs from 95 to
    // 115 with both ends kept: 94 and 116 fall out.
    loadFriends({"a", "b", "c", "d", "e", "f"}, player("a", 1, 94) + "," + player("b", 2, 95) + "," +
                                                    player("c", 3, 115) + "," + player("d", 4, 116) + "," +
                                                    player("e", 5, 100) + "," + player("f", 6, 115));
    // Highest first, and equal scores keep the account's order: c and f both have 115, and c was
    // inserted earlier.
    EXPECT_EQ(sidsOf(friends()->sortDataByGameId(11, 100, false)),
              (std::vector<std::string>{"c", "f", "e", "b"}));
    // A middle of -1 switches the window off, so 116 and 94 are back at the two ends.
    EXPECT_EQ(sidsOf(friends()->sortDataByGameId(11, -1, false)),
              (std::vector<std::string>{"d", "c", "f", "e", "b", "a"}));
}

TEST_F(FriendTest, AFriendWhoNeverPlayedTheGameComesLastWithTheBestOfThePlayer) {
    loadFriends({"none", "some"}, player("none", 1, -1) + "," + player("some", 2, 40));
    MiniGameScoreVO::pushScore(11, 60, false);
    // The last argument adds the player's own row, so two friends give three entries. Its 60 comes
    // from the local score store and ranks above the 40 of "some".
    std::vector<str_FriendsInfo> ranked = friends()->sortDataByGameId(11, -1, true);
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked[0].scores.at(11), 60); // the player, who has no social id yet
    EXPECT_EQ(ranked[1].sid, "some");
    EXPECT_EQ(ranked[2].sid, "none");
    // The missing score is not filled in with 0, so never having played stays distinct from having
    // scored nothing.
    EXPECT_EQ(ranked[2].scores.count(11), 0u);
}

TEST_F(FriendTest, AFriendsHouseIsTheirProfileWithTheNamedPetsOnly) {
    loadFriends({"leo"}, player("leo", 17, 7));
    // Three pets are sent and two survive, because the one with id 1 has an empty name. The
    // house's experience is that of the current pet, 2, hence 4400.
    visit(R"({"id":0,"name":"Biscuit","exp":10,"like":0},{"id":1,"name":"","exp":5},)"
          R"({"id":2,"name":"Mochi","exp":4400,"like":3})");
    FriendDetailsVO house = friends()->getDataFriend();
    EXPECT_EQ(house.getGold(), 48300);
    EXPECT_EQ(house.getPetUsing(), 2);
    EXPECT_EQ(house.getExp(), 4400);
    // The profile body holds neither id; both come from the arguments of the request.
    EXPECT_EQ(house.getUID(), "17");
    EXPECT_EQ(house.getSocialID(), "leo");
    ASSERT_EQ(house.getPetList().size(), 2u);
    // The reply says nothing about needs, so only their range can be checked, not exact values.
    for (const str_FriendPet& pet : house.getPetList())
        for (int need : pet.needs)
            EXPECT_TRUE(need >= 0 && need <= 100) << need;
    // Type 23 finds 2300 among the items; neither 2000 nor 2300 is of type 24, and -1 stands for
    // no such item.
    EXPECT_EQ(friends()->getItemByType(23), 2300);
    EXPECT_EQ(friends()->getItemByType(24), -1);

    // The argument is a pet id, and 4400 is Mochi's experience. The name comes from the friend
    // list, which is why this case loads friends before it visits.
    FriendHouse shown = friends()->houseOfVisitedFriend(2);
    EXPECT_EQ(shown.name, "Name of leo");
    EXPECT_EQ(shown.items, (std::vector<int>{2000, 2300}));
    EXPECT_EQ(shown.petExp, 4400);
}

TEST_F(FriendTest, TheNextPetButtonWorksOnlyForAFriendWithSeveralPets) {
    visit(R"({"id":2,"name":"Mochi","exp":4400,"like":3})");
    RefPtr<FriendInfoView> alone = FriendInfoView::create("Leo", "");
    EXPECT_FALSE(alone->getNextButton()->isEnabled());
    EXPECT_EQ(alone->getShownPetId(), 2);
    EXPECT_EQ(alone->getLikeText(), "3 like");

    // The second visit replaces the pets of the first, and a new bar is created after it so that
    // it starts from the new profile.
    visit(R"({"id":0,"name":"Biscuit","like":1},{"id":2,"name":"Mochi","like":3})");
    RefPtr<FriendInfoView> two = FriendInfoView::create("Leo", "");
    EXPECT_TRUE(two->getNextButton()->isEnabled());
    EXPECT_EQ(two->getShownPetId(), 2); // the pet in use first
    two->onNextPet();
    EXPECT_EQ(two->getShownPetId(), 0);
    // With two pets the second step wraps round: 2, 0, then 2 again.
    two->onNextPet();
    EXPECT_EQ(two->getShownPetId(), 2);
}

TEST_F(FriendTest, APetCanBeLikedAgainOnlyAfterADay) {
    uint32_t now = DateTimeUtil::getCurrentTimeInLocal();
    struct Case {
        uint32_t minutesAgo;
        // A day is 24 * 60 = 1440 minutes. At 1439 the like is still barred, and at exactly 1440
        // it is allowed.
        bool canLike;
    } cases[] = {{0, false}, {1439, false}, {1440, true}, {5000, true}};
    for (const Case& c : cases) {
        // Writing the record directly lets the case choose its age, which going through like()
        // would fix at the present minute.
        KeyValueStore::getInstance()->setStringForKey(
            "uid_17", R"({"1":{"lastTime":)" + std::to_string(now - c.minutesAgo) + "}}");
        EXPECT_EQ(friends()->canLike(1, "17"), c.canLike) << c.minutesAgo;
    }
    EXPECT_TRUE(friends()->canLike(2, "17")); // another pet of the same friend
    EXPECT_TRUE(friends()->canLike(1, "18")); // another friend
    // A record that cannot be parsed counts as no record, so damaged storage does not lock the
    // player out.
    KeyValueStore::getInstance()->setStringForKey("uid_17", "not json");
    EXPECT_TRUE(friends()->canLike(1, "17"));
}

TEST_F(FriendTest, ALikeIsRecordedBesideTheOtherPetsAndCountedForTheFriend) {
    loadFriends({"leo"}, player("leo", 17, 7));
    // Pet 0 has a proper entry that must survive the rewrite, while "5" holds a string instead of
    // an object and is dropped by it.
    KeyValueStore::getInstance()->setStringForKey("uid_17", R"({"0":{"lastTime":123},"5":"odd"})");
    serverSays("/like/", R"({"uid":"17","petid":1})");
    std::vector<Friend::LikeResult> heard;
    friends()->like("17", 1, nullptr, [&](Friend::LikeResult result, int) { heard.push_back(result); });
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<Friend::LikeResult>{Friend::LikeResult::Liked});
    EXPECT_EQ(friends()->getPendingLikeCount(), 0u);
    // The friend's own count rises from the 2 that player() sent to 3.
    EXPECT_EQ(friends()->getFriendInfoBySid("leo").like, 3);
    EXPECT_EQ(KeyValueStore::getInstance()->getStringForKey("uid_17"),
              R"({"0":{"lastTime":123},"1":{"lastTime":)" +
                  std::to_string(DateTimeUtil::getCurrentTimeInLocal()) + "}}");
    EXPECT_FALSE(friends()->canLike(1, "17"));
}

TEST_F(FriendTest, ALikeTooSoonTellsTheWaitAndAFailedOneRecordsNothing) {
    // The remaining time is in seconds: 3725 is 1 hour, 2 minutes and 5 seconds, handed to the
    // callback unchanged.
    serverSays("/soon/", R"({"errorcode":406,"cmdid":202,"remain":3725})");
    std::vector<std::pair<Friend::LikeResult, int>> heard;
    auto record = [&](Friend::LikeResult result, int remain) { heard.emplace_back(result, remain); };
    friends()->like("17", 1, nullptr, record);
    ASSERT_TRUE(runUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], std::make_pair(Friend::LikeResult::TooSoon, 3725));
    // A dialog is built a tick after it is asked for, so without these frames the check for none
    // would prove nothing.
    frames(2);
    EXPECT_TRUE(dialogTexts().empty()) << "406 is the bar's to tell";

    serverSays("/refused/", R"({"errorcode":404,"cmdid":202})");
    friends()->like("17", 1, nullptr, record);
    ASSERT_TRUE(runUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1].first, Friend::LikeResult::Refused);
    frames(2);
    EXPECT_EQ(dialogTexts(),
              std::vector<std::string>{"The server could not do that (error 404, request 202)."});
    closeDialogs();

    // Nothing listens on this port, so no reply exists to read. That ends as Failed, whereas an
    // error code from the server ends as Refused.
    HttpSender::getInst()->setServer("http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) +
                                     "/");
    friends()->like("17", 1, nullptr, record);
    ASSERT_TRUE(runUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard[2].first, Friend::LikeResult::Failed);
    // Three likes have ended without success and the store is still empty. Even the 406 leaves no
    // local record, so canLike still says yes.
    EXPECT_TRUE(KeyValueStore::getInstance()->getStringForKey("uid_17").empty());
    EXPECT_TRUE(friends()->canLike(1, "17"));
}

TEST_F(FriendTest, TheBarShowsALikeAtOnceAndTakesItBackWhenTheServerRefuses) {
    visit(R"({"id":2,"name":"Mochi","like":3})");
    RefPtr<FriendInfoView> bar = FriendInfoView::create("Leo", "");
    scene_->addChild(bar.get());
    serverSays("/soon/", R"({"errorcode":406,"cmdid":202,"remain":600})");
    bar->onLike();
    // No frame has run since onLike, so the raised count and the disabled button cannot depend on
    // the reply.
    EXPECT_EQ(bar->getLikeText(), "4 like");
    EXPECT_FALSE(bar->getLikeButton()->isEnabled());
    ASSERT_TRUE(runUntil([&] { return bar->getLikeText() == "3 like"; }));
    frames(2);
    // The bar formats the 600 seconds of the reply as hours, minutes and seconds, 00:10:00.
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"Hay doi 00:10:00 de like chu pet nay!"});
}

} // namespace
} // namespace glimbo::test
