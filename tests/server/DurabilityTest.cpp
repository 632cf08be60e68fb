// What a database must survive: several server processes on it at once, a server killed mid-write,
// a schema it does not know, and a file that is no database.
#include "tests/server/ServerTestSupport.h"

#include "server/storage/SqliteConnection.h"

#include <atomic>
#include <thread>

namespace glimbo::test {
namespace {

using DurabilityTest = ServerTest;

TEST_P(DurabilityTest, TwoServersOnOneDatabaseSeeEachOthersWrites) {
    ServerProcess second;
    ASSERT_TRUE(startServer(second, database_)) << second.log();
    GameClient miaOnFirst = playing("mia");
    GameClient leoOnSecond(second.port(), "leo");
    ASSERT_TRUE(leoOnSecond.registerPlayer());
    ASSERT_EQ(leoOnSecond.sendText(102, ProfileBody().str()), R"({"hNC":false})");

    // Mia's token, handed out by the first server, is good on the second.
    GameClient miaOnSecond = miaOnFirst.on(second.port());
    EXPECT_EQ(miaOnSecond.send(200, R"({"friendlist":["leo"]})")["friendinfo"].Size(), 1u);
    EXPECT_EQ(leoOnSecond.send(200, R"({"friendlist":["mia"]})")["friendinfo"].Size(), 1u);

    // A like through one, seen through the other; then once a day holds across both.
    const std::string likeBody = R"({"uid":")" + miaOnFirst.uid + R"(","petid":0})";
    EXPECT_EQ(GameClient::errorcode(leoOnSecond.send(202, likeBody)), 0);
    GameClient leoOnFirst = leoOnSecond.on(server_.port());
    EXPECT_EQ(GameClient::errorcode(leoOnFirst.send(202, likeBody)), 406);
    EXPECT_EQ(leoOnFirst.send(200, R"({"friendlist":["mia"]})")["friendinfo"][0]["like"].GetInt(), 1);

    ProfileBody richer;
    richer.gold = 777777;
    EXPECT_EQ(miaOnSecond.sendText(102, richer.str()), R"({"hNC":false})");
    EXPECT_EQ(leoOnFirst.send(201, R"({"uid":")" + miaOnFirst.uid + R"("})")["profile"]["gold"].GetInt(),
              777777);
}

TEST_P(DurabilityTest, AServerKilledMidWriteLosesNothingItAnswered) {
    constexpr int kPlayers = 6;
    std::vector<GameClient> players;
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(playing("writer-" + std::to_string(i)));

    // Each player uploads its coins 1, 2, 3, ... as fast as the server answers, until it is gone.
    std::vector<int64_t> answered(kPlayers, 0);
    std::atomic<bool> killed{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < kPlayers; ++i) {
        writers.emplace_back([&, i] {
            ProfileBody profile;
            for (int64_t gold = 1; gold < 1000000 && !killed; ++gold) {
                profile.gold = gold;
                if (players[i].sendText(102, profile.str()) != R"({"hNC":false})") break;
                answered[i] = gold;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    server_.kill();
    killed = true;
    for (std::thread& writer : writers)
        writer.join();

    ASSERT_TRUE(startServer(server_, database_)) << server_.log();
    GameClient reader = players[0].on(server_.port());
    for (int i = 0; i < kPlayers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(answered[i], 1) << "the writes had not started when the server was killed";
        rapidjson::Document kept = reader.send(201, R"({"uid":")" + players[i].uid + R"("})");
        // The last answered upload is there, or the one that was under way when the server went.
        int64_t gold = kept["profile"]["gold"].GetInt64();
        EXPECT_GE(gold, answered[i]);
        EXPECT_LE(gold, answered[i] + 1);
    }
}

TEST_P(DurabilityTest, ADatabaseOfANewerSchemaIsNotOpened) {
    GameClient mia = playing("mia");
    server_.stop();
    std::string error;
    {
        // The next version of the server has been here.
        std::unique_ptr<server::SqlConnection> db;
        if (GetParam() == Backend::Sqlite)
            db = server::SqliteConnection::open(database_.location(), error);
        else
            db = server::PostgresConnection::open(database_.location(), error);
        ASSERT_TRUE(db) << error;
        ASSERT_TRUE(db->runScript("INSERT INTO schema_version (version) VALUES (2)"));
    }
    EXPECT_FALSE(startServer(server_, database_));
    EXPECT_EQ(server_.exitCode(), 1);
    EXPECT_NE(server_.log().find("schema is version 2, newer than this server's 1"), std::string::npos)
        << server_.log();
}

INSTANTIATE_TEST_SUITE_P(Databases, DurabilityTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

TEST(SqliteFileTest, AFileThatIsNoDatabaseIsLeftAsItIs) {
    TempDir folder;
    const std::string path = folder / "server.db";
    const std::string text = "these are someone's notes, not a database\n";
    std::ofstream(path) << text;
    ServerProcess server;
    EXPECT_FALSE(server.start(GLIMBO_SERVER_PROGRAM, {"--database", path}));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_NE(server.log().find("cannot open the database"), std::string::npos) << server.log();
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
}

} // namespace
} // namespace glimbo::test
