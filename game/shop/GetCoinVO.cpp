/*
 * Reads the coin-pack document and answers questions about it by pack id. Both public lookups go
 * through pack(), so they agree on what is on sale, and loadData has to run before either can find
 * anything.
 */
#include "game/shop/GetCoinVO.h"

#include "engine/storage/Json.h"
#include "game/data/ConfigLoader.h"

namespace glimbo {

GetCoinVO* GetCoinVO::GetIns() {
    return Singleton<GetCoinVO>::get();
}

void GetCoinVO::loadData() {
    ConfigLoader::readDocument("kanu/getcoin.json", document_);
}

// Null when the member is missing, the id has no entry, or the entry is not an object; callers
// need no further type check on the record itself.
const rapidjson::Value* GetCoinVO::pack(int packId) const {
    const rapidjson::Value* packs = Json::getObject(document_, "GetcoinConfig");
    if (!packs) return nullptr;
    const rapidjson::Value* found = ConfigLoader::getItem(*packs, packId);
    return found && found->IsObject() ? found : nullptr;
}

bool GetCoinVO::hasPack(int packId) const {
    return pack(packId) != nullptr;
}

st_GetCoinConfig GetCoinVO::getDataConfig(int packId) const {
    st_GetCoinConfig config;
    if (const rapidjson::Value* record = pack(packId)) {
        config.description = Json::getString(*record, "description");
        config.payment = Json::getFloat(*record, "payment");
        config.name = Json::getString(*record, "name");
        config.gold = Json::getInt(*record, "gold");
    }
    return config;
}

} // namespace glimbo
