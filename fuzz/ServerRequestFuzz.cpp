// Fuzz target: the game server's requests. The first byte picks the cmdid (one the server knows, or any
// text); the rest is the param. The request reader must read or refuse every body without a crash,
// and the server's answer, over an SQLite database in the scratch folder, must be one JSON object
// with an "errorcode" or the command's own members.
#include "fuzz/FuzzSupport.h"
#include "server/PetApi.h"
#include "server/Requests.h"

#include <rapidjson/document.h>

#include <iterator>
#include <memory>
#include <string>

using namespace glimbo;
using namespace glimbo::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<StoragePool> storage = [] {
        std::string error;
        auto pool = StoragePool::open(fuzz::scratchFolder() + "/server.db", 1, error);
        fuzz::check(pool != nullptr, "the scratch database does not open");
        return pool;
    }();
    static PetApi api(*storage);
    if (size == 0) return 0;
    static const char* const known[] = {"101", "102", "200", "201", "202", "300", "0", "x"};
    std::string cmdid = known[data[0] % std::size(known)];
    std::string param(fuzz::asText(data + 1, size - 1));

    Request request;
    Refusal refusal;
    if (request.parse(cmdid, param, refusal)) {
        PlayerProfile profile;
        std::vector<std::string> friends;
        int64_t uid = 0;
        int petId = 0;
        Refusal ignored;
        request.readProfile(profile, ignored);
        request.readFriendList(friends, ignored);
        request.readUid(uid, ignored);
        request.readLike(uid, petId, ignored);
    } else {
        fuzz::check(refusal.errorcode != 0, "a refused request has no error code");
    }

    rapidjson::Document reply;
    reply.Parse(api.handle(cmdid, param).c_str());
    fuzz::check(!reply.HasParseError() && reply.IsObject() && reply.MemberCount() > 0,
                "the reply is not a JSON object");
    return 0;
}
