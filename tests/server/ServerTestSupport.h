// What the server's tests share: a fresh database of either kind, the real server process on it, and a
// game client that speaks the protocol as the game does (documents percent-encoded into the query).
//
// PostgreSQL comes from the cluster that CTest starts for the run (tests/server/pg-cluster); its
// socket folder is in the file GLIMBO_TEST_PG_STATE names. Each test makes a database of its own there.
#pragma once

#include "engine/storage/Json.h"
#include "server/storage/PostgresConnection.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace glimbo::test {

enum class Backend { Sqlite, Postgres };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// One database for one test, dropped afterwards.
class TestDatabase {
public:
    explicit TestDatabase(Backend backend) : backend_(backend) {
        if (backend == Backend::Sqlite) {
            location_ = folder_ / "server.db";
            return;
        }
        const char* stateFile = std::getenv("GLIMBO_TEST_PG_STATE");
        std::string socketFolder;
        if (stateFile) std::getline(std::ifstream(stateFile), socketFolder);
        if (socketFolder.empty()) return;
        static std::atomic<int> made{0};
        name_ = "glimbo_test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
        std::string error;
        admin_ = server::PostgresConnection::open(address("postgres", socketFolder), error);
        if (admin_ && admin_->runScript(("CREATE DATABASE " + name_).c_str()))
            location_ = address(name_, socketFolder);
        else
            ADD_FAILURE() << "cannot make a test database: " << (admin_ ? admin_->lastError() : error);
    }
    ~TestDatabase() {
        if (admin_ && !location_.empty())
            admin_->runScript(("DROP DATABASE " + name_ + " WITH (FORCE)").c_str());
    }

    // What --database takes; "" when the backend is not available to this run.
    const std::string& location() const { return location_; }
    Backend backend() const { return backend_; }

private:
    static std::string address(const std::string& database, const std::string& socketFolder) {
        return "postgresql://glimbo@/" + database + "?host=" + socketFolder;
    }

    Backend backend_;
    TempDir folder_;
    std::string location_;
    std::string name_;
    std::unique_ptr<server::PostgresConnection> admin_;
};

// The server as the tests start it: two threads (several requests at once still meet), and any
// further options.
inline bool startServer(ServerProcess& server, const TestDatabase& database,
                        std::vector<std::string> options = {}) {
    std::vector<std::string> arguments{"--database", database.location(), "--threads", "2"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return server.start(GLIMBO_SERVER_PROGRAM, arguments);
}

// A player's game, as far as the server sees it.
class GameClient {
public:
    GameClient(uint16_t port, std::string socialId, std::string deviceId = "")
        : http_(port), socialId_(std::move(socialId)),
          deviceId_(deviceId.empty() ? "device-of-" + socialId_ : std::move(deviceId)) {}

    // The same player (and token) talking to the server on `port`.
    GameClient on(uint16_t port) const {
        GameClient same(port, socialId_, deviceId_);
        same.token = token;
        same.uid = uid;
        return same;
    }

    // The request document for a command, with the token when there is one.
    std::string document(int command, const std::string& body) const {
        std::string header = R"({"deviceid":)" + quoted(deviceId_) + R"(,"os":1,"acctype":1,"sid":)" +
                             quoted(socialId_) + R"(,"cmdid":)" + std::to_string(command);
        if (!token.empty()) header += R"(,"token":)" + quoted(token);
        return R"({"h":)" + header + R"(},"b":)" + body + "}";
    }

    // Sends a command and returns the reply text.
    std::string sendText(int command, const std::string& body) {
        return getPetApi(std::to_string(command), document(command, body));
    }
    rapidjson::Document send(int command, const std::string& body) { return parsed(sendText(command, body)); }

    // Any query the game could send: the cmdid and param as they are.
    std::string getPetApi(const std::string& cmdid, const std::string& param) {
        LoopbackClient::Reply reply =
            http_.get("/petapi?cmdid=" + percentEncode(cmdid) + "&param=" + percentEncode(param));
        lastStatus = reply.status;
        return reply.body;
    }

    // 101; keeps the token and uid the server gives.
    bool registerPlayer() {
        rapidjson::Document reply = send(101, "{}");
        token = Json::getString(reply, "token");
        uid = Json::getString(reply, "uid");
        return !token.empty() && !uid.empty();
    }

    LoopbackClient& http() { return http_; }
    const std::string& socialId() const { return socialId_; }

    std::string token;
    std::string uid;
    int lastStatus = 0;

    static std::string quoted(const std::string& text) {
        rapidjson::Value value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        return Json::write(value);
    }

    // The reply's "errorcode", 0 when it has none.
    static int errorcode(const rapidjson::Value& reply) { return Json::getInt(reply, "errorcode"); }

    static rapidjson::Document parsed(const std::string& text) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        EXPECT_FALSE(document.HasParseError()) << "the reply is not JSON: " << text;
        return document;
    }

private:
    LoopbackClient http_;
    std::string socialId_;
    std::string deviceId_;
};

// A profile upload body: the game's pets as (id, name, exp), the item ids, and the game scores.
struct ProfileBody {
    int64_t gold = 1500;
    int currentPet = 0;
    std::vector<std::tuple<int, std::string, int64_t>> pets{{0, "Nibby", 120}};
    std::vector<int> items{0, 100, 200};
    std::vector<std::pair<int, int64_t>> games{{0, 300}, {11, 42}};

    std::string str() const {
        std::string text = R"({"profile":{"gold":)" + std::to_string(gold) + R"(,"currentPet":)" +
                           std::to_string(currentPet) + R"(,"pets":[)";
        for (size_t i = 0; i < pets.size(); ++i) {
            const auto& [id, name, exp] = pets[i];
            text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"name":)" +
                    GameClient::quoted(name) + R"(,"exp":)" + std::to_string(exp) + R"(,"like":0})";
        }
        text += R"(],"items":[)";
        for (size_t i = 0; i < items.size(); ++i)
            text += (i ? "," : "") + std::to_string(items[i]);
        text += R"(],"minigames":[)";
        for (size_t i = 0; i < games.size(); ++i)
            text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(games[i].first) +
                    R"(,"point":)" + std::to_string(games[i].second) + "}";
        return text + "]}}";
    }
};

// A test over each database: a fresh one, with a server on it.
class ServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (database_.location().empty())
            GTEST_SKIP()
                << "no PostgreSQL cluster for this run: run the tests through ctest, which starts one";
        ASSERT_TRUE(startServer(server_, database_)) << server_.log();
    }

    GameClient player(const std::string& socialId, const std::string& deviceId = "") {
        return GameClient(server_.port(), socialId, deviceId);
    }
    // A player that has registered and uploaded `profile`.
    GameClient playing(const std::string& socialId, const ProfileBody& profile = {}) {
        GameClient client = player(socialId);
        EXPECT_TRUE(client.registerPlayer());
        EXPECT_EQ(client.sendText(102, profile.str()), R"({"hNC":false})");
        return client;
    }

    TestDatabase database_{GetParam()};
    ServerProcess server_;
};

} // namespace glimbo::test
