// The player's social account against the real game server on loopback: the profile that goes up once
// the account is known, what another player then sees of it, keeping it current, and the ways the
// account or the server can fail the player.
#include "game/social/SocialManager.h"

#include "tests/game/app/RecordingHost.h"
#include "tests/game/social/SocialTestSupport.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"

#include "game/app/PlatformInterface.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace glimbo::test {
namespace {

// Each test runs the game's social code against a real server process on a loopback port, while a
// recording host plays back scripted answers for the social account. The game's side is
// asynchronous: a call only starts the work, and runUntil draws frames until the replies have come
// in, so an expectation about the server has to follow such a wait. A second player with its own
// blocking HTTP client then asks the server what it stored. The fixture wires these together in
// SetUp, with the server started before its address is given to HttpSender.
constexpr const char* kMiaProfile =
    R"({"errCode":200,"sid":"mia","fbName":"Mia","picture":{"data":{"url":""}}})";
// Two friends come back from the account, but the friend list test registers only leo on the
// server. Ann is there to be left out.
constexpr const char* kMiaFriends =
    R"({"errCode":200,"friendsList":[{"sid":"leo","fbName":"Leo","picture":{"data":{"url":""}}},)"
    R"({"sid":"ann","fbName":"Ann","picture":{"data":{"url":""}}}]})";

// Another player on the same server, speaking the protocol by hand.
class OtherPlayer {
public:
    OtherPlayer(uint16_t port, std::string sid) : http_(port), sid_(std::move(sid)) {}

    // The first call has to be 101: its reply carries the token, which later headers include. The
    // JSON is joined from plain strings, so `sid` must need no escaping and `body` must be a
    // complete JSON value.
    rapidjson::Document send(int cmdid, const std::string& body) {
        std::string header = R"({"deviceid":"device-of-)" + sid_ + R"(","os":1,"acctype":1,"sid":")" + sid_ +
                             R"(","cmdid":)" + std::to_string(cmdid) +
                             (token_.empty() ? "" : R"(,"token":")" + token_ + "\"") + "}";
        // The command number goes into the query as well as the header. The JSON is
        // percent-encoded as a whole, since its quotes and any `&` in it would otherwise break up
        // the query.
        LoopbackClient::Reply reply = http_.get("/petapi?cmdid=" + std::to_string(cmdid) + "&param=" +
                                                percentEncode(R"({"h":)" + header + R"(,"b":)" + body + "}"));
        rapidjson::Document document;
        Json::parse(reply.body, document, "reply");
        if (cmdid == 101) token_ = Json::getString(document, "token");
        return document;
    }

    // What this player sees of `sid`: their entry of the friend list and their house; false until the
    // server has both.
    bool look(const std::string& sid, rapidjson::Document& list, rapidjson::Document& house) {
        // Command 200 looks the player up by sid and gives their uid, which 201 then needs to
        // fetch the house. When the first step finds nobody, `house` is left as it was.
        list = send(200, R"({"friendlist":[")" + sid + R"("]})");
        // `found` points into `list`, so `list` must not be refilled before the uid has been read
        // from it.
        const rapidjson::Value* found = Json::getArray(list, "friendinfo");
        if (!found || found->Size() != 1) return false;
        house = send(201, R"({"uid":")" + ReplyReader::uidOf((*found)[0], "uid") + "\"}");
        return Json::getObject(house, "profile") != nullptr;
    }

private:
    LoopbackClient http_;
    std::string sid_;
    std::string token_;
};

class SocialManagerTest : public SocialUiTest {
protected:
    void SetUp() override {
        SocialUiTest::SetUp();
        ConfigLoader::getInstance()->loadLookupTransformPet();
        ASSERT_TRUE(server_.start(GLIMBO_SERVER_PROGRAM, {"--database", folder_.path() + "/server.db"}))
            << server_.log();
        // No port is passed to the server, so the address can be built only after the start, from
        // the port it reports.
        HttpSender::getInst()->setServer("http://127.0.0.1:" + std::to_string(server_.port()) + "/");
        // The keys are the request numbers that also appear in the recorded calls: 3 is the
        // profile, 1 the friends and 0 the login.
        host_.socialAnswers = {{0, "OPENED"}, {1, kMiaFriends}, {3, kMiaProfile}};
    }

    static SocialManager* social() { return SocialManager::getIns(); }

    std::string saveBytes() const {
        std::ifstream file(save_.path() + "/save.db", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Members are destroyed in reverse order, so the server object goes before the folder that
    // holds its database.
    TempDir folder_;
    ServerProcess server_;
    RecordingHost host_;
};

TEST_F(SocialManagerTest, TheProfileGoesUpOnceTheAccountIsKnownAndAnotherPlayerSeesItIntact) {
    // The quotes would break unescaped JSON and the ampersand would cut an unencoded query, so the
    // name arrives whole only if both encodings are right.
    PetVO::getIns()->updateName("Mr \"Pip\" & Co");
    social()->refreshHeader();
    ASSERT_TRUE(runUntil([] { return !HttpSender::getInst()->getHeader().token.empty(); }));
    EXPECT_EQ(host_.socialCalls, std::vector<std::string>{"profile 3"});
    EXPECT_EQ(social()->getHeaderState(), SocialManager::kHeaderSent);
    EXPECT_EQ(social()->getMyProfile().sid, "mia");
    EXPECT_EQ(social()->getMyProfile().uid, "test-device");
    EXPECT_TRUE(KeyValueStore::getInstance()->getBoolForKey("registed"));
    std::string token = HttpSender::getInst()->getHeader().token;
    EXPECT_EQ(saveBytes().find(token), std::string::npos) << "the token is never saved";

    OtherPlayer leo(server_.port(), "leo");
    leo.send(101, "{}");
    rapidjson::Document list, house;
    // Having the token does not mean the profile is stored yet. Each round draws a frame, which
    // lets the game's own requests move on, and then asks again as leo.
    ASSERT_TRUE(runUntil([&] { return leo.look("mia", list, house); }))
        << "mia's profile never reached the server";
    EXPECT_EQ(Json::getString(*Json::getObject(list["friendinfo"][0], "pet"), "name"), "Mr \"Pip\" & Co");
    const rapidjson::Value* profile = Json::getObject(house, "profile");
    EXPECT_EQ(Json::getInt(*profile, "gold"), UserVO::getGold());
    EXPECT_EQ(Json::getArray(*profile, "items")->Size(),
              static_cast<rapidjson::SizeType>(UserVO::kItemKindsInUse));
}

TEST_F(SocialManagerTest, BackFromTheBackgroundTheNextTouchSendsTheProfileAgain) {
    social()->refreshHeader();
    ASSERT_TRUE(runUntil([] { return !HttpSender::getInst()->getHeader().token.empty(); }));
    // Lets the first upload finish, so that the zero below and the single request counted later
    // belong to the refreshHeader calls in between.
    runUntil([] { return HttpSender::getInst()->getTransport()->getPendingCount() == 0; });
    social()->refreshHeader(); // nothing to do while the server's copy is current
    EXPECT_EQ(HttpSender::getInst()->getTransport()->getPendingCount(), 0u);

    UserVO::updateGold(1234, false);
    // Returning to the foreground marks the server's copy as stale; the request is counted only
    // after the next refreshHeader.
    social()->onEnterForeground();
    EXPECT_EQ(social()->getHeaderState(), SocialManager::kHeaderStale);
    social()->refreshHeader();
    EXPECT_EQ(social()->getHeaderState(), SocialManager::kHeaderSent);
    EXPECT_EQ(HttpSender::getInst()->getTransport()->getPendingCount(), 1u);

    OtherPlayer leo(server_.port(), "leo");
    leo.send(101, "{}");
    rapidjson::Document list, house;
    // The first upload already makes look() succeed, so only the changed gold proves that the
    // second one arrived. The order of the two conditions matters too: `house["profile"]` may be
    // indexed only once look() has found it.
    ASSERT_TRUE(runUntil([&] {
        return leo.look("mia", list, house) && Json::getInt(house["profile"], "gold") == UserVO::getGold();
    }));
    EXPECT_EQ(host_.socialCalls, std::vector<std::string>{"profile 3"}) << "the account is asked once";
}

TEST_F(SocialManagerTest, TheFriendListWaitsForTheRegistrationAndListsWhoPlays) {
    OtherPlayer leo(server_.port(), "leo");
    leo.send(101, "{}");
    // Logging in is followed by a stored profile with a pet, whose name is expected in the list
    // below.
    leo.send(102, R"({"profile":{"gold":5,"currentPet":0,"pets":[{"id":0,"name":"Hops","exp":0,"like":0}],)"
                  R"("items":[],"minigames":[]}})");
    bool listed = false;
    // Nothing has called refreshHeader here. The recorded order, profile before friends, shows
    // that the list request starts the registration by itself.
    social()->getFriendListFromFaceBook(nullptr, [&listed] { listed = true; });
    ASSERT_TRUE(runUntil([&] { return listed; }));
    EXPECT_EQ(host_.socialCalls, (std::vector<std::string>{"profile 3", "friends 1"}));
    const std::vector<str_FriendsInfo>& friends = Friend::getIns()->getFriendsInfoList();
    ASSERT_EQ(friends.size(), 1u) << "ann never played";
    EXPECT_EQ(friends[0].sid, "leo");
    EXPECT_EQ(friends[0].name, "Leo");
    EXPECT_EQ(friends[0].pet.name, "Hops");
    EXPECT_TRUE(dialogTexts().empty());
}

TEST_F(SocialManagerTest, AServerThatIsGoneEndsTheWaitWithAMessageAndTheNextTouchTriesAgain) {
    server_.kill();
    // The test puts up the waiting layer itself, so that the end of the wait can only come from
    // the failed request.
    WaitingLayer::showOnRunningScene();
    bool listed = false;
    social()->getFriendListFromFaceBook(nullptr, [&listed] { listed = true; });
    ASSERT_TRUE(runUntil([] { return !WaitingControler::getIns()->isWaiting(); }));
    // dialogTexts skips dialogs that are not built yet, so the message gets two frames to appear.
    frames(2);
    EXPECT_FALSE(listed);
    EXPECT_EQ(dialogTexts(),
              std::vector<std::string>{"No network connection. Please check it and try again."});
    EXPECT_EQ(social()->getHeaderState(), SocialManager::kHeaderNone);
    EXPECT_FALSE(KeyValueStore::getInstance()->getBoolForKey("registed"));
    closeDialogs();

    social()->refreshHeader();
    frames(2);
    EXPECT_EQ(host_.socialCalls.back(), "profile 3");
}

TEST_F(SocialManagerTest, ARefusedLoginSaysSoAndAnAccountWithoutIdsSendsNothing) {
    host_.socialStatus = "CLOSED_LOGIN_FAILED";
    host_.socialAnswers[0] = "CLOSED_LOGIN_FAILED";
    // Collecting the answers in a vector, not a single flag, would also reveal a callback that ran
    // twice.
    std::vector<bool> answers;
    social()->loginFacebook(nullptr, [&answers](bool loggedIn) { answers.push_back(loggedIn); });
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
    frames(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"The login did not work. Please try again."});

    host_.socialStatus = "OPENED";
    // Unlike kMiaProfile, this answer has a two-letter sid and no picture. The state stays at none
    // and no request is queued.
    host_.socialAnswers[3] = R"({"errCode":200,"sid":"mi","fbName":"Mi"})";
    social()->refreshHeader();
    frames(3);
    EXPECT_EQ(social()->getHeaderState(), SocialManager::kHeaderNone);
    EXPECT_EQ(HttpSender::getInst()->getTransport()->getPendingCount(), 0u);
}

} // namespace
} // namespace glimbo::test
