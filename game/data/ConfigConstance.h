// Named integer constants and layout tables of "kanu/constance.json": the room, pet, food and
// furniture kinds ("ConfigClient"), the living-room and bathtub item tables, the decoration buttons
// per furniture kind, the lamp positions, and which items are parts of others.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Singleton.h"

#include <rapidjson/document.h>

#include <string>

namespace glimbo {

struct NodeButtonConfig {
    Rect rect;
    int z = 0;
};

class ConfigConstance {
public:
    static ConfigConstance* getIns();

    void loadData();

    // The value of a "ConfigClient" constant such as "R_KITCHEN"; 0 (logged) when it is missing.
    int getConstant(const std::string& name) const;
    NodeButtonConfig getNodeBtnByType(int kind) const;
    Vec2 getPositionLamp(int id) const;

    const rapidjson::Value& getHall() const { return section("Hall"); }
    const rapidjson::Value& getBath() const { return section("Bath"); }
    const rapidjson::Value& getItemChild() const { return section("itemChild"); }

private:
    friend class Singleton<ConfigConstance>;
    ConfigConstance() = default;
    const rapidjson::Value& section(const char* name) const;
    const rapidjson::Value* entry(const char* sectionName, int key) const;

    rapidjson::Document document_;
};

} // namespace glimbo
