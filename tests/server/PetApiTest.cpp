// The game's commands against the real server on each database: the reply documents as the game reads
// them, what is refused and why, the identity token, and likes.
#include "tests/server/ServerTestSupport.h"

#include <set>

namespace glimbo::test {
namespace {

using PetApiTest = ServerTest;

// Walks one player through registration, upload, friend card, visit and like. Replies are mostly
// compared as whole text, so a change in the order of members or an extra member fails here too.
TEST_P(PetApiTest, EveryCommandAnswersWithItsDocument) {
    GameClient mia = player("mia");
    // Registration is sent by hand, not through playing(), so that the reply itself can be
    // checked. The token and uid are then put into the client, because the later commands need
    // them.
    rapidjson::Document registered = mia.send(101, "{}");
    ASSERT_TRUE(registered.IsObject());
    ASSERT_EQ(registered.MemberCount(), 2u);
    EXPECT_TRUE(std::string(Json::getString(registered, "uid")).find_first_not_of("0123456789") ==
                std::string::npos);
    std::string token = Json::getString(registered, "token");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    mia.token = token;
    mia.uid = Json::getString(registered, "uid");

    ProfileBody profile;
    profile.gold = 98765;
    profile.currentPet = 1;
    // Each pet is given as id, name and experience. Pet 1 is the one in use, so Hops, not Nibby,
    // must appear on the friend card.
    profile.pets = {{0, "Nibby", 120}, {1, "Hops", 4400}};
    profile.items = {3, 101, 2002, 4200};
    profile.games = {{0, 300}, {1, 0}, {33, 91}};
    EXPECT_EQ(mia.sendText(102, profile.str()), R"({"hNC":false})");

    GameClient leo = playing("leo");
    // A friend who never played is left out of the list; the request as a whole still succeeds.
    // The card carries the pet in use and the games, with the uploaded points.
    EXPECT_EQ(leo.sendText(200, R"({"friendlist":["mia","never-played"]})"),
              R"({"friendinfo":[{"sid":"mia","uid":")" + mia.uid +
                  R"(","like":0,"pet":{"id":1,"name":"Hops","exp":4400,"like":0},)"
                  R"("games":[{"id":0,"point":300},{"id":1,"point":0},{"id":33,"point":91}]}]})");
    // A visit shows the coins, the furniture and both pets, but not the games. Items and pets come
    // back in the order they were uploaded.
    EXPECT_EQ(
        leo.sendText(201, R"({"uid":")" + mia.uid + R"("})"),
        R"({"profile":{"gold":98765,"currentPet":1,"items":[3,101,2002,4200],)"
        R"("pets":[{"id":0,"name":"Nibby","exp":120,"like":0},{"id":1,"name":"Hops","exp":4400,"like":0}]}})");
    EXPECT_EQ(leo.sendText(202, R"({"uid":")" + mia.uid + R"(","petid":1})"),
              R"({"uid":")" + mia.uid + R"(","petid":1})");
    EXPECT_EQ(leo.sendText(300, "{}"), R"({"errorcode":501,"cmdid":300})");
    EXPECT_EQ(leo.lastStatus, 200); // refusals travel in the document, never as an HTTP error

    // The like shows on both pictures of Mia: her pet's likes and her total.
    rapidjson::Document card = leo.send(200, R"({"friendlist":["mia"]})");
    const rapidjson::Value& friendInfo = card["friendinfo"][0];
    EXPECT_EQ(friendInfo["like"].GetInt(), 1);
    EXPECT_EQ(friendInfo["pet"]["like"].GetInt(), 1);
    rapidjson::Document pets = leo.send(201, R"({"uid":")" + mia.uid + R"("})");
    // Index 1 is Hops, since pets keep their upload order; here that happens to equal the pet's
    // id.
    EXPECT_EQ(pets["profile"]["pets"][1]["like"].GetInt(), 1);

    // A new upload replaces the profile but keeps the likes the pets were given; the game's own
    // "like" count is not taken.
    profile.pets = {{1, "Hops", 4500}};
    // With no items the reply must still hold an empty array, not drop the member. Nibby is
    // missing from this upload and so disappears from the profile, while Hops keeps the like given
    // above.
    profile.items = {};
    EXPECT_EQ(mia.sendText(102, profile.str()), R"({"hNC":false})");
    EXPECT_EQ(leo.sendText(201, R"({"uid":")" + mia.uid + R"("})"),
              R"({"profile":{"gold":98765,"currentPet":1,"items":[],)"
              R"("pets":[{"id":1,"name":"Hops","exp":4500,"like":1}]}})");
}

// Each name is uploaded by an owner of its own and read back through both the visit and the friend
// card. The list mixes JSON escapes, characters special in a URL, several scripts, an emoji beyond
// the basic plane and pieces of SQL.
TEST_P(PetApiTest, NamesTravelIntact) {
    GameClient leo = playing("leo");
    const std::string names[] = {
        "Sir Fluff",
        R"(Quote "Q" O'Neil)",
        "Salt & Pepper",
        "Ñandú",
        "Кекс",
        "ミルク",
        "小猫",
        "🐼 Bao",
        "100%+1=?",
        R"(back\slash)",
        "Robert'); DROP TABLE players;--",
        "x' OR '1'='1",
    };
    // Numbers the owners from owner-0 and ends as their count, which the check after the loop
    // relies on.
    int id = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameClient owner = player("owner-" + std::to_string(id));
        ASSERT_TRUE(owner.registerPlayer());
        ProfileBody profile;
        profile.pets = {{0, name, 10}};
        ASSERT_EQ(owner.sendText(102, profile.str()), R"({"hNC":false})");
        rapidjson::Document read = leo.send(201, R"({"uid":")" + owner.uid + R"("})");
        EXPECT_EQ(Json::getString(read["profile"]["pets"][0], "name"), name);
        // quoted() brings the quotation marks itself, so the pieces around it hold just the
        // brackets.
        rapidjson::Document card =
            leo.send(200, R"({"friendlist":[)" + GameClient::quoted(owner.socialId()) + "]}");
        EXPECT_EQ(Json::getString(card["friendinfo"][0]["pet"], "name"), name);
        ++id;
    }
    // The injections were only names: every player is still there.
    std::string everyone = R"({"friendlist":["leo")";
    for (int i = 0; i < id; ++i)
        everyone += R"(,"owner-)" + std::to_string(i) + R"(")";
    // Twelve names make twelve owners, and with leo the reply must hold 13 cards. A lost player
    // would be left out silently, so the size is what shows it.
    EXPECT_EQ(leo.send(200, everyone + "]}")["friendinfo"].Size(), static_cast<size_t>(id + 1));

    // Social ids with the same letters are players of their own.
    GameClient tricky = player("a' OR sid LIKE '%");
    ASSERT_TRUE(tricky.registerPlayer());
    EXPECT_EQ(tricky.sendText(102, ProfileBody().str()), R"({"hNC":false})");
    // Exactly one card comes back. Were the id read as SQL, its LIKE '%' could match the other
    // players as well.
    EXPECT_EQ(leo.send(200, R"({"friendlist":["a' OR sid LIKE '%"]})")["friendinfo"].Size(), 1u);
}

TEST_P(PetApiTest, MalformedOrOversizedRequestsAreRefusedAndChangeNothing) {
    GameClient mia = playing("mia");
    // Mia's profile as text before the bad requests; the same visit after them must give the same
    // text.
    const std::string before = mia.sendText(201, R"({"uid":")" + mia.uid + R"("})");
    // Cuts a valid document just before its body and keeps the opening brace and the header. The
    // header is the one for command 102, which is what makes the case that sends it with query 200
    // a mismatch.
    const std::string header = mia.document(102, "{}").substr(0, mia.document(102, "{}").rfind(R"(,"b":)"));
    // Puts any text in as the body without parsing it, so a case can hold broken UTF-8 or values
    // that the profile builder would not write.
    auto body = [&](const std::string& text) { return header + R"(,"b":)" + text + "}"; };
    auto pets = [](size_t count, size_t nameLength) {
        ProfileBody profile;
        // The default pets go first, so the profile holds exactly the requested count with ids
        // from 0 up and no id twice. A refusal then comes from the size and not from a duplicate.
        profile.pets.clear();
        for (size_t i = 0; i < count; ++i)
            profile.pets.emplace_back(static_cast<int>(i), std::string(nameLength, 'n'), 1);
        return profile.str();
    };
    std::string longList = R"({"friendlist":[)";
    // Builds f0 to f1000, which is 1001 ids, with a comma before each but the first.
    for (int i = 0; i < 1001; ++i)
        longList += std::string(i ? "," : "") + R"("f)" + std::to_string(i) + R"(")";
    longList += "]}";

    // The cmdid goes into the query and the param is the whole document, header included. The
    // reply names the command from the query, even when the header disagrees, and 0 when the
    // query's cmdid is no number. Malformed input expects 400 and oversized input 413; an unknown
    // player is 404 and an unknown command 405.
    struct Case {
        const char* what;
        std::string cmdid;
        std::string param;
        int errorcode;
        int cmdidInReply;
    } cases[] = {
        {"a cmdid that is not a number", "10x", body("{}"), 400, 0},
        {"no param", "102", "", 400, 102},
        {"a param that is not JSON", "102", R"({"h":{"sid":"mia")", 400, 102},
        {"a param that is not an object", "102", "[1,2]", 400, 102},
        {"no header", "102", R"({"b":{}})", 400, 102},
        {"a header without sid", "102", R"({"h":{"deviceid":"d","os":1,"acctype":1,"cmdid":102},"b":{}})",
         400, 102},
        {"a header whose cmdid is not the query's", "200", body(R"({"friendlist":[]})"), 400, 200},
        {"text that is not UTF-8", "102", body("{\"profile\":\"\xC3\x28\"}"), 400, 102},
        {"a profile without pets", "102",
         body(R"({"profile":{"gold":1,"currentPet":0,"items":[],"minigames":[]}})"), 400, 102},
        {"negative coins", "102",
         body(R"({"profile":{"gold":-5,"currentPet":0,"pets":[],"items":[],"minigames":[]}})"), 400, 102},
        {"coins as text", "102",
         body(R"({"profile":{"gold":"lots","currentPet":0,"pets":[],"items":[],"minigames":[]}})"), 400, 102},
        {"the pet in use is not owned", "102",
         body(
             R"({"profile":{"gold":1,"currentPet":7,"pets":[{"id":0,"name":"a","exp":0}],"items":[],"minigames":[]}})"),
         400, 102},
        {"a pet listed twice", "102",
         body(
             R"({"profile":{"gold":1,"currentPet":0,"pets":[{"id":0,"name":"a","exp":0},{"id":0,"name":"b","exp":0}],)"
             R"("items":[],"minigames":[]}})"),
         400, 102},
        {"a control character in a name", "102",
         body(
             R"({"profile":{"gold":1,"currentPet":0,"pets":[{"id":0,"name":"a\u0000b","exp":0}],"items":[],"minigames":[]}})"),
         400, 102},
        {"a name of 33 letters", "102", body(pets(1, 33)), 413, 102},
        {"65 pets", "102", body(pets(65, 4)), 413, 102},
        {"1001 friends", "200", mia.document(200, longList), 413, 200},
        {"a social id of 65 bytes", "200",
         mia.document(200, R"({"friendlist":[")" + std::string(65, 's') + R"("]})"), 413, 200},
        {"a param over 64 KiB", "200",
         mia.document(200, R"({"friendlist":[],"pad":")" + std::string(70000, 'p') + R"("})"), 413, 200},
        {"a uid that is SQL", "201", mia.document(201, R"({"uid":"1 OR 1=1"})"), 400, 201},
        {"a uid as a number", "201", mia.document(201, R"({"uid":1})"), 400, 201},
        {"a uid nobody has", "201", mia.document(201, R"({"uid":"999999"})"), 404, 201},
        {"a like without petid", "202", mia.document(202, R"({"uid":"1"})"), 400, 202},
        {"an unknown command", "150", mia.document(150, "{}"), 405, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The raw call sends cmdid and param as given, which the usual send could not do for a
        // broken document.
        rapidjson::Document reply = GameClient::parsed(mia.getPetApi(c.cmdid, c.param));
        EXPECT_EQ(mia.lastStatus, 200);
        EXPECT_EQ(Json::getInt(reply, "errorcode"), c.errorcode);
        // The fallback of -1 tells a reply without a cmdid from one that says 0, as the first case
        // expects.
        EXPECT_EQ(Json::getInt(reply, "cmdid", -1), c.cmdidInReply);
    }
    EXPECT_EQ(mia.sendText(201, R"({"uid":")" + mia.uid + R"("})"), before);

    // A query with no param at all, and requests beside the protocol.
    EXPECT_EQ(mia.http().get("/petapi?cmdid=102").body, R"({"errorcode":400,"cmdid":102})");
    // Outside the game's commands an error does show in the HTTP status, unlike the refusals
    // above.
    LoopbackClient::Reply lost = mia.http().get("/nowhere");
    EXPECT_EQ(lost.status, 404);
    EXPECT_EQ(lost.body, R"({"error":"no such path"})");
    EXPECT_EQ(mia.http().get("/health").body, R"({"status":"ok"})");
}

// A token is good for the social id it was given to and no other. Three impostors try each
// command: leo with Mia's token, leo with none, and an unregistered stranger with leo's token.
TEST_P(PetApiTest, EveryCommandNeedsTheTokenOfItsSocialId) {
    GameClient mia = playing("mia");
    GameClient leo = playing("leo");
    GameClient leoWithMiasToken = player("leo");
    leoWithMiasToken.token = mia.token;
    GameClient leoWithoutToken = player("leo");
    GameClient stranger = player("stranger");
    stranger.token = leo.token;

    // The bodies are ones that leo himself may send, so a 403 can come from the token alone.
    // Command 300 is in the list to show that the token is checked before the command is answered
    // with 501.
    const std::pair<int, std::string> commands[] = {
        {102, ProfileBody().str()},
        {200, R"({"friendlist":["mia"]})"},
        {201, R"({"uid":")" + mia.uid + R"("})"},
        {202, R"({"uid":")" + mia.uid + R"(","petid":0})"},
        {300, "{}"},
    };
    for (const auto& [command, body] : commands) {
        SCOPED_TRACE(command);
        for (GameClient* impostor : {&leoWithMiasToken, &leoWithoutToken, &stranger})
            EXPECT_EQ(impostor->sendText(command, body),
                      R"({"errorcode":403,"cmdid":)" + std::to_string(command) + "}");
        // Leo goes after the impostors on purpose. Had one of their likes been counted for him,
        // his own like of pet 0 would be too soon and get 406. A successful reply has no
        // errorcode, which reads as 0.
        EXPECT_EQ(Json::getInt(leo.send(command, body), "errorcode"), command == 300 ? 501 : 0);
    }

    // Registering again from the same device hands out a new token and retires the old one; another
    // device cannot take the social id.
    GameClient leoAgain = player("leo");
    ASSERT_TRUE(leoAgain.registerPlayer());
    EXPECT_EQ(leoAgain.uid, leo.uid);
    EXPECT_NE(leoAgain.token, leo.token);
    // The client leo still holds the token from before the second registration, while leoAgain
    // holds the new one.
    EXPECT_EQ(Json::getInt(leo.send(200, R"({"friendlist":[]})"), "errorcode"), 403);
    EXPECT_EQ(leoAgain.sendText(200, R"({"friendlist":[]})"), R"({"friendinfo":[]})");
    GameClient thief = player("leo", "another-device");
    EXPECT_EQ(thief.sendText(101, "{}"), R"({"errorcode":409,"cmdid":101})");
    // The refused attempt from the other device must not have retired leo's current token.
    EXPECT_EQ(leoAgain.sendText(200, R"({"friendlist":[]})"), R"({"friendinfo":[]})");
}

TEST_P(PetApiTest, LikesAreCheckedAndRateLimited) {
    // Forty pets, with ids 0 to 39, leave some unliked once thirty likes have been given, so the
    // limit can be met with a pet that is not also too soon.
    ProfileBody many;
    many.pets.clear();
    for (int id = 0; id < 40; ++id)
        many.pets.emplace_back(id, "Pet " + std::to_string(id), 1);
    GameClient mia = playing("mia", many);
    GameClient leo = playing("leo");
    auto like = [&](GameClient& liker, const std::string& uid, int petId) {
        return liker.sendText(202, R"({"uid":")" + uid + R"(","petid":)" + std::to_string(petId) + "}");
    };

    // These three refusals do not use up leo's allowance: all thirty likes in the loop below must
    // still pass.
    EXPECT_EQ(like(mia, mia.uid, 0), R"({"errorcode":403,"cmdid":202})") << "a player's own pet";
    EXPECT_EQ(like(leo, mia.uid, 77), R"({"errorcode":404,"cmdid":202})") << "a pet Mia does not have";
    EXPECT_EQ(like(leo, "424242", 0), R"({"errorcode":404,"cmdid":202})") << "a player nobody is";

    for (int petId = 0; petId < 30; ++petId)
        ASSERT_EQ(like(leo, mia.uid, petId),
                  R"({"uid":")" + mia.uid + R"(","petid":)" + std::to_string(petId) + "}");
    // Liking a pet again within the day is "too soon" before it is "too many".
    EXPECT_EQ(Json::getInt(GameClient::parsed(like(leo, mia.uid, 0)), "errorcode"), 406);
    // Pet 30 has not been liked yet, so this refusal comes from the number of likes alone. The
    // wait is given as a range, 1 to 60, because this server runs on the real clock and the time
    // already passed is not known.
    rapidjson::Document tooMany = GameClient::parsed(like(leo, mia.uid, 30));
    EXPECT_EQ(Json::getInt(tooMany, "errorcode"), 429);
    EXPECT_GT(Json::getInt(tooMany, "remain"), 0);
    EXPECT_LE(Json::getInt(tooMany, "remain"), 60);
    // The refused likes, the early one and the one over the limit, added nothing to the total.
    EXPECT_EQ(leo.send(200, R"({"friendlist":["mia"]})")["friendinfo"][0]["like"].GetInt(), 30);
}

// A like at 1439 minutes waits for the last minute; at 1440 it counts. The server's clock stands where
// --now puts it, and each step is a new server on the same database.
TEST_P(PetApiTest, APetCanBeLikedAgainAfterADay) {
    GameClient mia = playing("mia");
    GameClient leo = playing("leo");
    // likeAt starts a server of its own each time, so the fixture's must be gone first.
    server_.stop();
    const std::string likeBody = R"({"uid":")" + mia.uid + R"(","petid":0})";
    // Runs one like on a server whose clock starts at the given time, then stops it so that the
    // next call can start another. The client is moved to the new port each time and keeps its
    // token.
    auto likeAt = [&](const char* time) {
        EXPECT_TRUE(startServer(server_, database_, {"--now", time})) << server_.log();
        rapidjson::Document reply = leo.on(server_.port()).send(202, likeBody);
        server_.stop();
        return reply;
    };

    EXPECT_EQ(GameClient::errorcode(likeAt("2027-01-05T10:00:00Z")), 0);
    // From 10:00 to 09:59 the next day is 1439 minutes. One minute is left, and the 60 in the
    // reply shows that the wait is given in seconds.
    rapidjson::Document early = likeAt("2027-01-06T09:59:00Z");
    EXPECT_EQ(Json::getInt(early, "errorcode"), 406);
    EXPECT_EQ(Json::getInt(early, "remain"), 60);
    // Exactly 24 hours after the first like it is accepted. This also shows that the refused try a
    // minute earlier did not start the wait anew.
    EXPECT_EQ(GameClient::errorcode(likeAt("2027-01-06T10:00:00Z")), 0);

    // No server is running after the last likeAt, so one is started to read the total, this time
    // on the real clock. It must be 2, for the two accepted likes without the refused one.
    ASSERT_TRUE(startServer(server_, database_));
    EXPECT_EQ(leo.on(server_.port())
                  .send(201, R"({"uid":")" + mia.uid + R"("})")["profile"]["pets"][0]["like"]
                  .GetInt(),
              2);
}

// Each test above runs once on SQLite and once on PostgreSQL, so the replies must be the same text
// on both.
INSTANTIATE_TEST_SUITE_P(Databases, PetApiTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

} // namespace
} // namespace glimbo::test
