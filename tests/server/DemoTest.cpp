// The demo neighbour a newcomer visits: a furnished house of real furniture and three named pets of
// the game's own kinds, seeded again on every --demo start without losing its likes.
#include "tests/server/ServerTestSupport.h"

#include <fstream>
#include <set>
#include <sstream>

namespace glimbo::test {
namespace {

// Reads a table from the content sources at run time. A file that cannot be opened leaves the text
// empty, which is a parse error, so a missing table fails the test under its name.
rapidjson::Document contentTable(const std::string& name) {
    std::ifstream file(std::string(GLIMBO_CONTENT_SOURCE) + "/kanu/" + name);
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document table;
    table.Parse(text.str().c_str());
    EXPECT_FALSE(table.HasParseError()) << name;
    return table;
}

using DemoTest = ServerTest;

TEST_P(DemoTest, ANewcomerFindsTheNeighbourFurnishedWithThreeNamedPets) {
    // The fixture's server gives way to one started with --demo on the same database.
    server_.stop();
    ASSERT_TRUE(startServer(server_, database_, {"--demo"})) << server_.log();
    GameClient newcomer = playing("newcomer");

    rapidjson::Document card = newcomer.send(200, R"({"friendlist":["neighbour"]})");
    ASSERT_EQ(card["friendinfo"].Size(), 1u);
    const rapidjson::Value& neighbour = card["friendinfo"][0];
    EXPECT_EQ(Json::getString(neighbour, "sid"), "neighbour");
    EXPECT_EQ(Json::getString(neighbour["pet"], "name"), "Mochi");
    EXPECT_GT(neighbour["games"].Size(), 0u);
    // Kept for the visit below and for the comparison after the restart.
    const std::string uid = Json::getString(neighbour, "uid");

    rapidjson::Document house = newcomer.send(201, R"({"uid":")" + uid + R"("})");
    const rapidjson::Value& profile = house["profile"];
    rapidjson::Document furniture = contentTable("lookup");
    std::set<int> types;
    for (const rapidjson::Value& item : profile["items"].GetArray()) {
        std::string id = std::to_string(item.GetInt());
        EXPECT_TRUE(furniture["item"].HasMember(id.c_str()))
            << "item " << id << " is not in the furniture table";
        // Dividing an id by 100 gives its place: 2002 stands at 20 and 101 at 1. Two items at one
        // place, such as 2002 and 2003, would collapse into one entry and make the set smaller
        // than the item list.
        types.insert(item.GetInt() / 100);
    }
    EXPECT_EQ(types.size(), profile["items"].Size()) << "one piece of furniture a place";
    EXPECT_GE(types.size(), 30u);

    rapidjson::Document kinds = contentTable("transform.json");
    ASSERT_EQ(profile["pets"].Size(), 3u);
    for (const rapidjson::Value& pet : profile["pets"].GetArray()) {
        EXPECT_FALSE(Json::getString(pet, "name").empty());
        // A pet's id is an index into the array of kinds, so the highest one allowed is one below
        // its size.
        EXPECT_LT(pet["id"].GetUint(), kinds.Size()) << "pet " << pet["id"].GetInt() << " is no kind of pet";
    }

    // A like survives the next demo start, which puts the house back as it was.
    EXPECT_EQ(GameClient::errorcode(newcomer.send(202, R"({"uid":")" + uid + R"(","petid":2})")), 0);
    server_.stop();
    ASSERT_TRUE(startServer(server_, database_, {"--demo"})) << server_.log();
    // The client moves to the new server's port and keeps its identity and token, which the
    // restart must not invalidate.
    rapidjson::Document again = newcomer.on(server_.port()).send(200, R"({"friendlist":["neighbour"]})");
    ASSERT_EQ(again["friendinfo"].Size(), 1u);
    // The same uid shows that seeding again kept the player instead of making a new one.
    EXPECT_EQ(Json::getString(again["friendinfo"][0], "uid"), uid);
    EXPECT_EQ(again["friendinfo"][0]["like"].GetInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, DemoTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

} // namespace
} // namespace glimbo::test
