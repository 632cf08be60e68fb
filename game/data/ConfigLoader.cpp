#include "game/data/ConfigLoader.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"
#include "game/progress/DailyGiftVO.h"

namespace glimbo {

namespace {
const rapidjson::Value& emptyValue() {
    static const rapidjson::Value empty;
    return empty;
}
} // namespace

ConfigLoader* ConfigLoader::getInstance() {
    return Singleton<ConfigLoader>::get();
}

bool ConfigLoader::readDocument(const std::string& name, rapidjson::Document& out) {
    out.SetNull();
    FileUtils& files = *FileUtils::getInstance();
    if (!files.isFileExist(name)) {
        GLIMBO_WARN("data table %s is missing; using none", name.c_str());
        return false;
    }
    std::string text = files.getStringFromFile(name);
    if (!Json::parse(text, out, name.c_str())) {
        out.SetNull();
        return false;
    }
    return true;
}

void ConfigLoader::loadLookupTransformPet() {
    readDocument("kanu/transform.json", petList_);
}

void ConfigLoader::loadTextConfig() {
    readDocument("kanu/text.json", text_);
}

void ConfigLoader::loadLookupData() {
    readDocument("kanu/lookup", lookup_);
    // The daily gift first, then the furniture, then the food.
    DailyGiftVO::getIns()->loadDailyGift();
    ItemRoomVO::getIns()->initData();
    FoodVO::initData();
    readDocument("kanu/questfinal.json", quests_);
}

std::string ConfigLoader::CFS(const std::string& key) const {
    const rapidjson::Value* table = Json::getObject(text_, "Text");
    return table ? Json::getString(*table, key.c_str()) : std::string();
}

std::string ConfigLoader::CFS(const std::string& key, const char* fallback) const {
    std::string text = CFS(key);
    return text.empty() ? fallback : text;
}

const rapidjson::Value& ConfigLoader::getLookupSection(const char* name) const {
    if (!lookup_.IsObject()) return emptyValue();
    auto member = lookup_.FindMember(name);
    return member == lookup_.MemberEnd() ? emptyValue() : member->value;
}

const rapidjson::Value* ConfigLoader::getItem(const rapidjson::Value& collection, int id) {
    if (collection.IsArray()) {
        for (const auto& element : collection.GetArray())
            if (element.IsObject() && element.HasMember("id") && element["id"].IsNumber() &&
                Json::getInt(element, "id", id + 1) == id)
                return &element;
        return nullptr;
    }
    if (collection.IsObject()) {
        auto member = collection.FindMember(std::to_string(id).c_str());
        return member == collection.MemberEnd() ? nullptr : &member->value;
    }
    return nullptr;
}

int ConfigLoader::getTotalItem(const rapidjson::Value& collection) {
    if (collection.IsArray()) return static_cast<int>(collection.Size());
    if (collection.IsObject()) return static_cast<int>(collection.MemberCount());
    return 0;
}

} // namespace glimbo
