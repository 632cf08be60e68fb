// The game's data tables, read once while loading and kept for the whole run: the pet list
// ("kanu/transform.json"), the display texts ("kanu/text.json"), the item, food and potion lookup
// ("kanu/lookup") and the daily quests ("kanu/questfinal.json").
//
// A missing or broken file logs a line and leaves its document empty, so look-ups find nothing and
// the game still starts.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

#include <rapidjson/document.h>

#include <string>

namespace glimbo {

class ConfigLoader : public Ref {
public:
    static ConfigLoader* getInstance();

    void loadLookupTransformPet();
    void loadTextConfig();
    // The lookup, then the catalogues that read it, then the quests.
    void loadLookupData();

    // The display text of a "b_" or "m_" key; "" for a missing key.
    std::string CFS(const std::string& key) const;
    // The same, with the built-in English for a key the table lacks.
    std::string CFS(const std::string& key, const char* fallback) const;

    const rapidjson::Value& getPetList() const { return petList_; }
    const rapidjson::Value& getLookupSection(const char* name) const; // "item", "food", "potion"
    const rapidjson::Value& getQuestDocument() const { return quests_; }

    // In an array, the first element whose "id" is `id`; in an object, the member named `id` in
    // decimal; nullptr when there is none.
    static const rapidjson::Value* getItem(const rapidjson::Value& collection, int id);
    static int getTotalItem(const rapidjson::Value& collection);

    void setDeviceFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getDeviceFrameSize() const { return frameSize_; }

    // Reads a table through the search paths; false (logged) and an empty document when it cannot.
    static bool readDocument(const std::string& name, rapidjson::Document& out);

private:
    friend class Singleton<ConfigLoader>;
    ConfigLoader() = default;

    rapidjson::Document petList_;
    rapidjson::Document text_;
    rapidjson::Document lookup_;
    rapidjson::Document quests_;
    Size frameSize_;
};

} // namespace glimbo
