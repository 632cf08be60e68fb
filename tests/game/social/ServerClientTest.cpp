// The game server client: what goes over the wire (byte for byte, and through the real server), which
// reply reaches which sender, and how each kind of failure ends a request: once, with the player told
// only where a command of theirs failed.
#include "game/social/HttpSender.h"

#include "tests/game/social/SocialTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace glimbo::test {
namespace {

// Checks the client in three layers: the text of a request, its journey through a loopback server
// to the right receiver, and the reading of replies. A fixed header makes whole documents
// comparable as strings. Network cases set a reply, point the sender at its path, send, and run
// frames until the receiver has heard. Replies given a gate name are held back until released,
// which lets a case choose the order of events. The reply readers at the end are tested on plain
// text, without a server.
class ServerClientTest : public SocialUiTest {
protected:
    void SetUp() override {
        SocialUiTest::SetUp();
        sender()->setHeader("device-1", 1, 1, "mia");
    }

    static HttpSender* sender() { return HttpSender::getInst(); }
    void useServer(const std::string& path) { sender()->setServer(http_.url(path)); }

    TestHttpServer http_;
};

TEST_F(ServerClientTest, TheDocumentIsTheHeaderAndTheBodyWrittenCompactly) {
    sender()->setToken("t0k3n");
    // Compared as one string, so member order and the absence of spaces are part of the check; the
    // token comes last in the header.
    EXPECT_EQ(sender()->requestDocument(202, RequestBody::like("17", 3)),
              R"({"h":{"deviceid":"device-1","os":1,"acctype":1,"sid":"mia","cmdid":202,"token":"t0k3n"},)"
              R"("b":{"uid":"17","petid":3}})");
    sender()->setHeader("device-1", 1, 1, "leo"); // another player: the token was not theirs
    // Only the sid differs from the header before, yet the token member is gone altogether, not
    // sent empty.
    EXPECT_EQ(sender()->requestDocument(101, "{}"),
              R"({"h":{"deviceid":"device-1","os":1,"acctype":1,"sid":"leo","cmdid":101},"b":{}})");
}

TEST_F(ServerClientTest, TheBodiesKeepTheProtocolsOrder) {
    ProfileUpload upload;
    upload.gold = 1500;
    upload.currentPet = 1;
    upload.pets = {{0, "Nibby", 120, 0}, {1, "Hops", 4400, 2}};
    upload.items = {3, 101, 2002};
    upload.minigames = {{0, 300}, {11, 42}};
    EXPECT_EQ(RequestBody::profile(upload),
              R"({"profile":{"gold":1500,"currentPet":1,"pets":[{"id":0,"name":"Nibby","exp":120,"like":0},)"
              R"({"id":1,"name":"Hops","exp":4400,"like":2}],"items":[3,101,2002],)"
              R"("minigames":[{"id":0,"point":300},{"id":11,"point":42}]}})");
    // The quote inside the second sid must come out escaped, or it would end the string early.
    EXPECT_EQ(RequestBody::friendList({"leo", "a\"b"}), R"({"friendlist":["leo","a\"b"]})");
    EXPECT_EQ(RequestBody::challenge("leo", "mia", 11, 42, {{0, 100}}),
              R"({"receiver":"leo","challenge":{"sender":"mia","minigame":{"id":11,"point":42},"message":"",)"
              R"("award":[{"id":0,"num":100}]}})");
    // The 50 is the new score and goes into the minigame, the 42 becomes "lastscore". An empty
    // award is still written as an array, and the challenge-back flag sits beside the response,
    // not in it.
    EXPECT_EQ(RequestBody::challengeFeedBack("leo", "mia", 11, 50, 42, true, {}),
              R"({"receiver":"leo","response":{"sender":"mia","minigame":{"id":11,"point":50},"message":"",)"
              R"("lastscore":42,"award":[]},"ischallengeback":true})");
}

TEST_F(ServerClientTest, ANameWithASpaceAQuoteAndAnAmpersandTravelsIntact) {
    http_.setReply("/game/", 200, R"({"hNC":false})");
    useServer("/game/");
    ProfileUpload upload;
    // The name goes through two encodings. JSON turns the quote into \" and the URL then turns
    // that into %5C%22; the space becomes %20 and the ampersand %26, which unencoded would cut the
    // parameter short.
    upload.pets = {{0, "Mr \"Pip\" & Co", 0, 0}};
    Receiver receiver;
    sender()->sendUpdateProfile(upload, &receiver);
    ASSERT_TRUE(runUntil([&] { return !receiver.replies.empty(); }));

    std::vector<TestHttpServer::Exchange> arrived = http_.arrived();
    ASSERT_EQ(arrived.size(), 1u);
    const std::string& path = arrived[0].path;
    EXPECT_EQ(path.find(' '), std::string::npos) << path;
    EXPECT_NE(path.find("Mr%20%5C%22Pip%5C%22%20%26%20Co"), std::string::npos) << path;
    // Decoding the query must give back the very document the sender builds, which shows that
    // nothing was lost or encoded twice.
    EXPECT_EQ(queryValue(path, "param"), sender()->requestDocument(102, RequestBody::profile(upload)));
    EXPECT_EQ(queryValue(path, "cmdid"), "102");
}

TEST_F(ServerClientTest, EachReplyReachesItsOwnSenderWhateverTheOrder) {
    // The last argument names the gate that holds this reply until release() is called with the
    // same name.
    http_.setReply("/first/", 200, R"({"n":1})", "first");
    http_.setReply("/second/", 200, R"({"n":2})", "second");
    Receiver first, second;
    useServer("/first/");
    sender()->sendGetProfile("1", &first);
    // Changing the server leaves the request already sent alone; only the next one goes to the new
    // path.
    useServer("/second/");
    sender()->sendGetProfile("2", &second);
    // Both requests must be at the server before either is released, so that the order of the
    // replies is set by the case and not by the network.
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return http_.arrivedCount() == 2; }));

    http_.release("second");
    ASSERT_TRUE(runUntil([&] { return !second.replies.empty(); }));
    EXPECT_TRUE(first.replies.empty());
    http_.release("first");
    ASSERT_TRUE(runUntil([&] { return !first.replies.empty(); }));
    // Both replies carry command 201, so the command id cannot tell them apart; each has to be
    // matched to its own request.
    EXPECT_EQ(first.replies, (Replies{{201, R"({"n":1})"}}));
    EXPECT_EQ(second.replies, (Replies{{201, R"({"n":2})"}}));
    EXPECT_EQ(sender()->getTransport()->getPendingCount(), 0u);
}

TEST_F(ServerClientTest, AnHttpErrorEndsTheRequestAndOnlyThePlayersCommandsSayWhy) {
    http_.setReply("/broken/", 500, R"({"oops":true})");
    useServer("/broken/");
    // The first two commands fail silently, the other three open a dialog. In both groups the
    // receiver is called.
    struct Case {
        int cmdid;
        bool told;
    } cases[] = {{101, false}, {102, false}, {201, true}, {202, true}, {300, true}};
    for (const Case& c : cases) {
        Receiver receiver;
        sender()->sendData(c.cmdid, "{}", &receiver);
        ASSERT_TRUE(runUntil([&] { return !receiver.replies.empty(); })) << c.cmdid;
        frames(2); // a dialog is built on the next tick
        // The body of the 500 is withheld: the receiver gets an empty string in place of the
        // "oops" object.
        EXPECT_EQ(receiver.replies, (Replies{{c.cmdid, ""}})) << c.cmdid;
        std::vector<std::string> shown = dialogTexts();
        if (c.told) {
            ASSERT_EQ(shown.size(), 1u) << c.cmdid;
            // The suffix is the command id, then the HTTP status: 201#500 for a failed profile
            // request.
            EXPECT_EQ(shown[0], "No network connection. Please check it and try again. Error " +
                                    std::to_string(c.cmdid) + "#500");
        } else {
            EXPECT_TRUE(shown.empty()) << c.cmdid;
        }
        // Closed in every round, since the next one counts the open dialogs from zero.
        closeDialogs();
    }
}

TEST_F(ServerClientTest, ATransferWithoutAnyStatusEndsWithAnEmptyBody) {
    sender()->setServer("http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/");
    Receiver receiver;
    sender()->sendUpdateProfile(ProfileUpload(), &receiver);
    ASSERT_TRUE(runUntil([&] { return !receiver.replies.empty(); }));
    // Extra frames after the first callback would bring a second one to light.
    frames(5);
    EXPECT_EQ(receiver.replies, (Replies{{102, ""}}));
    EXPECT_TRUE(dialogTexts().empty());
}

TEST_F(ServerClientTest, AStalledServerTimesOutOnceInTheGamesTime) {
    http_.setReply("/stalled/", 200, R"({"late":true})", "never");
    useServer("/stalled/");
    Receiver receiver;
    sender()->sendGetProfile("17", &receiver);
    // Waiting for the arrival makes sure that it is the answer that is missing, not the request.
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return http_.arrivedCount() == 1; }));
    // Half a second short of the limit nothing may have happened; the next full second ends half a
    // second past it.
    seconds(DefaultInterface::kTimeout - 0.5);
    EXPECT_TRUE(receiver.replies.empty());
    seconds(1);
    EXPECT_EQ(receiver.replies, (Replies{{201, ""}}));
    frames(2);
    // No HTTP status ever came, so the number after the command id is 0.
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"No network connection. Please check it and try again. "
                                                      "Error 201#0"});
    http_.release("never"); // the answer comes too late and is dropped
    frames(30);
    EXPECT_EQ(receiver.replies.size(), 1u);
    EXPECT_EQ(sender()->getTransport()->getPendingCount(), 0u);
}

TEST_F(ServerClientTest, ServerTroubleIsShownAfterTheSenderHasReadTheReply) {
    // The transfer itself succeeds with status 200 and the trouble is told only in the body, so
    // the receiver gets that body in full.
    http_.setReply("/trouble/", 200, R"({"errorcode":-1,"cmdid":201})");
    useServer("/trouble/");
    Receiver receiver;
    sender()->sendGetProfile("17", &receiver);
    ASSERT_TRUE(runUntil([&] { return !receiver.replies.empty(); }));
    EXPECT_EQ(receiver.replies, (Replies{{201, R"({"errorcode":-1,"cmdid":201})"}}));
    frames(2);
    EXPECT_EQ(dialogTexts(),
              std::vector<std::string>{"The game server is having trouble. Please try again later."});
}

TEST_F(ServerClientTest, ASenderThatIsGoneHearsNothing) {
    // Writes into a list that outlives it, so a call after its end would show.
    class Departing : public ServerCallback {
    public:
        explicit Departing(Replies* heard) : heard_(heard) {}
        // Adding to the list copies the text, so the record does not depend on how long `body`
        // stays valid.
        void onCallback(int cmdid, const char* body) override { heard_->emplace_back(cmdid, body); }

    private:
        Replies* heard_;
    };
    http_.setReply("/slow/", 200, "{}", "go");
    useServer("/slow/");
    Replies heard;
    auto departing = std::make_unique<Departing>(&heard);
    sender()->sendGetProfile("17", departing.get());
    // Destroyed while the reply is still held at its gate, so the answer can only come after the
    // receiver has gone.
    departing.reset();
    http_.release("go");
    // No receiver is left to signal the end, so the transport's count of open requests is what to
    // wait for.
    ASSERT_TRUE(runUntil([&] { return sender()->getTransport()->getPendingCount() == 0; }));
    EXPECT_TRUE(heard.empty());
}

// There are three outcomes, not two. Text that is not a JSON object has failed; an object with an
// errorcode is neither failed nor an answer; any other object is an answer. An errorcode that is
// not a number still counts as present and reads as 0.
TEST(ServerReplyTest, OnlyAParsedObjectWithoutAnErrorcodeIsAnAnswer) {
    struct Case {
        const char* body;
        bool answer, failed;
        std::optional<int> errorcode;
    } cases[] = {
        {"", false, true, std::nullopt},
        {"not json", false, true, std::nullopt},
        {"[1,2]", false, true, std::nullopt},
        {R"({"uid":"17","token":"x"})", true, false, std::nullopt},
        {R"({"errorcode":406,"cmdid":202,"remain":30})", false, false, 406},
        {R"({"errorcode":"odd"})", false, false, 0},
    };
    for (const Case& c : cases) {
        ServerReply reply(c.body);
        EXPECT_EQ(reply.isAnswer(), c.answer) << c.body;
        EXPECT_EQ(reply.failed(), c.failed) << c.body;
        EXPECT_EQ(reply.errorcode(), c.errorcode) << c.body;
    }
}

TEST(ServerReplyTest, ReadersKeepTheGoodEntriesOfAPartlyBrokenReply) {
    rapidjson::Document list;
    // Four flaws are mixed in. The game with id "x", the entry with an empty sid and the bare 7
    // are dropped, while ann is kept: her numeric uid 19 becomes "19" and her pet id 2.5, not
    // being whole, becomes 0.
    ASSERT_TRUE(Json::parse(R"({"friendinfo":[{"sid":"leo","uid":"17","like":3,
        "pet":{"id":1,"name":"Hops","exp":4400,"like":2},"games":[{"id":0,"point":300},{"id":"x"}]},
        {"sid":"","uid":"18"}, 7, {"sid":"ann","uid":19,"pet":{"id":2.5}}]})",
                            list));
    std::vector<FriendInfoReply> friends = ReplyReader::friendInfo(list);
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].uid, "17");
    EXPECT_EQ(friends[0].pet.name, "Hops");
    EXPECT_EQ(friends[0].games, (std::map<int, int>{{0, 300}}));
    EXPECT_EQ(friends[1].uid, "19");
    EXPECT_EQ(friends[1].pet.id, 0);

    rapidjson::Document house;
    // The item "x" and the pet without an id are skipped, and their neighbours are still read.
    ASSERT_TRUE(Json::parse(R"({"profile":{"gold":1500,"currentPet":1,"items":[3,"x",2002],
        "pets":[{"id":0,"name":"Nibby"},{"name":"no id"}]}})",
                            house));
    FriendProfileReply profile;
    ASSERT_TRUE(ReplyReader::friendProfile(house, profile));
    EXPECT_EQ(profile.gold, 1500);
    EXPECT_EQ(profile.items, (std::vector<int>{3, 2002}));
    ASSERT_EQ(profile.pets.size(), 1u);
    EXPECT_EQ(profile.pets[0].name, "Nibby");
    // The friend list has no "profile" member, and the reader reports that by returning false.
    EXPECT_FALSE(ReplyReader::friendProfile(list, profile));
}

} // namespace
} // namespace glimbo::test
