#include "game/data/ConfigConstance.h"

#include "engine/base/Log.h"
#include "engine/storage/Json.h"
#include "game/data/ConfigLoader.h"

namespace glimbo {

ConfigConstance* ConfigConstance::getIns() {
    return Singleton<ConfigConstance>::get();
}

void ConfigConstance::loadData() {
    ConfigLoader::readDocument("kanu/constance.json", document_);
}

const rapidjson::Value& ConfigConstance::section(const char* name) const {
    static const rapidjson::Value empty;
    const rapidjson::Value* found = Json::getObject(document_, name);
    return found ? *found : empty;
}

const rapidjson::Value* ConfigConstance::entry(const char* sectionName, int key) const {
    return ConfigLoader::getItem(section(sectionName), key);
}

int ConfigConstance::getConstant(const std::string& name) const {
    const rapidjson::Value& constants = section("ConfigClient");
    if (!constants.IsObject() || !constants.HasMember(name.c_str())) {
        GLIMBO_WARN("constant %s is not in the table; using 0", name.c_str());
        return 0;
    }
    return Json::getInt(constants, name.c_str());
}

NodeButtonConfig ConfigConstance::getNodeBtnByType(int kind) const {
    NodeButtonConfig config;
    if (const rapidjson::Value* e = entry("ButtonConfig", kind)) {
        config.rect =
            Rect(static_cast<float>(Json::getInt(*e, "x")), static_cast<float>(Json::getInt(*e, "y")),
                 static_cast<float>(Json::getInt(*e, "w")), static_cast<float>(Json::getInt(*e, "h")));
        config.z = Json::getInt(*e, "z");
    }
    return config;
}

Vec2 ConfigConstance::getPositionLamp(int id) const {
    const rapidjson::Value* e = entry("Bed", id);
    if (!e) return {};
    return {static_cast<float>(Json::getInt(*e, "x")), static_cast<float>(Json::getInt(*e, "y"))};
}

} // namespace glimbo
