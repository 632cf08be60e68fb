// The coin packs on sale ("kanu/getcoin.json", member "GetcoinConfig", keyed by pack id).
#pragma once

#include "engine/base/Singleton.h"

#include <rapidjson/document.h>

#include <string>

namespace glimbo {

struct st_GetCoinConfig {
    std::string description;
    float payment = 0; // the price
    std::string name;
    int gold = 0; // the coins the pack credits
};

class GetCoinVO {
public:
    static GetCoinVO* GetIns();

    void loadData();
    bool hasPack(int packId) const;
    // The pack's record; an empty one (0 coins) for a pack that is not on sale.
    st_GetCoinConfig getDataConfig(int packId) const;

private:
    friend class Singleton<GetCoinVO>;
    GetCoinVO() = default;
    const rapidjson::Value* pack(int packId) const;

    rapidjson::Document document_;
};

} // namespace glimbo
