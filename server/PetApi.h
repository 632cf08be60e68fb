// The game's commands: one "petapi?cmdid=N&param=JSON" request in, one JSON document out. Every
// answer is a document the game can parse: a refused command answers {"errorcode": code, "cmdid": N},
// never an HTTP error, so that the game's own handling of error codes sees it.
//
// Identity: registration (101) hands the device a token for its social id, and every other command
// must carry that token in its header as "token"; the social id and device id alone are only what a
// request says about itself.
#pragma once

#include "server/storage/StoragePool.h"

#include <optional>
#include <string>
#include <string_view>

namespace glimbo::server {

class PetApi {
public:
    explicit PetApi(StoragePool& storage) : storage_(storage) {}

    // The reply to the query's cmdid and param (absent when the query has none).
    std::string handle(std::string_view cmdid, std::optional<std::string_view> param);

private:
    StoragePool& storage_;
};

} // namespace glimbo::server
